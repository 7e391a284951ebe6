// The control library: loading a style file that names all 57 slots of the colour scheme, and
// painting a page of 40 of the library's controls (coloured push buttons, check boxes and radio
// buttons, swatch and icon buttons, the item list box, the themed tab control and the title
// panel), classic and themed, once each time.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "common/controls/ColorButton.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ColoredButton.h"
#include "common/controls/IconButton.h"
#include "common/controls/ListBoxCH.h"
#include "common/controls/TitleDialog.h"
#include "common/controls/XPTabCtrl.h"
#include "platform/comctl/commctrl.h"
#include "platform/gdi/draw_recorder.h"
#include "platform/themes/uxtheme.h"
#include "support/control_page.h"

namespace {

void BM_LoadStyleFileOfAllSlots(benchmark::State& state) {
  const std::string path = std::string(RYL_SOURCE_DIR) + "/tests/common/controls/fixtures/all_slots.xml";
  ColorScheme* scheme = ColorScheme::instance(-1);
  for (auto _ : state) {
    if (!scheme->loadStyleFile(path.c_str())) state.SkipWithError("style file not read");
    benchmark::DoNotOptimize(scheme->getColor(kBackBody));
  }
  scheme->applyBuiltInScheme(0);
}
BENCHMARK(BM_LoadStyleFileOfAllSlots)->Unit(benchmark::kMicrosecond);

// A settings page of the library's controls: a title panel, seven rows of a push button, a check
// box, a radio button, a swatch and an icon button, then an item list box, a tab control and two
// more push buttons: 40 controls.
class LibraryPage {
 public:
  explicit LibraryPage(bool themed) : m_page(SIZE{560, 420}) {
    platform::setVisualStyles(themed);
    m_theme.Open(m_page.m_hWnd);
    m_title = new CTitleDialog(&m_page, u"Tracking", u"How objects are followed from frame to frame.", nullptr, nullptr);
    m_title->MoveWindow(0, 0, CTitleDialog::kWidth, 74);
    int id = 1000;
    for (int row = 0; row < 7; ++row) {
      const int y = 80 + row * 34;
      add<CColoredButton>(u"Button", u"Apply", BS_PUSHBUTTON, RECT{8, y, 88, y + 26}, id++);
      add<CColoredCheckBox>(u"Button", u"Fixed height", BS_AUTOCHECKBOX, RECT{96, y, 196, y + 20}, id++);
      add<CColoredRadioButton>(u"Button", u"Metres", BS_AUTORADIOBUTTON, RECT{204, y, 284, y + 20}, id++);
      auto& swatch = add<ColorButton>(u"Button", u"", BS_PUSHBUTTON, RECT{292, y, 332, y + 26}, id++);
      swatch.SetStyle(8);
      swatch.m_fillColor = RGB(static_cast<BYTE>(40 * row), 160, 90);
      auto& tool = add<CIconButton>(u"Button", u"&Line", BS_OWNERDRAW, RECT{340, y, 420, y + 30}, id++);
      tool.m_theme = &m_theme;
    }
    auto& list = add<CListBoxCH>(u"ListBox", u"", LBS_OWNERDRAWFIXED | LBS_WANTKEYBOARDINPUT | LBS_NOTIFY,
                                 RECT{428, 80, 552, 260}, id++);
    for (const char16_t* name : {u"Detect any object", u"Line crossing", u"Route", u"Loitering"}) list.AddItem(name, nullptr);
    list.SetItemSeparators(TRUE);
    list.SetCurSel(1);
    auto& tabs = add<CXPTabCtrl>(WC_TABCONTROLW, u"", WS_TABSTOP, RECT{428, 270, 552, 330}, id++);
    for (int i = 0; i < 2; ++i) {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<LPWSTR>(i == 0 ? u"General" : u"Zones");
      tabs.InsertItem(i, &item);
    }
    add<CColoredButton>(u"Button", u"OK", BS_PUSHBUTTON, RECT{428, 340, 488, 366}, id++);
    add<CColoredButton>(u"Button", u"Cancel", BS_PUSHBUTTON, RECT{492, 340, 552, 366}, id++);
    m_page.paint();
  }
  ~LibraryPage() { platform::setVisualStyles(false); }

  void paint() { m_page.paint(); }
  std::size_t controls() const { return m_controls.size() + 1; }  // and the title panel

 private:
  template <class T>
  T& add(const char16_t* className, const char16_t* text, DWORD style, RECT r, int id) {
    auto control = std::make_unique<T>();
    T& object = *control;
    m_page.place(object, className, text, style, r, id);
    m_controls.push_back(std::move(control));
    return object;
  }

  test::ControlPage m_page;
  CXPTheme m_theme;
  CTitleDialog* m_title = nullptr;  // deletes itself with its window
  std::vector<std::unique_ptr<CWnd>> m_controls;
};

void BM_PaintPageOfFortyLibraryControls(benchmark::State& state) {
  LibraryPage page(state.range(0) != 0);
  if (page.controls() != 40) state.SkipWithError("the page does not hold 40 controls");
  {
    platform::DrawRecorder recorder;
    page.paint();
    state.counters["draw_calls"] = static_cast<double>(recorder.calls().size());
  }
  for (auto _ : state) page.paint();
}
BENCHMARK(BM_PaintPageOfFortyLibraryControls)->Arg(0)->Arg(1)->ArgName("themed")->Unit(benchmark::kMillisecond);

}  // namespace
