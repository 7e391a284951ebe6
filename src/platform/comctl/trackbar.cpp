// The trackbar: range, position, page and line sizes, ticks, thumb dragging and keys reported as
// WM_HSCROLL/WM_VSCROLL, custom drawing of its parts (ticks, channel, thumb, in that order).
//
// Geometry is computed for a horizontal bar ("along" runs left to right, "across" top to
// bottom) and transposed for TBS_VERT. As Win32 does, TBM_GETCHANNELRECT answers the channel of
// a vertical bar in that horizontal form.
#include <algorithm>
#include <vector>

#include "platform/comctl/comctl_internal.h"
#include "platform/controls/control_support.h"
#include "platform/dialog.h"
#include "platform/system_params.h"

namespace platform::comctl {

namespace {

using controls::ControlRecords;
using controls::notifyParentNm;
using controls::styleOf;

constexpr int kMargin = 2;      // room for the focus rectangle
constexpr int kThumbWidth = 11; // along the bar
// Limits only the automatic length; one set by TBM_SETTHUMBLENGTH may be longer.
constexpr int kMaxThumbLength = 21;
constexpr int kTickSpace = 5;   // a tick of 3 pixels and the gaps beside it
constexpr int kChannelThickness = 4;

// The position is kept between minimum and maximum by clampPosition, and equals minimum when the
// range is inverted. A change of either end must therefore clamp it again, as setRange does.
struct TrackbarState {
  int minimum = 0;
  int maximum = 100;
  int position = 0;
  int frequency = 1;
  int page = 20;
  bool pageFollowsRange = true;  // until TBM_SETPAGESIZE sets one: a fifth of the range
  int line = 1;
  int thumbLength = 0;  // 0: follows the control's size
  // Ticks set one by one. They lie strictly inside the range when added, but a later range change
  // does not remove them, so drawing has to skip those left outside.
  std::vector<int> tics;
  bool dragging = false;
  // Distance from the thumb's left edge to the point where it was grabbed, so the thumb does not
  // jump under the mouse when a drag starts.
  int dragOffset = 0;
  bool scrolling = false;  // a key or page click is scrolling: SB_ENDSCROLL at its end
};

using Records = ControlRecords<TrackbarState>;

// Measurements in the horizontal form, worked out anew from the window's size and style at each
// use, so nothing has to be updated on a resize. `travel` is how many pixels the thumb's left edge
// can move.
struct Layout {
  bool vertical;
  int along;   // length of the bar
  int across;  // thickness of the bar
  int thumbTop;
  int thumbLength;
  RECT channel;  // horizontal form
  int travel;
  bool ticksBefore;
  bool ticksAfter;
};

// Swaps the two axes; applying it twice gives the rectangle back.
RECT transposed(const RECT& r) { return RECT{r.top, r.left, r.bottom, r.right}; }

// For a horizontal bar of 200 by 30 with ticks below only: the thumb length is 30 - 4 - 5 = 21,
// its top 2, the channel runs from 3 to 197 across and 10 to 14 down, and the travel is 194 - 11 =
// 183.
Layout layoutOf(HWND window, const TrackbarState& s) {
  const DWORD style = styleOf(window);
  const RECT client = controls::clientRect(window);
  Layout l{};
  l.vertical = (style & TBS_VERT) != 0;
  l.along = static_cast<int>(l.vertical ? client.bottom : client.right);
  l.across = static_cast<int>(l.vertical ? client.right : client.bottom);
  const bool ticks = !(style & TBS_NOTICKS);
  // TBS_BOTH puts ticks on both sides, TBS_TOP alone before the thumb, and neither flag after it.
  // TBS_NOTICKS overrides them all and gives the tick room to the thumb.
  l.ticksBefore = ticks && (style & (TBS_TOP | TBS_BOTH));
  l.ticksAfter = ticks && (!(style & TBS_TOP) || (style & TBS_BOTH));
  const int tickRoom = (l.ticksBefore ? kTickSpace : 0) + (l.ticksAfter ? kTickSpace : 0);
  l.thumbLength = s.thumbLength > 0 ? s.thumbLength : std::clamp(l.across - 2 * kMargin - tickRoom, 6, kMaxThumbLength);
  l.thumbTop = kMargin + (l.ticksBefore ? kTickSpace : 0);
  const int channelTop = l.thumbTop + (l.thumbLength - kChannelThickness) / 2;
  // The lower bound on the right edge keeps the channel from turning inside out in a very narrow
  // window; the travel then becomes 0.
  l.channel = RECT{kMargin + 1, channelTop, std::max(kMargin + 1, l.along - kMargin - 1), channelTop + kChannelThickness};
  l.travel = std::max(0, static_cast<int>(l.channel.right - l.channel.left) - kThumbWidth);
  return l;
}

// Maps a position to the pixels between the channel's left end and the thumb's left edge. The
// 64-bit product cannot overflow for wide ranges. With range 0 to 100 and travel 183, position 50
// gives 9150 / 100 = 91, rounded down.
int offsetOf(const TrackbarState& s, const Layout& l, int position) {
  const long long range = static_cast<long long>(s.maximum) - s.minimum;
  if (range <= 0) return 0;
  return static_cast<int>((static_cast<long long>(position) - s.minimum) * l.travel / range);
}

RECT thumbModel(const TrackbarState& s, const Layout& l) {
  const LONG left = l.channel.left + offsetOf(s, l, s.position);
  return RECT{left, l.thumbTop, left + kThumbWidth, l.thumbTop + l.thumbLength};
}

RECT toClient(const Layout& l, const RECT& model) { return l.vertical ? transposed(model) : model; }

// std::clamp needs ordered bounds, so an inverted range collapses to minimum. The value is 64-bit
// so that callers can add a page or line to a position near the limits of int without overflow.
int clampPosition(const TrackbarState& s, long long value) {
  return static_cast<int>(std::clamp<long long>(value, s.minimum, std::max(s.minimum, s.maximum)));
}

// The inverse of offsetOf, rounded to the nearest position. With range 0 to 100 and travel 183,
// offset 91 gives (9100 + 91) / 183 = 50; without the added half travel it would give 49, and a
// grabbed thumb could slip back by one.
int positionAt(const TrackbarState& s, const Layout& l, int alongOffset) {
  const long long range = static_cast<long long>(s.maximum) - s.minimum;
  // Without travel or range there is nothing to divide by, so the minimum is the answer.
  if (l.travel <= 0 || range <= 0) return s.minimum;
  const long long offset = std::clamp<long long>(alongOffset, 0, l.travel);
  return clampPosition(s, s.minimum + (offset * range + l.travel / 2) / l.travel);
}

void scrollNotify(HWND window, UINT code, int position) {
  const HWND parent = controls::notifyTarget(window);
  if (parent == nullptr) return;
  const UINT message = (styleOf(window) & TBS_VERT) ? WM_VSCROLL : WM_HSCROLL;
  // Only the two thumb codes carry the position, cut to its low 16 bits: 70000 arrives as 4464. A
  // parent with a larger range has to ask by TBM_GETPOS.
  const WORD where = code == TB_THUMBTRACK || code == TB_THUMBPOSITION ? static_cast<WORD>(position) : 0;
  SendMessageW(parent, message, MAKEWPARAM(code, where), reinterpret_cast<LPARAM>(window));
}

// Stores the position before notifying, so a parent that asks during the message gets the new
// value. The message goes out even if clamping left the position unchanged, and `scrolling` makes
// the later release send TB_ENDTRACK.
void moveTo(HWND window, TrackbarState& s, long long value, UINT code) {
  s.position = clampPosition(s, value);
  InvalidateRect(window, nullptr, TRUE);
  s.scrolling = true;
  scrollNotify(window, code, s.position);
}

// Tick positions along the bar: the ends, every `frequency` with TBS_AUTOTICKS, the set ticks.
std::vector<int> tickPositions(HWND window, const TrackbarState& s) {
  // The ends come first, so the list is not sorted: a range of 0 to 100 with frequency 25 gives 0,
  // 100, 25, 50, 75.
  std::vector<int> at{s.minimum, s.maximum};
  if ((styleOf(window) & TBS_AUTOTICKS) && s.frequency > 0) {
    // The 64-bit counter can pass the largest int without wrapping, and the strict comparison
    // keeps the maximum from being listed twice.
    for (long long p = static_cast<long long>(s.minimum) + s.frequency; p < s.maximum; p += s.frequency) {
      at.push_back(static_cast<int>(p));
      // Bounds the work when a small frequency meets a huge range; the remaining automatic ticks
      // are left out.
      if (at.size() > 4096) break;
    }
  }
  at.insert(at.end(), s.tics.begin(), s.tics.end());
  return at;
}

// Sends one NM_CUSTOMDRAW and returns the parent's answer, whose CDRF_ flags tell paintTrackbar
// what to skip and what to report next. The parent's code runs inside this call.
LRESULT customDraw(HWND window, HDC dc, DWORD stage, DWORD_PTR part, const RECT& rect, UINT state) {
  NMCUSTOMDRAW draw{};
  draw.dwDrawStage = stage;
  draw.hdc = dc;
  draw.rc = rect;
  draw.dwItemSpec = part;
  draw.uItemState = state;
  return notifyParentNm(window, draw.hdr, NM_CUSTOMDRAW);
}

// With ticks on one side this is the narrow band beside the thumb; with ticks on both it reaches
// from one band to the other, across the thumb's area.
RECT ticsRect(const Layout& l) {
  const LONG top = l.ticksBefore ? l.thumbTop - kTickSpace : l.thumbTop + l.thumbLength;
  const LONG bottom = l.ticksAfter ? l.thumbTop + l.thumbLength + kTickSpace : l.thumbTop;
  return RECT{l.channel.left, top, l.channel.right, bottom};
}

void drawTics(HWND window, const TrackbarState& s, const Layout& l, HDC dc) {
  const HBRUSH brush = GetSysColorBrush(COLOR_BTNTEXT);
  for (int p : tickPositions(window, s)) {
    if (p < s.minimum || p > s.maximum) continue;
    // Half a thumb width is added so that a tick lines up with the middle of the thumb when the
    // thumb stands at that position.
    const LONG x = l.channel.left + kThumbWidth / 2 + offsetOf(s, l, p);
    if (l.ticksBefore) {
      RECT tick{x, l.thumbTop - kTickSpace + 1, x + 1, l.thumbTop - 1};
      tick = toClient(l, tick);
      FillRect(dc, &tick, brush);
    }
    if (l.ticksAfter) {
      RECT tick{x, l.thumbTop + l.thumbLength + 1, x + 1, l.thumbTop + l.thumbLength + kTickSpace - 1};
      tick = toClient(l, tick);
      FillRect(dc, &tick, brush);
    }
  }
}

void drawChannel(const Layout& l, HDC dc) {
  RECT channel = toClient(l, l.channel);
  // BF_ADJUST moves the rectangle in past the edge just drawn, so the fill cannot paint over it.
  DrawEdge(dc, &channel, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  FillRect(dc, &channel, GetSysColorBrush(COLOR_WINDOW));
}

// A held or disabled thumb: every other pixel of its body in the highlight colour (in model
// coordinates, so a vertical thumb gets the same checker).
void ditherBody(const Layout& l, HDC dc, RECT body) {
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
  for (LONG y = body.top; y < body.bottom; ++y) {
    // Starts each row where x + y is even: with left 3, row 10 starts at 4 and row 11 at 3, which
    // gives the checker.
    for (LONG x = body.left + ((body.left + y) & 1); x < body.right; x += 2) {
      const RECT pixel = toClient(l, RECT{x, y, x + 1, y + 1});
      SetPixel(dc, pixel.left, pixel.top, light);
    }
  }
}

// The thumb: raised, pointed toward the ticks when they are on one side only.
void drawThumb(HWND window, const TrackbarState& s, const Layout& l, HDC dc) {
  const RECT model = thumbModel(s, l);
  // The point takes up part of the length, so a thumb no longer than it is wide stays a plain
  // rectangle.
  const bool pointed = l.ticksBefore != l.ticksAfter && l.thumbLength > kThumbWidth;
  const HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
  const bool dithered = s.dragging || !IsWindowEnabled(window);
  if (!pointed) {
    RECT r = toClient(l, model);
    FillRect(dc, &r, face);
    // Keeps two pixels clear on each side for the raised edge, which is drawn afterwards.
    if (dithered) ditherBody(l, dc, RECT{model.left + 2, model.top + 2, model.right - 2, model.bottom - 2});
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
    return;
  }
  const LONG point = kThumbWidth / 2;
  const bool down = l.ticksAfter;  // the point faces the ticks
  // Lines are drawn through pixels while a rectangle leaves out its right and bottom edges, hence
  // the - 1 here and in the outline.
  const LONG tip = down ? model.bottom - 1 : model.top;
  const LONG base = down ? model.bottom - 1 - point : model.top + point;
  // Runs from the left corner of the flat end along the left side to the tip and back up the right
  // side. A model of 3, 2, 14, 23 pointing down gives (3,2), (3,17), (8,22), (13,17), (13,2).
  POINT outline[5] = {{model.left, down ? model.top : model.bottom - 1}, {model.left, base}, {model.left + point, tip},
                      {model.right - 1, base}, {model.right - 1, down ? model.top : model.bottom - 1}};
  if (l.vertical) {
    for (POINT& p : outline) std::swap(p.x, p.y);
  }
  const HGDIOBJ oldBrush = SelectObject(dc, face);
  // Without a pen the polygon only fills the body; the light and dark outlines are drawn
  // separately below.
  const HGDIOBJ oldPen = SelectObject(dc, GetStockObject(NULL_PEN));
  Polygon(dc, outline, 5);
  const HPEN light = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
  const HPEN dark = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
  SelectObject(dc, light);
  // The flat end, the left side and the left half of the point are light; the pen changes at the
  // tip and the rest is dark. LineTo continues from the current position, so the order of the
  // calls matters.
  MoveToEx(dc, outline[4].x, outline[4].y, nullptr);
  LineTo(dc, outline[0].x, outline[0].y);
  LineTo(dc, outline[1].x, outline[1].y);
  LineTo(dc, outline[2].x, outline[2].y);
  SelectObject(dc, dark);
  LineTo(dc, outline[3].x, outline[3].y);
  LineTo(dc, outline[4].x, outline[4].y);
  // The old objects go back into the DC before the pens are deleted, since a pen must not be
  // deleted while it is selected.
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(light);
  DeleteObject(dark);
  if (dithered) {
    // Covers only the part between the flat end and the base of the point; the slanted tip stays
    // plain.
    ditherBody(l, dc, RECT{model.left + 1, down ? model.top + 1 : base + 1, model.right - 1, down ? base : model.bottom - 1});
  }
}

// Fills the background, then offers the whole bar and, if the parent asks for it, each part to
// custom drawing before painting it. The focus rectangle comes last, so no part covers it.
void paintTrackbar(HWND window, TrackbarState& s, HDC dc, const RECT& client) {
  FillRect(dc, &client, controlColorBrush(window, dc, WM_CTLCOLORSTATIC));
  const Layout l = layoutOf(window, s);
  const bool focused = GetFocus() == window;
  const UINT state = (focused ? CDIS_FOCUS : 0u) | (IsWindowEnabled(window) ? 0u : CDIS_DISABLED);
  const LRESULT answer = customDraw(window, dc, CDDS_PREPAINT, 0, client, state);
  // The parent may destroy the window while handling the notification, and the state would go with
  // it, so this is tested after each one before `s` is used again.
  if (!IsWindow(window)) return;
  if (!(answer & CDRF_SKIPDEFAULT)) {
    // The order is also the stacking: the thumb has to come after the channel it lies on.
    for (DWORD_PTR part : {TBCD_TICS, TBCD_CHANNEL, TBCD_THUMB}) {
      const RECT rect = toClient(l, part == TBCD_TICS ? ticsRect(l) : part == TBCD_CHANNEL ? l.channel : thumbModel(s, l));
      const UINT partState = state | (part == TBCD_THUMB && s.dragging ? CDIS_SELECTED : 0u);
      // Parts are announced only if the first answer asked for it; otherwise 0 stands for default
      // drawing. A part the parent draws itself can still ask for its post-paint notification.
      const LRESULT item = (answer & CDRF_NOTIFYITEMDRAW) ? customDraw(window, dc, CDDS_ITEMPREPAINT, part, rect, partState) : 0;
      if (!IsWindow(window)) return;
      if (!(item & CDRF_SKIPDEFAULT)) {
        if (part == TBCD_TICS) drawTics(window, s, l, dc);
        else if (part == TBCD_CHANNEL) drawChannel(l, dc);
        else drawThumb(window, s, l, dc);
      }
      if (item & CDRF_NOTIFYPOSTPAINT) customDraw(window, dc, CDDS_ITEMPOSTPAINT, part, rect, partState);
      if (!IsWindow(window)) return;
    }
  }
  if (answer & CDRF_NOTIFYPOSTPAINT) customDraw(window, dc, CDDS_POSTPAINT, 0, client, state);
  if (focused && IsWindow(window)) {
    RECT focus = client;
    DrawFocusRect(dc, &focus);
  }
}

void mouseDown(HWND window, TrackbarState& s, LPARAM lParam) {
  if (GetFocus() != window) SetFocus(window);
  // Changing the focus runs other windows' handlers, which may have destroyed this one.
  if (!IsWindow(window)) return;
  const Layout l = layoutOf(window, s);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  // From here on the point is in the horizontal form, so it can be compared with the model
  // rectangles.
  if (l.vertical) std::swap(p.x, p.y);
  const RECT thumb = thumbModel(s, l);
  // Taken before any notification, so that the release reaches this window even when the mouse has
  // left it.
  SetCapture(window);
  if (PtInRect(&thumb, p)) {
    s.dragging = true;
    s.dragOffset = p.x - thumb.left;
    InvalidateRect(window, nullptr, TRUE);
    return;
  }
  // A press off the thumb moves by one page and does not repeat while the button is held. The sums
  // are 64-bit and moveTo clamps them.
  if (p.x < thumb.left) moveTo(window, s, static_cast<long long>(s.position) - s.page, TB_PAGEUP);
  else moveTo(window, s, static_cast<long long>(s.position) + s.page, TB_PAGEDOWN);
}

void mouseMove(HWND window, TrackbarState& s, LPARAM lParam) {
  if (!s.dragging || GetCapture() != window) return;
  const Layout l = layoutOf(window, s);
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  if (l.vertical) std::swap(p.x, p.y);
  // Taking off the grab distance and the channel's start gives the offset wanted for the thumb's
  // left edge. positionAt clamps it, so dragging past an end stops there.
  const int next = positionAt(s, l, p.x - s.dragOffset - l.channel.left);
  // Several pixels may fall on one position; the parent hears only of real changes.
  if (next == s.position) return;
  s.position = next;
  InvalidateRect(window, nullptr, TRUE);
  scrollNotify(window, TB_THUMBTRACK, s.position);
}

void mouseUp(HWND window, TrackbarState& s) {
  const bool wasDragging = s.dragging;
  const bool wasScrolling = s.scrolling;
  // The flags are cleared before the capture is released, because ReleaseCapture sends
  // WM_CAPTURECHANGED at once and its handler would otherwise see a drag still going on.
  s.dragging = false;
  s.scrolling = false;
  if (GetCapture() == window) ReleaseCapture();
  if (wasDragging) {
    InvalidateRect(window, nullptr, TRUE);
    scrollNotify(window, TB_THUMBPOSITION, s.position);
  }
  // A drag reports its final position first and then the end of tracking; a page click reports
  // only the end. The window is tested before `s` is read, as the first message may have destroyed
  // it.
  if ((wasDragging || wasScrolling) && IsWindow(window)) scrollNotify(window, TB_ENDTRACK, s.position);
}

void keyDown(HWND window, TrackbarState& s, WPARAM key) {
  // Widened to 64 bits so that adding a line or page cannot overflow before moveTo clamps the
  // result.
  const long long p = s.position;
  switch (key) {
    case VK_LEFT:
    case VK_UP: moveTo(window, s, p - s.line, TB_LINEUP); break;
    case VK_RIGHT:
    case VK_DOWN: moveTo(window, s, p + s.line, TB_LINEDOWN); break;
    case VK_PRIOR: moveTo(window, s, p - s.page, TB_PAGEUP); break;
    case VK_NEXT: moveTo(window, s, p + s.page, TB_PAGEDOWN); break;
    case VK_HOME: moveTo(window, s, s.minimum, TB_TOP); break;
    case VK_END: moveTo(window, s, s.maximum, TB_BOTTOM); break;
    default: break;
  }
}

void keyUp(HWND window, TrackbarState& s, WPARAM key) {
  switch (key) {
    case VK_LEFT: case VK_UP: case VK_RIGHT: case VK_DOWN: case VK_PRIOR: case VK_NEXT: case VK_HOME: case VK_END:
      // Auto-repeat sends many key presses but one release, so a held key gives many moves and a
      // single TB_ENDTRACK. A key that moved nothing leaves the flag unset.
      if (s.scrolling) {
        s.scrolling = false;
        scrollNotify(window, TB_ENDTRACK, s.position);
      }
      break;
    default: break;
  }
}

// A fifth of the range, but at least 1 so that paging still moves: 0 to 100 gives 20, and 0 to 3
// gives 1.
int defaultPage(const TrackbarState& s) {
  return static_cast<int>(std::max<long long>(1, (static_cast<long long>(s.maximum) - s.minimum) / 5));
}

// The ends are stored first, since both the clamp and the default page read them. With position 80
// and the default page, a new range of 0 to 50 gives position 50 and page 10. The parent is not
// told of the moved position.
void setRange(HWND window, TrackbarState& s, int minimum, int maximum, WPARAM redraw) {
  s.minimum = minimum;
  s.maximum = maximum;
  s.position = clampPosition(s, s.position);
  if (s.pageFollowsRange) s.page = defaultPage(s);
  if (redraw != 0) InvalidateRect(window, nullptr, TRUE);
}

void writeRect(LPARAM lParam, const RECT& r) {
  if (auto* out = reinterpret_cast<RECT*>(lParam)) *out = r;
}

// Returns true for the messages handled here, with the reply in `result`; those that have nothing
// to answer leave it 0.
bool trackbarMessage(HWND window, TrackbarState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  result = 0;
  switch (message) {
    case TBM_GETPOS: result = s.position; return true;
    case TBM_SETPOS:
      s.position = clampPosition(s, static_cast<LONG>(lParam));
      if (wParam != 0) InvalidateRect(window, nullptr, TRUE);
      return true;
    case TBM_SETRANGE:
      // Both ends are packed into one value as signed 16-bit halves, so a low half of 0xFFF6 means
      // -10. Wider ranges need the separate minimum and maximum messages.
      setRange(window, s, static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))), static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))), wParam);
      return true;
    case TBM_SETRANGEMIN: setRange(window, s, static_cast<int>(lParam), s.maximum, wParam); return true;
    case TBM_SETRANGEMAX: setRange(window, s, s.minimum, static_cast<int>(lParam), wParam); return true;
    case TBM_GETRANGEMIN: result = s.minimum; return true;
    case TBM_GETRANGEMAX: result = s.maximum; return true;
    case TBM_SETTICFREQ:
      s.frequency = std::max(1, static_cast<int>(static_cast<DWORD>(wParam)));
      InvalidateRect(window, nullptr, TRUE);
      return true;
    case TBM_SETTIC: {
      const auto tic = static_cast<int>(lParam);
      // The ends are refused because tickPositions lists them anyway; the answer is then 0, as it
      // is when the list is full.
      if (tic <= s.minimum || tic >= s.maximum || s.tics.size() >= 4096) return true;
      s.tics.push_back(tic);
      InvalidateRect(window, nullptr, TRUE);
      result = TRUE;
      return true;
    }
    case TBM_CLEARTICS:
      // Removes only the ticks set one by one; the ends and the automatic ticks are computed and
      // remain.
      s.tics.clear();
      if (wParam != 0) InvalidateRect(window, nullptr, TRUE);
      return true;
    case TBM_GETNUMTICS: result = (styleOf(window) & TBS_NOTICKS) ? 0 : static_cast<LRESULT>(tickPositions(window, s).size()); return true;
    case TBM_SETPAGESIZE:
      // -1 goes back to the default, which follows the range again.
      result = s.page;
      s.pageFollowsRange = static_cast<LONG>(lParam) == -1;
      s.page = s.pageFollowsRange ? defaultPage(s) : static_cast<int>(lParam);
      return true;
    case TBM_GETPAGESIZE: result = s.page; return true;
    case TBM_SETLINESIZE: result = s.line; s.line = static_cast<int>(lParam); return true;
    case TBM_GETLINESIZE: result = s.line; return true;
    case TBM_GETTHUMBRECT: {
      const Layout l = layoutOf(window, s);
      writeRect(lParam, toClient(l, thumbModel(s, l)));
      return true;
    }
    case TBM_GETCHANNELRECT: writeRect(lParam, layoutOf(window, s).channel); return true;
    case TBM_SETTHUMBLENGTH:
      // Setting 0 returns to the automatic length that follows the control's size.
      s.thumbLength = std::clamp(static_cast<int>(static_cast<DWORD>(wParam)), 0, 1000);
      InvalidateRect(window, nullptr, TRUE);
      return true;
    case TBM_GETTHUMBLENGTH: result = layoutOf(window, s).thumbLength; return true;
    default: return false;
  }
}

LRESULT windowMessage(HWND window, TrackbarState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    // Makes a dialog pass the arrow keys to the bar instead of moving the focus with them.
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN: mouseDown(window, s, lParam); return 0;
    case WM_MOUSEMOVE: mouseMove(window, s, lParam); return 0;
    case WM_LBUTTONUP: mouseUp(window, s); return 0;
    // When another window takes the capture, the drag ends without a message to the parent, and
    // the position stays where the last move put it.
    case WM_CAPTURECHANGED:
      if (s.dragging) {
        s.dragging = false;
        InvalidateRect(window, nullptr, TRUE);
      }
      return 0;
    case WM_KEYDOWN: keyDown(window, s, wParam); return 0;
    case WM_KEYUP: keyUp(window, s, wParam); return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
    case WM_ENABLE:
    case WM_SIZE: InvalidateRect(window, nullptr, TRUE); return 0;
    // Painting fills the whole client area itself, so a separate erase would only add flicker.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      controls::PaintScope paint(window, wParam, nullptr);
      if (paint.dc() != nullptr) paintTrackbar(window, s, paint.dc(), paint.client());
      return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK trackbarProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Records::dispatch(window, message, wParam, lParam, trackbarMessage, windowMessage);
}

}  // namespace platform::comctl
