// The UI controller as the task list and the wizard see it: the facts it reads from its model,
// the geometry items it reports, and the real task list that its page windows now hold, with a
// wizard that the controller closes when the plug-in goes.
#include "plugin_ryl/PluginWizardUi.h"

#include <gtest/gtest.h>

#include "common/wizard/template/WizardTemplate.h"
#include "platform/harness/fake_host_window.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/PluginModule.h"
#include "plugin_ryl/PluginUi.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/TaskListDialog.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "support/plugin_blocks.h"
#include "support/plugin_fakes.h"

namespace {

// The plug-in module with its resources, made the MFC module, as the loaded library makes it.
const CPlugin_RYL& pluginModule() {
  static const CPlugin_RYL module;
  return module;
}

class PluginWizardUiTest : public ::testing::Test {
 protected:
  PluginWizardUiTest() : m_canvas(pluginfakes::noRepaint, nullptr) {
    pluginModule();
    m_ui = std::make_unique<Ryl::PluginUi>("en", Ryl::makeDefaultUiParts());
    m_ui->setCanvas(&m_canvas);
    m_ui->setEditor(Ryl::kEditorGeometry, &m_geometry);
    m_ui->setInstallDir(cstring((std::string(RYL_SOURCE_DIR) + "/tests/plugin_ryl/wizards/fixtures").c_str()));
  }
  ~PluginWizardUiTest() override { platform::resetModalFakes(); }

  platform::FakeHostWindow m_panel{330, 500};
  pluginfakes::RecordingCanvas m_canvas;
  pluginfakes::RecordingGraphicEditor m_geometry;
  std::unique_ptr<Ryl::PluginUi> m_ui;
};

TEST_F(PluginWizardUiTest, TheFactsComeFromTheModel) {
  Ryl::PluginWizardUi& wizard = m_ui->wizardUi();
  m_ui->setAlgorithm(0x000A0F02);
  ZamModelRecords& records = m_ui->model().records();
  records.analysisFlags.flags = 0x0C;
  records.tag70 = 2;
  m_ui->model().setSeen(70, 1);
  records.camera.tilt = 0x40000000u;
  records.tag69.switches[1] = 1;
  wizard.setCapabilityFlag(1);
  wizard.setCameraCalibration(true, false);
  const WizardConditions c = wizard.conditions();
  EXPECT_EQ(c.algorithmId, 0x000A0F02u);
  EXPECT_EQ(c.trackingFlags, 0x0C);
  EXPECT_EQ(c.trackingMode, 2);
  EXPECT_EQ(c.tiltAngle, 0x40000000u);
  EXPECT_FALSE(c.placedTakenMetadata);
  EXPECT_TRUE(c.startedStoppedMetadata);
  EXPECT_EQ(c.capabilityFlag, 1);
  EXPECT_EQ(c.capabilityBits, 0xF0);
  EXPECT_TRUE(c.cameraCalibrates);
  EXPECT_TRUE(c.configMode);
  EXPECT_EQ(c.capabilityRecord[0], records.capabilities.words[0]);
  EXPECT_EQ(wizard.tagState(70), 1);
  EXPECT_EQ(wizard.tagState(71), 0);
  m_ui->model().setSeen(70, 0);
  EXPECT_EQ(wizard.conditions().trackingMode, 0);
  // The object-size limits of tag 64 and the image-share unit of the configured image.
  EXPECT_FALSE(c.hasObjectSizeLimits);
  records.tag64 = ZamTag64Settings{10, 25000, 3277, 16384, 1};
  records.imageSize.imageWidth = 352;
  records.imageSize.imageHeight = 288;
  m_ui->model().setSeen(64, 1);
  const WizardConditions sized = wizard.conditions();
  EXPECT_TRUE(sized.hasObjectSizeLimits);
  EXPECT_FLOAT_EQ(sized.objectSizeLimits.getMaxArea(), 250.0f);
  EXPECT_FLOAT_EQ(sized.objectSizeLimits.getMaxAreaPercent(), 50.0f);
  EXPECT_TRUE(sized.objectSizeLimits.percentLimitsSet);
  EXPECT_FALSE(sized.objectSizeLimits.calibrationInUse);
  EXPECT_FLOAT_EQ(sized.imageShareUnit, 10.1376f);
  records.tag65.switches[0] = 1;
  EXPECT_TRUE(wizard.conditions().objectSizeLimits.calibrationInUse);
}

// The crowd-density page's measured level is what the plug-in's own rule engine reports for
// the task's estimator, through the source the plug-in gives the picked-object snapshot.
TEST(PluginWizardUi, TheMeasuredCrowdLevelComesFromThePluginsRuleEngine) {
  pluginModule();
  pluginfakes::RecordingParts parts;
  Ryl::Plugin plugin("en", pluginfakes::noRepaint, nullptr, nullptr, parts.make(pluginfakes::noRepaint));
  const char* const script =
      "//@Task T:7 V:0 I:3 \"Crowd\" {\n"
      "CrowdDensityEstimator #3 := { Activity(13,100) CrowdDensityField #2 DebounceTime(0) };\n"
      "external SimpleState #3 := EstimatedCrowdDensity #3;\n"
      "//@}";
  const testbytes::Bytes block = pluginblocks::compound(0x000A0F04, script);
  ASSERT_EQ(plugin.configure(0x000A0F04, block.data(), static_cast<int>(block.size())), 0);
  plugin.setMode(0, 0x00FF, 0);  // the rule engine's layer shown: packets go through the engine
  Ryl::PluginWizardUi& wizard = plugin.ui().wizardUi();
  EXPECT_EQ(wizard.measuredCrowdLevel(3), 0);
  testbytes::Bytes frame = pluginblocks::frameInfo(0, 176, 144);
  testbytes::append(frame, pluginblocks::crowdDensity({0x81, 0xA9}));  // field 2: level 41
  pluginfakes::feed(plugin, pluginblocks::rtpPacket(0, 90000, true, frame), Time64{1} << 40);
  EXPECT_EQ(wizard.measuredCrowdLevel(3), 41);
  EXPECT_EQ(wizard.measuredCrowdLevel(2), 0);   // no estimator of that task
  EXPECT_EQ(wizard.measuredCrowdLevel(40), 0);  // beyond the estimators' ids
}

TEST_F(PluginWizardUiTest, GeometryItemsComeFromTheDocumentAndCrowdFieldsFromTheConfiguration) {
  m_ui->model().document().setScript("Line #4 := { Point(1,1) Point(9,9) };\nLine #2 := { Point(1,1) Point(9,9) };\n", 0);
  ZamCrowdDensityEstimatorSettings& crowd = m_ui->model().records().crowdFields;
  crowd.count = 3;
  crowd.enabled[0] = 1;
  crowd.enabled[2] = 1;
  int ids[4] = {9, 9, 9, 9};
  EXPECT_EQ(m_ui->wizardUi().getOverlayIds(20, ids, 4), 2);
  EXPECT_EQ(std::vector<int>(ids, ids + 4), (std::vector<int>{2, 4, 0, 0}));
  EXPECT_EQ(m_ui->wizardUi().getOverlayIds(34, ids, 1), 1);
  EXPECT_EQ(ids[0], 1);
  EXPECT_EQ(m_ui->wizardUi().getOverlayIds(34, ids, 4), 2);
  EXPECT_TRUE(m_ui->wizardUi().updateFromConfiguration());
  m_geometry.refreshResult = false;
  EXPECT_FALSE(m_ui->wizardUi().updateFromConfiguration());
  EXPECT_FALSE(m_ui->wizardUi().configurationChanged());  // no configuration callback
}

TEST_F(PluginWizardUiTest, ThePanelHoldsTheRealTaskListAndClosingFinishesAWizard) {
  m_ui->setPropertyPanelParent(m_panel.handle());
  auto* list = dynamic_cast<TaskListDialog*>(m_ui->taskList());
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->hasHandle());
  EXPECT_TRUE(IsWindowVisible(list->window()));
  ASSERT_NE(m_ui->wizardList(), nullptr);  // the folder "ryl_wizard" of the plug-in folder
  EXPECT_EQ(m_ui->wizardList()->size(), 29u);
  list->onNew();
  ASSERT_NE(m_ui->wizardOverview(), nullptr);
  m_ui->wizardOverview()->createTask();
  WizardSession* session = m_ui->wizardSession();
  ASSERT_NE(session, nullptr);
  EXPECT_EQ(m_ui->model().document().taskCount(), 1);
  // The plug-in closes while the wizard runs: Finish is enabled and the page is valid, so the
  // task stays.
  m_ui->applyOnClose();
  EXPECT_EQ(m_ui->wizardSession(), nullptr);
  EXPECT_EQ(m_ui->model().document().taskCount(), 1);
  EXPECT_EQ(m_ui->pageWindow(Ryl::kPageTasks), list);
}

// A task that the document refuses (its field is gone) is never kept, not even when the plug-in
// closes: the wizard goes as a cancelled one, without a question.
TEST_F(PluginWizardUiTest, ClosingWithATaskTheDocumentRefusesCancelsTheWizard) {
  m_ui->setPropertyPanelParent(m_panel.handle());
  auto* list = dynamic_cast<TaskListDialog*>(m_ui->taskList());
  ASSERT_NE(list, nullptr);
  list->onNew();
  m_ui->wizardOverview()->createTask();  // "Object in field"
  WizardSession* session = m_ui->wizardSession();
  ASSERT_NE(session, nullptr);
  session->getTemplate()->findElementByPath(cstring("p1.area"))->setParameter(cstring(), cstring("7"));
  platform::resetModalFakes();
  m_ui->applyOnClose();
  EXPECT_EQ(m_ui->wizardSession(), nullptr);
  EXPECT_EQ(m_ui->model().document().taskCount(), 0);
  EXPECT_FALSE(m_ui->model().document().parseFailed());
  EXPECT_TRUE(platform::messageBoxRecords().empty());
}

TEST_F(PluginWizardUiTest, ClosingWithAPageThatRefusesCancelsTheWizard) {
  m_ui->setPropertyPanelParent(m_panel.handle());
  auto* list = dynamic_cast<TaskListDialog*>(m_ui->taskList());
  ASSERT_NE(list, nullptr);
  list->onNew();
  CWizardOverviewDlg* overview = m_ui->wizardOverview();
  // The video-error wizard's first page refuses to be left without a trigger.
  for (int row = 0; row < overview->wizardChoice().itemCount(); ++row) {
    if (std::u16string(overview->wizardChoice().item(row)->m_szItemName) == u"Video error") overview->wizardChoice().SetCurSel(row);
  }
  overview->createTask();
  ASSERT_NE(m_ui->wizardSession(), nullptr);
  EXPECT_EQ(std::string(m_ui->wizardSession()->getTemplate()->getWizardType().c_str()), "22");
  m_ui->applyOnClose();
  EXPECT_EQ(m_ui->wizardSession(), nullptr);
  EXPECT_EQ(m_ui->model().document().taskCount(), 0);
  EXPECT_TRUE(platform::messageBoxRecords().empty());  // the close path asks nothing
}

}  // namespace
