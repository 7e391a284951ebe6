/*
 * Checks the 8.24 camera scale, where a size equal to the focal length gives 1.0, or 2^24, and the
 * bit helpers behind the camera mask flag, which number a byte's bits from 0x80 down.
 */
#include "common/config_model/ZamConfigFields.h"

#include <gtest/gtest.h>

TEST(ZamConfigFields, CameraScaleIsSizeOverFocalIn824) {
  EXPECT_EQ(cameraScaleFromFocalLength(704, 704), 1u << 24);
  EXPECT_EQ(cameraScaleFromFocalLength(352, 704), 1u << 23);
  EXPECT_EQ(cameraScaleFromFocalLength(704, 0), 0u);
  EXPECT_EQ(cameraScaleFromFocalLength(704, -3), 0u);
  EXPECT_EQ(cameraScaleFromFocalLength(70400, 1), 0u);  // beyond 8.24
}

TEST(ZamConfigFields, BitsCountFromTheMostSignificant) {
  EXPECT_TRUE(byteBit(0x80, 0));
  EXPECT_FALSE(byteBit(0x80, 7));
  EXPECT_TRUE(byteBit(0x01, 7));
  // An index past 7 lies outside the byte: 8 reads as false, and setting 9 below leaves 0x12
  // unchanged.
  EXPECT_FALSE(byteBit(0xFF, 8));
  EXPECT_EQ(withByteBit(0, 1, true), 0x40);
  EXPECT_EQ(withByteBit(0xFF, 7, false), 0xFE);
  EXPECT_EQ(withByteBit(0x12, 9, true), 0x12);
  ZamCameraParameters camera;
  setCameraMask(camera, true);
  EXPECT_TRUE(hasCameraMask(camera));
  EXPECT_EQ(camera.flags, 0x80);
  setCameraMask(camera, false);
  EXPECT_FALSE(hasCameraMask(camera));
}
