// Event sources with one callback place.
#include <gtest/gtest.h>

#include <vector>

#include "common/pipeline/Event.h"
#include "common/pipeline/SingleCBEventSource.h"

namespace {

class RecordingSink : public C_EventSink {
 public:
  void ProcessEvent(C_Event* event) override { ids.push_back(event->id); }
  std::vector<std::uint32_t> ids;
};

class OnePlace : public C_SingleCBEventSource<C_EventSource> {};

TEST(SingleCBEventSource, OnePlaceTakesOnlyAFirstSink) {
  OnePlace source;
  RecordingSink a, b;
  C_Event event(6, 0, 0);
  // Firing without a sink must not touch the null callback place.
  source.fire(&event);  // nothing connected: nothing happens
  EXPECT_TRUE(source.setCallback(&a));
  // A second sink does not replace the first; the event fired next reaches a alone.
  EXPECT_FALSE(source.setCallback(&b));
  source.fire(&event);
  EXPECT_EQ(a.ids, std::vector<std::uint32_t>{6});
  // With one place, 1 means that the sink was not connected and 0 that its place was emptied.
  EXPECT_EQ(source.clearCallback(&b), 1);
  EXPECT_EQ(source.clearCallback(&a), 0);
  // Only after the clearing can another sink take the place.
  EXPECT_TRUE(source.setCallback(&b));
}

}  // namespace
