#pragma once
// CCursorHelper: sets the mouse cursor by a numeric id, a standard system cursor or one of the
// module's cursor resources, and makes it the class cursor of a window as well, so that it stays
// when the window gets its next mouse move. The module holds one shared instance, used by the
// editors of the configuration canvas; plug-in objects on several host threads reach it, so every
// operation takes its lock.

#include <mutex>

#include "platform/handles.h"

class CCursorHelper {
 public:
  static constexpr int kArrow = 32512;

  // The module's shared instance.
  static CCursorHelper& shared();

  // Applies the cursor of an id unless it is the current id: a standard id loads the system
  // cursor; any other id the module cursor, but only while a window is set (without one the
  // cursor loaded last is applied under the new id).
  void SetCursor(int id);
  // A positive id loads that module cursor (a missing one leaves none) and applies it unless it
  // is already shown; 0 applies the cursor loaded last the same way; a negative id shows the
  // arrow unless the current id is the arrow's.
  void SetResourceCursor(int id);

  // The window whose class cursor follows; null for none.
  void SetWindow(HWND window);
  HWND GetWindow() const;
  void SetCurrentId(int id);
  int GetCurrentId() const;
  HCURSOR GetLoadedCursor() const;

  // The ids loaded from the system, not from the module.
  static bool IsStandardId(int id);

 private:
  // Under the lock.
  void apply(int id);

  mutable std::mutex m_mutex;
  HWND m_window = nullptr;
  HCURSOR m_cursor = nullptr;
  int m_currentId = 0;
};
