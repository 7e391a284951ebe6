// The controls at the sizes of the settings pages: creating a dialog of 40 controls of every
// kind and painting it once (plain and through an MFC page with its data exchange), and typing
// 1,000 characters into an edit field key by key, each key going through the message loop
// and repainting the field.
#include <benchmark/benchmark.h>

#include <string>

#include "platform/comctl/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/gdi/draw_recorder.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"
#include "platform/mfc/afxwin.h"
#include "support/project_fonts.h"

namespace {

void addItem(platform::DialogTemplate& t, const char16_t* className, const char16_t* text, DWORD style, int id, short x,
             short y, short cx, short cy) {
  platform::DialogItemTemplate item;
  item.className = className;
  item.text = text;
  item.id = static_cast<WORD>(id);
  item.style = style | WS_CHILD | WS_VISIBLE;
  item.x = x;
  item.y = y;
  item.cx = cx;
  item.cy = cy;
  t.items.push_back(item);
}

// Eight rows of five: a label, a field, a choice list, a check box and a slider or list; the
// last row holds the tabs, a group box and the buttons.
platform::DialogTemplate fortyControls() {
  platform::DialogTemplate t;
  t.style = DS_SETFONT | WS_CHILD | WS_VISIBLE;
  t.cx = 400;
  t.cy = 300;
  t.fontName = u"Tahoma";
  t.pointSize = 8;
  int id = 1000;
  for (short row = 0; row < 7; ++row) {
    const short y = static_cast<short>(5 + row * 30);
    addItem(t, u"Static", u"Height (m):", SS_LEFT, id++, 5, y, 50, 10);
    addItem(t, u"Edit", u"1.80", ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, id++, 60, y, 60, 14);
    addItem(t, u"ComboBox", u"", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, id++, 125, y, 70, 60);
    addItem(t, u"Button", u"Fixed", BS_AUTOCHECKBOX | WS_TABSTOP, id++, 200, y, 50, 10);
    if (row % 2 == 0) {
      addItem(t, TRACKBAR_CLASSW, u"", TBS_AUTOTICKS | WS_TABSTOP, id++, 255, y, 100, 20);
    } else {
      addItem(t, u"ListBox", u"", LBS_NOTIFY | WS_BORDER | WS_TABSTOP, id++, 255, y, 100, 26);
    }
  }
  addItem(t, WC_TABCONTROLW, u"", WS_TABSTOP, id++, 5, 215, 150, 60);
  addItem(t, u"Button", u"Units", BS_GROUPBOX, id++, 160, 215, 100, 40);
  addItem(t, u"Button", u"Metres", BS_AUTORADIOBUTTON | WS_GROUP, id++, 165, 225, 60, 10);
  addItem(t, u"Button", u"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 290, 280, 50, 14);
  addItem(t, u"Button", u"Cancel", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 345, 280, 50, 14);
  return t;
}

INT_PTR pageProcedure(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG ? TRUE : FALSE; }

// A top-level window the dialogs live in, on a virtual clock.
class Host {
 public:
  Host() {
    platform::setClock(&m_clock);
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = u"BenchControlsHost";
      return RegisterClassExW(&wc) != 0;
    }();
    (void)registered;
    m_window = CreateWindowExW(0, u"BenchControlsHost", u"Host", WS_POPUP | WS_VISIBLE, 0, 0, 640, 520, nullptr, nullptr,
                               nullptr, nullptr);
    SetActiveWindow(m_window);
    platform::pumpMessages();
  }
  ~Host() {
    DestroyWindow(m_window);
    platform::resetThreadWindowState();
    platform::setClock(nullptr);
  }
  Host(const Host&) = delete;
  Host& operator=(const Host&) = delete;

  HWND handle() const { return m_window; }
  platform::InputScript input() {
    return platform::InputScript([this](std::uint64_t ms) { m_clock.advanceMilliseconds(ms); });
  }

 private:
  platform::VirtualClock m_clock;
  HWND m_window = nullptr;
};

void fillLists(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    for (const char16_t* text : {u"Person", u"Car", u"Bicycle"}) {
      SendMessageW(child, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
      SendMessageW(child, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
  }
}

// Makes and shows one page outside the timing: the drawing calls it takes, or -1 when a window
// was left unpainted.
int drawCallsOfOnePage(Host& host, const platform::DialogTemplate& page) {
  platform::DrawRecorder recorder;
  const HWND dialog = CreateDialogIndirectParamW(nullptr, &page, host.handle(), pageProcedure, 0);
  fillLists(dialog);
  platform::pumpMessages();
  bool painted = GetUpdateRect(dialog, nullptr, FALSE) == FALSE;
  for (HWND child = GetWindow(dialog, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
    painted = painted && GetUpdateRect(child, nullptr, FALSE) == FALSE;
  }
  const int calls = static_cast<int>(recorder.calls().size());
  DestroyWindow(dialog);
  return painted ? calls : -1;
}

void BM_CreateAndPaintDialogOf40Controls(benchmark::State& state) {
  Host host;
  const platform::DialogTemplate page = fortyControls();
  for (auto _ : state) {
    const HWND dialog = CreateDialogIndirectParamW(nullptr, &page, host.handle(), pageProcedure, 0);
    fillLists(dialog);
    platform::pumpMessages();  // the dialog and every control paint once
    DestroyWindow(dialog);
  }
  state.counters["controls"] = static_cast<double>(page.items.size());
  const int calls = drawCallsOfOnePage(host, page);
  if (calls <= 0) state.SkipWithError("a window was left unpainted");
  state.counters["draw_calls"] = calls;
}
BENCHMARK(BM_CreateAndPaintDialogOf40Controls)->Unit(benchmark::kMillisecond);

// The same page as an MFC dialog whose data exchange attaches an object to every control.
class CFortyPage : public CDialog {
 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    for (int i = 0; i < kControls; ++i) {
      if (::GetDlgItem(m_hWnd, 1000 + i) != nullptr) DDX_Control(pDX, 1000 + i, m_controls[i]);
    }
  }

 private:
  static constexpr int kControls = 38;
  CWnd m_controls[kControls];
};

void BM_CreateAndPaintMfcPageOf40Controls(benchmark::State& state) {
  Host host;
  const platform::DialogTemplate page = fortyControls();
  for (auto _ : state) {
    CFortyPage dialog;
    dialog.CreateIndirect(&page, CWnd::FromHandle(host.handle()));
    fillLists(dialog.m_hWnd);
    platform::pumpMessages();
    dialog.DestroyWindow();
  }
}
BENCHMARK(BM_CreateAndPaintMfcPageOf40Controls)->Unit(benchmark::kMillisecond);

void BM_Type1000CharactersIntoEdit(benchmark::State& state) {
  Host host;
  const HWND field = CreateWindowExW(WS_EX_CLIENTEDGE, u"Edit", u"", WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, 10, 10, 200, 22,
                                     host.handle(), reinterpret_cast<HMENU>(static_cast<UINT_PTR>(100)), nullptr, nullptr);
  std::u16string text;
  for (int i = 0; i < 1000; ++i) text.push_back(static_cast<char16_t>(u'a' + i % 26));
  SetFocus(field);
  platform::InputScript input = host.input();
  for (auto _ : state) {
    SetWindowTextW(field, u"");
    input.type(text);
  }
  if (GetWindowTextLengthW(field) != 1000) state.SkipWithError("the field did not take every character");
  state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_Type1000CharactersIntoEdit)->Unit(benchmark::kMillisecond);

}  // namespace
