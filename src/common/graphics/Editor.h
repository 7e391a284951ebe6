#pragma once
// Editor: a layer that the user edits through, with an owner, the plug-in's UI controller, through
// which it reaches the canvas, the configuration model and the rule-script document. The base of
// the task-geometry editor and the small editors of the settings and wizard pages.

#include "common/graphics/GraphicPlane.h"

class EditorOwnerIfc;

class Editor : public GraphicPlane {
 public:
  Editor() = default;
  explicit Editor(EditorOwnerIfc* owner) : m_owner(owner) {}

  EditorOwnerIfc* owner() const { return m_owner; }
  void setOwner(EditorOwnerIfc* owner) { m_owner = owner; }
  // Marks the whole canvas of the editor dirty; nothing without a canvas.
  void invalidate();

 protected:
  EditorOwnerIfc* m_owner = nullptr;
};
