// The title panel: its place and size, its fonts (given or made), the statics moved when the
// texts do not fit, later texts, the header colour and the two-coloured line at the bottom, and
// the panel deleting itself with its window.
#include "common/controls/TitleDialog.h"

#include <gtest/gtest.h>

#include <string>

#include "common/controls/ColorScheme.h"
#include "support/control_page.h"

namespace {

// Creates title panels on a white page and reads their child statics back through window calls:
// place relative to the panel, font and text. The panels are made with new and not deleted here,
// because each deletes itself with its window; a test therefore ends by destroying the panel or
// its page and must not use the pointer after that. The constructor already lays out the texts, so
// geometry is measured straight after it, and a later title is checked against that first layout.
// Only the colour test paints and samples pixels.
CRect childRect(const CTitleDialog& panel, int id) {
  CRect r;
  ::GetWindowRect(::GetDlgItem(panel.m_hWnd, id), &r);
  CRect origin;
  panel.GetWindowRect(&origin);
  r.OffsetRect(-origin.left, -origin.top);
  return r;
}

LOGFONTW fontOf(const CTitleDialog& panel, int id) {
  // Zeroed first, so if the static reports no font the checks see height 0 and an empty face name
  // instead of stray memory.
  LOGFONTW lf{};
  const auto font = reinterpret_cast<HFONT>(::SendMessageW(::GetDlgItem(panel.m_hWnd, id), WM_GETFONT, 0, 0));
  GetObjectW(font, sizeof lf, &lf);
  return lf;
}

std::u16string textOf(const CTitleDialog& panel, int id) {
  CString text;
  panel.GetDlgItem(id)->GetWindowText(text);
  return text.str();
}

class TitleDialogTest : public ::testing::Test {
 protected:
  // The white page lets the colour test tell the panel's last column from the page beside it.
  TitleDialogTest() : m_page(SIZE{400, 300}, RGB(255, 255, 255)) {}
  test::ControlPage m_page;
};

TEST_F(TitleDialogTest, APanelOfTheTopLeftWithABoldCopyOfTheDialogFont) {
  auto* panel = new CTitleDialog(&m_page, u"Camera Calibration", u"Draw lines on the ground.", nullptr, nullptr);
  ASSERT_NE(panel->m_hWnd, nullptr);
  CRect r;
  panel->GetWindowRect(&r);
  // GetWindowRect gives screen coordinates, so this holds only while the page's client area starts
  // at the screen origin.
  EXPECT_EQ(r, CRect(0, 0, CTitleDialog::kWidth, CTitleDialog::kHeight));
  EXPECT_TRUE(panel->IsWindowVisible());
  EXPECT_EQ(panel->GetParent()->m_hWnd, m_page.m_hWnd);
  EXPECT_EQ(textOf(*panel, CTitleDialog::kTitleId), u"Camera Calibration");
  EXPECT_EQ(textOf(*panel, CTitleDialog::kSubtitleId), u"Draw lines on the ground.");
  const LOGFONTW bold = fontOf(*panel, CTitleDialog::kTitleId);
  const LOGFONTW text = fontOf(*panel, CTitleDialog::kSubtitleId);
  EXPECT_EQ(bold.lfHeight, 16);
  EXPECT_EQ(bold.lfWeight, FW_BOLD);
  EXPECT_EQ(std::u16string(bold.lfFaceName), u"Tahoma");
  // A negative height is the character height: 8 points at 96 dpi are 8 * 96 / 72 = 10.67, rounded
  // to 11. The positive 16 of the title is a cell height, which includes the internal leading.
  EXPECT_EQ(text.lfHeight, -11);  // the dialog font, Tahoma 8
  EXPECT_EQ(text.lfWeight, FW_NORMAL);
  EXPECT_NE(panel->textFont(), nullptr);
  // Both fit: the statics stay where the template puts them (9, 5 and 7, 19 dialog units).
  CRect title(9, 5, 189, 20);
  CRect subtitle(7, 19, 205, 64);
  // Converts in place from dialog units to pixels, so the expected places follow the dialog font
  // instead of being fixed pixel numbers.
  panel->MapDialogRect(&title);
  panel->MapDialogRect(&subtitle);
  EXPECT_EQ(childRect(*panel, CTitleDialog::kTitleId), title);
  EXPECT_EQ(childRect(*panel, CTitleDialog::kSubtitleId), subtitle);
  panel->DestroyWindow();  // deletes the panel
}

TEST_F(TitleDialogTest, ATitleTooLongForOneLineGetsTwoLinesAndTheSubtitleFollows) {
  // The panel holds this font by address, as the titleFont check shows, so the font has to outlive
  // it; the panel is destroyed before this local goes out of scope.
  CFont given;
  given.CreateFont(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  auto* panel = new CTitleDialog(&m_page, u"A title far too long for the single line of the header panel",
                                 u"Short.", &given, nullptr);
  EXPECT_EQ(panel->titleFont(), &given);
  const CRect title = childRect(*panel, CTitleDialog::kTitleId);
  const CRect subtitle = childRect(*panel, CTitleDialog::kSubtitleId);
  // The rectangle is one pixel taller than its text. What remains is the height of both lines
  // together, hence the check that it is even.
  const int line = title.Height() - 1;  // one line of the title, doubled
  EXPECT_EQ(title.left, 14);
  EXPECT_EQ(title.Width(), 270);
  EXPECT_EQ(line % 2, 0);
  // The texts are pushed up from 67 by their heights, but start no lower than 10. With a title of
  // 26 and a subtitle of 13, 67 - 26 - 13 = 28, so 10 is used.
  EXPECT_EQ(title.top, std::min(67 - line - (subtitle.Height() - 1), 10));
  EXPECT_EQ(subtitle.top, title.top + line + 2);
  EXPECT_EQ(subtitle.left, 14);
  // A later title keeps the places.
  panel->SetTitle(u"Other");
  EXPECT_EQ(childRect(*panel, CTitleDialog::kTitleId), title);
  EXPECT_EQ(textOf(*panel, CTitleDialog::kTitleId), u"Other");
  panel->DestroyWindow();
}

TEST_F(TitleDialogTest, TextsHigherThanSeventyPixelsGetTwentyFiveAndFortyFive) {
  std::u16string subtitle;
  // 40 times 16 characters make 640, which wrap to many lines in a width of 270.
  for (int i = 0; i < 40; ++i) subtitle += u"words that wrap ";
  auto* panel = new CTitleDialog(&m_page, u"A title far too long for the single line of the header panel",
                                 subtitle.c_str(), nullptr, nullptr);
  const CRect title = childRect(*panel, CTitleDialog::kTitleId);
  const CRect text = childRect(*panel, CTitleDialog::kSubtitleId);
  // With the fixed heights 25 and 45 the top is 67 - 25 - 45 = -3, so the title starts above the
  // panel's edge. The subtitle then runs from -3 + 25 + 2 = 24 to 70.
  EXPECT_EQ(title, CRect(14, -3, 14 + 270, -3 + 26));
  EXPECT_EQ(text, CRect(14, -3 + 25 + 2, 14 + 270, -3 + 27 + 46));
  panel->DestroyWindow();
}

TEST_F(TitleDialogTest, AGivenFontReplacesAMadeOneLater) {
  auto* panel = new CTitleDialog(&m_page, u"Title", u"Text", nullptr, nullptr);
  CFont given;
  given.CreateFont(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  // The panel was built without a font and made its own; from here it points at the test's font,
  // which must stay alive until DestroyWindow.
  panel->SetSubtitle(u"Other text", &given);
  EXPECT_EQ(panel->textFont(), &given);
  EXPECT_EQ(fontOf(*panel, CTitleDialog::kSubtitleId).lfHeight, -13);
  EXPECT_EQ(textOf(*panel, CTitleDialog::kSubtitleId), u"Other text");
  panel->DestroyWindow();
}

TEST_F(TitleDialogTest, TheHeaderColourAndTheTwoColouredLineAtTheBottom) {
  const ColorScheme* scheme = ColorScheme::instance(-1);
  auto* panel = new CTitleDialog(&m_page, u"Camera Calibration", u"Draw lines on the ground.", nullptr, nullptr);
  panel->MoveWindow(0, 0, CTitleDialog::kWidth, 74);  // as most pages place it
  m_page.paint();
  EXPECT_TRUE(platform::writePng(m_page.picture(), test::controlPicturePath("title_dialog")));
  EXPECT_EQ(m_page.pixel(300, 50), colorrefToDibPixel(scheme->getColor(kBackHeader)));
  EXPECT_EQ(m_page.pixel(0, 71), colorrefToDibPixel(scheme->getColor(kPenLine)));
  // Column 312 is the panel's last one, so this row and the one above are checked out to the edge;
  // at 313 the page begins.
  EXPECT_EQ(m_page.pixel(312, 72), colorrefToDibPixel(scheme->getColor(kPenShadow)));
  EXPECT_EQ(m_page.pixel(312, 71), colorrefToDibPixel(scheme->getColor(kPenLine)));
  EXPECT_EQ(m_page.pixel(313, 71), 0xFFFFFFu);  // the page beside the panel
  // The statics show the header colour with the text colour of the scheme.
  const platform::Image picture = m_page.picture();
  int text = 0;
  for (int y = 30; y < 45; ++y) {
    // Adds one for each exact match, so blended pixels at the edges of the letters are not
    // counted.
    for (int x = 10; x < 200; ++x) text += (picture.at(x, y) & 0xFFFFFFu) == colorrefToDibPixel(scheme->getColor(kForeText));
  }
  EXPECT_GT(text, 30);
  m_page.DestroyWindow();  // the panel goes with its parent, and deletes itself
}

}  // namespace
