// The window's events: painting and size, keys and typed characters, the mouse, focus and the
// component's own context menu.
#include <algorithm>

#include "platform/clipboard.h"
#include "platform/editor/editor.h"
#include "platform/editor/editor_paint.h"
#include "platform/menus/menus.h"

namespace platform::editor {

namespace {

// UTF-8 bytes of a code point (a byte of its own outside UTF-8, '?' when it has none there).
std::string encode(char32_t c, bool utf8) {
  std::string out;
  // Outside UTF-8 the code point's low value is the byte, with no code page lookup: U+00E9 becomes
  // 0xE9, while U+20AC is above 0xFF and becomes '?'.
  if (!utf8) {
    out.push_back(c < 0x100 ? static_cast<char>(c) : '?');
  } else if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    // Two bytes carry 5 + 6 bits: U+00E9 gives 0xC3 0xA9.
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    // Four bytes carry 3 + 6 + 6 + 6 bits: U+1F600 gives 0xF0 0x9F 0x98 0x80.
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
  return out;
}

// Bytes from 0x80 up all count as word bytes, so a scan byte by byte does not stop inside a
// multi-byte character. The cast matters because a plain char may be signed, and such bytes would
// then compare as negative.
bool isWordByte(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u >= 0x80 || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

}  // namespace

void Editor::paint(HDC dc, const RECT& client) {
  // Until this flag is cleared, redraw() returns early and asks for no further painting.
  m_redrawPending = false;
  // Text that an application left unstyled before the view shows it.
  if (m_lexerOn && m_endStyled < m_document.length()) restyle(m_document.lineFromPosition(m_endStyled), m_document.length(), false);
  PaintState state;
  state.selectionStart = selectionStart();
  state.selectionEnd = selectionEnd();
  state.caret = m_caret;
  state.caretVisible = GetFocus() == m_window;
  paintEditor(dc, client, m_document, m_look, m_layout, state);
}

void Editor::resized(int width, int height) {
  m_layout.setClientSize(width, height);
  scrollLines(0);
}

// False means that no command is bound to the key. A bound key returns true even if message()
// leaves `known` false.
bool Editor::keyDown(UINT virtualKey) {
  const UINT command = m_keys.find(keyCodeOf(virtualKey), heldModifiers());
  if (command == 0) return false;
  bool known = false;
  message(command, 0, 0, known);
  return true;
}

// Text arrives as UTF-16 units, so a character above U+FFFF takes two calls: the high surrogate is
// only stored, and the low one completes it. 0xD83D then 0xDE00 gives 0x10000 + (0x3D << 10) +
// 0x200 = 0x1F600.
void Editor::character(char16_t unit) {
  char32_t c = unit;
  if (unit >= 0xD800 && unit < 0xDC00) {
    m_highSurrogate = unit;
    return;
  }
  if (unit >= 0xDC00 && unit < 0xE000) {
    if (m_highSurrogate == 0) return;
    c = 0x10000 + ((static_cast<char32_t>(m_highSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
  }
  // Any unit that gets this far ends the wait, so a high surrogate followed by an ordinary
  // character is dropped and cannot join a later low one.
  m_highSurrogate = 0;
  // Control characters come as key commands (Enter, Tab, Backspace) or not at all, and a key
  // held with Ctrl types nothing.
  if (c < 0x20 || c == 0x7F) return;
  const int modifiers = heldModifiers();
  // Ctrl together with Alt still types, because Windows reports AltGr as that pair.
  if ((modifiers & SCMOD_CTRL) != 0 && (modifiers & SCMOD_ALT) == 0) return;
  typeText(encode(c, m_document.utf8()), c, true);
}

void Editor::mouseDown(POINT client, bool extend, bool doubleClick) {
  if (GetFocus() != m_window) SetFocus(m_window);
  // SetFocus runs the focus handlers before it returns, and one of them may have destroyed the
  // window.
  if (!IsWindow(m_window)) return;
  m_mouseSelectsLines = client.x < m_look.textLeft() - 1;
  if (m_mouseSelectsLines) {
    // A click in the margins selects the line.
    const Position position = m_layout.positionFromPoint(m_document, m_look, POINT{m_look.textLeft(), client.y});
    m_mouseLineAnchor = m_document.lineFromPosition(position);
    setSelection(m_document.lineStart(m_mouseLineAnchor), m_document.lineStart(m_mouseLineAnchor + 1));
  } else {
    const Position position = m_layout.positionFromPoint(m_document, m_look, client);
    if (doubleClick) {
      // The word (or run of one other kind of character) at the click.
      Position start = position;
      Position end = position;
      // The byte before the click counts too: in "ab cd", a double click at position 2, on the
      // blank, still selects "ab".
      const bool word = isWordByte(m_document.charAt(position)) || isWordByte(m_document.charAt(position - 1));
      auto same = [&](Position p) {
        const char c = m_document.charAt(p);
        // Outside words the run is one repeated byte, such as "====", and line ends never match,
        // so the selection stays within its line.
        return word ? isWordByte(c) : c == m_document.charAt(position) && c != '\n' && c != '\r';
      };
      while (start > 0 && same(start - 1)) --start;
      while (end < m_document.length() && same(end)) ++end;
      setSelection(validPosition(start), validPosition(end));
      rememberCaretX();
    } else {
      moveCaret(position, extend);
    }
  }
  m_mouseSelecting = true;
  // Capture keeps the mouse messages coming while a drag is outside the window; mouseUp gives it
  // back.
  SetCapture(m_window);
}

void Editor::mouseMove(POINT client) {
  if (!m_mouseSelecting) return;
  if (m_mouseSelectsLines) {
    const Position position = m_layout.positionFromPoint(m_document, m_look, POINT{m_look.textLeft(), client.y});
    const Position line = m_document.lineFromPosition(position);
    if (line >= m_mouseLineAnchor) {
      setSelection(m_document.lineStart(m_mouseLineAnchor), m_document.lineStart(line + 1));
    } else {
      setSelection(m_document.lineStart(m_mouseLineAnchor + 1), m_document.lineStart(line));
    }
    ensureCaretVisible();
    return;
  }
  moveCaret(m_layout.positionFromPoint(m_document, m_look, client), true);
}

void Editor::mouseUp() {
  if (!m_mouseSelecting) return;
  // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED at once: a handler that calls
  // back here then finds nothing to do.
  m_mouseSelecting = false;
  if (GetCapture() == m_window) ReleaseCapture();
}

void Editor::rightClick(POINT client) {
  if (GetFocus() != m_window) SetFocus(m_window);
  const Position position = m_layout.positionFromPoint(m_document, m_look, client);
  // A click inside the selection, its two ends included, keeps it, so that a menu command can act
  // on it.
  if (position < selectionStart() || position > selectionEnd() || selectionEmpty()) moveCaret(position, false);
}

void Editor::focusChanged() {
  // Losing the focus ends a drag in progress. The redraw is needed either way, since paint shows
  // the caret only with the focus.
  if (GetFocus() != m_window) mouseUp();
  redraw();
}

bool Editor::contextMenu(POINT screen) {
  if (!m_usePopup) return false;
  if (screen.x == -1 && screen.y == -1) {
    // From the keyboard: at the caret.
    screen = m_layout.pointOf(m_document, m_look, m_caret);
    ClientToScreen(m_window, &screen);
  }
  const HMENU menu = CreatePopupMenu();
  // The item ids are the SCI_ message numbers themselves, so the chosen id goes straight to
  // message() below.
  auto item = [&](UINT command, const char16_t* text, bool enabled) {
    AppendMenuW(menu, MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED | MF_DISABLED), command, text);
  };
  const bool selection = !selectionEmpty();
  item(SCI_UNDO, u"Undo", m_undo.canUndo());
  item(SCI_REDO, u"Redo", m_undo.canRedo());
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(SCI_CUT, u"Cut", selection);
  item(SCI_COPY, u"Copy", selection);
  item(SCI_PASTE, u"Paste", IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE);
  item(SCI_CLEAR, u"Delete", selection);
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  item(SCI_SELECTALL, u"Select All", true);
  // With TPM_RETURNCMD the chosen id is returned instead of being sent as WM_COMMAND; 0 means the
  // menu was dismissed.
  const auto command = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, m_window, nullptr));
  DestroyMenu(menu);
  if (command != 0) {
    bool known = false;
    message(command, 0, 0, known);
  }
  return true;
}

}  // namespace platform::editor
