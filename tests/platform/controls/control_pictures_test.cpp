// Pictures of every control kind in its states (normal, focused, disabled, checked, pressed,
// as the kind has them), side by side in one window, written as one PNG per kind under the
// build folder's screenshots/. Each state must look different from the normal one, a disabled
// control shows no black ink (its text is grey), and only the focused control draws a focus
// rectangle (an edit shows its selection instead).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/window_pictures.h"
#include "platform/system_params.h"
#include "support/control_host.h"

namespace {

using platform::raster::pixelOf;

enum class State { Normal, Focused, Disabled, Checked, Pressed };

const char* nameOf(State state) {
  switch (state) {
    case State::Normal: return "normal";
    case State::Focused: return "focused";
    case State::Disabled: return "disabled";
    case State::Checked: return "checked";
    case State::Pressed: return "pressed";
  }
  return "";
}

struct Kind {
  const char* file;
  const char16_t* className;
  const char16_t* text;
  DWORD style;
  DWORD exStyle;
  SIZE size;
  std::vector<State> states;
  std::function<void(HWND)> fill;     // items, ranges: every cell gets them
  std::function<void(HWND)> checked;  // what "checked" means for the kind
  bool inkRule = true;                // a disabled cell has no black ink
};

void pressButton(HWND control) { SendMessageW(control, BM_SETSTATE, TRUE, 0); }
void checkButton(HWND control) { SendMessageW(control, BM_SETCHECK, BST_CHECKED, 0); }

void addItems(HWND control, UINT message) {
  for (const char16_t* text : {u"Person", u"Car", u"Bicycle"}) SendMessageW(control, message, 0, reinterpret_cast<LPARAM>(text));
}

std::vector<Kind> kinds() {
  const std::vector<State> all{State::Normal, State::Focused, State::Disabled, State::Checked, State::Pressed};
  const std::vector<State> button{State::Normal, State::Focused, State::Disabled, State::Pressed};
  return {
      {"button_push", u"Button", u"Apply", BS_PUSHBUTTON, 0, {90, 26}, button, {}, {}},
      {"button_check", u"Button", u"Fixed height", BS_AUTOCHECKBOX, 0, {110, 20}, all, {}, checkButton},
      {"button_radio", u"Button", u"Metres", BS_AUTORADIOBUTTON, 0, {110, 20}, all, {}, checkButton},
      {"button_group", u"Button", u"Zone", BS_GROUPBOX, 0, {110, 60}, {State::Normal, State::Disabled}, {}, {}},
      {"static_text", u"Static", u"Height (m):", SS_LEFT, 0, {110, 20}, {State::Normal, State::Disabled}, {}, {}},
      {"edit", u"Edit", u"1.80", ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, {100, 22},
       {State::Normal, State::Focused, State::Disabled}, {}, {}},
      {"list_box", u"ListBox", u"", LBS_NOTIFY, WS_EX_CLIENTEDGE, {100, 60}, {State::Normal, State::Focused, State::Disabled, State::Checked},
       [](HWND c) { addItems(c, LB_ADDSTRING); }, [](HWND c) { SendMessageW(c, LB_SETCURSEL, 1, 0); }},
      {"list_box_scroll", u"ListBox", u"", LBS_NOTIFY | WS_VSCROLL, WS_EX_CLIENTEDGE, {100, 60},
       {State::Normal, State::Focused, State::Disabled, State::Checked},
       [](HWND c) {
         addItems(c, LB_ADDSTRING);
         addItems(c, LB_ADDSTRING);
       },
       [](HWND c) { SendMessageW(c, LB_SETCURSEL, 4, 0); }},
      {"combo_box", u"ComboBox", u"", CBS_DROPDOWNLIST, 0, {110, 120}, {State::Normal, State::Focused, State::Disabled, State::Checked},
       [](HWND c) {
         addItems(c, CB_ADDSTRING);
         SendMessageW(c, CB_SETCURSEL, 0, 0);
       },
       [](HWND c) { SendMessageW(c, CB_SETCURSEL, 2, 0); }},
      {"trackbar", TRACKBAR_CLASSW, u"", TBS_HORZ | TBS_AUTOTICKS, 0, {120, 30}, {State::Normal, State::Focused, State::Disabled, State::Pressed},
       [](HWND c) {
         SendMessageW(c, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
         SendMessageW(c, TBM_SETPOS, TRUE, 5);
       },
       {}, false},
      {"tab_control", WC_TABCONTROLW, u"", 0, 0, {120, 60}, {State::Normal, State::Focused, State::Disabled, State::Checked},
       [](HWND c) {
         const char16_t* names[] = {u"General", u"Zones"};
         for (int i = 0; i < 2; ++i) {
           TCITEMW item{};
           item.mask = TCIF_TEXT;
           item.pszText = const_cast<LPWSTR>(names[i]);
           SendMessageW(c, TCM_INSERTITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
         }
       },
       [](HWND c) { SendMessageW(c, TCM_SETCURSEL, 1, 0); }},
  };
}

constexpr int kGap = 10;

// Holds the thumb of a trackbar down: a press on its centre, released at the end.
void pressThumb(HWND control) {
  RECT thumb{};
  SendMessageW(control, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&thumb));
  const LPARAM at = MAKELPARAM((thumb.left + thumb.right) / 2, (thumb.top + thumb.bottom) / 2);
  SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, at);
}

void apply(const Kind& kind, HWND control, State state) {
  switch (state) {
    case State::Normal: break;
    case State::Focused:
      SetFocus(control);
      if (kind.className == std::u16string_view(u"Edit")) SendMessageW(control, EM_SETSEL, 0, -1);  // as a Tab into it
      break;
    case State::Disabled: EnableWindow(control, FALSE); break;
    case State::Checked: kind.checked(control); break;
    case State::Pressed:
      if (kind.className == std::u16string_view(TRACKBAR_CLASSW)) {
        pressThumb(control);
      } else {
        pressButton(control);
      }
      break;
  }
}

struct Cell {
  State state;
  RECT rect;
};

// The pixels of a cell as 0xRRGGBB.
std::vector<std::uint32_t> pixelsOf(const platform::Image& image, const RECT& r) {
  std::vector<std::uint32_t> out;
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) out.push_back(image.at(x, y) & 0xFFFFFFu);
  }
  return out;
}

int inkPixels(const std::vector<std::uint32_t>& pixels) {
  int count = 0;
  for (const std::uint32_t p : pixels) {
    const unsigned r = (p >> 16) & 0xFFu;
    const unsigned g = (p >> 8) & 0xFFu;
    const unsigned b = p & 0xFFu;
    if (r + g + b < 120) ++count;
  }
  return count;
}

std::string screenshotPath(const char* file) {
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(folder);
  return (folder / (std::string(file) + ".png")).string();
}

TEST(ControlPictures, EveryKindPaintsEachOfItsStatesVisibly) {
  for (const Kind& kind : kinds()) {
    SCOPED_TRACE(kind.file);
    const int columns = static_cast<int>(kind.states.size());
    test::ControlHost host(RECT{0, 0, kGap + columns * (kind.size.cx + kGap), kind.size.cy + 2 * kGap});
    std::vector<Cell> cells;
    std::vector<HWND> controls;
    for (int i = 0; i < columns; ++i) {
      const RECT r{kGap + i * (kind.size.cx + kGap), kGap, kGap + i * (kind.size.cx + kGap) + kind.size.cx, kGap + kind.size.cy};
      const HWND control = host.add(kind.className, kind.text, kind.style, r, 100 + i, kind.exStyle);
      ASSERT_NE(control, nullptr);
      if (kind.fill) kind.fill(control);
      controls.push_back(control);
      cells.push_back({kind.states[static_cast<std::size_t>(i)], r});
    }
    // A press takes the focus: the focused cell gets it last.
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].state != State::Focused) apply(kind, controls[i], cells[i].state);
    }
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (cells[i].state == State::Focused) apply(kind, controls[i], cells[i].state);
    }
    host.pump();
    {
      platform::DrawRecorder recorder;
      RedrawWindow(host.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      const bool focusable = std::find(kind.states.begin(), kind.states.end(), State::Focused) != kind.states.end();
      const bool edit = kind.className == std::u16string_view(u"Edit");
      EXPECT_EQ(recorder.callsNamed("DrawFocusRect").size(), focusable && !edit ? 1u : 0u);
      EXPECT_FALSE(recorder.callsNamed("FillRect").empty());
    }

    // A closed combo box shows only its field: measure the cells as the controls stand.
    for (std::size_t i = 0; i < cells.size(); ++i) {
      RECT window{};
      GetWindowRect(controls[i], &window);
      cells[i].rect = window;
    }
    const platform::Image picture = platform::composeWindow(host.handle());
    EXPECT_TRUE(platform::writePng(picture, screenshotPath(kind.file)));

    const std::vector<std::uint32_t> normal = pixelsOf(picture, cells[0].rect);
    const int normalInk = inkPixels(normal);
    for (std::size_t i = 1; i < cells.size(); ++i) {
      SCOPED_TRACE(nameOf(cells[i].state));
      const std::vector<std::uint32_t> pixels = pixelsOf(picture, cells[i].rect);
      EXPECT_NE(pixels, normal);
      if (cells[i].state == State::Disabled && kind.inkRule) {
        EXPECT_GT(normalInk, 0);
        EXPECT_EQ(inkPixels(pixels), 0);
      }
    }
    if (kind.className == std::u16string_view(TRACKBAR_CLASSW)) {
      for (const HWND control : controls) SendMessageW(control, WM_LBUTTONUP, 0, 0);
    }
  }
}

// The page behind the controls: a colour of its own (its labels and buttons ask for it too), so
// what a control leaves unpainted shows.
constexpr COLORREF kPageColor = RGB(200, 220, 240);

void paintPageBackground(test::ControlHost& host) {
  static const HBRUSH page = CreateSolidBrush(kPageColor);
  host.handler = [](UINT message, WPARAM wParam, LPARAM) -> std::optional<LRESULT> {
    if (message == WM_CTLCOLORSTATIC) {
      SetBkColor(reinterpret_cast<HDC>(wParam), kPageColor);
      return reinterpret_cast<LRESULT>(page);
    }
    if (message != WM_ERASEBKGND) return std::nullopt;
    RECT r{0, 0, 4000, 4000};
    FillRect(reinterpret_cast<HDC>(wParam), &r, page);
    return 1;
  };
}

TEST(ControlPictures, AGroupBoxShowsTheRadiosAndTheEditItHolds) {
  test::ControlHost host(RECT{0, 0, 220, 140});
  paintPageBackground(host);
  // The group box comes first, as in a dialog template: it is at the top of the z-order.
  const HWND group = host.add(u"Button", u"Units", BS_GROUPBOX, RECT{10, 10, 200, 125}, 200);
  const HWND metres = host.add(u"Button", u"Metres", BS_AUTORADIOBUTTON | WS_GROUP, RECT{20, 30, 120, 50}, 201);
  host.add(u"Button", u"Feet", BS_AUTORADIOBUTTON, RECT{20, 55, 120, 75}, 202);
  host.add(u"Edit", u"1.80", ES_AUTOHSCROLL, RECT{20, 85, 120, 107}, 203, WS_EX_CLIENTEDGE);
  ASSERT_EQ(GetWindow(host.handle(), GW_CHILD), group);
  SendMessageW(metres, BM_SETCHECK, BST_CHECKED, 0);
  RedrawWindow(host.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const platform::Image picture = platform::composeWindow(host.handle());
  EXPECT_TRUE(platform::writePng(picture, screenshotPath("group_box_contents")));
  const std::uint32_t white = pixelOf(GetSysColor(COLOR_WINDOW));
  const std::uint32_t ink = pixelOf(GetSysColor(COLOR_WINDOWTEXT));
  // Both radios' rings and the checked one's dot (the marks are 13 pixels, centred in 20).
  EXPECT_EQ(picture.at(27, 36), white);
  EXPECT_EQ(picture.at(27, 61), white);
  EXPECT_EQ(picture.at(25, 39), ink);
  EXPECT_EQ(picture.at(25, 64), white);
  // The radios' captions and the edit's text have ink; the edit's field is white.
  int captionInk = 0;
  int editInk = 0;
  for (int y = 30; y < 50; ++y) {
    for (int x = 37; x < 80; ++x) captionInk += picture.at(x, y) == ink ? 1 : 0;
  }
  for (int y = 88; y < 104; ++y) {
    for (int x = 23; x < 60; ++x) editInk += picture.at(x, y) == ink ? 1 : 0;
  }
  EXPECT_GT(captionInk, 20);
  EXPECT_GT(editInk, 20);
  EXPECT_EQ(picture.at(110, 96), white);
  // The box paints its etched frame, not its interior: the page's own fill shows there.
  EXPECT_EQ(picture.at(10, 70), pixelOf(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(picture.at(11, 70), pixelOf(GetSysColor(COLOR_BTNHIGHLIGHT)));
  EXPECT_EQ(picture.at(160, 70), pixelOf(kPageColor));
  EXPECT_EQ(picture.at(5, 5), pixelOf(kPageColor));
  const HDC dc = GetDC(group);
  EXPECT_EQ(GetPixel(dc, 150, 60), RGB(255, 255, 255));  // untouched by the box's own paint
  ReleaseDC(group, dc);
}

// A settings page as a dialog: caption with its close box, the page's own background brush
// (WM_CTLCOLORDLG, also answered for its labels), a group box holding two radios and an edit, a
// list whose items overflow, a tab control and push buttons.
INT_PTR pageDialogProcedure(HWND, UINT message, WPARAM wParam, LPARAM) {
  static const HBRUSH page = CreateSolidBrush(kPageColor);
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_CTLCOLORDLG || message == WM_CTLCOLORSTATIC) {
    SetBkColor(reinterpret_cast<HDC>(wParam), kPageColor);
    return reinterpret_cast<INT_PTR>(page);
  }
  return FALSE;
}

TEST(ControlPictures, ADialogPageShowsItsBackgroundAndEveryControl) {
  test::ControlHost host(RECT{0, 0, 20, 20});
  platform::DialogTemplate t;
  t.style = DS_SETFONT | DS_MODALFRAME | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE;
  t.cx = 200;
  t.cy = 130;
  t.caption = u"Counter settings";
  t.fontName = u"Tahoma";
  t.pointSize = 8;
  auto item = [&](const char16_t* cls, const char16_t* text, WORD id, DWORD style, short x, short y, short cx, short cy,
                  DWORD ex = 0) { t.items.push_back({cls, text, id, WS_CHILD | WS_VISIBLE | style, ex, x, y, cx, cy}); };
  item(u"Button", u"Units", 10, BS_GROUPBOX, 7, 7, 90, 62);
  item(u"Button", u"Metres", 11, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 14, 19, 70, 10);
  item(u"Button", u"Feet", 12, BS_AUTORADIOBUTTON, 14, 32, 70, 10);
  item(u"Edit", u"1.80", 13, ES_AUTOHSCROLL | WS_TABSTOP, 14, 47, 70, 14, WS_EX_CLIENTEDGE);
  item(u"ListBox", u"", 14, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP, 105, 7, 88, 45, WS_EX_CLIENTEDGE);
  item(u"Button", u"Count both directions", 15, BS_AUTOCHECKBOX | WS_TABSTOP, 105, 57, 90, 10);
  item(WC_TABCONTROLW, u"", 16, WS_TABSTOP, 7, 75, 100, 30);
  item(u"Button", u"OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 88, 110, 50, 14);
  item(u"Button", u"Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 143, 110, 50, 14);
  const HWND dialog = CreateDialogIndirectParamW(nullptr, &t, nullptr, pageDialogProcedure, 0);
  ASSERT_NE(dialog, nullptr);
  CheckDlgButton(dialog, 11, BST_CHECKED);
  CheckDlgButton(dialog, 15, BST_CHECKED);
  for (const char16_t* name : {u"Field 1", u"Field 2", u"Line 1", u"Line 2", u"Route 1", u"Crowd 1", u"Loitering 1"}) {
    SendDlgItemMessageW(dialog, 14, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
  }
  for (const char16_t* name : {u"Counter", u"Trigger"}) {
    TCITEMW tab{};
    tab.mask = TCIF_TEXT;
    tab.pszText = const_cast<LPWSTR>(name);
    SendDlgItemMessageW(dialog, 16, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&tab));
  }
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const platform::Image picture = platform::composeWindow(dialog);
  EXPECT_TRUE(platform::writePng(picture, screenshotPath("dialog_page")));
  // The page's brush behind the controls, the list's bar at its right.
  POINT inside{296, 100};
  ClientToScreen(dialog, &inside);
  RECT frame{};
  GetWindowRect(dialog, &frame);
  EXPECT_EQ(picture.at(inside.x - frame.left, inside.y - frame.top), pixelOf(kPageColor));
  EXPECT_TRUE(GetWindowLongW(GetDlgItem(dialog, 14), GWL_STYLE) & WS_VSCROLL);
  DestroyWindow(dialog);
}

}  // namespace
