// The global settings page: the areas, head widths, debounce time and switches as the
// configuration holds them, their limits with their messages, what Apply writes (and that
// nothing else writes), Reset and Cancel, the two layouts, the buttons' states, and the squares
// of the object-size editor.
#include "plugin_ryl/dialogs/GlobalSettings.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/controls/ControlNotifications.h"
#include "plugin_ryl/dialogs/AreaFields.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "support/settings_harness.h"

namespace {

using settingstest::checked;
using settingstest::defaultId;
using settingstest::enabled;
using settingstest::FakeUi;
using settingstest::Panel;
using settingstest::text;
using settingstest::visible;
using G = GlobalSettings;

// Each test prepares the configuration in m_ui first and then calls open(), which loads it into
// the page. The helpers act on m_page, so they need an open page, and they pump the panel so that
// the resulting notifications are handled before the test looks at the outcome.
class GlobalSettingsTest : public ::testing::Test {
 protected:
  GlobalSettingsTest() {
    // A configuration of the settings layout: tags 9, 24, 31, 64, 69 and 71.
    for (std::uint16_t tag : {zamtag::AnalysisFlags, zamtag::Tag24, zamtag::DeviceCapabilities, zamtag::Tag64,
                              zamtag::Tag69, zamtag::Tag71})
      m_ui.present(tag);
    m_ui.configuration.setVersion(0xA0004);
    ZamModelRecords& r = records();
    // Tag 9 and tag 69 disagree on purpose of the checks: the debounce time is 20 here and 30
    // there, and the removed switch is on here and off there. What the page shows therefore tells
    // which tag it was read from.
    r.analysisFlags.flags = 0xF0;  // idle, removed, stabilization, separation
    r.analysisFlags.value = 20;
    r.tag24 = {11, 48};
    // Areas are stored in hundredths of a square metre: 10 is 0.10 and 20000 is 200.00.
    r.tag64.firstValue = 10;
    r.tag64.secondValue = 20000;
    r.tag69.switches[0] = 1;
    r.tag69.switches[1] = 0;
    r.tag69.value = 30;
    // Bit 27 is the one a later test leaves out to get a device without face detection.
    r.capabilities.words[0] = (1u << 30) | (1u << 27);
  }
  ~GlobalSettingsTest() override {
    if (m_page != nullptr) m_page->DestroyWindow();
  }
  ZamModelRecords& records() { return m_ui.configuration.records(); }
  // Activation comes after creation and display. It is the step that attaches the page to the
  // object-size editor, and activate(false) undoes it.
  G& open() {
    m_page = static_cast<G*>(CConfigDialog::createPage(new G(&m_panel, &m_ui), &m_panel));
    EXPECT_NE(m_page, nullptr);
    m_page->ShowWindow(SW_SHOW);
    m_page->activate(true);
    return *m_page;
  }
  // Replaces the whole text at once, as pasting does, without going through the field's handling
  // of single keys.
  void type(int id, const char16_t* value) {
    ::SetWindowTextW(::GetDlgItem(m_page->m_hWnd, id), value);
    m_panel.pump();
  }
  void click(int id) {
    ::SendMessageW(::GetDlgItem(m_page->m_hWnd, id), BM_CLICK, 0, 0);
    m_panel.pump();
  }
  // Together with cleanShown this covers the two valid button states. They are not opposites: a
  // half-switched state, such as Apply enabled while Reset is still the default button, fails
  // both.
  bool pendingShown() {
    return enabled(*m_page, CConfigDialog::kIdApply) && enabled(*m_page, CConfigDialog::kIdCancel) &&
           defaultId(*m_page) == CConfigDialog::kIdApply;
  }
  bool cleanShown() {
    return !enabled(*m_page, CConfigDialog::kIdApply) && !enabled(*m_page, CConfigDialog::kIdCancel) &&
           defaultId(*m_page) == CConfigDialog::kIdReset;
  }
  // This runs the same call that stores the values, not a mere query, so a test that reads the
  // records afterwards must allow for accepted input having been written.
  std::u16string validationMessage() {
    CString message;
    m_page->validateAndStore(message);
    return message.str();
  }

  Panel m_panel;
  FakeUi m_ui;
  G* m_page = nullptr;
};

TEST_F(GlobalSettingsTest, AFreshPageShowsTheConfigurationWithApplyAndCancelDisabled) {
  G& page = open();
  EXPECT_EQ(text(page, G::kMinArea), u"0.10");
  EXPECT_EQ(text(page, G::kMaxArea), u"200.00");
  EXPECT_EQ(text(page, G::kDebounce), u"30");  // tag 69 before tag 9
  EXPECT_EQ(text(page, G::kMinWidth), u"30");   // (11 x 704 + 128) / 256
  // (48 x 704 + 128) / 256 = 132.5, cut to 132 by the integer division.
  EXPECT_EQ(text(page, G::kMaxWidth), u"132");
  EXPECT_TRUE(checked(page, G::kIdle));
  EXPECT_FALSE(checked(page, G::kRemoved));  // tag 69 before tag 9
  EXPECT_TRUE(checked(page, G::kStabilization));
  EXPECT_TRUE(checked(page, G::kSeparation));
  EXPECT_FALSE(checked(page, G::kHeadDetection));
  // The width fields follow the head detection box, which is unchecked here.
  EXPECT_FALSE(enabled(page, G::kMinWidth));
  EXPECT_TRUE(cleanShown());
  EXPECT_FALSE(page.hasPendingChanges());
  EXPECT_FALSE(visible(page, G::kUseCalibration));
  EXPECT_EQ(text(page, G::kAreaGroup), u"Size Constraint");
}

// On loading, the maximum is lifted to the minimum, 30.00, and no further. The rule that it must
// be twice the minimum is applied to input, not to a loaded configuration.
TEST_F(GlobalSettingsTest, AStoredMinimumAboveTheMaximumLoadsRaisedAndIsWrittenOnlyByApply) {
  records().tag64.firstValue = 3000;
  records().tag64.secondValue = 2000;
  G& page = open();
  EXPECT_EQ(text(page, G::kMinArea), u"30.00");
  EXPECT_EQ(text(page, G::kMaxArea), u"30.00");
  EXPECT_EQ(records().tag64.secondValue, 2000);  // a refresh fixes nothing in the configuration
  EXPECT_EQ(m_ui.configChanges, 0);
  EXPECT_TRUE(cleanShown());
}

// Both bounds are inclusive: 600 and 64800 pass, 600.01 and 64801 do not. 70000 does not fit 16
// bits and would wrap to 4464, a valid time, so it has to be checked before it is narrowed. A
// minimum of 0 keeps the rule of twice the minimum out of the debounce cases.
TEST_F(GlobalSettingsTest, TheLimitsOfTheAreasAndTheDebounceTimeAreRefusedWithTheirMessages) {
  struct Case {
    const char16_t* minimum;
    const char16_t* maximum;
    const char16_t* debounce;
    std::u16string message;
  } cases[] = {
      {u"10", u"19", u"20", u"The maximum size must be at least 2 times the minimum size.\n"},
      {u"10", u"600", u"64800", u""},
      {u"10", u"600.01", u"20", u"The maximum size must be less or equal than 600.\n"},
      {u"0", u"500", u"64801", u"The debounce time must not be greater than the maximum value: 64800s\n"},
      {u"0", u"500", u"70000", u"The debounce time must not be greater than the maximum value: 64800s\n"},
      {u"0", u"500", u"-1", u"The debounce time must not be less than the minimum value: 0s\n"},
      {u"0", u"500", u"0", u""},
  };
  open();
  // Every case fills all three fields, so no case depends on the text left by the one before it.
  for (const Case& c : cases) {
    type(G::kMinArea, c.minimum);
    type(G::kMaxArea, c.maximum);
    type(G::kDebounce, c.debounce);
    EXPECT_EQ(validationMessage(), c.message);
  }
}

// Text pasted into a number field (WM_SETTEXT) is a number only in the field's own grammar:
// anything else is refused with the page's message, and Apply stores nothing.
TEST_F(GlobalSettingsTest, PastedTextsThatAreNoNumbersAreRefused) {
  // Several of these, such as nan, inf, 0x1A and 1e1, are numbers to the C library's strtod, so a
  // plain conversion would let them through.
  struct Case {
    int id;
    const char16_t* pasted;
    std::u16string message;
  } cases[] = {
      {G::kMaxArea, u"nan", u"The maximum size must be a number.\n"},
      {G::kMaxArea, u"inf", u"The maximum size must be a number.\n"},
      {G::kMaxArea, u"Ab", u"The maximum size must be a number.\n"},
      {G::kMinArea, u"0x1A", u"The minimum size must be a number.\n"},
      {G::kMaxArea, u"1e1", u"The maximum size must be a number.\n"},
      {G::kMaxArea, u"2,5", u"The maximum size must be a number.\n"},  // not the separator here
      {G::kDebounce, u"1e1", u"The debounce time must be a number.\n"},
      {G::kDebounce, u"-nan", u"The debounce time must be a number.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pasted, c.pasted + std::char_traits<char16_t>::length(c.pasted)));
    G& page = open();
    type(c.id, c.pasted);
    EXPECT_FALSE(static_cast<CEditIP*>(page.GetDlgItem(c.id))->isValid());
    EXPECT_EQ(validationMessage(), c.message);
    // The answer is queued before the click because the message box is modal and opens while the
    // click is still being handled.
    platform::queueMessageBoxAnswer(IDOK);
    settingstest::click(page, CConfigDialog::kIdApply);
    EXPECT_EQ(platform::messageBoxRecords().size(), 1u);
    EXPECT_EQ(records().tag64.firstValue, 10);
    EXPECT_EQ(records().tag64.secondValue, 20000);
    EXPECT_EQ(records().tag69.value, 30);
    EXPECT_EQ(m_ui.configChanges, 0);
    // Clearing the fakes on each pass is what lets the check above expect exactly one message box
    // for the current case.
    EXPECT_EQ(platform::resetModalFakes(), 0u);
    page.DestroyWindow();
    m_page = nullptr;
  }
}

// An area the configuration holds over the largest one (written by the camera, or once by the
// tracking page) is stored back as it was: it keeps no other change from being applied.
TEST_F(GlobalSettingsTest, AConfiguredAreaOverTheBoundKeepsNoOtherChangeFromApplying) {
  // 62000 is 620.00, over the limit of 600. It passes as long as the field still holds the
  // configured value; once another value over the limit is typed, such as 621, the limit applies
  // again.
  records().tag64.secondValue = 62000;
  G& page = open();
  EXPECT_EQ(text(page, G::kMaxArea), u"620.00");
  type(G::kDebounce, u"25");
  EXPECT_EQ(validationMessage(), u"");
  settingstest::click(page, CConfigDialog::kIdApply);
  EXPECT_TRUE(platform::messageBoxRecords().empty());
  EXPECT_EQ(records().tag69.value, 25);
  EXPECT_EQ(records().tag64.secondValue, 62000);
  type(G::kMaxArea, u"621");
  EXPECT_EQ(validationMessage(), u"The maximum size must be less or equal than 600.\n");
}

TEST_F(GlobalSettingsTest, ARefusedApplyShowsTheMessagesAndStoresNothing) {
  G& page = open();
  type(G::kMinArea, u"10");
  type(G::kMaxArea, u"19");
  EXPECT_TRUE(pendingShown());
  platform::queueMessageBoxAnswer(IDOK);
  settingstest::click(page, CConfigDialog::kIdApply);
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Error");
  EXPECT_EQ(boxes[0].text, u"The maximum size must be at least 2 times the minimum size.\n");
  EXPECT_EQ(records().tag64.firstValue, 10);
  EXPECT_EQ(records().tag64.secondValue, 20000);
  EXPECT_EQ(m_ui.configChanges, 0);
  // The refused input stays pending, so the user can correct it or cancel.
  EXPECT_TRUE(pendingShown());
}

// The debounce time and the removed switch are held in both tag 9 and tag 69, and Apply has to
// write both or the two would disagree on the next load. Separation is the 0x10 bit, so 0xF0
// becomes 0xE0; the removed bit in tag 9 was already set.
TEST_F(GlobalSettingsTest, AppliedValuesReachTheirTagsAndTheButtonsGoBack) {
  G& page = open();
  type(G::kMinArea, u"1.5");
  type(G::kMaxArea, u"64.25");
  type(G::kDebounce, u"64800");
  click(G::kRemoved);
  click(G::kSeparation);
  ASSERT_TRUE(pendingShown());
  settingstest::click(page, CConfigDialog::kIdApply);
  EXPECT_EQ(records().tag64.firstValue, 150);
  EXPECT_EQ(records().tag64.secondValue, 6425);
  EXPECT_EQ(records().tag69.value, 64800);
  EXPECT_EQ(records().analysisFlags.value, 64800);
  EXPECT_EQ(records().tag69.switches[1], 1);
  EXPECT_EQ(records().analysisFlags.flags, 0xE0);  // separation off, removed on
  // Five edits in one Apply are reported as a single configuration change.
  EXPECT_EQ(m_ui.configChanges, 1);
  EXPECT_TRUE(cleanShown());
}

// The typed value is converted before the comparison: 6400 / 10.764 = 594.57 m2 passes the limit
// of 600 and is stored as 59457 hundredths. Only the message gives the limit in the shown unit,
// 600 x 10.764 = 6458.4, printed as 6458.
TEST_F(GlobalSettingsTest, ImperialAreasAreComparedInSquareMetres) {
  m_ui.imperial = true;
  G& page = open();
  EXPECT_EQ(text(page, G::kMaxArea), u"2152.80");  // 200 m2
  type(G::kMaxArea, u"6400");                     // 594.6 m2
  EXPECT_EQ(validationMessage(), u"");
  type(G::kMaxArea, u"6500");  // 603.9 m2
  EXPECT_EQ(validationMessage(), u"The maximum size must be less or equal than 6458.\n");
  type(G::kMaxArea, u"6400");
  settingstest::click(page, CConfigDialog::kIdApply);
  EXPECT_EQ(records().tag64.secondValue, 59457);
}

TEST_F(GlobalSettingsTest, HeadWidthsAreCheckedOnlyWhileHeadDetectionIsOn) {
  G& page = open();
  // Setting the text works although the field is disabled, so 140, above the maximum of 132, sits
  // there unchecked until head detection is switched on. Then it breaks both rules and both
  // messages appear.
  type(G::kMinWidth, u"140");
  EXPECT_EQ(validationMessage(), u"");
  click(G::kHeadDetection);
  EXPECT_TRUE(enabled(page, G::kMinWidth));
  EXPECT_EQ(validationMessage(),
            u"The maximum head width must be greater than minimum head width.\n"
            u"The minimum head width must be between 30 and 132.\n");
}

// Reset changes only what the page shows. The records keep 200 and 4000 until an Apply, which is
// why Cancel can load 2.00 and 40.00 back from them.
TEST_F(GlobalSettingsTest, ResetShowsTheDefaultsAndCancelLeavesTheConfigurationAsItWas) {
  records().tag64.firstValue = 200;
  records().tag64.secondValue = 4000;
  records().tag24 = {20, 30};
  G& page = open();
  // Enter acts on the default button, so the key press below tests Reset only if this holds; hence
  // ASSERT rather than EXPECT.
  ASSERT_EQ(pagetext::defaultButton(page), CConfigDialog::kIdReset);
  // Enter with Reset as the default button resets (the keys reach the page through its hook).
  ::SetFocus(::GetDlgItem(page.m_hWnd, G::kIdle));
  m_panel.input().key(VK_RETURN);
  m_panel.pump();
  EXPECT_EQ(text(page, G::kMinArea), u"0.10");
  EXPECT_EQ(text(page, G::kMaxArea), u"500.00");
  EXPECT_EQ(text(page, G::kDebounce), u"20");
  EXPECT_TRUE(checked(page, G::kIdle));
  EXPECT_TRUE(checked(page, G::kRemoved));
  EXPECT_TRUE(checked(page, G::kStabilization));
  EXPECT_TRUE(checked(page, G::kSeparation));
  EXPECT_FALSE(checked(page, G::kFaceDetection));
  EXPECT_FALSE(checked(page, G::kNoiseSuppression));
  EXPECT_TRUE(pendingShown());
  EXPECT_EQ(records().tag64.firstValue, 200);
  EXPECT_EQ(records().tag24.firstSetting, 20);
  settingstest::click(page, CConfigDialog::kIdCancel);
  EXPECT_EQ(text(page, G::kMinArea), u"2.00");
  EXPECT_EQ(text(page, G::kMaxArea), u"40.00");
  EXPECT_EQ(records().tag64.firstValue, 200);
  EXPECT_EQ(m_ui.configChanges, 0);
  EXPECT_TRUE(cleanShown());
}

TEST_F(GlobalSettingsTest, TheCalibrationLayoutShowsTheStatusAndFaceDetectionOnly) {
  m_ui.present(zamtag::Tag65);
  records().tag65.switches[0] = 1;
  // The angle is stored as a fraction of a full turn over 32 bits: 0x20000000 is one eighth, 45
  // degrees, and 0x60000000 three eighths, 135 degrees.
  records().tag65.pose[0] = 0x20000000;  // 45 degrees
  G& page = open();
  EXPECT_EQ(text(page, G::kAreaGroup), u"Calibration");
  EXPECT_EQ(text(page, G::kAreaLabel), u"Camera is calibrated.");
  EXPECT_TRUE(visible(page, G::kFaceDetection));
  EXPECT_EQ(text(page, G::kFaceDetection), u"Activate");
  for (int id : {G::kMinArea, G::kMaxArea, G::kHeadDetection, G::kMinWidth, G::kIdle, G::kRemoved, G::kDebounce,
                 G::kNoiseSuppression, G::kUseCalibration, G::kCalibrationHint}) {
    EXPECT_FALSE(visible(page, id)) << id;
  }
  // With the area and width fields hidden there is nothing to edit in the image, so the page asks
  // for no editor.
  EXPECT_EQ(m_ui.pageEditors.back(), settingsslot::kNone);
  records().tag65.pose[0] = 0x60000000;  // 135 degrees
  // Activating the page again is enough to show the new pose; it need not be created anew.
  page.activate(true);
  EXPECT_EQ(text(page, G::kAreaLabel), u"Camera outside 3D processing range");
}

// The debounce time's label stands inside the Functions group, at the left edge of its check
// boxes, in the settings layout and in the page's first layout alike.
TEST_F(GlobalSettingsTest, TheDebounceLabelLinesUpWithTheFunctionsCheckBoxes) {
  for (const bool settingsLayout : {true, false}) {
    SCOPED_TRACE(settingsLayout ? "settings layout" : "first layout");
    if (!settingsLayout) {
      // The tags are marked as not seen in the shared configuration and are not restored, so the
      // settings layout has to be the first pass.
      for (std::uint16_t tag : {zamtag::AnalysisFlags, zamtag::CameraParametersV1, zamtag::CameraParameters}) {
        m_ui.configuration.setSeen(tag, 0);
      }
    }
    G& page = open();
    // Window rectangles are in screen coordinates, so the edges of different controls can be
    // compared directly.
    const auto rectOf = [&](int id) {
      CRect r;
      page.GetDlgItem(id)->GetWindowRect(&r);
      return r;
    };
    const CRect group = rectOf(G::kFunctionGroup);
    const CRect label = rectOf(G::kDebounceLabel);
    EXPECT_EQ(label.left, rectOf(G::kIdle).left);
    EXPECT_EQ(label.left, rectOf(G::kRemoved).left);
    EXPECT_GT(label.left, group.left + 4);  // clear of the group's frame
    EXPECT_LT(label.right, rectOf(G::kDebounce).left);
    m_page->DestroyWindow();
    m_page = nullptr;
  }
}

TEST_F(GlobalSettingsTest, AnUncalibratedCameraThatCalibratesItselfShowsTheHint) {
  m_ui.present(zamtag::Tag65);
  // The hint depends on this tag together with the missing calibration; the calibrated page in the
  // test above keeps it hidden.
  m_ui.present(zamtag::LensSettings);
  G& page = open();
  EXPECT_EQ(text(page, G::kAreaLabel), u"Camera is not calibrated.");
  EXPECT_TRUE(visible(page, G::kCalibrationHint));
}

TEST_F(GlobalSettingsTest, FaceDetectionGetsItsTagWhenThePageIsApplied) {
  G& page = open();
  // Opening the page must not add tag 39 to the configuration; it appears only once the user
  // applies a change.
  EXPECT_EQ(m_ui.configuration.seen(zamtag::Tag39), 0);  // loading adds nothing
  EXPECT_TRUE(enabled(page, G::kFaceDetection));
  click(G::kFaceDetection);
  ASSERT_TRUE(pendingShown());
  settingstest::click(page, CConfigDialog::kIdApply);
  EXPECT_NE(m_ui.configuration.seen(zamtag::Tag39), 0);
  EXPECT_EQ(records().tag39, 0x80);
}

// A face bit the configuration holds shows on the page though the device reports no face
// detection, so that Apply stores it back as it was rather than clearing it.
TEST_F(GlobalSettingsTest, AConfiguredFaceBitShowsAndIsStoredBackWithoutTheDevicesFaceDetection) {
  // Bit 27, set by the fixture, is left out here, so the checked box can only come from the 0x80
  // in tag 39.
  records().capabilities.words[0] = 1u << 30;
  m_ui.configuration.setSeen(zamtag::Tag39, C_ZamConfigModel::kSeenInAnalysis);
  records().tag39 = 0x80;
  G& page = open();
  EXPECT_TRUE(checked(page, G::kFaceDetection));
  EXPECT_FALSE(page.hasPendingChanges());
  // An empty message means the values went through the storing path, so the next check shows that
  // the face bit survived it.
  EXPECT_TRUE(validationMessage().empty());
  EXPECT_EQ(records().tag39, 0x80);
}

TEST_F(GlobalSettingsTest, TheObjectSizeEditorShowsTheAreasAndTellsThePageItsSquares) {
  G& page = open();
  EXPECT_EQ(m_ui.sizes.callback(), &page);
  ASSERT_NE(m_ui.sizes.square(), nullptr);
  EXPECT_NEAR(m_ui.sizes.getArea(false), 0.1f, 1e-4f);
  EXPECT_NEAR(m_ui.sizes.getArea(true), 200.0f, 1e-2f);
  // The editor takes the side of the square in its own units, so the side in metres, sqrt(50) =
  // 7.07, is divided by the calibration scale. The page then reads back 7.07 squared, 50.00.
  m_ui.sizes.setMaxSide(std::sqrt(50.0f) / m_ui.calibration.getScale());
  page.notify(&m_ui.sizes);
  EXPECT_EQ(text(page, G::kMaxArea), u"50.00");
  EXPECT_TRUE(pendingShown());
  // Leaving the page has to detach the callback, remove the square and uninstall the keyboard
  // hook, or the editor and the keys would still reach a page that is no longer active.
  page.activate(false);
  EXPECT_EQ(m_ui.sizes.callback(), nullptr);
  EXPECT_EQ(m_ui.sizes.square(), nullptr);
  EXPECT_FALSE(G::isKeyboardHookInstalled());
}

TEST_F(GlobalSettingsTest, EnterInAnAreaFieldGivesOnlyThatFieldsSquareTheTypedArea) {
  G& page = open();
  ASSERT_NE(m_ui.sizes.square(), nullptr);
  type(G::kMinArea, u"3");
  type(G::kMaxArea, u"40");
  EXPECT_NEAR(m_ui.sizes.getArea(true), 200.0f, 1e-2f);  // typing leaves the squares
  // Sends the notification that the edit field gives its parent for Enter, with the field's id and
  // handle, straight to the page.
  const auto enter = [&](int id) {
    ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(id, EN_EDITIP_ENTER), reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, id)));
    m_panel.pump();
  };
  // The minimum field already holds an unconfirmed 3 at this point, yet its square must stay at
  // 0.1 until Enter is sent for that field.
  enter(G::kMaxArea);
  EXPECT_NEAR(m_ui.sizes.getArea(true), 40.0f, 1e-2f);
  EXPECT_NEAR(m_ui.sizes.getArea(false), 0.1f, 1e-4f);
  enter(G::kMinArea);
  EXPECT_NEAR(m_ui.sizes.getArea(false), 3.0f, 1e-3f);
  EXPECT_NEAR(m_ui.sizes.getArea(true), 40.0f, 1e-2f);
}

TEST_F(GlobalSettingsTest, HeadWidthsComeFromTheFaceWidthEditorWhileAWidthFieldHasTheFocus) {
  G& page = open();
  // Head detection comes first because the width fields are disabled without it, and Windows gives
  // no focus to a disabled control.
  click(G::kHeadDetection);
  ::SetFocus(::GetDlgItem(page.m_hWnd, G::kMinWidth));
  m_panel.pump();
  FaceWidthEditor* faces = m_ui.faceWidthEditor();
  EXPECT_EQ(faces->callback(), &page);
  EXPECT_EQ(m_ui.pageEditors.back(), settingsslot::kFaceWidth);
  faces->setMinWidth(40);
  // The new width reaches the field through this call, in which the page takes the value from the
  // editor that is passed in.
  page.notify(faces);
  EXPECT_EQ(text(page, G::kMinWidth), u"40");
  EXPECT_EQ(page.currentMinWidth(), 40);
  settingstest::click(page, CConfigDialog::kIdApply);
  // 40 x 256 / 704 = 14.55, rounded to 15.
  EXPECT_EQ(records().tag24.firstSetting, 15);  // 40 px of 704 in 1/256
  page.activate(false);
  EXPECT_EQ(faces->callback(), nullptr);
}

// Values are clamped, not wrapped: 700 would be 70000 hundredths, which wraps to 4464 in 16 bits,
// and becomes 65535 instead. Negative areas and NaN become 0. Shares use 32768 for 100 percent and
// are cut off there, although the field could hold more.
TEST(AreaFields, StoredHundredthsAreClampedToTheirField) {
  EXPECT_EQ(areafields::hundredths(0.1f), 10);
  EXPECT_EQ(areafields::hundredths(655.35f), 65535);
  EXPECT_EQ(areafields::hundredths(700.0f), 65535);
  EXPECT_EQ(areafields::hundredths(-1.0f), 0);
  EXPECT_EQ(areafields::hundredths(std::nanf("")), 0);
  EXPECT_EQ(areafields::shareField(100.0f), 32768);
  EXPECT_EQ(areafields::shareField(250.0f), 32768);
  EXPECT_EQ(areafields::shareField(-3.0f), 0);
  // settle works on both values in place: a maximum of 2 below a minimum of 3 is raised to 3, the
  // same repair a loaded configuration gets on the page.
  float m = 3, M = 2;
  EXPECT_TRUE(areafields::settle(m, M));
  EXPECT_EQ(M, 3.0f);
}

}  // namespace
