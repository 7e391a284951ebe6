#pragma once
// GraphicEditorI: the owner of shapes and detector overlays, through which a shape finds the
// canvas it draws on, an overlay finds the other overlays when it numbers itself, and overlays
// write every change of their geometry back into the rule script. The task-geometry editor
// implements it; a shape that belongs to no editor has no owner. An implementation may add
// operations after these. The interface's own operations refuse or do nothing, so an owner that
// overrides nothing gives no canvas, no overlays and takes no change.

#include <cstdint>

class GraphicCanvas;
class GraphicObject;
struct GeometryRecord;

class GraphicEditorI {
 public:
  // The item of the record (kind, id and the kind's part) replaces the stored one.
  virtual bool replaceGeometry(const GeometryRecord* record);
  // Removes the item; the id comes first, then the kind.
  virtual bool removeGeometry(std::uint32_t id, std::uint32_t kind);
  // Adds the item of a newly created overlay.
  virtual bool addGeometry(const GeometryRecord* record);
  // The head of the owner's overlay list, linked through GraphicObject::next.
  virtual GraphicObject* firstOverlay();
  // The canvas on which the owner's overlays are drawn.
  virtual GraphicCanvas* canvas();
  // Asks the owner to refresh the windows of the pages that show the geometry.
  virtual void refreshPageWindows();

 protected:
  ~GraphicEditorI() = default;
};
