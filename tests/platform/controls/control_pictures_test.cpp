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

}  // namespace
