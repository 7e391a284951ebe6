// The element pages walked by hand: a table of the pages with a wizard of one question each (the
// fixture wizard of its kind), the geometry their scripts name, and the user's input on whatever
// page the session shows (typing into every field, clicks, Enter, Escape, focus moves, shown and
// hidden notices, a pick on the video). The fixture walk test and the pages' fuzz target share
// it; a page added to the table is walked by both.
#pragma once

#include <array>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "common/rule_engine/builder_harness.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "plugin_ryl/calibration/CameraRecords.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/wizards/dialog/PageDialog.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"
#include "plugin_ryl/wizards/dialog/WizardPages.h"
#include "support/editor_host.h"
#include "support/fake_calibration_ui.h"
#include "support/wizard_harness.h"

namespace pagewalk {

constexpr char kGeometry[] =
    "Resolution := { Min(0,0) Max(352,288) };\n"
    "Field #1 := { Point(10,10) Point(200,10) Point(200,200) Point(10,200) };\n"
    "Line #1 := { Point(50,0) Point(50,288) };\n"
    "Line #2 := { Point(100,0) Point(100,288) };\n"
    "Line #3 := { Point(150,0) Point(150,288) };\n"
    "Route #1 := { Point(10,10) Distance(20) Point(300,250) Distance(20) };\n";

// A page kind: its fixture wizard (in tests/plugin_ryl/wizards/fixtures/ryl_wizard) and the
// parameter keys its element stores, for random stored answers.
struct PageKind {
  const char* fixture;
  const char* element;  // path of the element whose page is walked
  std::vector<const char*> keys;
};

inline const std::vector<PageKind>& pageKinds() {
  static const std::vector<PageKind> kinds = {
      {"lineconnection.xml", "p2.lc", {"l1", "l2", "l3", "l4"}},
      {"loiteringcondition.xml", "p2.lo", {"r", "s", "i"}},
      {"objectnumber.xml", "p2.on", {"o2", "o3"}},
      {"temporalcondition.xml", "p2.tc", {"t1", "t2", "t3", "t2x"}},
      {"videoerror.xml", "p1.ve", {"v"}},
      {"pickobject.xml", "p2.pick", {"v1", "v2", "a1", "a2", "s1", "s2", "d1", "d2", "c1", "c2", "p", "c"}},
      {"selectcolor.xml", "p2.col", {"c", "pr", "i"}},
      {"classification.xml", "p2.cl", {"u", "r", "c"}},
      {"selectclass.xml", "p2.sc", {"c"}},
      {"countersettings.xml", "p2.cs", {"m", "t", "a", "d"}},
      {"countertrigger.xml", "p2.ct", {"l", "f", "n"}},
      {"counterdescription.xml", "p2.cd", {"s1", "s2", "s3", "t1", "t2", "t3", "t4", "c1", "c2", "c3", "c4", "l1", "l4"}},
      {"idletype.xml", "p1.it", {"r"}},
      {"removedtype.xml", "p1.rt", {"r"}},
      {"selectlines.xml", "p1.l", {"s1", "s2", "s3"}},
      {"selectarea.xml", "p1.area", {""}},
      {"removedobject.xml", "p1.io", {""}},
      {"idleobject.xml", "p1.io", {""}},
      {"selecttrajectory.xml", "p1.r", {"id"}},
      {"selectcrowdarea.xml", "p1.ca", {""}},
      {"crowddensity.xml", "p1.cd", {"g2", "g3", "r", "f1", "f2", "f3"}},
      {"objectconstraints.xml", "p2.oc", {"b1", "b2", "b3", "c1", "c2", "c3", "d1", "d2", "d3", "e1", "e2", "e3", "f1", "f2", "f3"}},
      {"headdetection.xml", "p2.hd", {"u", "r", "d1", "d2", "s1", "s2"}},
      {"calibration.xml", "p1.cal", {""}},
  };
  return kinds;
}

inline std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every window below `root` of a class ("Edit", "Button", ...), in creation order.
inline std::vector<HWND> childrenOfClass(HWND root, const char16_t* className) {
  struct Search {
    const char16_t* name;
    std::vector<HWND> found;
  } search{className, {}};
  EnumChildWindows(
      root,
      [](HWND window, LPARAM context) -> BOOL {
        auto* s = reinterpret_cast<Search*>(context);
        char16_t buffer[64] = {};
        GetClassNameW(window, buffer, 64);
        if (std::u16string_view(buffer) == s->name && IsWindowVisible(window) && IsWindowEnabled(window)) s->found.push_back(window);
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// The text typed into a field as the user does: focus in, all selected, typed, focus out.
inline void typeInto(wizardtest::Panel& panel, HWND field, const std::u16string& text) {
  ::SetFocus(field);
  ::SendMessageW(field, EM_SETSEL, 0, -1);
  if (text.empty()) {
    panel.input().key(VK_DELETE);
  } else {
    panel.input().type(text);
  }
  ::SetFocus(::GetParent(field));
}

inline void clickMiddle(wizardtest::Panel& panel, HWND control) {
  RECT r{};
  ::GetClientRect(control, &r);
  panel.input().click(control, POINT{r.right / 2, r.bottom / 2});
}

// The frame of the page the session shows, null once it has ended.
inline HWND currentFrame(wizardtest::FakeUi& ui) {
  WizardSession* s = ui.session.get();
  if (s == nullptr || s->hasEnded() || s->currentPage() == nullptr || s->currentPage()->frame() == nullptr) return nullptr;
  return s->currentPage()->frame()->m_hWnd;
}

// Whether the live script builds with the rule engine; the errors in `errors`.
inline bool liveScriptCompiles(wizardtest::FakeUi& ui, std::string* errors = nullptr) {
  ryl_test::FakeGeometryComponent world;
  C_ParserActionRE builder;
  const ryl_test::BuildResult result = ryl_test::buildScript(builder, &world, std::string(ui.document().scriptText()));
  if (errors != nullptr) *errors = result.errors;
  return result.compiled();
}

// The calibration page's side of the controller: a configuration with a stored camera (60
// degrees of tilt over a 704 x 576 image) and the calibration editor over the walk's canvas.
class CalibrationRig {
 public:
  explicit CalibrationRig(GraphicCanvas& canvas) : m_calibration(m_model, m_editors) {
    m_editor.setCanvas(&canvas);
    m_editor.setConfigModel(&m_model);
    m_editor.setPrincipalPoint(352, 288);
    m_editors[1] = &m_editor;
    m_model.setVersion(0xA0004);
    m_model.setSeen(zamtag::Tag65, C_ZamConfigModel::kSeenInAnalysis);
    m_model.setSeen(zamtag::SettingsObjectBasedZAM, C_ZamConfigModel::kSeenInAnalysis);
    m_model.records().imageSize = {704, 576};
    storeCamera(m_model, CameraToStore{880.0f, 1.0909f, 5.5f, 60.0f, 0.0f, 0.0f, 0.0f}, {});
    const StoredCamera stored = loadStoredCamera(m_model);
    m_editor.setCamera(352, 288, stored.focalX, stored.height, stored.tilt, stored.roll, stored.aspect());
    m_editor.loadElements(m_model.records().calibration);
  }
  CalibrationUiIfc* ui() { return &m_calibration; }

 private:
  C_ZamConfigModel m_model;
  SimpleCalibEditor m_editor;
  std::array<GraphicPlane*, 32> m_editors{};
  calibrationtest::FakeCalibrationUi m_calibration;
};

// A session of one page kind's wizard in the panel, as the task list runs it: a new task, or the
// task 1 with the annotation given (hand-edited or random answers), the questions before the
// page answered as a user would. The task-geometry editor (with two crowd fields) shares the
// document with the session, as in the plug-in.
class Walk {
 public:
  Walk(const PageKind& kind, const std::string& wizardText)
      : m_host(704, 576, 352, 288), m_ui(m_panel.m_hWnd), m_kind(kind), m_file(wizardText) {
    m_ui.taskList = &m_list;
    m_ui.editor = &m_host.editor();
    m_ui.shared = &m_host.document();
    m_ui.owner = &m_host.owner();
    m_ui.calibration = m_calibration.ui();
    ZamCrowdDensityEstimatorSettings crowd;
    crowd.count = 2;
    for (int i = 0; i < 2; ++i) {
      crowd.enabled[i] = 1;
      crowd.pointCount[i] = 4;
      const std::uint16_t xs[4] = {static_cast<std::uint16_t>(20 + 150 * i), static_cast<std::uint16_t>(120 + 150 * i),
                                   static_cast<std::uint16_t>(120 + 150 * i), static_cast<std::uint16_t>(20 + 150 * i)};
      const std::uint16_t ys[4] = {150, 150, 250, 250};
      for (int j = 0; j < 4; ++j) {
        crowd.x[i][j] = xs[j];
        crowd.y[i][j] = ys[j];
      }
    }
    m_host.editor().updateCrowdFieldOverlays(crowd);
    registerWizardPages(m_ui.pages);
    // Every task the session commits, on any step, must build with the rule engine.
    m_ui.committed = [this] {
      std::string errors;
      if (m_uncompiled.empty() && !liveScriptCompiles(m_ui, &errors)) m_uncompiled = errors + m_ui.document().scriptText();
    };
  }
  ~Walk() { m_ui.session.reset(); }

  // False when the wizard does not load. `base` is the script before the task; `taskId` an
  // existing task of it to edit (0: the task of the annotation, or a new one without).
  bool open(const std::string& annotation = "", const std::string& base = kGeometry, std::uint16_t existing = 0) {
    std::string script = base;
    if (!annotation.empty()) script += "//@Task T:1 V:0 I:1 \"Task\" {\n" + annotation + "\n//@}\n";
    m_ui.document().setScript(script.c_str(), 0);
    m_host.editor().updateFromConfiguration();
    const std::uint16_t taskId = existing != 0 ? existing : annotation.empty() ? 0 : 1;
    m_ui.session = std::make_unique<WizardSession>(m_file.path(), &m_ui, cwstring(u"Task"), taskId);
    WizardTemplate* wizard = m_ui.session->getTemplate();
    if (wizard == nullptr) return false;
    if (taskId != 0) {
      TaskContent task;
      if (m_ui.document().getTask(taskId, task) == kScriptOk) wizard->readAnnotation(task.body());
    }
    answer("p1.area", "", "1");
    answer("p1.l", "s1", "1");
    answer("p1.l", "s2", "2");
    m_ui.session->start();
    m_panel.pump();
    return true;
  }

  // The element of the walked page, null when the wizard lacks it.
  WizardElement* element() {
    WizardTemplate* wizard = m_ui.session ? m_ui.session->getTemplate() : nullptr;
    return wizard != nullptr ? wizard->findElementByPath(cstring(m_kind.element)).get() : nullptr;
  }
  // Whether the walked page is the one shown.
  bool onThePage() {
    WizardElement* e = element();
    return currentFrame(m_ui) != nullptr && e != nullptr && e->getPage() != nullptr && ::IsWindowVisible(e->getPage()->m_hWnd);
  }
  // Next until the walked page shows (or the session stops moving); false when it never does.
  bool reachThePage() {
    for (int step = 0; step < 4 && !onThePage(); ++step) {
      if (currentFrame(m_ui) == nullptr) return false;
      m_ui.session->next();
      m_panel.pump();
      wizardtest::takeMessages();
    }
    return onThePage();
  }
  // Whether every task committed so far compiled.
  bool committedTasksCompile(std::string* errors = nullptr) const {
    if (m_uncompiled.empty()) return true;
    if (errors != nullptr) *errors = "a committed task does not compile: " + m_uncompiled;
    return false;
  }
  // Stored answers arriving on the page shown: the annotation read into the template, then the
  // page told it is shown again, as a page reopened on an edited task loads them.
  void store(const std::string& annotation) {
    WizardTemplate* wizard = m_ui.session ? m_ui.session->getTemplate() : nullptr;
    const HWND page = pageWindow();
    if (wizard == nullptr || page == nullptr) return;
    wizard->readAnnotation(cstring(annotation.c_str()));
    ::SendMessageW(page, wizardmsg::kElementPageShown, 1, 0);
    m_panel.pump();
  }
  HWND pageWindow() {
    WizardElement* e = element();
    return e != nullptr && e->getPage() != nullptr ? e->getPage()->m_hWnd : nullptr;
  }

  // Types the text into every field of the page.
  void typeEverywhere(const std::u16string& text) {
    const HWND page = pageWindow();
    if (page == nullptr) return;
    for (const HWND field : childrenOfClass(page, u"Edit")) {
      if (!::IsWindow(field) || currentFrame(m_ui) == nullptr) return;
      typeInto(m_panel, field, text);
    }
  }

  // The page's answers: when the page accepts them, the task is written and compiles; a refusal
  // of the page is as good. False for a task that the page accepted and the document refused
  // (the page let through what the rule engine refuses), and for any task committed so far
  // that did not compile.
  bool answersHold(std::string* errors = nullptr) {
    if (!committedTasksCompile(errors)) return false;
    WizardSession* s = m_ui.session.get();
    if (s == nullptr || s->hasEnded()) return true;
    if (!s->currentElementAccepts(false)) return true;
    if (!s->commitTask()) {
      if (errors != nullptr) *errors = "the page accepted answers whose task was refused";
      return false;
    }
    return liveScriptCompiles(m_ui, errors);
  }

  wizardtest::Panel m_panel;
  editortest::EditorHost m_host;
  CalibrationRig m_calibration{m_host.canvas()};
  wizardtest::FakeUi m_ui;
  wizardtest::PlainPanelWindow m_list{m_panel.m_hWnd};

 private:
  void answer(const char* path, const char* key, const char* value) {
    WizardTemplate* wizard = m_ui.session->getTemplate();
    if (WizardElement* e = wizard->findElementByPath(cstring(path)).get()) e->setParameter(cstring(key), cstring(value));
  }

  const PageKind& m_kind;
  wizardtest::TempWizardFile m_file;
  std::string m_uncompiled;  // the errors and script of the first committed task that did not compile
};

}  // namespace pagewalk
