#pragma once
// ObjectAreaEditing: the object-size squares of the global settings (the editor of editor-table
// entry 2) as the object-constraints page drives them: the page shows them, makes itself their
// notification target, hands them its areas and takes the areas the user drags. The plug-in UI
// implements it over its global-settings editor; areas are square metres.

class SimpleCallback;

class ObjectAreaEditing {
 public:
  virtual ~ObjectAreaEditing() = default;
  // The squares become editable on the calibrated ground (the calibration view remembers its
  // camera first) and the canvas is redrawn.
  virtual void beginEditing() = 0;
  virtual void setTarget(SimpleCallback* target) = 0;
  // Whether the squares are shown (a calibrated view exists).
  virtual bool showsSquares() const = 0;
  // The minimum (false) or maximum (true) area; 0 without a calibrated view.
  virtual float area(bool maximum) const = 0;
  virtual void setAreas(float minimum, float maximum) = 0;
  virtual void setMinObjectArea(float area) = 0;
  virtual void setMaxObjectArea(float area) = 0;
};
