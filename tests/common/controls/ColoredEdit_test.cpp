// The coloured edit field, combo box and list box: the colours they paint with, the frame of the
// field, the Enter notification, the edit part of the combo box and the kept item texts of the
// list; pictures of each in its states.
#include "common/controls/ColoredEdit.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/controls/ColorScheme.h"
#include "common/controls/ColoredCombo.h"
#include "common/controls/ColoredListBox.h"
#include "common/controls/ControlNotifications.h"
#include "platform/gdi_objects.h"
#include "support/control_page_tools.h"

namespace {

// With three equal channels this grey reads the same as a COLORREF and as a pixel, though the two
// store red and blue in opposite order.
constexpr COLORREF kGrey = RGB(0xE0, 0xE0, 0xE0);
constexpr COLORREF kInk = RGB(0x20, 0x30, 0x90);

// Drops the top byte, so that the result can be compared with colorrefToDibPixel or a plain RRGGBB
// number.
std::uint32_t pixel(const platform::Image& picture, int x, int y) { return picture.at(x, y) & 0xFFFFFFu; }

TEST(CColoredEdit, StartsInTheTextBoxSlotsAndPaintsWithItsOwnBackground) {
  ColorScheme* scheme = ColorScheme::instance();
  // The slots are filled before the fields are constructed, since that is when a field takes its
  // colours from the scheme.
  scheme->setColor(kBackTextBox, kGrey);
  scheme->setColor(kForeTextBox, kInk);
  test::ControlPage page(SIZE{450, 42});
  CColoredEdit fromScheme, changed, focused, disabled;
  // Replaces the scheme's colours after construction; the two checks below show that a field keeps
  // the ones it began with. It also takes the test's colours out of the shared scheme.
  scheme->applyBuiltInScheme(0);
  EXPECT_EQ(fromScheme.GetBkColor(), kGrey);
  EXPECT_EQ(fromScheme.GetTextColor(), kInk);
  changed.SetBkColor(RGB(0xFF, 0xF0, 0xC0));
  const RECT a{10, 10, 110, 32};
  const RECT b{120, 10, 220, 32};
  ASSERT_TRUE(test::attach(page, fromScheme, u"Edit", u"1.80", ES_AUTOHSCROLL | WS_BORDER, a, 10));
  ASSERT_TRUE(test::attach(page, changed, u"Edit", u"Name", ES_AUTOHSCROLL | WS_BORDER, b, 11));
  ASSERT_TRUE(test::attach(page, focused, u"Edit", u"Focused", ES_AUTOHSCROLL | WS_BORDER, RECT{230, 10, 330, 32}, 13));
  ASSERT_TRUE(test::attach(page, disabled, u"Edit", u"Disabled", ES_AUTOHSCROLL | WS_BORDER, RECT{340, 10, 440, 32}, 14));
  disabled.EnableWindow(FALSE);
  focused.SetFocus();
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("colored_edit")));
  // Four pixels in from the lower right corner: inside the frame and right of the short text, so
  // plain background.
  EXPECT_EQ(pixel(picture, a.right - 4, a.bottom - 4), colorrefToDibPixel(kGrey));
  // RGB(0xFF, 0xF0, 0xC0) as a pixel, with red in the high byte.
  EXPECT_EQ(pixel(picture, b.right - 4, b.bottom - 4), 0xFFF0C0u);
  // The frame is the text-box pen, all round.
  const std::uint32_t frame = colorrefToDibPixel(ColorScheme::instance()->getColor(kPenTextBox));
  EXPECT_EQ(pixel(picture, a.left, a.top), frame);
  // Right and bottom lie just outside the rectangle, so the last pixel of the frame is one less on
  // both axes.
  EXPECT_EQ(pixel(picture, a.right - 1, a.bottom - 1), frame);
  EXPECT_EQ(pixel(picture, (a.left + a.right) / 2, a.bottom - 1), frame);
}

TEST(CColoredEdit, EnterPostsOneNotificationAndDoesNotReachTheField) {
  test::ControlPage page(SIZE{200, 60});
  test::PageKeyboard keyboard;
  CColoredEdit field;
  ASSERT_TRUE(test::attach(page, field, u"Edit", u"Zone", ES_AUTOHSCROLL | ES_WANTRETURN | WS_BORDER, RECT{10, 10, 110, 32}, 12));
  field.SetFocus();
  // Puts the caret behind the four letters, where a line break that got through would be added to
  // the text.
  field.SetSel(4, 4);
  // Taking the focus and placing the caret may already have sent notifications, so the list starts
  // empty for the key.
  page.commands.clear();
  auto input = page.input();
  input.keyDown(VK_RETURN);
  EXPECT_EQ(test::commandCodesOf(page, 12), (std::vector<UINT>{EN_EDITIP_ENTER}));
  input.keyUp(VK_RETURN);
  EXPECT_EQ(test::commandCodesOf(page, 12).size(), 1u);  // releasing the key posts nothing
  CString text;
  field.GetWindowText(text);
  // The unchanged text shows that the key was used up by the notification and did not go on to the
  // edit control.
  EXPECT_EQ(text, u"Zone");
}

TEST(CColoredCombo, ItsEditPartAndListDrawInItsBackground) {
  test::ControlPage page(SIZE{280, 42});
  CColoredCombo combo, disabled;
  ASSERT_TRUE(test::attach(page, combo, u"ComboBox", u"", CBS_DROPDOWN | WS_VSCROLL, RECT{10, 10, 130, 120}, 20));
  ASSERT_TRUE(test::attach(page, disabled, u"ComboBox", u"Off", CBS_DROPDOWN | WS_VSCROLL, RECT{140, 10, 260, 120}, 22));
  disabled.SetBkColor(kGrey);
  disabled.EnableWindow(FALSE);
  // Counted once the other combo box has its colour, so the two calls that follow are alone in the
  // comparison. Each must free the brush it replaces, or the table would grow.
  const std::size_t brushes = platform::brushTable().size();
  combo.SetBkColor(RGB(0xF0, 0xF0, 0xF0));
  combo.SetBkColor(kGrey);
  EXPECT_EQ(platform::brushTable().size(), brushes);  // the old brush went with the new one
  combo.SetTextColor(kInk);
  // Colours set on the combo box have to be passed on to its edit part, which is a window of its
  // own.
  EXPECT_EQ(combo.EditPart().GetBkColor(), kGrey);
  EXPECT_EQ(combo.EditPart().GetTextColor(), kInk);
  for (const char16_t* item : {u"Person", u"Car", u"Bicycle"}) combo.AddString(item);
  combo.SetCurSel(1);

  // Taken while the list is closed, though written to disk only at the end.
  platform::Image picture = test::repaintedPicture(page);
  RECT field{};
  combo.GetWindowRect(&field);
  // From screen to page coordinates, those of the picture. The field's position is screen based
  // from here back to the page's origin, while the list rectangle further down stays in screen
  // coordinates.
  page.ScreenToClient(&field);
  // Inside the edit part, right of its text.
  EXPECT_EQ(pixel(picture, field.right - 30, field.bottom - 5), colorrefToDibPixel(kGrey));

  combo.ShowDropDown(TRUE);
  page.pump();
  RECT list{};
  combo.GetDroppedControlRect(&list);
  ASSERT_GT(list.bottom, field.bottom);
  // The dropped list is a window of its own, found here by a point just above its lower edge,
  // clear of the field.
  const HWND listWindow = WindowFromPoint(POINT{list.left + 5, list.bottom - 4});
  ASSERT_NE(listWindow, nullptr);
  RedrawWindow(listWindow, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // The list is composed on its own because the picture of the page was taken before it opened.
  const platform::Image dropped = platform::composeWindow(listWindow);
  EXPECT_TRUE(platform::writePng(dropped, test::controlPicturePath("colored_combo_list")));
  EXPECT_EQ(pixel(dropped, dropped.width - 4, dropped.height - 3), colorrefToDibPixel(kGrey));
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("colored_combo")));
}

TEST(CColoredEditInCombo, AListOnlyFieldOpensTheListAndEnterClosesIt) {
  test::ControlPage page(SIZE{200, 130});
  CColoredCombo combo;
  ASSERT_TRUE(test::attach(page, combo, u"ComboBox", u"", CBS_DROPDOWN | WS_VSCROLL, RECT{10, 10, 130, 120}, 21));
  combo.AddString(u"Low");
  // The first child of a combo box of this style is its edit control.
  const HWND edit = GetWindow(combo.m_hWnd, GW_CHILD);
  ASSERT_NE(edit, nullptr);
  // Tied to the edit window by hand, and untied again by hand at the end of the test.
  ASSERT_TRUE(combo.EditPart().SubclassWindow(edit));
  combo.EditPart().SetListOnly(true);
  // In an ordinary edit part this click would just set the caret; list-only turns it into opening
  // the list.
  page.input().click(edit, POINT{5, 5});
  EXPECT_TRUE(combo.GetDroppedState());
  combo.EditPart().SendMessage(WM_KEYDOWN, VK_RETURN, 0);
  EXPECT_FALSE(combo.GetDroppedState());
  combo.EditPart().UnsubclassWindow();
}

TEST(CColoredListBox, DrawsItsKeptTextsWithTheSelectionInItsColours) {
  test::ControlPage page(SIZE{420, 80});
  CColoredListBox list, focused, disabled;
  const COLORREF selected = RGB(0x30, 0x60, 0xC0);
  // Set before the window exists, so the colours must be kept in the object and still apply once
  // it is attached.
  list.SetBkColor(kGrey);
  list.SetTextColor(kInk);
  list.SetSelectedBkColor(selected);
  list.SetSelectedTextColor(RGB(255, 255, 255));
  const RECT r{10, 10, 130, 60};
  ASSERT_TRUE(test::attach(page, list, u"ListBox", u"", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, r, 30));
  // Put in and reset first, to show that the kept texts are emptied together with the control's
  // own items.
  list.AddString(u"stale");
  list.ResetContent();
  EXPECT_TRUE(list.ItemTexts().empty());
  for (const char16_t* item : {u"Person", u"Car", u"Bicycle"}) list.AddString(item);
  EXPECT_EQ(list.ItemTexts().size(), 3u);
  // An item added past the kept texts has nothing to draw: it is left undrawn.
  list.CListBox::AddString(u"raw");
  list.SetCurSel(1);
  // The two other lists run through the same steps and part ways afterwards, one disabled and one
  // focused, for the picture.
  for (CColoredListBox* other : {&focused, &disabled}) {
    other->SetBkColor(kGrey);
    other->SetSelectedBkColor(selected);
    const int id = other == &focused ? 31 : 32;
    const RECT o{id == 31 ? 145 : 280, 10, id == 31 ? 265 : 400, 60};
    ASSERT_TRUE(test::attach(page, *other, u"ListBox", u"", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, o, id));
    for (const char16_t* item : {u"Person", u"Car", u"Bicycle"}) other->AddString(item);
    other->SetCurSel(0);
  }
  disabled.EnableWindow(FALSE);
  focused.SetFocus();
  // The style gives items one common height, so item n begins at r.top + n * height.
  const int height = list.GetItemHeight(0);
  EXPECT_GT(height, 0);
  const platform::Image picture = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("colored_list_box")));
  // Near the right edge, past the texts, so the samples hit an item's background.
  const int x = r.right - 5;
  EXPECT_EQ(pixel(picture, x, r.top + height / 2), colorrefToDibPixel(kGrey));
  EXPECT_EQ(pixel(picture, x, r.top + height + height / 2), colorrefToDibPixel(selected));
  EXPECT_EQ(pixel(picture, x, r.top + 2 * height + height / 2), colorrefToDibPixel(kGrey));
  // The fourth item is the one added past the kept texts. Its middle has to fall inside the 50
  // pixels of the list: a height of 14 gives 42 + 7 = 49 and fits, 15 would give 45 + 7 = 52 and
  // fall outside.
  EXPECT_NE(pixel(picture, x, r.top + 3 * height + height / 2), colorrefToDibPixel(kGrey));
}

// Items marked in error take the error colours, selected or not (the selected one framed in the
// selection colour); the marks go with the content.
TEST(CColoredListBox, ItemsInErrorShowTheErrorColoursUntilTheContentIsReset) {
  test::ControlPage page(SIZE{160, 80});
  CColoredListBox list;
  const COLORREF selected = RGB(0x30, 0x60, 0xC0);
  const COLORREF error = RGB(255, 255, 0);
  list.SetBkColor(kGrey);
  list.SetSelectedBkColor(selected);
  // Text colour first, then background; the samples below look for the second.
  list.SetErrorColors(kInk, error);
  const RECT r{10, 10, 130, 60};
  ASSERT_TRUE(test::attach(page, list, u"ListBox", u"", LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY, r, 30));
  for (const char16_t* item : {u"Crowd field 1", u"Crowd field 2", u"Crowd field 3"}) list.AddString(item);
  list.SetItemError(1, true);
  list.SetItemError(2, true);
  list.SetItemError(7, true);  // no such item: nothing
  // Item 2 is now both selected and in error, the case where the error background wins and the
  // selection keeps just the frame.
  list.SetCurSel(2);
  const int height = list.GetItemHeight(0);
  const platform::Image picture = test::repaintedPicture(page);
  // Further in than the list's edge by 8 pixels, so that the middle samples do not touch the
  // selection frame at the side.
  const int x = r.right - 8;
  EXPECT_EQ(pixel(picture, x, r.top + height / 2), colorrefToDibPixel(kGrey));
  EXPECT_EQ(pixel(picture, x, r.top + height + height / 2), colorrefToDibPixel(error));
  EXPECT_EQ(pixel(picture, x, r.top + 2 * height + height / 2), colorrefToDibPixel(error));
  EXPECT_EQ(pixel(picture, x, r.top + 2 * height), colorrefToDibPixel(selected));  // the frame
  list.ResetContent();
  // The same text as an item marked before: a mark must not come back with the text.
  list.AddString(u"Crowd field 2");
  EXPECT_FALSE(list.ItemError(0));
  // Asking for an item that does not exist answers false, even for the index marked in vain above.
  EXPECT_FALSE(list.ItemError(7));
}

}  // namespace
