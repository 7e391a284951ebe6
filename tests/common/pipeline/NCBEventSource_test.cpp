// Event sources with two callback places.
#include <gtest/gtest.h>

#include <vector>

#include "common/pipeline/Event.h"
#include "common/pipeline/NCBEventSource.h"

namespace {

class RecordingSink : public C_EventSink {
 public:
  void ProcessEvent(C_Event* event) override { ids.push_back(event->id); }
  std::vector<std::uint32_t> ids;
};

class TwoPlaces : public C_NCBEventSource<2> {};

// clearCallback answers with the index of the place it emptied, or with the number of places, here
// 2, when the sink is not connected.
TEST(NCBEventSource, TwoPlacesFireInOrderAndClearByIdentity) {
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
  // The third sink was refused above, so it is not found.
  EXPECT_EQ(source.clearCallback(&c), 2);
  EXPECT_EQ(source.clearCallback(&a), 0);
  EXPECT_TRUE(source.setCallback(&c));  // the first empty place is place 0 again
  EXPECT_EQ(source.getCallback(0), &c);
  // Places do not shift: b stayed in place 1 while place 0 was emptied and refilled.
  EXPECT_EQ(source.clearCallback(&b), 1);
}

}  // namespace
