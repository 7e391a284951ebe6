// The attributes that events and states offer to conditions.
#include <gtest/gtest.h>

#include <iterator>

#include "common/evtmgr/ParserTypes.h"
#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/EventTupleInfo.h"
#include "common/util/VCDAlloc.h"
#include "support/VCDTraceCapture.h"

namespace {

// Looks up which object attributes an event kind or state offers to conditions. GetEventTuple and
// GetStateTuple map a number to a predefined tuple or to nullptr, and the attribute helpers then
// search that tuple by name or describe it by index. SetAttribute fills a tuple by hand and is
// tested on a separate one.
TEST(EventTupleInfo, TuplesOfEventsAndStates) {
  C_VCDTraceCapture trace;
  C_EventTupleInfo info;
  const C_EventTuple* single = info.GetEventTuple(kEventKindEnteredField);
  const C_EventTuple* pair = info.GetEventTuple(kEventKindMerged);
  ASSERT_NE(single, nullptr);
  ASSERT_NE(pair, nullptr);
  // Kinds with the same attributes share one tuple object, so the pointers themselves can be
  // compared.
  EXPECT_EQ(info.GetEventTuple(kEventKindDefinition), single);
  EXPECT_EQ(info.GetEventTuple(kEventKindSplit), pair);
  EXPECT_EQ(info.GetEventTuple(3), nullptr);
  EXPECT_TRUE(trace.contains("Error C_EventTuplePredefined: event is not defined\n"));
  EXPECT_EQ(info.GetStateTuple(128), single);
  // State 129 is known but has no attributes. Its empty tuple differs from the nullptr of the
  // unknown state 130.
  const C_EventTuple* simple = info.GetStateTuple(129);
  ASSERT_NE(simple, nullptr);
  EXPECT_EQ(simple->count, 0u);
  EXPECT_EQ(info.GetStateTuple(130), nullptr);

  EXPECT_EQ(C_EventTupleInfo::FindAttribute(single, "oid"), 0);
  EXPECT_EQ(C_EventTupleInfo::FindAttribute(single, "oid2"), -1);
  EXPECT_EQ(C_EventTupleInfo::FindAttribute(pair, "oid2"), 1);
  // Names are compared with regard to case.
  EXPECT_EQ(C_EventTupleInfo::FindAttribute(pair, "OID"), -1);
  EXPECT_FALSE(C_EventTupleInfo::HasAttribute(simple, "oid"));
  EXPECT_FALSE(C_EventTupleInfo::HasAttribute(nullptr, "oid"));
  EXPECT_EQ(C_EventTupleInfo::GetAttributeType(pair, 1), kNumberObjectId);
  EXPECT_STREQ(C_EventTupleInfo::GetAttributeName(pair, 1), "oid2");
  // The pair has indexes 0 and 1. Index 2 is answered with type 0 and a trace message.
  EXPECT_EQ(C_EventTupleInfo::GetAttributeType(pair, 2), 0u);
  EXPECT_TRUE(trace.contains("Error out of range"));
  // The predefined tuples are not included in this count, although GetTuple(0) and GetTuple(1)
  // return them.
  EXPECT_EQ(info.GetTupleCount(), 0u);
  EXPECT_EQ(info.GetFirstTuple(), nullptr);
}

// Which event kinds offer one object ("oid") or two ("oid", "oid2"); every other kind none.
TEST(EventTupleInfo, EveryEventKindHasItsTuple) {
  C_EventTupleInfo info;
  const C_EventTuple* single = info.GetTuple(0);
  const C_EventTuple* pair = info.GetTuple(1);
  const std::uint32_t singleKinds[] = {2, 4, 5, 8, 9, 10, 11, 16, 17, 18, 19, 20, 21, 32};
  for (std::uint32_t kind = 0; kind < 256; ++kind) {
    const bool isSingle = std::find(std::begin(singleKinds), std::end(singleKinds), kind) != std::end(singleKinds);
    const C_EventTuple* expected = isSingle ? single : (kind == 6 || kind == 7) ? pair : nullptr;
    EXPECT_EQ(info.GetEventTuple(kind), expected) << kind;
  }
}

TEST(EventTupleInfo, SetAttributeKeepsAnExistingName) {
  C_EventTuple tuple;
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 0, 5, "oid"), 1);
  // Slot 0 already has a name, so the call reports success but changes neither name nor type.
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 0, 1, "other"), 1);
  EXPECT_STREQ(tuple.names[0], "oid");
  EXPECT_EQ(tuple.types[0], 5u);
  EXPECT_EQ(tuple.count, 1u);
  // Index 2 is refused because a tuple has two slots.
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 2, 5, "x"), 0);
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 1, 5, nullptr), 0);
  // The longest accepted name has 31 characters. The refused calls leave the count at 1, so it
  // ends at 2.
  const std::string longName(32, 'a');
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 1, 5, longName.c_str()), 0);
  EXPECT_EQ(C_EventTupleInfo::SetAttribute(&tuple, 1, 5, std::string(31, 'b').c_str()), 1);
  EXPECT_EQ(tuple.count, 2u);
}

}  // namespace
