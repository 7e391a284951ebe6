// The tooltip control as a record: its tools, settings and relayed messages are kept and can be
// read by tests (platform::tooltipRecord). A relayed mouse move over a tool of an active tooltip
// makes that tool's tip the one shown (asked of its window by TTN_GETDISPINFO for a callback
// text); nothing is drawn on screen.
#include <algorithm>

#include "platform/comctl/comctl_internal.h"
#include "platform/controls/control_support.h"

namespace platform::comctl {

namespace {

using controls::ControlRecords;

// Most tools and relayed messages a tooltip keeps.
constexpr std::size_t kMaxTools = 4096;
// Once this many messages are kept, relay() stops recording further ones but still acts on them,
// so the tip goes on following the mouse.
constexpr std::size_t kMaxRelayed = 4096;

struct TooltipState {
  TooltipRecord record;
};

using Records = ControlRecords<TooltipState>;

// Copies a caller's string up to its terminator. Null, the callback marker and resource
// identifiers give empty text; they are ruled out first because they do not point to characters
// that could be read.
std::u16string textOf(LPCWSTR p) {
  std::u16string text;
  if (p == nullptr || p == LPSTR_TEXTCALLBACKW || IS_INTRESOURCE(p)) return text;
  for (; *p != 0; ++p) text.push_back(*p);
  return text;
}

// A tool is known by its window and its id together; either alone may repeat. The pointer leads
// into r.tools, so it holds only until a tool is added or erased.
TooltipTool* findTool(TooltipRecord& r, const TOOLINFOW* info) {
  if (info == nullptr) return nullptr;
  for (TooltipTool& tool : r.tools) {
    if (tool.window == info->hwnd && tool.id == info->uId) return &tool;
  }
  return nullptr;
}

// Overwrites every field, so adding a pair that is already there replaces the old tool's settings
// completely.
void fillTool(TooltipTool& tool, const TOOLINFOW& info) {
  tool.window = info.hwnd;
  tool.id = info.uId;
  tool.flags = info.uFlags;
  tool.rect = info.rect;
  tool.textCallback = info.lpszText == LPSTR_TEXTCALLBACKW;
  tool.text = textOf(info.lpszText);
}

// The rectangle of a tool in the client coordinates of `window`.
bool toolContains(const TooltipTool& tool, HWND window, POINT point) {
  RECT area = tool.rect;
  HWND owner = tool.window;
  // With TTF_IDISHWND the id is itself a window handle: the stored rectangle is ignored and the
  // whole client area of that window counts as the tool.
  if (tool.flags & TTF_IDISHWND) {
    owner = reinterpret_cast<HWND>(tool.id);
    if (!IsWindow(owner)) return false;
    GetClientRect(owner, &area);
  }
  if (owner == nullptr || !IsWindow(owner) || window == nullptr) return false;
  // The point is relative to the window that got the mouse message, which need not be the tool's
  // owner, so it is mapped before the test. PtInRect leaves out the right and bottom edges: a tool
  // spanning 0 to 10 contains 9 but not 10.
  POINT p = point;
  MapWindowPoints(window, owner, &p, 1);
  return PtInRect(&area, p) != FALSE;
}

// Stored text is returned directly. A callback tool asks its window by a synchronous WM_NOTIFY, so
// the window's code runs inside this call and may change or destroy the tooltip.
std::u16string tipText(HWND tooltip, const TooltipTool& tool) {
  if (!tool.textCallback) return tool.text;
  NMTTDISPINFOW info{};
  info.hdr.hwndFrom = tooltip;
  info.hdr.idFrom = tool.id;
  info.hdr.code = TTN_GETDISPINFOW;
  info.uFlags = tool.flags;
  const HWND target = tool.window;
  if (target == nullptr || !IsWindow(target)) return {};
  SendMessageW(target, WM_NOTIFY, tool.id, reinterpret_cast<LPARAM>(&info));
  // The handler may either point lpszText at its own buffer or fill szText, which is used when
  // lpszText is still null.
  const LPCWSTR text = info.lpszText != nullptr && !IS_INTRESOURCE(info.lpszText) ? info.lpszText : info.szText;
  // Ends the 80-character buffer even if the handler filled it completely, so that textOf stops
  // inside it.
  info.szText[79] = 0;
  return textOf(text);
}

void hide(TooltipRecord& r) {
  r.shownTool.reset();
  r.shownText.clear();
}

void relay(HWND tooltip, TooltipRecord& r, const MSG& msg) {
  if (r.relayed.size() < kMaxRelayed) r.relayed.push_back(msg);
  // This range of message numbers takes in the presses, releases and double clicks of the left,
  // right and middle buttons; each of them hides the tip, even over a tool.
  if (msg.message >= WM_LBUTTONDOWN && msg.message <= WM_MBUTTONDBLCLK) {
    hide(r);
    return;
  }
  if (msg.message != WM_MOUSEMOVE || !r.active) return;
  const POINT point{GET_X_LPARAM(msg.lParam), GET_Y_LPARAM(msg.lParam)};
  // The earliest added tool wins where tools overlap. While the mouse stays on the tool already
  // shown, its text is not asked for again.
  for (std::size_t i = 0; i < r.tools.size(); ++i) {
    if (!toolContains(r.tools[i], msg.hwnd, point)) continue;
    if (r.shownTool != i) {
      const TooltipTool tool = r.tools[i];  // the text callback may change the tools
      const std::u16string text = tipText(tooltip, tool);
      // The tooltip may be gone or have fewer tools after the callback, so the record is looked up
      // afresh and the index checked; `r` must not be used from here on.
      auto s = Records::find(tooltip);
      if (s == nullptr || i >= s->record.tools.size()) return;
      s->record.shownTool = i;
      s->record.shownText = text;
    }
    return;
  }
  hide(r);
}

// A negative time restores the defaults. The automatic form derives all three delays from one
// value: 200 gives 200 initial, 2000 auto-pop and 40 reshow.
void setDelay(TooltipRecord& r, WPARAM which, LPARAM value) {
  const int time = static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(value)));
  switch (which) {
    case TTDT_AUTOMATIC:
      r.initialDelay = time < 0 ? 500 : time;
      r.autoPopDelay = time < 0 ? 5000 : time * 10;
      r.reshowDelay = time < 0 ? 100 : time / 5;
      break;
    case TTDT_INITIAL: r.initialDelay = time < 0 ? 500 : time; break;
    case TTDT_AUTOPOP: r.autoPopDelay = time < 0 ? 5000 : time; break;
    case TTDT_RESHOW: r.reshowDelay = time < 0 ? 100 : time; break;
    default: break;
  }
}

LRESULT tooltipMessage(HWND window, TooltipState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  TooltipRecord& r = s.record;
  const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
  switch (message) {
    case TTM_ADDTOOLW: {
      if (info == nullptr) return FALSE;
      // A known pair is refilled in place, so the count and the index held in shownTool stay as
      // they are, and the limit applies only to new tools.
      TooltipTool* tool = findTool(r, info);
      if (tool == nullptr) {
        if (r.tools.size() >= kMaxTools) return FALSE;
        r.tools.emplace_back();
        tool = &r.tools.back();
      }
      fillTool(*tool, *info);
      return TRUE;
    }
    case TTM_DELTOOLW: {
      TooltipTool* tool = findTool(r, info);
      if (tool == nullptr) return 0;
      const auto index = static_cast<std::size_t>(tool - r.tools.data());
      // shownTool is an index, so it must follow the erase: with tool 3 shown, deleting tool 1
      // makes it 2, and deleting tool 3 hides the tip.
      if (r.shownTool == index) hide(r);
      else if (r.shownTool.has_value() && *r.shownTool > index) r.shownTool = *r.shownTool - 1;
      r.tools.erase(r.tools.begin() + static_cast<std::ptrdiff_t>(index));
      return 0;
    }
    case TTM_UPDATETIPTEXTW:
      if (TooltipTool* tool = findTool(r, info)) {
        tool->textCallback = info->lpszText == LPSTR_TEXTCALLBACKW;
        tool->text = textOf(info->lpszText);
        if (r.shownTool.has_value() && &r.tools[*r.shownTool] == tool) r.shownText = tool->text;
      }
      return 0;
    case TTM_NEWTOOLRECTW:
      if (TooltipTool* tool = findTool(r, info)) tool->rect = info->rect;
      return 0;
    case TTM_GETTEXTW: {
      auto* out = reinterpret_cast<TOOLINFOW*>(lParam);
      TooltipTool* tool = findTool(r, out);
      if (tool == nullptr || out->lpszText == nullptr || out->lpszText == LPSTR_TEXTCALLBACKW) return 0;
      // The capacity includes the terminator, and 0 stands for 80. With capacity 5 and a text of 8
      // characters, 4 are copied, then the zero, and the answer is 4.
      const std::size_t capacity = wParam > 0 ? wParam : 80;
      const std::size_t n = std::min(tool->text.size(), capacity - 1);
      std::copy_n(tool->text.begin(), n, out->lpszText);
      out->lpszText[n] = 0;
      return static_cast<LRESULT>(n);
    }
    case TTM_GETTOOLINFOW: {
      auto* out = reinterpret_cast<TOOLINFOW*>(lParam);
      TooltipTool* tool = findTool(r, out);
      if (tool == nullptr) return FALSE;
      out->uFlags = tool->flags;
      out->rect = tool->rect;
      return TRUE;
    }
    case TTM_GETTOOLCOUNT: return static_cast<LRESULT>(r.tools.size());
    case TTM_ACTIVATE:
      r.active = wParam != 0;
      if (!r.active) hide(r);
      return 0;
    case TTM_SETMAXTIPWIDTH: {
      const int previous = r.maxWidth;
      r.maxWidth = static_cast<int>(lParam);
      return previous;
    }
    case TTM_GETMAXTIPWIDTH: return r.maxWidth;
    case TTM_SETDELAYTIME: setDelay(r, wParam, lParam); return 0;
    case TTM_GETDELAYTIME:
      return wParam == TTDT_AUTOPOP ? r.autoPopDelay : wParam == TTDT_RESHOW ? r.reshowDelay : r.initialDelay;
    case TTM_RELAYEVENT:
      if (const auto* msg = reinterpret_cast<const MSG*>(lParam)) relay(window, r, *msg);
      return 0;
    case TTM_POP: hide(r); return 0;
    case TTM_SETTIPBKCOLOR:
    case TTM_SETTIPTEXTCOLOR: return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK tooltipProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Records::dispatch(window, message, wParam, lParam, [&](TooltipState& s) {
    if (message == WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
    // Hit testing passes through the tooltip to the window of the same thread beneath it.
    if (message == WM_NCHITTEST) return static_cast<LRESULT>(HTTRANSPARENT);
    return tooltipMessage(window, s, message, wParam, lParam);
  });
}

}  // namespace platform::comctl

namespace platform {

// Returns a copy, so later messages to the tooltip do not change what the caller holds.
std::optional<TooltipRecord> tooltipRecord(HWND tooltip) {
  auto s = comctl::Records::find(tooltip);
  if (s == nullptr) return std::nullopt;
  return s->record;
}

}  // namespace platform
