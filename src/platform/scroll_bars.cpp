// Scroll bars of windows: their state, geometry, the SetScrollInfo family and the mouse
// tracking of a held bar.
#include <algorithm>

#include "platform/system_params.h"
#include "platform/window_internal.h"

namespace platform::detail {

namespace {

// The least length in pixels of a thumb sized by its page, so that a small page in a huge range
// still leaves something to grab.
constexpr int kMinThumb = 8;

// SB_HORZ and SB_VERT are also the indexes into a window's scrollBars, so SB_CTL and SB_BOTH must
// be turned away before any indexing.
bool validBar(int bar) { return bar == SB_HORZ || bar == SB_VERT; }
DWORD styleBit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }
// The style bit is the only record of whether a bar is there; setShown changes it.
bool shown(const Window& w, int bar) { return (w.style & styleBit(bar)) != 0; }

// The last position the thumb can reach: the range less the page.
long long lastPosition(const ScrollBarState& s) {
  // For 0..99 with a page of 10 this is 99 - 9 = 90; a page of 0 or 1 takes nothing off. The sum
  // is done in long long because the page is unsigned and the limits may lie near the ends of int.
  return static_cast<long long>(s.maximum) - std::max<long long>(static_cast<long long>(s.page) - 1, 0);
}
// A page that covers the range leaves nothing to scroll: 0..9 with a page of 10 has its last
// position at 0, the minimum.
bool scrollable(const ScrollBarState& s) { return s.minimum < lastPosition(s); }
int clampPosition(const ScrollBarState& s, long long p) {
  // The upper bound is held at or above the minimum, because std::clamp is undefined when its
  // bounds cross.
  return static_cast<int>(std::clamp<long long>(p, s.minimum, std::max<long long>(s.minimum, lastPosition(s))));
}
bool fullyDisabled(const ScrollBarState& s) { return (s.disabledArrows & ESB_DISABLE_BOTH) == ESB_DISABLE_BOTH; }

// Non-negative a * b / c, rounded.
long long scaled(long long a, long long b, long long c) { return c <= 0 ? 0 : (a * b + c / 2) / c; }

// The bar's place in the window and the thumb along it (offsets from the bar's start).
struct Geometry {
  bool vertical = true;
  RECT bar{};
  // Measured along the bar's own direction, both arrows included.
  int length = 0;
  int arrow = 0;
  int thumbStart = 0;
  int thumbLength = 0;  // 0: no thumb
};

// Lays the bar out in window coordinates. The position is a parameter so that a drag can place the
// thumb at its tracked position while the stored one stays as it was.
Geometry geometryOf(const Window& w, int bar, int position) {
  const RECT frame = frameInsets(w.style, w.exStyle);
  const LONG width = w.rect.right - w.rect.left;
  const LONG height = w.rect.bottom - w.rect.top;
  const int cx = GetSystemMetrics(SM_CXVSCROLL);
  const int cy = GetSystemMetrics(SM_CYHSCROLL);
  // With both bars shown, each stops short of the other and leaves the lower right corner free.
  const bool both = shown(w, SB_VERT) && shown(w, SB_HORZ);
  Geometry g;
  g.vertical = bar == SB_VERT;
  // In a 200 x 100 window with a frame of 2 and bars 16 thick, the vertical bar spans x 182 to 198
  // and y 2 to 98, or 2 to 82 when the horizontal bar is shown too.
  g.bar = g.vertical ? RECT{width - frame.right - cx, frame.top, width - frame.right, height - frame.bottom - (both ? cy : 0)}
                     : RECT{frame.left, height - frame.bottom - cy, width - frame.right - (both ? cx : 0), height - frame.bottom};
  g.length = std::max<int>(0, g.vertical ? g.bar.bottom - g.bar.top : g.bar.right - g.bar.left);
  // On a short bar the arrows share what there is: a length of 20 with arrows of 16 gives two of
  // 10 and no track between them.
  g.arrow = std::min(GetSystemMetrics(g.vertical ? SM_CYVSCROLL : SM_CXHSCROLL), g.length / 2);
  const ScrollBarState& s = w.scrollBars[bar];
  // Returning here leaves thumbLength at 0, which partAt and scrollBarLook take as no thumb.
  if (fullyDisabled(s) || !scrollable(s)) return g;
  const int pixels = g.length - 2 * g.arrow;
  const long long range = static_cast<long long>(s.maximum) - s.minimum + 1;
  // With 100 pixels of track and the range 0..99, a page of 10 gives a thumb of 10, while a page
  // of 5 gives 5 and is raised to 8. Without a page the thumb has the system's fixed size.
  const int thumb = s.page != 0 ? std::max<int>(kMinThumb, static_cast<int>(scaled(pixels, s.page, range)))
                                : GetSystemMetrics(g.vertical ? SM_CYVTHUMB : SM_CXHTHUMB);
  if (pixels < thumb) return g;
  const long long span = lastPosition(s) - s.minimum;
  // Maps the position onto the track the thumb leaves free. With arrows of 16, 100 pixels of
  // track, a thumb of 10 and positions 0..90, position 45 starts at 61, and position 90 at 106,
  // where the thumb's end touches the last arrow. The span cannot be 0, as the bar is scrollable
  // here.
  g.thumbStart = g.arrow + static_cast<int>(scaled(clampPosition(s, position) - static_cast<long long>(s.minimum), pixels - thumb, span));
  g.thumbLength = thumb;
  return g;
}

// During a drag the thumb is shown where the mouse has it, though the window may not have taken
// that position over yet.
int positionOf(const Window& w, int bar) {
  const ScrollBarState& s = w.scrollBars[bar];
  return s.tracking ? s.trackPosition : s.position;
}

POINT windowPointOf(const Window& w, POINT screen) {
  const RECT r = screenRectOf(w);
  return POINT{screen.x - r.left, screen.y - r.top};
}

int alongOf(const Geometry& g, POINT p) { return g.vertical ? p.y - g.bar.top : p.x - g.bar.left; }

// Tests from the bar's start to its end, so each comparison relies on the ones before it having
// failed.
ScrollPart partAt(const Geometry& g, POINT p) {
  if (!PtInRect(&g.bar, p)) return ScrollPart::None;
  const int along = alongOf(g, p);
  if (along < g.arrow) return ScrollPart::FirstArrow;
  if (along >= g.length - g.arrow) return ScrollPart::LastArrow;
  // Without a thumb the track is split in the middle, so a bar too short for one can still page
  // both ways.
  if (g.thumbLength == 0) return along < g.length / 2 ? ScrollPart::PageBefore : ScrollPart::PageAfter;
  if (along < g.thumbStart) return ScrollPart::PageBefore;
  if (along < g.thumbStart + g.thumbLength) return ScrollPart::Thumb;
  return ScrollPart::PageAfter;
}

// The position of a thumb whose start is `start` pixels from the bar's start.
int positionAtThumb(const Window& w, int bar, const Geometry& g, int start) {
  const ScrollBarState& s = w.scrollBars[bar];
  // The pixels the thumb's start can travel. With none, every position would look the same, so the
  // minimum is returned.
  const int free = g.length - 2 * g.arrow - g.thumbLength;
  if (free <= 0) return s.minimum;
  const long long offset = std::clamp(start - g.arrow, 0, free);
  // The inverse of the thumb placement in geometryOf. Where positions outnumber pixels a drag goes
  // in steps: 900 positions of travel over 90 free pixels make one pixel worth 10.
  return clampPosition(s, s.minimum + scaled(offset, lastPosition(s) - s.minimum, free));
}

// Draws the frame (with the bars) again at once, as Win32 draws a changed bar.
void repaintBars(Window& w) {
  // A wParam of 1 stands for the whole frame instead of an update region. The message is sent, not
  // posted, so window code may run before this returns.
  if (isVisibleChain(w) && (w.style & (WS_VSCROLL | WS_HSCROLL))) sendTo(w, WM_NCPAINT, 1, 0);
}

// Shows or hides a bar: the style, the client area (WM_WINDOWPOSCHANGED, so WM_SIZE follows)
// and a repaint of the window.
void setShown(Window& w, int bar, bool show) {
  if (shown(w, bar) == show) return;
  // Taken before the style changes, because the client area depends on which bars are shown; the
  // comparison below needs both sizes.
  const RECT oldClient = clientRectOf(w);
  if (show) {
    w.style |= styleBit(bar);
  } else {
    w.style &= ~styleBit(bar);
  }
  if (isVisibleChain(w)) invalidateWhole(w, true, true);
  const RECT newClient = clientRectOf(w);
  // The window itself neither moves nor changes size, so only the frame is reported as changed;
  // SWP_NOCLIENTSIZE is added when the client area came out the same.
  WINDOWPOS changed{w.handle, nullptr, w.rect.left, w.rect.top, w.rect.right - w.rect.left, w.rect.bottom - w.rect.top,
                    SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED | SWP_NOCLIENTMOVE |
                        (newClient == oldClient ? SWP_NOCLIENTSIZE : 0u)};
  sendTo(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&changed));
}

// Leaves out the drag fields, which SetScrollInfo does not change.
bool sameState(const ScrollBarState& a, const ScrollBarState& b) {
  return a.minimum == b.minimum && a.maximum == b.maximum && a.page == b.page && a.position == b.position &&
         a.disabledArrows == b.disabledArrows;
}

void sendScroll(HWND window, int bar, UINT code, int position) {
  SendMessageW(window, bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL,
               MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(position)), 0);
}

// The codes for up and left share their values, as do those for down and right, so one mapping
// serves both bars. The thumb has no code here; its messages are sent separately.
UINT codeOf(ScrollPart part) {
  switch (part) {
    case ScrollPart::FirstArrow: return SB_LINEUP;
    case ScrollPart::PageBefore: return SB_PAGEUP;
    case ScrollPart::PageAfter: return SB_PAGEDOWN;
    case ScrollPart::LastArrow: return SB_LINEDOWN;
    default: return SB_ENDSCROLL;
  }
}

// An arrow goes by its own bit, while the thumb and the page areas are off only when both arrows
// are.
bool partDisabled(const ScrollBarState& s, ScrollPart part) {
  if (part == ScrollPart::FirstArrow) return (s.disabledArrows & ESB_DISABLE_LTUP) != 0;
  if (part == ScrollPart::LastArrow) return (s.disabledArrows & ESB_DISABLE_RTDN) != 0;
  return fullyDisabled(s);
}

void endScrollTrack(HWND window) {
  ThreadState& state = thisThread();
  const ScrollTrack done = state.scrollTrack;
  // The track is copied and cleared before any message goes out, so a handler that runs below
  // finds no drag in progress and may start a new one.
  state.scrollTrack = ScrollTrack{};
  auto w = ownWindowQuiet(window);
  if (w == nullptr) return;
  ScrollBarState& s = w->scrollBars[done.bar];
  s.tracking = false;
  if (done.part == ScrollPart::Thumb) sendScroll(window, done.bar, SB_THUMBPOSITION, s.trackPosition);
  // The handler of the message before may have destroyed the window, so its handle is tested again
  // before each further use.
  if (IsWindow(window)) sendScroll(window, done.bar, SB_ENDSCROLL, 0);
  // The capture is released only if this window still has it, since a handler may have passed it
  // on.
  if (GetCapture() == window) ReleaseCapture();
  if (IsWindow(window)) repaintBars(*w);
}

}  // namespace

LRESULT scrollBarHit(const Window& w, POINT p) {
  for (int bar : {SB_VERT, SB_HORZ}) {
    if (!shown(w, bar)) continue;
    const Geometry g = geometryOf(w, bar, positionOf(w, bar));
    if (PtInRect(&g.bar, p)) return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
  }
  return HTNOWHERE;
}

// Starts a press on a bar. Ignored while the thread already tracks one, or when the part under the
// mouse is disabled.
void beginScrollTrack(HWND window, int bar, POINT screen) {
  ThreadState& state = thisThread();
  auto w = ownWindowQuiet(window);
  if (w == nullptr || !shown(*w, bar) || state.scrollTrack.window != nullptr) return;
  ScrollBarState& s = w->scrollBars[bar];
  const Geometry g = geometryOf(*w, bar, s.position);
  const POINT p = windowPointOf(*w, screen);
  const ScrollPart part = partAt(g, p);
  if (part == ScrollPart::None || partDisabled(s, part)) return;
  // The last value is the distance from the thumb's start to the press, which keeps the thumb from
  // jumping to the pointer: pressed at 65 with the thumb at 61 it is 4, so a move to 75 puts the
  // thumb at 71.
  state.scrollTrack = ScrollTrack{window, bar, part, true, alongOf(g, p) - g.thumbStart};
  s.trackPosition = s.position;
  s.tracking = part == ScrollPart::Thumb;
  // Needed for the track to go on: routeScrollBarInput drops a track whose window does not hold
  // the capture.
  SetCapture(window);
  repaintBars(*w);
  // An arrow or page area acts once, at the press. The thumb sends nothing until it moves or is
  // let go.
  if (part != ScrollPart::Thumb && IsWindow(window)) sendScroll(window, bar, codeOf(part), 0);
}

// Follows the mouse for a held part: the thumb moves with it, and any other part only looks
// pressed or released.
void moveScrollTrack(HWND window, UINT mouseMessage, POINT screen) {
  ThreadState& state = thisThread();
  ScrollTrack& t = state.scrollTrack;
  auto w = ownWindowQuiet(window);
  if (w == nullptr || t.window != window) return;
  ScrollBarState& s = w->scrollBars[t.bar];
  const POINT p = windowPointOf(*w, screen);
  if (t.part == ScrollPart::Thumb) {
    const Geometry g = geometryOf(*w, t.bar, s.trackPosition);
    const int at = positionAtThumb(*w, t.bar, g, alongOf(g, p) - t.grab);
    if (at != s.trackPosition) {
      s.trackPosition = at;  // a release elsewhere ends the drag there
      // Only a real move reports SB_THUMBTRACK. On a release the new position is just stored, and
      // endScrollTrack sends it with SB_THUMBPOSITION.
      if (mouseMessage == WM_MOUSEMOVE) {
        repaintBars(*w);
        sendScroll(window, t.bar, SB_THUMBTRACK, at);
      }
    }
  } else {
    // Leaving the part with the button down lifts it, and coming back presses it again; neither
    // sends a scroll message.
    const bool over = partAt(geometryOf(*w, t.bar, s.position), p) == t.part;
    if (over != t.over) {
      t.over = over;
      repaintBars(*w);
    }
  }
  // The track is looked up again because the messages sent above can run code that ends it.
  if (mouseMessage == WM_LBUTTONUP && state.scrollTrack.window == window) endScrollTrack(window);
}

// Rewrites a mouse message in place: into WM_SCROLLTRACK while a bar is held, into its non-client
// form when it falls on a bar, and otherwise not at all.
void routeScrollBarInput(ThreadState& state, MSG& msg) {
  if (msg.message < WM_MOUSEMOVE || msg.message > WM_MBUTTONDBLCLK) return;
  const LPARAM screen = MAKELPARAM(static_cast<WORD>(msg.pt.x), static_cast<WORD>(msg.pt.y));
  ScrollTrack& t = state.scrollTrack;
  if (t.window != nullptr) {
    if (state.capture == t.window && IsWindow(t.window)) {
      msg.hwnd = t.window;
      // The original message moves to wParam, since its own field now holds WM_SCROLLTRACK and a
      // release must still be told from a move.
      msg.wParam = msg.message;
      msg.message = WM_SCROLLTRACK;
      msg.lParam = screen;
      return;
    }
    // The capture went elsewhere: the bar lets go without a word.
    if (auto w = ownWindowQuiet(t.window)) w->scrollBars[t.bar].tracking = false;
    t = ScrollTrack{};
  }
  if (state.capture != nullptr) return;
  auto w = ownWindowQuiet(msg.hwnd);
  if (w == nullptr || !(w->style & (WS_VSCROLL | WS_HSCROLL))) return;
  // Asks the window itself, so a window procedure with its own hit test decides whether a bar is
  // there.
  const LRESULT hit = SendMessageW(msg.hwnd, WM_NCHITTEST, 0, screen);
  if (hit != HTVSCROLL && hit != HTHSCROLL) return;
  // The client and non-client mouse messages run in the same order, so one shift converts them
  // all: WM_LBUTTONDOWN (0x201) becomes WM_NCLBUTTONDOWN (0xA1).
  msg.message = msg.message - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
  msg.wParam = static_cast<WPARAM>(hit);
  msg.lParam = screen;
}

}  // namespace platform::detail

using namespace platform;
using namespace platform::detail;

namespace {

// The window and its bar for a call; null with the error set for a bad window or bar.
std::shared_ptr<Window> barOwner(HWND window, int bar) {
  auto w = ownWindow(window);
  if (w != nullptr && !validBar(bar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return w;
}

// Applies the visibility rule: a bar with nothing to scroll is hidden, or disabled when asked.
void showAsNeeded(Window& w, int bar, bool disableInstead) {
  ScrollBarState& s = w.scrollBars[bar];
  if (scrollable(s)) {
    // Set before setShown, whose messages may repaint the bar or run a handler that reads it. A
    // bar that can scroll gets both arrows back, even after EnableScrollBar turned one off.
    s.disabledArrows = ESB_ENABLE_BOTH;
    setShown(w, bar, true);
  } else {
    s.disabledArrows = ESB_DISABLE_BOTH;
    setShown(w, bar, disableInstead);
  }
}

}  // namespace

// Applies range, page and position in that order, as each is limited by the one before.
int SetScrollInfo(HWND window, int bar, LPCSCROLLINFO info, BOOL redraw) {
  auto w = barOwner(window, bar);
  if (w == nullptr || info == nullptr || info->cbSize != sizeof(SCROLLINFO)) return 0;
  ScrollBarState& s = w->scrollBars[bar];
  const ScrollBarState before = s;
  const bool wasShown = shown(*w, bar);
  s.used = true;
  if (info->fMask & SIF_RANGE) {
    // The span must stay below 2^31: 0..2147483647 is accepted, while a range over all of int
    // becomes 0..0.
    const bool valid = info->nMin <= info->nMax && static_cast<long long>(info->nMax) - info->nMin < 0x80000000LL;
    s.minimum = valid ? info->nMin : 0;
    s.maximum = valid ? info->nMax : 0;
  }
  if (info->fMask & SIF_PAGE) s.page = info->nPage;
  // Done even when no page was given, because a narrower range must shrink the old one: a page of
  // 20 becomes 10 for 0..9. The position below is limited again for the same reason.
  s.page = static_cast<UINT>(std::min<long long>(s.page, static_cast<long long>(s.maximum) - s.minimum + 1));
  if (info->fMask & SIF_POS) s.position = info->nPos;
  s.position = clampPosition(s, s.position);
  if (info->fMask & (SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL)) {
    showAsNeeded(*w, bar, (info->fMask & SIF_DISABLENOSCROLL) != 0);
  }
  // A bar that has only just appeared was already drawn again by setShown, so only one that was
  // shown before needs this.
  if (redraw && IsWindow(window) && shown(*w, bar) && wasShown && !sameState(before, s)) repaintBars(*w);
  return s.position;
}

BOOL GetScrollInfo(HWND window, int bar, LPSCROLLINFO info) {
  auto w = barOwner(window, bar);
  if (w == nullptr || info == nullptr || info->cbSize != sizeof(SCROLLINFO)) return FALSE;
  const ScrollBarState& s = w->scrollBars[bar];
  // A hidden bar still answers once it has been set or shown; only one never touched fails.
  if (!s.used && !shown(*w, bar)) return FALSE;
  if (info->fMask & SIF_RANGE) {
    info->nMin = s.minimum;
    info->nMax = s.maximum;
  }
  if (info->fMask & SIF_PAGE) info->nPage = s.page;
  if (info->fMask & SIF_POS) info->nPos = s.position;
  if (info->fMask & SIF_TRACKPOS) info->nTrackPos = s.tracking ? s.trackPosition : s.position;
  return TRUE;
}

int SetScrollPos(HWND window, int bar, int position, BOOL redraw) {
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, position, 0};
  // Read before the change, because SetScrollInfo returns the new position and not the old.
  const int previous = GetScrollPos(window, bar);
  if (barOwner(window, bar) == nullptr) return 0;
  SetScrollInfo(window, bar, &info, redraw);
  return previous;
}

int GetScrollPos(HWND window, int bar) {
  SCROLLINFO info{sizeof info, SIF_POS, 0, 0, 0, 0, 0};
  return GetScrollInfo(window, bar, &info) ? info.nPos : 0;
}

BOOL SetScrollRange(HWND window, int bar, int minimum, int maximum, BOOL redraw) {
  // SIF_RANGE alone also brings in the visibility rule, so setting a range can show or hide the
  // bar.
  SCROLLINFO info{sizeof info, SIF_RANGE, minimum, maximum, 0, 0, 0};
  if (barOwner(window, bar) == nullptr) return FALSE;
  SetScrollInfo(window, bar, &info, redraw);
  return TRUE;
}

BOOL GetScrollRange(HWND window, int bar, int* minimum, int* maximum) {
  SCROLLINFO info{sizeof info, SIF_RANGE, 0, 0, 0, 0, 0};
  const BOOL ok = GetScrollInfo(window, bar, &info);
  // On failure both outputs are set to 0 rather than left alone; either pointer may be null.
  if (minimum != nullptr) *minimum = ok ? info.nMin : 0;
  if (maximum != nullptr) *maximum = ok ? info.nMax : 0;
  return ok;
}

BOOL ShowScrollBar(HWND window, int bar, BOOL show) {
  auto w = ownWindow(window);
  if (w == nullptr) return FALSE;
  if (bar != SB_BOTH && !validBar(bar)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar != SB_BOTH && bar != b) continue;
    w->scrollBars[b].used = true;
    // Showing the first bar sends messages that may destroy the window, so it is tested again for
    // the second.
    if (IsWindow(window)) setShown(*w, b, show != FALSE);
  }
  return TRUE;
}

BOOL EnableScrollBar(HWND window, UINT bar, UINT arrows) {
  auto w = ownWindow(window);
  if (w == nullptr) return FALSE;
  bool changed = false;
  for (int b : {SB_HORZ, SB_VERT}) {
    if (bar != static_cast<UINT>(SB_BOTH) && bar != static_cast<UINT>(b)) continue;
    ScrollBarState& s = w->scrollBars[b];
    // Collected over both bars, so SB_BOTH reports a change when either differs. A bar value that
    // matches neither changes nothing and gives FALSE.
    changed = changed || s.disabledArrows != (arrows & ESB_DISABLE_BOTH);
    s.disabledArrows = arrows & ESB_DISABLE_BOTH;
  }
  if (changed) repaintBars(*w);
  return changed ? TRUE : FALSE;
}

namespace platform {

bool scrollBarLook(HWND window, int bar, ScrollBarLook& look) {
  auto w = ownWindowQuiet(window);
  if (w == nullptr || !validBar(bar) || !shown(*w, bar)) return false;
  const ScrollBarState& s = w->scrollBars[bar];
  const Geometry g = geometryOf(*w, bar, positionOf(*w, bar));
  auto span = [&](int from, int to) {
    return g.vertical ? RECT{g.bar.left, g.bar.top + from, g.bar.right, g.bar.top + to}
                      : RECT{g.bar.left + from, g.bar.top, g.bar.left + to, g.bar.bottom};
  };
  look = ScrollBarLook{};
  look.vertical = g.vertical;
  look.bar = g.bar;
  look.firstArrow = span(0, g.arrow);
  look.lastArrow = span(g.length - g.arrow, g.length);
  if (g.thumbLength > 0) look.thumb = span(g.thumbStart, g.thumbStart + g.thumbLength);
  // The bars of a disabled window are drawn disabled.
  const bool off = !scrollable(s) || (w->style & WS_DISABLED);
  look.firstDisabled = off || (s.disabledArrows & ESB_DISABLE_LTUP) != 0;
  look.lastDisabled = off || (s.disabledArrows & ESB_DISABLE_RTDN) != 0;
  const ScrollTrack& t = thisThread().scrollTrack;
  // A held thumb looks pressed wherever the pointer goes, the other parts only while it is over
  // them.
  if (t.window == window && t.bar == bar && (t.over || t.part == ScrollPart::Thumb)) look.pressed = t.part;
  return true;
}

}  // namespace platform
