// The task label and the coloured static: the click and help they pass to the parent, and the
// colours they paint in.
#include "common/controls/TaskLabel.h"

#include <gtest/gtest.h>

#include "common/controls/ColorScheme.h"
#include "common/controls/ColorStatic.h"
#include "common/controls/ControlNotifications.h"
#include "platform/gdi_objects.h"
#include "platform/system_params.h"
#include "support/control_page_tools.h"

namespace {

// Attaches labels to a page window, drives them with clicks, messages and setters, then checks
// what the page received and what was painted. Task labels are judged by the command code, the
// help count and the focus, coloured statics by their colour getters and the size of the
// platform's brush table. The painting tests set their colours first and take one picture
// afterwards, from which the samples are read. Samples pass through a mask that drops the top
// byte, so only red, green and blue are compared.
std::uint32_t pixel(const platform::Image& picture, int x, int y) { return picture.at(x, y) & 0xFFFFFFu; }

// A page that counts the help requests it gets.
class HelpPage : public test::ControlPage {
 public:
  HelpPage() : test::ControlPage(SIZE{250, 40}) {}
  int helpRequests = 0;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
    // Counts first and still forwards the message, so the page handles help as it would without
    // the counter.
    if (message == WM_HELP) ++helpRequests;
    return test::ControlPage::WindowProc(message, wParam, lParam);
  }
};

TEST(CTaskLabel, AClickIsPostedToTheParentAndTheAlarmChangesTheBrush) {
  test::ControlPage page(SIZE{250, 40});
  CTaskLabel normal, alarm;
  const RECT a{10, 10, 110, 30};
  const RECT b{120, 10, 220, 30};
  ASSERT_TRUE(test::attach(page, normal, u"Static", u"Field task", SS_LEFT | SS_NOTIFY, a, 80));
  ASSERT_TRUE(test::attach(page, alarm, u"Static", u"Line task", SS_LEFT | SS_NOTIFY, b, 81));
  alarm.SetAlarm(true);
  page.input().click(normal.m_hWnd, POINT{5, 5});
  // The whole list is compared, so a second notification would fail too. It must be an ASSERT,
  // because the next line calls back(), which is undefined on an empty list.
  ASSERT_EQ(test::commandCodesOf(page, 80), (std::vector<UINT>{TL_CLICKED}));
  EXPECT_EQ(reinterpret_cast<HWND>(page.commands.back().lParam), normal.m_hWnd);

  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("task_label")));
  // The sample is at (107, 27): inside the rectangle, whose right and bottom edges are exclusive,
  // and at the far end from the left-aligned text.
  EXPECT_EQ(pixel(picture, a.right - 3, a.bottom - 3), colorrefToDibPixel(ColorScheme::instance()->getColor(kBackTask)));
  EXPECT_EQ(pixel(picture, b.right - 3, b.bottom - 3), colorrefToDibPixel(ColorScheme::instance()->getColor(kBackAlarmTask)));
}

TEST(CTaskLabel, HelpGoesToTheParentAndTheLabelTakesTheFocus) {
  HelpPage page;
  CTaskLabel label;
  ASSERT_TRUE(test::attach(page, label, u"Static", u"Task", SS_LEFT | SS_NOTIFY, RECT{10, 10, 110, 30}, 82));
  HELPINFO info{};
  info.cbSize = sizeof info;
  // SendMessage returns only after the message is handled, so the local info stays valid and the
  // count can be read without pumping.
  label.SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(page.helpRequests, 1);
  EXPECT_EQ(CWnd::GetFocus(), &label);
}

TEST(CColorStatic, PaintsInItsColoursAndMinusOneMeansTheSystemColour) {
  test::ControlPage page(SIZE{250, 40});
  CColorStatic label, system;
  const RECT a{10, 10, 110, 30};
  const RECT b{120, 10, 220, 30};
  ASSERT_TRUE(test::attach(page, label, u"Static", u"Coloured", SS_LEFT, a, 83));
  ASSERT_TRUE(test::attach(page, system, u"Static", u"System", SS_LEFT, b, 84));
  // Counted after both controls are attached, so that any growth would come from the two colour
  // setters that follow.
  const std::size_t brushes = platform::brushTable().size();
  label.SetBkColor(RGB(0x20, 0x40, 0x80));
  label.SetTextColor(RGB(255, 255, 255));
  EXPECT_EQ(platform::brushTable().size(), brushes);
  // An explicit colour goes in first, so the check below proves a return to the system colour and
  // not just an untouched default.
  system.SetBkColor(RGB(1, 2, 3));
  system.SetBkColor(CColorStatic::kSystemColor);
  EXPECT_EQ(system.GetBkColor(), GetSysColor(COLOR_BTNFACE));
  system.SetTextColor(CColorStatic::kSystemColor);
  EXPECT_EQ(system.GetTextColor(), GetSysColor(COLOR_BTNTEXT));
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("color_static")));
  // COLORREF keeps red in its low byte and the picture keeps it in the high one: RGB(0x20, 0x40,
  // 0x80) is 0x804020 as a COLORREF and 0x204080 here.
  EXPECT_EQ(pixel(picture, a.right - 3, a.bottom - 3), 0x204080u);
  EXPECT_EQ(pixel(picture, b.right - 3, b.bottom - 3), colorrefToDibPixel(GetSysColor(COLOR_BTNFACE)));
}

}  // namespace
