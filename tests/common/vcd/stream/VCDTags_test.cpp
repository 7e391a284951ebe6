// Wire constants of the stream: tag names and the tag header word.
#include "common/vcd/stream/VCDTags.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

// The ids have gaps, and a gap yields a null pointer, so callers must test the result before
// printing it. The dumper shows such a tag by its number.
TEST(VCDTags, NamesAsTheDumpPrintsThem) {
  const std::pair<std::uint32_t, const char*> named[] = {
      {0, "LayerInfo"},   {18, "StdEvent2"},   {32, "ObjectState"}, {48, "ConfigInfo"},
      {51, "ConfigName"}, {58, "DomeInfo"},    {60, "ConfigHash"},  {70, "SmokeDetectionInfo"},
      {73, "FlameDetectionInfo2"}, {255, "ZAMConfig"}, {4097, "GOCStreamId"},
      {4100, "ConcurrentAssignmentTable"}};
  for (const auto& [id, name] : named) {
    ASSERT_NE(getVCDTagName(id), nullptr) << id;
    EXPECT_STREQ(getVCDTagName(id), name);
  }
  for (std::uint32_t id : {19u, 38u, 59u, 71u, 72u, 75u, 253u, 4099u})
    EXPECT_EQ(getVCDTagName(id), nullptr) << id;
}

TEST(VCDTags, HeaderFieldsPackAndUnpack) {
  const std::uint32_t header = makeVCDTagHeader(52, 3, 100, true, false);
  // The parts are 0x80000000 for continuation, 52 << 16 = 0x340000, 3 << 12 = 0x3000 and 100 =
  // 0x64.
  EXPECT_EQ(header, 0x80343064u);
  EXPECT_TRUE(vcdTagHeaderContinuation(header));
  EXPECT_FALSE(vcdTagHeaderMore(header));
  EXPECT_EQ(vcdTagHeaderId(header), 52);
  EXPECT_EQ(vcdTagHeaderLayer(header), 3);
  EXPECT_EQ(vcdTagHeaderLength(header), 100u);
  // Packing cuts 0x4001 to 14 bits, leaving 1, whereas writeVCDTagHeader refuses the same id.
  EXPECT_EQ(vcdTagHeaderId(makeVCDTagHeader(0x4001, 0, 0, false, false)), 1);
}

}  // namespace
