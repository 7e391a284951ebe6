#include "common/controls/ColorTracker.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/controls/ColorScheme.h"
#include "common/rule_engine/VCDGeometryComponentIfc.h"

namespace {

constexpr int kRings = 4;
constexpr int kHues = 12;
constexpr float kSectorDegrees = 30.0f;
constexpr float kFirstSectorStart = 15.0f;
constexpr BYTE kHatchGrey = 163;
constexpr std::uint8_t kWholeWeight = 100;
constexpr double kDegreesPerRadian = 57.29577951308232;

ColorBin binOf(unsigned int hue, unsigned int ring, unsigned int level) {
  return static_cast<ColorBin>(hue << 4 | ring << 2 | level);
}

DWORD opaque(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return colorrefToArgb(RGB(r, g, b)); }

}  // namespace

CColorTracker::CColorTracker() = default;

CColorTracker::CColorTracker(int x, int y, int size, int margin) : m_size(size), m_x(x), m_y(y), m_margin(margin) {}

CColorTracker::~CColorTracker() = default;

// The check of one field: a histogram of the chosen colours (byte counters, as the world state
// reads them) with the rest of the hundred on the field's own bin.
bool CColorTracker::fieldPasses(unsigned int hue, unsigned int ring, int filterIndex, const ColorList* chosen) const {
  if (filterIndex == 0 || m_checker == nullptr) return true;
  std::uint8_t histogram[kColorBinCount] = {};
  std::uint8_t rest = kWholeWeight;
  if (chosen != nullptr) {
    for (const ColorEntry& entry : chosen->entries()) {
      if (entry.bin >= kColorBinCount) continue;  // no colour bin: nothing to count
      histogram[entry.bin] = static_cast<std::uint8_t>(histogram[entry.bin] + entry.weight);
      rest = static_cast<std::uint8_t>(rest - entry.weight);
    }
  }
  const ColorBin field = binOf(hue, ring, static_cast<unsigned int>(m_level));
  histogram[field] = static_cast<std::uint8_t>(histogram[field] + rest);
  return m_checker->isSimilarToColour(static_cast<std::uint32_t>(filterIndex - 1), histogram);
}

void CColorTracker::Render(int level, int filterIndex, const ColorList* chosen) {
  m_level = std::clamp(level, 0, static_cast<int>(kColorValueLevels) - 1);
  m_image.reset();
  GpBitmap* bitmap = nullptr;
  if (GdipCreateBitmapFromScan0(m_size, m_size, 0, PixelFormat24bppRGB, nullptr, &bitmap) != Ok) return;
  m_image.reset(bitmap);
  GpGraphics* raw = nullptr;
  if (GdipGetImageGraphicsContext(bitmap, &raw) != Ok) return;
  const gdiplus::Graphics graphics(raw);
  GdipGraphicsClear(raw, colorrefToArgb(ColorScheme::instance()->getColor(kBackWizardBody)));
  // From the outer ring in: each smaller pie covers the middle of the larger ones.
  for (int ring = kRings - 1; ring >= 0; --ring) {
    const int diameter = ringDiameter(ring);
    const auto corner = static_cast<REAL>((m_size - diameter) / 2);
    for (int hue = 0; hue < kHues; ++hue) {
      std::uint8_t r = 0, g = 0, b = 0;
      HsvBinToRgb(static_cast<std::uint32_t>(hue), static_cast<std::uint32_t>(ring), static_cast<std::uint32_t>(m_level), r, g, b);
      gdiplus::Brush brush;
      if (fieldPasses(static_cast<unsigned int>(hue), static_cast<unsigned int>(ring), filterIndex, chosen)) {
        brush = gdiplus::solidBrush(opaque(r, g, b));
      } else {
        GpHatch* hatch = nullptr;
        if (GdipCreateHatchBrush(HatchStyleZigZag, opaque(kHatchGrey, kHatchGrey, kHatchGrey), opaque(r, g, b), &hatch) == Ok) {
          brush.reset(hatch);
        }
      }
      if (brush == nullptr) continue;
      GdipFillPie(raw, brush.get(), corner, corner, static_cast<REAL>(diameter), static_cast<REAL>(diameter),
                  static_cast<REAL>(hue) * kSectorDegrees + kFirstSectorStart, kSectorDegrees);
    }
  }
}

void CColorTracker::Draw(HDC dc) const {
  if (m_image == nullptr) return;
  const gdiplus::Graphics graphics = gdiplus::graphicsOf(dc);
  if (graphics != nullptr) GdipDrawImageI(graphics.get(), m_image.get(), m_x, m_y);
}

ColorEntry CColorTracker::HitTest(int x, int y) const {
  const ColorEntry miss{};
  // The pixel under the point, measured at its centre, in image coordinates (taken wide so that
  // no point overflows).
  const double px = static_cast<double>(static_cast<long long>(x) - m_x) + 0.5;
  const double py = static_cast<double>(static_cast<long long>(y) - m_y) + 0.5;
  // The smallest pie that holds the pixel is the one painted last over it.
  int ring = 0;
  double fx = 0.0;
  double fy = 0.0;
  for (; ring < kRings; ++ring) {
    const int diameter = ringDiameter(ring);
    if (diameter <= 0) continue;
    const double radius = diameter / 2.0;
    const double centre = (m_size - diameter) / 2 + radius;  // the pie's corner is an integer
    fx = px - centre;
    fy = py - centre;  // downwards positive, as the pies' angles run
    if (fx * fx + fy * fy <= radius * radius) break;
  }
  if (ring == kRings) return miss;
  unsigned int hue = 0;
  if (ring > 0) {
    // Hue h is drawn from h x 30 + 15 degrees over 30, clockwise from the positive x axis.
    double degrees = std::atan2(fy, fx) * kDegreesPerRadian - static_cast<double>(kFirstSectorStart);
    degrees -= 360.0 * std::floor(degrees / 360.0);
    hue = std::min(static_cast<unsigned int>(degrees / kSectorDegrees), static_cast<unsigned int>(kHues - 1));
  }
  ColorEntry hit;
  hit.weight = 1;
  const auto r = static_cast<unsigned int>(ring);
  HsvBinToRgb(hue, r, static_cast<std::uint32_t>(m_level), hit.r, hit.g, hit.b);
  hit.bin = binOf(hue, r, static_cast<unsigned int>(m_level));
  return hit;
}
