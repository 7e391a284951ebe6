// The plug-in UI opens the rule-script editor window as the graphic editor does: one window
// under the canvas's window, on the document's script, scrolled to a task when one is named,
// shown again when asked once more, deleted when it closes and when the UI goes; its
// configuration changes go to the graphic editor's configuration callback.
#include "plugin_ryl/RuleEditorOpener.h"

#include <gtest/gtest.h>

#include "common/evl/RuleEditorDialog.h"
#include "platform/harness/fake_host_window.h"
#include "plugin_ryl/ConfigurationCallback.h"
#include "plugin_ryl/PluginUi.h"
#include "support/plugin_fakes.h"
#include "support/rule_editor_host.h"

namespace {

class CountingConfiguration : public ConfigurationCallback {
 public:
  bool configurationChanged() override { return ++changes, answer; }
  int changes = 0;
  bool answer = true;
};

constexpr char kTwoTasks[] =
    "//@Task T:0 V:0 I:1 \"First\" {\n"
    "Event #1 := Appeared;\n"
    "//@}\n"
    "//@Task T:0 V:0 I:2 \"Second\" {\n"
    "Event #2 := Appeared;\n"
    "//@}\n";

class RuleEditorOpenerTest : public ::testing::Test {
 protected:
  RuleEditorOpenerTest() : m_canvas(pluginfakes::noRepaint, nullptr) {
    test::ruleEditorModule();
    m_ui = std::make_unique<Ryl::PluginUi>("en", Ryl::makeDefaultUiParts());
    m_canvas.attach(m_video.handle(), nullptr, nullptr);
    m_canvas.setLogicalSize(320, 240);
    m_ui->setCanvas(&m_canvas);
    m_geometry.setConfigurationCallback(&m_configuration);
    m_ui->setEditor(Ryl::kEditorGeometry, &m_geometry);
    m_ui->model().document().setScript(kTwoTasks, 0);
  }
  ~RuleEditorOpenerTest() override { platform::resetModalFakes(); }

  CRuleEditorDialog* window() const { return dynamic_cast<CRuleEditorDialog*>(m_ui->ruleEditor()); }
  sptr_t send(UINT message, uptr_t wParam = 0, sptr_t lParam = 0) const {
    return SendMessageW(window()->editorWindow(), message, wParam, lParam);
  }

  platform::FakeHostWindow m_video;
  pluginfakes::RecordingCanvas m_canvas;
  pluginfakes::RecordingGraphicEditor m_geometry;
  CountingConfiguration m_configuration;
  std::unique_ptr<Ryl::PluginUi> m_ui;
};

TEST_F(RuleEditorOpenerTest, OpensOneWindowOnTheDocumentsScript) {
  ASSERT_TRUE(m_ui->openRuleEditor(0));
  CRuleEditorDialog* first = window();
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(IsWindowVisible(first->m_hWnd));
  EXPECT_EQ(GetParent(first->m_hWnd), m_video.handle());
  EXPECT_EQ(first->restoreText(), kTwoTasks);
  EXPECT_EQ(first->messageCount(), 0);
  ShowWindow(first->m_hWnd, SW_HIDE);
  ASSERT_TRUE(m_ui->openRuleEditor(2));
  EXPECT_EQ(window(), first);
  EXPECT_TRUE(IsWindowVisible(first->m_hWnd));
}

TEST_F(RuleEditorOpenerTest, ATaskNumberScrollsItsBlockToTheTop) {
  std::string script;
  for (int i = 0; i < 60; ++i) script += "// filler line\n";
  script += kTwoTasks;
  m_ui->model().document().setScript(script.c_str(), 0);
  ASSERT_TRUE(m_ui->openRuleEditor(2));
  // The header of task 2 is line 64 (counting from 1): it comes to the top.
  EXPECT_EQ(send(SCI_GETFIRSTVISIBLELINE), 63);
}

TEST_F(RuleEditorOpenerTest, ApplyGoesToTheGraphicEditorsConfigurationCallback) {
  ASSERT_TRUE(m_ui->openRuleEditor(0));
  window()->appendEditorText("Line #1 := { Point(1, 1) Point(50, 50) };\n");
  EXPECT_EQ(m_ui->model().document().geometryCount(), 1);
  EXPECT_EQ(m_configuration.changes, 0);
  SendMessageW(window()->m_hWnd, WM_COMMAND, MAKEWPARAM(CRuleEditorDialog::kApplyId, BN_CLICKED), 0);
  // The window's check, then the plug-in UI's notice.
  EXPECT_EQ(m_configuration.changes, 2);
  m_configuration.answer = false;
  SendMessageW(window()->m_hWnd, WM_COMMAND, MAKEWPARAM(CRuleEditorDialog::kApplyId, BN_CLICKED), 0);
  EXPECT_EQ(window()->messageCount(), 1);
}

TEST_F(RuleEditorOpenerTest, TheWindowGoesWhenItClosesAndWithThePluginUi) {
  ASSERT_TRUE(m_ui->openRuleEditor(0));
  SendMessageW(window()->m_hWnd, WM_CLOSE, 0, 0);
  EXPECT_EQ(m_ui->ruleEditor(), nullptr);
  ASSERT_TRUE(m_ui->openRuleEditor(0));
  const HWND handle = window()->m_hWnd;
  m_ui.reset();
  EXPECT_FALSE(IsWindow(handle));
}

TEST_F(RuleEditorOpenerTest, NoWindowWithoutTheEditorLibrary) {
  test::MissingEditorLibrary missing;
  platform::queueMessageBoxAnswer(IDOK);
  EXPECT_FALSE(m_ui->openRuleEditor(0));
  EXPECT_EQ(m_ui->ruleEditor(), nullptr);
  EXPECT_EQ(platform::messageBoxRecords().size(), 1u);
}

}  // namespace
