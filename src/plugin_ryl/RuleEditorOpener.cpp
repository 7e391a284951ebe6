/*
 * Creates the rule editor on first request, fills it from the model's document and keeps it until
 * it is deleted, passing its change notices on to the geometry editor's callback.
 */
#include "plugin_ryl/RuleEditorOpener.h"

#include <algorithm>

#include "plugin_ryl/ConfigurationCallback.h"
#include "plugin_ryl/PluginUi.h"

namespace Ryl {

bool RuleEditorOpener::open(int taskNumber) {
  // An open window keeps its text and scroll position; the task number is ignored here.
  if (m_editor) {
    m_editor->show();
    return true;
  }
  if (m_factory == nullptr) return false;
  GraphicCanvas* canvas = m_ui.canvas();
  std::unique_ptr<RuleEditorIfc> editor = m_factory(&m_ui, canvas != nullptr ? canvas->window() : nullptr);
  // A failed editor is destroyed on return and m_editor stays empty, so a later call tries again.
  if (!editor || !editor->isInitialised()) return false;
  if (canvas != nullptr) editor->setResolution(canvas->logicalWidth(), canvas->logicalHeight());
  const RuleScriptDocument& document = m_ui.model().document();
  editor->setScriptText(document.scriptText(), true);
  if (taskNumber > 0) {
    if (const TaskContent* task = document.findTask(taskNumber)) editor->scrollLines(std::max(task->span().first_line - 1, 0));
  }
  editor->setOwner(this);
  m_editor = std::move(editor);
  m_editor->show();
  return true;
}

RuleEditorUi* RuleEditorOpener::ui() const { return &m_ui; }

bool RuleEditorOpener::notifyConfigurationChanged() {
  auto* geometry = dynamic_cast<GraphicEditor*>(m_ui.editor(kEditorGeometry));
  ConfigurationCallback* callback = geometry != nullptr ? geometry->configurationCallback() : nullptr;
  return callback != nullptr && callback->configurationChanged();
}

}  // namespace Ryl
