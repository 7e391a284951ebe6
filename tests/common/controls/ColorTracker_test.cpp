// The colour wheel: each field drawn in its bin's colour (against Python's colorsys), the hatch
// of the colours that the filter refuses and the histogram each check asks about, the hit test
// on the drawn rings and sectors, and colour lists with bins that are no colour bins; a
// picture of the wheel at its four brightness levels.
#include "common/controls/ColorTracker.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <sstream>
#include <vector>

#include "common/controls/ColorScheme.h"
#include "common/rule_engine/fake_geometry_component.h"
#include "platform/gdi/window_pictures.h"
#include "support/control_page_tools.h"
#include "support/gdi_canvas.h"
#include "support/python_reference.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The world state's colour-filter check, answering from a rule and keeping what it was asked.
class FilterCheck : public ryl_test::FakeGeometryComponent {
 public:
  bool isSimilarToColour(std::uint32_t index, const std::uint8_t* histogram) override {
    indexes.push_back(index);
    histograms.emplace_back(histogram, histogram + kColorBinCount);
    return passes(histograms.size() - 1);
  }
  // The field with this check number passes; by default every even one.
  bool passes(std::size_t check) const { return check % 2 == 0; }

  std::vector<std::uint32_t> indexes;
  std::vector<std::vector<std::uint8_t>> histograms;
};

struct Wheel {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)] & 0xFFFFFFu; }
};

Wheel pixelsOf(const CColorTracker& tracker) {
  Wheel w;
  EXPECT_TRUE(platform::gdiplusBitmapPixels(tracker.image(), w.pixels, w.width, w.height));
  return w;
}

// The point midway between a field's drawn radii, in the middle of its sector.
POINT fieldCentre(int size, int margin, int ring, int hue) {
  const double outer = ((ring + 1) * size / 4 - margin) / 2.0;
  const double inner = ring == 0 ? 0.0 : (ring * size / 4 - margin) / 2.0;
  const double radius = (outer + inner) / 2.0;
  const double angle = (hue * 30.0 + 30.0) * kPi / 180.0;  // clockwise from the x axis
  return POINT{static_cast<LONG>(std::lround(size / 2.0 + radius * std::cos(angle))),
               static_cast<LONG>(std::lround(size / 2.0 + radius * std::sin(angle)))};
}

std::uint32_t binColour(unsigned int hue, unsigned int ring, unsigned int level) {
  std::uint8_t r = 0, g = 0, b = 0;
  HsvBinToRgb(hue, ring, level, r, g, b);
  return static_cast<std::uint32_t>(r) << 16 | static_cast<std::uint32_t>(g) << 8 | b;
}

// The brightness of a value level as the colour model gives it (dark saturated colours a
// little lighter).
float brightness(unsigned int level, float saturation) {
  const float levels[] = {0.1875f, 0.5f, 0.75f, 1.0f};
  const float v = levels[level];
  return v < 0.6f ? 0.8f * v + 0.2f * saturation : v;
}

TEST(CColorTracker, EveryFieldIsDrawnInItsBinsColour) {
  CColorTracker tracker;
  std::ostringstream input;
  input.precision(9);
  std::vector<std::uint32_t> drawn;
  for (int level = 0; level < 4; ++level) {
    tracker.Render(level, 0, nullptr);
    const Wheel wheel = pixelsOf(tracker);
    ASSERT_EQ(wheel.width, 224);
    for (int ring = 0; ring < 4; ++ring) {
      for (int hue = 0; hue < 12; ++hue) {
        const POINT p = fieldCentre(224, 16, ring, hue);
        const std::uint32_t colour = wheel.at(p.x, p.y);
        EXPECT_EQ(colour, binColour(static_cast<unsigned>(hue), static_cast<unsigned>(ring), static_cast<unsigned>(level)))
            << "level " << level << " ring " << ring << " hue " << hue;
        drawn.push_back(colour);
        const float saturation = static_cast<float>(ring) / 3.0f;
        input << hue * 30 << ' ' << saturation << ' ' << brightness(static_cast<unsigned>(level), saturation) << '\n';
      }
    }
    // Outside the wheel: the page background.
    EXPECT_EQ(wheel.at(2, 2), colorrefToDibPixel(ColorScheme::instance()->getColor(kBackWizardBody)));
  }
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/rule_engine/colour/hsv_to_rgb_reference.py"),
                           input.str());
  std::istringstream expected(reference.output);
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    int r = 0, g = 0, b = 0;
    ASSERT_TRUE(expected >> r >> g >> b) << reference.output;
    // colorsys works in doubles, the colour model in floats: a channel may truncate one lower.
    EXPECT_NEAR(static_cast<int>(drawn[i] >> 16), r, 1) << i;
    EXPECT_NEAR(static_cast<int>((drawn[i] >> 8) & 0xFFu), g, 1) << i;
    EXPECT_NEAR(static_cast<int>(drawn[i] & 0xFFu), b, 1) << i;
  }
}

TEST(CColorTracker, RefusedColoursAreHatchedAndEachCheckHoldsTheChosenColoursWithTheRest) {
  FilterCheck check;
  CColorTracker tracker;
  tracker.setColorChecker(&check);
  ColorList chosen;
  chosen.entries().push_back(ColorEntry{30, 0, 0, 0, 0x13});
  chosen.entries().push_back(ColorEntry{20, 0, 0, 0, 0x52});
  chosen.entries().push_back(ColorEntry{90, 0, 0, 0, 200});  // no colour bin: left out
  tracker.Render(1, 3, &chosen);
  ASSERT_EQ(check.histograms.size(), 48u);
  for (std::size_t i = 0; i < check.histograms.size(); ++i) {
    EXPECT_EQ(check.indexes[i], 2u);  // filter 3 is the world state's index 2
    const int ring = 3 - static_cast<int>(i) / 12;
    const int hue = static_cast<int>(i) % 12;
    const std::size_t field = static_cast<std::size_t>(hue << 4 | ring << 2 | 1);
    std::vector<std::uint8_t> expected(kColorBinCount, 0);
    expected[0x13] = 30;
    expected[0x52] = 20;
    expected[field] = static_cast<std::uint8_t>(expected[field] + 50);
    EXPECT_EQ(check.histograms[i], expected) << i;
  }
  // Field i of the check order is hatched unless it passed: grey lines over its colour.
  const Wheel wheel = pixelsOf(tracker);
  platform::Image picture{wheel.width, wheel.height, wheel.pixels};
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("color_wheel_filtered")));
  auto greyIn = [&](int ring, int hue) {
    const POINT c = fieldCentre(224, 16, ring, hue);
    int grey = 0;
    for (int y = c.y - 3; y <= c.y + 3; ++y) {
      for (int x = c.x - 3; x <= c.x + 3; ++x) grey += wheel.at(x, y) == 0xA3A3A3u ? 1 : 0;
    }
    return grey;
  };
  for (int ring = 1; ring < 4; ++ring) {
    for (int hue = 0; hue < 12; ++hue) {
      const std::size_t order = static_cast<std::size_t>((3 - ring) * 12 + hue);
      if (check.passes(order)) {
        EXPECT_EQ(greyIn(ring, hue), 0) << ring << ' ' << hue;
      } else {
        EXPECT_GT(greyIn(ring, hue), 0) << ring << ' ' << hue;
      }
    }
  }
  // Without a filter index every field is solid, whatever the checker.
  check.histograms.clear();
  tracker.Render(1, 0, &chosen);
  EXPECT_TRUE(check.histograms.empty());
}

TEST(CColorTracker, AnEmptyOrOverfullChoiceChecksByteWeights) {
  FilterCheck check;
  CColorTracker tracker;
  tracker.setColorChecker(&check);
  tracker.Render(2, 1, nullptr);
  ASSERT_FALSE(check.histograms.empty());
  const std::size_t first = static_cast<std::size_t>(0 << 4 | 3 << 2 | 2);  // ring 3, hue 0, first checked
  EXPECT_EQ(check.histograms[0][first], 100);
  check.histograms.clear();
  ColorList heavy;
  heavy.entries().push_back(ColorEntry{80, 0, 0, 0, 0x01});
  heavy.entries().push_back(ColorEntry{70, 0, 0, 0, 0x05});
  tracker.Render(2, 1, &heavy);
  // 100 - 150 wraps around as a byte: 206.
  EXPECT_EQ(check.histograms[0][first], 206);
}

TEST(CColorTracker, HitTestFollowsTheDrawnRingsAndSectors) {
  CColorTracker tracker;
  tracker.Render(2, 0, nullptr);
  const int cx = 26 + 112;  // the wheel's centre on the page: the pixel right of and below it
  const int cy = 16 + 112;
  struct Case {
    int dx, dy;  // from the centre, y downwards
    bool hit;
    unsigned int ring, hue;
  };
  const Case cases[] = {
      {0, 0, true, 0, 0},      // the middle: ring 0, hue 0
      {0, -60, true, 2, 8},    // up: 270 degrees, in hue 8's 255 to 285
      {90, 0, true, 3, 11},    // right: 0 degrees, in hue 11's 345 to 15
      {0, 30, true, 1, 2},     // down: 90 degrees
      {-50, 0, true, 2, 5},    // left: 180 degrees
      {19, 0, true, 0, 0},     // the drawn radii are 20, 48, 76 and 104
      {20, 0, true, 1, 11},
      {0, 47, true, 1, 2},
      {0, 48, true, 2, 2},
      {-76, 0, true, 2, 5},
      {-77, 0, true, 3, 5},
      {103, 0, true, 3, 11},
      {104, 0, false, 0, 0},   // past the outer edge
      {-105, 0, false, 0, 0},
      {150, 150, false, 0, 0},
  };
  for (const Case& c : cases) {
    const ColorEntry hit = tracker.HitTest(cx + c.dx, cy + c.dy);
    SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
    EXPECT_EQ(hit.weight, c.hit ? 1 : 0);
    if (!c.hit) {
      EXPECT_EQ(hit.r | hit.g | hit.b | hit.bin, 0);
      continue;
    }
    EXPECT_EQ(hit.bin, static_cast<ColorBin>(c.hue << 4 | c.ring << 2 | 2));
    EXPECT_EQ(static_cast<std::uint32_t>(hit.r) << 16 | static_cast<std::uint32_t>(hit.g) << 8 | hit.b, binColour(c.hue, c.ring, 2));
  }
  EXPECT_EQ(tracker.HitTest(INT_MIN, INT_MAX).weight, 0);
}

TEST(CColorTracker, AClickOnAnEvenlyColouredPixelPicksTheColourDrawnThere) {
  // Every pixel whose neighbours all have its colour, at every level and at a second size: a hit
  // gives that colour, a miss only happens on the background.
  struct Layout {
    int x, y, size, margin;
  };
  for (const Layout& l : {Layout{26, 16, 224, 16}, Layout{3, 5, 150, 11}}) {
    CColorTracker tracker(l.x, l.y, l.size, l.margin);
    const std::uint32_t background = colorrefToDibPixel(ColorScheme::instance()->getColor(kBackWizardBody));
    for (int level = 0; level < 4; ++level) {
      tracker.Render(level, 0, nullptr);
      const Wheel wheel = pixelsOf(tracker);
      int checked = 0;
      for (int y = 1; y + 1 < wheel.height; ++y) {
        for (int x = 1; x + 1 < wheel.width; ++x) {
          const std::uint32_t colour = wheel.at(x, y);
          bool even = true;
          for (int n = 0; n < 9 && even; ++n) even = wheel.at(x + n % 3 - 1, y + n / 3 - 1) == colour;
          if (!even) continue;
          ++checked;
          const ColorEntry hit = tracker.HitTest(l.x + x, l.y + y);
          const std::uint32_t picked = static_cast<std::uint32_t>(hit.r) << 16 | static_cast<std::uint32_t>(hit.g) << 8 | hit.b;
          // (The middle ring at full brightness is white, which the background may be too.)
          ASSERT_EQ(hit.weight == 0 ? background : picked, colour) << l.size << " level " << level << " at " << x << "," << y;
        }
      }
      EXPECT_GT(checked, l.size * l.size / 2);
    }
  }
}

TEST(CColorTracker, DrawsItsImageAtItsPlaceAndAPictureOfTheFourLevels) {
  CColorTracker tracker(10, 10, 120, 8);
  test::GdiCanvas canvas(140, 140, RGB(255, 255, 255));
  tracker.Draw(canvas.dc());  // no image yet: nothing
  EXPECT_EQ(canvas.pixel(70, 70), 0xFFFFFFu);
  tracker.Render(3, 0, nullptr);
  tracker.Draw(canvas.dc());
  EXPECT_EQ(canvas.pixel(70, 70), binColour(0, 0, 3));  // the middle of ring 0
  EXPECT_EQ(canvas.pixel(5, 5), 0xFFFFFFu);

  CColorTracker wheel;
  platform::Image picture;
  picture.width = 4 * 224;
  picture.height = 224;
  picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 0);
  for (int level = 0; level < 4; ++level) {
    wheel.Render(level, 0, nullptr);
    const Wheel w = pixelsOf(wheel);
    for (int y = 0; y < 224; ++y) {
      for (int x = 0; x < 224; ++x) picture.pixels[static_cast<std::size_t>(y * picture.width + level * 224 + x)] = 0xFF000000u | w.at(x, y);
    }
  }
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("color_wheel_levels")));
}

}  // namespace
