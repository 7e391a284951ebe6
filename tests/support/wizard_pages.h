// The element pages' tests: a wizard session in the panel with every question's page
// registered, running a wizard text as the task list would (a new task, or a task edited with
// the answers its annotation holds), the user's clicks and typing on a page's controls, the
// task the session wrote, and pictures of the frame in build/screenshots/wizard-pages/.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/wizard/template/WizardTemplate.h"
#include "platform/keys.h"
#include "plugin_ryl/wizards/dialog/PageDialog.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/WizardPages.h"
#include "plugin_ryl/wizards/dialog/WizardPageTools.h"
#include "support/script_compiles.h"
#include "support/wizard_harness.h"

namespace pagetest {

#ifdef RYL_BINARY_DIR
inline std::string picturePath(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "wizard-pages";
  std::filesystem::create_directories(folder);
  return (folder / (name + ".png")).string();
}
#endif

// A wizard of one page "p" (title and subtitle given) with the elements, and its script.
inline std::string wizard(const std::string& elements, const std::string& script, const std::string& title = "Question") {
  return "<wizard xmlversion=\"0\" wizardtype=\"30\" wizardname=\"Test\"><page id=\"p\" title=\"" + title +
         "\" subtitle=\"Answer the question.\" desc=\"HelpP\">" + elements + "</page><script>" + script +
         "</script></wizard>";
}

class PageRig {
 public:
  // The session is opened with `script` in the live document and the first page shown.
  explicit PageRig(const std::string& wizardText, const std::string& script = "")
      : m_ui(m_panel.m_hWnd), m_file(wizardText) {
    wizardtest::takeMessages();
    m_ui.taskList = &m_list;
    registerWizardPages(m_ui.pages);
    if (!script.empty()) m_ui.live.setScript(script.c_str(), 0);
  }
  ~PageRig() { m_ui.session.reset(); }

  // Opens the session (a new task, or the task `taskId` with its annotation read back) and shows
  // its first page; open alone leaves the answers to be set before the page is shown.
  void start(std::uint16_t taskId = 0) {
    open(taskId);
    m_ui.session->start();
    pump();
  }
  void open(std::uint16_t taskId = 0, const char16_t* name = u"Task") {
    m_ui.session = std::make_unique<WizardSession>(m_file.path(), &m_ui, cwstring(name), taskId);
    ASSERT_NE(m_ui.session->getTemplate(), nullptr);
    if (taskId != 0) {
      TaskContent task;
      ASSERT_EQ(m_ui.live.getTask(taskId, task), kScriptOk);
      m_ui.session->getTemplate()->readAnnotation(task.body());
    }
  }

  WizardSession& session() { return *m_ui.session; }
  WizardElement& element(const char* path) { return *m_ui.session->getTemplate()->findElementByPath(cstring(path)).get(); }
  std::string parameter(const char* path, const char* key) {
    const cstring value = element(path).getParameter(cstring(key));
    return value.empty() ? std::string() : std::string(value.c_str());
  }
  template <class Page>
  Page* page(const char* path) {
    return dynamic_cast<Page*>(element(path).getPage());
  }
  HWND item(const char* path, int id) {
    CWizardDialog* p = element(path).getPage();
    return p != nullptr ? ::GetDlgItem(p->m_hWnd, id) : nullptr;
  }
  std::string text(const char* path, int id) {
    const cstring t(itemText(element(path).getPage()->m_hWnd, id).c_str());
    return t.empty() ? std::string() : std::string(t.c_str());
  }
  bool checked(const char* path, int id) { return ::SendMessageW(item(path, id), BM_GETCHECK, 0, 0) == BST_CHECKED; }
  bool enabled(const char* path, int id) { return ::IsWindowEnabled(item(path, id)) != FALSE; }
  bool visible(const char* path, int id) { return ::IsWindowVisible(item(path, id)) != FALSE; }

  // The user's hand: a click in the middle of a control, typing into a field (with the focus in
  // it and, when `replace`, all its text selected first; an empty text deletes it), a key.
  void click(HWND control) {
    RECT r{};
    ::GetClientRect(control, &r);
    m_panel.input().click(control, POINT{r.right / 2, r.bottom / 2});
  }
  void click(const char* path, int id) { click(item(path, id)); }
  void type(const char* path, int id, const std::u16string& text, bool replace = true) {
    const HWND field = item(path, id);
    ::SetFocus(field);
    if (replace) ::SendMessageW(field, EM_SETSEL, 0, -1);
    if (text.empty()) {
      m_panel.input().key(VK_DELETE);
    } else {
      m_panel.input().type(text);
    }
  }
  void key(UINT virtualKey) { m_panel.input().key(virtualKey); }
  void pump() { m_panel.pump(); }

  // The frame's buttons.
  void next() { clickFrameButton(kIdNext); }
  void finish() { clickFrameButton(kIdFinish); }
  void clickFrameButton(int id) {
    CPageDialog* f = frame();
    ASSERT_NE(f, nullptr);
    click(f->button(id)->m_hWnd);
  }
  CPageDialog* frame() {
    WizardSession* s = m_ui.session.get();
    return s != nullptr && s->currentPage() != nullptr ? s->currentPage()->frame() : nullptr;
  }

  // The task's block in the live document ("" when it is not there), and whether it compiles.
  std::string task(std::uint16_t id = 1) {
    TaskContent t;
    return m_ui.live.getTask(id, t) == kScriptOk && !t.body().empty() ? std::string(t.body().c_str()) : std::string();
  }
  ::testing::AssertionResult scriptCompiles() { return ryl_test::scriptCompiles(m_ui.live.scriptText()); }

  // The panel as it looks now, also written as a picture.
  platform::Image picture(const std::string& name) {
    m_panel.paint();
    platform::Image image = m_panel.picture();
#ifdef RYL_BINARY_DIR
    EXPECT_TRUE(platform::writePng(image, picturePath(name)));
#endif
    return image;
  }

  wizardtest::Panel m_panel;
  wizardtest::FakeUi m_ui;
  wizardtest::PlainPanelWindow m_list{m_panel.m_hWnd};

 private:
  wizardtest::TempWizardFile m_file;
};

}  // namespace pagetest
