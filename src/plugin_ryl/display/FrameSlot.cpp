/*
 * Stores the records of a frame by state and reuses them, so each read is bounded by the counters
 * and not by the array sizes.
 */
#include "plugin_ryl/display/FrameSlot.h"

DisplayObjectRecord* FrameSlot::addRecord(std::uint32_t objectId, std::uint8_t flags, std::uint8_t state) {
  if (state >= kSlotStates) return nullptr;
  std::vector<DisplayObjectRecord>& records = m_records[state];
  std::uint32_t& used = m_used[state];
  if (used >= kSlotRecordsPerState) return nullptr;
  // The pointer returned below holds only until a later call grows the same state's array, which
  // may move its records.
  if (records.size() <= used) records.emplace_back();
  DisplayObjectRecord& r = records[used];
  r.reset();
  r.state = state;
  r.objectId = objectId;
  r.objectFlags = flags;
  ++m_total;
  ++used;
  return &r;
}

const DisplayObjectRecord* FrameSlot::recordAt(std::uint32_t index) const {
  // Indices past the valid records would read a record of an earlier frame.
  if (index >= m_total) return nullptr;
  // With 2, 0 and 3 records used, index 3 becomes 1 after state 0, stays 1 past state 1 and ends
  // at record 1 of state 2.
  std::uint32_t state = 0;
  while (state + 1 < kSlotStates && index >= m_used[state]) index -= m_used[state++];
  return index < m_used[state] ? &m_records[state][index] : nullptr;
}

DisplayObjectRecord* FrameSlot::recordAt(std::uint32_t index) {
  return const_cast<DisplayObjectRecord*>(static_cast<const FrameSlot*>(this)->recordAt(index));
}

DisplayObjectRecord* FrameSlot::findRecord(std::uint32_t objectId) {
  for (std::uint32_t state = 0; state < kSlotStates; ++state) {
    for (std::uint32_t i = 0; i < m_used[state]; ++i) {
      if (m_records[state][i].objectId == objectId) return &m_records[state][i];
    }
  }
  return nullptr;
}

void FrameSlot::clear() {
  // The total is the sum of the three counters, so they are reset together.
  m_total = 0;
  for (std::uint32_t& used : m_used) used = 0;
}
