#include "common/vcd/stream/VCDMotionMapCoder.h"

#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDRunLength.h"

void* C_VCDMotionMapCoder::operator new(std::size_t size) noexcept {
  return vcdMalloc("VCDPolarMapCoder", __LINE__, static_cast<unsigned int>(size),
                   kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore);
}

void C_VCDMotionMapCoder::operator delete(void* pointer) noexcept {
  vcdFree("VCDPolarMapCoder", __LINE__, pointer);
}

bool C_VCDMotionMapCoder::init(const VCDMapHeader& header) {
  if (!header.fitsPlanes()) return false;
  for (int i = 0; i < 6; ++i) {
    if (header.word(i) > 0xFFFF) return false;
  }
  for (int i = 0; i < 6; ++i) m_header[i] = static_cast<std::uint16_t>(header.word(i));
  return true;
}

VCDMapHeader C_VCDMotionMapCoder::getHeader() const {
  VCDMapHeader header;
  for (int i = 0; i < 6; ++i) header.setWord(i, m_header[i]);
  return header;
}

bool C_VCDMotionMapCoder::decode(C_VCDBitStreamReader& reader, MotionMapRecord& map) {
  for (std::uint8_t& c : map.cells) c = 0;
  const std::uint32_t columns = m_header[0];
  const std::uint32_t rows = m_header[1];
  if (map.header.columns != columns || map.header.rows != rows) return false;
  std::uint32_t evenWidth = 0;
  if (!reader.readBits(evenWidth, 3)) return false;
  if (evenWidth == 0) {
    map.header = getHeader();
    reader.alignToByte();
    return true;
  }
  std::uint32_t oddWidth = 0;
  bool state = false;
  if (!reader.readBits(oddWidth, 3) || !reader.readFlag(state)) return false;
  const std::uint32_t total = columns * rows;
  std::uint32_t cell = 0;
  for (std::uint32_t n = 0; cell < total; ++n) {
    std::uint32_t run = 0;
    const std::uint32_t width = (n % 2 == 0) ? evenWidth : oddWidth;
    if (!readVCDRunLength(reader, width, total - cell - 1, run)) return false;
    if (state) {
      for (std::uint32_t i = cell; i <= cell + run; ++i)
        map.cells[cellIndex(i % columns, i / columns)] = 1;
    }
    cell += run + 1;
    state = !state;
  }
  reader.alignToByte();
  return true;
}

std::uint32_t C_VCDMotionMapCoder::analyseBits(const MotionMapRecord& map) {
  const std::uint32_t columns = m_header[0];
  const std::uint32_t total = columns * m_header[1];
  m_setCount = 0;
  m_runCount = 0;
  m_evenWidth = 1;
  m_oddWidth = 1;
  if (total == 0) return 3 + 3 + 1;
  bool state = map.cells[0] != 0;
  std::uint32_t start = 0;
  for (std::uint32_t i = 1; i <= total; ++i) {
    const bool next = i < total && map.cells[cellIndex(i % columns, i / columns)] != 0;
    if (i == total || next != state) {
      if (state) m_setCount += i - start;
      m_runs[m_runCount++] = static_cast<std::uint16_t>(i - start - 1);
      start = i;
      state = next;
    }
  }
  std::uint32_t evenBits = 0;
  std::uint32_t oddBits = 0;
  m_evenWidth = chooseVCDRunWidth(m_runs, m_runCount, 0, 2, 1, 7, evenBits);
  m_oddWidth = chooseVCDRunWidth(m_runs, m_runCount, 1, 2, 1, 7, oddBits);
  return 3 + 3 + 1 + evenBits + oddBits;
}

std::uint32_t C_VCDMotionMapCoder::analyse(const MotionMapRecord& map) {
  return (analyseBits(map) + 14) / 8;
}

bool C_VCDMotionMapCoder::encode(C_VCDBitStreamWriter& writer, const MotionMapRecord& map) {
  analyseBits(map);
  if (!writer.writeBits(m_evenWidth, 3) || !writer.writeBits(m_oddWidth, 3) ||
      !writer.writeFlag(map.cells[0] != 0)) {
    return false;
  }
  for (std::uint32_t i = 0; i < m_runCount; ++i) {
    if (!writeVCDRunLength(writer, i % 2 == 0 ? m_evenWidth : m_oddWidth, m_runs[i])) return false;
  }
  return writer.alignToByte(false);
}
