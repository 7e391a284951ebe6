// Fuzzes the image-geometry and colour helpers with the inputs that reach them from outside:
// HSV histogram settings payloads, stored colour texts, UTF-8 names, motion-map cells, EMD
// weights and costs, camera settings and world positions. The first byte picks the helper; the
// rest is its input. Every call must stay within its buffers and keep its stated invariants.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "common/rule_engine/colour/ColorList.h"
#include "common/rule_engine/colour/HSVHistogramConversion.h"
#include "common/rule_engine/colour/HsvHistogram.h"
#include "common/rule_engine/image_geometry/MatrixTextHelpers.h"
#include "common/rule_engine/image_geometry/PlaneHomography.h"
#include "common/rule_engine/image_geometry/RegionLabelling.h"
#include "common/rule_engine/image_geometry/SimplexEMD.h"
#include "common/rule_engine/image_geometry/WorldDistance.h"

namespace {

// Reads little pieces of the input in turn; zeros once it is used up.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  // The first byte read is the highest: 00 00 4E 20 gives 20000. If the input ends midway, the low
  // bytes are 0.
  std::uint32_t word() {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) v = (v << 8) | byte();
    return v;
  }
  // Takes the bits as they are, so NaN, infinities and denormal values reach the callers.
  float number() {
    const std::uint32_t bits = word();
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
  }
  // Leaves the cursor in place: bytes passed on from here are read again by a later byte() or
  // word().
  const std::uint8_t* rest() const { return m_data + m_at; }
  std::size_t restSize() const { return m_size - m_at; }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// The lookups reuse the bytes of the payload. The hue goes up to 510, past a full circle, and a
// bin counts only when hsvToBin reports success.
void fuzzConversion(Input& in) {
  C_VCDHSVHistogramConversion conversion;
  conversion.configure(in.rest(), static_cast<unsigned int>(in.restSize()));
  for (int i = 0; i < 8; ++i) {
    std::uint32_t bin = 0, h = 0, s = 0, v = 0;
    if (conversion.hsvToBin(in.byte() * 2u, in.byte(), in.byte(), bin) && bin >= kColorBinCount)
      std::abort();
    conversion.binToHsv(in.byte(), h, s, v);
  }
}

void fuzzTexts(Input& in) {
  const std::string text(reinterpret_cast<const char*>(in.rest()), in.restSize());
  ColorList list;
  list.fromString(text.c_str());
  list.updateRgb();
  // Four characters make one colour and a remainder of one to three is dropped: 11 characters give
  // 2 colours. The length comes from strlen, not text.size(), because the text is passed as a C
  // string that ends at its first 0 byte.
  if (list.count() != std::strlen(text.c_str()) / 4) std::abort();
  ColorList again;
  again.fromString(list.toString().c_str());
  if (again.count() != list.count()) std::abort();
  HsvHistogram histogram;
  histogram.fromText(text.c_str());
  histogram.collapseToPeaks();
  histogram.normalize();
  list.fromHistogram(histogram, 20, 13);
  HsvHistogram back;
  back.fromText(histogram.toText().c_str());
  // The collapsed and normalized histogram must come back from its text form byte for byte.
  if (std::memcmp(back.data(), histogram.data(), kColorBinCount) != 0) std::abort();
}

void fuzzName(Input& in) {
  const unsigned int capacity = in.byte();
  const std::string text(reinterpret_cast<const char*>(in.rest()), in.restSize());
  char16_t buffer[257];
  // The mark sits right behind the units the call may use, so a write one unit too far changes it.
  // With a capacity of 4, at most 3 units and the terminator fit, and the mark is at index 4. The
  // largest capacity, 255, still leaves it inside the buffer.
  buffer[capacity] = 0xBEEF;
  const unsigned int written = utf8ToUtf16(text.c_str(), buffer, capacity);
  if (capacity > 0 && (written >= capacity || buffer[written] != 0)) std::abort();
  if (buffer[capacity] != 0xBEEF) std::abort();
}

void fuzzLabels(Input& in) {
  static auto grid = std::make_unique<MotionMapRecord>();
  static auto output = std::make_unique<MotionMapRecord>();
  const std::uint32_t minSize = in.word() % 20000, maxSize = in.word() % 20000;
  const std::uint8_t mode = in.byte();
  // The records are static and keep their contents between inputs. Without this, the cells a short
  // input does not reach would depend on earlier runs.
  std::memset(grid->cells, 0, sizeof grid->cells);
  for (std::uint32_t i = 0; i < kVcdMapCells && in.restSize() > 0; i += 8) {
    const std::uint8_t bits = in.byte();
    // The lowest bit goes first: 0x05 sets cells i and i + 2. All eight are written without a
    // further bound, so kVcdMapCells must be a multiple of 8.
    for (std::uint32_t b = 0; b < 8; ++b) grid->cells[i + b] = (bits >> b) & 1;
  }
  *output = *grid;
  switch (mode % 4) {
    case 0:
      findBlockRegionsInSizeRange(*grid, minSize, maxSize, output.get());
      break;
    case 1:
      if (labelAllRegions(*grid) > kVcdMapCells) std::abort();
      break;
    case 2:
      markAllSetCells(*grid, output.get());
      break;
    default: {
      RegionBounds bounds;
      // Here mode is 3, 7, 11 and so on, so it is never 0. The two sizes are reused as arguments
      // from 0 to 139.
      fillConnectedRegion(*grid, static_cast<std::uint8_t>(mode), minSize % 140, maxSize % 140,
                          bounds);
      break;
    }
  }
}

void fuzzEmd(Input& in) {
  static auto emd = std::make_unique<C_SimplexEMD>();
  const unsigned int rows = in.byte() % 48, columns = in.byte();
  if (!emd->prepare(rows, columns)) return;
  // One choice for the whole problem: byte values keep the total supply at 47 * 255 = 11985 or
  // less, while words can add up past 32 bits.
  const bool small = (in.byte() & 1) != 0;
  const auto value = [&] { return small ? in.byte() : in.word(); };
  // The solver is kept between inputs, so supplies, demands and costs are all set anew before
  // solve.
  for (unsigned int r = 0; r < rows; ++r) emd->setSupply(r, value());
  for (unsigned int c = 0; c < columns; ++c) emd->setDemand(c, value());
  for (unsigned int r = 0; r < rows; ++r)
    for (unsigned int c = 0; c < columns; ++c) emd->setCost(r, c, value());
  emd->solve(in.word(), in.word());
}

// The results are dropped; what counts is that arbitrary floats and full-range integers pass
// through the conversions without a fault.
void fuzzHomography(Input& in) {
  C_VCDPlaneHomography h;
  h.setImageCenter(in.number(), in.number());
  h.setFocalLength(in.number(), in.number());
  h.configure(in.number(), in.number(), in.number());
  for (int i = 0; i < 4; ++i) {
    const auto x = static_cast<std::int32_t>(in.word()), y = static_cast<std::int32_t>(in.word());
    const auto f = static_cast<std::int32_t>(in.word());
    h.horizontalScaled(x, y, f);
    h.verticalScaled(x, y, f);
    h.areaScale(x, y, f);
    h.depthScaled(x, y, f);
  }
}

void fuzzDistance(Input& in) {
  VCDWorldPosition a, b;
  for (VCDWorldPosition* p : {&a, &b}) {
    p->flags = in.byte();
    p->x = static_cast<std::int32_t>(in.word());
    p->y = static_cast<std::int32_t>(in.word());
    p->latitude = static_cast<std::int64_t>((std::uint64_t{in.word()} << 32) | in.word());
    p->longitude = static_cast<std::int64_t>((std::uint64_t{in.word()} << 32) | in.word());
  }
  std::int64_t d = 0;
  // The coordinates cover the full 64-bit range, so a distance that wrapped round could show up as
  // negative. When the call fails, d is not looked at.
  if (worldDistance(a, b, d) && d < 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  // An empty input reads as 0 and so runs fuzzConversion with an empty payload.
  switch (in.byte() % 7) {
    case 0:
      fuzzConversion(in);
      break;
    case 1:
      fuzzTexts(in);
      break;
    case 2:
      fuzzName(in);
      break;
    case 3:
      fuzzLabels(in);
      break;
    case 4:
      fuzzEmd(in);
      break;
    case 5:
      fuzzHomography(in);
      break;
    default:
      fuzzDistance(in);
      break;
  }
  return 0;
}
