// The tooltip as a record: tools, texts (also asked of the window), settings and the tip that a
// relayed mouse move shows.
#include <gtest/gtest.h>

#include "platform/comctl/commctrl.h"
#include "support/control_host.h"

namespace {

// Drives a tooltip window by messages and reads what it would show from platform::tooltipRecord,
// so no test has to wait for a delay or look at pixels.
class Tooltip : public ::testing::Test {
 protected:
  test::ControlHost host;
  HWND make() {
    return CreateWindowExW(WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP, 0, 0, 0, 0,
                           host.handle(), nullptr, nullptr, nullptr);
  }
  // The window and the id together name a tool; later messages must give the same pair to reach
  // it.
  static void addTool(HWND tip, HWND window, UINT_PTR id, RECT r, LPWSTR text, UINT flags = 0) {
    TOOLINFOW info{};
    info.cbSize = sizeof info;
    info.uFlags = flags;
    info.hwnd = window;
    info.uId = id;
    info.rect = r;
    info.lpszText = text;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info));
  }
  // Packs a point in the client coordinates of the given window into a mouse message, as a message
  // loop would relay it.
  static void relayMove(HWND tip, HWND window, POINT p) {
    MSG msg{window, WM_MOUSEMOVE, 0, MAKELPARAM(static_cast<WORD>(p.x), static_cast<WORD>(p.y)), 0, {}};
    SendMessageW(tip, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(&msg));
  }
};

TEST_F(Tooltip, ARelayedMoveOverAToolShowsItsTip) {
  const HWND tip = make();
  addTool(tip, host.handle(), 1, RECT{0, 0, 50, 50}, const_cast<LPWSTR>(u"Quality of the fit"));
  // This tool has no text of its own, so showing it makes the tooltip ask through
  // TTN_GETDISPINFOW.
  addTool(tip, host.handle(), 2, RECT{60, 0, 110, 50}, LPSTR_TEXTCALLBACKW);
  host.handler = [&](UINT m, WPARAM, LPARAM lp) -> std::optional<LRESULT> {
    if (m != WM_NOTIFY) return std::nullopt;
    // Each notification starts with an NMHDR, so only hdr may be read until the code is known to
    // match.
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(lp);
    if (info->hdr.code != TTN_GETDISPINFOW) return std::nullopt;
    // The "?" would show up in the record if the wrong tool were asked about.
    info->lpszText = const_cast<LPWSTR>(info->hdr.idFrom == 2 ? u"Asked" : u"?");
    return 0;
  };
  relayMove(tip, host.handle(), POINT{10, 10});
  auto record = platform::tooltipRecord(tip);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(record->shownText, u"Quality of the fit");
  relayMove(tip, host.handle(), POINT{70, 10});
  EXPECT_EQ(platform::tooltipRecord(tip)->shownText, u"Asked");
  // This point lies right of both tools, so the shown tip goes away.
  relayMove(tip, host.handle(), POINT{200, 10});
  EXPECT_FALSE(platform::tooltipRecord(tip)->shownTool.has_value());
  SendMessageW(tip, TTM_ACTIVATE, FALSE, 0);
  relayMove(tip, host.handle(), POINT{10, 10});
  record = platform::tooltipRecord(tip);
  EXPECT_FALSE(record->shownTool.has_value());  // an inactive tooltip shows nothing
  // All four moves are recorded, including the one made while inactive.
  EXPECT_EQ(record->relayed.size(), 4u);
  EXPECT_EQ(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0), 2);
}

TEST_F(Tooltip, SettingsAndTextsAreKept) {
  const HWND tip = make();
  const HWND label = host.add(WC_STATIC, u"", SS_NOTIFY, RECT{10, 10, 60, 30}, 5);
  // With TTF_IDISHWND the id is a window handle and the tool covers that whole window, so the
  // rectangle can stay empty.
  addTool(tip, host.handle(), reinterpret_cast<UINT_PTR>(label), RECT{}, const_cast<LPWSTR>(u"old"), TTF_IDISHWND);
  // The previous width is returned, and -1 means that none was set.
  EXPECT_EQ(SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 400), -1);
  EXPECT_EQ(SendMessageW(tip, TTM_GETMAXTIPWIDTH, 0, 0), 400);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOMATIC, 200);
  // The automatic setting derives the others from one value; the time a tip stays up is ten times
  // it, 10 * 200.
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2000);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_INITIAL, 50);
  EXPECT_EQ(SendMessageW(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 50);
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.hwnd = host.handle();
  info.uId = reinterpret_cast<UINT_PTR>(label);
  info.lpszText = const_cast<LPWSTR>(u"new");
  SendMessageW(tip, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
  relayMove(tip, label, POINT{5, 5});  // a tool for a whole window, relayed from that window
  EXPECT_EQ(platform::tooltipRecord(tip)->shownText, u"new");
  // A window that is no tooltip has no record.
  EXPECT_FALSE(platform::tooltipRecord(host.handle()).has_value());
}

}  // namespace
