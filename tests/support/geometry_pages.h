// The geometry pages' tests: a wizard session in the panel over the task-geometry editor as the
// plug-in sets it up (the pages, the editor and the session share one document), the fixture
// wizards of the folder, the user's choices in a page's lists and typing in its fields, and
// pictures of the frame in build/screenshots/wizard-pages/.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/editor_host.h"
#include "support/wizard_pages.h"

namespace geopagetest {

#ifdef RYL_BINARY_DIR
using pagetest::picturePath;
#endif

// Geometry of a task 2 in a 320 x 240 image: three fields, three lines (debounce 150 s on line
// 3), two routes (the first with minimum match 80).
inline const std::string kGeometry =
    "Field #1 := { Point(40, 30) Point(110, 35) Point(100, 90) Point(45, 85) };\n"
    "Field #2 := { Point(130, 20) Point(200, 20) Point(200, 80) Point(130, 80) DebounceTime(2.00) };\n"
    "Field #3 := { Point(220, 30) Point(290, 20) Point(300, 90) Point(240, 95) ObjectSet(FootPoint) };\n"
    "Line #1 := { Point(10, 120) Point(30, 180) Direction(1) };\n"
    "Line #2 := { Point(60, 120) Point(130, 160) Direction(2) DebounceTime(1.50) };\n"
    "Line #3 := { Point(150, 110) Point(220, 150) DebounceTime(150.00) };\n"
    "Route #1 := { Point(20, 200) Distance(10) Point(120, 170) Distance(14) Point(230, 215) Distance(10) "
    "Direction(1) MinPercentage(80) };\n"
    "Route #2 := { Point(40, 230) Distance(10) Point(300, 230) Distance(10) };\n";
inline const std::string kUses =
    "external Event #2 := { EnteredField #1 } or { CrossedLine #1 } or { FollowedRoute #1 };\n";

// The geometry, then the other task that uses some of it.
inline std::string geometryScript() { return kGeometry + editortest::taskScript("", kUses, 2); }

class Rig {
 public:
  // The fixture wizard `name` ("selectlines") over `script` in the shared document.
  // The editor's host window of `device` pixels with a canvas of `logical` size.
  explicit Rig(const std::string& name, const std::string& script = geometryScript(), SIZE device = SIZE{640, 480},
               SIZE logical = SIZE{320, 240})
      : m_host(device.cx, device.cy, logical.cx, logical.cy), m_ui(m_panel.m_hWnd), m_path(wizardtest::fixtures() + "/ryl_wizard/" + name + ".xml") {
    wizardtest::takeMessages();
    m_ui.taskList = &m_list;
    m_ui.editor = &m_host.editor();
    m_ui.shared = &m_host.document();
    registerWizardPages(m_ui.pages);
    if (!script.empty()) {
      EXPECT_TRUE(m_host.setScript(script));
    }
  }
  ~Rig() { m_ui.session.reset(); }

  // Opens the session (a new task, or the task `taskId` with its annotation read back) and shows
  // its first page.
  void start(std::uint16_t taskId = 0) {
    m_ui.session = std::make_unique<WizardSession>(cstring(m_path.c_str()).copy(), &m_ui, cwstring(u"Task"), taskId);
    ASSERT_NE(m_ui.session->getTemplate(), nullptr);
    if (taskId != 0) {
      TaskContent task;
      ASSERT_EQ(document().getTask(taskId, task), kScriptOk);
      m_ui.session->getTemplate()->readAnnotation(task.body());
    }
    m_ui.session->start();
    pump();
  }

  WizardSession& session() { return *m_ui.session; }
  std::uint16_t taskId() { return m_ui.session->taskId(); }
  RuleScriptDocument& document() { return m_host.document(); }
  GraphicEditor& editor() { return m_host.editor(); }
  editortest::EditorHost& host() { return m_host; }
  WizardElement& element(const char* path) { return *m_ui.session->getTemplate()->findElementByPath(cstring(path)).get(); }
  std::string parameter(const char* path, const char* key) {
    const cstring value = element(path).getParameter(cstring(key));
    return value.empty() ? std::string() : std::string(value.c_str());
  }
  void setParameter(const char* path, const char* key, const char* value) {
    element(path).setParameter(cstring(key), cstring(value).copy());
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
    char16_t buffer[256] = {};
    ::GetWindowTextW(item(path, id), buffer, 255);
    return cstring(buffer).empty() ? std::string() : std::string(cstring(buffer).c_str());
  }
  bool enabled(const char* path, int id) { return ::IsWindowEnabled(item(path, id)) != FALSE; }
  bool visible(const char* path, int id) { return ::IsWindowVisible(item(path, id)) != FALSE; }
  // The entries of a list and its current one (-1: none).
  std::vector<std::string> entries(const char* path, int id) {
    std::vector<std::string> out;
    const HWND list = item(path, id);
    const int n = static_cast<int>(::SendMessageW(list, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
      char16_t buffer[256] = {};
      ::SendMessageW(list, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(buffer));
      out.emplace_back(cstring(buffer).c_str());
    }
    return out;
  }
  int selection(const char* path, int id) {
    const LRESULT k = ::SendMessageW(item(path, id), CB_GETCURSEL, 0, 0);
    return k == CB_ERR ? -1 : static_cast<int>(k);
  }
  // The user chooses entry k of a list (-1: the list loses its choice), as the list reports it.
  void choose(const char* path, int id, int k) {
    const HWND list = item(path, id);
    ::SendMessageW(list, CB_SETCURSEL, static_cast<WPARAM>(k), 0);
    ::SendMessageW(::GetParent(list), WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
    pump();
  }
  // A click on a button (the editor's window may lie over the panel, so the button is told).
  void click(const char* path, int id) {
    ::SendMessageW(item(path, id), BM_CLICK, 0, 0);
    pump();
  }
  // The focus goes to a control.
  void focus(const char* path, int id) {
    ::SetFocus(item(path, id));
    pump();
  }
  // Typing into a field, all its text replaced (an empty text deletes it), then a key.
  void type(const char* path, int id, const std::u16string& text) {
    const HWND field = item(path, id);
    ::SetFocus(field);
    ::SendMessageW(field, EM_SETSEL, 0, -1);
    if (text.empty()) {
      m_panel.input().key(VK_DELETE);
    } else {
      m_panel.input().type(text);
    }
    pump();
  }
  void key(UINT virtualKey) {
    m_panel.input().key(virtualKey);
    pump();
  }
  void pump() { m_panel.pump(); }

  // A click in the video, at a logical point of the editor.
  void clickVideo(float x, float y) {
    m_host.send(WM_LBUTTONDOWN, x, y, MK_LBUTTON);
    m_host.send(WM_LBUTTONUP, x, y);
    pump();
  }

  // The frame's buttons.
  void clickFrameButton(int id) {
    CPageDialog* f = frame();
    ASSERT_NE(f, nullptr);
    ::SendMessageW(f->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(f->button(id)->m_hWnd));
    pump();
  }
  CPageDialog* frame() {
    WizardSession* s = m_ui.session.get();
    return s != nullptr && s->currentPage() != nullptr ? s->currentPage()->frame() : nullptr;
  }

  // The record of an item in the shared document (a default record when there is none).
  GeometryRecord record(int id, int kind) {
    const GeometryRecord* r = document().findGeometry(id, kind);
    return r != nullptr ? *r : GeometryRecord{};
  }
  // The task's block ("" when it is not there), and whether the whole script compiles.
  std::string task(std::uint16_t id) {
    TaskContent t;
    return document().getTask(id, t) == kScriptOk && !t.body().empty() ? std::string(t.body().c_str()) : std::string();
  }
  ::testing::AssertionResult scriptCompiles() { return ryl_test::scriptCompiles(document().scriptText()); }

  // The video with the editor on plane 1 as the host shows it, written as a picture.
  void videoPicture(const std::string& name) {
    m_host.canvas().invalidate();
    m_host.host().pump();
#ifdef RYL_BINARY_DIR
    EXPECT_TRUE(m_host.host().window().saveBackBufferPng(picturePath(name), 0xFF3A4652));
#endif
  }
  // The panel as it looks now, also written as a picture.
  platform::Image picture(const std::string& name) {
    m_panel.paint();
    platform::Image image = m_panel.picture();
#ifdef RYL_BINARY_DIR
    EXPECT_TRUE(platform::writePng(image, picturePath(name)));
#endif
    return image;
  }

  wizardtest::Keyboard m_keyboard;
  wizardtest::Panel m_panel;
  editortest::EditorHost m_host;
  wizardtest::FakeUi m_ui;
  wizardtest::PlainPanelWindow m_list{m_panel.m_hWnd};

 private:
  std::string m_path;
};

}  // namespace geopagetest
