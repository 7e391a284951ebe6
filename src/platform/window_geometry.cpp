// Window geometry, z-order, showing and enabling.
#include <algorithm>

#include "platform/system_params.h"
#include "platform/window_internal.h"

namespace platform::detail {

// Derives client areas and screen positions from each window's stored rectangle and style bits,
// and carries out moves, z-order changes, showing and enabling. A child's rectangle is relative to
// its parent's client area, so screen positions are summed up the parent chain on demand and
// moving a parent needs no change to its children. MoveWindow and ShowWindow both end in
// SetWindowPos, which updates the rectangle, order and visibility before it invalidates, moves the
// focus and sends messages. Handlers run in between, so the code asks IsWindow again before it
// goes on.
RECT frameInsets(DWORD style, DWORD exStyle) {
  LONG frame = 0;
  // Only the first matching border style counts, so a window with both WS_THICKFRAME and WS_BORDER
  // gets the sizing frame alone. The edge styles below add to whichever was chosen.
  if (style & WS_THICKFRAME) {
    frame = GetSystemMetrics(SM_CXFRAME);
  } else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    frame = GetSystemMetrics(SM_CXDLGFRAME);
  } else if (style & WS_BORDER) {
    frame = GetSystemMetrics(SM_CXBORDER);
  }
  if (exStyle & WS_EX_CLIENTEDGE) frame += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) frame += GetSystemMetrics(SM_CXBORDER);
  RECT insets{frame, frame, frame, frame};
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together. Without the comparison, a window
  // with only a plain border would be given a caption height.
  if ((style & WS_CAPTION) == WS_CAPTION) insets.top += GetSystemMetrics(SM_CYCAPTION);
  return insets;
}

// Scroll bars take room only at the right and bottom, so they never shift the client origin; that
// is why clientOrigin can work from frameInsets alone.
RECT clientInsets(const Window& w) {
  RECT insets = frameInsets(w.style, w.exStyle);
  if (w.style & WS_VSCROLL) insets.right += GetSystemMetrics(SM_CXVSCROLL);
  if (w.style & WS_HSCROLL) insets.bottom += GetSystemMetrics(SM_CYHSCROLL);
  return insets;
}

// Recurses to the top-level window, whose rectangle is already in screen coordinates. A frameless
// child at 10, 20 in a parent whose client area starts at 100, 50 gets 110, 70.
POINT clientOrigin(const Window& w) {
  const RECT insets = frameInsets(w.style, w.exStyle);
  POINT p{w.rect.left + insets.left, w.rect.top + insets.top};
  if (w.parent != nullptr) {
    if (auto parent = ownWindowQuiet(w.parent)) {
      const POINT o = clientOrigin(*parent);
      p.x += o.x;
      p.y += o.y;
    }
  }
  return p;
}

RECT clientRectOf(const Window& w) {
  const RECT insets = clientInsets(w);
  const LONG width = w.rect.right - w.rect.left - insets.left - insets.right;
  const LONG height = w.rect.bottom - w.rect.top - insets.top - insets.bottom;
  // A window smaller than its frame gets an empty client area, not a negative one: width 4 with
  // insets of 3 on both sides gives -2, which becomes 0.
  return RECT{0, 0, std::max<LONG>(0, width), std::max<LONG>(0, height)};
}

RECT screenRectOf(const Window& w) {
  RECT r = w.rect;
  if (w.parent != nullptr) {
    if (auto parent = ownWindowQuiet(w.parent)) {
      const POINT o = clientOrigin(*parent);
      r = offsetBy(r, o.x, o.y);
    }
  }
  return r;
}

bool isVisibleChain(const Window& w) {
  if (!(w.style & WS_VISIBLE)) return false;
  if (w.parent == nullptr) return true;
  auto parent = ownWindowQuiet(w.parent);
  // A child whose parent can no longer be looked up counts as hidden.
  return parent != nullptr && isVisibleChain(*parent);
}

namespace {

// The area of a child in its parent's client coordinates, invalidated in the parent.
void exposeInParent(const Window& w, const RECT& area) {
  if (w.parent == nullptr) return;
  auto parent = ownWindowQuiet(w.parent);
  if (parent == nullptr || !isVisibleChain(*parent)) return;
  parent->update.add(intersection(area, clientRectOf(*parent)));
  parent->erase = true;
}

void reorder(ThreadState& state, Window& w, HWND insertAfter) {
  std::shared_ptr<Window> holder;
  // The window leaves the list before the search, so an insertAfter that names the window itself
  // is not found and puts it on top. The holder keeps the parent, and with it the list, alive
  // until the insertion is done.
  std::vector<HWND>* list = unlink(state, w, holder);
  if (list == nullptr) return;
  if (insertAfter == HWND_BOTTOM) {
    list->push_back(w.handle);
    return;
  }
  auto at = std::find(list->begin(), list->end(), insertAfter);
  if (insertAfter == HWND_TOP || insertAfter == HWND_TOPMOST || insertAfter == HWND_NOTOPMOST || at == list->end()) {
    list->insert(list->begin(), w.handle);
  } else {
    // The list runs from top to bottom, so "after" means just below. Moving C after A in A, B, C
    // leaves A, B once C is unlinked, then gives A, C, B.
    list->insert(at + 1, w.handle);
  }
}

// Moves the focus out of a window that is hidden or disabled: to its parent (hidden) or nowhere.
void dropFocusFrom(HWND window, bool toParent) {
  ThreadState& state = thisThread();
  if (state.focus == nullptr || !isDescendantOrSelf(window, state.focus)) return;
  HWND target = nullptr;
  if (toParent) {
    if (auto w = ownWindowQuiet(window)) target = w->parent;
  }
  SetFocus(target);
}

}  // namespace

}  // namespace platform::detail

using namespace platform;
using namespace platform::detail;

BOOL SetWindowPos(HWND window, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
  auto w = ownWindow(window);
  if (w == nullptr) return FALSE;
  ThreadState& state = thisThread();
  WINDOWPOS pos{window, insertAfter, x, y, width, height, flags};
  // The fields that the flags tell us to ignore are filled with the current values, so a
  // WM_WINDOWPOSCHANGING handler sees the real geometry.
  if (flags & SWP_NOMOVE) {
    pos.x = w->rect.left;
    pos.y = w->rect.top;
  }
  if (flags & SWP_NOSIZE) {
    pos.cx = w->rect.right - w->rect.left;
    pos.cy = w->rect.bottom - w->rect.top;
  }
  if (!(flags & SWP_NOSENDCHANGING)) {
    sendTo(*w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (!IsWindow(window)) return FALSE;
  }
  // The handler may have edited the structure, so the flags, and below them the position, size and
  // z-order, are taken from it and not from the arguments.
  flags = pos.flags;
  // The old geometry has to be captured before the rectangle and styles change: it decides what to
  // repaint and which SWP_NOCLIENT flags the final message carries.
  const RECT oldRect = w->rect;
  const RECT oldClient = clientRectOf(*w);
  const POINT oldOrigin = clientOrigin(*w);
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  RECT newRect = oldRect;
  if (!(flags & SWP_NOMOVE)) newRect = offsetBy(newRect, pos.x - oldRect.left, pos.y - oldRect.top);
  if (!(flags & SWP_NOSIZE)) {
    newRect.right = newRect.left + std::max(0, pos.cx);
    newRect.bottom = newRect.top + std::max(0, pos.cy);
  }
  w->rect = newRect;
  if (!(flags & SWP_NOZORDER)) reorder(state, *w, pos.hwndInsertAfter);
  if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
  if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
  const bool visible = (w->style & WS_VISIBLE) != 0;
  const RECT newClient = clientRectOf(*w);
  const POINT newOrigin = clientOrigin(*w);
  const bool resized = !(newClient == oldClient);
  // The rectangle is compared as well as the origin, so a window that grows only to the right also
  // counts as moved and has its old area in the parent repainted.
  const bool moved = !(newOrigin == oldOrigin) || !(newRect == oldRect);
  if (flags & SWP_FRAMECHANGED) w->frame = true;

  if (!(flags & SWP_NOREDRAW)) {
    if (wasVisible && (!visible || moved || resized)) exposeInParent(*w, oldRect);
    if (visible && (!wasVisible || moved || resized || (flags & SWP_FRAMECHANGED))) {
      invalidateWhole(*w, true, true);
    }
  }
  // Done after WS_VISIBLE is cleared, so focus handlers already find the window hidden.
  if (wasVisible && !visible) dropFocusFrom(window, true);
  if (visible && w->parent == nullptr && !(flags & SWP_NOACTIVATE) && IsWindow(window)) SetActiveWindow(window);
  // The focus and activation handlers may have destroyed the window. The change itself was made,
  // so the result is still TRUE.
  if (!IsWindow(window)) return TRUE;

  WINDOWPOS changed{window, pos.hwndInsertAfter, newRect.left, newRect.top, newRect.right - newRect.left,
                    newRect.bottom - newRect.top, flags};
  if (!resized) changed.flags |= SWP_NOCLIENTSIZE;
  if (newOrigin == oldOrigin) changed.flags |= SWP_NOCLIENTMOVE;
  sendTo(*w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
  return TRUE;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
  return SetWindowPos(window, nullptr, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : SWP_NOREDRAW));
}

BOOL GetWindowRect(HWND window, LPRECT rect) {
  auto w = ownWindow(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = screenRectOf(*w);
  return TRUE;
}

BOOL GetClientRect(HWND window, LPRECT rect) {
  auto w = ownWindow(window);
  if (w == nullptr || rect == nullptr) return FALSE;
  *rect = clientRectOf(*w);
  return TRUE;
}

BOOL ScreenToClient(HWND window, LPPOINT point) {
  auto w = ownWindow(window);
  if (w == nullptr || point == nullptr) return FALSE;
  const POINT o = clientOrigin(*w);
  point->x -= o.x;
  point->y -= o.y;
  return TRUE;
}

BOOL ClientToScreen(HWND window, LPPOINT point) {
  auto w = ownWindow(window);
  if (w == nullptr || point == nullptr) return FALSE;
  const POINT o = clientOrigin(*w);
  point->x += o.x;
  point->y += o.y;
  return TRUE;
}

// A null handle stands for the screen, with origin 0, 0. From a client origin of 100, 50 to one of
// 30, 20, each point gains 70, 30; the same shift is returned with x in the low word and y in the
// high word.
int MapWindowPoints(HWND from, HWND to, LPPOINT points, UINT count) {
  POINT origin{0, 0};
  POINT target{0, 0};
  if (from != nullptr) {
    auto w = ownWindow(from);
    if (w == nullptr) return 0;
    origin = clientOrigin(*w);
  }
  if (to != nullptr) {
    auto w = ownWindow(to);
    if (w == nullptr) return 0;
    target = clientOrigin(*w);
  }
  const LONG dx = origin.x - target.x;
  const LONG dy = origin.y - target.y;
  if (points != nullptr) {
    for (UINT i = 0; i < count; ++i) {
      points[i].x += dx;
      points[i].y += dy;
    }
  }
  // A shift of 0, 0 returns the same value as a failure. The cleared last error lets the caller
  // tell them apart, as ownWindow sets it for a bad handle.
  SetLastError(ERROR_SUCCESS);
  return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

// Goes the opposite way to clientRectOf, growing a client rectangle to the window rectangle around
// it. Scroll bars are not counted, and a menu adds height at the top only.
BOOL AdjustWindowRectEx(LPRECT rect, DWORD style, BOOL menu, DWORD exStyle) {
  if (rect == nullptr) return FALSE;
  const RECT insets = frameInsets(style, exStyle);
  rect->left -= insets.left;
  rect->top -= insets.top + (menu ? GetSystemMetrics(SM_CYMENU) : 0);
  rect->right += insets.right;
  rect->bottom += insets.bottom;
  return TRUE;
}

namespace {

// The deepest window at the screen point, starting from `parent`, which contains it.
HWND childAt(const Window& parent, POINT screen) {
  const POINT origin = clientOrigin(parent);
  const POINT local{screen.x - origin.x, screen.y - origin.y};
  // Children are stored top first, so the first one that accepts the point wins.
  for (HWND h : parent.children) {
    auto c = ownWindowQuiet(h);
    if (c == nullptr || !(c->style & WS_VISIBLE) || !PtInRect(&c->rect, local)) continue;
    // A disabled child still covers what lies below it: the point goes to the parent, not to a
    // sibling underneath.
    if (c->style & WS_DISABLED) return parent.handle;
    if (sendTo(*c, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y))) ==
        HTTRANSPARENT) {
      // A transparent answer lets the siblings further down the z-order be tried.
      continue;
    }
    return childAt(*c, screen);
  }
  return parent.handle;
}

}  // namespace

HWND WindowFromPoint(POINT point) {
  const std::vector<HWND> tops = thisThread().topLevel;
  for (HWND h : tops) {
    auto w = ownWindowQuiet(h);
    // Unlike a disabled child, a disabled top-level window is passed over, and a window below it
    // can be found.
    if (w == nullptr || !(w->style & WS_VISIBLE) || (w->style & WS_DISABLED)) continue;
    if (!PtInRect(&w->rect, point)) continue;
    return childAt(*w, point);
  }
  return nullptr;
}

// Returns whether the window's own WS_VISIBLE bit was set before the call, whatever its ancestors'
// state. Minimizing and maximizing change style bits here and leave the rectangle alone.
BOOL ShowWindow(HWND window, int command) {
  auto w = ownWindow(window);
  if (w == nullptr) return FALSE;
  const bool wasVisible = (w->style & WS_VISIBLE) != 0;
  const bool show = command != SW_HIDE;
  const bool noActivate = command == SW_SHOWNA || command == SW_SHOWNOACTIVATE ||
                          command == SW_SHOWMINNOACTIVE || command == SW_MINIMIZE;
  if (command == SW_MINIMIZE || command == SW_SHOWMINIMIZED || command == SW_SHOWMINNOACTIVE) {
    w->style = (w->style | WS_MINIMIZE) & ~WS_MAXIMIZE;
  } else if (command == SW_MAXIMIZE) {
    w->style = (w->style | WS_MAXIMIZE) & ~WS_MINIMIZE;
  } else if (command == SW_RESTORE || command == SW_SHOWNORMAL) {
    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
  }
  // Visibility does not change, so neither WM_SHOWWINDOW nor a repaint is needed; a top-level
  // window may still have to be activated.
  if (show == wasVisible) {
    if (show && !noActivate && w->parent == nullptr) SetActiveWindow(window);
    return wasVisible ? TRUE : FALSE;
  }
  sendTo(*w, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
  if (!IsWindow(window)) return wasVisible ? TRUE : FALSE;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | (show ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
  if (noActivate || !show) flags |= SWP_NOACTIVATE;
  SetWindowPos(window, nullptr, 0, 0, 0, 0, flags);
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND window) {
  auto w = ownWindowQuiet(window);
  return w != nullptr && isVisibleChain(*w) ? TRUE : FALSE;
}

// Returns whether the window was disabled before the call; when the state already matches, no
// message is sent.
BOOL EnableWindow(HWND window, BOOL enable) {
  auto w = ownWindow(window);
  if (w == nullptr) return FALSE;
  const bool wasDisabled = (w->style & WS_DISABLED) != 0;
  if (enable && wasDisabled) {
    w->style &= ~WS_DISABLED;
    sendTo(*w, WM_ENABLE, TRUE, 0);
  } else if (!enable && !wasDisabled) {
    // Sent while the window is still enabled, so that it can end a mode such as a drag before
    // WS_DISABLED is set.
    sendTo(*w, WM_CANCELMODE, 0, 0);
    if (!IsWindow(window)) return FALSE;
    w->style |= WS_DISABLED;
    ThreadState& state = thisThread();
    if (state.focus == window) SetFocus(nullptr);
    if (state.capture == window) ReleaseCapture();
    // Giving up the focus and capture runs handlers that may have destroyed the window.
    if (IsWindow(window)) sendTo(*w, WM_ENABLE, FALSE, 0);
  }
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND window) {
  auto w = ownWindowQuiet(window);
  return w != nullptr && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}
