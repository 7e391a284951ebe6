// The configuration block that the host tool builds of a script carries the image size of the
// stream: found in the capture's first FrameInfo record and written as the analysis block's
// image-size entry, which the plug-in reads back as the model's image size.
#include "TaskFile.h"

#include <gtest/gtest.h>

#include <string>

#include "MetadataPacket.h"
#include "common/config_model/ZamConfigModel.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "support/sample_capture.h"

namespace {

const char kScript[] = "Field #1 := { Point(1,1) Point(2,2) Point(3,1) };\nexternal Event #1 := EnteredField #1;\n";

TEST(TaskFile, TheImageSizeOfTheScriptBlockIsThatOfTheModelItConfigures) {
  const struct {
    SettingsObjectBasedZAM size;
    bool written;
  } kCases[] = {{{320, 240}, true}, {{704, 576}, true}, {{0, 240}, false}, {{320, 0}, false}, {{0, 0}, false}};
  for (const auto& c : kCases) {
    TaskBlock block;
    std::string error;
    ASSERT_TRUE(buildScriptBlock(kScript, kDefaultScriptAlgorithm, block, error, c.size)) << error;
    C_ZamConfigModel model;
    ASSERT_TRUE(model.setConfiguration(block.bytes.data(), static_cast<std::uint32_t>(block.bytes.size())));
    model.decode();
    const std::string what = std::to_string(c.size.imageWidth) + " x " + std::to_string(c.size.imageHeight);
    EXPECT_EQ(model.seen(zamtag::SettingsObjectBasedZAM) != 0, c.written) << what;
    if (c.written) {
      EXPECT_EQ(model.imageWidth(), c.size.imageWidth) << what;
      EXPECT_EQ(model.imageHeight(), c.size.imageHeight) << what;
    }
    EXPECT_NE(std::string(model.document().scriptText()).find("EnteredField #1"), std::string::npos) << what;
  }
}

TEST(TaskFile, TheFrameSizeIsTheFirstThatAFrameInfoRecordGives) {
  const std::vector<capture::Bytes> packets =
      capture::readUdpPayloads(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap");
  ASSERT_FALSE(packets.empty());
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  ASSERT_TRUE(findFrameSize(packets[0].data(), static_cast<std::uint32_t>(packets[0].size()), width, height));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  // A packet whose only record is a FrameInfo of layer 1, one of width 0, a packet cut inside its
  // record and one that is not RTP give none.
  const capture::Bytes rtp = {0x80, 98, 0, 1, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0xFF};
  const auto withRecord = [&rtp](std::uint8_t layer, std::uint16_t w) {
    capture::Bytes p = rtp;
    const capture::Bytes record = {0x00, 0x01, static_cast<std::uint8_t>(layer << 4), 6, 0, 0,
                                   static_cast<std::uint8_t>(w >> 8), static_cast<std::uint8_t>(w), 0, 240};
    p.insert(p.end(), record.begin(), record.end());
    return p;
  };
  capture::Bytes cut = withRecord(0, 320);
  cut.pop_back();
  capture::Bytes notRtp = withRecord(0, 320);
  notRtp[0] = 0x40;
  for (const capture::Bytes& p : {withRecord(1, 320), withRecord(0, 0), cut, notRtp}) {
    width = height = 7;
    EXPECT_FALSE(findFrameSize(p.data(), static_cast<std::uint32_t>(p.size()), width, height));
    EXPECT_EQ(width, 7);
  }
  const capture::Bytes good = withRecord(0, 352);
  ASSERT_TRUE(findFrameSize(good.data(), static_cast<std::uint32_t>(good.size()), width, height));
  EXPECT_EQ(width, 352);
  EXPECT_EQ(height, 240);
}

}  // namespace
