// The single-line edit control: typing, caret and selection by keys and mouse, the text limit
// (typing and pasting only), read-only, the process clipboard, undo, and EN_* notifications.
#include <algorithm>

#include "platform/clipboard.h"
#include "platform/controls/combo_internal.h"
#include "platform/controls/edit_internal.h"
#include "platform/resources.h"

namespace platform::controls {

namespace {

using Records = ControlRecords<EditState>;

// GetKeyState gives the key's state as of the message being handled; the high bit means down,
// while the low bit is only the toggle state.
bool keyHeld(UINT key) { return (GetKeyState(static_cast<int>(key)) & 0x8000) != 0; }
// The window style is the only record of this state, so EM_SETREADONLY takes effect on the next
// keystroke by changing the style.
bool readOnly(HWND window) { return (styleOf(window) & ES_READONLY) != 0; }

void refresh(HWND window, EditState& s) {
  // The scroll position is settled before the repaint is requested, so that the next paint already
  // shows the caret's surroundings.
  scrollToCaret(window, s);
  InvalidateRect(window, nullptr, TRUE);
}

// EN_MAXTEXT for a cut insertion, then EN_UPDATE and EN_CHANGE after any change (also when the
// limit refused the whole insertion and the text stayed as it was).
void reportChange(HWND window, EditState& s, const EditText::Change& change) {
  if (change.truncated) notifyParent(window, EN_MAXTEXT);
  // Each notification runs the parent's handler synchronously, and that handler may destroy this
  // window, hence the check after each send that has another step behind it. The state itself
  // stays usable because the dispatcher holds a reference to it during the call.
  if (!IsWindow(window) || (!change.changed && !change.truncated)) return;
  if (change.changed) s.modified = true;
  refresh(window, s);
  notifyParent(window, EN_UPDATE);
  if (IsWindow(window)) notifyParent(window, EN_CHANGE);
}

// The most of `insert` that keeps the text within the visible width (edits that do not scroll).
std::size_t unitsThatFit(HWND window, const EditState& s, std::u16string_view insert) {
  const std::u16string& text = s.text.text();
  const std::size_t start = s.text.selectionStart();
  const std::size_t end = s.text.selectionEnd();
  // Measures the whole text as it would read after the insertion, with the selection replaced by
  // the first n units, since the width available depends on what stays on both sides.
  auto fits = [&](std::size_t n) {
    std::u16string candidate = text.substr(0, start);
    candidate.append(insert.substr(0, n));
    candidate.append(text, end, std::u16string::npos);
    return fitsWidth(window, s, candidate);
  };
  if (fits(insert.size())) return insert.size();
  std::size_t low = 0;
  std::size_t high = insert.size();  // fits(low) assumed, fits(high) false
  // Halves the range between a length that fits and one that does not. With 8 units of which 5
  // fit, the tests are 4 (fits), 6 (too wide) and 5 (fits), and the loop ends with low 5 and high
  // 6. If not even one unit fits, the result is 0.
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    (fits(middle) ? low : high) = middle;
  }
  return low;
}

EditText::Change insert(HWND window, EditState& s, std::u16string_view text, bool canUndo) {
  std::size_t limit = s.limit;
  if (!(styleOf(window) & ES_AUTOHSCROLL)) {
    // The limit counts the whole resulting text, so the units that survive the replacement are
    // added to those that fit. With 10 units, 4 of them selected, and room for 3 new ones, the
    // limit becomes 6 + 3 = 9, unless s.limit is lower.
    const std::size_t kept = s.text.size() - (s.text.selectionEnd() - s.text.selectionStart());
    limit = std::min(limit, kept + unitsThatFit(window, s, text));
  }
  return s.text.replaceSelection(text, limit, canUndo);
}

void copy(HWND window, const EditState& s) {
  // A password edit never puts its text on the clipboard, and an empty selection leaves the
  // clipboard's present content alone.
  if (!s.text.hasSelection() || (styleOf(window) & ES_PASSWORD)) return;
  setClipboardText(s.text.selectedText());
}

void paste(HWND window, EditState& s) {
  if (readOnly(window)) return;
  auto clip = clipboardText();
  if (!clip.has_value()) return;
  // A single-line edit takes the first line of the clipboard's text.
  std::u16string text = *clip;
  // Cutting at the first CR or LF handles either line ending: "ab\r\ncd" pastes as "ab".
  const std::size_t lineEnd = text.find_first_of(u"\r\n");
  if (lineEnd != std::u16string::npos) text.resize(lineEnd);
  reportChange(window, s, insert(window, s, text, true));
}

void cut(HWND window, EditState& s) {
  if (readOnly(window) || !s.text.hasSelection()) return;
  copy(window, s);
  // Removing text can only shorten it, so the current size serves as a limit that cannot get in
  // the way.
  reportChange(window, s, s.text.replaceSelection({}, s.text.size()));
}

void clearSelection(HWND window, EditState& s) {
  if (readOnly(window) || !s.text.hasSelection()) return;
  reportChange(window, s, s.text.replaceSelection({}, s.text.size()));
}

void undo(HWND window, EditState& s) {
  if (!s.text.undo()) return;
  // The undo step yields no change record of its own, so one is built by hand to send the parent
  // the same notifications as for typing.
  EditText::Change change;
  change.changed = true;
  reportChange(window, s, change);
}

char16_t convertCase(DWORD style, char16_t c) {
  // Only the ASCII letters are converted, whose two cases lie 32 apart: 'a' (97) becomes 'A' (65).
  // Other characters pass unchanged.
  if ((style & ES_UPPERCASE) && c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 32);
  if ((style & ES_LOWERCASE) && c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
  return c;
}

void typed(HWND window, EditState& s, char16_t c) {
  // Control characters arrive here as WM_CHAR codes and are handled before the read-only test
  // below, so that selecting all and copying still work in a read-only edit. The cases that change
  // text by deleting check for read-only themselves.
  switch (c) {
    case 0x08:
      if (!readOnly(window) && s.text.deleteBackward()) reportChange(window, s, EditText::Change{true, false});
      return;
    case 0x01: s.text.selectAll(); refresh(window, s); return;  // Ctrl+A
    case 0x03: copy(window, s); return;                         // Ctrl+C
    case 0x16: SendMessageW(window, WM_PASTE, 0, 0); return;    // Ctrl+V, through WM_PASTE as Win32 does
    case 0x18: cut(window, s); return;                          // Ctrl+X
    case 0x1A: undo(window, s); return;                         // Ctrl+Z
    default: break;
  }
  // Drops the remaining control codes, such as Enter (0x0D), Tab (0x09) and Escape (0x1B), which
  // would otherwise end up in the text.
  if (c < 0x20 || c == 0x7F || readOnly(window)) return;
  const DWORD style = styleOf(window);
  if ((style & ES_NUMBER) && (c < u'0' || c > u'9')) return;
  const char16_t unit = convertCase(style, c);
  reportChange(window, s, insert(window, s, std::u16string_view(&unit, 1), true));
}

void keyDown(HWND window, EditState& s, WPARAM key) {
  // The edit part of a combo box leaves the list's keys to its combo box.
  const HWND parent = GetParent(window);
  // The combo box is asked first and a nonzero answer ends the matter; otherwise the key acts on
  // the text as in a plain edit.
  if (isComboBox(parent) && SendMessageW(parent, kComboEditKey, key, 0) != 0) return;
  const bool shift = keyHeld(VK_SHIFT);
  const bool control = keyHeld(VK_CONTROL);
  const std::size_t caret = s.text.caret();
  // Cases that break have only moved the caret and share the refresh at the end. Those that return
  // have either changed nothing visible or gone through reportChange, which refreshes itself.
  switch (key) {
    case VK_LEFT:
      s.text.moveCaret(control ? s.text.previousWord(caret) : s.text.previousCharacter(caret), shift);
      break;
    case VK_RIGHT:
      s.text.moveCaret(control ? s.text.nextWord(caret) : s.text.nextCharacter(caret), shift);
      break;
    case VK_HOME: s.text.moveCaret(0, shift); break;
    case VK_END: s.text.moveCaret(s.text.size(), shift); break;
    case VK_DELETE:
      if (shift) {
        cut(window, s);
      } else if (!readOnly(window) && s.text.deleteForward()) {
        reportChange(window, s, EditText::Change{true, false});
      }
      return;
    case VK_INSERT:
      if (shift) SendMessageW(window, WM_PASTE, 0, 0);  // a subclass sees every paste
      else if (control) copy(window, s);
      return;
    default:
      return;
  }
  refresh(window, s);
}

void mouseDown(HWND window, EditState& s, LPARAM lParam) {
  if (GetFocus() != window) SetFocus(window);
  // SetFocus sends focus messages at once, and the parent's reaction to them may have destroyed
  // the window.
  if (!IsWindow(window)) return;
  s.text.moveCaret(positionFromX(window, s, GET_X_LPARAM(lParam)), keyHeld(VK_SHIFT));
  s.selectingWithMouse = true;
  // Capture keeps the mouse moves coming when the pointer leaves the window, so a selection can be
  // dragged past the edge.
  SetCapture(window);
  refresh(window, s);
}

LRESULT getSelection(const EditState& s, WPARAM wParam, LPARAM lParam) {
  const std::size_t start = s.text.selectionStart();
  const std::size_t end = s.text.selectionEnd();
  if (auto* out = reinterpret_cast<DWORD*>(wParam)) *out = static_cast<DWORD>(start);
  if (auto* out = reinterpret_cast<DWORD*>(lParam)) *out = static_cast<DWORD>(end);
  // The packed answer has 16 bits for each end, so larger positions are reported only through the
  // two pointers, either of which may be null. A selection from 2 to 5 returns 0x00050002.
  if (start > 0xFFFF || end > 0xFFFF) return -1;
  return MAKELRESULT(start, end);
}

LRESULT copyText(const std::u16string& text, WPARAM size, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (out == nullptr || size == 0) return 0;
  // One unit of the buffer is reserved for the terminator: "hello" into a size of 4 stores "hel"
  // plus the zero and returns 3.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::copy_n(text.begin(), n, out);
  out[n] = 0;
  return static_cast<LRESULT>(n);
}

LRESULT getLine(const EditState& s, WPARAM line, LPARAM buffer) {
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (out == nullptr || line != 0) return 0;
  // The caller passes the capacity in the buffer's first WORD, so it must be read before the copy
  // overwrites it. No terminator is written; the caller relies on the returned count.
  const std::size_t capacity = *reinterpret_cast<const WORD*>(out);
  const std::size_t n = std::min(capacity, s.text.size());
  std::copy_n(s.text.text().begin(), n, out);
  return static_cast<LRESULT>(n);
}

void setText(EditState& s, LPCWSTR text) {
  std::u16string value;
  // A window name can be a resource ordinal instead of a pointer; it must not be dereferenced and
  // counts as empty text.
  if (text != nullptr && !IS_INTRESOURCE(text)) {
    for (const WCHAR* p = text; *p != 0; ++p) value.push_back(*p);
  }
  s.text.setText(std::move(value));
  s.modified = false;
  s.scroll = 0;
}

// Going through 32 bits makes -1 arrive as -1 whether the caller widened it to 0xFFFFFFFF or to a
// full 64-bit value.
int asInt(WPARAM value) { return static_cast<int>(static_cast<DWORD>(value)); }

// The edit messages that change or report the text, the selection and the limit.
bool editMessage(HWND window, EditState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Cases that return true without setting a result therefore answer 0.
  result = 0;
  switch (message) {
    case WM_SETTEXT:
      setText(s, reinterpret_cast<LPCWSTR>(lParam));
      InvalidateRect(window, nullptr, TRUE);
      // Sent directly and not through reportChange, which would set the modified flag that setText
      // has just cleared.
      notifyParent(window, EN_UPDATE);
      if (IsWindow(window)) notifyParent(window, EN_CHANGE);
      result = TRUE;
      return true;
    case WM_GETTEXT: result = copyText(s.text.text(), wParam, lParam); return true;
    case WM_GETTEXTLENGTH: result = static_cast<LRESULT>(s.text.size()); return true;
    case EM_GETSEL: result = getSelection(s, wParam, lParam); return true;
    case EM_SETSEL:
      s.text.select(asInt(wParam), asInt(static_cast<WPARAM>(lParam)));
      refresh(window, s);
      return true;
    case EM_REPLACESEL: {
      std::u16string text;
      if (auto* p = reinterpret_cast<LPCWSTR>(lParam)) {
        for (; *p != 0; ++p) text.push_back(*p);
      }
      // Read-only is not tested here, so a program can still insert into an edit that refuses
      // typing and pasting.
      reportChange(window, s, insert(window, s, text, wParam != 0));
      return true;
    }
    // Zero asks for the maximum. Text already longer than the new limit is not shortened here.
    case EM_LIMITTEXT: s.limit = wParam == 0 ? kEditMaximumLimit : std::min<std::size_t>(wParam, kEditMaximumLimit); return true;
    case EM_GETLIMITTEXT: result = static_cast<LRESULT>(s.limit); return true;
    case EM_SCROLLCARET: refresh(window, s); result = TRUE; return true;
    case EM_GETMODIFY: result = s.modified ? TRUE : FALSE; return true;
    case EM_SETMODIFY: s.modified = wParam != 0; return true;
    case EM_CANUNDO: result = s.text.canUndo() ? TRUE : FALSE; return true;
    case EM_UNDO:
    // The answer is taken before undoing, because the undo may change whether another one is
    // possible.
    case WM_UNDO: result = s.text.canUndo() ? TRUE : FALSE; undo(window, s); return true;
    case EM_EMPTYUNDOBUFFER: s.text.forgetUndo(); return true;
    case EM_SETREADONLY: {
      const DWORD style = styleOf(window);
      SetWindowLongPtrW(window, GWL_STYLE, static_cast<LONG_PTR>(wParam != 0 ? style | ES_READONLY : style & ~ES_READONLY));
      InvalidateRect(window, nullptr, TRUE);
      result = TRUE;
      return true;
    }
    case EM_GETLINECOUNT: result = 1; return true;
    case EM_LINELENGTH: result = static_cast<LRESULT>(s.text.size()); return true;
    case EM_LINEINDEX: result = asInt(wParam) <= 0 ? 0 : -1; return true;
    case EM_LINEFROMCHAR: return true;
    case EM_GETLINE: result = getLine(s, wParam, lParam); return true;
    case EM_POSFROMCHAR:
      // A position equal to the size is accepted and means the end of the text. The WORD cast
      // keeps a negative x, left of the visible part, from spilling into the y half.
      result = wParam > s.text.size() ? -1 : MAKELRESULT(static_cast<WORD>(xFromPosition(window, s, wParam)), kEditTextTop);
      return true;
    case EM_CHARFROMPOS:
      result = MAKELRESULT(positionFromX(window, s, GET_X_LPARAM(lParam)), 0);
      return true;
    case EM_GETRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) {
        const RECT client = clientRect(window);
        *r = RECT{kEditMargin, kEditTextTop, client.right - kEditMargin, kEditTextTop + fontHeightOf(s.font)};
      }
      return true;
    case WM_COPY: copy(window, s); return true;
    case WM_CUT: cut(window, s); return true;
    case WM_PASTE: paste(window, s); return true;
    case WM_CLEAR: clearSelection(window, s); return true;
    default: return false;
  }
}

// Input, focus and painting.
LRESULT windowMessage(HWND window, EditState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: {
      const HWND parent = GetParent(window);
      // While the list is open the edit claims all keys, so a dialog does not use up Enter or
      // Escape before keyDown can offer them to the combo box.
      const bool dropped = isComboBox(parent) && SendMessageW(parent, CB_GETDROPPEDSTATE, 0, 0) != 0;
      return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS | ((styleOf(window) & ES_MULTILINE) || dropped ? DLGC_WANTALLKEYS : 0);
    }
    case WM_SYSKEYDOWN: {
      const HWND parent = GetParent(window);
      if (isComboBox(parent) && SendMessageW(parent, kComboEditKey, wParam, 1) != 0) return 0;
      // Alt combinations the combo box declines must reach the default procedure, or menu access
      // by keyboard would stop working.
      return DefWindowProcW(window, message, wParam, lParam);
    }
    case WM_CHAR: typed(window, s, static_cast<char16_t>(wParam)); return 0;
    case WM_KEYDOWN: keyDown(window, s, wParam); return 0;
    case WM_LBUTTONDOWN: mouseDown(window, s, lParam); return 0;
    case WM_LBUTTONDBLCLK:
      s.text.selectWordAt(positionFromX(window, s, GET_X_LPARAM(lParam)));
      refresh(window, s);
      return 0;
    case WM_MOUSEMOVE:
      if (s.selectingWithMouse && GetCapture() == window) {
        s.text.moveCaret(positionFromX(window, s, GET_X_LPARAM(lParam)), true);
        refresh(window, s);
      }
      return 0;
    case WM_LBUTTONUP:
      if (s.selectingWithMouse) {
        // Cleared first because ReleaseCapture sends WM_CAPTURECHANGED back to this procedure
        // before it returns.
        s.selectingWithMouse = false;
        if (GetCapture() == window) ReleaseCapture();
      }
      return 0;
    // Ends the drag also when another window takes the capture and no button-up arrives here.
    case WM_CAPTURECHANGED: s.selectingWithMouse = false; return 0;
    case WM_SETFOCUS:
      InvalidateRect(window, nullptr, TRUE);
      notifyParent(window, EN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      if (s.selectingWithMouse && GetCapture() == window) ReleaseCapture();
      s.selectingWithMouse = false;
      InvalidateRect(window, nullptr, TRUE);
      notifyParent(window, EN_KILLFOCUS);
      return 0;
    case WM_SETCURSOR:
      // Over the non-client area the default procedure picks the cursor, such as a resize arrow.
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != HTCLIENT) return DefWindowProcW(window, message, wParam, lParam);
      SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
      return TRUE;
    case WM_SIZE: scrollToCaret(window, s); return 0;
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    // Reports the background as dealt with, so nothing is erased ahead of WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PaintScope paint(window, wParam, s.font);
      if (paint.dc() != nullptr) paintEdit(window, s, paint.dc(), paint.client());
      return 0;
    }
    default:
      return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

LRESULT CALLBACK editProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return Records::dispatch(window, message, wParam, lParam, [&](EditState& s) {
    if (message == WM_NCCREATE) {
      // The initial text is stored without notifications, as the window is still being created.
      // The default procedure then decides whether creation goes on.
      if (const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam)) setText(s, cs->lpszName);
      return DefWindowProcW(window, message, wParam, lParam);
    }
    LRESULT result = 0;
    if (handleFontMessage(s.font, window, message, wParam, lParam, result)) return result;
    // Handlers are tried in order: font, then text and selection, then input and painting, whose
    // default case passes unknown messages to DefWindowProcW. A message answered earlier never
    // reaches a later step.
    if (editMessage(window, s, message, wParam, lParam, result)) return result;
    return windowMessage(window, s, message, wParam, lParam);
  });
}

}  // namespace platform::controls
