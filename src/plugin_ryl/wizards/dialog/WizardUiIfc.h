#pragma once
// WizardUiIfc: the plug-in's user-interface controller as the task list, the wizard's first
// page, the wizard session, its page frames and its elements see it: the panel window that
// parents their windows and owns their message boxes, the live rule-script document and the
// graphic editor of its geometry, the page windows and editor planes, help, fonts, the running
// wizard session and the list of wizards, and the facts of the configuration and the device
// that decide which wizards and answers are offered. The plug-in core implements it; the
// wizard's windows never reach the controller otherwise.

#include <cstdint>
#include <memory>

#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "platform/base.h"
#include "platform/handles.h"

class CFont;
class CanvasLock;
class CalibrationUiIfc;
class ColorConvert;
class ObjectPropertySnapshot;
class CWizardOverviewDlg;
class EditorOwnerIfc;
class GraphicEditorBase;
class GraphicPlane;
class ObjectAreaEditing;
class PanelWindow;
class RuleScriptDocument;
class SimpleCallback;
class WizardList;
class WizardPageFactory;
class WizardSession;

// The object-size limits of the global settings (configuration tag 64): the minimum and the
// maximum object area in hundredths of a square metre, then the same limits as shares of the
// image in units of 1/327.68 percent, given only when `percentLimitsSet`.
struct ObjectSizeLimits {
  std::uint16_t values[4] = {0, 0, 0, 0};
  bool percentLimitsSet = false;
  bool calibrationInUse = false;  // the global settings take their areas from the calibration
  float getMinArea() const { return static_cast<float>(values[0]) / 100.0f; }
  float getMaxArea() const { return static_cast<float>(values[1]) / 100.0f; }
  float getMinAreaPercent() const { return static_cast<float>(values[2]) / 327.68f; }
  float getMaxAreaPercent() const { return static_cast<float>(values[3]) / 327.68f; }
};

// What the configuration and the device say, read at the moment of use.
struct WizardConditions {
  std::uint32_t algorithmId = 0;        // class (high 16 bits), variant (bits 8-15), level (low byte)
  std::uint32_t capabilityRecord[4] = {0, 0, 0, 0};
  std::uint8_t capabilityFlag = 0;      // 1 withdraws features
  std::uint8_t capabilityBits = 0xF0;   // 0x04, 0x40, 0x80 gate wizards while configuration mode is off
  bool configMode = true;               // the option "configMode"
  bool cameraCalibrates = false;        // the camera does its own calibration
  bool useCameraCalibration = false;    // the camera's calibration is to be used
  bool calibrationInUse = false;
  std::uint32_t tiltAngle = 0;          // 2^32 units per turn
  bool placedTakenMetadata = false;     // placed/taken metadata is generated (tag 69)
  bool startedStoppedMetadata = false;  // started/stopped metadata is generated (tag 69)
  std::uint8_t trackingFlags = 0;       // tag 9: 0x08 head detection, 0x04 BEV people counting
  std::uint8_t trackingMode = 0;        // tag 70: 2 enhanced tracking, 3 BEV tracking
  std::uint8_t objectClassBits = 0;     // tag 9: 0x80 person, 0x40 car, 0x20 bike, 0x10 truck
  std::uint16_t placedTakenDebounce = 0;  // tag 69: seconds before a placed or taken object counts
  std::uint16_t stoppedDebounce = 0;      // tag 69: seconds before a stopped object counts
  bool hasObjectSizeLimits = false;       // the configuration has tag 64
  ObjectSizeLimits objectSizeLimits;
  float imageShareUnit = 0.0f;            // the configured image width x height / 10000
};

class WizardUiIfc {
 public:
  // The lock inside which the windows handle their messages (the plug-in object's main lock,
  // which every host entry takes); null: none.
  virtual CanvasLock* windowLock() const { return nullptr; }

  // ---- Windows ----
  // The parent of the task list, the first page and the page frames, and the owner of every
  // message box of the wizard; null while the plug-in has no panel.
  virtual HWND panelWindow() const = 0;
  virtual CFont* getNormalFont() const = 0;
  virtual CFont* getBoldFont() const = 0;
  // The task list's window and the wizard's first page (the task list makes the page once and
  // owns it; the controller only keeps it).
  virtual PanelWindow* taskListWindow() const = 0;
  virtual CWizardOverviewDlg* wizardOverview() const = 0;
  virtual void setWizardOverview(CWizardOverviewDlg* overview) = 0;
  // The page of the panel shown (0 "Tasks").
  virtual std::uint32_t currentPage() const = 0;
  // Hides the window shown for the current page (after telling it, with `value`), shows
  // `window` there and tells it; a window without a handle is ignored.
  virtual void setPageWindow(PanelWindow* window, LPARAM value) = 0;
  // Makes `window` the window of a page that is not shown now (it is neither shown nor told).
  virtual void setPageWindowAt(std::uint32_t page, PanelWindow* window) = 0;
  // Puts editor-table entry `slot` on the canvas for the current page (31: none).
  virtual void setPageEditor(std::uint32_t slot) = 0;
  virtual void deleteEditor(std::uint32_t slot) = 0;
  // The editor in the table's entry (null when empty); an editor the controller then owns put
  // into an entry; the owner over whose canvas the pages' editors are made (null without one).
  virtual GraphicPlane* editorAt(std::uint32_t slot) const = 0;
  virtual void adoptEditor(std::uint32_t slot, std::unique_ptr<GraphicPlane> editor) = 0;
  virtual EditorOwnerIfc* editorOwner() = 0;
  // The object-size squares of the global settings; null when the plug-in has none. Whether
  // they edit object areas on the calibrated ground (the configuration lacks tag 76, or the
  // calibrated-editing flag is set).
  virtual ObjectAreaEditing* objectAreaEditing() = 0;
  virtual bool calibratedAreaEditing() const = 0;
  virtual bool hasPopup() const = 0;
  // Shows the metadata display on the canvas (mode 1: a left click picks the object under the
  // pointer; 0: no picking), or takes it away.
  virtual void setDisplayPlaneVisible(bool visible, std::uint8_t mode) = 0;

  // ---- Help ----
  virtual bool showHelp() = 0;
  virtual void setHelpPage(const cwstring& page) = 0;
  virtual void setHelpContext(std::uint32_t context) = 0;

  // ---- The document and the graphic editor of its geometry ----
  virtual RuleScriptDocument& document() = 0;
  // The graphic editor refreshes its overlays from the document: false when there is none or it
  // cannot take the script.
  virtual bool updateFromConfiguration() = 0;
  // The document forgets its extra geometry references; `owner` becomes their task.
  virtual void resetGeometryRefs(int owner) = 0;
  // The graphic editor's configuration callback: false when none is set or it refused.
  virtual bool configurationChanged() = 0;
  // Opens the rule-script editor on the script (a hand-written task's index).
  virtual void openRuleEditor(int taskIndex) = 0;
  // The ids of the graphic editor's items of a geometry kind, ascending, at most `capacity`;
  // their number.
  virtual int getOverlayIds(int kind, int* ids, int capacity) const = 0;
  // The graphic editor of the task geometry (editor-table entry 0) that the geometry pages
  // register with; null when there is none.
  virtual GraphicEditorBase* geometryEditor() const = 0;
  // Tells the plug-in object and the host that the configuration changed.
  virtual void notifyConfigChanged() = 0;
  // The script plus `extra` bytes still fits the stored limit.
  virtual bool scriptFitsLimit(std::uint32_t extra) const = 0;
  // Rewrite tasks enabled or disabled; false, the document as it was, when it no longer fits.
  virtual bool setTaskEnabled(int taskIndex, bool enabled) = 0;
  virtual bool enableOnlyTask(int taskIndex) = 0;
  virtual bool isTaskAlarmed(std::uint32_t taskIndex) const = 0;
  virtual int getSearchTaskCount() const = 0;

  // ---- The wizard ----
  // The controller owns the session from here on; destroyWizardSession deletes it.
  virtual void setWizardSession(std::unique_ptr<WizardSession> session) = 0;
  virtual WizardSession* wizardSession() const = 0;
  virtual void destroyWizardSession() = 0;
  // The controller owns the list from here on (the one it replaces is cleared and deleted).
  virtual void setWizardList(std::unique_ptr<WizardList> list) = 0;
  virtual WizardList* wizardList() const = 0;
  // The makers of the element pages.
  virtual WizardPageFactory& wizardPages() = 0;
  // The plug-in's folder, without a trailing separator.
  virtual cstring pluginFolder() const = 0;

  // The controller as the wizard's calibration page sees it (never null while it lives).
  virtual CalibrationUiIfc* calibrationUi() = 0;

  // ---- Facts ----
  virtual WizardConditions conditions() const = 0;
  // The state byte of a configuration tag in the changed-tags map, 0 when the configuration
  // lacks it.
  virtual std::uint8_t tagState(std::uint16_t tag) const = 0;
  // The image width in pixels (0 when unknown), and a head width in 1/256 of it in pixels.
  virtual int faceWidthFromFraction(std::uint8_t fraction) const = 0;
  // The global head-width range in pixels of the video image, and its bounds (11/256 and 48/256
  // of the image width); setting a bound is false when the width lies outside them.
  virtual int getFaceWidthMin() const = 0;
  virtual int getFaceWidthMax() const = 0;
  virtual int getFaceWidthLowerLimit() const = 0;
  virtual int getFaceWidthUpperLimit() const = 0;
  virtual bool setFaceWidthMin(std::uint32_t pixels) = 0;
  virtual bool setFaceWidthMax(std::uint32_t pixels) = 0;
  // Switches the analytics' head detection on (bit 0x08 of the tracking flags).
  virtual void enableHeadDetection() = 0;
  // The global minimum (false) or maximum (true) object area in square metres, as the
  // global-settings editor shows it; 0 while it has no calibrated view.
  virtual float getGlobalObjectArea(bool maximum) const = 0;
  // The factor by which areas in square metres are shown (10.764 in imperial units, else 1).
  virtual float areaUnitFactor() const = 0;
  // The factors by which lengths in metres (3.28 in imperial units) and speeds in km/h (0.6214)
  // are shown, else 1.
  virtual float lengthUnitFactor() const = 0;
  virtual float speedUnitFactor() const = 0;
  // The colour converter of colour bins; null when there is none.
  virtual ColorConvert* colorConvert() = 0;
  // The crowd-density level that the analytics measure for the task (ids 1 to 16), on the
  // runtime's scale; 0 when none is known.
  virtual int measuredCrowdLevel(std::uint16_t taskId) const = 0;

  // ---- The picked object ----
  // The object told, after the snapshot holds it, that the user picked an object (slot 0 or 1;
  // null: nobody). It is told with notify(the controller).
  virtual void setPickCallback(std::uint32_t slot, SimpleCallback* callback) = 0;
  // The properties of the object picked last; null when the plug-in keeps none.
  virtual ObjectPropertySnapshot* propertySnapshot() = 0;

 protected:
  ~WizardUiIfc() = default;
};
