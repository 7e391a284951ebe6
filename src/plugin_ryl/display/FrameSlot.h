#pragma once
// FrameSlot: the objects of one metadata frame, in three arrays by the objects' state (0, 1 or 2)
// with the number of valid records at the front of each. Records are reused: a new frame only
// resets the counters, and an array grows only when a frame brings more objects of one state
// than any frame before. At most 129 records per state are held.

#include <cstdint>
#include <vector>

#include "plugin_ryl/display/DisplayRecords.h"

constexpr std::uint32_t kSlotStates = 3;
constexpr std::uint32_t kSlotRecordsPerState = 129;

class FrameSlot {
 public:
  // Takes a record for the object: reset, with the state, id and flags; null when the state is
  // not 0 to 2 or its array already holds 129 records.
  DisplayObjectRecord* addRecord(std::uint32_t objectId, std::uint8_t flags, std::uint8_t state);
  // Record i of the frame, counting the states 0, 1, 2 in turn; null at or past the total.
  DisplayObjectRecord* recordAt(std::uint32_t index);
  const DisplayObjectRecord* recordAt(std::uint32_t index) const;
  // The first record with the id, in the order of recordAt; null when none.
  DisplayObjectRecord* findRecord(std::uint32_t objectId);
  // Counters to 0; the records stay allocated.
  void clear();
  std::uint32_t total() const { return m_total; }
  std::uint32_t used(std::uint32_t state) const { return state < kSlotStates ? m_used[state] : 0; }
  // Records allocated (for the tests of their reuse).
  std::size_t capacity(std::uint32_t state) const { return state < kSlotStates ? m_records[state].size() : 0; }

 private:
  std::vector<DisplayObjectRecord> m_records[kSlotStates];
  std::uint32_t m_total = 0;
  std::uint32_t m_used[kSlotStates] = {0, 0, 0};
};
