// The detection record of the flame and smoke tags: a box count, 16 inline boxes and an
// overflow array for the boxes beyond the 16th, sized by setBoxCount.
#pragma once

#include <cstdint>

struct C_VCDBox {
  std::uint16_t x0 = 0;
  std::uint16_t y0 = 0;
  std::uint16_t x1 = 0;
  std::uint16_t y1 = 0;
};

constexpr std::uint32_t kVcdInlineBoxes = 16;

class C_VCDDetectionInfo {
 public:
  // Count 0, all inline boxes 0, no overflow array.
  C_VCDDetectionInfo() = default;
  ~C_VCDDetectionInfo();
  // Copies the boxes; a copy whose overflow array cannot be allocated holds the first 16.
  C_VCDDetectionInfo(const C_VCDDetectionInfo& other);
  C_VCDDetectionInfo& operator=(const C_VCDDetectionInfo& other);

  std::uint8_t getCount() const { return m_count; }
  // setBoxCount on this record.
  bool setCount(std::uint8_t n);
  // Box i, or null for an index at or above the count.
  C_VCDBox* getBox(std::uint32_t i);
  const C_VCDBox* getBox(std::uint32_t i) const;
  // True while the boxes beyond the 16th have an array of their own.
  bool hasOverflowArray() const { return m_overflow != nullptr; }

 private:
  friend bool setBoxCount(C_VCDDetectionInfo& record, std::uint8_t count);

  std::uint8_t m_count = 0;
  C_VCDBox m_boxes[kVcdInlineBoxes] = {};
  C_VCDBox* m_overflow = nullptr;  // count - 16 boxes when count > 16, else null
};

// Sizes the record for `count` boxes: for at most 16 the overflow array is released; for more a
// zero-filled array of count - 16 boxes replaces the earlier one. Returns false when that array
// cannot be allocated; the record then holds 16 boxes (count 16, no overflow array).
bool setBoxCount(C_VCDDetectionInfo& record, std::uint8_t count);
