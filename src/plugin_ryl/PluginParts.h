#pragma once
// The parts of one plug-in object that later layers of the user interface provide: the overlay
// canvas and its editor planes, the metadata display, the picked object's snapshot, the interface
// fonts, and the windows of the property panel. The plug-in object holds them through their
// interfaces; makeDefaultParts gives the parts of a plug-in object: the canvas, the editors, the
// real display and snapshot, and stand-ins that accept every call and draw nothing for the layers
// not built yet. Tests hand in parts of their own.

#include <memory>

#include "common/controls/ApplicationFont.h"
#include "common/graphics/BlockEditor.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/GraphicEditor.h"
#include "common/graphics/RuleEditor.h"
#include "plugin_ryl/ZamUiPluginBase.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/dialogs/ConfigTabs.h"
#include "plugin_ryl/dialogs/InfoTabs.h"
#include "plugin_ryl/dialogs/Popup.h"
#include "plugin_ryl/display/DisplayZAMObjects.h"
#include "plugin_ryl/display/ObjectPropertySnapshot.h"
#include "plugin_ryl/wizards/dialog/TaskListDialog.h"

namespace Ryl {

class PluginUi;

// Makes the windows of the property panel. The UI controller owns what it gets.
class PanelWindowFactory {
 public:
  virtual ~PanelWindowFactory() = default;
  // The popup over the video window (null: none), created without a parent.
  virtual std::unique_ptr<PopupWindow> createPopup(HWND videoWindow, PluginUi* ui);
  // The page windows, children of the panel parent.
  virtual std::unique_ptr<InfoTabsPage> createInfoTabs(HWND parent, PluginUi* ui);
  virtual std::unique_ptr<TaskListPage> createTaskList(HWND parent, PluginUi* ui);
  virtual std::unique_ptr<ConfigTabsPage> createConfigTabs(HWND parent, PluginUi* ui);
};

// What the UI controller holds.
struct PluginUiParts {
  std::unique_ptr<ObjectPropertySnapshot> snapshot;
  std::unique_ptr<TApplicationFont> normalFont;
  std::unique_ptr<TApplicationFont> boldFont;
  std::unique_ptr<PanelWindowFactory> windows;
  // Makes the rule-script editor window (null: the plug-in opens none).
  RuleEditorFactory ruleEditors = nullptr;
};

// What the plug-in object holds besides.
struct PluginParts {
  std::unique_ptr<GraphicCanvas> canvas;
  std::unique_ptr<DisplayZAMObjects> display;
  std::unique_ptr<SimpleCalibEditor> calibEditor;
  std::unique_ptr<GlobalSettingsEditor> globalSettingsEditor;
  std::unique_ptr<C_BlockEditor> blockEditor;
  std::unique_ptr<GraphicEditor> graphicEditor;
  PluginUiParts ui;
};

// The block editor's mode, set after construction.
constexpr std::uint32_t kBlockEditorMode = 1;

PluginUiParts makeDefaultUiParts();
PluginParts makeDefaultParts(ZamRepaintCallback repaint, void* user);

}  // namespace Ryl
