// The control library's fields, labels, sliders and charts: painting a page of 40 of them
// (coloured edits, number edits, combo boxes, icon and task labels, a coloured list box, a check
// combo box, a colour label, a coloured static, the three sliders and the three chart boxes with
// their data), once each time.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "common/controls/CheckComboBox.h"
#include "common/controls/ColorLabel.h"
#include "common/controls/ColorSliderCtrl.h"
#include "common/controls/ColorStatic.h"
#include "common/controls/ColoredCombo.h"
#include "common/controls/ColoredEdit.h"
#include "common/controls/ColoredListBox.h"
#include "common/controls/EditIP.h"
#include "common/controls/IconLabel.h"
#include "common/controls/PrecisionSliderCtrl.h"
#include "common/controls/TaskLabel.h"
#include "common/controls/ThresholdSliderCtrl.h"
#include "common/controls/XPColorHistoGroupBox.h"
#include "common/controls/XPHistoGroupBox.h"
#include "common/controls/XPObjectPropertyHistoGroupBox.h"
#include "platform/comctl/commctrl.h"
#include "platform/gdi/draw_recorder.h"
#include "platform/image_objects.h"
#include "support/control_page.h"

namespace {

// A new 16 x 16 icon of a single colour on each call, so every icon label gets its own handle.
HICON squareIcon() {
  platform::Image image;
  image.width = 16;
  image.height = 16;
  image.pixels.assign(16 * 16, 0xFF20A040u);
  return platform::createIcon(image, std::vector<std::uint8_t>(16 * 16, 0), POINT{8, 8}, true, false);
}

// Eight entries whose varying values all fit a byte: the last one has 9, 215 and 60. The casts
// would start to wrap with a tenth entry, where 40 + 25 * 9 is 265.
ColorList someColours() {
  ColorList colours;
  for (int i = 0; i < 8; ++i) {
    colours.entries().push_back(ColorEntry{static_cast<std::uint8_t>(30 - 3 * i), static_cast<std::uint8_t>(40 + 25 * i), 90,
                                           static_cast<std::uint8_t>(200 - 20 * i), 0});
  }
  return colours;
}

// Builds the page once in its constructor, with data in the controls, so that paint() repeats only
// the drawing. Six rows of five controls and ten single ones below and beside them make the 40
// that the benchmark checks for.
class FieldsPage {
 public:
  FieldsPage() : m_page(SIZE{640, 440}) {
    int id = 2000;
    for (int row = 0; row < 6; ++row) {
      const int y = 8 + row * 30;
      add<CColoredEdit>(u"Edit", u"Zone 1", ES_AUTOHSCROLL | WS_BORDER, RECT{8, y, 108, y + 22}, id++);
      auto& number = add<CEditIP>(u"Edit", u"", ES_AUTOHSCROLL | WS_BORDER, RECT{116, y, 196, y + 22}, id++);
      // The limits are set before the value is validated. Even rows hold 42.5, inside 0 to 100,
      // and odd rows hold 250, above the maximum, so the page has number fields in both
      // conditions.
      number.setMinimum(u"0");
      number.setMaximum(u"100");
      number.SetValueText(row % 2 == 0 ? u"42.5" : u"250");
      number.validate();
      auto& combo = add<CColoredCombo>(u"ComboBox", u"", CBS_DROPDOWN | WS_VSCROLL, RECT{204, y, 304, y + 120}, id++);
      combo.AddString(u"Person");
      combo.AddString(u"Car");
      combo.SetCurSel(row % 2);
      auto& label = add<CIconLabel>(u"Button", u"Good", BS_PUSHBUTTON, RECT{312, y, 392, y + 26}, id++);
      label.AddIconHandle(squareIcon());
      auto& task = add<CTaskLabel>(u"Static", u"Field task", SS_LEFT | SS_NOTIFY, RECT{400, y, 480, y + 20}, id++);
      // Only the third row's task label is in alarm, so both of its states are on the page.
      task.SetAlarm(row == 2);
    }
    auto& list = add<CColoredListBox>(u"ListBox", u"", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, RECT{488, 8, 632, 88}, id++);
    for (const char16_t* text : {u"Person", u"Car", u"Bicycle", u"Truck"}) list.AddString(text);
    list.SetCurSel(1);
    auto& checks = add<CCheckComboBox>(u"ComboBox", u"", CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL,
                                       RECT{488, 96, 632, 200}, id++);
    for (const char16_t* text : {u"Person", u"Car", u"Bicycle"}) checks.AddString(text);
    // The first and third of the three entries are checked, leaving an unchecked one between them.
    checks.SetCheck(0, true);
    checks.SetCheck(2, true);
    auto& colourLabel = add<CColorLabel>(u"Static", u"", SS_LEFT, RECT{488, 130, 592, 154}, id++);
    colourLabel.colors() = someColours();
    add<CColorStatic>(u"Static", u"Speed", SS_LEFT, RECT{488, 162, 592, 182}, id++).SetBkColor(RGB(0xE0, 0xE8, 0xF0));
    auto& brightness = add<CColorSliderCtrl>(TRACKBAR_CLASSW, u"", TBS_HORZ | TBS_AUTOTICKS, RECT{8, 196, 168, 226}, id++);
    brightness.SetRange(0, 79);
    brightness.SetTicFreq(20);
    auto& precision = add<CPrecisionSliderCtrl>(TRACKBAR_CLASSW, u"", TBS_HORZ | TBS_AUTOTICKS, RECT{176, 196, 336, 236}, id++);
    precision.SetRange(0, 10);
    auto& threshold = add<ThresholdSliderCtrl>(TRACKBAR_CLASSW, u"", TBS_HORZ, RECT{344, 196, 504, 226}, id++);
    threshold.SetRange(0, 100);
    threshold.SetLevel(40);
    auto& histogram = add<CXPHistoGroupBox>(u"Button", u"Object Speed Histogram [km/h]", BS_GROUPBOX, RECT{8, 244, 238, 324}, id++);
    auto speeds = std::make_unique<HistoData>(0, 30, 32, 13, 16, 200, 40, 1);
    // Spreads the speeds over 0.0 to 29.9 without random numbers, so every run draws the same
    // chart. As 37 and 300 share no factor, the first 300 values are all different and the last
    // 100 repeat the first ones. Every fifth value is added with the flag set, 80 in all.
    for (int i = 0; i < 400; ++i) speeds->addValue(static_cast<float>((i * 37) % 300) / 10.0f, i % 5 == 0);
    histogram.SetHistogram(std::move(speeds));
    auto& colourChart = add<CXPColorHistoGroupBox>(u"Button", u"Color", BS_GROUPBOX, RECT{246, 244, 506, 324}, id++);
    colourChart.SetHistogram(std::make_unique<ColorHistoData>(7, 15, 246, 57, someColours()));
    auto& property = add<CXPObjectPropertyHistoGroupBox>(u"Button", u"Speed [km/h]", BS_GROUPBOX, RECT{8, 332, 266, 401}, id++);
    RECT field{};
    // The field's rectangle is derived from the placed window, so this has to follow add(). It
    // keeps the window's left edge, top and bottom and is 80 wide.
    property.GetWindowRect(&field);
    field.right = field.left + 80;
    property.CreateHistogram(30, field);
    // Thirty values that cycle through 20 to 25, each occurring five times.
    for (int i = 0; i < 30; ++i) property.SetValue(20.0f + static_cast<float>(i % 6));
    // A first paint here keeps work done only once, on the first drawing, out of the timed loop.
    m_page.paint();
  }

  void paint() { m_page.paint(); }
  std::size_t controls() const { return m_controls.size(); }

 private:
  // Creates a control, places its window on the page and keeps ownership in m_controls. The
  // returned reference stays valid when the vector grows, because only the pointers move and not
  // the controls.
  template <class T>
  T& add(const char16_t* className, const char16_t* text, DWORD style, RECT r, int id) {
    auto control = std::make_unique<T>();
    T& object = *control;
    m_page.place(object, className, text, style, r, id);
    m_controls.push_back(std::move(control));
    return object;
  }

  // Declared before the controls so that it is destroyed after them: members go in reverse order,
  // and the controls' windows were placed on this page.
  test::ControlPage m_page;
  std::vector<std::unique_ptr<CWnd>> m_controls;
};

void BM_PaintPageOfFortyFieldsLabelsAndCharts(benchmark::State& state) {
  FieldsPage page;
  if (page.controls() != 40) state.SkipWithError("the page does not hold 40 controls");
  {
    // The recorder lives only in this block, so the drawing calls are counted on one extra paint
    // and recording adds nothing to the timed ones.
    platform::DrawRecorder recorder;
    page.paint();
    state.counters["draw_calls"] = static_cast<double>(recorder.calls().size());
  }
  for (auto _ : state) page.paint();
}
BENCHMARK(BM_PaintPageOfFortyFieldsLabelsAndCharts)->Unit(benchmark::kMillisecond);

}  // namespace
