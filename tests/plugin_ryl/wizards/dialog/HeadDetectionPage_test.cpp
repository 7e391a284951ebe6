// The head-detection page: the filter box and its options, the widths typed or set by the
// shared face-width editor's markers, and the questions about head detection and the global
// head-width range, asked when an option is chosen and when Next or Finish leaves the page.
#include "plugin_ryl/wizards/dialog/HeadDetectionPage.h"

#include <gtest/gtest.h>

#include "common/controls/ColoredButton.h"
#include "common/graphics/FaceWidthEditor.h"
#include "common/graphics/GO_Face.h"
#include "platform/modal_fakes.h"
#include "support/geometry_pages.h"

namespace {

using geopagetest::Rig;
using Page = HeadDetectionDialog;
// The path of the head-detection element on the wizard's second page. It addresses both the page's
// controls and its stored parameters.
constexpr const char* kPage = "p2.hd";
// Row 0 of the width fields belongs to the second option and is stored as d1 and d2. Row 1 belongs
// to the third option and is stored as s1 and s2.
constexpr int kMin = Page::kIdWidths[0][0];
constexpr int kMax = Page::kIdWidths[0][1];

// The wizard at its head-detection page over a 704 x 576 video.
struct HeadRig : Rig {
  // The global range 40 to 120 supplies the default widths the tests expect. With the flags at
  // 0x08 the page does not ask to switch head detection on; tests that want the question set them
  // to 0 before opening.
  HeadRig() : Rig("headdetection", geopagetest::geometryScript(), SIZE{704, 576}, SIZE{704, 576}) {
    m_ui.owner = &host().owner();
    m_ui.imageWidth = 704;
    m_ui.faceRange[0] = 40;
    m_ui.faceRange[1] = 120;
    m_ui.facts.trackingFlags = 0x08;
  }
  // Starts the wizard and steps to the second page, then drops the messages so far so that a test
  // sees just its own. The assertion leaves this function alone, not the calling test.
  void open() {
    start();
    clickFrameButton(kIdNext);
    ASSERT_NE(page<Page>(kPage), nullptr);
    wizardtest::takeMessages();
  }
  // Null when the slot is empty or holds another kind of editor, so callers assert on it before
  // use.
  FaceWidthEditor* face() { return dynamic_cast<FaceWidthEditor*>(m_ui.editorAt(Page::kFaceSlot)); }
  bool isChecked(int id) { return ::SendMessageW(item(kPage, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
};

// The shared editor already exists when the page opens, but the last editor the page asked for is
// none. Markers therefore stay off the video until the filter is switched on.
TEST(HeadDetectionPage, ANewTaskHasTheFilterOffAndNoMarkers) {
  HeadRig rig;
  rig.open();
  EXPECT_FALSE(rig.isChecked(Page::kIdFilter));
  for (const int id : Page::kIdOptions) EXPECT_FALSE(rig.isChecked(id));
  EXPECT_FALSE(rig.enabled(kPage, kMin));
  EXPECT_EQ(rig.m_ui.pageEditors.back(), Page::kNoEditor);
  ASSERT_NE(rig.face(), nullptr);
}

// The filter box and the options show their whole texts: on one line beside the mark, or, for
// a button that wraps, in lines that fit its height.
TEST(HeadDetectionPage, TheFilterBoxAndEveryOptionShowTheirWholeText) {
  // Measures each caption with the button's own font and compares the result with the room the
  // button has.
  HeadRig rig;
  rig.open();
  for (const int id : {Page::kIdFilter, Page::kIdOptions[0], Page::kIdOptions[1], Page::kIdOptions[2]}) {
    SCOPED_TRACE(id);
    const HWND button = rig.item(kPage, id);
    RECT area{};
    GetClientRect(button, &area);
    // The mark takes the left part of the button, so the text has just the remainder.
    area.left += CColoredButton::kBoxWidth;
    const bool wraps = (GetWindowLongW(button, GWL_STYLE) & BS_MULTILINE) != 0;
    WCHAR text[256] = {};
    GetWindowTextW(button, text, 256);
    const HDC dc = GetDC(button);
    // A fresh device context has a default font. Without selecting the button's font the measured
    // size would say nothing about what is shown.
    const HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(button, WM_GETFONT, 0, 0)));
    RECT needed = area;
    // DT_CALCRECT draws nothing and adjusts the rectangle. Single-line text extends its right
    // edge, while wrapped text keeps the width and grows downwards, which is why both the right
    // and the bottom edge are checked below.
    DrawTextW(dc, text, -1, &needed, DT_CALCRECT | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    ReleaseDC(button, dc);
    // An empty caption would fit anywhere, so a width above zero is required first.
    EXPECT_GT(needed.right - needed.left, 0);
    EXPECT_LE(needed.right, area.right) << std::u16string(text).size();
    EXPECT_LE(needed.bottom, area.bottom);
  }
}

// Follows the widths in both directions: from the global range into fields, parameters and
// markers, then from a typed field to the marker, and from a moved marker back to the field.
TEST(HeadDetectionPage, TheFilterTakesTheGlobalRangeAndTheMarkersFollowTheFields) {
  HeadRig rig;
  rig.open();
  // One click sets "u", picks the second option as the default and fills its widths with the
  // global 40 and 120.
  rig.click(kPage, Page::kIdFilter);
  EXPECT_TRUE(rig.isChecked(Page::kIdOptions[1]));
  EXPECT_EQ(rig.parameter(kPage, "u"), "1");
  EXPECT_EQ(rig.parameter(kPage, "r"), "2");
  EXPECT_EQ(rig.parameter(kPage, "d1"), "40");
  EXPECT_EQ(rig.parameter(kPage, "d2"), "120");
  EXPECT_EQ(rig.m_ui.pageEditors.back(), Page::kFaceSlot);
  EXPECT_EQ(rig.face()->getMinWidth(), 40);
  EXPECT_EQ(rig.face()->getMaxWidth(), 120);
  EXPECT_TRUE(wizardtest::takeMessages().empty());  // head detection is on

  rig.type(kPage, kMin, u"60");
  EXPECT_EQ(rig.face()->getMinWidth(), 60);
  EXPECT_EQ(rig.parameter(kPage, "d1"), "60");
  // Dragging a marker rewrites its field without the field moving the marker back.
  rig.face()->setMaxWidth(100);
  // The test calls the page's callback itself, as the report of a changed marker. The page then
  // reads the editor and rewrites both the field and d2.
  rig.page<Page>(kPage)->notify(nullptr);
  EXPECT_EQ(rig.text(kPage, kMax), "100");
  EXPECT_EQ(rig.parameter(kPage, "d2"), "100");

  // The markers on the video are as wide as the fields say.
  rig.host().canvas().setPlane(1, rig.face());
  // Compares the marker as drawn with the number in the field, so a wrong scale between video and
  // canvas would show up here.
  EXPECT_EQ(rig.face()->minMarker()->width(), std::stoi(rig.text(kPage, kMin)));
  EXPECT_EQ(rig.face()->maxMarker()->width(), std::stoi(rig.text(kPage, kMax)));
  rig.videoPicture("head-detection-markers");
  rig.picture("head-detection-new");
  // Takes the shared editor off the canvas again before the filter is switched off and the rig
  // ends, so the plane does not go on pointing at it.
  rig.host().canvas().setPlane(1, nullptr);

  rig.click(kPage, Page::kIdFilter);  // off: markers gone, r and widths kept
  EXPECT_EQ(rig.parameter(kPage, "u"), "");
  EXPECT_EQ(rig.parameter(kPage, "r"), "2");
  EXPECT_EQ(rig.m_ui.pageEditors.back(), Page::kNoEditor);
}

// The fourth digit is cut while typing: "1234" leaves 123 in the field, and the parameter follows
// the field and not the keystrokes.
TEST(HeadDetectionPage, WidthFieldsTakeThreeDigits) {
  HeadRig rig;
  rig.open();
  rig.click(kPage, Page::kIdFilter);
  rig.type(kPage, kMax, u"1234");
  EXPECT_EQ(rig.text(kPage, kMax), "123");
  EXPECT_EQ(rig.parameter(kPage, "d2"), "123");
}

TEST(HeadDetectionPage, WithHeadDetectionOffChoosingAnOptionAsksToSwitchItOn) {
  HeadRig rig;
  // Set before opening, so that the page meets head detection switched off from the start.
  rig.m_ui.facts.trackingFlags = 0;
  rig.open();
  // The answer has to be queued before the click, because the box opens and is answered while the
  // click is being handled.
  platform::queueMessageBoxAnswer(IDYES);
  rig.click(kPage, Page::kIdOptions[0]);
  const auto records = platform::messageBoxRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(cstring(records[0].text.c_str()).c_str(),
            std::string("To use this feature you have to activate head detection.\nDo you want to correct the settings now?"));
  // Yes switches head detection on exactly once, and the clicked option is still stored.
  EXPECT_EQ(rig.m_ui.headDetections, 1);
  EXPECT_EQ(rig.parameter(kPage, "r"), "1");
}

// Typed widths wider than the global range raise no question while typing or on Previous. The
// question comes when the page is left forwards.
TEST(HeadDetectionPage, NextAsksToWidenTheRangeAndARefusedWidthIsReported) {
  HeadRig rig;
  rig.open();
  rig.click(kPage, Page::kIdFilter);
  // 35 lies below the global minimum 40 and 130 above the global maximum 120, so both ends need
  // extending.
  rig.type(kPage, kMin, u"35");
  rig.type(kPage, kMax, u"130");
  wizardtest::takeMessages();
  // Previous leaves the settings alone.
  rig.clickFrameButton(kIdPrevious);
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{});
  // Comes back to the page under test; whatever that step reports is dropped before Finish is
  // examined.
  rig.clickFrameButton(kIdNext);
  wizardtest::takeMessages();
  platform::queueMessageBoxAnswer(IDYES);
  rig.clickFrameButton(kIdFinish);
  std::vector<std::string> messages = wizardtest::takeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Note: The detected head width range has to be extended.\nDo you want to correct the settings now?");
  // After Yes the global range has taken over both typed widths.
  EXPECT_EQ(rig.m_ui.faceRange[0], 35);
  EXPECT_EQ(rig.m_ui.faceRange[1], 130);

  // The global settings refusing a width: the user hears of it.
  HeadRig refusing;
  // Makes the fake settings reject the new range, so Yes cannot be carried out.
  refusing.m_ui.refuseFaceWidths = true;
  refusing.open();
  refusing.click(kPage, Page::kIdFilter);
  refusing.type(kPage, kMin, u"35");
  wizardtest::takeMessages();
  platform::queueMessageBoxAnswer(IDYES);
  refusing.clickFrameButton(kIdFinish);
  messages = wizardtest::takeMessages();
  // The question comes first, then the report of the refusal. It names 35 to 120: the typed
  // minimum with the maximum that the filter took from the global range.
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1], "Note: The head width range of the global settings cannot be extended to 35 to 120 pixels.");
  // A refused extension leaves the old minimum in place.
  EXPECT_EQ(refusing.m_ui.faceRange[0], 40);
}

// Cancel has to leave without the questions that Next and Finish ask, even though head detection
// is still off.
TEST(HeadDetectionPage, CancelAsksNothing) {
  HeadRig rig;
  rig.m_ui.facts.trackingFlags = 0;
  rig.open();
  // Answers the question raised by the click itself. With No the setting stays off, so there would
  // still be a reason to ask on leaving.
  platform::queueMessageBoxAnswer(IDNO);
  rig.click(kPage, Page::kIdFilter);
  wizardtest::takeMessages();
  rig.clickFrameButton(kIdCancel);
  EXPECT_TRUE(wizardtest::takeMessages().empty());
  // The cleared session pointer shows that the wizard really ended and was not held back by the
  // page.
  EXPECT_EQ(rig.m_ui.session, nullptr);
}

// The "noHasFace" mode must not keep a page from loading a task that already uses the third
// option.
TEST(HeadDetectionPage, WithoutTheCurrentHeadOptionAStoredThirdOptionStillLoads) {
  HeadRig rig;
  rig.open();
  // The mode and parameters are changed behind the open page. The shown message sent after them
  // makes the page load them again.
  rig.element(kPage).setAttribute(cstring("mode"), cwstring(u"noHasFace"));
  rig.setParameter(kPage, "u", "1");
  rig.setParameter(kPage, "r", "3");
  ::SendMessageW(rig.page<Page>(kPage)->m_hWnd, wizardmsg::kElementPageShown, 1, 0);
  // No widths were stored for the third option, so loading fills s1 and s2 from the global range.
  EXPECT_EQ(rig.parameter(kPage, "s1"), "40");
  EXPECT_EQ(rig.parameter(kPage, "s2"), "120");
  EXPECT_TRUE(rig.scriptCompiles());
}

// Writes a task with one wizard and opens it in a second one, so nothing but the script text and
// the task id carries over.
TEST(HeadDetectionPage, AnEditedTaskShowsItsOptionAndWidths) {
  std::uint16_t id = 0;
  std::string script;
  {
    HeadRig rig;
    rig.open();
    rig.click(kPage, Page::kIdOptions[2]);
    rig.type(kPage, Page::kIdWidths[1][0], u"50");
    // The id is read while the wizard is still open, because Finish ends the session.
    id = rig.taskId();
    rig.clickFrameButton(kIdFinish);
    script = rig.document().scriptText();
  }
  HeadRig rig;
  EXPECT_TRUE(rig.host().setScript(script));
  // Starting with an id edits that task instead of making a new one.
  rig.start(id);
  rig.clickFrameButton(kIdNext);
  EXPECT_TRUE(rig.isChecked(Page::kIdOptions[2]));
  EXPECT_EQ(rig.text(kPage, Page::kIdWidths[1][0]), "50");
  // The loaded option enables its own width fields and leaves those of the second option disabled.
  EXPECT_TRUE(rig.enabled(kPage, Page::kIdWidths[1][0]));
  EXPECT_FALSE(rig.enabled(kPage, kMin));
  EXPECT_TRUE(rig.scriptCompiles());
  rig.picture("head-detection-edited");
}

}  // namespace
