// The rule-script editor window in a test process: a module that carries the window's dialog
// template, a plug-in UI and a graphic editor that record what the window asks of them, and a
// fixture that opens the window over a host window as the graphic editor opens it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/controls/ApplicationFont.h"
#include "common/evl/RuleEditorDialog.h"
#include "common/evl/RuleEditorResources.h"
#include "platform/clipboard.h"
#include "platform/editor/editor_window.h"
#include "platform/menus/menus.h"
#include "platform/mfc/afx_app.h"
#include "platform/modal_fakes.h"
#include "platform/modules.h"
#include "support/control_host.h"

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

class RuleEditorFixture : public ::testing::Test {
 protected:
  RuleEditorFixture() {
    ruleEditorModule();
    platform::clearClipboard();
  }
  ~RuleEditorFixture() override {
    owner.editor.reset();
    platform::resetModalFakes();
    platform::resetMenuFake();
  }

  // The window as the graphic editor opens it: resolution, script (checked), owner, shown.
  CRuleEditorDialog& open(const std::string& script, bool show = true) {
    owner.editor = std::make_unique<CRuleEditorDialog>(&ui, CWnd::FromHandle(host.handle()));
    CRuleEditorDialog& window = dialog();
    EXPECT_TRUE(window.isInitialised());
    window.setResolution(320, 240);
    window.setScriptText(script.c_str(), true);
    window.setOwner(&owner);
    if (show) window.show();
    // Over the host window, as a new window of a host's application lies.
    SetWindowPos(window.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    host.pump();
    return window;
  }
  CRuleEditorDialog& dialog() { return *static_cast<CRuleEditorDialog*>(owner.editor.get()); }
  bool isOpen() const { return owner.editor != nullptr; }

  sptr_t editorSend(UINT message, uptr_t wParam = 0, sptr_t lParam = 0) {
    return SendMessageW(dialog().editorWindow(), message, wParam, lParam);
  }
  sptr_t outputSend(UINT message, uptr_t wParam = 0, sptr_t lParam = 0) {
    return SendMessageW(dialog().outputWindow(), message, wParam, lParam);
  }
  static std::string paneText(HWND pane) {
    const auto length = static_cast<std::size_t>(SendMessageW(pane, SCI_GETTEXTLENGTH, 0, 0));
    std::string out(length + 1, '\0');
    SendMessageW(pane, SCI_GETTEXT, length + 1, reinterpret_cast<LPARAM>(out.data()));
    out.resize(length);
    return out;
  }
  std::string editorText() { return paneText(dialog().editorWindow()); }
  std::string outputText() { return paneText(dialog().outputWindow()); }
  // The last line of the output pane: the check's summary.
  std::string summary() {
    std::string text = outputText();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const std::size_t cut = text.rfind('\n');
    return cut == std::string::npos ? text : text.substr(cut + 1);
  }
  // The indicator bits of the editor's styles at each byte.
  std::vector<int> marks() {
    std::vector<int> out;
    const sptr_t length = editorSend(SCI_GETTEXTLENGTH);
    for (sptr_t p = 0; p < length; ++p) out.push_back(static_cast<int>(editorSend(SCI_GETSTYLEAT, static_cast<uptr_t>(p))) & 0xE0);
    return out;
  }
  // Types text at the end of the editor's text, key by key.
  void typeAtEnd(const std::u16string& text) {
    SetFocus(dialog().editorWindow());
    editorSend(SCI_GOTOPOS, static_cast<uptr_t>(editorSend(SCI_GETTEXTLENGTH)));
    host.input().type(text);
    host.pump();
  }
  void click(int id) {
    SendMessageW(dialog().m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog().m_hWnd, id)));
    host.pump();
  }
  bool okEnabled() { return IsWindowEnabled(GetDlgItem(dialog().m_hWnd, IDOK)) != FALSE; }

  ControlHost host{RECT{0, 0, 800, 600}};
  RuleEditorUiFake ui;
  RuleEditorOwnerFake owner{&ui};
};

// The editor library missing for the life of the object, as on a machine without it.
class MissingEditorLibrary {
 public:
  MissingEditorLibrary() { platform::unregisterReplacementModule(platform::editor::kEditorModuleName); }
  ~MissingEditorLibrary() { platform::registerReplacementModule(platform::editor::editorReplacementModule()); }
  MissingEditorLibrary(const MissingEditorLibrary&) = delete;
  MissingEditorLibrary& operator=(const MissingEditorLibrary&) = delete;
};

}  // namespace test
