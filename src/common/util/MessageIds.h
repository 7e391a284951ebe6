#pragma once
// The one table of the ids that travel between the plug-in core, the overlay canvas, its layers
// and the plug-in's own windows: the plane messages, the plug-in's window messages and command
// ids, and the menu commands of the layers. Both layers of the canvas receive every menu
// command, so an id below means one thing in every menu that carries it; a layer acts only on
// the ids that it owns.

#include <cstdint>

// ---- Plane messages, delivered through GraphicPlane::handleMessage beside the window's own
// messages (values above every window message). ----
// The refresh tick (every 100 ms, only when no scene-graph builder is in use); wParam and lParam
// of the kCmdRefreshTick command; the point is the last mouse point.
constexpr std::uint32_t kCanvasTickMessage = 0x10000001;
// The layer was put into a canvas slot; wParam 0, lParam 0, point (0, 0).
constexpr std::uint32_t kPlanePlacedMessage = 0x10000002;
// The plug-in's display and editing mode changed; lParam the new mode word, point (0, 0).
constexpr std::uint32_t kPlaneModeMessage = 0x10000003;
// A back buffer was bound (again); wParam 0, lParam 0, the last mouse point.
constexpr std::uint32_t kPlaneImageMessage = 0x10000004;

// ---- WM_COMMAND ids of the plug-in core and the canvas (low word of wParam). ----
// The canvas asks its window for a repaint; the host hands it back through handleEvent.
constexpr std::uintptr_t kCmdRedraw = 0xF001;
// An error text to show in a message box (lParam carries the text's key).
constexpr std::uintptr_t kCmdErrorText = 0xF002;
// The refresh thread's tick to the display window.
constexpr std::uintptr_t kCmdRefreshTick = 0x8011;

// ---- The plug-in's windows (WM_APP + n). ----
// WM_COMMAND notification code (high word of wParam): Enter in a number field; lParam the field.
constexpr std::uint32_t kNotifyNumberFieldEnter = 0x8064;
// WM_COMMAND: re-read the configuration (to the page windows; the block editor to its owner).
constexpr std::uintptr_t kCmdReloadConfiguration = 0x8065;
// WM_COMMAND: new live values arrived; the visible information page repaints.
constexpr std::uintptr_t kCmdLiveValues = 0x8066;
// Task rows and their in-place edit to the task list (wParam, lParam as noted).
constexpr std::uint32_t kMsgRenameEnded = 0x8067;        // row (or accept flag), end flag
constexpr std::uint32_t kMsgRowClicked = 0x8068;         // row, 0
constexpr std::uint32_t kMsgListSelectionChanged = 0x8069;  // new row, previous row
constexpr std::uint32_t kMsgRowEnter = 0x806A;           // 0, 0
constexpr std::uint32_t kMsgRowEscape = 0x806B;          // 0, 0
constexpr std::uint32_t kMsgRowDelete = 0x806C;          // 0, 0
// WM_COMMAND: the task alarm indicators changed (to the task list).
constexpr std::uintptr_t kCmdTaskAlarms = 0x806D;
constexpr std::uint32_t kMsgRowChecked = 0x806E;         // row, checked
// A page window became the current page (wParam 1) or stopped being it (wParam 0).
constexpr std::uint32_t kMsgPageShown = 0x806F;
// A wizard page became visible (wParam 1) or hidden (wParam 0).
constexpr std::uint32_t kMsgWizardPageShown = 0x8070;
constexpr std::uint32_t kMsgRowDoubleClicked = 0x8071;   // row, 0
// WM_COMMAND from the block editor to its notify window: the user changed cells of the mask.
constexpr std::uintptr_t kCmdBlockCellsChanged = 0x8072;
// The picked object was forgotten from another thread: the object page clears what it shows.
constexpr std::uint32_t kMsgObjectPageReset = 0x8073;    // 0, 0
// To the settings window: a host thread other than the panel's asked for a page of the property
// panel, which the panel's thread shows (wParam the page: 0 Tasks, 1 Metadata Inspection, 2
// Metadata Generation; lParam 0).
constexpr std::uint32_t kMsgShowPanelPage = 0x8074;
// WM_USER + 68 to the property-panel parent: the configuration changed (wParam 0, lParam 0) or
// the selected geometry item changed (wParam 1, lParam (kind << 16) | index, 0 for none).
constexpr std::uint32_t kMsgConfigurationChanged = 0x0400 + 68;

// ---- Menu commands of the layers (WM_COMMAND, low word of wParam), 0x8100 to 0x811C. ----
// The task-geometry editor.
constexpr std::uint32_t kCmdCut = 0x8100;
constexpr std::uint32_t kCmdCopy = 0x8101;
constexpr std::uint32_t kCmdPaste = 0x8102;
constexpr std::uint32_t kCmdAddInCounters = 0x8103;  // no menu entry
constexpr std::uint32_t kCmdInsertNode = 0x8104;
constexpr std::uint32_t kCmdDeleteNode = 0x8105;
constexpr std::uint32_t kCmdCreateCrowdField = 0x8109;
constexpr std::uint32_t kCmdCreateField = 0x810A;
constexpr std::uint32_t kCmdCreateLine = 0x810B;
constexpr std::uint32_t kCmdCreateRoute = 0x810C;
constexpr std::uint32_t kCmdCreateMask = 0x810D;
constexpr std::uint32_t kCmdShowCalibrationEditor = 0x8116;  // no menu entry
constexpr std::uint32_t kCmdShowBlockEditor = 0x8117;        // no menu entry
constexpr std::uint32_t kCmdRuleEditor = 0x8118;
constexpr std::uint32_t kCmdViewOriginalData = 0x811B;

// The block editor's own menu (it is never on the canvas beside the task-geometry editor).
constexpr std::uint32_t kCmdBlockUndo = 0;
constexpr std::uint32_t kCmdBlockSetAll = 0x8100;
constexpr std::uint32_t kCmdBlockClearAll = 0x8101;
constexpr std::uint32_t kCmdBlockRubberBand = 0x8104;  // to 0x8107: the tools -1 .. 2
constexpr std::uint32_t kCmdBlockLargeSquare = 0x8107;

// The Show entries: each toggles one display option, a bit of the canvas's mode word, in both
// layers' menus (the editor's and the metadata display's). Exactly one layer carries a toggle
// out, so that the bit does not flip back.
constexpr std::uint32_t kCmdShowMasks = 0x810E;          // option 0x100 ("Sensitive Area")
constexpr std::uint32_t kCmdShowOutlines = 0x810F;       // option 0x001
constexpr std::uint32_t kCmdShowBoxes = 0x8110;          // option 0x002
constexpr std::uint32_t kCmdShowItems = 0x8111;          // option 0x200
constexpr std::uint32_t kCmdShowOption400 = 0x8112;      // option 0x400, no entry
constexpr std::uint32_t kCmdShowTrajectories = 0x8113;   // option 0x010
constexpr std::uint32_t kCmdShowHeadFlag = 0x8114;       // option 0x020 ("Head Detection Flag")
constexpr std::uint32_t kCmdShowClass = 0x8115;          // option 0x040
constexpr std::uint32_t kCmdShowFirst = kCmdShowMasks;
constexpr std::uint32_t kCmdShowLast = kCmdShowClass;
// The metadata display's own toggles (not mode bits).
constexpr std::uint32_t kCmdShowObjectId = 0x811A;
constexpr std::uint32_t kCmdShowCrowdLevel = 0x811C;  // the editor's "Crowd Density" entry

// The option bit of a Show command; 0 for any other id.
constexpr std::uint32_t showOptionBit(std::uint32_t command) {
  constexpr std::uint32_t kBits[] = {0x100, 0x001, 0x002, 0x200, 0x400, 0x010, 0x020, 0x040};
  return command >= kCmdShowFirst && command <= kCmdShowLast ? kBits[command - kCmdShowFirst] : 0;
}
