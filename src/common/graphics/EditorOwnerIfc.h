#pragma once
// EditorOwnerIfc: the owner of the editor layers, the plug-in's UI controller, through which an
// editor reaches the canvas, the editor table, the configuration model with its rule-script
// document, the windows of the property panel and the picked object. The UI controller, which
// lives above this library, implements it.

#include <cstdint>

#include "common/util/Time64.h"
#include "platform/handles.h"

class C_ZamConfigModel;
class GraphicCanvas;
class GraphicPlane;
class RuleScriptDocument;

class EditorOwnerIfc {
 public:
  // ---- Canvas and editors ----
  virtual GraphicCanvas* canvas() const = 0;
  // The editor of a table entry (0 the task-geometry editor, 4 direction, 5 aspect ratio, 6 face
  // width), null when empty.
  virtual GraphicPlane* editor(std::uint32_t slot) const = 0;
  // Remembers the entry for the current page and puts its editor into layer 1.
  virtual void setPageEditor(std::uint32_t slot) = 0;
  // Deletes the editor of the entry and clears it.
  virtual void deleteEditor(std::uint32_t slot) = 0;
  // The metadata display plane.
  virtual GraphicPlane* displayPlane() const = 0;

  // ---- Configuration ----
  // The model: its algorithm (version), image format and size, decoded records and the shared
  // rule-script document.
  virtual C_ZamConfigModel& model() = 0;
  // The stored script plus `extra` bytes fits the stored-script limit (raw or compressed).
  virtual bool scriptFitsLimit(const RuleScriptDocument& document, std::uint32_t extra) const = 0;
  // An editor changed the configuration.
  virtual void notifyConfigChanged() = 0;
  // The last configuration changed (carried) the tag; false for a tag it did not.
  virtual bool isTagChanged(std::uint16_t tag) const = 0;
  // The masks page applied mask polygons: the cell mask of the block editor is not drawn.
  virtual bool isBlockMaskHidden() const = 0;
  // The page windows re-read the configuration.
  virtual void refreshPageWindows() = 0;

  // ---- Windows and pages ----
  // The host's property-panel parent window, owner of the editors' message boxes; null until set.
  virtual HWND panelParent() const = 0;
  // The page shown: 0 "Tasks", 1 "Metadata Inspection", 2 "Metadata Generation".
  virtual std::uint32_t currentPage() const = 0;
  virtual void setDisplayPlaneVisible(bool visible, std::uint8_t mode) = 0;
  // The registry value "ZamLogLevel" as read at start-up (0 when absent); menus offer their
  // diagnostic entries while it is not 0.
  virtual std::uint32_t registryLogLevel() const = 0;

  // ---- Face widths, in logical pixels ----
  virtual int faceWidthFromFraction(std::uint8_t fraction) const = 0;
  virtual int getFaceWidthLowerLimit() const = 0;
  virtual int getFaceWidthUpperLimit() const = 0;
  virtual int getFaceWidthMin() const = 0;
  virtual int getFaceWidthMax() const = 0;
  // False, nothing stored, outside the limits.
  virtual bool setFaceWidthMin(std::uint32_t pixels) = 0;
  virtual bool setFaceWidthMax(std::uint32_t pixels) = 0;

  // ---- The picked object ----
  virtual void updateSelectedObject(std::uint32_t objectId, Time64 time, bool picked) = 0;
  virtual void clearSelectedObject() = 0;
  virtual void setSnapshotScale(float sx, float sy) = 0;

 protected:
  ~EditorOwnerIfc() = default;
};
