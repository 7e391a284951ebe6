/*
 * Keeps a coder's grid as six 16-bit words, 0 by 0 until init succeeds, and writes out the runs
 * that collectRuns left in m_runs.
 */
#include "common/vcd/stream/VCDMapCoderBase.h"

#include "common/util/VCDAlloc.h"

void* C_VCDMapCoderBase::allocate(const char* source, int line, std::size_t size) noexcept {
  // vcdMalloc takes the size as unsigned int, so a larger one is refused before the cast could cut
  // it.
  if (size > 0xFFFFFFFFu) return nullptr;
  return vcdMalloc(source, line, static_cast<unsigned int>(size), kVcdAllocDefaultAlignment,
                   kVcdAllocKindCore, kVcdAllocFlagsCore);
}

void C_VCDMapCoderBase::release(const char* source, int line, void* pointer) noexcept {
  vcdFree(source, line, pointer);
}

bool C_VCDMapCoderBase::init(const VCDMapHeader& header) {
  if (!header.fitsPlanes()) return false;
  // All six words are checked before the first is stored, so a refused header leaves the old grid
  // whole.
  for (int i = 0; i < 6; ++i) {
    if (header.word(i) > 0xFFFF) return false;
  }
  for (int i = 0; i < 6; ++i) m_header[i] = static_cast<std::uint16_t>(header.word(i));
  return true;
}

VCDMapHeader C_VCDMapCoderBase::getHeader() const {
  VCDMapHeader header;
  for (int i = 0; i < 6; ++i) header.setWord(i, m_header[i]);
  return header;
}

bool C_VCDMapCoderBase::writeRuns(C_VCDBitStreamWriter& writer, std::uint32_t evenWidth,
                                  std::uint32_t oddWidth) const {
  for (std::uint32_t i = 0; i < m_runCount; ++i) {
    // The width follows the run's position, not its state.
    if (!writeVCDRunLength(writer, i % 2 == 0 ? evenWidth : oddWidth, m_runs[i])) return false;
  }
  return true;
}
