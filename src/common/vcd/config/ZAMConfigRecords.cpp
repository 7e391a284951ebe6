/*
 * Manages the memory of the calibration element list, a counted array of pointers to separately
 * allocated elements. Filling goes in two steps: allocate empties the list and makes null slots,
 * then setElement fills them one by one. Copying takes the same path, so two lists never share an
 * element.
 */
#include "common/vcd/config/ZAMConfigRecords.h"

#include <cstring>

#include "common/util/VCDAlloc.h"

namespace {
constexpr const char* kSource = "ZAMConfig";
}  // namespace

// The member initializers have already made this list empty, so the clear inside the assignment
// has nothing to free.
ZamCalibrationElementList::ZamCalibrationElementList(const ZamCalibrationElementList& other) {
  *this = other;
}

ZamCalibrationElementList& ZamCalibrationElementList::operator=(
    const ZamCalibrationElementList& other) {
  // Without this test, allocate would free the source's own elements before they are copied.
  if (this == &other) return *this;
  fixedParameters = other.fixedParameters;
  sensorFormat = other.sensorFormat;
  if (!allocate(other.m_count)) return *this;
  for (unsigned i = 0; i < other.m_count; ++i) {
    // Empty slots stay empty in the copy, so indices match the source.
    if (other.m_elements[i]) setElement(i, *other.m_elements[i]);
  }
  return *this;
}

void ZamCalibrationElementList::clear() {
  for (unsigned i = 0; i < m_count; ++i) vcdFree(kSource, 393, m_elements[i]);
  vcdFree(kSource, 380, m_elements);
  m_elements = nullptr;
  m_count = 0;
}

bool ZamCalibrationElementList::allocate(int n) {
  clear();
  // Only the low 8 bits count: 257 gives one slot, 256 gives none and still succeeds.
  const std::uint8_t count = static_cast<std::uint8_t>(n);
  if (count == 0) return true;
  void* memory = vcdMalloc(kSource, 380, count * sizeof(ZamCalibrationElement*),
                           kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore);
  if (!memory) return false;
  // Null marks an empty slot, which setElement tests before allocating.
  std::memset(memory, 0, count * sizeof(ZamCalibrationElement*));
  m_elements = static_cast<ZamCalibrationElement**>(memory);
  m_count = count;
  return true;
}

bool ZamCalibrationElementList::setElement(unsigned index, const ZamCalibrationElement& element) {
  if (index >= m_count) return false;
  // A filled slot keeps its allocation and is overwritten in place.
  if (!m_elements[index]) {
    m_elements[index] = vcdNew<ZamCalibrationElement>(kSource, element.kind == 5 ? 407 : 393);
    if (!m_elements[index]) return false;
  }
  *m_elements[index] = element;
  return true;
}
