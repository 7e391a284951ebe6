#include "common/vcd/stream/VCDBlockTrackingMapPolarCoder.h"

#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDHuffman.h"
#include "common/vcd/stream/VCDRunLength.h"

namespace {

constexpr int kDirectionCode = 3;
constexpr int kMagnitudeCode = 4;

// Circular distance of two direction indices: 0..16.
std::uint32_t circularDistance(std::uint32_t a, std::uint32_t b) {
  const std::int32_t d = static_cast<std::int32_t>((a - b - 16) & 31) - 16;
  return static_cast<std::uint32_t>(d < 0 ? -d : d);
}

bool isPresentCell(std::uint8_t cell) { return (cell & 0x60) != 0; }

// Decodes `count` symbols of a code at the reader's position and moves the reader past them.
bool readResiduals(C_VCDBitStreamReader& reader, int code, std::uint8_t* out, std::uint32_t count) {
  const std::uint32_t bits = decodeVCDHuffman(code, reader.getData(), reader.getSize(), out, count,
                                              reader.getBitPosition());
  return bits != 0 && reader.skipBits(bits);
}

bool writeResiduals(C_VCDBitStreamWriter& writer, int code, const std::uint8_t* symbols,
                    std::uint32_t count) {
  const std::uint32_t bits = encodeVCDHuffman(code, writer.getData(), writer.getSize(), symbols,
                                              count, writer.getBitPosition());
  return bits != 0 && writer.skipBits(bits);
}

}  // namespace

void* C_VCDBlockTrackingMapPolarCoder::operator new(std::size_t size) noexcept {
  return vcdMalloc("VCDPolarMapCoder", __LINE__, static_cast<unsigned int>(size),
                   kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore);
}

void C_VCDBlockTrackingMapPolarCoder::operator delete(void* pointer) noexcept {
  vcdFree("VCDPolarMapCoder", __LINE__, pointer);
}

bool C_VCDBlockTrackingMapPolarCoder::init(const VCDMapHeader& header) {
  if (!header.fitsPlanes()) return false;
  for (int i = 0; i < 6; ++i) {
    if (header.word(i) > 0xFFFF) return false;
  }
  for (int i = 0; i < 6; ++i) m_header[i] = static_cast<std::uint16_t>(header.word(i));
  return true;
}

VCDMapHeader C_VCDBlockTrackingMapPolarCoder::getHeader() const {
  VCDMapHeader header;
  for (int i = 0; i < 6; ++i) header.setWord(i, m_header[i]);
  return header;
}

void C_VCDBlockTrackingMapPolarCoder::predict(const BlockTrackingMapPolar& map,
                                              std::uint32_t columns, std::uint32_t rows,
                                              std::uint32_t x, std::uint32_t y,
                                              std::uint8_t defaultDirection,
                                              std::uint8_t defaultMagnitude,
                                              std::uint8_t& direction, std::uint8_t& magnitude) {
  static constexpr int kOffsets[4][2] = {{-1, -1}, {0, -1}, {-1, 0}, {1, -1}};
  std::uint8_t directions[4];
  std::uint32_t n = 0;
  std::uint32_t magnitudeSum = 0;
  for (const auto& offset : kOffsets) {
    const std::int64_t nx = static_cast<std::int64_t>(x) + offset[0];
    const std::int64_t ny = static_cast<std::int64_t>(y) + offset[1];
    if (nx < 0 || ny < 0 || nx >= columns || ny >= rows) continue;
    const std::uint8_t c = map.cell(static_cast<std::uint32_t>(nx), static_cast<std::uint32_t>(ny));
    if (!isPresentCell(c)) continue;
    directions[n++] = c & 31;
    magnitudeSum += (c >> 5) & 3;
  }
  if (n == 0) {
    direction = defaultDirection;
    magnitude = defaultMagnitude;
    return;
  }
  magnitude = static_cast<std::uint8_t>(magnitudeSum / n);
  std::uint32_t bestSum = 0xFFFFFFFFu;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t sum = 0;
    for (std::uint32_t j = 0; j < n; ++j) sum += circularDistance(directions[i], directions[j]);
    if (sum < bestSum || (sum == bestSum && directions[i] < direction)) {
      bestSum = sum;
      direction = directions[i];
    }
  }
}

bool C_VCDBlockTrackingMapPolarCoder::decode(C_VCDBitStreamReader& reader,
                                             BlockTrackingMapPolar& map) {
  map.clearCells();
  const std::uint32_t columns = m_header[0];
  const std::uint32_t rows = m_header[1];
  if (map.header.columns != columns || map.header.rows != rows) return false;
  std::uint32_t k = 0;
  if (!reader.readBits(k, 3)) return false;
  if (k == 0) {
    map.header = getHeader();
    reader.alignToByte();
    return true;
  }

  // Present-cell mask.
  const std::uint32_t total = columns * rows;
  bool state = false;
  if (!reader.readFlag(state)) return false;
  std::uint32_t cell = 0;
  std::uint32_t present = 0;
  while (cell < total) {
    std::uint32_t run = 0;
    if (!readVCDRunLength(reader, k + 1, total - cell - 1, run)) return false;
    for (std::uint32_t i = cell; i <= cell + run; ++i) {
      if (state) map.cells[cellIndex(i % columns, i / columns)] = 0x80;
    }
    if (state) present += run + 1;
    cell += run + 1;
    state = !state;
  }

  if (present != 0) {
    std::uint32_t defaults = 0;
    if (!reader.readBits(defaults, 7)) return false;
    const std::uint8_t defaultDirection = static_cast<std::uint8_t>(defaults >> 2);
    const std::uint8_t defaultMagnitude = static_cast<std::uint8_t>(defaults & 3);
    if (!readResiduals(reader, kDirectionCode, m_directionResiduals, present) ||
        !readResiduals(reader, kMagnitudeCode, m_magnitudeResiduals, present)) {
      return false;
    }
    std::uint32_t j = 0;
    for (std::uint32_t y = 0; y < rows; ++y) {
      for (std::uint32_t x = 0; x < columns; ++x) {
        if ((map.cell(x, y) & 0x80) == 0) continue;
        std::uint8_t pd = 0;
        std::uint8_t pm = 0;
        predict(map, columns, rows, x, y, defaultDirection, defaultMagnitude, pd, pm);
        const std::uint32_t direction = (pd - m_directionResiduals[j] - 16u) & 31;
        const std::uint32_t magnitude = (pm - m_magnitudeResiduals[j] + 2u) & 3;
        map.cell(x, y) = static_cast<std::uint8_t>(0x80 | magnitude << 5 | direction);
        ++j;
      }
    }
  }
  reader.alignToByte();
  return true;
}

std::uint32_t C_VCDBlockTrackingMapPolarCoder::analyseBits(const BlockTrackingMapPolar& map) {
  const std::uint32_t columns = m_header[0];
  const std::uint32_t rows = m_header[1];
  const std::uint32_t total = columns * rows;
  m_presentCount = 0;
  m_runCount = 0;
  m_chunkWidth = 0;
  m_defaultDirection = 0;
  m_defaultMagnitude = 0;
  for (std::uint32_t i = 0; i < total; ++i) {
    if (isPresentCell(map.cells[cellIndex(i % columns, i / columns)])) ++m_presentCount;
  }
  if (m_presentCount == 0) return 3;

  // Runs of equal state, stored minus one.
  bool state = isPresentCell(map.cells[0]);
  std::uint32_t start = 0;
  for (std::uint32_t i = 1; i <= total; ++i) {
    const bool next = i < total && isPresentCell(map.cells[cellIndex(i % columns, i / columns)]);
    if (i == total || next != state) {
      m_runs[m_runCount++] = static_cast<std::uint16_t>(i - start - 1);
      start = i;
      state = next;
    }
  }
  std::uint32_t runBits = 0;
  m_chunkWidth = chooseVCDRunWidth(m_runs, m_runCount, 0, 1, 2, 8, runBits);

  // Residuals of the cells with present neighbours; the others wait for the defaults.
  std::uint32_t directionCost[32] = {};
  std::uint32_t magnitudeCost[4] = {};
  bool magnitudeUsable[4] = {true, true, true, true};
  std::uint32_t bits = 3 + 1 + runBits + 7;
  std::uint32_t j = 0;
  static constexpr std::uint8_t kNoNeighbour = 0xFF;
  for (std::uint32_t y = 0; y < rows; ++y) {
    for (std::uint32_t x = 0; x < columns; ++x) {
      const std::uint8_t c = map.cell(x, y);
      if (!isPresentCell(c)) continue;
      const std::uint32_t direction = c & 31;
      const std::uint32_t magnitude = (c >> 5) & 3;
      std::uint8_t pd = kNoNeighbour;
      std::uint8_t pm = kNoNeighbour;
      predict(map, columns, rows, x, y, kNoNeighbour, kNoNeighbour, pd, pm);
      if (pd == kNoNeighbour) {
        for (std::uint32_t d = 0; d < 32; ++d) {
          directionCost[d] += huffmanCodeLength(
              kDirectionCode, static_cast<std::uint8_t>((d - direction - 16) & 31));
        }
        for (std::uint32_t m = 0; m < 4; ++m) {
          const std::int32_t r =
              static_cast<std::int32_t>(m) - static_cast<std::int32_t>(magnitude) + 2;
          if (r < 0)
            magnitudeUsable[m] = false;
          else
            magnitudeCost[m] += huffmanCodeLength(kMagnitudeCode, static_cast<std::uint8_t>(r));
        }
        m_directionResiduals[j] = kNoNeighbour;
      } else {
        m_directionResiduals[j] = static_cast<std::uint8_t>((pd - direction - 16) & 31);
        m_magnitudeResiduals[j] = static_cast<std::uint8_t>(pm - magnitude + 2);
        bits += huffmanCodeLength(kDirectionCode, m_directionResiduals[j]) +
                huffmanCodeLength(kMagnitudeCode, m_magnitudeResiduals[j]);
      }
      ++j;
    }
  }
  std::uint32_t best = 0xFFFFFFFFu;
  for (std::uint32_t d = 0; d < 32; ++d) {
    if (directionCost[d] < best) {
      best = directionCost[d];
      m_defaultDirection = static_cast<std::uint8_t>(d);
    }
  }
  bits += best;
  best = 0xFFFFFFFFu;
  for (std::uint32_t m = 0; m < 4; ++m) {
    if (magnitudeUsable[m] && magnitudeCost[m] < best) {
      best = magnitudeCost[m];
      m_defaultMagnitude = static_cast<std::uint8_t>(m);
    }
  }
  bits += best;

  // The cells without present neighbours now get their residuals against the defaults.
  j = 0;
  for (std::uint32_t y = 0; y < rows; ++y) {
    for (std::uint32_t x = 0; x < columns; ++x) {
      const std::uint8_t c = map.cell(x, y);
      if (!isPresentCell(c)) continue;
      if (m_directionResiduals[j] == kNoNeighbour) {
        m_directionResiduals[j] =
            static_cast<std::uint8_t>((m_defaultDirection - (c & 31) - 16) & 31);
        m_magnitudeResiduals[j] =
            static_cast<std::uint8_t>(m_defaultMagnitude - ((c >> 5) & 3) + 2);
      }
      ++j;
    }
  }
  return bits;
}

std::uint32_t C_VCDBlockTrackingMapPolarCoder::analyse(const BlockTrackingMapPolar& map) {
  return (analyseBits(map) + 18) / 8;
}

bool C_VCDBlockTrackingMapPolarCoder::encode(C_VCDBitStreamWriter& writer,
                                             const BlockTrackingMapPolar& map) {
  analyseBits(map);
  if (m_presentCount == 0) return writer.writeBits(0, 3) && writer.alignToByte(false);
  if (!writer.writeBits(m_chunkWidth - 1, 3)) return false;
  if (!writer.writeFlag(isPresentCell(map.cells[0]))) return false;
  for (std::uint32_t i = 0; i < m_runCount; ++i) {
    if (!writeVCDRunLength(writer, m_chunkWidth, m_runs[i])) return false;
  }
  if (!writer.writeBits(static_cast<std::uint32_t>(m_defaultDirection) << 2 | m_defaultMagnitude,
                        7)) {
    return false;
  }
  if (!writeResiduals(writer, kDirectionCode, m_directionResiduals, m_presentCount) ||
      !writeResiduals(writer, kMagnitudeCode, m_magnitudeResiduals, m_presentCount)) {
    return false;
  }
  return writer.alignToByte(false);
}
