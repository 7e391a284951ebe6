// Fixed callbacks that forward events to a member function of their target.
#include <gtest/gtest.h>

#include <vector>

#include "common/pipeline/Event.h"
#include "common/pipeline/EventSink.h"
#include "common/pipeline/EventForwarder.h"
#include "common/pipeline/SingleEventCallback.h"

namespace {

class RecordingSink : public C_EventSink {
 public:
  void ProcessEvent(C_Event* event) override { ids.push_back(event->id); }
  std::vector<std::uint32_t> ids;
};

// Deliberately not a C_EventSink: the forwarder reaches it through a member function pointer
// alone.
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
  // Object and member function are set together, since the call needs both.
  forwarder.setTarget(&target, &Target::take);
  forwarder.ProcessEvent(&event);
  forwarder.fire(&event);
  // ProcessEvent() and fire() both end in the same member function, so the one event arrives
  // twice.
  EXPECT_EQ(target.ids, (std::vector<std::uint32_t>{7, 7}));
  RecordingSink other;
  // The single place belongs to the target, so other sinks are refused, and clearing one of them
  // must leave the target connected.
  EXPECT_FALSE(forwarder.setCallback(&other));
  forwarder.clearCallback(&other);
  forwarder.ProcessEvent(&event);
  EXPECT_EQ(target.ids.size(), 3u);
  EXPECT_TRUE(other.ids.empty());
}

}  // namespace
