#pragma once
// DisplayPlaneOptions: what the task-geometry editor reads and sets of the metadata display
// plane, which implements it beside its own interface: the display's show-crowd-level flag,
// which the editor's menu shows checked and GraphicEditor::toggleCrowdLevelDisplay turns.

class DisplayPlaneOptions {
 public:
  virtual bool showsCrowdLevel() const = 0;
  virtual void setShowsCrowdLevel(bool on) = 0;

 protected:
  ~DisplayPlaneOptions() = default;
};
