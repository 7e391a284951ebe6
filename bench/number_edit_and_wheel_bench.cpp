// The number edit and the colour wheel of the pages: typing 1,000 characters into a number
// edit key by key (each key through the message loop, the page's keyboard route, the field's
// key filter, its update handler and a repaint), with and without decimals to cut; and
// rendering the 224-pixel wheel, plain and with every field checked against a colour filter.
#include <benchmark/benchmark.h>

#include <string>

#include "common/controls/ColorTracker.h"
#include "common/controls/EditIP.h"
#include "common/rule_engine/fake_geometry_component.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"
#include "platform/mfc/afxwin.h"
#include "support/mfc_keyboard_hook.h"
#include "support/project_fonts.h"

namespace {

CWinApp g_application(u"Number edit benchmark");

// A page holding one number edit, on a virtual clock, with the pages' keyboard route.
class Page {
 public:
  Page() {
    platform::setClock(&m_clock);
    m_page.CreateEx(0, nullptr, u"Page", WS_POPUP | WS_VISIBLE, 0, 0, 320, 60, nullptr, nullptr);
    ::SetActiveWindow(m_page.m_hWnd);
    m_field.SubclassWindow(CreateWindowExW(0, u"Edit", u"", WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, 10, 10, 200, 22,
                                           m_page.m_hWnd, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(100)), nullptr, nullptr));
    m_field.SetFocus();
    platform::pumpMessages();
  }
  ~Page() {
    m_page.DestroyWindow();
    platform::resetThreadWindowState();
    platform::setClock(nullptr);
  }
  Page(const Page&) = delete;
  Page& operator=(const Page&) = delete;

  CEditIP& field() { return m_field; }
  platform::InputScript input() {
    return platform::InputScript([this](std::uint64_t ms) { m_clock.advanceMilliseconds(ms); });
  }

 private:
  platform::VirtualClock m_clock;
  test::MfcKeyboardHook m_hook;
  CWnd m_page;
  CEditIP m_field;
};

// 1,000 digits typed into a field with limits; with decimals the text holds a point early, so
// that every later digit is cut again.
void typeThousand(benchmark::State& state, int decimals) {
  Page page;
  CEditIP& field = page.field();
  field.setLowerBound(u"-1000");
  field.setUpperBound(u"1000000");
  field.setMinimum(u"0");
  field.setMaximum(u"5000");
  field.setDecimals(decimals);
  std::u16string keys;
  for (int i = 0; i < 1000; ++i) keys.push_back(i == 3 && decimals >= 0 ? u'.' : static_cast<char16_t>(u'0' + (i * 7) % 10));
  platform::InputScript input = page.input();
  for (auto _ : state) {
    field.SetWindowText(u"");
    input.type(keys);
  }
  const int length = field.GetWindowTextLength();
  if (decimals < 0 ? length != 1000 : length != 4 + decimals) state.SkipWithError("the field did not hold what was typed");
  state.SetItemsProcessed(state.iterations() * 1000);
}

void BM_Type1000DigitsIntoNumberEdit(benchmark::State& state) { typeThousand(state, -1); }
BENCHMARK(BM_Type1000DigitsIntoNumberEdit)->Unit(benchmark::kMillisecond);

void BM_Type1000DigitsIntoNumberEditCuttingDecimals(benchmark::State& state) { typeThousand(state, 2); }
BENCHMARK(BM_Type1000DigitsIntoNumberEditCuttingDecimals)->Unit(benchmark::kMillisecond);

void BM_RenderColourWheel(benchmark::State& state) {
  CColorTracker wheel;
  int level = 0;
  for (auto _ : state) {
    wheel.Render(level, 0, nullptr);
    level = (level + 1) % 4;
    benchmark::DoNotOptimize(wheel.image());
  }
}
BENCHMARK(BM_RenderColourWheel)->Unit(benchmark::kMillisecond);

// Every field asks the world state about a histogram with three chosen colours; half refuse.
class HalfTheColours : public ryl_test::FakeGeometryComponent {
 public:
  bool isSimilarToColour(std::uint32_t, const std::uint8_t* histogram) override { return (histogram[0x13] + m_calls++) % 2 == 0; }

 private:
  unsigned int m_calls = 0;
};

void BM_RenderColourWheelWithFilter(benchmark::State& state) {
  HalfTheColours filter;
  CColorTracker wheel;
  wheel.setColorChecker(&filter);
  ColorList chosen;
  chosen.entries().push_back(ColorEntry{30, 0, 0, 0, 0x13});
  chosen.entries().push_back(ColorEntry{20, 0, 0, 0, 0x52});
  chosen.entries().push_back(ColorEntry{10, 0, 0, 0, 0xA7});
  for (auto _ : state) {
    wheel.Render(2, 1, &chosen);
    benchmark::DoNotOptimize(wheel.image());
  }
}
BENCHMARK(BM_RenderColourWheelWithFilter)->Unit(benchmark::kMillisecond);

}  // namespace
