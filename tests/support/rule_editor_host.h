// The rule-script editor window in a test: a fixture that opens it over a host window as the
// graphic editor opens it, with the fakes of rule_editor_fakes.h, and helpers that read its panes.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/clipboard.h"
#include "platform/menus/menus.h"
#include "platform/modal_fakes.h"
#include "support/control_host.h"
#include "support/rule_editor_fakes.h"

namespace test {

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
  CRuleEditorDialog& open(const std::string& script) {
    CRuleEditorDialog& window = openRuleEditor(owner, ui, host.handle(), script.c_str());
    EXPECT_TRUE(window.isInitialised());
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

}  // namespace test
