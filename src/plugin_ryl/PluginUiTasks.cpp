// The UI controller's task switches, search task names and the default task script.
#include <algorithm>

#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "plugin_ryl/ConfigurationCallback.h"
#include "plugin_ryl/DefaultScripts.h"
#include "plugin_ryl/PluginUi.h"

namespace Ryl {

namespace {

// The stored-script header of an installed default script.
constexpr std::uint16_t kDefaultScriptValue = 16;

}  // namespace

// ---- Task switches ----

bool PluginUi::applyTaskChange(const RuleScriptDocument& before) {
  // The document has already been edited when this runs. The change stands only if the geometry
  // editor takes it and the configuration callback agrees; a missing editor or callback counts as
  // a refusal.
  auto* geometry = dynamic_cast<GraphicEditor*>(editor(kEditorGeometry));
  if (geometry != nullptr && geometry->updateFromConfiguration()) {
    ConfigurationCallback* callback = geometry->configurationCallback();
    if (callback != nullptr && callback->configurationChanged()) return true;
  }
  m_model.document() = before;
  // The editor may already have taken in the refused change, so it reads the restored document
  // again.
  if (geometry != nullptr) geometry->updateFromConfiguration();
  return false;
}

bool PluginUi::setTaskEnabled(int task, bool enabled) {
  RuleScriptDocument& document = m_model.document();
  TaskContent content;
  if (document.getTask(task, content) != kScriptOk) return false;
  // A task already in the wanted state is a success without any notification.
  if ((content.enabled() != 0) == enabled) return true;
  // Copied before the edit, because applyTaskChange restores the whole document from it.
  const RuleScriptDocument before = document;
  content.setEnabled(enabled ? 1 : 0);
  if (document.setTask(task, content) != kScriptOk) return false;
  return applyTaskChange(before);
}

// An enabled task is enough here, even with others enabled beside it; runTaskAlone is the strict
// form.
bool PluginUi::enableOnlyTask(int task) {
  TaskContent content;
  if (m_model.document().getTask(task, content) == kScriptOk && content.enabled() != 0) return true;
  return switchToTaskAlone(task);
}

bool PluginUi::runTaskAlone(int task) {
  const RuleScriptDocument& document = m_model.document();
  bool alone = true;
  for (int j = 1; alone && j <= document.taskCount(); ++j) {
    TaskContent other;
    // Each readable task must be enabled exactly when it is the wanted one. For task 2 of 3, the
    // states 0, 1, 0 pass; 1, 1, 0 fail at the first task and end the loop.
    if (document.getTask(j, other) == kScriptOk) alone = (other.enabled() != 0) == (j == task);
  }
  return alone || switchToTaskAlone(task);
}

// All tasks are edited before the single applyTaskChange, so the editor and callback see only the
// final state and a refusal undoes every switch together.
bool PluginUi::switchToTaskAlone(int task) {
  RuleScriptDocument& document = m_model.document();
  const RuleScriptDocument before = document;
  const int count = document.taskCount();
  for (int j = 1; j <= count; ++j) {
    TaskContent other;
    if (document.getTask(j, other) != kScriptOk) continue;
    other.setEnabled(j == task ? 1 : 0);
    document.setTask(j, other);
  }
  return applyTaskChange(before);
}

// ---- Search task names ----

cstring PluginUi::getSearchTaskName(int i) const {
  if (i < 1 || i > m_searchTaskCount) return cstring();
  return m_searchTaskNames[static_cast<std::size_t>(i)];
}

// The text itself is the key in the MainMenu catalogue, so a task name in the default script must
// match its entry there.
cwstring PluginUi::trMainMenu(const cstring& text) {
  const cwstring wide(text.c_str());
  return cwstring(tr("MainMenu", wide.c_str())).copy();
}

bool PluginUi::readDefaultScript(StoredScriptRecord& record) const {
  // The record is emptied first, so nothing the caller left in it mixes with the loaded script.
  record = StoredScriptRecord{};
  record.language = kRuleLanguage;
  record.value = kDefaultScriptValue;
  return loadDefaultScriptRecord(m_installDir, m_model.version(), record);
}

int PluginUi::translateTaskNames(RuleScriptDocument& document, bool rename) {
  // Names are stored from slot 1, as tasks are counted, so the table holds one name fewer than it
  // has slots; further tasks get none.
  const int count = std::min<int>(document.taskCount(), static_cast<int>(kSearchTaskNameSlots) - 1);
  m_searchTaskCount = count;
  for (int i = 1; i <= count; ++i) {
    TaskContent task;
    if (document.getTask(i, task) != kScriptOk) continue;
    const cstring translated(trMainMenu(cstring(task.getName().c_str())).c_str());
    m_searchTaskNames[static_cast<std::size_t>(i)] = translated.copy();
    // Without rename only the name table changes and the document keeps its untranslated names.
    if (!rename) continue;
    task.setName(translated);
    document.setTask(i, task);
  }
  return count;
}

bool PluginUi::buildSearchTaskList() {
  StoredScriptRecord record;
  if (!readDefaultScript(record)) return false;
  // The script is unpacked into a scratch document sized like the model's image, so listing the
  // names leaves the configured tasks alone.
  RuleScriptDocument scratch(m_model.imageWidth(), m_model.imageHeight());
  scratch.setStoredScript(record);
  translateTaskNames(scratch, false);
  return true;
}

bool PluginUi::installDefaultScript() {
  StoredScriptRecord record;
  if (!readDefaultScript(record)) return false;
  RuleScriptDocument scratch(m_model.imageWidth(), m_model.imageHeight());
  scratch.setStoredScript(record);
  translateTaskNames(scratch, true);
  // Assigned only when the scratch document is complete: a script that cannot be read leaves the
  // model untouched. Neither the editor nor the callback is told from here.
  m_model.document() = scratch;
  // Marks the script record as present in the model, which did not necessarily hold one before.
  m_model.setSeen(zamtag::ScriptRecord, C_ZamConfigModel::kSeenInScript);
  return true;
}

}  // namespace Ryl
