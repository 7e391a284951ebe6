#pragma once
// DisplayPlaneOptions: what the task-geometry editor reads and sets of the metadata display
// plane, which implements it beside its own interface: the display's show-crowd-level flag and
// whether the display takes menu input itself (it then carries out the Show commands, which the
// editor leaves to it, so that a mode bit never flips twice).

class DisplayPlaneOptions {
 public:
  virtual bool showsCrowdLevel() const = 0;
  virtual void setShowsCrowdLevel(bool on) = 0;
  virtual bool takesMenuInput() const = 0;

 protected:
  ~DisplayPlaneOptions() = default;
};
