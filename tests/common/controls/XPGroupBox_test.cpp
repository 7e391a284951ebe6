// The group boxes: the caption set into the frame, the colour chart with its bars, the value
// histogram with its series, labels and hidden data, and the property history with a gap in
// its line; pictures of each box with data.
#include "common/controls/XPGroupBox.h"

#include <gtest/gtest.h>

#include "common/controls/ColorScheme.h"
#include "common/controls/XPColorHistoGroupBox.h"
#include "common/controls/XPHistoGroupBox.h"
#include "common/controls/XPObjectPropertyHistoGroupBox.h"
#include "platform/gdi/draw_recorder.h"
#include "support/control_page_tools.h"

namespace {

std::uint32_t pixel(const platform::Image& picture, int x, int y) { return picture.at(x, y) & 0xFFFFFFu; }
std::uint32_t scheme(int slot) { return colorrefToDibPixel(ColorScheme::instance()->getColor(slot)); }

// The texts drawn with DrawText while the recorder ran, in order.
std::vector<std::u16string> textsDrawn(const platform::DrawRecorder& recorder) {
  std::vector<std::u16string> out;
  for (const platform::DrawCall& call : recorder.callsNamed("DrawText")) out.push_back(call.string(1));
  return out;
}

class XPGroupBoxTest : public ::testing::Test {
 protected:
  template <class Box>
  Box& add(Box& box, const char16_t* caption, RECT r, int id) {
    EXPECT_TRUE(test::attach(page, box, u"Button", caption, BS_GROUPBOX, r, id));
    return box;
  }
  test::ControlPage page{SIZE{500, 260}};
};

TEST_F(XPGroupBoxTest, TheCaptionStandsInAGapOfTheFrame) {
  CXPGroupBox box;
  const RECT r{10, 10, 210, 90};
  add(box, u"", r, 200);
  EXPECT_TRUE(box.GetStyle() & BS_ICON);  // the system draws no caption
  box.SetCaption(u"Speed");
  EXPECT_EQ(box.GetCaption(), u" Speed ");
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(test::cropped(picture, RECT{0, 0, 220, 100}), test::controlPicturePath("xp_group_box")));
  // The frame's top line: in the frame colour beside the caption, hidden behind it.
  const std::uint32_t frame = scheme(kPenGroupBox);
  int lineY = -1;
  for (int y = r.top; y < r.top + 20 && lineY < 0; ++y) {
    if (pixel(picture, r.left + 150, y) == frame) lineY = y;
  }
  ASSERT_GE(lineY, 0);
  EXPECT_NE(pixel(picture, r.left + 1 + 10 + 1, lineY), frame);  // the blank before the caption
  EXPECT_EQ(pixel(picture, r.right - 2, r.bottom - 30), frame);   // the right edge
  EXPECT_EQ(pixel(picture, r.left + 100, r.top + 40), scheme(kBackGroupBox));
}

TEST_F(XPGroupBoxTest, TheColourChartDrawsABarPerColourAgainstTheFirstWeight) {
  CXPColorHistoGroupBox box;
  const RECT r{10, 10, 270, 90};
  add(box, u"Color", r, 201);
  ColorList colors;
  for (int i = 0; i < 25; ++i) {
    colors.entries().push_back(ColorEntry{static_cast<std::uint8_t>(40 - i), static_cast<std::uint8_t>(200 - 6 * i), 80,
                                          static_cast<std::uint8_t>(30 + 8 * i), 0});
  }
  CRect client;
  box.GetClientRect(&client);
  box.SetHistogram(std::make_unique<ColorHistoData>(7, 15, client.Width() - 14, client.Height() - 23, colors));
  ASSERT_EQ(box.GetHistogram()->barCount(), 20);
  RECT bars[ColorHistoData::kMaxBars] = {};
  box.GetHistogram()->Draw(bars);
  // (260 - 14 - 4) / 20 = 12 pixels a bar, 8 of them filled.
  EXPECT_EQ(bars[0].left, 15);
  EXPECT_EQ(bars[0].right, 23);
  EXPECT_EQ(bars[1].left, 27);
  EXPECT_EQ(bars[0].bottom, 15 + client.Height() - 23 - 2);
  EXPECT_LT(bars[0].top, bars[19].top);  // the first colour is the tallest
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(test::cropped(picture, RECT{0, 0, 280, 100}), test::controlPicturePath("xp_color_histo_group_box")));
  // The first bar is full height: its colour just under the top of the plot.
  const int plotTop = 15 + 2;
  EXPECT_EQ(pixel(picture, r.left + 18, r.top + plotTop + 2), 0xC85000u | 30u);
  box.ClearHistogram();
  EXPECT_EQ(box.GetHistogram(), nullptr);
}

TEST_F(XPGroupBoxTest, AChartWhoseFirstWeightIsNothingDrawsFlatBars) {
  ColorList colors;
  colors.entries().push_back(ColorEntry{0, 10, 10, 10, 0});
  colors.entries().push_back(ColorEntry{50, 10, 10, 10, 0});
  const ColorHistoData chart(7, 15, 100, 40, colors);
  RECT bars[2] = {};
  chart.Draw(bars);
  EXPECT_EQ(bars[1].top, bars[1].bottom + 4);
  const ColorHistoData empty(7, 15, 100, 40, ColorList());
  EXPECT_EQ(empty.barCount(), 0);
  empty.Draw(nullptr);
}

// A histogram with both series, as the detector statistics page feeds it.
std::unique_ptr<HistoData> speeds() {
  auto h = std::make_unique<HistoData>(0, 30, 32, 13, 16, 200, 40, 1);
  h->tickStep = 7.5f;
  for (int i = 0; i < 400; ++i) {
    const float v = static_cast<float>((i * 37) % 300) / 10.0f;
    h->addValue(v, v > 20.0f && i % 3 == 0);
  }
  for (int i = 0; i < 60; ++i) h->addValue(12.0f + static_cast<float>(i % 5) * 0.5f, false);
  return h;
}

TEST_F(XPGroupBoxTest, TheValueHistogramShowsItsSeriesAndLabels) {
  CXPHistoGroupBox box, percent, hidden;
  const RECT a{10, 10, 240, 90};
  const RECT b{250, 10, 480, 90};
  const RECT c{10, 100, 240, 180};
  add(box, u"Object Speed Histogram [km/h]", a, 202);
  add(percent, u"Object Area Histogram [% of Image]", b, 203);
  add(hidden, u"Hidden", c, 204);
  box.SetHistogram(speeds());
  auto area = std::make_unique<HistoData>(0, 8, 32, 13, 16, 200, 40, 1);
  for (int i = 0; i < 200; ++i) area->addValue(static_cast<float>(i % 80) / 10.0f, i % 7 == 0);
  area->band1 = HistoData::Band{2, 4};
  percent.SetHistogram(std::move(area));
  percent.SetPercentMode(0);
  hidden.SetHistogram(speeds());
  hidden.ShowData(0);

  platform::DrawRecorder recorder;
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(test::cropped(picture, RECT{0, 0, 490, 190}), test::controlPicturePath("xp_histo_group_box")));
  const std::vector<std::u16string> texts = textsDrawn(recorder);
  auto has = [&](const char16_t* t) { return std::find(texts.begin(), texts.end(), std::u16string(t)) != texts.end(); };
  EXPECT_TRUE(has(u"22"));      // a tick step of 7.5: whole numbers, cut
  EXPECT_TRUE(has(u"30"));
  EXPECT_TRUE(has(u" 2.0%"));   // a step of 2: one decimal, as percent
  EXPECT_FALSE(has(u"15%"));
  EXPECT_EQ(box.GetHistogram()->changed, 0);  // drawn
  // The hidden data: the plot's frame in the shadow pen, no curve inside.
  const HistoData& h = *hidden.GetHistogram();
  EXPECT_EQ(pixel(picture, c.left + h.x + 20, c.top + h.y), scheme(kPenShadow));
  EXPECT_EQ(pixel(picture, c.left + h.x + 100, c.top + h.y + 30), scheme(kBackHistogram));
  // The shown data: the normal series' line somewhere in the plot.
  int curve = 0;
  for (int x = a.left + 20; x < a.left + 200; ++x) {
    for (int y = a.top + 18; y < a.top + 56; ++y) curve += pixel(picture, x, y) == scheme(kPenHistogramDefaultLine) ? 1 : 0;
  }
  EXPECT_GT(curve, 30);
}

TEST_F(XPGroupBoxTest, AValueLabelWithoutRoomIsLeftOutRatherThanCut) {
  // Plots of 200 pixels: 50 between two labels' places. Ranges widened so far that the labels
  // need more room keep only those that fit, and never a cut one.
  struct Case {
    int range;
    std::vector<std::u16string> shown;
  } cases[] = {
      {800, {u"0", u"200", u"400", u"600", u"800"}},
      {1000000000, {u"0"}},
  };
  int id = 210;
  for (const Case& c : cases) {
    CXPHistoGroupBox box;
    add(box, u"Range", RECT{10, 10, 240, 90}, id++);
    auto h = std::make_unique<HistoData>(0, 8, 32, 13, 16, 200, 40, 1);
    h->reset(c.range);
    box.SetHistogram(std::move(h));
    platform::DrawRecorder recorder;
    const platform::Image picture = test::repaintedPicture(page);
    std::vector<std::u16string> labels;
    for (const std::u16string& t : textsDrawn(recorder)) {
      if (t != u" Range ") labels.push_back(t);
    }
    EXPECT_EQ(labels, c.shown) << c.range;
    if (c.range > 1000) {
      EXPECT_TRUE(platform::writePng(test::cropped(picture, RECT{0, 0, 250, 100}), test::controlPicturePath("xp_histo_group_box_wide_range")));
    }
    box.DestroyWindow();
  }
}

TEST_F(XPGroupBoxTest, ThePropertyHistoryBreaksItsLineWhereAValueIsMissing) {
  CXPObjectPropertyHistoGroupBox box, single;
  const RECT r{10, 10, 268, 79};  // 172 x 45 dialog units on the object page
  add(box, u"Speed [km/h]", r, 205);
  add(single, u"Single", RECT{10, 90, 268, 159}, 206);
  RECT field{};
  box.GetWindowRect(&field);
  field.left += 40;
  field.top += 26;
  field.right = field.left + 46;
  field.bottom = field.top + 20;
  box.CreateHistogram(30, field);
  single.CreateHistogram(1, field);
  for (int i = 0; i < 30; ++i) box.SetValue(i >= 12 && i < 16 ? -1.0f : 20.0f + static_cast<float>(i % 6));
  single.SetValue(4.0f);
  platform::DrawRecorder recorder;
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(test::cropped(picture, RECT{0, 0, 280, 170}), test::controlPicturePath("xp_object_property_histo_group_box")));
  const ObjectPropertyHistoData& h = *box.GetHistogram();
  EXPECT_EQ(h.maxLabel, u"25");
  EXPECT_EQ(h.minLabel, u"19");
  const std::vector<std::u16string> texts = textsDrawn(recorder);
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"25"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), u"30"), texts.end());  // samples back from the newest
  // At the gap's ends the line goes up to the plot's top: its colour in the plot's top row.
  const std::uint32_t line = scheme(kPenHistogramDefaultLine);
  const float pitch = static_cast<float>(h.width) / 29.0f;
  const int x0 = r.left + static_cast<int>(static_cast<float>(h.x) + 11.0f * pitch + 1.0f);
  int inkAtTop = 0;
  for (int x = x0 - 1; x <= x0 + 1; ++x) inkAtTop += pixel(picture, x, r.top + h.y + 2) == line ? 1 : 0;
  EXPECT_GT(inkAtTop, 0);
  EXPECT_EQ(single.GetHistogram()->sampleCount, 1);  // a capacity of one draws no line and fails nothing
  box.ResetValue();
  EXPECT_EQ(box.GetHistogram()->sampleCount, 0);
}

}  // namespace
