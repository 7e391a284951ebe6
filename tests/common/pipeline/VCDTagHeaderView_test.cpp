// The view of a tag header in a packet.
#include <gtest/gtest.h>

#include <cstdint>

#include "common/pipeline/VCDTagHeaderView.h"

namespace {

// Decodes a four-byte header in place and rewrites its tag id, checking that the two flag bits in
// the first byte survive.
TEST(VCDTagHeaderView, FieldsOfTheFourByteHeader) {
  std::uint8_t header[4] = {0xC0 | 0x01, 0x02, 0x3A, 0xBC};
  C_VCDTagHeaderView view(header);
  EXPECT_TRUE(view.isContinuation());
  EXPECT_TRUE(view.hasMoreFragments());
  // The low six bits of byte 0 and all of byte 1: 0x01 and 0x02 give 0x0102.
  EXPECT_EQ(view.tagId(), 0x0102);
  EXPECT_EQ(view.layer(), 3);
  EXPECT_EQ(view.bodyLength(), 0xABCu);
  EXPECT_EQ(view.body(), header + 4);
  view.setTagId(9);
  EXPECT_EQ(header[0], 0xC0);
  EXPECT_EQ(header[1], 9);
  EXPECT_EQ(view.tagId(), 9);
  view.setTagId(0x3FFF);
  EXPECT_EQ(header[0], 0xFF);
  EXPECT_EQ(view.tagId(), 0x3FFF);
}

}  // namespace
