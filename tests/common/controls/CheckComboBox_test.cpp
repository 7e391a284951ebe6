// The check combo box: marks turned over by clicks and Space in the open list, which stays
// open, and the field's text joined by the locale's list separator; pictures closed and open.
#include "common/controls/CheckComboBox.h"

#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "support/control_page_tools.h"

namespace {

constexpr DWORD kStyle = CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS | WS_VSCROLL;

class CCheckComboBoxTest : public ::testing::Test {
 protected:
  void TearDown() override { platform::setUserLocale(nullptr); }

  std::unique_ptr<CCheckComboBox> make(RECT r = RECT{10, 10, 190, 120}) {
    auto combo = std::make_unique<CCheckComboBox>();
    EXPECT_TRUE(test::attach(page, *combo, u"ComboBox", u"", kStyle, r, 40));
    for (const char16_t* item : {u"Person", u"Car", u"Bicycle"}) combo->AddString(item);
    return combo;
  }
  // The open list's window, from the point below the field.
  HWND listOf(CCheckComboBox& combo) {
    RECT list{};
    combo.GetDroppedControlRect(&list);
    RECT field{};
    combo.GetWindowRect(&field);
    return WindowFromPoint(POINT{list.left + 5, field.bottom + 4});
  }

  test::ControlPage page{SIZE{200, 130}};
};

TEST_F(CCheckComboBoxTest, ClicksInTheOpenListTurnMarksOverAndKeepItOpen) {
  platform::setUserLocale("en_US.UTF-8");
  auto combo = make();
  EXPECT_EQ(combo->GetCheckedText(), u"");
  combo->ShowDropDown(TRUE);
  page.pump();
  const HWND list = listOf(*combo);
  ASSERT_NE(list, nullptr);
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);  // the list asks for its colours
  const int row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  auto input = page.input();
  input.click(list, POINT{30, row / 2});
  input.click(list, POINT{30, 2 * row + row / 2});
  EXPECT_TRUE(combo->GetDroppedState());
  EXPECT_EQ(combo->GetCheck(0), 1);
  EXPECT_EQ(combo->GetCheck(1), 0);
  EXPECT_EQ(combo->GetCheck(2), 1);
  EXPECT_EQ(combo->GetCheckedText(), u"Person, Bicycle");
  input.click(list, POINT{30, row / 2});
  EXPECT_EQ(combo->GetCheck(0), 0);
  EXPECT_EQ(combo->GetCheck(3), CB_ERR);
  EXPECT_EQ(combo->SetCheck(-1, true), CB_ERR);
  combo->ShowDropDown(FALSE);
}

TEST_F(CCheckComboBoxTest, SpaceMarksTheCurrentItemWhileTheListIsOpen) {
  auto combo = make();
  combo->SetFocus();
  combo->SetCurSel(1);
  auto input = page.input();
  input.key(VK_SPACE);
  EXPECT_EQ(combo->GetCheck(1), 0);  // closed: nothing to mark
  combo->ShowDropDown(TRUE);
  input.key(VK_SPACE);
  EXPECT_EQ(combo->GetCheck(1), 1);
  EXPECT_TRUE(combo->GetDroppedState());
  combo->ShowDropDown(FALSE);
}

TEST_F(CCheckComboBoxTest, TheFieldJoinsTheMarkedItemsWithTheLocalesListSeparator) {
  platform::setUserLocale("de_DE.UTF-8");
  auto combo = make();
  combo->CheckAll(true);
  combo->SetCheck(1, false);
  EXPECT_EQ(combo->GetCheckedText(), u"Person; Bicycle");

  const platform::Image closed = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(closed, test::controlPicturePath("check_combo_box")));
  combo->ShowDropDown(TRUE);
  page.pump();
  const HWND list = listOf(*combo);
  ASSERT_NE(list, nullptr);
  RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  const platform::Image open = platform::composeWindow(list);
  EXPECT_TRUE(platform::writePng(open, test::controlPicturePath("check_combo_box_open")));
  // The check box of the first row holds its mark: dark ink inside the white box.
  const int row = static_cast<int>(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
  int ink = 0;
  for (int y = 0; y < row; ++y) {
    for (int x = 3; x < 15; ++x) ink += (open.at(x, y) & 0xFFFFFFu) == 0 ? 1 : 0;
  }
  EXPECT_GT(ink, 5);
  combo->ShowDropDown(FALSE);
}

}  // namespace
