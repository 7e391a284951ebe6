// The rule-script editor window in a test process: a module that carries the window's dialog
// template, and a plug-in UI and a graphic editor that record what the window asks of them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "common/controls/ApplicationFont.h"
#include "common/evl/RuleEditorDialog.h"
#include "common/evl/RuleEditorResources.h"
#include "platform/editor/editor_window.h"
#include "platform/mfc/afx_app.h"
#include "platform/modules.h"

namespace test {

inline HINSTANCE ruleEditorModule() {
  static const HINSTANCE module = [] {
    const HINSTANCE m = platform::registerProcessModule("rule_editor_tests.dll", &ruleEditorResources());
    AfxWinInit(m, nullptr, nullptr, 0);
    return m;
  }();
  return module;
}

// The plug-in UI: its own document, a settable stored-script limit, and counts of the
// configuration notices and help requests.
class RuleEditorUiFake : public RuleEditorUi {
 public:
  CFont* getNormalFont() const override { return m_font.GetFont(); }
  RuleScriptDocument& ruleScriptDocument() override { return document; }
  std::uint32_t storedScriptLimit() const override { return limit; }
  void notifyConfigChanged() override { ++configNotices; }
  bool showHelp() override { return ++helpRequests, true; }
  std::string installationFolder() const override { return folder; }

  RuleScriptDocument document{320, 240};
  std::uint32_t limit = 2000;
  std::string folder = "C:\\Program Files\\Ryl";
  int configNotices = 0;
  int helpRequests = 0;

 private:
  TApplicationFont m_font{u"Tahoma", 8, 400};
};

// The graphic editor that opened the window: it records the scripts handed over and the
// configuration the plug-in object took, and deletes the window when it closes.
class RuleEditorOwnerFake : public RuleEditorOwner {
 public:
  explicit RuleEditorOwnerFake(RuleEditorUiFake* ui) : m_ui(ui) {}

  void applyGeometryChanges(const RuleScriptDocument& document, bool fromRuleEditor) override {
    handedOver.emplace_back(document.scriptText());
    allFromEditor = allFromEditor && fromRuleEditor;
  }
  bool notifyConfigurationChanged() override {
    ++configurationCalls;
    if (accept && m_ui != nullptr) applied.emplace_back(m_ui->document.scriptText());
    return accept;
  }
  void deleteRuleEditor() override {
    ++deletions;
    editor.reset();
  }
  RuleEditorUi* ui() const override { return m_ui; }

  std::unique_ptr<RuleEditorIfc> editor;
  std::vector<std::string> handedOver;
  std::vector<std::string> applied;  // the plug-in UI's script at each configuration it took
  bool allFromEditor = true;
  bool accept = true;
  int configurationCalls = 0;
  int deletions = 0;

 private:
  RuleEditorUiFake* m_ui;
};

// A visible top-level window of the process that rule-editor windows can belong to.
inline HWND ruleEditorHostWindow() {
  static const HWND host = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"RuleEditorTestHost";
    RegisterClassExW(&wc);
    return CreateWindowExW(0, u"RuleEditorTestHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, nullptr, nullptr,
                           nullptr, nullptr);
  }();
  return host;
}

// Opens a window under `parent` as the graphic editor does: the video resolution, the script
// (checked), the owner, shown. The owner keeps it.
inline CRuleEditorDialog& openRuleEditor(RuleEditorOwnerFake& owner, RuleEditorUiFake& ui, HWND parent,
                                         const char* script) {
  owner.editor = std::make_unique<CRuleEditorDialog>(&ui, CWnd::FromHandle(parent));
  auto& window = *static_cast<CRuleEditorDialog*>(owner.editor.get());
  window.setResolution(320, 240);
  window.setScriptText(script, true);
  window.setOwner(&owner);
  window.show();
  return window;
}

// The editor library missing for the life of the object, as on a machine without it.
class MissingEditorLibrary {
 public:
  MissingEditorLibrary() { platform::unregisterReplacementModule(platform::editor::kEditorModuleName); }
  ~MissingEditorLibrary() { platform::registerReplacementModule(platform::editor::editorReplacementModule()); }
  MissingEditorLibrary(const MissingEditorLibrary&) = delete;
  MissingEditorLibrary& operator=(const MissingEditorLibrary&) = delete;
};

}  // namespace test
