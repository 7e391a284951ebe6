// The static control: text painting with its formats, images and their sizes, notifications
// and transparency to the mouse.
#include <gtest/gtest.h>

#include "platform/controls/controls.h"
#include "platform/gdi/draw_recorder.h"
#include "platform/image_objects.h"
#include "support/control_host.h"

namespace {

class StaticControl : public ::testing::Test {
 protected:
  // A fresh host for each test, so notifications recorded in one cannot reach another.
  test::ControlHost host;
};

TEST_F(StaticControl, TextIsDrawnWithTheFormatOfItsStyle) {
  struct Case {
    DWORD style;
    UINT format;
  };
  // The left-aligned styles expand tabs, while centered and right-aligned ones do not.
  // SS_CENTERIMAGE and SS_ENDELLIPSIS both give up word breaking, the first for a single
  // vertically centered line.
  const Case cases[] = {{SS_LEFT, DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS},
                        {SS_CENTER, DT_CENTER | DT_WORDBREAK},
                        {SS_RIGHT | SS_NOPREFIX, DT_RIGHT | DT_WORDBREAK | DT_NOPREFIX},
                        {SS_LEFTNOWORDWRAP, DT_LEFT | DT_EXPANDTABS},
                        {SS_LEFT | SS_CENTERIMAGE, DT_LEFT | DT_EXPANDTABS | DT_SINGLELINE | DT_VCENTER},
                        {SS_LEFT | SS_ENDELLIPSIS, DT_LEFT | DT_EXPANDTABS | DT_END_ELLIPSIS}};
  for (const Case& c : cases) {
    const HWND label = host.add(WC_STATIC, u"Speed\tkm/h", c.style, RECT{10, 10, 200, 30}, 0xFFFF);
    // The recorder must exist before UpdateWindow, which paints the label at once instead of
    // waiting for the message loop.
    platform::DrawRecorder recorder;
    UpdateWindow(label);
    const auto draws = recorder.callsNamed("DrawText");
    // Stops the test here, since back() on an empty list is undefined.
    ASSERT_FALSE(draws.empty()) << c.style;
    EXPECT_EQ(draws.back().string(1), u"Speed\tkm/h");
    EXPECT_EQ(static_cast<UINT>(draws.back().integer(6)), c.format) << c.style;
    // The labels share one rectangle in the same host, so each goes before the next is made.
    DestroyWindow(label);
  }
}

TEST_F(StaticControl, OnlyNotifyingStaticsTakeTheMouse) {
  const HWND plain = host.add(WC_STATIC, u"Name", SS_LEFT, RECT{10, 10, 100, 30}, 20);
  const HWND notifying = host.add(WC_STATIC, u"Link", SS_LEFT | SS_NOTIFY, RECT{10, 40, 100, 60}, 21);
  // This point lies inside the plain label, yet WindowFromPoint must name the host: without
  // SS_NOTIFY the static lets the mouse through to its parent.
  POINT p{20, 20};
  ClientToScreen(host.handle(), &p);
  EXPECT_EQ(WindowFromPoint(p), host.handle());
  host.input().click(notifying, POINT{5, 5});
  host.input().click(plain, POINT{5, 5});
  EXPECT_EQ(host.codesOf(21), (std::vector<UINT>{STN_CLICKED}));
  EXPECT_TRUE(host.codesOf(20).empty());
  EXPECT_EQ(SendMessageW(plain, WM_GETDLGCODE, 0, 0), DLGC_STATIC);
}

TEST_F(StaticControl, AnIconStaticTakesItsIconsSizeAndReturnsThePreviousIcon) {
  platform::Image color;
  color.width = 16;
  color.height = 16;
  color.pixels.assign(256, 0xFF2040A0u);
  const HICON icon = platform::createIcon(color, std::vector<std::uint8_t>(256, 0), POINT{8, 8}, true, false);
  const HWND label = host.add(WC_STATIC, u"", SS_ICON, RECT{10, 10, 60, 60}, 22);
  // No icon was set before, hence 0. The control then shrinks from 50 by 50 to the icon's 16 by
  // 16.
  EXPECT_EQ(SendMessageW(label, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0), 0);
  RECT r{};
  GetClientRect(label, &r);
  EXPECT_EQ(r, (RECT{0, 0, 16, 16}));
  EXPECT_EQ(SendMessageW(label, STM_GETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
  // Setting a null icon takes the current one out and returns it, so the control no longer uses it
  // when the test destroys it.
  EXPECT_EQ(SendMessageW(label, STM_SETICON, 0, 0), reinterpret_cast<LRESULT>(icon));
  DestroyIcon(icon);
}

}  // namespace
