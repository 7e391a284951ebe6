/*
 * Stores detection boxes inline up to the 16th and beyond that in an array the record owns alone.
 * Resizing and copying both go through setBoxCount, which keeps the count and the array in step,
 * and getBox hides the split from callers.
 */
#include "common/vcd/stream/VCDDetectionInfo.h"

#include <cstring>

#include "common/util/VCDAlloc.h"

namespace {
// The overflow array goes through the core's tracked allocation hooks.
C_VCDBox* allocateBoxes(std::uint32_t n) {
  void* memory = vcdMalloc(__FILE__, __LINE__, n * static_cast<unsigned int>(sizeof(C_VCDBox)),
                           kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore);
  if (memory != nullptr) std::memset(memory, 0, n * sizeof(C_VCDBox));
  return static_cast<C_VCDBox*>(memory);
}
void releaseBoxes(C_VCDBox* boxes) {
  if (boxes != nullptr) vcdFree(__FILE__, __LINE__, boxes);
}
}  // namespace

C_VCDDetectionInfo::~C_VCDDetectionInfo() { releaseBoxes(m_overflow); }

// The member initializers have already made the overflow pointer null, so the release inside the
// assignment has nothing to free.
C_VCDDetectionInfo::C_VCDDetectionInfo(const C_VCDDetectionInfo& other) { *this = other; }

C_VCDDetectionInfo& C_VCDDetectionInfo::operator=(const C_VCDDetectionInfo& other) {
  // Without this check setBoxCount would free the array that is then read as the source.
  if (this == &other) return *this;
  std::memcpy(m_boxes, other.m_boxes, sizeof(m_boxes));
  setBoxCount(*this, other.m_count);
  // Tests this record's own count: after a failed allocation it is 16 and the copy is skipped.
  if (m_count > kVcdInlineBoxes && other.m_overflow != nullptr)
    std::memcpy(m_overflow, other.m_overflow, (m_count - kVcdInlineBoxes) * sizeof(C_VCDBox));
  return *this;
}

bool C_VCDDetectionInfo::setCount(std::uint8_t n) { return setBoxCount(*this, n); }

C_VCDBox* C_VCDDetectionInfo::getBox(std::uint32_t i) {
  if (i >= m_count) return nullptr;
  // With a count of 20, box 19 is entry 3 of the overflow array.
  if (i < kVcdInlineBoxes) return &m_boxes[i];
  return m_overflow != nullptr ? &m_overflow[i - kVcdInlineBoxes] : nullptr;
}

const C_VCDBox* C_VCDDetectionInfo::getBox(std::uint32_t i) const {
  return const_cast<C_VCDDetectionInfo*>(this)->getBox(i);
}

bool setBoxCount(C_VCDDetectionInfo& record, std::uint8_t count) {
  // Boxes beyond the 16th are lost on every call, even when the count stays the same; the inline
  // boxes keep their values.
  releaseBoxes(record.m_overflow);
  record.m_overflow = nullptr;
  if (count <= kVcdInlineBoxes) {
    record.m_count = count;
    return true;
  }
  record.m_overflow = allocateBoxes(count - kVcdInlineBoxes);
  if (record.m_overflow == nullptr) {
    record.m_count = static_cast<std::uint8_t>(kVcdInlineBoxes);
    return false;
  }
  record.m_count = count;
  return true;
}
