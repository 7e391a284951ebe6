// The calibration page: Enter and the default button, the camera fields' limits, validation
// and its messages, what Apply stores and what Cancel reloads (a negative roll included), the
// device's optics, the sensor combo without a selection, the self-calibration with valid and
// broken results, and pictures of the page fresh, pending and invalid.
#include "plugin_ryl/dialogs/CalibrationSettingsDialog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "plugin_ryl/calibration/CameraRecords.h"
#include "plugin_ryl/dialogs/ConfigTabs.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "support/settings_harness.h"

namespace {

namespace lib = platform::selfcalibration;
using settingstest::defaultId;
using settingstest::enabled;
using settingstest::FakeUi;
using settingstest::Panel;
using settingstest::text;
using settingstest::visible;
using P = CCalibrationSettingsDialog;
using CF = CameraFields;

// The ASCII text of a case, for the failure messages.
std::string narrow(const char16_t* text) {
  std::string out;
  for (; *text != 0; ++text) out += static_cast<char>(*text < 128 ? *text : '?');
  return out;
}

// Holds a panel, a fake user interface with a stored camera, and the page under test. A test may
// change records and flags first, then calls open(), and works on the page through its window
// messages. The stored camera has focal length 880, pixel aspect 1.0909, elevation 5.5 m and tilt
// 40, which are the values the tests expect to see on a fresh page.
class CalibrationSettingsTest : public ::testing::Test {
 protected:
  CalibrationSettingsTest() {
    m_ui.configuration.setVersion(0xA0004);
    m_ui.present(zamtag::Tag65);
    m_ui.present(zamtag::SettingsObjectBasedZAM);
    // The image size enters the conversion between the ratio shown and the pixel aspect, so the
    // expected ratios below hold for 704 x 576 only.
    records().imageSize = {704, 576};
    storeCamera(m_ui.configuration, CameraToStore{880.0f, 1.0909f, 5.5f, 40.0f, 2.0f, 0.0f, 0.0f}, {});
  }
  ~CalibrationSettingsTest() override {
    // The page holds pointers to m_panel and m_ui, so its window goes here, while both members
    // still exist.
    if (m_page != nullptr) m_page->DestroyWindow();
    // The library registration outlives a test, so it is taken back even where no test library was
    // used.
    lib::unregisterTestLibrary();
  }
  ZamModelRecords& records() { return m_ui.configuration.records(); }
  // Creates and shows a page on the current records. A test that opens a second page destroys the
  // first one before, since m_page keeps only the latest.
  P& open() {
    m_page = static_cast<P*>(CConfigDialog::createPage(new P(&m_panel, &m_ui), &m_panel));
    EXPECT_NE(m_page, nullptr);
    // The page has to be the owner before updateControls and activate run, so that what the
    // calibration reports during them reaches it.
    m_ui.calibration.setOwnerCallback(m_page);
    m_page->updateControls();
    m_page->ShowWindow(SW_SHOW);
    m_page->activate(true);
    m_panel.pump();
    return *m_page;
  }
  // Types a value and leaves the field.
  void enter(int id, const char16_t* value) {
    ::SetWindowTextW(::GetDlgItem(m_page->m_hWnd, id), value);
    ::SendMessageW(m_page->m_hWnd, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS),
                   reinterpret_cast<LPARAM>(::GetDlgItem(m_page->m_hWnd, id)));
    // The field never really had the focus, so EN_KILLFOCUS was sent by hand above; pumping then
    // handles what the page posted in answer.
    m_panel.pump();
  }
  // Enter in the tilt field, as the dialog manager handles it.
  void pressEnter() {
    // IsDialogMessageW turns Enter into a click on the current default button, so this tests which
    // button the page has made the default, not the edit field.
    MSG msg{::GetDlgItem(m_page->m_hWnd, CF::kTilt), WM_KEYDOWN, VK_RETURN, 0, 0, {0, 0}};
    ::IsDialogMessageW(m_page->m_hWnd, &msg);
    m_panel.pump();
  }
  // Unlike enter, this sends no EN_KILLFOCUS: the text changes as if the user were still typing,
  // which is the state that validation has to cope with.
  void type(int id, const char16_t* value) {
    ::SetWindowTextW(::GetDlgItem(m_page->m_hWnd, id), value);
    m_panel.pump();
  }
  // Returns the message of a failed validation, or an empty text when it passes. Tests that store
  // by hand call this before update(), in the same order as an Apply.
  std::u16string refusal() {
    CString message;
    if (m_page->validateAndStore(message)) return u"";
    return message.str();
  }
  // Builds the raw answer of the self-calibration library. The focal term is half the image width
  // over the focal length in pixels: 0.4 on 704 pixels means 352 / 0.4 = 880.
  lib::Record result(double tilt, double roll, double height, double focalTerm) {
    CSelfCalibrationData r;
    r.valid = 1;
    r.tilt = tilt;
    r.roll = roll;
    r.height = height;
    r.focalTerm = focalTerm;
    r.imageWidth = 4;
    r.imageHeight = 3;
    r.elementValue = 2.0f;
    lib::Record bytes{};
    // Copies as many bytes as the library record has, so CSelfCalibrationData must not be smaller
    // than that record.
    std::memcpy(bytes.data(), &r, bytes.size());
    return bytes;
  }

  Panel m_panel;
  FakeUi m_ui;
  P* m_page = nullptr;
};

TEST_F(CalibrationSettingsTest, EnterOnAFreshPageCalibratesAndNeverResetsTheCamera) {
  P& page = open();
  // With nothing pending, the default button is Calibrate and Apply is disabled; the calibration
  // itself then makes the page pending and moves the default to Apply.
  EXPECT_EQ(defaultId(page), P::kCalibrate);
  EXPECT_FALSE(enabled(page, CConfigDialog::kIdApply));
  EXPECT_EQ(text(page, CF::kTilt), u"40.00");
  pressEnter();
  EXPECT_EQ(records().tag65.switches[0], 1);  // a reset would have cleared the use-calibration flag
  EXPECT_EQ(text(page, CF::kTilt), u"40.00");
  EXPECT_EQ(text(page, CF::kHeight), u"5.50");
  EXPECT_EQ(defaultId(page), CConfigDialog::kIdApply);  // the fitted camera waits for Apply
}

TEST_F(CalibrationSettingsTest, FieldsTakeValuesWithinTheirLimitsOnly) {
  P& page = open();
  struct Case {
    int id;
    const char16_t* typed;
    // NAN marks a value outside the limits, since no number in range could. It never compares
    // equal, so the loop has to ask with std::isnan.
    float value;  // NAN: ignored
  };
  // The limits themselves are accepted: 0 and 90 for the tilt, -20 and 20 for the roll, 0.01 for
  // the focal length.
  const Case cases[] = {{CF::kTilt, u"90.01", NAN}, {CF::kTilt, u"-0.5", NAN}, {CF::kTilt, u"90", 90.0f},
                        {CF::kTilt, u"0", 0.0f},      {CF::kRoll, u"20.5", NAN}, {CF::kRoll, u"-20", -20.0f},
                        {CF::kRoll, u"20", 20.0f},    {CF::kFocal, u"0.009", NAN}, {CF::kFocal, u"0.01", 0.01f}};
  // Reads the page's values and not the texts, because after a refused entry the two differ.
  auto valueOf = [&](int id) {
    return id == CF::kTilt ? page.fields().tilt : id == CF::kRoll ? page.fields().roll : page.fields().focalLength;
  };
  for (const Case& c : cases) {
    // The rows build on each other, so the value to keep is read just before each entry.
    const float old = valueOf(c.id);
    enter(c.id, c.typed);
    if (std::isnan(c.value)) {
      EXPECT_FLOAT_EQ(valueOf(c.id), old) << narrow(c.typed);
      if (c.id != CF::kFocal) {
        EXPECT_EQ(text(page, c.id), c.typed);  // the typed text stays
      }
    } else {
      EXPECT_FLOAT_EQ(valueOf(c.id), c.value) << narrow(c.typed);
    }
  }
  // A negative elevation turns the tilt, and a tilt turns the elevation back.
  enter(CF::kTilt, u"30");
  // Elevation and tilt carry the same sign. -4 turns the tilt of 30 into -30, and typing 30 again
  // turns the elevation into 4.
  enter(CF::kHeight, u"-4");
  EXPECT_EQ(text(page, CF::kTilt), u"-30.00");
  enter(CF::kTilt, u"30");
  EXPECT_EQ(text(page, CF::kHeight), u"4.00");
}

TEST_F(CalibrationSettingsTest, ValidationNamesTheFirstViolatedLimit) {
  open();
  struct Case {
    int id;
    const char16_t* typed;
    const char16_t* message;  // empty: passes
  };
  // The typed ratio is that of the picture; divided by 704 / 576 = 1.222 it gives the pixel ratio.
  // So 1 : 5 gives 0.16 and is refused, while 5 : 1 gives 4.09 and passes.
  const Case cases[] = {
      {CF::kTilt, u"90.5", u"Tilt angle must not be greater than 90\u00B0.\nChanges have not been saved."},
      {CF::kTilt, u"90", u""},
      {CF::kRoll, u"-20.5", u"Roll angle must not be less than -20\u00B0.\nChanges have not been saved."},
      {CF::kRoll, u"20.5", u"Roll angle must not be greater than 20\u00B0.\nChanges have not been saved."},
      {CF::kAspectWidth, u"1", u"Pixel ratio must be between 0.20 and 5.00.\nChanges have not been saved."},
      {CF::kAspectWidth, u"6", u"Pixel ratio must be between 0.20 and 5.00.\nChanges have not been saved."},
      {CF::kAspectWidth, u"5", u""},
      {CF::kHeight, u"0.05", u"Invalid camera elevation.\nChanges have not been saved."},
      {CF::kHeight, u"0.1", u""},
      // Pasted texts that are no numbers are refused, never read as 0.
      {CF::kTilt, u"nan", u"Tilt angle must not be greater than 90\u00B0.\nChanges have not been saved."},
      {CF::kRoll, u"Ab", u"Roll angle must not be less than -20\u00B0.\nChanges have not been saved."},
      {CF::kHeight, u"0x1A", u"Invalid camera elevation.\nChanges have not been saved."},
      {CF::kHeight, u"1e1", u"Invalid camera elevation.\nChanges have not been saved."},
  };
  for (const Case& c : cases) {
    // Each round first makes every field valid, so only the value typed last can cause the
    // message, whatever the order of the checks.
    type(CF::kTilt, u"40");
    type(CF::kRoll, u"0");
    type(CF::kAspectWidth, u"4");
    type(CF::kAspectHeight, c.id == CF::kAspectWidth && c.typed[0] == u'1' ? u"5" : u"1");
    // 6 : 1 would give 6 / 1.222 = 4.91, which is within the limits. The row is refused because of
    // the height of 0.
    if (c.id == CF::kAspectWidth && c.typed[0] == u'6') type(CF::kAspectHeight, u"0");
    type(CF::kHeight, u"5");
    type(c.id, c.typed);
    EXPECT_EQ(refusal(), c.message) << narrow(c.typed);
  }
}

TEST_F(CalibrationSettingsTest, ApplyStoresThePoseWithItsFlagsAndCancelReloadsANegativeRoll) {
  P& page = open();
  enter(CF::kRoll, u"-5");
  enter(CF::kHeight, u"5.5");
  page.fields().syncFixedChecks(false);
  settingstest::click(page, CConfigDialog::kIdApply);
  m_panel.pump();
  EXPECT_EQ(platform::messageBoxRecords().size(), 0u);
  // The elevation is stored in steps of 1/65536 m: 5.5 * 65536 = 360448.
  EXPECT_EQ(records().tag65.pose[2], 360448u);
  EXPECT_EQ(records().tag65.switches[1], 1);
  EXPECT_EQ(records().tag65.switches[2], 1);
  EXPECT_EQ(m_ui.calibrationSide.configChanges, 1);
  EXPECT_FALSE(enabled(page, CConfigDialog::kIdApply));
  // A negative angle is stored as a fraction of a full turn, so -5 lies in the record as 355
  // degrees. Cancel has to bring it back below zero, or the limit of 20 would refuse the page's
  // own value.
  page.OnCancel();
  EXPECT_EQ(text(page, CF::kRoll), u"-5.00");
  EXPECT_EQ(refusal(), u"");  // reloaded as -5, not 355
  EXPECT_EQ(defaultId(page), P::kCalibrate);
}

// What one page applies, a fresh page shows and applies again unchanged: the elevation comes
// back through the calibration editor as it was stored, also where a small tilt makes the
// elevation sensitive to the editor's view, and the focal values come back to the same step,
// also long focal lengths whose values have few steps.
TEST_F(CalibrationSettingsTest, WhatApplyStoresAFreshPageShowsAndStoresAgain) {
  struct Case {
    float height;
    float tilt;
    float focal;  // pixels
  };
  // Small tilts make the distance long: 2000 m at 0.6 degrees is 2000 / 0.0105, about 191000 m. A
  // small error in the view's angle then shifts the elevation that is calculated back from it.
  const Case cases[] = {{31868.83f, 1.41f, 880.0f}, {5.5f, 40.0f, 880.0f},       {2000.0f, 0.6f, 880.0f},
                        {150.25f, 89.5f, 880.0f},   {9000.5f, 12.0f, 880.0f},    {5.5f, 40.0f, 3.3e6f},
                        {12.0f, 30.0f, 9.51e6f},    {7.25f, 20.0f, 123456.7f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.height) + " m at " + std::to_string(c.tilt) + ", " + std::to_string(c.focal));
    storeCamera(m_ui.configuration, CameraToStore{c.focal, 1.0909f, c.height, c.tilt, 0.0f, 0.0f, 0.0f}, {});
    P& first = open();
    first.fields().syncFixedChecks(false);
    ASSERT_EQ(refusal(), u"");
    first.update();
    // A copy, because the second page writes into the same record.
    const ZamTag65Settings stored = records().tag65;
    const std::u16string shown = text(first, CF::kHeight);
    EXPECT_EQ(shown, pagetext::format(u"%.2f", static_cast<double>(c.height)).str());
    first.DestroyWindow();
    P& second = open();
    EXPECT_EQ(text(second, CF::kHeight), shown);
    // Loading alone must not count as a change, even where a value went through the editor and
    // back.
    EXPECT_FALSE(second.hasPendingChanges());
    ASSERT_EQ(refusal(), u"");
    second.update();
    // Compares the stored integers exactly, since equal texts with two decimals would hide a drift
    // of a few steps.
    EXPECT_EQ(records().tag65.pose[0], stored.pose[0]);
    EXPECT_EQ(records().tag65.pose[1], stored.pose[1]);
    EXPECT_EQ(records().tag65.pose[2], stored.pose[2]);
    EXPECT_EQ(records().tag65.scales[0], stored.scales[0]);
    EXPECT_EQ(records().tag65.scales[1], stored.scales[1]);
    second.DestroyWindow();
    // The window is already gone, so the fixture must not destroy it again.
    m_page = nullptr;
  }
}

// A pixel ratio is shown as two whole numbers only when it is that ratio: one typed with decimals
// near a whole ratio (2.12 : 1 by 17 : 8, 1.78 : 1 by 16 : 9) comes back as typed, and stores
// the same again.
TEST_F(CalibrationSettingsTest, APixelRatioComesBackAsItWasStored) {
  struct Case {
    const char16_t* width;
    const char16_t* height;
    const char16_t* shownWidth;
    // 17 : 8 is 2.125 and differs from 2.12 by only 0.005. Shown as 17 : 8, the ratio would be
    // stored as another value the next time.
    const char16_t* shownHeight;
  } cases[] = {{u"2.12", u"1", u"2.12", u"1"}, {u"1.78", u"1", u"1.78", u"1"}, {u"16", u"9", u"16", u"9"},
               {u"4", u"3", u"4", u"3"}, {u"2.96", u"1", u"2.96", u"1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(narrow(c.width));
    P& first = open();
    first.fields().syncFixedChecks(false);
    type(CF::kAspectWidth, c.width);
    type(CF::kAspectHeight, c.height);
    ASSERT_EQ(refusal(), u"");
    first.update();
    const ZamTag65Settings stored = records().tag65;
    first.DestroyWindow();
    P& second = open();
    // Both fields are compared, since 1.78 : 1 and 16 : 9 look alike as a rounded quotient but are
    // different ratios.
    EXPECT_EQ(text(second, CF::kAspectWidth), c.shownWidth);
    EXPECT_EQ(text(second, CF::kAspectHeight), c.shownHeight);
    ASSERT_EQ(refusal(), u"");
    second.update();
    EXPECT_EQ(records().tag65.scales[0], stored.scales[0]);
    EXPECT_EQ(records().tag65.scales[1], stored.scales[1]);
    second.DestroyWindow();
    m_page = nullptr;
  }
}

TEST_F(CalibrationSettingsTest, AnInvalidApplyShowsTheMessageAndStaysPending) {
  P& page = open();
  type(CF::kTilt, u"90.5");
  // Typing is enough to make the page pending; the field need not lose the focus first.
  EXPECT_EQ(defaultId(page), CConfigDialog::kIdApply);
  // The answer has to be queued before the click, because the message box opens while the click is
  // being handled.
  platform::queueMessageBoxAnswer(IDOK);
  settingstest::click(page, CConfigDialog::kIdApply);
  ASSERT_EQ(platform::messageBoxRecords().size(), 1u);
  EXPECT_EQ(platform::messageBoxRecords()[0].caption, u"Error");
  EXPECT_TRUE(enabled(page, CConfigDialog::kIdApply));
  // The record still holds the 40 degrees of the fixture: a refused Apply stores nothing.
  EXPECT_EQ(records().tag65.pose[0], camerarecord::binaryAngleOfDegrees(40.0f));
}

TEST_F(CalibrationSettingsTest, DeviceOpticsHideWhatTheDeviceReports) {
  m_ui.present(zamtag::LensSettings);
  ZamLensSettings& optics = records().lens;
  // The device gives its optics in thousandths of a millimetre, so 4000 becomes 4.0 on the page
  // and 4800 becomes 4.8.
  optics.switches[0] = 1;  // sensor size reported, but with a zero width: the user gives it
  optics.lens[0] = 0;
  optics.lens[1] = 3600;
  optics.switches[1] = 1;
  optics.second = 4000;  // 4 mm
  P& page = open();
  EXPECT_TRUE(visible(page, P::kSensorCombo));
  EXPECT_FALSE(visible(page, CF::kFocal));
  EXPECT_FLOAT_EQ(page.fields().focalLength, 4.0f);
  EXPECT_TRUE(m_ui.configuration.seen(zamtag::CalibrationElements) != 0);
  // 0x0A is bits 1 and 3. The mask leaves the other parameters open.
  EXPECT_TRUE((records().calibration.fixedParameters & 0x0A) == 0x0A);  // roll and focal length held
  optics.lens[0] = 4800;
  // The page reads the optics again here; with a usable width, the combo is no longer needed and
  // disappears.
  page.updateControls();
  EXPECT_FALSE(visible(page, P::kSensorCombo));
  EXPECT_FLOAT_EQ(page.fields().sensorWidth, 4.8f);
}

TEST_F(CalibrationSettingsTest, TheQualityDisplayDisablesWhatTheDeviceReportsInsteadOfHidingIt) {
  // The flag, the optics and the sensor format are all set before open(), because the page lays
  // itself out from them.
  m_ui.calibrationSide.flags = P::kQualityDisplay;
  m_ui.present(zamtag::LensSettings);
  ZamLensSettings& optics = records().lens;
  optics.switches[0] = 1;  // sensor size and focal length reported by the device
  optics.lens[0] = 4800;
  optics.lens[1] = 3600;
  optics.switches[1] = 1;
  optics.second = 4000;
  // Starts from a format of the list, so the 0 expected below shows that the page has replaced it.
  m_ui.calibration.setSensorFormat(2);
  P& page = open();
  for (int id : std::initializer_list<int>{P::kSensorCombo, CF::kSensorLabel, CF::kFocal, CF::kAspectWidth, CF::kFixedFocal}) {
    EXPECT_TRUE(visible(page, id)) << id;
    EXPECT_FALSE(enabled(page, id)) << id;
  }
  for (int id : std::initializer_list<int>{P::kQuality, P::kError, 1054, 1058}) EXPECT_TRUE(visible(page, id)) << id;
  EXPECT_EQ(m_ui.calibration.sensorFormat(), 0);  // the device's sensor is none of the list
  RECT combo;
  ::GetWindowRect(::GetDlgItem(page.m_hWnd, P::kSensorCombo), &combo);
  // GetWindowRect gives screen coordinates, while the expected left edge is relative to the page.
  POINT left{combo.left, combo.top};
  ::ScreenToClient(page.m_hWnd, &left);
  EXPECT_EQ(left.x, P::kWideSensorLeft);
  EXPECT_NE(text(page, P::kSensorCombo).find(u"4.800mm x 3.600mm"), std::u16string::npos);
}

TEST_F(CalibrationSettingsTest, ThePageCarriesItsOwnTipAndItsTitlePanelFollowsIt) {
  P& page = open();
  const CToolTipCtrl& tip = page.tooltip();
  ASSERT_NE(tip.m_hWnd, nullptr);
  EXPECT_EQ(tip.GetToolCount(), 1);
  EXPECT_EQ(tip.GetMaxTipWidth(), 32767);
  EXPECT_EQ(tip.GetDelayTime(TTDT_AUTOPOP), 32767);
  EXPECT_EQ(tip.GetDelayTime(TTDT_INITIAL), 200);
  EXPECT_EQ(tip.GetDelayTime(TTDT_RESHOW), 200);
  char16_t tipText[64] = {};
  TOOLINFOW info{};
  info.cbSize = sizeof info;
  info.uFlags = TTF_IDISHWND;
  // The tip finds a tool by the pair of hwnd and uId, so both must match how the page registered
  // itself.
  info.hwnd = ::GetParent(page.m_hWnd);  // a tool for a whole window is kept under its parent
  info.uId = reinterpret_cast<UINT_PTR>(page.m_hWnd);
  info.lpszText = tipText;
  ::SendMessageW(tip.m_hWnd, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(std::u16string(tipText), u"CalibrationElements");
  // The show-window handler takes the title panel along with the page.
  CWnd* title = page.titlePanel();
  ASSERT_NE(title, nullptr);
  page.OnShowWindow(FALSE, 0);
  // Reads the panel's own style bit. IsWindowVisible would also depend on its parents being shown.
  EXPECT_EQ(::GetWindowLongW(title->m_hWnd, GWL_STYLE) & WS_VISIBLE, 0);
  page.OnShowWindow(TRUE, 0);
  EXPECT_NE(::GetWindowLongW(title->m_hWnd, GWL_STYLE) & WS_VISIBLE, 0);
}

TEST_F(CalibrationSettingsTest, CameraFieldsHelpersOfTheParameterFields) {
  P& page = open();
  CameraFields& f = page.fields();
  // The parameters go by number here: 2 is the elevation, 4 the aspect with its two fields.
  f.enableField(2, true);
  EXPECT_TRUE(enabled(page, CF::kHeight));
  f.enableField(2, false);
  EXPECT_FALSE(enabled(page, CF::kHeight));
  f.enableField(4, true);
  EXPECT_TRUE(enabled(page, CF::kAspectWidth));
  EXPECT_TRUE(enabled(page, CF::kAspectHeight));  // the aspect's second field with it
  f.enableField(7, true);  // no such parameter: nothing
  // The reverse of the aspect ratio shown: 4 : 3 on 704 x 576 is the pixel aspect 1.0909.
  EXPECT_NEAR(f.pixelAspectOf(4.0f / 3.0f), 1.0909f, 1e-4f);
  float w = 0, h = 0;
  // Goes the full way round: 16 : 9 becomes a pixel aspect of 1.4545 and has to come back as the
  // same whole numbers.
  ASSERT_TRUE(f.sensorRatioFromAspect(f.pixelAspectOf(16.0f / 9.0f), w, h));
  EXPECT_EQ(w, 16.0f);
  EXPECT_EQ(h, 9.0f);
  EXPECT_FLOAT_EQ(CameraFields::textToFloat(u"12.5"), 12.5f);
  // Unreadable text gives 0, just like a typed 0, so the result alone does not tell the two apart.
  EXPECT_EQ(CameraFields::textToFloat(u"abc"), 0.0f);
  EXPECT_EQ(CameraFields::textToFloat(u"1e999"), 0.0f);
}

TEST_F(CalibrationSettingsTest, ToolsFollowTheModeAndLeavingThePageReleasesThem) {
  P& page = open();
  settingstest::click(page, P::kLineTool);
  EXPECT_EQ(m_ui.calibration.creationTool(), kCalibCreateGroundLine);
  // The chosen tool button stays the same while the mode changes what it creates: a ground line to
  // calibrate with, or a line to measure while verifying.
  settingstest::click(page, P::kVerify);
  EXPECT_EQ(page.mode(), P::kVerifyMode);
  EXPECT_EQ(m_ui.calibration.creationTool(), kCalibMeasureGroundLine);
  EXPECT_FALSE(enabled(page, CF::kTilt));  // the camera is not edited while verifying
  settingstest::click(page, P::kVerify);
  EXPECT_EQ(m_ui.calibration.creationTool(), kCalibCreateGroundLine);
  settingstest::click(page, P::kLineTool);  // again: released
  EXPECT_EQ(m_ui.calibration.creationTool(), 0u);
  settingstest::click(page, P::kAngleTool);
  // Leaving the page with a tool chosen must clear it both in the page and in the calibration, or
  // the next click in the picture would still draw.
  page.activate(false);
  EXPECT_EQ(page.creationTool(), 0);
  EXPECT_EQ(m_ui.calibration.creationTool(), 0u);
  settingstest::click(page, P::kCubeTool);
  EXPECT_EQ(page.mode(), P::kCubeMode);
  EXPECT_FALSE(visible(page, P::kCalibrate));
  EXPECT_EQ(text(page, CF::kElementButton), u"Center Cubes");
  // Element tools have no use in cube mode, so choosing one switches the mode as well.
  settingstest::click(page, P::kVerticalTool);  // a tool in cube mode goes back to element mode
  EXPECT_EQ(page.mode(), P::kElementMode);
  EXPECT_EQ(m_ui.calibration.creationTool(), kCalibCreateVerticalLine);
}

TEST_F(CalibrationSettingsTest, ImperialLengthsAreTypedInFeetAndCubeSizesValidatedInMetres) {
  // Texts are in feet and values in metres: 3.28 / 3.28 = 1 m.
  m_ui.calibrationSide.lengthFactor = 3.28f;
  P& page = open();
  settingstest::click(page, P::kCubeTool);
  enter(CF::kElementValue, u"3.28");
  EXPECT_FLOAT_EQ(page.fields().elementValue, 1.0f);
  // 3280.1 / 3.28 = 1000.03 m, just above the limit. Below, 0.01 / 3.28 = 0.003 m is under the
  // lower one; the messages name metres in both cases.
  type(CF::kElementValue, u"3280.1");
  EXPECT_EQ(refusal(), u"Cube size must not be greater than 1000 m.\nChanges have not been saved.");
  type(CF::kElementValue, u"0.01");
  EXPECT_EQ(refusal(), u"Cube size must not be less than 0.01 m.\nChanges have not been saved.");
  type(CF::kElementValue, u"3.28");
  type(CF::kHeight, u"0.3");  // 0.09 m
  EXPECT_EQ(refusal(), u"Invalid camera elevation.\nChanges have not been saved.");
  // 0.33 / 3.28 = 0.1006 m just reaches the smallest elevation of 0.1 m.
  type(CF::kHeight, u"0.33");
  EXPECT_EQ(refusal(), u"");
}

TEST_F(CalibrationSettingsTest, ASensorComboWithoutSelectionChangesNothing) {
  P& page = open();
  const float width = page.fields().sensorWidth;
  const std::uint8_t format = page.fields().sensorFormat;
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the notification follows by hand. Index -1 clears the
  // selection, and the handler then has no entry to look up.
  page.SendDlgItemMessage(P::kSensorCombo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
  ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(P::kSensorCombo, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, P::kSensorCombo)));
  EXPECT_FLOAT_EQ(page.fields().sensorWidth, width);
  EXPECT_EQ(page.fields().sensorFormat, format);
  page.SendDlgItemMessage(P::kSensorCombo, CB_SETCURSEL, 2, 0);
  ::SendMessageW(page.m_hWnd, WM_COMMAND, MAKEWPARAM(P::kSensorCombo, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(::GetDlgItem(page.m_hWnd, P::kSensorCombo)));
  EXPECT_FLOAT_EQ(page.fields().sensorWidth, 6.4f);
}

TEST_F(CalibrationSettingsTest, SelfCalibrationTakesAValidResultAndRefusesBrokenOnes) {
  m_ui.calibrationSide.useTestLibrary();
  P& page = open();
  EXPECT_TRUE(visible(page, P::kSelfCalibration));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The three are all zeros, a tilt that is no number, and a tilt above 90 degrees. NaN needs its
  // own case because each comparison with a limit is false for it.
  for (const lib::Record& broken : {result(0, 0, 0, 0), result(nan, 0, 5, 0.4), result(95, 0, 5, 0.4)}) {
    // Each click makes one call, so the answer has to be ready before it.
    lib::prepareAnswer(broken);
    settingstest::click(page, P::kSelfCalibration);
    EXPECT_EQ(text(page, CF::kTilt), u"40.00");
  }
  // These are the values that are accepted further down; byte 77 alone makes the difference, so it
  // is what the page must check here.
  lib::Record cleared = result(30, 1, 6, 0.4);
  cleared[77] = 0;
  lib::prepareAnswer(cleared);
  settingstest::click(page, P::kSelfCalibration);
  EXPECT_EQ(text(page, CF::kTilt), u"40.00");
  // The click has changed the mode although its result was refused.
  EXPECT_EQ(page.mode(), P::kCubeMode);
  ASSERT_TRUE(lib::lastCall().has_value());
  EXPECT_EQ(lib::lastCall()->input[76], 0);  // the settings page calls
  EXPECT_EQ(lib::lastCall()->folder, "/opt/ryl");

  lib::prepareAnswer(result(30, 1, 6, 0.4));
  settingstest::click(page, P::kSelfCalibration);
  EXPECT_EQ(text(page, CF::kTilt), u"30.00");
  EXPECT_EQ(text(page, CF::kHeight), u"6.00");
  // 704 / (2 * 0.4) = 880 pixels.
  EXPECT_NEAR(m_ui.calibration.calibration().focalLength, 704.0f / 0.8f, 1.0f);
  // All five parameters are now fixed, so that a later calibration does not move the values the
  // library gave.
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(m_ui.calibration.isParameterFixed(i)) << i;
  EXPECT_TRUE(enabled(page, CConfigDialog::kIdApply));
}

TEST_F(CalibrationSettingsTest, PicturesFreshPendingAndInvalidInTheSettingsWindow) {
  m_ui.calibrationSide.useTestLibrary();
  records().calibration.sensorFormat = 2;
  // 0x1F sets the bits of all five parameters. It has to be in the records before the sheet
  // creates its pages.
  records().calibration.fixedParameters = 0x1F;
  ConfigTabs sheet(&m_panel, &m_ui);
  sheet.MoveWindow(0, 0, 330, 500, TRUE);
  sheet.ShowWindow(SW_SHOW);
  ASSERT_TRUE(sheet.calibrationTabShown());
  // SetCurSel moves the tab without notifying its parent, so activatePage has to follow.
  sheet.tabControl().SetCurSel(sheet.tabOfPage(0));
  sheet.activatePage(true, true);
  m_panel.pump();
  CConfigDialog& page = *sheet.page(0);
  // Paints first, so the picture shows the current state. Only the writing is checked here, not
  // the pixels.
  auto save = [&](const char* name) {
    m_panel.paint();
    EXPECT_TRUE(platform::writePng(m_panel.picture(), settingstest::picturePath(name)));
  };
  save("calibration_fresh");
  EXPECT_EQ(defaultId(page), P::kCalibrate);
  EXPECT_FALSE(enabled(page, CConfigDialog::kIdApply));
  EXPECT_TRUE(enabled(page, CF::kTilt));  // every parameter fixed: typed by the user
  ::SetWindowTextW(::GetDlgItem(page.m_hWnd, CF::kHeight), u"7");
  m_panel.pump();
  save("calibration_pending");
  EXPECT_TRUE(enabled(page, CConfigDialog::kIdCancel));
  EXPECT_EQ(defaultId(page), CConfigDialog::kIdApply);
  ::SetWindowTextW(::GetDlgItem(page.m_hWnd, CF::kTilt), u"95");
  // No focus change takes place, so the field is checked by hand; this sets the state that the
  // picture shows and isValid reports.
  static_cast<CEditIP*>(page.GetDlgItem(CF::kTilt))->validate();
  save("calibration_invalid");
  EXPECT_FALSE(static_cast<CEditIP*>(page.GetDlgItem(CF::kTilt))->isValid());
  // m_page stays null in this test, so the fixture does not clean up here: the sheet's window has
  // to go before the sheet leaves its scope.
  sheet.DestroyWindow();
}

}  // namespace
