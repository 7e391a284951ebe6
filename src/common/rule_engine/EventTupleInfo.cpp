/*
 * Holds three fixed attribute tuples and answers which of them belongs to an event kind or a state
 * type. The constructor names the attributes once through SetAttribute; after that the lookups
 * hand out pointers into the object's own array, so a returned tuple lives only as long as this
 * object. The static helpers work on whatever tuple they are given and accept a null one, so a
 * failed lookup can be passed straight on to them.
 */
#include "common/rule_engine/EventTupleInfo.h"

#include <cstring>

#include "common/evtmgr/ParserTypes.h"
#include "common/pipeline/EventKinds.h"
#include "common/util/VCDAlloc.h"

namespace {

void traceOutOfRange() {
  if (traceEnabled(0)) tracePrintf("Error out of range in file %s and line %d\n", __FILE__, __LINE__);
}

}  // namespace

// Index 0 is filled before index 1, because FindAttribute searches the first count slots only.
// Tuple 2 is left as it is, with count 0.
C_EventTupleInfo::C_EventTupleInfo() {
  SetAttribute(&m_tuples[0], 0, kNumberObjectId, "oid");
  SetAttribute(&m_tuples[1], 0, kNumberObjectId, "oid");
  SetAttribute(&m_tuples[1], 1, kNumberObjectId, "oid2");
}

const C_EventTuple* C_EventTupleInfo::GetEventTuple(std::uint32_t kind) const {
  switch (kind) {
    case kEventKindDefinition:
    case kEventKindIdled:
    case kEventKindRemoved:
    case kEventKindCrossedLine:
    case kEventKindAppeared:
    case kEventKindDisappeared:
    case kEventKindBestFace:
    case kEventKindEnteredField:
    case kEventKindLeftField:
    case kEventKindStarted:
    case kEventKindPlaced:
    case kEventKindStopped:
    case kEventKindTaken:
    case kEventKindFollowedRoute:
      return &m_tuples[0];
    case kEventKindMerged:
    case kEventKindSplit:
      return &m_tuples[1];
    default:
      if (traceEnabled(0)) tracePuts("Error C_EventTuplePredefined: event is not defined\n");
      return nullptr;
  }
}

// A simple state gets a real tuple with no attributes, not null; null is kept for an unknown type.
// FindAttribute answers -1 for both.
const C_EventTuple* C_EventTupleInfo::GetStateTuple(std::uint32_t type) const {
  if (type == kEventKindObjectState) return &m_tuples[0];
  if (type == kEventKindSimpleState) return &m_tuples[2];
  if (traceEnabled(0)) tracePuts("Error C_EventTuplePredefined: state is not defined\n");
  return nullptr;
}

// The count is capped at the array size since it is a public field. "oid2" gives 1 in tuple 1 but
// -1 in tuple 0, where only one slot is searched.
int C_EventTupleInfo::FindAttribute(const C_EventTuple* tuple, const char* name) {
  if (tuple == nullptr || name == nullptr) return -1;
  const std::uint32_t count = tuple->count < C_EventTuple::kMaxAttributes ? tuple->count
                                                                          : C_EventTuple::kMaxAttributes;
  for (std::uint32_t i = 0; i < count; ++i) {
    if (std::strcmp(tuple->names[i], name) == 0) return static_cast<int>(i);
  }
  return -1;
}

std::uint32_t C_EventTupleInfo::GetAttributeType(const C_EventTuple* tuple, std::uint32_t index) {
  if (index >= C_EventTuple::kMaxAttributes) {
    traceOutOfRange();
    return 0;
  }
  return tuple != nullptr ? tuple->types[index] : 0;
}

// An unnamed slot below the limit yields an empty string, not null: index 1 of tuple 0 is such a
// case.
const char* C_EventTupleInfo::GetAttributeName(const C_EventTuple* tuple, std::uint32_t index) {
  if (index >= C_EventTuple::kMaxAttributes) {
    traceOutOfRange();
    return nullptr;
  }
  return tuple != nullptr ? tuple->names[index] : nullptr;
}

int C_EventTupleInfo::SetAttribute(C_EventTuple* tuple, std::uint32_t index, std::uint32_t type,
                                   const char* name) {
  if (index >= C_EventTuple::kMaxAttributes) {
    traceOutOfRange();
    return 0;
  }
  if (tuple == nullptr || name == nullptr) return 0;
  const std::size_t length = std::strlen(name);
  // The terminator needs a byte too: 31 characters plus zero fill the 32 bytes.
  if (length >= C_EventTuple::kNameSize) return 0;
  // A zero first character marks a free slot. For a taken slot the old name, type and count stay,
  // yet the result is still 1.
  if (tuple->names[index][0] == '\0') {
    std::memcpy(tuple->names[index], name, length + 1);
    tuple->types[index] = type;
    ++tuple->count;
  }
  return 1;
}
