/*
 * Stateless helpers that window procedures call to reach their parent, query a window, keep a font
 * and paint. Both notify functions find their receiver through notifyTarget and use SendMessageW,
 * so the parent's handler has finished, and may have destroyed the control, by the time they
 * return. PaintScope brackets one paint: its constructor obtains the context and selects the font,
 * and its destructor undoes that in reverse. drawControlText can run in between, as it puts back
 * the text colour and background mode it changes.
 */
#include "platform/controls/control_support.h"

#include "platform/gdi/fonts.h"
#include "platform/system_params.h"

namespace platform::controls {

DWORD styleOf(HWND window) { return static_cast<DWORD>(GetWindowLongPtrW(window, GWL_STYLE)); }

HWND notifyTarget(HWND control) { return GetParent(control); }

void notifyParent(HWND control, WORD code) {
  const HWND parent = notifyTarget(control);
  if (parent == nullptr) return;
  const auto id = static_cast<WORD>(GetDlgCtrlID(control));
  SendMessageW(parent, WM_COMMAND, MAKEWPARAM(id, code), reinterpret_cast<LPARAM>(control));
}

LRESULT notifyParentNm(HWND control, NMHDR& header, UINT code) {
  const HWND parent = notifyTarget(control);
  if (parent == nullptr) return 0;
  // The parent gets the address of the caller's header, so a handler can write to it, or to a
  // larger record that starts with it, before this returns.
  header.hwndFrom = control;
  header.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID(control));
  header.code = code;
  return SendMessageW(parent, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
}

bool isEnabled(HWND window) { return IsWindowEnabled(window) != FALSE; }

bool hasFocus(HWND window) { return GetFocus() == window; }

std::u16string windowText(HWND window) {
  const int length = GetWindowTextLengthW(window);
  if (length <= 0) return {};
  // The extra unit is for the terminator GetWindowTextW writes: a length of 5 gets 6 units, then
  // the string shrinks to the count really copied.
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  const int copied = GetWindowTextW(window, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(copied > 0 ? copied : 0));
  return text;
}

RECT clientRect(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

bool handleFontMessage(HFONT& font, HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  if (message == WM_SETFONT) {
    // Only the handle is kept and nothing here deletes it, so the font must outlive its use by the
    // control.
    font = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(window, nullptr, TRUE);
    result = 0;
    return true;
  }
  if (message == WM_GETFONT) {
    result = reinterpret_cast<LRESULT>(font);
    return true;
  }
  return false;
}

PaintScope::PaintScope(HWND window, WPARAM dcArgument, HFONT font) : m_window(window) {
  m_dc = reinterpret_cast<HDC>(dcArgument);
  if (m_dc == nullptr) {
    m_dc = BeginPaint(window, &m_paint);
    // Remembered because EndPaint may only close what BeginPaint opened; a caller's context is
    // left open.
    m_began = true;
  }
  if (m_dc != nullptr && font != nullptr) m_oldFont = SelectObject(m_dc, font);
  m_client = clientRect(window);
}

PaintScope::~PaintScope() {
  // The font must come out before EndPaint, which ends the context's validity.
  if (m_dc != nullptr && m_oldFont != nullptr) SelectObject(m_dc, m_oldFont);
  if (m_began) EndPaint(m_window, &m_paint);
}

void drawControlText(HDC dc, std::u16string_view text, RECT rect, UINT format, bool enabled) {
  if (text.empty()) return;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const int length = static_cast<int>(text.size());
  if (enabled) {
    DrawTextW(dc, text.data(), length, &rect, format);
  } else {
    const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    // The highlight copy goes first so that the grey text covers it where they overlap.
    RECT shifted = rect;
    OffsetRect(&shifted, 1, 1);
    DrawTextW(dc, text.data(), length, &shifted, format);
    SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
    DrawTextW(dc, text.data(), length, &rect, format);
    SetTextColor(dc, oldColor);
  }
  SetBkMode(dc, oldMode);
}

SIZE textSize(HDC dc, std::u16string_view text, bool noPrefix) {
  RECT r{0, 0, 0, 0};
  if (text.empty()) return SIZE{0, fontHeight(dc)};
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &r,
            DT_CALCRECT | DT_SINGLELINE | (noPrefix ? DT_NOPREFIX : 0u));
  return SIZE{r.right - r.left, r.bottom - r.top};
}

int fontHeight(HDC dc) {
  TEXTMETRICW tm{};
  return GetTextMetricsW(dc, &tm) ? tm.tmHeight : kDefaultCellHeight;
}

int fontHeightOf(HFONT font) {
  const HDC dc = CreateCompatibleDC(nullptr);
  if (dc == nullptr) return kDefaultCellHeight;
  // With a null font the new context's default font is measured.
  const HGDIOBJ old = font != nullptr ? SelectObject(dc, font) : nullptr;
  const int height = fontHeight(dc);
  if (old != nullptr) SelectObject(dc, old);
  DeleteDC(dc);
  return height;
}

}  // namespace platform::controls
