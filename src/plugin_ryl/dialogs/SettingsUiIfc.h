#pragma once
// SettingsUiIfc: the plug-in's UI controller as the settings window, its pages, the information
// window and the popup see it: the configuration model they edit, the editor table with the
// page's editor over the video, the task-geometry editor's selection, help, fonts, face widths,
// the picked object and the switches between the three pages of the property panel. The UI
// controller, which lives above this library, implements it.

#include <cstdint>

#include "platform/window.h"

class C_ZamConfigModel;
class CanvasLock;
class CalibrationUiIfc;
class CFont;
class ColorList;
class FaceWidthEditor;
class GraphicPlane;
class SimpleCallback;
struct GeometryShape;
struct ZamCrowdDensityEstimatorSettings;
struct ZamPolygonList;

// Editor slots of the UI controller's table that the pages name.
namespace settingsslot {
enum : std::uint32_t {
  kGeometry = 0,
  kCalibration = 1,
  kGlobalSettings = 2,
  kBlocks = 3,
  kFaceWidth = 6,
  kNone = 31,
};
}  // namespace settingsslot

// Pages of the property panel (the UI controller's current page).
namespace panelpage {
enum : std::uint32_t { kTasks = 0, kInspection = 1, kGeneration = 2 };
}  // namespace panelpage

// Help contexts that the pages set.
namespace helpcontext {
enum : std::uint32_t {
  kCalibration = 2,
  kGlobalSettings = 3,
  kStatistics = 4,
  kCrowdFields = 5,
  kTracking = 6,
  kObjectProperties = 7,
  kSensitiveArea = 8,
  kIdleRemoved = 9,
};
}  // namespace helpcontext

// Geometry kinds of the task-geometry editor that the windows name.
constexpr int kGeometryKindField = 2;
constexpr int kGeometryKindCrowdField = 34;
constexpr int kGeometryKindMask = 68;
// Its edit kinds with crowd fields only.
constexpr int kGeometryCrowdFieldEditKinds = 8;
// The task-geometry editor's default edit kinds.
constexpr int kGeometryDefaultEditKinds = 0xE7;

class SettingsUiIfc {
 public:
  // The lock inside which the windows handle their messages (the plug-in object's main lock,
  // which every host entry takes); null: none.
  virtual CanvasLock* windowLock() const { return nullptr; }

  // ---- Configuration ----
  virtual C_ZamConfigModel& model() = 0;
  // The use-calibration flag of tag 65 is set, or the algorithm always uses the calibration.
  virtual bool isCalibrationUsed() const = 0;
  // A page wrote the model: the plug-in object rebuilds its configuration and the host is told.
  virtual void notifyConfigChanged() = 0;
  virtual bool isShuttingDown() const = 0;
  // Factors from square metres and km/h to the units shown (1, or 10.764 and 0.6214 with the
  // imperial unit of measurement).
  virtual float areaUnitFactor() const = 0;
  virtual float speedUnitFactor() const = 0;

  // The controller as the calibration page sees it (never null while the controller lives).
  virtual CalibrationUiIfc* calibrationUi() = 0;

  // ---- Editors over the video ----
  virtual GraphicPlane* editor(std::uint32_t slot) const = 0;
  // Remembers the slot for the current page and shows its editor (kNone: no editor).
  virtual void setPageEditor(std::uint32_t slot) = 0;
  virtual std::uint32_t currentPage() const = 0;
  // The face-width editor of slot 6; one is made and put there when the slot is empty (null
  // when none can be made).
  virtual FaceWidthEditor* faceWidthEditor() = 0;
  // The window to which the block editor posts its changes (null: none).
  virtual void setBlockEditorNotifyWindow(HWND window) = 0;

  // ---- The task-geometry editor ----
  // The kinds of geometry that it shows and edits (0 none, kGeometryDefaultEditKinds its default).
  virtual void setGeometryEditKinds(int kinds) = 0;
  // The ids of the overlays of a kind in ascending order into ids[0 .. count), the rest 0;
  // `count` gives the capacity and receives the number found. False when the room is too small.
  virtual bool getGeometryOverlayIds(int kind, int* ids, int& count) const = 0;
  // Selects the overlay of that kind and id (0 clears the selection).
  virtual bool selectGeometryOverlay(int kind, int id) = 0;
  // The id of the selected overlay when it is of that kind, else 0.
  virtual int selectedGeometryId(int kind) const = 0;
  // The one callback that hears (with the editor as sender) of every change of its selection
  // and shapes; removing detaches and forgets it when it is the one registered.
  virtual void setGeometryCallback(SimpleCallback* callback) = 0;
  // Whether a notification's sender is the task-geometry editor.
  virtual bool isGeometryEditor(const void* sender) const = 0;
  virtual void removeGeometryCallback(SimpleCallback* callback) = 0;
  // On: only masks are selected, created and edited; off: the normal kinds.
  virtual void setGeometryMaskEditMode(bool on) = 0;
  // A new crowd field, or a square mask around the image centre (selected); false when the
  // configuration holds no room for another.
  virtual bool createGeometryCrowdField() = 0;
  virtual bool createGeometryMask() = 0;
  // Deletes the selected item (refused, with the editor's own note, when tasks use it).
  virtual void deleteSelectedGeometry() = 0;
  // The points of the overlay of that kind and id in pixels; false when there is none.
  virtual bool geometryShape(int kind, int id, GeometryShape& shape) const = 0;
  // The crowd-field or mask overlays are built anew from the configuration's record.
  virtual void updateCrowdFieldOverlays(const ZamCrowdDensityEstimatorSettings& record) = 0;
  virtual void updateMaskOverlays(const ZamPolygonList& record) = 0;
  // The editor's canvas is drawn again.
  virtual void invalidateGeometry() = 0;

  // ---- Help and fonts ----
  virtual void setHelpContext(std::uint32_t context) = 0;
  virtual bool showHelp() = 0;
  virtual CFont* getNormalFont() const = 0;
  virtual CFont* getBoldFont() const = 0;

  // ---- Face widths (pixels; stored in 1/256 of the image width) ----
  virtual int faceWidthFromFraction(std::uint8_t fraction) const = 0;
  // False, nothing stored, outside 11 to 48 in 1/256 of the image width.
  virtual bool setFaceWidthMin(std::uint32_t pixels) = 0;
  virtual bool setFaceWidthMax(std::uint32_t pixels) = 0;

  // ---- The picked object ----
  virtual bool hasSelectedObject() const = 0;
  virtual const ColorList& selectedColors() const = 0;

  // ---- The pages of the property panel and the popup ----
  // Whether the popup offers the settings window ("Metadata Generation").
  virtual bool offersSettingsSheet() const = 0;
  virtual void showTasksPage() = 0;
  virtual void showMetadataGenerationPage() = 0;
  virtual void showMetadataInspectionPage() = 0;
  // Null: the page windows lose their parent and are dropped.
  virtual void setPropertyPanelParent(HWND parent) = 0;
  virtual void destroyWizardSession() = 0;
  // The popup's window goes: the controller forgets the popup (and deletes the object only
  // after the popup's own handler has returned).
  virtual void forgetPopup() = 0;

 protected:
  ~SettingsUiIfc() = default;
};
