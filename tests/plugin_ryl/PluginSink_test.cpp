// The metadata sink of the plug-in object: frame sizes, tags of other layers, frame ends and the
// crowd levels' time-out, on packets that bypass the rule engine.
#include <gtest/gtest.h>

#include "support/plugin_blocks.h"
#include "support/plugin_fakes.h"

namespace {

using namespace pluginblocks;
using pluginfakes::feed;
using pluginfakes::noRepaint;
using testbytes::Bytes;

// Stream times count 90000 ticks to the second, so the three seconds of the crowd levels are
// 270000 ticks.
constexpr Time64 kSecond = 90000;
// Two to the 40th: a stream time that does not fit into 32 bits, unlike the 0 that send() passes
// by default.
constexpr Time64 kStart = Time64{1} << 40;

// Width goes first, then height, 16 bits each. A configuration block with this entry gives the
// analysis an image size of its own, which sends a new frame size down the other path: into the
// canvas instead of the image format.
Bytes imageSizeEntry(std::uint16_t width, std::uint16_t height) {
  Bytes payload;
  testbytes::appendU16(payload, width);
  testbytes::appendU16(payload, height);
  return zamtest::entry(75, payload);
}

// m_parts has to stay declared before m_plugin: the constructor builds the plug-in from
// m_parts.make(), and members are initialised in the order of their declaration. The recorders
// also outlive the plug-in this way.
class PluginSink : public ::testing::Test {
 protected:
  PluginSink() : m_plugin("en", noRepaint, nullptr, nullptr, m_parts.make(noRepaint)) { bypass(); }
  // 0x00FB is 0x00FF without the bit 0x04. The canvas test calls this again after configure(), so
  // that its frames go past the newly configured rules as well.
  void bypass() { m_plugin.setMode(0, 0x00FB, 0); }
  // Consecutive sequence numbers make the packets one unbroken stream. The 100 is the same in each
  // packet, and syncInfo(100, kStart) in the crowd test refers to it.
  void send(const Bytes& tags, bool marker = true, Time64 time = 0) {
    feed(m_plugin, rtpPacket(m_sequence++, 100, marker, tags), time);
  }

  pluginfakes::RecordingParts m_parts;
  Ryl::Plugin m_plugin;
  std::uint16_t m_sequence = 0;
};

TEST_F(PluginSink, ANewFrameSizeWithoutSizeTagsGoesIntoTheImageFormat) {
  // A baseline, because building the object may already have refreshed the editor; the checks
  // count only what the frames add.
  const int refreshes = m_parts.editor->refreshes;
  send(frameInfo(0, 352, 288));
  EXPECT_EQ(m_parts.display->resolutionCalls, 1);
  EXPECT_EQ(m_parts.display->frameWidth(), 352);
  EXPECT_EQ(m_plugin.ui().model().imageFormat().getWidth(), 352u);
  EXPECT_EQ(m_parts.editor->refreshes, refreshes + 1);
  send(frameInfo(0, 352, 288));  // unchanged: nothing is touched
  EXPECT_EQ(m_parts.display->resolutionCalls, 1);
  EXPECT_EQ(m_parts.editor->refreshes, refreshes + 1);
  EXPECT_EQ(m_parts.display->overlayClears, 0);
}

TEST_F(PluginSink, ANewFrameSizeOfAnAnalysisWithItsOwnSizeResizesTheCanvas) {
  const Bytes block = compound(0x000A0F04, kSampleFieldScript, {}, {imageSizeEntry(320, 240)});
  ASSERT_EQ(m_plugin.configure(0x000A0F04, block.data(), static_cast<int>(block.size())), 0);
  bypass();
  // Taken after configure(), which may set a resolution itself. The 704x576 frame then has to add
  // exactly one call, and its repetition none.
  const int calls = m_parts.display->resolutionCalls;
  send(frameInfo(0, 704, 576));
  EXPECT_EQ(m_parts.display->overlayClears, 1);
  EXPECT_EQ(m_parts.display->resolutionCalls, calls + 1);
  EXPECT_EQ(m_plugin.ui().model().records().imageSize.imageWidth, 704);
  EXPECT_EQ(m_parts.canvas->logicalWidth(), 704);
  EXPECT_EQ(m_parts.canvas->logicalHeight(), 576);
  send(frameInfo(0, 704, 576));
  EXPECT_EQ(m_parts.display->overlayClears, 1);
  EXPECT_EQ(m_parts.display->resolutionCalls, calls + 1);
}

TEST_F(PluginSink, TagsOfOtherLayersAndUnknownTagsChangeNothing) {
  // Both records are of kinds the sink does take; only their layers, 1 and 3, keep them from the
  // display.
  Bytes tags = layerTag(VCD_AlarmFlagsTag, 1, bitMask(1, 4));
  testbytes::append(tags, layerTag(VCD_CrowdDensityTag, 3, Bytes{1, 0x85}));
  const std::uint16_t unknownTags[] = {13, 14, 19, 33, 39, 53, 57, 61, 71, 75, 254, 300};
  for (const std::uint16_t id : unknownTags)
    testbytes::append(tags, tag(id, Bytes(8, 0x5A)));
  send(tags);
  EXPECT_TRUE(m_parts.display->alarmFlags.empty());
  EXPECT_TRUE(m_parts.display->crowdCounts.empty());
  EXPECT_EQ(m_parts.display->resolutionCalls, 0);
  EXPECT_TRUE(m_parts.editor->counterValues.empty());
}

TEST_F(PluginSink, CrowdLevelsClearAfterThreeSecondsWithoutARecord) {
  send(crowdDensity({0x85, 0x02}), true, kStart);
  EXPECT_EQ(m_parts.display->crowdCounts, (std::vector<std::uint8_t>{2}));
  EXPECT_EQ(m_parts.editor->crowdCounts, (std::vector<std::uint8_t>{2}));
  // This packet has a frame and a time but no crowd record, so it moves the stream time on without
  // renewing the levels.
  Bytes later = frameInfo(0, 176, 144);
  testbytes::append(later, syncInfo(100, kStart));
  send(later, true, kStart + 2 * kSecond);  // within the 3 s
  EXPECT_EQ(m_parts.display->crowdCounts.size(), 1u);
  // 4 * 90000 = 360000 ticks after the record, beyond the 270000 allowed. The time-out reaches
  // display and editor as one more report with level 0, after the 2; at 180000 ticks nothing had
  // been added.
  send(later, true, kStart + 4 * kSecond);
  EXPECT_EQ(m_parts.display->crowdCounts, (std::vector<std::uint8_t>{2, 0}));
  EXPECT_EQ(m_parts.editor->crowdCounts, (std::vector<std::uint8_t>{2, 0}));
}

TEST_F(PluginSink, CountersReachTheEditorAndTheConfigurationElementsTheDisplay) {
  send(counterValues({{1, 7}, {2, 9}}));
  EXPECT_EQ(m_parts.editor->counterValues,
            (std::vector<std::pair<std::uint8_t, std::uint32_t>>{{1, 7}, {2, 9}}));
  // A configuration tag of the stream: only its elements of tag 54 are taken.
  Bytes element;
  testbytes::appendU16(element, 42);
  testbytes::appendU32(element, 7);
  testbytes::append(element, Bytes{2, 'o', 'k'});
  // Entry 20 stands beside entry 54 to show that it is passed over: the display gets the one id
  // 42, the first 16 bits of the element.
  const Bytes configuration = zamtest::block(0x000A0F04, {zamtest::entry(54, element), zamtest::entry(20, Bytes{1, 2})});
  send(tag(VCD_ZAMConfigTag, configuration));
  EXPECT_EQ(m_parts.display->configInfoIds, (std::vector<std::uint16_t>{42}));
}

TEST_F(PluginSink, ObjectsReachTheDisplayOnlyWithoutAnAlarmCallback) {
  const Bytes object = tag(VCD_ObjectPropTag, Bytes{0, 0, 0, 5, 0});
  send(object);
  EXPECT_EQ(m_parts.display->objects, 1);
  pluginfakes::AlarmCalls calls;
  // From here on the same packet leaves the display's count at 1, so registering the callback is
  // what turns the objects away.
  m_plugin.registerAlarmStateCallback(pluginfakes::AlarmCalls::record, &calls);
  send(object);
  EXPECT_EQ(m_parts.display->objects, 1);
}

}  // namespace
