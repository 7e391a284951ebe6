// The world-state operator of forensic search, filled record by record as the unzipper fills it:
// what its event engine's subscribers see per frame, and the alarm-state word.
#include "common/runtime/VCDRuleEngineWrapperWS.h"

#include <gtest/gtest.h>

#include <string>

#include "support/recording_receiver_ee.h"
#include "support/script_block.h"
#include "support/world_state_stream.h"
#include "support/VCDTraceCapture.h"

namespace {

using testbytes::Bytes;

constexpr std::uint32_t kFrameTicks = 3600;

// No rule is part of this text. Each test appends its own external statement, so the geometry
// stays the same while the kind of task varies.
const char* const kFieldScript =
    "Resolution := { Min(0,0) Max(176,144) };\n"
    "Field #1 := { Point(0,0) Point(80,0) Point(80,80) Point(0,80) };\n";

// The receiver notes one letter per event in order of arrival: A for an object's alarm, E for the
// state event, Z for a rule event and P for the end of the frame. The tests compare these strings,
// which checks order and number at once.
class VCDRuleEngineWrapperWSTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(op.create());
    // The subscription is made before any configuration, so the tests also rely on configure()
    // keeping existing subscribers.
    ASSERT_NE(op.getSubscription()->subscribeToEventEngine(&receiver, kSubscribeDirect), 0u);
  }
  bool configure(const std::string& script) {
    // An empty string stands for a block without a script record, which is accepted and leaves the
    // operator without rules.
    const Bytes block = script.empty() ? wstest::ConfigBlock().bytes() : scriptblock::blockWithScript(script);
    return op.configure(block.data(), static_cast<std::uint32_t>(block.size()));
  }
  // One frame with objects at the given barycentres, written as the unzipper writes them.
  void frame(std::uint32_t n, std::initializer_list<std::pair<std::uint32_t, std::pair<int, int>>> objects) {
    // The order matters: startFrame(), then the time and the objects, then endFrame(), and only
    // then processFrame(), which evaluates the finished frame and sends the events.
    I_VCDFillWorldState& fill = *op.getFillWorldState();
    fill.startFrame();
    *fill.frameTimeBuffer() = n * kFrameTicks;
    for (const auto& [id, at] : objects) {
      C_VCDObjectState* r = fill.findOrCreateObject(id, true);
      ASSERT_NE(r, nullptr);
      // The box reaches 3 pixels to each side of the barycentre, and the foot point below lies on
      // its lower edge.
      r->left = at.first - 3, r->right = at.first + 3, r->top = at.second - 3, r->bottom = at.second + 3;
      C_VCDTrajectoryEntry e{};
      e.time = n * kFrameTicks;
      e.baryX = static_cast<std::int16_t>(at.first), e.baryY = static_cast<std::int16_t>(at.second);
      e.footX = e.baryX, e.footY = static_cast<std::int16_t>(at.second + 3);
      pushTrajectoryEntry(*r, e);
      r->fillFlags |= kFillFlagEvaluate;
    }
    fill.endFrame();
    op.processFrame();
  }
  std::string takeKinds() {
    // The swap empties the letters, so each call covers the frames since the last one. The
    // receiver's event lists are not emptied, which is why later checks use back().
    std::string k;
    k.swap(receiver.kinds);
    return k;
  }

  C_VCDRuleEngineWrapperWS op{1, 1};
  C_RecordingReceiver_EE receiver{false};
};

TEST_F(VCDRuleEngineWrapperWSTest, WithoutRulesEveryCurrentObjectIsAnAlarmOfTaskOne) {
  ASSERT_TRUE(configure(""));
  frame(1, {{7, {20, 20}}, {8, {120, 100}}});
  EXPECT_EQ(takeKinds(), "AAEP");
  EXPECT_EQ(receiver.alarm[0].objectId, 7u);
  EXPECT_EQ(receiver.alarm[0].alarmBits, 1u);
  // The object's box starts at 20 - 3 = 17, but an alarm raised without rules has 0 as its left
  // edge.
  EXPECT_EQ(receiver.alarm[0].left, 0);
  EXPECT_EQ(receiver.state.back().state, 1u);
  EXPECT_EQ(op.getStatus(), 1u);
}

TEST_F(VCDRuleEngineWrapperWSTest, TheStateEventFollowsAStatusThatIsOrWasSet) {
  ASSERT_TRUE(configure(std::string(kFieldScript) + "external ObjectState #1 := InsideField #1;\n"));
  frame(1, {{7, {120, 100}}});
  EXPECT_EQ(takeKinds(), "P");
  frame(2, {{7, {20, 20}}});  // inside: task 1 on this object
  EXPECT_EQ(takeKinds(), "AEP");
  EXPECT_EQ(receiver.alarm.back().objectId, 7u);
  EXPECT_EQ(receiver.alarm.back().alarmBits, 1u);
  // With a rule the alarm has the object's box: 20 - 3 = 17 on the left and 20 + 3 = 23 at the
  // bottom.
  EXPECT_EQ(receiver.alarm.back().left, 17);
  EXPECT_EQ(receiver.alarm.back().bottom, 23);
  EXPECT_EQ(receiver.state.back().state, 1u);
  frame(3, {{7, {120, 100}}});  // out again: the state event says 0 once
  EXPECT_EQ(takeKinds(), "EP");
  EXPECT_EQ(receiver.state.back().state, 0u);
  frame(4, {{7, {121, 100}}});
  EXPECT_EQ(takeKinds(), "P");
}

TEST_F(VCDRuleEngineWrapperWSTest, RuleEventsReachTheSubscribersBeforeTheFrameEnd) {
  ASSERT_TRUE(configure(std::string(kFieldScript) + "external Event #2 := EnteredField #1;\n"));
  // An entry needs a position outside first; an object that starts inside the field would not do.
  frame(1, {{7, {120, 100}}});
  frame(2, {{7, {20, 20}}});
  // An event task is no state: the frame's alarm-state word stays 0.
  EXPECT_EQ(takeKinds(), "PZP");
  ASSERT_EQ(receiver.zam.size(), 1u);
  // The low part of the id is the number of "Event #2", not of the field it watches.
  EXPECT_EQ(receiver.zam[0].eventId, 0x20002u);
  EXPECT_EQ(receiver.zam[0].objectId, 7u);
  EXPECT_EQ(receiver.zam[0].flags, 1u);
  EXPECT_EQ(receiver.zam[0].streamTime, 2 * kFrameTicks);
}

TEST_F(VCDRuleEngineWrapperWSTest, StatusCarriesTheGlobalAlarmsInTheHighBits) {
  ASSERT_TRUE(configure(std::string(kFieldScript) + "external ObjectState #1 := InsideField #1;\n"));
  I_VCDFillWorldState& fill = *op.getFillWorldState();
  fill.startFrame();
  *fill.alarmFlagsBuffer() = 0x2;
  fill.endFrame();
  op.processFrame();
  // Bit 1 of the stream's word is "Global Change" (bit 30); with rules, bit 0 follows the status.
  EXPECT_EQ(op.getStatus(), 1u << 30);
}

TEST_F(VCDRuleEngineWrapperWSTest, ResetForgetsTheFrameAndTheObjects) {
  ASSERT_TRUE(configure(""));
  // This frame would leave status 1 and one object, so both checks after the reset have something
  // to lose.
  frame(1, {{7, {20, 20}}});
  op.reset();
  EXPECT_EQ(op.getStatus(), 0u);
  EXPECT_EQ(op.getReadWorldState()->firstObject(), nullptr);
  char text[512];
  C_VCDTraceCapture capture;
  EXPECT_GT(op.print(text, sizeof text), 0);
  EXPECT_NE(std::string(text).find("    ruleEngineConfig     [enabled]\n"), std::string::npos);
}

}  // namespace
