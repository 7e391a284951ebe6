#include "common/vcd/config/ZAMConfigRecords.h"

#include <cstring>

#include "common/util/VCDAlloc.h"

namespace {
constexpr const char* kSource = "ZAMConfig";
}  // namespace

ZamCalibrationElementList::ZamCalibrationElementList(const ZamCalibrationElementList& other) {
  *this = other;
}

ZamCalibrationElementList& ZamCalibrationElementList::operator=(
    const ZamCalibrationElementList& other) {
  if (this == &other) return *this;
  fixedParameters = other.fixedParameters;
  sensorFormat = other.sensorFormat;
  if (!allocate(other.count_)) return *this;
  for (unsigned i = 0; i < other.count_; ++i) {
    if (other.elements_[i]) setElement(i, *other.elements_[i]);
  }
  return *this;
}

void ZamCalibrationElementList::clear() {
  for (unsigned i = 0; i < count_; ++i) vcdFree(kSource, 393, elements_[i]);
  vcdFree(kSource, 380, elements_);
  elements_ = nullptr;
  count_ = 0;
}

bool ZamCalibrationElementList::allocate(int n) {
  clear();
  const std::uint8_t count = static_cast<std::uint8_t>(n);
  if (count == 0) return true;
  void* memory = vcdMalloc(kSource, 380, count * sizeof(ZamCalibrationElement*),
                           kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore);
  if (!memory) return false;
  std::memset(memory, 0, count * sizeof(ZamCalibrationElement*));
  elements_ = static_cast<ZamCalibrationElement**>(memory);
  count_ = count;
  return true;
}

bool ZamCalibrationElementList::setElement(unsigned index, const ZamCalibrationElement& element) {
  if (index >= count_) return false;
  if (!elements_[index]) {
    elements_[index] = vcdNew<ZamCalibrationElement>(kSource, element.kind == 5 ? 407 : 393);
    if (!elements_[index]) return false;
  }
  *elements_[index] = element;
  return true;
}
