#pragma once
// What the control procedures share: their per-window records, notifications to the parent,
// the font and colour protocol, and the frame of a WM_PAINT.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/controls/controls.h"
#include "platform/dialog.h"
#include "platform/gdi/gdi.h"

namespace platform::controls {

// The records of one control kind, by window handle, per thread (a window lives on its
// creating thread). A handler holds its record (shared_ptr) while it runs, so a window that is
// destroyed by a notification's handler does not take the record from under it.
template <typename State>
class ControlRecords {
 public:
  static std::shared_ptr<State> find(HWND window) {
    auto& m = records();
    auto it = m.find(window);
    return it != m.end() ? it->second : nullptr;
  }
  static std::shared_ptr<State> make(HWND window) {
    auto record = std::make_shared<State>();
    records()[window] = record;
    return record;
  }
  static void drop(HWND window) { records().erase(window); }

  // The frame of a control's window procedure: the record is made on WM_NCCREATE and dropped
  // on WM_NCDESTROY; every other message of a window with a record goes to `handle(state)`,
  // the rest to DefWindowProcW.
  template <typename Handle>
  static LRESULT dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Handle handle) {
    if (message == WM_NCDESTROY) {
      drop(window);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    const std::shared_ptr<State> s = message == WM_NCCREATE ? make(window) : find(window);
    if (s == nullptr) return DefWindowProcW(window, message, wParam, lParam);
    return handle(*s);
  }

  // The same frame for a kind whose procedure is two steps: `ownMessage` answers the kind's own
  // messages (returning true with `result` set), `windowMessage` the rest; WM_NCCREATE goes to
  // DefWindowProcW once the record is made.
  template <typename Own, typename Window>
  static LRESULT dispatch(HWND window, UINT message, WPARAM wParam, LPARAM lParam, Own ownMessage, Window windowMessage) {
    return dispatch(window, message, wParam, lParam, [&](State& s) {
      if (message == WM_NCCREATE) return DefWindowProcW(window, message, wParam, lParam);
      LRESULT result = 0;
      if (ownMessage(window, s, message, wParam, lParam, result)) return result;
      return windowMessage(window, s, message, wParam, lParam);
    });
  }

 private:
  static std::unordered_map<HWND, std::shared_ptr<State>>& records() {
    thread_local std::unordered_map<HWND, std::shared_ptr<State>> map;
    return map;
  }
};

DWORD styleOf(HWND window);
// The parent of a child control, the owner of a popup.
HWND notifyTarget(HWND control);
// WM_COMMAND(MAKEWPARAM(id, code), control) sent to the parent.
void notifyParent(HWND control, WORD code);
// WM_NOTIFY with the header filled in (hwndFrom, idFrom, code) sent to the parent.
LRESULT notifyParentNm(HWND control, NMHDR& header, UINT code);
bool isEnabled(HWND window);
bool hasFocus(HWND window);
std::u16string windowText(HWND window);
RECT clientRect(HWND window);

// The font a control keeps: WM_SETFONT stores it (and repaints when lParam asks), WM_GETFONT
// answers it. Returns true for those two messages with `result` set.
bool handleFontMessage(HFONT& font, HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);

// A WM_PAINT: the device context of wParam when given (a caller painting the control into its
// own context), else BeginPaint/EndPaint; the control's font selected for its life.
class PaintScope {
 public:
  PaintScope(HWND window, WPARAM dcArgument, HFONT font);
  ~PaintScope();
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  HDC dc() const { return m_dc; }
  const RECT& client() const { return m_client; }

 private:
  HWND m_window;
  PAINTSTRUCT m_paint{};
  HDC m_dc = nullptr;
  bool m_began = false;
  HGDIOBJ m_oldFont = nullptr;
  RECT m_client{};
};

// Text of a control: enabled in the context's text colour, disabled embossed (COLOR_BTNHIGHLIGHT
// one pixel down-right, then COLOR_GRAYTEXT), background transparent either way.
void drawControlText(HDC dc, std::u16string_view text, RECT rect, UINT format, bool enabled);
// Width and height of a single line of text in the context's font ('&' prefixes removed unless
// `noPrefix`).
SIZE textSize(HDC dc, std::u16string_view text, bool noPrefix = false);
// The cell height of the context's font.
int fontHeight(HDC dc);
// The cell height of a font (the default font for null), measured in a screen context.
int fontHeightOf(HFONT font);

}  // namespace platform::controls
