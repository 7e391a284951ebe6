/*
 * Supplies the concrete windows and parts behind the interfaces that a plug-in object works with.
 * The factory methods build panel windows on request and connect each to the settings or wizard
 * side of the UI controller. makeDefaultParts assembles the canvas, display and editors and nests
 * the result of makeDefaultUiParts in them. Everything made here passes to the caller through
 * unique pointers, except the rule editor entry, which is a plain function pointer.
 */
#include "plugin_ryl/PluginParts.h"

#include "common/evl/RuleEditorDialog.h"
#include "plugin_ryl/dialogs/InfoTabs.h"
#include "plugin_ryl/dialogs/Popup.h"
#include "plugin_ryl/PluginSettingsUi.h"
#include "plugin_ryl/PluginUi.h"
#include "plugin_ryl/PluginWizardUi.h"
#include "plugin_ryl/wizards/dialog/TaskListDialog.h"

namespace Ryl {

// A null controller is passed on to the popup as a null interface instead of being dereferenced;
// the other create methods do the same.
std::unique_ptr<PopupWindow> PanelWindowFactory::createPopup(HWND video, PluginUi* ui) {
  return std::make_unique<Popup>(CWnd::FromHandle(video), ui != nullptr ? &ui->settingsUi() : nullptr);
}

std::unique_ptr<InfoTabsPage> PanelWindowFactory::createInfoTabs(HWND parent, PluginUi* ui) {
  return std::make_unique<InfoTabs>(CWnd::FromHandle(parent), ui != nullptr ? &ui->settingsUi() : nullptr);
}

// Unlike the other windows, the task list takes the raw window handle and the wizard side of the
// controller.
std::unique_ptr<TaskListPage> PanelWindowFactory::createTaskList(HWND parent, PluginUi* ui) {
  return std::make_unique<TaskListDialog>(parent, ui != nullptr ? &ui->wizardUi() : nullptr);
}

std::unique_ptr<ConfigTabsPage> PanelWindowFactory::createConfigTabs(HWND parent, PluginUi* ui) {
  return std::make_unique<ConfigTabs>(CWnd::FromHandle(parent), ui != nullptr ? &ui->settingsUi() : nullptr);
}

PluginUiParts makeDefaultUiParts() {
  PluginUiParts parts;
  parts.snapshot = std::make_unique<ObjectPropertySnapshot>();
  parts.normalFont = std::make_unique<TApplicationFont>();
  parts.boldFont = std::make_unique<TApplicationFont>();
  parts.windows = std::make_unique<PanelWindowFactory>();
  parts.ruleEditors = &createRuleEditor;
  return parts;
}

PluginParts makeDefaultParts(ZamRepaintCallback repaint, void* user) {
  PluginParts parts;
  // Only the canvas receives the repaint callback and its user pointer.
  parts.canvas = std::make_unique<GraphicCanvas>(repaint, user);
  parts.display = std::make_unique<DisplayZAMObjects>();
  parts.calibEditor = std::make_unique<SimpleCalibEditor>();
  parts.globalSettingsEditor = std::make_unique<GlobalSettingsEditor>();
  parts.blockEditor = std::make_unique<C_BlockEditor>(true);
  parts.graphicEditor = std::make_unique<GraphicEditor>();
  parts.ui = makeDefaultUiParts();
  return parts;
}

}  // namespace Ryl
