// Tag packets of the three capacities.
#include <gtest/gtest.h>

#include "common/pipeline/VCDTagPacket.h"

namespace {

TEST(VCDTagPacket, CapacitiesAndSizesOfTheVariants) {
  C_VCDTagPacket128 small;
  C_VCDTagPacket256 medium;
  C_VCDTagPacket2048 large;
  EXPECT_EQ(small.getCapacity(), 128u);
  EXPECT_EQ(medium.getCapacity(), 256u);
  EXPECT_EQ(large.getCapacity(), 2048u);
  EXPECT_EQ(large.getLength(), 0u);
  EXPECT_EQ(large.getTimeStamp(), 0u);
  EXPECT_TRUE(small.setLength(128));
  EXPECT_FALSE(small.setLength(129));
  EXPECT_EQ(small.getLength(), 128u);
}

// Each variant's size covers its own data area, so a copy by size keeps the whole tag.
TEST(VCDTagPacket, SizeOfEachVariantCoversItsDataArea) {
  EXPECT_EQ(C_VCDTagPacket2048().size(), sizeof(C_VCDTagPacket2048));
  EXPECT_GE(C_VCDTagPacket2048().size(), 2048u);
  EXPECT_GE(C_VCDTagPacket128().size(), 128u);
}

}  // namespace
