// The wizard's calibration page: shown, it takes the calibration editor and asks for BEV people
// counting where the configuration lacks it; left, it stores the camera (without touching the
// use-calibration switch) and questions a camera tilted below 70 degrees, staying on Yes; the
// device's optics, the self-calibration from the wizard, and its picture.
#include "plugin_ryl/wizards/dialog/CalibWizard.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "common/graphics/GraphicCanvas.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "platform/gdi/window_pictures.h"
#include "plugin_ryl/calibration/CameraRecords.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/StructuralElements.h"
#include "plugin_ryl/wizards/dialog/WizardPages.h"
#include "support/fake_calibration_ui.h"
#include "support/wizard_harness.h"

namespace {

namespace lib = platform::selfcalibration;
using CF = CameraFields;

// The calibration element sits on page p, and the empty page q gives next() somewhere to go, so
// the tests can tell staying from leaving. The ids make up the path p.c that start() looks up.
const std::string kWizard =
    "<wizard xmlversion=\"0\" wizardtype=\"1\"><page id=\"p\"><element type=\"calibration\" id=\"c\"></element>"
    "</page><page id=\"q\"></page><script>''</script></wizard>";

class CalibWizardTest : public ::testing::Test {
 protected:
  CalibWizardTest() : m_ui(m_panel.m_hWnd), m_canvas(nullptr, nullptr), m_calibration(m_model, m_editors) {
    // Empties the list of recorded message boxes, so that the counts in a test cover only its own
    // boxes.
    wizardtest::takeMessages();
    m_canvas.setLogicalSize(704, 576);
    m_editor.setCanvas(&m_canvas);
    m_editor.setConfigModel(&m_model);
    m_editor.setPrincipalPoint(352, 288);
    // Slot 1 is the index the page must later report in pageEditors.
    m_editors[1] = &m_editor;
    m_ui.calibration = &m_calibration;
    registerWizardPages(m_ui.pages);
    m_model.setVersion(0xA0004);
    present(zamtag::Tag65);
    present(zamtag::SettingsObjectBasedZAM);
    m_model.records().imageSize = {704, 576};
    // The tilt of 60 degrees is below the limit of 70, so leaving the page raises the question
    // unless a test stores another camera before start().
    storeCamera(m_model, CameraToStore{880.0f, 1.0909f, 5.5f, 60.0f, 0.0f, 0.0f, 0.0f}, {});
    // Cleared after the camera is stored, so that a 1 found later was set by what the test did.
    m_model.records().tag65.switches[0] = 0;
  }
  ~CalibWizardTest() override {
    // The session goes first. m_ui is declared before the model, canvas, editor and calibration
    // and is destroyed after them, so a session left to it would outlive the objects its page
    // works with.
    m_ui.session.reset();
    lib::unregisterTestLibrary();
    std::filesystem::remove(m_path);
  }
  void present(std::uint16_t tag) { m_model.setSeen(tag, C_ZamConfigModel::kSeenInAnalysis); }
  // As the plug-in configures its editors: the stored camera and the elements with their fixed
  // parameters.
  void configureEditor() {
    const StoredCamera stored = loadStoredCamera(m_model);
    // The principal point 352, 288 is the middle of the 704 x 576 picture.
    m_editor.setCamera(352, 288, stored.focalX, stored.height, stored.tilt, stored.roll, stored.aspect());
    m_editor.loadElements(m_model.records().calibration);
  }
  // Configures the editor from the model, writes the wizard to a file, starts a session on it and
  // pumps the messages so that the page is shown. Changes to the stored camera or elements must
  // come before this call to reach the editor. The result is null if the element's page is of
  // another type, which is why tests check it first.
  CCalibWizard* start() {
    configureEditor();
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the session opens it.
    std::ofstream(m_path, std::ios::binary) << kWizard;
    m_ui.session = std::make_unique<WizardSession>(cstring(m_path.c_str()), &m_ui, cwstring(u"Task"), 0);
    m_ui.session->start();
    m_panel.pump();
    auto& element = *m_ui.session->getTemplate()->findElementByPath(cstring("p.c")).get();
    return dynamic_cast<CCalibWizard*>(element.getPage());
  }
  std::string currentPage() const { return m_ui.session->currentPage()->getId().c_str(); }
  // The library's next answer: a camera of the tilt and height on a 4 : 3 sensor, valid or not.
  static void prepareAnswer(double tilt, double height, bool valid) {
    CSelfCalibrationData answer;
    answer.valid = valid ? 1 : 0;
    answer.tilt = tilt;
    answer.height = height;
    answer.focalTerm = 0.5;
    answer.imageWidth = 4;
    answer.imageHeight = 3;
    lib::Record bytes;
    // The answer is passed on as raw bytes. The copy takes the size of the record, so
    // CSelfCalibrationData must be at least that large.
    std::memcpy(bytes.data(), &answer, bytes.size());
    lib::prepareAnswer(bytes);
  }

  // The order of the members matters: m_ui is built from the window of m_panel, and m_calibration
  // from m_model and m_editors.
  wizardtest::Panel m_panel;
  wizardtest::FakeUi m_ui;
  C_ZamConfigModel m_model;
  GraphicCanvas m_canvas;
  SimpleCalibEditor m_editor;
  std::array<GraphicPlane*, 32> m_editors{};
  calibrationtest::FakeCalibrationUi m_calibration;
  // The process id keeps test programs running side by side from writing and removing each other's
  // file.
  std::string m_path = (std::filesystem::temp_directory_path() / ("ryl_calib_" + std::to_string(::getpid()) + ".xml")).string();
};

TEST_F(CalibWizardTest, ShownItTakesTheEditorAndOffersPeopleCountingOnce) {
  present(zamtag::Tag70);
  m_model.records().tag70 = 1;
  // Queued before start() because the box comes up while the page is being shown.
  platform::queueMessageBoxAnswer(IDYES);
  CCalibWizard* page = start();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(m_editor.ownerCallback(), page);
  ASSERT_FALSE(m_calibration.pageEditors.empty());
  EXPECT_EQ(m_calibration.pageEditors.back(), 1u);
  // Yes adds bit 0x02 to the value: 1 becomes 3.
  EXPECT_EQ(m_model.records().tag70, 3);
  EXPECT_EQ(wizardtest::takeMessages().size(), 1u);
  CString tilt;
  page->GetDlgItem(CF::kTilt)->GetWindowText(tilt);
  EXPECT_EQ(tilt.str(), u"60.00");
}

TEST_F(CalibWizardTest, OlderConfigurationsGetThePeopleCountingBitsOfTag9) {
  present(zamtag::AnalysisFlags);
  m_model.records().analysisFlags.flags = 0x01;
  platform::queueMessageBoxAnswer(IDYES);
  start();
  // Yes adds the bits 0x06 and keeps the 0x01 that was there. Tag70 is not marked present here, so
  // the older flags take the change.
  EXPECT_EQ(m_model.records().analysisFlags.flags, 0x07);
}

// Goes through both answers on one page. Neither Tag70 nor the analysis flags are marked present,
// so showing the page asks nothing and the one box counted is the tilt question.
TEST_F(CalibWizardTest, ACameraTiltedBelowSeventyDegreesIsQuestionedAndYesKeepsThePage) {
  CCalibWizard* page = start();
  ASSERT_NE(page, nullptr);
  platform::queueMessageBoxAnswer(IDYES);
  m_ui.session->next();
  m_panel.pump();
  EXPECT_EQ(currentPage(), "p");
  const auto asked = wizardtest::takeMessages();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("Do you want to correct the settings now?"), std::string::npos);
  EXPECT_EQ(m_model.records().analysisFlags.flags, 0);  // the answer sets no tracking bits
  // Staying on the page must not report a new calibration to the plug-in.
  EXPECT_EQ(m_calibration.callbacks, 0);

  platform::queueMessageBoxAnswer(IDNO);
  m_ui.session->next();
  m_panel.pump();
  EXPECT_EQ(currentPage(), "q");
  EXPECT_EQ(m_calibration.callbacks, 1);  // stored, and the plug-in told
  // The page gives the editor back when it is left; otherwise the editor would go on calling a
  // page that is no longer shown.
  EXPECT_EQ(m_editor.ownerCallback(), nullptr);
  EXPECT_EQ(m_model.records().tag65.switches[0], 0);  // the switch is the user's, not the page's
  EXPECT_EQ(m_model.records().tag65.switches[1], 1);
  // The fixture's 5.5 in fixed point with 16 fraction bits: 5.5 x 65536 = 360448.
  EXPECT_EQ(m_model.records().tag65.pose[2], 360448u);
  EXPECT_TRUE(m_model.seen(zamtag::CalibrationElements) != 0);
}

// The limit itself is allowed: only a tilt below 70 is questioned. The camera is stored before
// start(), which loads it into the editor.
TEST_F(CalibWizardTest, SeventyDegreesPassWithoutAQuestion) {
  storeCamera(m_model, CameraToStore{880.0f, 1.0f, 5.5f, 70.0f, 0.0f, 0.0f, 0.0f}, {});
  start();
  m_ui.session->next();
  m_panel.pump();
  EXPECT_EQ(currentPage(), "q");
  EXPECT_TRUE(wizardtest::takeMessages().empty());
}

TEST_F(CalibWizardTest, AZeroSensorWidthOfTheDeviceLeavesTheSensorToTheUser) {
  present(zamtag::LensSettings);
  m_model.records().lens.switches[0] = 1;
  // The lens settings are present and switched on, but a width of 0 gives no usable sensor, so the
  // choice has to stay with the user.
  m_model.records().lens.lens[0] = 0;
  CCalibWizard* page = start();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(page->fields().sensorEditable);
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(page->m_hWnd, CCalibWizard::kSensorCombo)));
  m_model.records().lens.lens[0] = 4800;
  m_model.records().lens.lens[1] = 3600;
  // The test writes straight into the model, so the page has to be told to read the lens settings
  // again. With a width of 4800 the sensor comes from the device and the combo is hidden.
  page->updateControls();
  EXPECT_FALSE(::IsWindowVisible(::GetDlgItem(page->m_hWnd, CCalibWizard::kSensorCombo)));
}

TEST_F(CalibWizardTest, SelfCalibrationFromTheWizardSetsTheSwitchAndHoldsTheCamera) {
  m_calibration.useTestLibrary();
  CCalibWizard* page = start();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(::IsWindowVisible(::GetDlgItem(page->m_hWnd, CCalibWizard::kSelfCalibration)));
  prepareAnswer(75, 8, true);
  ::SendMessageW(page->m_hWnd, WM_COMMAND, MAKEWPARAM(CCalibWizard::kSelfCalibration, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(page->m_hWnd, CCalibWizard::kSelfCalibration)));
  // Checked before the call is read below: an empty optional means the button never reached the
  // library.
  ASSERT_TRUE(lib::lastCall().has_value());
  EXPECT_EQ(lib::lastCall()->input[76], 1);
  EXPECT_EQ(page->mode(), CCalibWizard::kCubeMode);
  EXPECT_EQ(m_model.records().tag65.switches[0], 1);
  EXPECT_NEAR(m_editor.calibration().tilt, 75.0f, 0.01f);
  EXPECT_NEAR(m_editor.calibration().focalLength, 704.0f, 0.5f);
  // All five parameters are held, so a later fit cannot move the camera just found.
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(m_editor.isParameterFixed(i)) << i;

  prepareAnswer(75, 8, false);
  // Put back to 0, since the first run set it to 1. Only then does the check below show that an
  // invalid answer leaves the switch alone.
  m_model.records().tag65.switches[0] = 0;
  ::SendMessageW(page->m_hWnd, WM_COMMAND, MAKEWPARAM(CCalibWizard::kSelfCalibration, BN_CLICKED),
                 reinterpret_cast<LPARAM>(::GetDlgItem(page->m_hWnd, CCalibWizard::kSelfCalibration)));
  EXPECT_EQ(m_model.records().tag65.switches[0], 0);
  platform::queueMessageBoxAnswer(IDNO);
}

// Unlike the button, which ends in cube mode, this call leaves the page in element mode while it
// sets the same kind of result and holds all five parameters.
TEST_F(CalibWizardTest, SelfCalibrationInPlaceKeepsTheModeAndTheCalibrateWrapperFits) {
  m_calibration.useTestLibrary();
  CCalibWizard* page = start();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(page->mode(), CCalibWizard::kElementMode);
  // Without elements the fit has nothing to do: the camera's own norm, 0.
  EXPECT_EQ(page->calibrateCamera(), 0.0f);
  prepareAnswer(72, 6, true);
  EXPECT_TRUE(page->selfCalibrateInPlace());
  EXPECT_EQ(page->mode(), CCalibWizard::kElementMode);  // no cube mode first
  EXPECT_NEAR(m_editor.calibration().tilt, 72.0f, 0.01f);
  EXPECT_NEAR(m_editor.calibration().height, 6.0f, 0.01f);
  for (std::uint32_t i = 0; i < 5; ++i) EXPECT_TRUE(m_editor.isParameterFixed(i)) << i;
  prepareAnswer(72, 6, false);
  EXPECT_FALSE(page->selfCalibrateInPlace());
  // The refused answer carries the same tilt, so the return value is what shows the failure; the
  // camera keeps its 72 degrees.
  EXPECT_NEAR(m_editor.calibration().tilt, 72.0f, 0.01f);
  platform::queueMessageBoxAnswer(IDNO);
}

TEST_F(CalibWizardTest, PictureOfThePage) {
  m_model.records().calibration.sensorFormat = 2;
  // Sets bits 0 and 2. It has to be in the model before start(), where loadElements hands it to
  // the editor; the checks at the end show the roll field locked and the tilt field open.
  m_model.records().calibration.fixedParameters = 0x05;
  CCalibWizard* page = start();
  ASSERT_NE(page, nullptr);
  m_panel.paint();
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "settings";
  std::filesystem::create_directories(folder);
  // The picture is only written, not compared with a stored one, so a change in the look of the
  // page does not fail this test.
  EXPECT_TRUE(platform::writePng(m_panel.picture(), (folder / "calibration_wizard_fresh.png").string()));
  EXPECT_TRUE(::IsWindowEnabled(::GetDlgItem(page->m_hWnd, CF::kTilt)));
  EXPECT_FALSE(::IsWindowEnabled(::GetDlgItem(page->m_hWnd, CF::kRoll)));
}

}  // namespace
