// The trackbar: position and range, scroll notifications of keys, page clicks and thumb drags,
// geometry of horizontal and vertical bars, and custom drawing.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/comctl/commctrl.h"
#include "platform/gdi/draw_recorder.h"
#include "support/control_host.h"

namespace {

// Puts one trackbar with the range 0 to 100 in a host window, which records the notifications its
// parent gets.
class Trackbar : public ::testing::Test {
 protected:
  test::ControlHost host;
  HWND add(DWORD style = TBS_AUTOTICKS, RECT r = RECT{10, 10, 230, 40}) {
    const HWND bar = host.add(TRACKBAR_CLASSW, u"", style | WS_TABSTOP, r, 6);
    SendMessageW(bar, TBM_SETRANGEMIN, FALSE, 0);
    SendMessageW(bar, TBM_SETRANGEMAX, FALSE, 100);
    return bar;
  }
  static LRESULT pos(HWND bar) { return SendMessageW(bar, TBM_GETPOS, 0, 0); }
  // The thumb's rectangle is asked of the control, so the tests need no fixed pixel positions.
  static RECT thumb(HWND bar) {
    RECT r{};
    SendMessageW(bar, TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(&r));
    return r;
  }
};

TEST_F(Trackbar, SetPosClampsAndSendsNothing) {
  const HWND bar = add();
  // Drops whatever creation and setup sent, so that the final check sees only what the calls below
  // cause.
  host.clear();
  SendMessageW(bar, TBM_SETPOS, TRUE, 40);
  EXPECT_EQ(pos(bar), 40);
  SendMessageW(bar, TBM_SETPOS, TRUE, 140);
  EXPECT_EQ(pos(bar), 100);
  SendMessageW(bar, TBM_SETRANGEMAX, TRUE, 79);
  EXPECT_EQ(pos(bar), 79);  // the position follows a smaller range
  EXPECT_EQ(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0), 79);
  EXPECT_TRUE(host.notifications.empty());
}

TEST_F(Trackbar, KeysScrollByLineAndPageAndEndTheScroll) {
  const HWND bar = add();
  SendMessageW(bar, TBM_SETPOS, TRUE, 50);
  SetFocus(bar);
  host.clear();
  auto input = host.input();
  input.key(VK_RIGHT);
  EXPECT_EQ(pos(bar), 51);
  input.key(VK_PRIOR);
  // The range of 100 gives a page of 20, and 51 - 20 is 31.
  EXPECT_EQ(pos(bar), 31);  // default page: a fifth of the range
  input.key(VK_END);
  EXPECT_EQ(pos(bar), 100);
  // Each key press sends its own scroll code and then TB_ENDTRACK.
  EXPECT_EQ(host.scrollCodes(), (std::vector<UINT>{TB_LINEDOWN, TB_ENDTRACK, TB_PAGEUP, TB_ENDTRACK, TB_BOTTOM, TB_ENDTRACK}));
  for (const auto& n : host.notifications) {
    if (n.message == WM_HSCROLL) {
      // The parent tells its trackbars apart by the window handle in lParam.
      EXPECT_EQ(reinterpret_cast<HWND>(n.lParam), bar);
    }
  }
}

TEST_F(Trackbar, PageSizeIsAFifthOfTheRangeRecomputedWhenTheRangeIsSet) {
  const HWND bar = add();
  auto page = [&] { return SendMessageW(bar, TBM_GETPAGESIZE, 0, 0); };
  EXPECT_EQ(page(), 20);
  SendMessageW(bar, TBM_SETRANGE, FALSE, MAKELPARAM(0, 10));
  EXPECT_EQ(page(), 2);
  // The range from 1 to 7 spans 6, and a fifth of that is cut down to 1.
  SendMessageW(bar, TBM_SETRANGE, FALSE, MAKELPARAM(1, 7));
  EXPECT_EQ(page(), 1);  // never below one
  // The minimum is still 1, so the span is 250 and the page 50.
  SendMessageW(bar, TBM_SETRANGEMAX, FALSE, 251);
  EXPECT_EQ(page(), 50);
  SendMessageW(bar, TBM_SETPOS, TRUE, 100);
  SetFocus(bar);
  host.input().key(VK_NEXT);
  EXPECT_EQ(pos(bar), 150);
  // A page size set by the caller stays when the range changes; -1 restores the default.
  EXPECT_EQ(SendMessageW(bar, TBM_SETPAGESIZE, 0, 7), 50);
  SendMessageW(bar, TBM_SETRANGE, FALSE, MAKELPARAM(0, 100));
  EXPECT_EQ(page(), 7);
  SendMessageW(bar, TBM_SETPAGESIZE, 0, -1);
  // Restoring the default computes it from the current range, 0 to 100, and not from the one in
  // force when the page size was set.
  EXPECT_EQ(page(), 20);
  SendMessageW(bar, TBM_SETRANGE, FALSE, MAKELPARAM(0, 40));
  EXPECT_EQ(page(), 8);
}

TEST_F(Trackbar, DraggingTheThumbTracksThenReportsThePosition) {
  const HWND bar = add();
  const RECT t = thumb(bar);
  RECT channel{};
  SendMessageW(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  // The thumb stays inside the channel, so its left edge can move only by the channel's length
  // less its own width.
  const int travel = static_cast<int>(channel.right - channel.left) - (t.right - t.left);
  const POINT grab{(t.left + t.right) / 2, (t.top + t.bottom) / 2};
  host.clear();
  // The thumb starts at position 0, so half the travel must end at 50 of 100. Grabbing it at its
  // centre keeps the press on the thumb, as a press beside it would page instead.
  host.input().drag(bar, grab, POINT{grab.x + travel / 2, grab.y}, 2);
  EXPECT_EQ(pos(bar), 50);
  const auto codes = host.scrollCodes();
  // At least one track message, then the final position and the end of the scroll.
  ASSERT_GE(codes.size(), 3u);
  EXPECT_EQ(codes.front(), TB_THUMBTRACK);
  EXPECT_EQ(codes[codes.size() - 2], TB_THUMBPOSITION);
  EXPECT_EQ(codes.back(), TB_ENDTRACK);
  // The codes alone do not show the position, which is in the high word of wParam, so the raw
  // values are gathered as well.
  std::vector<WPARAM> scrolls;
  for (const auto& n : host.notifications) {
    if (n.message == WM_HSCROLL) scrolls.push_back(n.wParam);
  }
  EXPECT_EQ(HIWORD(scrolls[scrolls.size() - 2]), 50);  // THUMBPOSITION carries it
  host.clear();
  // The thumb now stands in the middle, so the far end of the channel lies beyond it and the click
  // adds one page, 50 + 20.
  host.input().click(bar, POINT{channel.right - 2, grab.y});  // beside the thumb: a page
  EXPECT_EQ(pos(bar), 70);
  EXPECT_EQ(host.scrollCodes(), (std::vector<UINT>{TB_PAGEDOWN, TB_ENDTRACK}));
}

TEST_F(Trackbar, AVerticalBarScrollsVerticallyAndReportsItsChannelHorizontally) {
  const HWND bar = add(TBS_VERT | TBS_AUTOTICKS, RECT{10, 10, 40, 230});
  RECT channel{};
  SendMessageW(bar, TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(&channel));
  // The channel of a vertical bar comes back with its axes swapped, so left and right hold the
  // extent along the bar. Code that places things on a vertical bar has to swap them back.
  EXPECT_GT(channel.right - channel.left, channel.bottom - channel.top);  // as if horizontal
  SendMessageW(bar, TBM_SETPOS, TRUE, 100);
  const RECT t = thumb(bar);
  EXPECT_GT(t.bottom - t.top, 0);
  // The bar is 220 pixels high, so a top beyond 150 puts the thumb in its lower part.
  EXPECT_GT(t.top, 150);  // the maximum is at the bottom
  SetFocus(bar);
  host.clear();
  host.input().key(VK_UP);
  // Up moves towards the minimum, which is at the top, so the position goes down by one.
  EXPECT_EQ(pos(bar), 99);
  EXPECT_EQ(host.scrollCodes(), (std::vector<UINT>{TB_LINEUP, TB_ENDTRACK}));
  // The parent must get the scrolls of a vertical bar as something other than WM_HSCROLL.
  EXPECT_TRUE(std::none_of(host.notifications.begin(), host.notifications.end(),
                           [](const test::Notification& n) { return n.message == WM_HSCROLL; }));
}

TEST_F(Trackbar, CustomDrawAsksForEachPartInOrderAndCanSkipOne) {
  const HWND bar = add();
  std::vector<std::pair<DWORD, DWORD_PTR>> stages;
  host.handler = [&](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_NOTIFY) return std::nullopt;
    const auto* draw = reinterpret_cast<const NMCUSTOMDRAW*>(lp);
    if (draw->hdr.code != NM_CUSTOMDRAW) return std::nullopt;
    stages.emplace_back(draw->dwDrawStage, draw->dwItemSpec);
    // Without this answer to the first stage, the control would not ask about the single parts.
    if (draw->dwDrawStage == CDDS_PREPAINT) return CDRF_NOTIFYITEMDRAW;
    // The thumb alone is skipped; the ticks and the channel keep their default drawing.
    return draw->dwItemSpec == TBCD_THUMB ? CDRF_SKIPDEFAULT : CDRF_DODEFAULT;
  };
  InvalidateRect(bar, nullptr, TRUE);
  // The recorder has to exist before UpdateWindow, which paints at once and so produces both the
  // stages and the recorded calls.
  platform::DrawRecorder recorder;
  UpdateWindow(bar);
  using Stage = std::pair<DWORD, DWORD_PTR>;
  // The order is also the painting order: ticks, then the channel, then the thumb on top.
  EXPECT_EQ(stages, (std::vector<Stage>{{CDDS_PREPAINT, 0},
                                        {CDDS_ITEMPREPAINT, TBCD_TICS},
                                        {CDDS_ITEMPREPAINT, TBCD_CHANNEL},
                                        {CDDS_ITEMPREPAINT, TBCD_THUMB}}));
  EXPECT_TRUE(recorder.callsNamed("Polygon").empty());  // the thumb was skipped
  // Something else was still drawn, so the missing polygon does not come from a paint that never
  // happened.
  EXPECT_FALSE(recorder.callsNamed("DrawEdge").empty());
}

}  // namespace
