/*
 * Exercises the wrapper that owns an event engine and steers it by numeric commands, from
 * construction through the frame steps. The world state feeds the engine, a recording receiver
 * shows what comes out as one letter per event, and spies on allocation and trace show the
 * failures. The wrapper has to be initialised before commands are sent, and new world values count
 * once the configuration command has run.
 */
#include "common/event_engine/EE_EventEngineWrapper.h"

#include <gtest/gtest.h>

#include <memory>

#include "common/pipeline/EventState.h"
#include "common/util/VCDAlloc.h"
#include "support/fake_read_world_state.h"
#include "support/recording_receiver_ee.h"
#include "support/VCDTraceCapture.h"
#include "support/VCDAllocSpy.h"

namespace {

// The last constructor argument chooses queuing. Only then does init need memory for pools, which
// is why the failing allocator at the end is paired with a queuing wrapper.
TEST(C_EventEngineWrapper_EE, InitNeedsAWorldStateAndMakesPoolsOnlyWhenQueuing) {
  C_FakeReadWorldState world;
  C_ZamTypes types;
  C_EventEngineWrapper_EE withoutWorld(nullptr, &types, 0, 0);
  EXPECT_FALSE(withoutWorld.init());
  C_EventEngineWrapper_EE direct(&world, &types, 0, 0);
  EXPECT_TRUE(direct.init());
  EXPECT_FALSE(direct.engine().isQueuing());
  C_EventEngineWrapper_EE queued(&world, &types, 0, 1);
  EXPECT_TRUE(queued.init());
  EXPECT_TRUE(queued.engine().isQueuing());
  {
    C_VCDAllocSpy spy;
    spy.failAll();
    C_EventEngineWrapper_EE noMemory(&world, &types, 0, 1);
    EXPECT_FALSE(noMemory.init());
  }
}

TEST(C_EventEngineWrapper_EE, IsAllocatedThroughTheTrackedHooks) {
  C_FakeReadWorldState world;
  C_ZamTypes types;
  // The spy must exist before the allocation it is to record. The single call also shows that
  // construction allocates nothing further through the hooks.
  C_VCDAllocSpy spy;
  auto* wrapper = new C_EventEngineWrapper_EE(&world, &types, 0, 0);
  ASSERT_NE(wrapper, nullptr);
  ASSERT_EQ(spy.calls().size(), 1u);
  EXPECT_EQ(spy.calls()[0].file, "EE_EventEngineWrapper");
  delete wrapper;
  EXPECT_EQ(spy.live(), 0u);
  spy.failAll();
  // Failure gives null instead of an exception. The language skips the constructor on null only if
  // the class's operator new is declared non-throwing.
  EXPECT_EQ(new C_EventEngineWrapper_EE(&world, &types, 0, 0), nullptr);
}

TEST(C_EventEngineWrapper_EE, CommandsDriveTheFrameTimeAndConfigurationSteps) {
  C_FakeReadWorldState world;
  C_ZamTypes types;
  C_EventEngineWrapper_EE wrapper(&world, &types, 0, 0);
  ASSERT_TRUE(wrapper.init());
  C_RecordingReceiver_EE r;
  I_EventEngineOperator& op = wrapper;
  ASSERT_NE(op.getSubscription()->subscribeToEventEngine(&r, kSubscribeDirect), 0u);
  world.profileId = 4;
  world.rulesConfigured = true;
  op.command(kEventEngineNewConfig);
  EXPECT_EQ(wrapper.engine().getProfileId(), 4);
  op.command(kEventEngineUtcTime);
  op.command(kEventEngineFrameDone);
  op.command(kEventEngineCounterValues);
  EXPECT_EQ(world.counterReads, 1);
  op.command(kEventEngineTime);
  // Capturing starts after the valid commands, so the error can come only from the two unknown
  // numbers, 6 and 0.
  C_VCDTraceCapture trace;
  op.command(6);
  op.command(0);
  EXPECT_TRUE(trace.contains("ERROR processEvent\n"));
  C_EventState state(3);
  op.pushEvent(&state);
  // U comes from the time stamp command, P from the frame end and E from the pushed state. The
  // other commands, known or not, deliver nothing.
  EXPECT_EQ(r.kinds, "UPE");
  char text[512];
  EXPECT_GT(op.print(text, sizeof text), 0);
}

TEST(C_EventEngineWrapper_EE, AProfileAbove10CountsAsNone) {
  C_FakeReadWorldState world;
  C_ZamTypes types;
  C_EventEngineWrapper_EE wrapper(&world, &types, 0, 1);
  ASSERT_TRUE(wrapper.init());
  world.profileId = 255;  // no ZAMConfigInfo seen
  // Profiles 1 to 10 are usable; 255 is turned into 0, the value for no profile.
  wrapper.command(kEventEngineNewConfig);
  EXPECT_EQ(wrapper.engine().getProfileId(), 0);
}

}  // namespace
