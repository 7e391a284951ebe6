#pragma once
// The MFC layer's per-thread state (not part of the interface): the message being handled,
// the object a window is being created for, the notifications held back by UpdateData, and
// the handle maps with their temporary objects.

#include <map>
#include <memory>
#include <unordered_map>
#include <utility>

#include "platform/mfc/afx_wnd.h"

class CDC;
class CGdiObject;
class CMenu;

namespace platform::mfc {

struct ThreadState {
  MSG current{};                 // the message AfxWndProc is handling (Default() resends it)
  int depth = 0;                 // nesting of AfxWndProc
  CWnd* creating = nullptr;      // the object the next created window is attached to
  HWND lockedOutNotifications = nullptr;  // UpdateData's window: its controls' notifications are eaten

  std::unordered_map<HWND, CWnd*> permanent;
  std::map<std::pair<HWND, const void*>, std::unique_ptr<CWnd>> temporaryWindows;
  std::unordered_map<HDC, std::unique_ptr<CDC>> temporaryDCs;
  std::map<std::pair<HGDIOBJ, const void*>, std::unique_ptr<CGdiObject>> temporaryObjects;
  std::unordered_map<HMENU, std::unique_ptr<CMenu>> temporaryMenus;
  std::size_t temporariesAtLastSweep = 0;

  ThreadState();
  ~ThreadState();
};

ThreadState& threadState();

// Deletes the temporary objects whose handles died, when enough of them have piled up since
// the last time (called where no handler is running).
void sweepTemporaries(ThreadState& state, bool force = false);

}  // namespace platform::mfc
