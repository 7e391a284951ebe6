// Mouse and keyboard input of list boxes. A click changes the selection at once and reports
// LBN_SELCHANGE when the button is released; keys report it as they move the selection. A
// combo box's drop-down list reports the item picked to its combo box instead.
#include <algorithm>

#include "platform/controls/list_box_internal.h"

namespace platform::controls {

namespace {

// Turns mouse and keyboard events into selection, caret and scroll changes on the shared
// ListBoxState. A press takes the capture and sets tracking, moves adjust the selection while it
// is set, and the release clears it and reports once if changedWhileTracking was raised. The
// press, the moving keys and typed characters go through selectAt, which picks the selection call
// for the mode; a drag calls selectOnly or selectRange directly. The selection changes first, then
// the caret, and the notification goes out last.
bool keyHeld(UINT key) { return (GetKeyState(static_cast<int>(key)) & 0x8000) != 0; }

POINT pointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

// Applies a click (or a key move) on `index` in the list's selection mode; true when the
// selection changed.
bool selectAt(HWND window, ListBoxState& s, int index, bool shift, bool control) {
  switch (selectionMode(styleOf(window))) {
    case SelectionMode::Single: return selectOnly(window, s, index);
    case SelectionMode::Multiple: return toggle(window, s, index);
    case SelectionMode::Extended:
      // The anchor stays put here, so repeated shift clicks extend from the same item: with anchor
      // 2, a shift click on 5 selects 2 to 5, and one on 1 then selects 1 to 2.
      if (shift) return selectRange(window, s, s.anchor, index);
      s.anchor = index;
      if (control) return toggle(window, s, index);
      return selectOnly(window, s, index);
    case SelectionMode::None: return false;
  }
  return false;
}

// Folds ASCII letters only ('A', 65, becomes 'a', 97); other characters match only themselves.
char16_t folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

}  // namespace

void listMouseDown(HWND window, ListBoxState& s, LPARAM lParam, bool doubleClick) {
  if (s.combo == nullptr && GetFocus() != window) SetFocus(window);
  // SetFocus runs focus handlers before it returns, and one of them may destroy the window.
  if (!IsWindow(window)) return;
  bool outside = false;
  const int index = itemFromPoint(window, s, pointOf(lParam), outside);
  // Set even when the press hits no item, so that the release still gives the capture back.
  s.tracking = true;
  s.changedWhileTracking = false;
  SetCapture(window);
  if (itemCount(s) == 0 || outside) return;
  if (selectAt(window, s, index, keyHeld(VK_SHIFT), keyHeld(VK_CONTROL))) s.changedWhileTracking = true;
  setCaret(window, s, index);
  if (doubleClick && s.combo == nullptr) notifyList(window, LBN_DBLCLK);
}

void listMouseMove(HWND window, ListBoxState& s, LPARAM lParam) {
  const bool dropped = s.combo != nullptr;
  // A drop-down list follows the pointer with no button held; other lists need a drag that still
  // owns the capture.
  if (!(s.tracking && GetCapture() == window) && !dropped) return;
  const DWORD style = styleOf(window);
  const SelectionMode mode = selectionMode(style);
  // Multiple mode is left out because a toggle on every move would flip items back and forth.
  if (mode != SelectionMode::Single && mode != SelectionMode::Extended) return;
  bool outside = false;
  const int index = itemFromPoint(window, s, pointOf(lParam), outside);
  if (itemCount(s) == 0 || (dropped && outside)) return;
  // Past the edge of a plain list the index is clamped to a real item, so the drag keeps selecting
  // and ensureVisible scrolls along.
  const bool changed = mode == SelectionMode::Single ? selectOnly(window, s, index) : selectRange(window, s, s.anchor, index);
  if (changed) s.changedWhileTracking = true;
  setCaret(window, s, index);
  ensureVisible(window, s, index);
}

void listMouseUp(HWND window, ListBoxState& s, LPARAM lParam) {
  if (!s.tracking) return;
  s.tracking = false;
  if (GetCapture() == window) ReleaseCapture();
  if (s.combo != nullptr) {
    bool outside = false;
    const int index = itemFromPoint(window, s, pointOf(lParam), outside);
    if (itemCount(s) > 0 && !outside) SendMessageW(s.combo, kComboListChosen, static_cast<WPARAM>(index), 0);
    return;
  }
  if (s.changedWhileTracking) notifyList(window, LBN_SELCHANGE);
}

void listKeyDown(HWND window, ListBoxState& s, WPARAM key) {
  const DWORD style = styleOf(window);
  if ((style & LBS_WANTKEYBOARDINPUT) && s.combo == nullptr) {
    const HWND parent = notifyTarget(window);
    const LRESULT answer = parent != nullptr ? SendMessageW(parent, WM_VKEYTOITEM, MAKEWPARAM(key, static_cast<WORD>(s.caret)),
                                                            reinterpret_cast<LPARAM>(window))
                                             : -1;
    // The parent may destroy the window while answering. -2 means it handled the key itself, -1
    // asks for the default action, and an index makes the key act from that item.
    if (!IsWindow(window) || answer == -2) return;
    if (answer >= 0 && answer < itemCount(s)) setCaret(window, s, static_cast<int>(answer));
  }
  const int count = itemCount(s);
  if (count == 0) return;
  const int rows = visibleRows(window, s);
  const bool columns = (style & LBS_MULTICOLUMN) != 0;
  // Without a caret, a single-selection list starts from its selection; -1 makes VK_DOWN land on
  // item 0.
  const int from = s.caret < 0 ? (selectionMode(style) == SelectionMode::Single ? s.selection : -1) : s.caret;
  int target = from;
  switch (key) {
    case VK_UP: target = from - 1; break;
    case VK_DOWN: target = from + 1; break;
    case VK_LEFT: target = from - (columns ? rows : 1); break;
    case VK_RIGHT: target = from + (columns ? rows : 1); break;
    case VK_PRIOR: target = from - rows; break;
    case VK_NEXT: target = from + rows; break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_SPACE:
      if (selectionMode(style) == SelectionMode::Multiple && s.caret >= 0 && toggle(window, s, s.caret)) {
        notifyList(window, LBN_SELCHANGE);
      }
      return;
    default:
      return;
  }
  if (from < 0) target = std::max(target, 0);
  // Moves stop at the ends instead of wrapping: with 10 items and 4 rows, VK_NEXT from 8 gives 12,
  // cut to 9.
  target = std::clamp(target, 0, count - 1);
  bool changed = false;
  // In Multiple mode keys move only the caret; VK_SPACE does the selecting.
  if (selectionMode(style) != SelectionMode::Multiple) changed = selectAt(window, s, target, keyHeld(VK_SHIFT), false);
  setCaret(window, s, target);
  ensureVisible(window, s, target);
  if (changed && s.combo == nullptr) notifyList(window, LBN_SELCHANGE);
}

void listCharacter(HWND window, ListBoxState& s, WCHAR character) {
  if (!hasStrings(styleOf(window)) || s.items.empty() || character < 0x20) return;
  const int count = itemCount(s);
  const char16_t wanted = folded(static_cast<char16_t>(character));
  for (int step = 1; step <= count; ++step) {
    // Starts after the caret and wraps, trying the caret item last: caret 2 of 5 gives 3, 4, 0, 1,
    // 2. Typing a letter again thus steps through its matches.
    const int i = (std::max(s.caret, -1) + step) % count;
    const std::u16string& text = s.items[static_cast<std::size_t>(i)].text;
    if (!text.empty() && folded(text[0]) == wanted) {
      const bool changed = selectionMode(styleOf(window)) != SelectionMode::Multiple && selectAt(window, s, i, false, false);
      setCaret(window, s, i);
      ensureVisible(window, s, i);
      if (changed && s.combo == nullptr) notifyList(window, LBN_SELCHANGE);
      return;
    }
  }
}

}  // namespace platform::controls
