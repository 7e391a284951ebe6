// The list box control: strings or item data, single, multiple and extended selection,
// multi-column layout, owner drawing with WM_MEASUREITEM, and LB_* messages.
#include <algorithm>
#include <cstring>

#include "platform/controls/list_box_internal.h"

namespace platform::controls {

namespace {

using Records = ControlRecords<ListBoxState>;

// Most items a list holds (indexes travel in 16-bit halves of messages).
constexpr std::size_t kMaxItems = 0xFFFF;

char16_t folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Case-insensitive comparison (ASCII letters folded), then by code units.
int compareText(const std::u16string& a, const std::u16string& b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const char16_t x = folded(a[i]);
    const char16_t y = folded(b[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  // Equal when folded, so the raw units decide: "Abc" comes before "abc", and 0 means the strings
  // are identical.
  return a.compare(b) < 0 ? -1 : (a == b ? 0 : 1);
}

bool startsWith(const std::u16string& text, const std::u16string& prefix, bool exact) {
  // With `exact` the lengths must agree, which turns the prefix test into a comparison of whole
  // texts; otherwise an empty prefix matches every text.
  if (exact ? text.size() != prefix.size() : text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (folded(text[i]) != folded(prefix[i])) return false;
  }
  return true;
}

// A null pointer gives an empty string; otherwise the text must end with a zero unit.
std::u16string textOf(LPARAM lParam) {
  std::u16string text;
  if (auto* p = reinterpret_cast<LPCWSTR>(lParam)) {
    for (; *p != 0; ++p) text.push_back(*p);
  }
  return text;
}

// Keeps the low 32 bits, so -1 arrives as -1 whether the sender widened it to 64 bits with its
// sign or without.
int asIndex(WPARAM value) { return static_cast<int>(static_cast<DWORD>(value)); }

// Asks the parent for the height of one item that is already in the list. The font height is
// offered as the default and stands if there is no parent or it leaves the field alone.
void measureVariable(HWND window, ListBoxState& s, int index) {
  if (!(styleOf(window) & LBS_OWNERDRAWVARIABLE)) return;
  ListItem& item = s.items[static_cast<std::size_t>(index)];
  MEASUREITEMSTRUCT measure{ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(window)), static_cast<UINT>(index),
                            static_cast<UINT>(clientRect(window).right), static_cast<UINT>(fontHeightOf(s.font)), item.data};
  if (const HWND parent = notifyTarget(window)) SendMessageW(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
  // The parent may have changed the list while it handled the message, so the index is tested
  // again and the item looked up afresh instead of through the earlier reference.
  if (static_cast<std::size_t>(index) < s.items.size()) {
    s.items[static_cast<std::size_t>(index)].height = static_cast<int>(std::clamp<UINT>(measure.itemHeight, 1, 255));
  }
}

// LB_ADDSTRING passes -1 with `sorted`; LB_INSERTSTRING passes its own position, which holds even
// in an LBS_SORT list. Returns the new item's index, LB_ERR or LB_ERRSPACE.
LRESULT insertItem(HWND window, ListBoxState& s, int index, LPARAM lParam, bool sorted) {
  if (s.items.size() >= kMaxItems) return LB_ERRSPACE;
  const DWORD style = styleOf(window);
  ListItem item;
  if (hasStrings(style)) {
    item.text = textOf(lParam);
  } else {
    item.data = static_cast<ULONG_PTR>(lParam);
  }
  if (sorted && (style & LBS_SORT) && hasStrings(style)) {
    // The scan passes entries that compare equal, so the new one lands behind them: another "b"
    // added to a, b, c gets index 2.
    index = 0;
    while (index < itemCount(s) && compareText(s.items[static_cast<std::size_t>(index)].text, item.text) <= 0) ++index;
  } else if (index < 0 || index > itemCount(s)) {
    // Here any negative index appends, and so does one equal to the count; with 3 items, 3 is
    // accepted and 4 refused.
    if (index > itemCount(s)) return LB_ERR;
    index = itemCount(s);
  }
  s.items.insert(s.items.begin() + index, std::move(item));
  // Indexes at or behind the new item move up to stay with their items: inserting at 2 turns a
  // selection of 2 into 3. A value of -1 stays, as `index` is at least 0 here.
  if (s.selection >= index) ++s.selection;
  if (s.caret >= index) ++s.caret;
  if (s.anchor >= index) ++s.anchor;
  measureVariable(window, s, index);
  InvalidateRect(window, nullptr, TRUE);
  updateScrollBar(window, s);
  return index;
}

LRESULT deleteItem(HWND window, ListBoxState& s, WPARAM index) {
  if (!validIndex(s, index)) return LB_ERR;
  const int i = static_cast<int>(index);
  s.items.erase(s.items.begin() + i);
  auto adjust = [&](int& value) {
    if (value == i) value = -1;
    else if (value > i) --value;
  };
  adjust(s.selection);
  adjust(s.anchor);
  // The caret keeps its place, whereas a selection or anchor on the deleted item becomes -1. With
  // 5 items, deleting 2 under a caret at 2 leaves it on the following item; deleting 4 under a
  // caret at 4 makes it 3. Removing the sole item under it makes it -1.
  if (s.caret > i || s.caret >= itemCount(s)) --s.caret;
  InvalidateRect(window, nullptr, TRUE);
  scrollTo(window, s, s.top);
  return itemCount(s);
}

void resetContent(HWND window, ListBoxState& s) {
  s.items.clear();
  s.selection = s.caret = s.anchor = -1;
  s.top = 0;
  InvalidateRect(window, nullptr, TRUE);
  updateScrollBar(window, s);
}

// Searches in a circle from the item after `start` and tests `start` itself last: with 5 items and
// start 3 the order is 4, 0, 1, 2, 3. A start outside the list, such as -1, begins at 0. Lists
// without strings compare the item data with lParam and ignore `exact`.
LRESULT findItem(HWND window, const ListBoxState& s, WPARAM start, LPARAM lParam, bool exact) {
  const int count = itemCount(s);
  if (count == 0) return LB_ERR;
  const int from = asIndex(start);
  const bool strings = hasStrings(styleOf(window));
  const std::u16string wanted = strings ? textOf(lParam) : std::u16string();
  for (int step = 1; step <= count; ++step) {
    const int i = ((from < 0 || from >= count ? -1 : from) + step) % count;
    const ListItem& item = s.items[static_cast<std::size_t>(i)];
    if (strings ? startsWith(item.text, wanted, exact) : item.data == static_cast<ULONG_PTR>(lParam)) return i;
  }
  return LB_ERR;
}

// The buffer must have room for the text and its terminating zero, one unit more than the returned
// length. Lists without strings deliver the bytes of the item data and return their size.
LRESULT getText(HWND window, const ListBoxState& s, WPARAM index, LPARAM buffer) {
  if (!validIndex(s, index) || buffer == 0) return LB_ERR;
  const ListItem& item = s.items[index];
  if (!hasStrings(styleOf(window))) {
    std::memcpy(reinterpret_cast<void*>(buffer), &item.data, sizeof item.data);
    return static_cast<LRESULT>(sizeof item.data);
  }
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  std::copy(item.text.begin(), item.text.end(), out);
  out[item.text.size()] = 0;
  return static_cast<LRESULT>(item.text.size());
}

LRESULT setCurrentSelection(HWND window, ListBoxState& s, WPARAM index) {
  if (selectionMode(styleOf(window)) != SelectionMode::Single) return LB_ERR;
  const int i = asIndex(index);
  // Clearing the selection also returns LB_ERR, so that result doesn't always mean a refusal. The
  // old index is kept because its item is redrawn after the selection is gone.
  if (i == -1) {
    const int previous = s.selection;
    s.selection = -1;
    redrawItem(window, s, previous, ODA_SELECT);
    return LB_ERR;
  }
  if (!validIndex(s, index)) return LB_ERR;
  selectOnly(window, s, i);
  setCaret(window, s, i);
  ensureVisible(window, s, i);
  return i;
}

// Index -1 means every item. Items already in the wanted state are passed over without a redraw,
// and the caret moves only when one given item is being selected.
LRESULT setSelection(HWND window, ListBoxState& s, WPARAM select, LPARAM index) {
  if (selectionMode(styleOf(window)) == SelectionMode::Single) return LB_ERR;
  const int i = static_cast<int>(index);
  if (i != -1 && !validIndex(s, static_cast<WPARAM>(index))) return LB_ERR;
  for (int k = 0; k < itemCount(s); ++k) {
    if (i != -1 && k != i) continue;
    ListItem& item = s.items[static_cast<std::size_t>(k)];
    if (item.selected == (select != 0)) continue;
    item.selected = select != 0;
    redrawItem(window, s, k, ODA_SELECT);
  }
  if (i != -1 && select != 0) setCaret(window, s, i);
  return LB_OKAY;
}

LRESULT selectedItems(HWND window, const ListBoxState& s, WPARAM capacity, LPARAM buffer) {
  if (selectionMode(styleOf(window)) == SelectionMode::Single) return LB_ERR;
  auto* out = reinterpret_cast<int*>(buffer);
  LRESULT n = 0;
  for (int k = 0; k < itemCount(s) && static_cast<WPARAM>(n) < capacity && out != nullptr; ++k) {
    if (s.items[static_cast<std::size_t>(k)].selected) out[n++] = k;
  }
  return n;
}

LRESULT selectionCount(HWND window, const ListBoxState& s) {
  if (selectionMode(styleOf(window)) == SelectionMode::Single) return LB_ERR;
  return static_cast<LRESULT>(std::count_if(s.items.begin(), s.items.end(), [](const ListItem& i) { return i.selected; }));
}

// Heights run from 1 to 255. A variable-height list sets just the given item; any other list
// ignores the index and stores one common height.
LRESULT setItemHeight(HWND window, ListBoxState& s, WPARAM index, LPARAM height) {
  if (height <= 0 || height > 255) return LB_ERR;
  if (styleOf(window) & LBS_OWNERDRAWVARIABLE) {
    if (!validIndex(s, index)) return LB_ERR;
    s.items[index].height = static_cast<int>(height);
  } else {
    s.measured = true;
    s.itemHeight = static_cast<int>(height);
  }
  InvalidateRect(window, nullptr, TRUE);
  scrollTo(window, s, s.top);
  return LB_OKAY;
}

// Returns whether the message was handled here; `result` counts only then, and listProcedure
// passes the rest on to windowMessage.
bool listMessage(HWND window, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case LB_ADDSTRING: result = insertItem(window, s, -1, lParam, true); return true;
    case LB_INSERTSTRING: result = insertItem(window, s, asIndex(wParam), lParam, false); return true;
    case LB_DELETESTRING: result = deleteItem(window, s, wParam); return true;
    case LB_RESETCONTENT: resetContent(window, s); result = 0; return true;
    case LB_GETCOUNT: result = itemCount(s); return true;
    case LB_GETTEXT: result = getText(window, s, wParam, lParam); return true;
    case LB_GETTEXTLEN:
      result = !validIndex(s, wParam) ? LB_ERR
               : hasStrings(styleOf(window)) ? static_cast<LRESULT>(s.items[wParam].text.size())
                                             : static_cast<LRESULT>(sizeof(ULONG_PTR));
      return true;
    case LB_SETCURSEL: result = setCurrentSelection(window, s, wParam); return true;
    case LB_GETCURSEL:
      // Outside single selection there is no one selected item to report, so the caret stands in,
      // with 0 when there is none.
      result = selectionMode(styleOf(window)) == SelectionMode::Single ? (s.selection >= 0 ? s.selection : LB_ERR)
                                                                        : std::max(s.caret, 0);
      return true;
    case LB_SETSEL: result = setSelection(window, s, wParam, lParam); return true;
    case LB_GETSEL:
      // Single selection is read from s.selection, the other modes from a flag on the item, so the
      // mode decides where to look.
      result = !validIndex(s, wParam) ? LB_ERR
               : selectionMode(styleOf(window)) == SelectionMode::Single ? (s.selection == asIndex(wParam) ? 1 : 0)
                                                                          : (s.items[wParam].selected ? 1 : 0);
      return true;
    case LB_GETSELCOUNT: result = selectionCount(window, s); return true;
    case LB_GETSELITEMS: result = selectedItems(window, s, wParam, lParam); return true;
    case LB_SETITEMDATA:
      if (!validIndex(s, wParam)) {
        result = LB_ERR;
        return true;
      }
      s.items[wParam].data = static_cast<ULONG_PTR>(lParam);
      result = LB_OKAY;
      return true;
    // Item data of -1 can't be told from LB_ERR by the result alone.
    case LB_GETITEMDATA: result = validIndex(s, wParam) ? static_cast<LRESULT>(s.items[wParam].data) : LB_ERR; return true;
    case LB_GETITEMRECT:
      if (!validIndex(s, wParam) || lParam == 0) {
        result = LB_ERR;
        return true;
      }
      *reinterpret_cast<RECT*>(lParam) = itemRect(window, s, asIndex(wParam));
      result = LB_OKAY;
      return true;
    case LB_SETITEMHEIGHT: result = setItemHeight(window, s, wParam, lParam); return true;
    case LB_GETITEMHEIGHT:
      result = (styleOf(window) & LBS_OWNERDRAWVARIABLE) && validIndex(s, wParam) ? heightOf(window, s, asIndex(wParam))
                                                                                  : fixedItemHeight(window, s);
      return true;
    case LB_FINDSTRING: result = findItem(window, s, wParam, lParam, false); return true;
    case LB_FINDSTRINGEXACT: result = findItem(window, s, wParam, lParam, true); return true;
    case LB_SELECTSTRING: {
      const LRESULT found = findItem(window, s, wParam, lParam, false);
      // In a list that isn't single-selection this gives LB_ERR even if a match was found.
      result = found == LB_ERR ? LB_ERR : setCurrentSelection(window, s, static_cast<WPARAM>(found));
      return true;
    }
    case LB_GETTOPINDEX: result = s.top; return true;
    case LB_SETTOPINDEX:
      if (!validIndex(s, wParam) && !(wParam == 0 && s.items.empty())) {
        result = LB_ERR;
        return true;
      }
      scrollTo(window, s, asIndex(wParam));
      result = LB_OKAY;
      return true;
    case LB_SETCARETINDEX:
      if (!validIndex(s, wParam)) {
        result = LB_ERR;
        return true;
      }
      setCaret(window, s, asIndex(wParam));
      ensureVisible(window, s, asIndex(wParam));
      result = LB_OKAY;
      return true;
    case LB_GETCARETINDEX: result = s.caret >= 0 ? s.caret : (s.selection >= 0 ? s.selection : 0); return true;
    case LB_SETCOLUMNWIDTH:
      s.columnWidth = std::max(1, asIndex(wParam));
      InvalidateRect(window, nullptr, TRUE);
      result = 0;
      return true;
    case LB_ITEMFROMPOINT: {
      bool outside = false;
      const int index = itemFromPoint(window, s, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, outside);
      // The index goes in the low half and the outside flag in the high half: item 7 with the
      // point outside gives 0x00010007. The item limit keeps the highest index at 0xFFFE, so it
      // fits in 16 bits.
      result = MAKELRESULT(static_cast<WORD>(index), outside ? 1 : 0);
      return true;
    }
    default: return false;
  }
}

LRESULT windowMessage(HWND window, ListBoxState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: listMouseDown(window, s, lParam, false); return 0;
    case WM_LBUTTONDBLCLK: listMouseDown(window, s, lParam, true); return 0;
    case WM_MOUSEMOVE: listMouseMove(window, s, lParam); return 0;
    case WM_LBUTTONUP: listMouseUp(window, s, lParam); return 0;
    case WM_CAPTURECHANGED: s.tracking = false; return 0;
    case WM_KEYDOWN: listKeyDown(window, s, wParam); return 0;
    case WM_CHAR: listCharacter(window, s, static_cast<WCHAR>(wParam)); return 0;
    case WM_SETFOCUS:
      // A list with a selection but no caret yet takes the selected item as its caret, so the
      // focus redraw below has an item to work on.
      if (s.caret < 0 && s.selection >= 0) s.caret = s.selection;
      redrawItem(window, s, s.caret, ODA_FOCUS);
      if (s.items.empty()) InvalidateRect(window, nullptr, TRUE);
      notifyList(window, LBN_SETFOCUS);
      return 0;
    case WM_KILLFOCUS:
      // ReleaseCapture sends WM_CAPTURECHANGED back to this window, which clears tracking as well;
      // the line below covers a capture that is already held elsewhere.
      if (s.tracking && GetCapture() == window) ReleaseCapture();
      s.tracking = false;
      redrawItem(window, s, s.caret, ODA_FOCUS);
      if (s.items.empty()) InvalidateRect(window, nullptr, TRUE);
      notifyList(window, LBN_KILLFOCUS);
      return 0;
    case WM_SETFONT:
      // Owner-drawn lists keep their height across a font change; the others drop the mark so that
      // the height isn't taken as settled for the new font.
      if (!(styleOf(window) & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE))) s.measured = false;
      s.font = reinterpret_cast<HFONT>(wParam);
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(window, nullptr, TRUE);
      if (!s.items.empty()) scrollTo(window, s, s.top);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SIZE:
      InvalidateRect(window, nullptr, TRUE);
      scrollTo(window, s, s.top);
      return 0;
    case WM_VSCROLL: listVerticalScroll(window, s, wParam); return 0;
    case WM_ENABLE: InvalidateRect(window, nullptr, TRUE); return 0;
    // A nonzero result says the background is dealt with, so Windows doesn't erase it and painting
    // has to cover the whole client.
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PaintScope paint(window, wParam, s.font);
      if (paint.dc() != nullptr) paintList(window, s, paint.dc(), paint.client());
      return 0;
    }
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

// Runs the messages of both window procedures on the window's ListBoxState: creation first, then
// the LB_ messages, then the general window messages.
LRESULT listProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam, bool comboList) {
  return Records::dispatch(window, message, wParam, lParam, [&](ListBoxState& s) {
    if (message == WM_NCCREATE) {
      const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam);
      // For a combo box's list the creation parameter is taken as the combo's window handle; a
      // plain list leaves it unread.
      if (comboList && cs != nullptr) s.combo = static_cast<HWND>(cs->lpCreateParams);
      if (cs != nullptr) s.verticalBar = (static_cast<DWORD>(cs->style) & WS_VSCROLL) != 0;
      // A zero result here would cancel the window's creation, so the default procedure's answer
      // is returned.
      return DefWindowProcW(window, message, wParam, lParam);
    }
    if (comboList && message == WM_MOUSEACTIVATE) return static_cast<LRESULT>(3);  // MA_NOACTIVATE: the combo box keeps the focus
    LRESULT result = 0;
    if (listMessage(window, s, message, wParam, lParam, result)) return result;
    return windowMessage(window, s, message, wParam, lParam);
  });
}

}  // namespace

LRESULT CALLBACK listBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return listProcedure(window, message, wParam, lParam, false);
}

LRESULT CALLBACK comboListProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return listProcedure(window, message, wParam, lParam, true);
}

}  // namespace platform::controls
