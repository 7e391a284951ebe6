// Sinks, sources and the event sources, forwarders and fixed callbacks.
#include <gtest/gtest.h>

#include <vector>

#include "common/pipeline/Event.h"
#include "common/pipeline/EventForwarder.h"
#include "common/pipeline/NCBEventSource.h"
#include "common/pipeline/SelfDestructingRTPPacket.h"
#include "common/pipeline/SingleCBEventSource.h"
#include "common/pipeline/SingleEventCallback.h"
#include "common/pipeline/SingleVCDSinkSource.h"
#include "common/pipeline/VCDRuleEngineOperator.h"
#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"

namespace {

// A stage shaped like the rule-engine wrapper: the operator interface with one connected sink,
// and an event sink whose ProcessEvent is also the operator's.
class PassThrough : public C_SingleVCDSinkSource<C_VCDRuleEngineOperator>, public C_EventSink {
 public:
  // Passes the packet on together with its reference. With no sink connected, sendPacket has to
  // release that reference itself.
  void processVCDPacket(C_VCDPacket* packet) override { sendPacket(packet); }
  bool configure(const std::uint8_t*, std::uint32_t) override { return true; }
  // One function overrides the ProcessEvent of both bases, so an event is counted here whichever
  // interface delivers it.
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

// Owns the reference that arrives with each packet and gives it back at once. The stored pointers
// serve for counting only: after release() a packet may already be freed and must not be
// dereferenced.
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
  // The packet carries the single reference from create(). Nobody takes it over, so live() would
  // stay at 1 if the stage did not release it.
  stage.processVCDPacket(C_SelfDestructingRTPPacket::create());
  EXPECT_EQ(spy.live(), 0u);
}

TEST(SingleVCDSinkSource, PacketsGoToTheOneConnectedSink) {
  C_VCDTraceCapture trace;
  PassThrough stage;
  CollectingSink first, second;
  ASSERT_TRUE(stage.connectSink(&first));
  // A second sink does not replace the first. It is refused with a trace message, and the
  // connected one has to be disconnected beforehand.
  EXPECT_FALSE(stage.connectSink(&second));
  EXPECT_TRUE(trace.contains("previous sink not disconnected!\n"));
  // The caller names the sink to remove. A sink that is not the connected one gives nullptr and
  // leaves the connection to first intact, as the next packet shows.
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

class RecordingSink : public C_EventSink {
 public:
  // Copies the id instead of keeping the pointer, because the tests create their events as local
  // variables.
  void ProcessEvent(C_Event* event) override { ids.push_back(event->id); }
  std::vector<std::uint32_t> ids;
};

class TwoPlaces : public C_NCBEventSource<2> {};
class OnePlace : public C_SingleCBEventSource<C_EventSource> {};

TEST(EventSources, TwoPlacesFireInOrderAndClearByIdentity) {
  TwoPlaces source;
  RecordingSink a, b, c;
  std::vector<std::uint32_t> order;
  EXPECT_TRUE(source.setCallback(&a));
  EXPECT_TRUE(source.setCallback(&b));
  EXPECT_FALSE(source.setCallback(&c));
  C_Event event(5, 0, 0);
  source.fire(&event);
  EXPECT_EQ(a.ids.size(), 1u);
  EXPECT_EQ(b.ids.size(), 1u);
  // The result is the index of the place that was emptied; 2, the number of places, means the sink
  // was not found.
  EXPECT_EQ(source.clearCallback(&c), 2);
  EXPECT_EQ(source.clearCallback(&a), 0);
  EXPECT_TRUE(source.setCallback(&c));  // the first empty place is place 0 again
  EXPECT_EQ(source.getCallback(0), &c);
  // b is still in place 1: emptying and refilling place 0 does not shift the other entries.
  EXPECT_EQ(source.clearCallback(&b), 1);
}

TEST(EventSources, OnePlaceTakesOnlyAFirstSink) {
  OnePlace source;
  RecordingSink a, b;
  C_Event event(6, 0, 0);
  source.fire(&event);  // nothing connected: nothing happens
  EXPECT_TRUE(source.setCallback(&a));
  EXPECT_FALSE(source.setCallback(&b));
  source.fire(&event);
  EXPECT_EQ(a.ids, std::vector<std::uint32_t>{6});
  // With one place the not-found answer is 1, and a stays connected until the next call clears
  // place 0.
  EXPECT_EQ(source.clearCallback(&b), 1);
  EXPECT_EQ(source.clearCallback(&a), 0);
  EXPECT_TRUE(source.setCallback(&b));
}

class Target {
 public:
  void take(C_Event* event) { ids.push_back(event->id); }
  std::vector<std::uint32_t> ids;
};

TEST(SingleEventCallback, ForwardsEveryEventToItsFixedTarget) {
  C_SingleEventCallback<C_EventForwarder, Target> forwarder;
  C_Event event(7, 0, 0);
  forwarder.ProcessEvent(&event);  // no target yet: nothing
  Target target;
  // The target needs no sink base class; an object and a member function that takes an event are
  // enough.
  forwarder.setTarget(&target, &Target::take);
  forwarder.ProcessEvent(&event);
  // ProcessEvent and fire both end in Target::take, so the same event is recorded twice.
  forwarder.fire(&event);
  EXPECT_EQ(target.ids, (std::vector<std::uint32_t>{7, 7}));
  RecordingSink other;
  // The target is fixed: another sink is refused, and clearing that sink must not detach the
  // target, which still receives the third event.
  EXPECT_FALSE(forwarder.setCallback(&other));
  forwarder.clearCallback(&other);
  forwarder.ProcessEvent(&event);
  EXPECT_EQ(target.ids.size(), 3u);
  EXPECT_TRUE(other.ids.empty());
}

}  // namespace
