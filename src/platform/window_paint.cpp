// Update regions, invalidation and the paint messages.
#include "platform/gdi_objects.h"
#include "platform/window_internal.h"

namespace platform::detail {

namespace {

// Keeps pending paint work per window, as an update region plus erase, frame and internal-paint
// flags, and turns it into WM_NCPAINT, WM_ERASEBKGND and WM_PAINT. RedrawWindow is the hub:
// InvalidateRect and ValidateRect choose flags for it, and it records the change before it erases
// or paints at once. Work left over is found later by findWindowNeedingPaint, and BeginPaint takes
// it over and clears it. Message handlers may destroy windows, so the walks that send messages
// copy the child list first.
enum class ChildRule { Clip, All, None };

ChildRule childRuleOf(UINT flags) {
  if (flags & RDW_ALLCHILDREN) return ChildRule::All;
  if (flags & RDW_NOCHILDREN) return ChildRule::None;
  return ChildRule::Clip;
}

// Applies one invalidation or validation to `area` (client coordinates) of the window and, by
// the rule, to the children it overlaps.
void applyToArea(Window& w, const RECT& area, UINT flags, ChildRule rule) {
  const RECT clipped = intersection(area, clientRectOf(w));
  if (flags & RDW_INVALIDATE) {
    w.update.add(clipped);
    if (flags & RDW_ERASE) w.erase = true;
    if (flags & RDW_FRAME) w.frame = true;
  }
  if (flags & RDW_INTERNALPAINT) w.internalPaint = true;
  if (flags & RDW_VALIDATE) {
    w.update.subtract(clipped);
    // A partial validation keeps the erase request, because the remaining region still needs its
    // background, unless RDW_NOERASE drops it outright.
    if (w.update.empty() || (flags & RDW_NOERASE)) w.erase = false;
    if (flags & RDW_NOFRAME) w.frame = false;
  }
  if (flags & RDW_NOINTERNALPAINT) w.internalPaint = false;
  // The rule travels down unchanged, so under Clip the style is tested again at each level and the
  // walk stops below the first window with WS_CLIPCHILDREN.
  if (rule == ChildRule::None || (rule == ChildRule::Clip && (w.style & WS_CLIPCHILDREN))) return;
  for (HWND h : w.children) {
    auto c = ownWindowQuiet(h);
    if (c == nullptr || !(c->style & WS_VISIBLE)) continue;
    const RECT overlap = intersection(clipped, c->rect);
    if (isEmpty(overlap)) continue;
    const RECT insets = frameInsets(c->style, c->exStyle);
    // A child's rect is in its parent's client coordinates, so its corner and its frame insets are
    // subtracted. With the child at left 50 and an inset of 2, an overlap starting at 60 becomes
    // 60 - 52 = 8. Any part over the frame turns negative and is clipped by the next call.
    applyToArea(*c, offsetBy(overlap, -(c->rect.left + insets.left), -(c->rect.top + insets.top)), flags, rule);
  }
}

void eraseNow(Window& w, bool children) {
  if (isVisibleChain(w) && (w.frame || w.erase)) {
    if (w.frame) {
      // Cleared before the message, so a request that the handler makes for a new frame survives.
      // The erase flag below follows the same order.
      w.frame = false;
      sendTo(w, WM_NCPAINT, 1, 0);
    }
    // The WM_NCPAINT handler may have destroyed the window; the caller's shared pointer keeps the
    // object readable, but its handle is then dead.
    if (w.erase && IsWindow(w.handle)) {
      w.erase = false;
      const HDC dc = createDeviceContext(DeviceContextObject::Kind::Client, w.handle);
      sendTo(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
      deleteDeviceContext(dc);
    }
  }
  if (!children) return;
  const std::vector<HWND> list = w.children;
  for (HWND h : list) {
    if (auto c = ownWindowQuiet(h)) eraseNow(*c, true);
  }
}

HWND findIn(const std::vector<HWND>& list, HWND filter) {
  for (HWND h : list) {
    auto w = ownWindowQuiet(h);
    if (w == nullptr || !(w->style & WS_VISIBLE)) continue;
    // The filter is applied to one window at a time: a parent that fails it still has its children
    // searched. A hidden window, in contrast, cuts off its whole subtree.
    if (needsPaint(*w) && passesWindowFilter(filter, h)) return h;
    if (HWND inner = findIn(w->children, filter)) return inner;
  }
  return nullptr;
}

}  // namespace

// Replaces the region, as the full client area covers whatever was pending, while the flags are
// only raised. Visible children are included whatever the WS_CLIPCHILDREN style says.
void invalidateWhole(Window& w, bool erase, bool withFrame) {
  w.update = Region(clientRectOf(w));
  w.erase = w.erase || erase;
  w.frame = w.frame || withFrame;
  for (HWND h : w.children) {
    auto c = ownWindowQuiet(h);
    if (c != nullptr && (c->style & WS_VISIBLE)) invalidateWhole(*c, erase, withFrame);
  }
}

bool needsPaint(const Window& w) {
  return isVisibleChain(w) && (!w.update.empty() || w.internalPaint);
}

void updateNow(HWND window, bool children) {
  auto w = ownWindowQuiet(window);
  if (w == nullptr) return;
  if (needsPaint(*w)) sendTo(*w, WM_PAINT, 0, 0);
  if (!children || !IsWindow(window)) return;
  // Copied after WM_PAINT, so children created by that handler are painted too; the recursive call
  // looks up each handle and skips the dead ones.
  const std::vector<HWND> list = w->children;
  for (HWND h : list) updateNow(h, true);
}

HWND findWindowNeedingPaint(ThreadState& state, HWND filter) { return findIn(state.topLevel, filter); }

}  // namespace platform::detail

using namespace platform;
using namespace platform::detail;

BOOL RedrawWindow(HWND window, const RECT* rect, HRGN, UINT flags) {
  if (window == nullptr) {
    // The same rectangle is applied to each top-level window of this thread, in that window's own
    // client coordinates.
    const std::vector<HWND> tops = thisThread().topLevel;
    for (HWND top : tops) RedrawWindow(top, rect, nullptr, flags);
    return TRUE;
  }
  auto w = ownWindow(window);
  if (w == nullptr) return FALSE;
  // A hidden window, or one below a hidden parent, reports success but records nothing.
  if (!isVisibleChain(*w)) return TRUE;
  const RECT area = rect != nullptr ? *rect : clientRectOf(*w);
  if (flags & (RDW_INVALIDATE | RDW_VALIDATE | RDW_INTERNALPAINT | RDW_NOINTERNALPAINT)) {
    applyToArea(*w, area, flags, childRuleOf(flags));
  }
  // Erasing comes before painting, so BeginPaint in the WM_PAINT handler finds the erase flag
  // already taken.
  if (flags & RDW_ERASENOW) eraseNow(*w, !(flags & RDW_NOCHILDREN));
  if (flags & RDW_UPDATENOW) updateNow(window, !(flags & RDW_NOCHILDREN));
  return TRUE;
}

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase) {
  return RedrawWindow(window, rect, nullptr, RDW_INVALIDATE | (erase ? RDW_ERASE : 0u));
}

// RDW_NOCHILDREN leaves the children's own update regions pending.
BOOL ValidateRect(HWND window, const RECT* rect) {
  return RedrawWindow(window, rect, nullptr, RDW_VALIDATE | RDW_NOCHILDREN);
}

BOOL UpdateWindow(HWND window) {
  auto w = ownWindow(window);
  if (w == nullptr) return FALSE;
  updateNow(window, true);
  return TRUE;
}

BOOL GetUpdateRect(HWND window, LPRECT rect, BOOL erase) {
  auto w = ownWindow(window);
  if (w == nullptr) return FALSE;
  // This runs before the bounds are read, since the handlers may change the region. A pending
  // frame is painted along with the background.
  if (erase && w->erase) eraseNow(*w, false);
  if (rect != nullptr) *rect = w->update.bounds();
  return w->update.empty() ? FALSE : TRUE;
}

HDC BeginPaint(HWND window, LPPAINTSTRUCT paint) {
  auto w = ownWindow(window);
  if (w == nullptr || paint == nullptr) return nullptr;
  *paint = PAINTSTRUCT{};
  paint->rcPaint = w->update.bounds();
  const bool frame = w->frame;
  const bool erase = w->erase;
  // The state is saved and cleared before any message goes out: clearing later would lose what the
  // handlers invalidate, and not clearing would keep needsPaint true and bring WM_PAINT back.
  w->update.clear();
  w->internalPaint = false;
  w->frame = false;
  w->erase = false;
  const HDC dc = createDeviceContext(DeviceContextObject::Kind::Paint, window);
  paint->hdc = dc;
  if (frame) sendTo(*w, WM_NCPAINT, 1, 0);
  if (erase && IsWindow(window)) {
    // A handler that returns 0 did not erase, so fErase tells the caller to draw the background
    // itself.
    paint->fErase = sendTo(*w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0) == 0 ? TRUE : FALSE;
  }
  return dc;
}

BOOL EndPaint(HWND, const PAINTSTRUCT* paint) {
  if (paint == nullptr) return FALSE;
  deleteDeviceContext(paint->hdc);
  return TRUE;
}

HDC GetDC(HWND window) {
  if (window != nullptr && ownWindow(window) == nullptr) return nullptr;
  return createDeviceContext(window != nullptr ? DeviceContextObject::Kind::Client : DeviceContextObject::Kind::Screen,
                             window);
}

HDC GetWindowDC(HWND window) {
  if (window != nullptr && ownWindow(window) == nullptr) return nullptr;
  return createDeviceContext(window != nullptr ? DeviceContextObject::Kind::Window : DeviceContextObject::Kind::Screen,
                             window);
}

int ReleaseDC(HWND window, HDC dc) {
  auto d = findDeviceContext(dc);
  // Paint contexts belong to EndPaint and are refused here. The window must match the one recorded
  // in the context.
  if (d == nullptr || d->window != window || d->kind == DeviceContextObject::Kind::Paint) return 0;
  return deleteDeviceContext(dc) ? 1 : 0;
}
