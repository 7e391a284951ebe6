/*
 * Codes a grid of cells that hold a direction in bits 0-4 and a magnitude in bits 5-6. Encoding
 * first runs analyseBits, which leaves the runs, chunk width, defaults and residuals in members,
 * and then writes them in the order in which decode reads them. Decoding marks the present cells
 * with 0x80, reads both residual arrays and rebuilds the cells in raster order. Both directions
 * share predict, which looks only at cells earlier in that order, so encoder and decoder reach the
 * same prediction.
 */
#include "common/vcd/stream/VCDBlockTrackingMapPolarCoder.h"

#include "common/vcd/stream/VCDHuffman.h"

namespace {

constexpr const char* kCoderSource = "VCDPolarMapCoder";
constexpr int kDirectionCode = 3;
constexpr int kMagnitudeCode = 4;

// Circular distance of two direction indices: 0..16.
std::uint32_t circularDistance(std::uint32_t a, std::uint32_t b) {
  // Centring on 16 makes the wrap-around short: for 1 and 31, (1 - 31 - 16) & 31 is 18, so the
  // distance is 2. Equal indices give 16 - 16 = 0.
  const std::int32_t d = static_cast<std::int32_t>((a - b - 16) & 31) - 16;
  return static_cast<std::uint32_t>(d < 0 ? -d : d);
}

// Tests the magnitude bits only, so a cell that decode has marked with 0x80 but not yet rebuilt
// does not count as present.
bool isPresentCell(std::uint8_t cell) { return (cell & 0x60) != 0; }

// What the cells without present neighbours would cost for each default direction and
// magnitude; a magnitude default below a cell's magnitude by more than 2 cannot code it.
constexpr std::uint8_t kNoNeighbour = 0xFF;
struct DefaultCosts {
  std::uint32_t direction[32] = {};
  std::uint32_t magnitude[4] = {};
  bool magnitudeUsable[4] = {true, true, true, true};

  void add(std::uint32_t cellDirection, std::uint32_t cellMagnitude) {
    for (std::uint32_t d = 0; d < 32; ++d) {
      direction[d] += huffmanCodeLength(kDirectionCode,
                                        static_cast<std::uint8_t>((d - cellDirection - 16) & 31));
    }
    for (std::uint32_t m = 0; m < 4; ++m) {
      // The offset 2 maps differences from -2 up to symbols from 0 up. Default 0 against magnitude
      // 3 gives -1, which has no symbol and rules that default out for the whole map.
      const std::int32_t r = static_cast<std::int32_t>(m) - static_cast<std::int32_t>(cellMagnitude) + 2;
      if (r < 0) {
        magnitudeUsable[m] = false;
      } else {
        magnitude[m] += huffmanCodeLength(kMagnitudeCode, static_cast<std::uint8_t>(r));
      }
    }
  }
  // The cheapest defaults (the lowest on ties) and the bits they take.
  std::uint32_t choose(std::uint8_t& bestDirection, std::uint8_t& bestMagnitude) const {
    std::uint32_t directionBits = 0xFFFFFFFFu;
    for (std::uint32_t d = 0; d < 32; ++d) {
      if (direction[d] < directionBits) {
        directionBits = direction[d];
        bestDirection = static_cast<std::uint8_t>(d);
      }
    }
    std::uint32_t magnitudeBits = 0xFFFFFFFFu;
    for (std::uint32_t m = 0; m < 4; ++m) {
      // Cell magnitudes are at most 3, so defaults 1 to 3 remain usable and a choice is always
      // found.
      if (magnitudeUsable[m] && magnitude[m] < magnitudeBits) {
        magnitudeBits = magnitude[m];
        bestMagnitude = static_cast<std::uint8_t>(m);
      }
    }
    return directionBits + magnitudeBits;
  }
};

// Decodes `count` symbols of a code at the reader's position and moves the reader past them.
bool readResiduals(C_VCDBitStreamReader& reader, int code, std::uint8_t* out, std::uint32_t count) {
  const std::uint32_t bits = decodeVCDHuffman(code, reader.getData(), reader.getSize(), out, count,
                                              reader.getBitPosition());
  // A length of 0 is taken as failure, so callers come here only with at least one present cell.
  return bits != 0 && reader.skipBits(bits);
}

bool writeResiduals(C_VCDBitStreamWriter& writer, int code, const std::uint8_t* symbols,
                    std::uint32_t count) {
  const std::uint32_t bits = encodeVCDHuffman(code, writer.getData(), writer.getSize(), symbols,
                                              count, writer.getBitPosition());
  // The symbols go straight into the writer's buffer; skipBits then moves its cursor over them.
  return bits != 0 && writer.skipBits(bits);
}

}  // namespace

// Being noexcept, a null result makes the new-expression yield null without running the
// constructor.
void* C_VCDBlockTrackingMapPolarCoder::operator new(std::size_t size) noexcept {
  return allocate(kCoderSource, __LINE__, size);
}

void C_VCDBlockTrackingMapPolarCoder::operator delete(void* pointer) noexcept {
  release(kCoderSource, __LINE__, pointer);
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
    // Signed 64-bit coordinates let x = 0 or y = 0 give -1, which the range test below drops.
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
  // The mean is rounded down: magnitudes 1, 2 and 2 predict 1.
  magnitude = static_cast<std::uint8_t>(magnitudeSum / n);
  std::uint32_t bestSum = 0xFFFFFFFFu;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t sum = 0;
    for (std::uint32_t j = 0; j < n; ++j) sum += circularDistance(directions[i], directions[j]);
    // Picks the neighbour direction with the smallest sum of circular distances to the others, the
    // lower index on ties. Directions 31, 1 and 2 have sums 5, 3 and 4, so 1 wins. The first pass
    // always sets direction, so the tie test never reads an unset value.
    if (sum < bestSum || (sum == bestSum && directions[i] < direction)) {
      bestSum = sum;
      direction = directions[i];
    }
  }
}

bool C_VCDBlockTrackingMapPolarCoder::decode(C_VCDBitStreamReader& reader,
                                             BlockTrackingMapPolar& map) {
  map.clearCells();
  if (!isCodedGrid(map.header)) return false;
  std::uint32_t k = 0;
  if (!reader.readBits(k, 3)) return false;
  // 0 marks a map without present cells. Other values stand for chunk width k + 1, so 1..7 mean
  // widths 2..8.
  if (k == 0) {
    map.header = getHeader();
    reader.alignToByte();
    return true;
  }

  // Present-cell mask.
  bool state = false;
  if (!reader.readFlag(state)) return false;
  std::uint32_t present = 0;
  const bool ok = readRuns(reader, k + 1, k + 1, state,
                           [&](std::uint32_t first, std::uint32_t last, bool set) {
                             if (!set) return;
                             // The mark tells applyResiduals which cells take a residual;
                             // direction and magnitude are still 0.
                             for (std::uint32_t i = first; i <= last; ++i) map.cells[cellOf(i)] = 0x80;
                             present += last - first + 1;
                           });
  if (!ok) return false;

  if (present != 0) {
    std::uint32_t defaults = 0;
    if (!reader.readBits(defaults, 7)) return false;
    // All direction residuals come before all magnitude residuals, so both arrays must be filled
    // before a cell can be rebuilt.
    if (!readResiduals(reader, kDirectionCode, m_directionResiduals, present) ||
        !readResiduals(reader, kMagnitudeCode, m_magnitudeResiduals, present)) {
      return false;
    }
    // The 7 bits hold the direction above the magnitude: 82 is direction 20, magnitude 2.
    applyResiduals(map, static_cast<std::uint8_t>(defaults >> 2),
                   static_cast<std::uint8_t>(defaults & 3));
  }
  reader.alignToByte();
  return true;
}

void C_VCDBlockTrackingMapPolarCoder::applyResiduals(BlockTrackingMapPolar& map,
                                                     std::uint8_t defaultDirection,
                                                     std::uint8_t defaultMagnitude) {
  std::uint32_t j = 0;
  // Raster order is required: predict reads neighbours that this loop has already rebuilt, and j
  // must step through the residuals in the order in which chooseResiduals stored them.
  for (std::uint32_t y = 0; y < rows(); ++y) {
    for (std::uint32_t x = 0; x < columns(); ++x) {
      if ((map.cell(x, y) & 0x80) == 0) continue;
      std::uint8_t pd = 0;
      std::uint8_t pm = 0;
      predict(map, columns(), rows(), x, y, defaultDirection, defaultMagnitude, pd, pm);
      // Inverts the encoder's formula modulo 32: prediction 30 and direction 2 gave residual 12,
      // and (30 - 12 - 16) & 31 is 2 again. For magnitudes, prediction 2 and residual 1 give 3.
      const std::uint32_t direction = (pd - m_directionResiduals[j] - 16u) & 31;
      const std::uint32_t magnitude = (pm - m_magnitudeResiduals[j] + 2u) & 3;
      map.cell(x, y) = static_cast<std::uint8_t>(0x80 | magnitude << 5 | direction);
      ++j;
    }
  }
}

std::uint32_t C_VCDBlockTrackingMapPolarCoder::analyseBits(const BlockTrackingMapPolar& map) {
  m_chunkWidth = 0;
  m_defaultDirection = 0;
  m_defaultMagnitude = 0;
  m_presentCount = collectRuns([&map](std::uint32_t cell) { return isPresentCell(map.cells[cell]); });
  if (m_presentCount == 0) return 3;
  std::uint32_t runBits = 0;
  m_chunkWidth = chooseVCDRunWidth(m_runs, m_runCount, 0, 1, 2, 8, runBits);
  // The fixed parts are the 3-bit width, the first run's state flag and the 7 bits of defaults.
  return 3 + 1 + runBits + 7 + chooseResiduals(map);
}

std::uint32_t C_VCDBlockTrackingMapPolarCoder::chooseResiduals(const BlockTrackingMapPolar& map) {
  // Residuals of the cells with present neighbours; the others wait for the defaults, whose
  // cost for every choice is summed meanwhile.
  DefaultCosts costs;
  std::uint32_t bits = 0;
  std::uint32_t j = 0;
  for (std::uint32_t y = 0; y < rows(); ++y) {
    for (std::uint32_t x = 0; x < columns(); ++x) {
      const std::uint8_t c = map.cell(x, y);
      if (!isPresentCell(c)) continue;
      const std::uint32_t direction = c & 31;
      const std::uint32_t magnitude = (c >> 5) & 3;
      std::uint8_t pd = kNoNeighbour;
      std::uint8_t pm = kNoNeighbour;
      // Passing 0xFF as both defaults makes predict report a cell without present neighbours,
      // since real directions stop at 31. The first present cell in raster order is always such a
      // cell.
      predict(map, columns(), rows(), x, y, kNoNeighbour, kNoNeighbour, pd, pm);
      if (pd == kNoNeighbour) {
        costs.add(direction, magnitude);
        // Marks the residual as pending for the second pass; real direction residuals are 0..31,
        // so the mark cannot clash with one.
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
  bits += costs.choose(m_defaultDirection, m_defaultMagnitude);

  // The cells without present neighbours now get their residuals against the defaults.
  j = 0;
  for (std::uint32_t y = 0; y < rows(); ++y) {
    for (std::uint32_t x = 0; x < columns(); ++x) {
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
  // The result is never below the bits rounded up to whole bytes, but can exceed them: an empty
  // map gives (3 + 18) / 8 = 2, although encode fills one byte from an aligned start.
  return (analyseBits(map) + 18) / 8;
}

bool C_VCDBlockTrackingMapPolarCoder::encode(C_VCDBitStreamWriter& writer,
                                             const BlockTrackingMapPolar& map) {
  // Must run before the first write, because every field below comes from the members it sets. A
  // later failure can leave earlier fields in the writer.
  analyseBits(map);
  if (m_presentCount == 0) return writer.writeBits(0, 3) && writer.alignToByte(false);
  if (!writer.writeBits(m_chunkWidth - 1, 3)) return false;
  // Gives the state of the first run; the runs carry no state of their own, as it alternates from
  // there.
  if (!writer.writeFlag(isPresentCell(map.cells[0]))) return false;
  if (!writeRuns(writer, m_chunkWidth, m_chunkWidth)) return false;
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
