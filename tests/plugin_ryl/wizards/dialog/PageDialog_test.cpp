// The page frame and the element pages' base: where a page is placed from its element's
// attributes, the frame's lines and colours, its buttons' captions and states, the help and the
// shown/hidden notices it passes on; with the picture of the frame's buttons in their states.
#include "plugin_ryl/wizards/dialog/PageDialog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/controls/TitleDialog.h"
#include "common/wizard/template/WizardTemplate.h"
#include "platform/keys.h"
#include "plugin_ryl/wizards/dialog/DrawLines.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/PlainWizardPage.h"
#include "support/wizard_harness.h"

namespace {

namespace fs = std::filesystem;

// Drives a real wizard session, or a bare page or line object, inside a test panel and checks the
// resulting windows, pixels and texts. The frame tests turn an XML text into a temporary file,
// open a session on it, start it and then inspect the frame of the current page. The placement
// tests need no session: they build plain pages on an element and recompute the expected rectangle
// from its attributes. Colours are converted here to the pixel format of the panel's picture, so
// that painted lines can be compared with the colour scheme.
std::uint32_t pixelOf(COLORREF colour) { return colorrefToDibPixel(colour); }

// Members are built in the order they are declared: the panel must exist before the fake interface
// and the task list take its window handle. The session belongs to the interface, so the pointer
// that open() returns is borrowed.
class PageFrameTest : public ::testing::Test {
 protected:
  PageFrameTest() : m_ui(m_panel.m_hWnd) {
    // Messages left by an earlier test are taken out first, so they can't be mistaken for this
    // one's.
    wizardtest::takeMessages();
    m_ui.taskList = &m_list;
  }
  ~PageFrameTest() override {
    // Members are destroyed in reverse order, which would take the list window away before the
    // interface and its session. Ending the session here lets it close while its panel and list
    // still exist.
    m_ui.session.reset();
    fs::remove(m_path);
  }
  WizardSession* open(const std::string& text) {
    // The stream is a temporary that closes at the end of this statement, so the whole text is on
    // disk before the session reads it.
    std::ofstream(m_path, std::ios::binary) << text;
    m_ui.session = std::make_unique<WizardSession>(cstring(m_path.c_str()), &m_ui, cwstring(u"Task"), 0);
    return m_ui.session.get();
  }
  CPageDialog* frame() const { return m_ui.session->currentPage()->frame(); }

  wizardtest::Panel m_panel;
  wizardtest::FakeUi m_ui;
  wizardtest::PlainPanelWindow m_list{m_panel.m_hWnd};
  // The process id in the name keeps test processes that run at the same time from overwriting
  // each other's wizard.
  std::string m_path = (fs::temp_directory_path() / ("ryl_frame_" + std::to_string(::getpid()) + ".xml")).string();
};

// A page whose descriptors are given, with one element whose attributes place its page.
std::string wizardWith(const std::string& buttons, const std::string& element = "") {
  // The element comes before the buttons in the page, the reverse of the parameter order. Page "a"
  // comes first, so Previous has nowhere to go, and the empty page "b" gives Next a target.
  return "<wizard xmlversion=\"0\" wizardtype=\"1\"><page id=\"a\" title=\"Object in field\" subtitle=\"Select the field.\" "
         "desc=\"HelpA\">" + element + buttons + "</page><page id=\"b\"></page><script>''</script></wizard>";
}

TEST_F(PageFrameTest, TheFrameShowsItsTitleTheDoubleLineAndTheDefaultOrGivenCaptions) {
  // One button gets its own title and the others none, so a single session shows both the given
  // and the default captions. The two elements split the page's height into an upper and a lower
  // half.
  WizardSession* session = open(wizardWith("<element type=\"cbutton\" id=\"next\" title=\"Weiter\"></element>",
                                           "<element type=\"selectarea\" id=\"x\" height=\"50\"></element>"
                                           "<element type=\"selectlines\" id=\"y\" top=\"50\" height=\"50\"></element>"));
  session->start();
  CPageDialog* f = frame();
  ASSERT_NE(f, nullptr);
  CString caption;
  f->button(kIdNext)->GetWindowText(caption);
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(caption)), u"Weiter");
  f->button(kIdPrevious)->GetWindowText(caption);
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(caption)), u"Previous");
  f->button(kIdCancel)->GetWindowText(caption);
  EXPECT_EQ(std::u16string(static_cast<LPCWSTR>(caption)), u"Cancel");
  ASSERT_NE(f->titleHeader(), nullptr);
  EXPECT_TRUE(::IsWindowVisible(f->titleHeader()->m_hWnd));
  // The picture is read from what has been painted, so the paint must come before it.
  m_panel.paint();
  const platform::Image picture = m_panel.picture();
  EXPECT_TRUE(platform::writePng(picture, wizardtest::picturePath("page_frame")));
  const ColorScheme* scheme = ColorScheme::instance(-1);
  // The mask drops the top byte and compares just the three colour bytes. The double line is a
  // shadow row with a line-coloured row directly below it, sampled at one column.
  EXPECT_EQ(picture.at(150, CDrawLines::kFrameSeparatorY) & 0xFFFFFF, pixelOf(scheme->getColor(kPenShadow)));
  EXPECT_EQ(picture.at(150, CDrawLines::kFrameSeparatorY + 1) & 0xFFFFFF, pixelOf(scheme->getColor(kPenLine)));
  EXPECT_EQ(picture.at(CDrawLines::kFrameWidth, 300) & 0xFFFFFF, pixelOf(scheme->getColor(kPenShadow)));
  // Hiding the frame hides its header.
  f->ShowWindow(SW_HIDE);
  EXPECT_FALSE(::IsWindowVisible(f->titleHeader()->m_hWnd));
}

TEST_F(PageFrameTest, TheButtonsShowTheirStatesInTheControls) {
  // Each row gives the button elements and the states they should lead to. Previous has just a
  // visibility column, because on the first page it is disabled in every row.
  struct Case {
    const char* name;
    std::string buttons;
    bool previousVisible, nextOn, finishOn, cancelOn;
  };
  const Case cases[] = {
      {"defaults", "", true, true, true, true},
      {"next off", "<element type=\"cbutton\" id=\"next\" deactivate=\"1\"></element>", true, false, true, true},
      {"finish needs an answer", "<element type=\"cbutton\" id=\"finish\" notempty=\"a.x\"></element>", true, true, false, true},
      {"cancel off, previous hidden",
       "<element type=\"cbutton\" id=\"cancel\" deactivate=\"1\"></element><element type=\"cbutton\" id=\"previous\" invisible=\"1\"></element>",
       false, true, true, false},
  };
  std::vector<platform::Image> rows;
  for (const Case& c : cases) {
    // Element "x" is present in each case and has no value yet. That is why notempty="a.x" keeps
    // Finish disabled in the third case.
    WizardSession* session = open(wizardWith(c.buttons, "<element type=\"selectarea\" id=\"x\"></element>"));
    session->start();
    CPageDialog* f = frame();
    EXPECT_EQ(::IsWindowVisible(f->button(kIdPrevious)->m_hWnd) != FALSE, c.previousVisible) << c.name;
    EXPECT_FALSE(::IsWindowEnabled(f->button(kIdPrevious)->m_hWnd)) << c.name;  // the first page
    EXPECT_EQ(::IsWindowEnabled(f->button(kIdNext)->m_hWnd) != FALSE, c.nextOn) << c.name;
    EXPECT_EQ(::IsWindowEnabled(f->button(kIdFinish)->m_hWnd) != FALSE, c.finishOn) << c.name;
    EXPECT_EQ(::IsWindowEnabled(f->button(kIdCancel)->m_hWnd) != FALSE, c.cancelOn) << c.name;
    m_panel.paint();
    // Right and bottom are exclusive, so the strip cut from the picture is 318 pixels wide and 81
    // high.
    RECT area{0, 400, 318, 481};
    platform::Image picture = m_panel.picture();
    platform::Image strip;
    strip.width = area.right - area.left;
    strip.height = area.bottom - area.top;
    // Pixels are appended row by row from the left, the order in which the image stores them;
    // swapping the loops would scramble the strip.
    for (int y = area.top; y < area.bottom; ++y)
      for (int x = area.left; x < area.right; ++x) strip.pixels.push_back(picture.at(x, y));
    rows.push_back(strip);
    // The session is ended before the next case opens another one on the same panel and file.
    m_ui.session->cancel();
  }
  // All strips have the same width, so joining their pixel lists stacks them: four cases of 81
  // rows make a picture 324 rows high.
  platform::Image all;
  all.width = rows[0].width;
  for (const auto& r : rows) {
    all.height += r.height;
    all.pixels.insert(all.pixels.end(), r.pixels.begin(), r.pixels.end());
  }
  EXPECT_TRUE(platform::writePng(all, wizardtest::picturePath("page_frame_buttons")));
}

TEST_F(PageFrameTest, HelpAndTheShownNoticeReachTheElementPages) {
  WizardSession* session = open(wizardWith("", "<element type=\"selectarea\" id=\"x\"></element>"));
  session->start();
  EXPECT_EQ(m_ui.helpPageName, cwstring(u"HelpA"));
  // The path is the page id and the element id joined by a dot.
  CWizardDialog* page = session->getTemplate()->findElementByPath("a.x")->getPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(::IsChild(frame()->m_hWnd, page->m_hWnd));
  ::SendMessageW(frame()->m_hWnd, WM_HELP, 0, 0);
  ::SendMessageW(page->m_hWnd, WM_HELP, 0, 0);
  // One message went to the frame and one to the element page. SendMessage returns after the
  // message is handled, so both calls are already counted here.
  EXPECT_EQ(m_ui.helpShown, 2);
  // The page goes with its frame when the session ends.
  const HWND pageWindow = page->m_hWnd;
  // The handle was copied beforehand because the page object must not be touched once its window
  // is gone.
  session->cancel();
  EXPECT_FALSE(::IsWindow(pageWindow));
}

TEST_F(PageFrameTest, APageWithoutElementsShowsOnlyItsFrameAndTakesTheFocus) {
  WizardSession* session = open(wizardWith(""));
  session->start();
  const HWND focus = ::GetFocus();
  // The focus may lie on the frame itself or on a window inside it, such as a button; both count
  // as the frame having it.
  EXPECT_TRUE(focus == frame()->m_hWnd || ::IsChild(frame()->m_hWnd, focus));
  EXPECT_EQ(session->currentPage()->getChildOrder().size(), 0u);
}

// ---- The element pages' base ----

class PlacementTest : public ::testing::Test {
 protected:
  PlacementTest() : m_ui(m_panel.m_hWnd) {}
  wizardtest::Panel m_panel;
  wizardtest::FakeUi m_ui;
};

TEST_F(PlacementTest, HeightAndTopAttributesPlaceThePageInPercentOfItsHeight) {
  // A null pointer means that the attribute is not set at all, which differs from "0": without a
  // height the page keeps its designed height, with "0" it has none.
  struct Case {
    const char16_t* height;
    const char16_t* top;
  };
  const Case cases[] = {{nullptr, nullptr}, {u"50", nullptr}, {u"50", u"50"}, {u"0", nullptr},
                        {u"tall", nullptr}, {u"33", u"10"}, {u"-50", nullptr}, {u"999999999", u"999999999"}};
  for (const Case& c : cases) {
    // The element is declared before the page and outlives it, since the page refers to it while
    // it is being destroyed.
    WizardElement element(5);
    if (c.height != nullptr) element.setAttribute("height", c.height);
    if (c.top != nullptr) element.setAttribute("top", c.top);
    auto* page = new CPlainWizardPage(nullptr, &m_panel, &element);
    ASSERT_NE(page->m_hWnd, nullptr);
    // The designed size, as the template makes it.
    CPlainWizardPage designed(nullptr, &m_panel, nullptr);
    RECT d{};
    designed.GetWindowRect(&d);
    // A difference of two screen coordinates needs no conversion, unlike the position checked
    // further down.
    const long long h = d.bottom - d.top;
    // Pages start 98 pixels below the panel's top. With a designed height of 200, height 50 takes
    // 100 off the bottom and gives 98 to 198; top 50 then moves both edges by 100, to 198 and 298.
    long long top = 98;
    long long bottom = 98 + h;
    if (c.height != nullptr) {
      // Text that is no number counts as 0. It is handled apart because stoll would throw on it.
      const long long hv = std::u16string(c.height) == u"tall" ? 0 : std::stoll(cstring(c.height).c_str());
      bottom -= (100 - hv) * h / 100;
    }
    if (c.top != nullptr) {
      // The 64-bit type matters: 999999999 times a height of 200 is far beyond 32 bits.
      const long long shift = std::stoll(cstring(c.top).c_str()) * h / 100;
      top += shift;
      bottom += shift;
    }
    RECT r{};
    page->GetWindowRect(&r);
    m_panel.ScreenToClient(&r);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.right - r.left, (d.right - d.left) - 6);
    // Exact edges are compared just for rectangles a window can have. Height -50 puts the bottom
    // above the top, and the huge top passes 32767, so both go to the other branch.
    if (bottom - top >= 0 && top < 32767) {
      EXPECT_EQ(r.top, top) << cstring(c.height != nullptr ? c.height : u"").c_str();
      EXPECT_EQ(r.bottom - r.top, bottom - top) << cstring(c.height != nullptr ? c.height : u"").c_str();
    } else {
      EXPECT_GE(r.bottom - r.top, 0);  // attributes out of any range leave a window of no height
    }
    EXPECT_EQ(element.getPage(), nullptr);  // the plain page made here was not given to the element
    page->DestroyWindow();  // deletes the page
  }
}

TEST_F(PlacementTest, APageThatGoesFirstClearsItsElementsPointerAndHelpWithoutSessionDoesNothing) {
  WizardElement element(5);
  auto* page = new CPlainWizardPage(nullptr, &m_panel, &element);
  // Building a page on an element does not register it there, so the link that the destruction has
  // to clear is made by hand.
  element.setPage(page);
  EXPECT_EQ(page->showHelp(), 0);
  EXPECT_EQ(m_ui.helpShown, 0);
  page->DestroyWindow();
  EXPECT_EQ(element.getPage(), nullptr);
}

TEST(CDrawLines, ControlColoursAndTheSettingsVariant) {
  wizardtest::Panel panel;
  CDrawLines lines;
  CClientDC dc(&panel);
  EXPECT_EQ(lines.CtlColor(&dc, nullptr, CTLCOLOR_EDIT), lines.fieldBrush());
  EXPECT_EQ(lines.CtlColor(&dc, nullptr, CTLCOLOR_LISTBOX), lines.fieldBrush());
  EXPECT_EQ(lines.CtlColor(&dc, nullptr, CTLCOLOR_STATIC), lines.pageBrush());
  // Asking for the brush also sets the text colour and the transparent background mode on the
  // device context, which is what these two lines read back.
  EXPECT_EQ(dc.GetTextColor(), ColorScheme::instance(-1)->getColor(kForeText));
  EXPECT_EQ(dc.GetBkMode(), TRANSPARENT);
  for (UINT kind : {CTLCOLOR_MSGBOX, CTLCOLOR_BTN, CTLCOLOR_DLG, CTLCOLOR_SCROLLBAR})
    EXPECT_EQ(lines.CtlColor(&dc, nullptr, kind), lines.pageBrush());
  const HBRUSH given = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  // The variant with a given brush answers differently by control: edit fields get the given
  // brush, static texts the field brush instead of the page brush, and the dialog its own brush.
  EXPECT_EQ(lines.CtlColorWithBrush(&dc, nullptr, CTLCOLOR_EDIT, given), given);
  EXPECT_EQ(lines.CtlColorWithBrush(&dc, nullptr, CTLCOLOR_STATIC, given), lines.fieldBrush());
  EXPECT_EQ(lines.CtlColorWithBrush(&dc, nullptr, CTLCOLOR_DLG, given), lines.dialogBrush());
}

}  // namespace
