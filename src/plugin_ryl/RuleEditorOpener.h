#pragma once
// RuleEditorOpener: opens the rule-script editor window for the plug-in UI and owns it while it
// is open, as the graphic editor of the task geometry does: at most one window, opened on the
// plug-in UI's script (scrolled to a task when one is named), shown again when asked for once
// more, deleted when it closes or when the opener goes. The window's configuration changes go
// to the configuration callback of the graphic editor in editor slot 0.

#include <memory>

#include "common/graphics/RuleEditor.h"

namespace Ryl {

class PluginUi;

class RuleEditorOpener final : public RuleEditorOwner {
 public:
  // Without a factory no window is ever opened.
  RuleEditorOpener(PluginUi& ui, RuleEditorFactory factory) : m_ui(ui), m_factory(factory) {}
  ~RuleEditorOpener() { m_editor.reset(); }
  RuleEditorOpener(const RuleEditorOpener&) = delete;
  RuleEditorOpener& operator=(const RuleEditorOpener&) = delete;

  // Opens the window under the canvas's window, or shows the open one; a task number above 0
  // scrolls its block to the top. False when no window is open afterwards.
  bool open(int taskNumber);
  RuleEditorIfc* editor() const { return m_editor.get(); }

  // ---- RuleEditorOwner ----
  // The overlays of the geometry belong to the graphic editor, which takes the script from the
  // plug-in UI's document when it refreshes.
  void applyGeometryChanges(const RuleScriptDocument&, bool) override {}
  bool notifyConfigurationChanged() override;
  void deleteRuleEditor() override { m_editor.reset(); }
  RuleEditorUi* ui() const override;

 private:
  PluginUi& m_ui;
  RuleEditorFactory m_factory;
  std::unique_ptr<RuleEditorIfc> m_editor;
};

}  // namespace Ryl
