// A packet stage with one connected sink, shaped like the rule-engine wrapper.
#include <gtest/gtest.h>

#include <vector>

#include "common/pipeline/Event.h"
#include "common/pipeline/EventSink.h"
#include "common/pipeline/SelfDestructingRTPPacket.h"
#include "common/pipeline/SingleVCDSinkSource.h"
#include "common/pipeline/VCDRuleEngineOperator.h"
#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"

namespace {

// A stage shaped like the rule-engine wrapper: the operator interface with one connected sink,
// and an event sink whose ProcessEvent is also the operator's.
class PassThrough : public C_SingleVCDSinkSource<C_VCDRuleEngineOperator>, public C_EventSink {
 public:
  void processVCDPacket(C_VCDPacket* packet) override { sendPacket(packet); }
  bool configure(const std::uint8_t*, std::uint32_t) override { return true; }
  void ProcessEvent(C_Event*) override { ++events; }
  void reset() override {}
  void dropRuleEngine() override {}
  void flushPackets() override {}
  std::uint32_t getTimeStamp() override { return 0; }
  std::uint32_t getAlarmFlags() override { return 0; }
  bool readConfigProperties(std::uint8_t*, std::uint32_t&) override { return false; }
  int print(char*, std::uint32_t) override { return 0; }
  I_VCDReadWorldState* getReadWorldState() override { return nullptr; }
  int events = 0;
};

class CollectingSink : public C_VCDSink {
 public:
  void processVCDPacket(C_VCDPacket* packet) override {
    received.push_back(packet);
    packet->release();
  }
  std::vector<C_VCDPacket*> received;
};

TEST(SingleVCDSinkSource, WithoutSinkThePacketIsReleasedAndFreed) {
  C_VCDAllocSpy spy;
  PassThrough stage;
  stage.processVCDPacket(C_SelfDestructingRTPPacket::create());
  EXPECT_EQ(spy.live(), 0u);
}

TEST(SingleVCDSinkSource, PacketsGoToTheOneConnectedSink) {
  C_VCDTraceCapture trace;
  PassThrough stage;
  CollectingSink first, second;
  ASSERT_TRUE(stage.connectSink(&first));
  EXPECT_FALSE(stage.connectSink(&second));
  EXPECT_TRUE(trace.contains("previous sink not disconnected!\n"));
  EXPECT_EQ(stage.disconnectSink(&second), nullptr);
  EXPECT_TRUE(trace.contains("sink was not connected!\n"));

  C_VCDAllocSpy spy;
  stage.processVCDPacket(C_SelfDestructingRTPPacket::create());
  ASSERT_EQ(first.received.size(), 1u);
  EXPECT_EQ(spy.live(), 0u);  // the sink released the reference it was given
  EXPECT_EQ(stage.disconnectSink(&first), &first);
  EXPECT_TRUE(stage.connectSink(&second));
  // Events reach the stage through either face.
  C_Event event(1, 0, 0);
  static_cast<C_EventSink&>(stage).ProcessEvent(&event);
  static_cast<C_VCDRuleEngineOperator&>(stage).ProcessEvent(&event);
  EXPECT_EQ(stage.events, 2);
}

}  // namespace
