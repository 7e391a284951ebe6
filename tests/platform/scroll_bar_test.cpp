// Scroll bars of windows with WS_VSCROLL / WS_HSCROLL: the SetScrollInfo family and its
// clamping, showing and hiding with the client area, the classic look pixel by pixel, and the
// scroll codes that mouse presses and thumb drags send.
#include <gtest/gtest.h>

#include <sstream>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/system_params.h"
#include "platform/window.h"
#include "support/recording_window.h"

namespace {

using platform::raster::pixelOf;

struct Scroll {
  UINT message;
  UINT code;
  int position;
};

class ScrollBars : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetWindows();
    m_top = test::makeWindow(nullptr, WS_POPUP | WS_VISIBLE, RECT{0, 0, 300, 300});
    platform::pumpMessages();
  }
  void TearDown() override { test::resetWindows(); }

  // A child of 120 x 100 with the bars asked for, recording its scroll messages; with `follow`
  // its handler moves the position as a program would.
  HWND make(DWORD bars, bool follow = false) {
    const HWND w = test::makeWindow(m_top, WS_CHILD | WS_VISIBLE | bars, RECT{10, 10, 130, 110}, 5);
    for (UINT message : {WM_VSCROLL, WM_HSCROLL}) {
      test::onMessage(w, message, [this, follow](HWND window, UINT m, WPARAM wp, LPARAM lp) {
        EXPECT_EQ(lp, 0);  // a window's own bar
        m_scrolls.push_back({m, LOWORD(wp), HIWORD(wp)});
        const int bar = m == WM_VSCROLL ? SB_VERT : SB_HORZ;
        if (follow && LOWORD(wp) == SB_THUMBTRACK) SetScrollPos(window, bar, HIWORD(wp), TRUE);
        if (follow && LOWORD(wp) == SB_LINEDOWN) SetScrollPos(window, bar, GetScrollPos(window, bar) + 1, TRUE);
        return std::optional<LRESULT>(0);
      });
    }
    return w;
  }
  static SCROLLINFO info(HWND w, int bar) {
    SCROLLINFO si{sizeof si, SIF_ALL, 0, 0, 0, 0, 0};
    EXPECT_TRUE(GetScrollInfo(w, bar, &si));
    return si;
  }
  static void set(HWND w, int bar, int minimum, int maximum, UINT page, int position, UINT extra = 0) {
    SCROLLINFO si{sizeof si, SIF_RANGE | SIF_PAGE | SIF_POS | extra, minimum, maximum, page, position, 0};
    SetScrollInfo(w, bar, &si, TRUE);
  }
  std::vector<UINT> codes() const {
    std::vector<UINT> out;
    for (const Scroll& s : m_scrolls) out.push_back(s.code);
    return out;
  }
  // Window coordinates to the client coordinates the input script takes.
  static POINT client(HWND w, POINT windowPoint) {
    RECT r{};
    GetWindowRect(w, &r);
    POINT p{r.left + windowPoint.x, r.top + windowPoint.y};
    ScreenToClient(w, &p);
    return p;
  }

  HWND m_top = nullptr;
  std::vector<Scroll> m_scrolls;
};

TEST_F(ScrollBars, ScrollInfoIsClampedAndAnsweredBack) {
  const HWND w = make(WS_VSCROLL);
  SCROLLINFO si = info(w, SB_VERT);  // a new bar: 0 .. 100, no page
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 100);
  EXPECT_EQ(si.nPage, 0u);
  EXPECT_EQ(si.nPos, 0);
  SCROLLINFO request{sizeof request, SIF_RANGE | SIF_PAGE | SIF_POS, 0, 50, 10, 45, 0};
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &request, TRUE), 41);  // the last position is 50 - (10 - 1)
  si = info(w, SB_VERT);
  EXPECT_EQ(si.nMax, 50);
  EXPECT_EQ(si.nPage, 10u);
  EXPECT_EQ(si.nPos, 41);
  EXPECT_EQ(si.nTrackPos, 41);
  EXPECT_EQ(SetScrollPos(w, SB_VERT, 7, TRUE), 41);  // the previous position
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 7);
  EXPECT_EQ(SetScrollPos(w, SB_VERT, -3, TRUE), 7);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 0);
  EXPECT_TRUE(SetScrollRange(w, SB_VERT, 5, 30, TRUE));
  int low = 0;
  int high = 0;
  EXPECT_TRUE(GetScrollRange(w, SB_VERT, &low, &high));
  EXPECT_EQ(low, 5);
  EXPECT_EQ(high, 30);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 5);
  // A page beyond the range shrinks to it; a reversed range is 0 .. 0.
  SCROLLINFO page{sizeof page, SIF_PAGE, 0, 0, 500, 0, 0};
  SetScrollInfo(w, SB_VERT, &page, TRUE);
  EXPECT_EQ(info(w, SB_VERT).nPage, 26u);
  SCROLLINFO reversed{sizeof reversed, SIF_RANGE, 10, 5, 0, 0, 0};
  SetScrollInfo(w, SB_VERT, &reversed, TRUE);
  si = info(w, SB_VERT);
  EXPECT_EQ(si.nMin, 0);
  EXPECT_EQ(si.nMax, 0);
  // Bad requests fail; a window that never had a horizontal bar has none to tell.
  SCROLLINFO any{sizeof any, SIF_ALL, 0, 0, 0, 0, 0};
  EXPECT_FALSE(GetScrollInfo(w, SB_HORZ, &any));
  EXPECT_FALSE(GetScrollInfo(w, SB_CTL, &any));
  EXPECT_EQ(SetScrollInfo(w, 7, &request, TRUE), 0);
  request.cbSize = 3;
  EXPECT_EQ(SetScrollInfo(w, SB_VERT, &request, TRUE), 0);
  EXPECT_FALSE(GetScrollInfo(reinterpret_cast<HWND>(0x1234), SB_VERT, &any));
}

TEST_F(ScrollBars, ABarWithNothingToScrollHidesAndTheClientAreaFollows) {
  const HWND w = make(WS_VSCROLL);
  RECT r{};
  GetClientRect(w, &r);
  EXPECT_EQ(r, (RECT{0, 0, 104, 100}));  // the bar takes 16 pixels of the window
  int sizes = 0;
  LPARAM lastSize = 0;
  test::onMessage(w, WM_SIZE, [&](HWND, UINT, WPARAM, LPARAM lp) {
    ++sizes;
    lastSize = lp;
    return std::optional<LRESULT>(0);
  });
  set(w, SB_VERT, 0, 5, 10, 0);
  EXPECT_FALSE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
  GetClientRect(w, &r);
  EXPECT_EQ(r.right, 120);
  EXPECT_EQ(sizes, 1);
  EXPECT_EQ(LOWORD(static_cast<DWORD_PTR>(lastSize)), 120);
  EXPECT_EQ(info(w, SB_VERT).nMax, 5);  // a hidden bar keeps its values
  // With SIF_DISABLENOSCROLL it stays, disabled, without a thumb.
  set(w, SB_VERT, 0, 5, 10, 0, SIF_DISABLENOSCROLL);
  EXPECT_TRUE(GetWindowLongW(w, GWL_STYLE) & WS_VSCROLL);
  platform::ScrollBarLook look;
  ASSERT_TRUE(platform::scrollBarLook(w, SB_VERT, look));
  EXPECT_TRUE(look.firstDisabled);
  EXPECT_TRUE(look.lastDisabled);
  EXPECT_TRUE(platform::isEmpty(look.thumb));
  // Something to scroll again: shown and enabled, with a thumb.
  set(w, SB_VERT, 0, 50, 10, 0);
  ASSERT_TRUE(platform::scrollBarLook(w, SB_VERT, look));
  EXPECT_FALSE(look.firstDisabled);
  EXPECT_FALSE(platform::isEmpty(look.thumb));
  EXPECT_EQ(sizes, 2);
  // ShowScrollBar sets the styles; both bars leave a corner.
  EXPECT_TRUE(ShowScrollBar(w, SB_BOTH, TRUE));
  GetClientRect(w, &r);
  EXPECT_EQ(r, (RECT{0, 0, 104, 84}));
  EXPECT_TRUE(ShowScrollBar(w, SB_HORZ, FALSE));
  GetClientRect(w, &r);
  EXPECT_EQ(r, (RECT{0, 0, 104, 100}));
}

// The letters of the bar's pixel tables: l 3-D light, w highlight, d shadow, k 3-D dark shadow,
// x arrow, f face, and for the shaft's 50 % pattern: h highlight and f face in turn.
std::uint32_t colorOf(char c) {
  switch (c) {
    case 'l': return pixelOf(GetSysColor(COLOR_3DLIGHT));
    case 'w':
    case 'h': return pixelOf(GetSysColor(COLOR_BTNHIGHLIGHT));
    case 'd': return pixelOf(GetSysColor(COLOR_BTNSHADOW));
    case 'k': return pixelOf(GetSysColor(COLOR_3DDKSHADOW));
    case 'x': return pixelOf(GetSysColor(COLOR_BTNTEXT));
    default: return pixelOf(GetSysColor(COLOR_BTNFACE));
  }
}

void expectRows(HWND w, POINT origin, const std::vector<std::string>& rows) {
  const HDC dc = GetWindowDC(w);
  std::ostringstream picture;
  int wrong = 0;
  for (std::size_t y = 0; y < rows.size(); ++y) {
    for (std::size_t x = 0; x < rows[y].size(); ++x) {
      const bool same = pixelOf(GetPixel(dc, origin.x + static_cast<int>(x), origin.y + static_cast<int>(y))) == colorOf(rows[y][x]);
      picture << (same ? rows[y][x] : '#');
      wrong += same ? 0 : 1;
    }
    picture << '\n';
  }
  ReleaseDC(w, dc);
  EXPECT_EQ(wrong, 0) << picture.str();
}

TEST_F(ScrollBars, TheBarIsDrawnInTheFrameInTheClassicLook) {
  const HWND w = make(WS_VSCROLL);
  set(w, SB_VERT, 0, 99, 20, 0);
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  // The up arrow: a button face (highlight, then 3-D light on the top left) with the arrow in
  // its middle; the bar runs down the window's right side from x = 104.
  const std::vector<std::string> up = {
      "wwwwwwwwwwwwwwwk",
      "wllllllllllllldk",
      "wlffffffffffffdk",
      "wlffffffffffffdk",
      "wlffffffffffffdk",
      "wlffffffffffffdk",
      "wlfffffxffffffdk",
      "wlffffxxxfffffdk",
      "wlfffxxxxxffffdk",
      "wlffxxxxxxxfffdk",
      "wlffffffffffffdk",
      "wlffffffffffffdk",
      "wlffffffffffffdk",
      "wlffffffffffffdk",
      "wddddddddddddddk",
      "kkkkkkkkkkkkkkkk"};
  expectRows(w, POINT{104, 0}, up);
  // The thumb starts right below it (position 0) and is 14 pixels long (68 pixels of shaft,
  // a page of 20 of 100), a raised edge with the light line outside; the shaft below is the
  // 50 % pattern.
  expectRows(w, POINT{104, 16}, {"lllllllllllllllk", "lwwwwwwwwwwwwwdk"});
  expectRows(w, POINT{104, 28}, {"lddddddddddddddk", "kkkkkkkkkkkkkkkk"});
  expectRows(w, POINT{104, 30}, {"hfhfhfhfhfhfhfhf", "fhfhfhfhfhfhfhfh"});
  // The down arrow at the bottom.
  expectRows(w, POINT{104, 90}, {"wlffxxxxxxxfffdk", "wlfffxxxxxffffdk", "wlffffxxxfffffdk", "wlfffffxffffffdk"});
  // At the last position the thumb touches the down arrow.
  SetScrollPos(w, SB_VERT, 80, TRUE);
  expectRows(w, POINT{104, 82}, {"lddddddddddddddk", "kkkkkkkkkkkkkkkk", "wwwwwwwwwwwwwwwk"});
  // Hit tests: the bar and the client area.
  RECT screen{};
  GetWindowRect(w, &screen);
  EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(screen.left + 110, screen.top + 50)), HTVSCROLL);
  EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(screen.left + 50, screen.top + 50)), HTCLIENT);
}

TEST_F(ScrollBars, PressesOnTheBarSendTheScrollCodesAndEndTheScroll) {
  const HWND w = make(WS_VSCROLL);
  set(w, SB_VERT, 0, 99, 20, 40);
  platform::InputScript input;
  test::recorded().clear();
  input.click(w, client(w, POINT{110, 5}));   // up arrow
  input.click(w, client(w, POINT{110, 95}));  // down arrow
  input.click(w, client(w, POINT{110, 20}));  // above the thumb
  input.click(w, client(w, POINT{110, 80}));  // below it
  EXPECT_EQ(codes(), (std::vector<UINT>{SB_LINEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL, SB_PAGEUP, SB_ENDSCROLL,
                                        SB_PAGEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 40);  // the bar leaves the position to the window
  // The window's procedure saw the presses as frame messages, never as client clicks.
  EXPECT_TRUE(test::recordedOf({WM_LBUTTONDOWN, WM_LBUTTONUP}, w).empty());
  EXPECT_FALSE(test::recordedOf({WM_NCLBUTTONDOWN}, w).empty());
  // A disabled arrow does nothing.
  EnableScrollBar(w, SB_VERT, ESB_DISABLE_LTUP);
  m_scrolls.clear();
  input.click(w, client(w, POINT{110, 5}));
  EXPECT_TRUE(m_scrolls.empty());
}

TEST_F(ScrollBars, DraggingTheThumbTracksAndReportsWhereItWasLetGo) {
  const HWND w = make(WS_VSCROLL, true);
  set(w, SB_VERT, 0, 99, 20, 0);
  platform::ScrollBarLook look;
  ASSERT_TRUE(platform::scrollBarLook(w, SB_VERT, look));
  const POINT grab{110, (look.thumb.top + look.thumb.bottom) / 2};
  // 54 free pixels for 80 positions: 27 pixels down is position 40.
  platform::InputScript().drag(w, client(w, grab), client(w, POINT{110, grab.y + 27}), 3);
  ASSERT_GE(m_scrolls.size(), 3u);
  EXPECT_EQ(m_scrolls.front().code, SB_THUMBTRACK);
  const Scroll& released = m_scrolls[m_scrolls.size() - 2];
  EXPECT_EQ(released.code, SB_THUMBPOSITION);
  EXPECT_EQ(released.position, 40);
  EXPECT_EQ(m_scrolls.back().code, SB_ENDSCROLL);
  EXPECT_EQ(GetScrollPos(w, SB_VERT), 40);  // the handler followed the tracking
  for (std::size_t i = 0; i + 2 < m_scrolls.size(); ++i) EXPECT_EQ(m_scrolls[i].code, SB_THUMBTRACK);
  EXPECT_EQ(GetCapture(), nullptr);
  // Dragged past the end, the thumb stops at the last position.
  m_scrolls.clear();
  ASSERT_TRUE(platform::scrollBarLook(w, SB_VERT, look));
  const POINT again{110, (look.thumb.top + look.thumb.bottom) / 2};
  platform::InputScript().drag(w, client(w, again), client(w, POINT{110, 400}), 2);
  EXPECT_EQ(m_scrolls[m_scrolls.size() - 2].position, 80);
}

TEST_F(ScrollBars, AHorizontalBarScrollsLeftAndRight) {
  const HWND w = make(WS_HSCROLL, true);
  set(w, SB_HORZ, 0, 10, 2, 3);
  RECT r{};
  GetClientRect(w, &r);
  EXPECT_EQ(r, (RECT{0, 0, 120, 84}));
  platform::InputScript input;
  input.click(w, client(w, POINT{115, 92}));  // right arrow
  ASSERT_EQ(m_scrolls.size(), 2u);
  EXPECT_EQ(m_scrolls[0].message, static_cast<UINT>(WM_HSCROLL));
  EXPECT_EQ(m_scrolls[0].code, SB_LINERIGHT);
  EXPECT_EQ(GetScrollPos(w, SB_HORZ), 4);
  RECT screen{};
  GetWindowRect(w, &screen);
  EXPECT_EQ(SendMessageW(w, WM_NCHITTEST, 0, MAKELPARAM(screen.left + 50, screen.top + 90)), HTHSCROLL);
}

}  // namespace
