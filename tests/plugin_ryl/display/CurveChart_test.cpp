// The chart renderer: its number texts, its axis, its pixels against the pixel rules drawn with
// Pillow, series with gaps, NaN, infinity and single values, and pictures of the charts and of
// the digit strip in build/screenshots/display/.
#include "plugin_ryl/display/CurveChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/controls/ColorScheme.h"
#include "common/util/cstring.h"
#include "platform/gdi/window_pictures.h"
#include "platform/kernel.h"
#include "platform/modules.h"
#include "plugin_ryl/display/DisplayResources.h"
#include "support/python_reference.h"

namespace {

HINSTANCE module() {
  static const HINSTANCE m = platform::registerProcessModule("display_tests.dll", &displayResources());
  return m;
}

std::string text(const cwstring& s) { return cstring(s.c_str()).c_str(); }

std::filesystem::path screenshots() {
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "display";
  std::filesystem::create_directories(folder);
  return folder;
}

// The chart's bitmap as straight RGB pixels, top row first.
platform::Image pixelsOf(GpBitmap* bitmap) {
  platform::Image image;
  platform::gdiplusBitmapPixels(bitmap, image.pixels, image.width, image.height);
  return image;
}

// The picture enlarged by a whole factor, so that single pixels can be seen.
platform::Image enlarged(const platform::Image& image, int factor) {
  platform::Image big;
  big.width = image.width * factor;
  big.height = image.height * factor;
  big.pixels.resize(static_cast<std::size_t>(big.width) * static_cast<std::size_t>(big.height));
  for (int y = 0; y < big.height; ++y)
    for (int x = 0; x < big.width; ++x)
      big.pixels[static_cast<std::size_t>(y * big.width + x)] = image.at(x / factor, y / factor);
  return big;
}

constexpr std::uint32_t kCurve = 0x00FB34;  // RGB of the curve

std::uint32_t rgb(const platform::Image& image, int x, int height) {
  return image.at(x, image.height - 1 - height) & 0xFFFFFFu;
}

class CurveChartTest : public ::testing::Test {
 protected:
  CurveChartTest() { platform::setUserLocale("C"); }
  ~CurveChartTest() override { platform::setUserLocale(nullptr); }
  CurveChart m_chart{module(), kBitmapChartBackground, kBitmapChartFill, kBitmapDigitStrip};
};

TEST(CurveChartNumbers, FormatNumberRoundsInItsLastSignificantDigit) {
  struct Case {
    float value;
    bool downward;
    const char* text;
  };
  const Case cases[] = {
      {0.456f, false, "0.46"}, {0.456f, true, "0.45"}, {1.2f, false, "1.2"},   {0.5f, false, "0.5"},
      {9.99f, false, "10"},    {123.456f, false, "120"}, {0.0f, true, "0"},    {6.0f, false, "6"},
      {4.0f, true, "3.9"},     {-0.456f, false, "-0.46"}, {15.625f, false, "16"}, {1e30f, false, "1000000015047466219876688855040"},
  };
  for (const Case& c : cases) EXPECT_EQ(text(CurveChart::formatNumber(c.value, 2, c.downward)), c.text) << c.value;
  EXPECT_TRUE(CurveChart::formatNumber(1.0f, 0, false).empty());
  EXPECT_TRUE(CurveChart::formatNumber(std::numeric_limits<float>::infinity(), 2, false).empty());
  EXPECT_TRUE(CurveChart::formatNumber(std::nanf(""), 2, false).empty());
  // Rounding up the largest float is held at it: 39 digits before the point, none after.
  const std::string largest = text(CurveChart::formatNumber(std::numeric_limits<float>::max(), 2, false));
  EXPECT_EQ(largest.size(), 39u) << largest;
  EXPECT_EQ(largest.find_first_not_of("0123456789"), std::string::npos) << largest;
}

TEST_F(CurveChartTest, ValuesNearTheLargestFloatStillGiveAChart) {
  const float huge[] = {3.0e38f, std::numeric_limits<float>::max(), 1.0f, 2.9e38f};
  EXPECT_NE(m_chart.render(huge, 4), nullptr);
  EXPECT_EQ(text(m_chart.minLabel()), "0.95");
  EXPECT_GT(m_chart.scale(), 0.0f);
}

TEST_F(CurveChartTest, TheAxisStaysFiniteForValuesNearTheLargestFloat) {
  const float largest = std::numeric_limits<float>::max();
  // All equal: widened by a fifth past the largest float; 3.35e38 and 3.3e38: the room above the
  // upper label reaches past it.
  const std::vector<std::vector<float>> series = {{3.0e38f, 3.0e38f}, {3.35e38f, 3.3e38f}, {largest}};
  for (const std::vector<float>& values : series) {
    CurveChart chart(module(), kBitmapChartBackground, kBitmapChartFill, kBitmapDigitStrip);
    const platform::Image image = pixelsOf(chart.render(values.data(), static_cast<int>(values.size())));
    SCOPED_TRACE(values[0]);
    EXPECT_TRUE(std::isfinite(chart.axisTop()));
    EXPECT_TRUE(std::isfinite(chart.axisBottom()));
    EXPECT_LT(chart.axisBottom(), chart.axisTop());
    EXPECT_FALSE(chart.maxLabel().empty());
    EXPECT_GT(chart.scale(), 0.0f);
    int curve = 0;
    for (std::uint32_t p : image.pixels) curve += (p & 0xFFFFFFu) == kCurve;
    EXPECT_GT(curve, 0);  // the values are drawn
    // A later chart of ordinary values gets an ordinary axis.
    const float small[] = {1.0f, 2.0f};
    chart.render(small, 2);
    EXPECT_EQ(text(chart.maxLabel()), "2");
  }
}

// The columns of the label row (46 to 53) in which the chart differs from its background, as
// runs of inked columns split by 4 blank ones or more: within a label no gap is that wide.
std::vector<std::pair<int, int>> labelRuns(const platform::Image& chart, const platform::Image& background, int top) {
  std::vector<std::pair<int, int>> runs;
  int blank = 4;
  for (int x = 0; x < chart.width; ++x) {
    bool ink = false;
    for (int y = top; y < top + 9 && y < chart.height; ++y) ink = ink || chart.at(x, y) != background.at(x, y);
    if (!ink) {
      ++blank;
      continue;
    }
    if (blank >= 4) runs.emplace_back(x, x);
    runs.back().second = x;
    blank = 0;
  }
  return runs;
}

TEST_F(CurveChartTest, LabelsNeverRunTogetherAndALabelWithoutRoomIsLeftOut) {
  const float none[] = {0.0f};
  const platform::Image background = pixelsOf(m_chart.render(none, 0));
  // Along the horizontal axis: the labels of series of these lengths, each run one label, no
  // wider than the widest of the six texts.
  struct Case {
    int count;
    std::size_t shown;
  } cases[] = {{1, 3}, {30, 6}, {300, 6}, {640, 6}, {64000, 3}};
  for (const Case& c : cases) {
    CurveChart chart(module(), kBitmapChartBackground, kBitmapChartFill, kBitmapDigitStrip);
    const std::vector<float> values(static_cast<std::size_t>(c.count), 1.0f);
    const platform::Image image = pixelsOf(chart.render(values.data(), c.count));
    int widest = 0;
    for (int k = 1; k <= 6; ++k) {
      const std::string label = text(CurveChart::formatNumber(static_cast<float>(c.count) * 0.15625f * static_cast<float>(k), 2, false));
      int width = 0;
      for (char ch : label) width += ch == '.' ? 2 : 6;
      widest = std::max(widest, width - 1);
    }
    const auto runs = labelRuns(image, background, 46);
    EXPECT_EQ(runs.size(), c.shown) << c.count;
    for (const auto& run : runs) EXPECT_LE(run.second - run.first + 1, widest) << c.count << " at " << run.first;
    if (c.count == 1) platform::writePng(enlarged(image, 4), (screenshots() / "chart-one-value-labels-x4.png").string());
  }
  // The vertical axis: "1200" moves left to fit before the plot's frame; a label of 39 digits
  // has no room and is left out rather than piled up at the left edge.
  const float thousands[] = {1100.0f, 1150.0f};
  const platform::Image fitted = pixelsOf(m_chart.render(thousands, 2));
  EXPECT_EQ(text(m_chart.maxLabel()), "1200");
  auto inkLeftOfPlot = [&](const platform::Image& image, int top) {
    std::vector<int> columns;
    for (int x = 0; x < 28; ++x) {
      for (int y = top; y < top + 8; ++y) {
        if (image.at(x, y) != background.at(x, y)) {
          columns.push_back(x);
          break;
        }
      }
    }
    return columns;
  };
  const std::vector<int> upper = inkLeftOfPlot(fitted, 5);
  ASSERT_FALSE(upper.empty());
  EXPECT_LE(upper.back(), 26);
  EXPECT_GE(upper.back() - upper.front(), 20);  // four whole digits
  CurveChart huge(module(), kBitmapChartBackground, kBitmapChartFill, kBitmapDigitStrip);
  const float giant[] = {3.0e38f, 3.1e38f};
  const platform::Image crowded = pixelsOf(huge.render(giant, 2));
  EXPECT_EQ(text(huge.maxLabel()).size(), 39u);
  EXPECT_TRUE(inkLeftOfPlot(crowded, 5).empty());
  EXPECT_TRUE(inkLeftOfPlot(crowded, 27).empty());
  platform::writePng(enlarged(crowded, 4), (screenshots() / "chart-huge-values-x4.png").string());
}

TEST_F(CurveChartTest, TheAxisWidensARangeOfOneValueAndStaysWhileValuesFit) {
  const float fives[] = {5, 5, 5};
  ASSERT_NE(m_chart.render(fives, 3), nullptr);
  EXPECT_EQ(text(m_chart.maxLabel()), "6");
  EXPECT_EQ(text(m_chart.minLabel()), "3.9");
  const float first[] = {0.2f, 0.4f};
  m_chart.render(first, 2);
  EXPECT_EQ(text(m_chart.maxLabel()), "0.4");
  EXPECT_EQ(text(m_chart.minLabel()), "0.19");  // rounded down: 0.2 - 0.005 gives 0.19
  const float bottom = m_chart.axisBottom();
  const float within[] = {0.3f, 0.35f};
  m_chart.render(within, 2);
  EXPECT_EQ(m_chart.axisBottom(), bottom);  // kept: the values fit
  EXPECT_EQ(text(m_chart.maxLabel()), "0.4");
  m_chart.render(within, 0);  // an empty series starts the axis anew
  EXPECT_EQ(m_chart.axisTop(), -1.0f);
  m_chart.render(within, 2);
  // A range below 0.1 is widened to 0.24 .. 0.42 first.
  EXPECT_EQ(text(m_chart.maxLabel()), "0.42");
  EXPECT_EQ(text(m_chart.minLabel()), "0.23");
  // Values at the labels lie at heights 46 and 24.
  EXPECT_NEAR((0.42f - m_chart.axisBottom()) * m_chart.scale() + 15, 46.0f, 1e-3);
  EXPECT_NEAR((0.23f - m_chart.axisBottom()) * m_chart.scale() + 15, 24.0f, 1e-3);
}

// Renders the series in turn on a fresh chart, writes the last picture and compares it with the
// pixel rules drawn by the Pillow reference.
void expectPixelsFollowTheRules(const std::vector<std::vector<float>>& series, const std::string& name,
                                bool comma = false) {
  platform::setUserLocale(comma ? "de_DE.UTF-8" : "C");
  CurveChart chart(module(), kBitmapChartBackground, kBitmapChartFill, kBitmapDigitStrip);
  GpBitmap* bitmap = nullptr;
  for (const std::vector<float>& s : series) bitmap = chart.render(s.data(), static_cast<int>(s.size()));
  ASSERT_NE(bitmap, nullptr);
  const platform::Image image = pixelsOf(bitmap);
  const std::string png = (screenshots() / ("chart-" + name + ".png")).string();
  ASSERT_TRUE(platform::writePng(image, png));
  platform::writePng(enlarged(image, 4), (screenshots() / ("chart-" + name + "-x4.png")).string());
  const COLORREF back = ColorScheme::instance(-1)->getColor(kBackGroupBox);
  std::ostringstream input;
  input.precision(9);
  const std::string bitmaps = testref::sourcePath("src/plugin_ryl/display/resources/bitmaps/");
  input << bitmaps << "9002.bmp\n" << bitmaps << "9003.bmp\n" << bitmaps << "9004.bmp\n"
        << (back & 0xFF) << " " << ((back >> 8) & 0xFF) << " " << ((back >> 16) & 0xFF) << "\n"
        << (comma ? "comma" : "point") << "\n" << png << "\n";
  for (const std::vector<float>& s : series) {
    input << s.size();
    for (const float v : s) input << " " << v;
    input << "\n";
  }
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/plugin_ryl/display/chart_reference.py"),
                           input.str());
  EXPECT_EQ(reference.output, "same\n") << name;
}

std::vector<float> wave(int n, float amplitude, float offset) {
  std::vector<float> v(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = offset + amplitude * std::sin(static_cast<float>(i) * 0.19f);
  return v;
}

TEST_F(CurveChartTest, PixelsFollowTheRulesForAWaveOfAHundredValues) { expectPixelsFollowTheRules({wave(100, 3.0f, 4.0f)}, "wave"); }

TEST_F(CurveChartTest, PixelsFollowTheRulesForSteepStepsAndFewValues) {
  expectPixelsFollowTheRules({{0.0f, 9.0f, 0.5f, 8.0f, 8.0f, 0.1f, 4.0f}}, "steps");
  expectPixelsFollowTheRules({{0.25f, 0.75f}}, "two-values", true);
  expectPixelsFollowTheRules({{0.5f, 0.25f}, {0.4f}}, "one-value");
}

TEST_F(CurveChartTest, PixelsFollowTheRulesForGapsNanAndInfinity) {
  const float nan = std::nanf("");
  const float inf = std::numeric_limits<float>::infinity();
  expectPixelsFollowTheRules({{1.0f, 2.0f, -1.0f, 3.0f, nan, nan, 2.5f, inf, 1.5f, -inf, 2.0f, 2.2f}}, "gaps");
  // A first series sets the axis that the second one keeps.
  expectPixelsFollowTheRules({{0.2f, 0.4f}, {0.3f, 0.35f, 0.25f, 0.33f}}, "sticky-axis");
}

TEST_F(CurveChartTest, AGapDropsToTheBaselineAndRisesFromIt) {
  const float values[] = {2.0f, -1.0f, 2.0f};
  const platform::Image image = pixelsOf(m_chart.render(values, 3));
  // The drop after the first value at column 30, the rise before the third at column 154.
  for (int h = 15; h <= 30; ++h) {
    EXPECT_EQ(rgb(image, 30, h), kCurve) << h;
    EXPECT_EQ(rgb(image, 154, h), kCurve) << h;
  }
  EXPECT_NE(rgb(image, 92, 15), kCurve);  // nothing in the gap
}

TEST_F(CurveChartTest, OneValueIsOneDotAndNoValuesThePlainBackground) {
  const float one[] = {3.0f};
  const platform::Image dot = pixelsOf(m_chart.render(one, 1));
  int curve = 0;
  for (std::uint32_t p : dot.pixels) curve += (p & 0xFFFFFFu) == kCurve;
  EXPECT_EQ(curve, 1);
  const float height = (3.0f - m_chart.axisBottom()) * m_chart.scale() + 15.0f;
  EXPECT_EQ(rgb(dot, 155, static_cast<int>(height + 0.5f)), kCurve);  // where a last value stands
  platform::writePng(enlarged(dot, 4), (screenshots() / "chart-single-dot-x4.png").string());
  const platform::Image plain = pixelsOf(m_chart.render(one, 0));
  const platform::Image none = pixelsOf(m_chart.render(nullptr, 5));
  CurveChart fresh(module(), kBitmapChartBackground, kBitmapChartFill, kBitmapDigitStrip);
  const float gaps[] = {-1.0f, std::nanf("")};
  const platform::Image blank = pixelsOf(fresh.render(gaps, 2));
  EXPECT_EQ(plain.pixels, none.pixels);
  for (std::uint32_t p : blank.pixels) ASSERT_NE(p & 0xFFFFFFu, kCurve);  // no curve, labels only
  EXPECT_EQ(text(fresh.maxLabel()), "1");
  EXPECT_EQ(text(fresh.minLabel()), "0");
}

TEST_F(CurveChartTest, MissingPicturesGiveNoChart) {
  CurveChart missing(module(), 1, 2, 3);
  const float values[] = {1.0f, 2.0f};
  EXPECT_EQ(missing.render(values, 2), nullptr);
  // A fill picture of another size is not used: the curve is drawn without it.
  CurveChart noFill(module(), kBitmapChartBackground, kBitmapDigitStrip, kBitmapDigitStrip);
  EXPECT_NE(noFill.render(values, 2), nullptr);
}

TEST_F(CurveChartTest, TheDigitStripInBothSeparators) {
  GpBitmap* strip = nullptr;
  std::unique_ptr<BitmapData> lock = CurveChart::loadBitmap(module(), kBitmapDigitStrip, &strip);
  ASSERT_NE(lock, nullptr);
  EXPECT_EQ(lock->Width, 52u);
  EXPECT_EQ(lock->Height, 8u);
  platform::Image picture;
  picture.width = 110;
  picture.height = 44;
  picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 0xFFFFFFFFu);
  std::vector<std::uint8_t> bgr(static_cast<std::size_t>(picture.width * picture.height * 3), 0xFF);
  const GlyphTarget target{bgr.data(), picture.width * 3, picture.width, picture.height};
  for (const char* locale : {"C", "de_DE.UTF-8"}) {
    platform::setUserLocale(locale);
    const DigitGlyphs glyphs(*lock, 3);
    const int row = glyphs.comma() ? 24 : 4;
    glyphs.drawText(target, "0123456789", 56, row, 1);
    glyphs.drawText(target, "3.25", 70, row, 2);
  }
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t* p = &bgr[static_cast<std::size_t>((y * picture.width + x) * 3)];
      picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = 0xFF000000u | p[2] << 16 | p[1] << 8 | p[0];
    }
  ASSERT_TRUE(platform::writePng(enlarged(picture, 6), (screenshots() / "digit-strip-x6.png").string()));
  unlockAndDeleteBitmap(&strip, lock);
  EXPECT_EQ(strip, nullptr);
}

}  // namespace
