// List box layout (item heights, rectangles, hit tests, scrolling), selection changes and the
// redrawing of items.
#include <algorithm>

#include "platform/controls/list_box_internal.h"

namespace platform::controls {

namespace {

// Maps between item indexes and client coordinates, and changes selection, caret and top index
// with the repainting each change needs. Three layouts run through it: multicolumn, variable
// height and fixed height, all measured from s.top, so a scroll moves every rectangle. Heights
// come first: visibleRows, itemRect and itemFromPoint build on fixedItemHeight or heightOf, and
// ensureVisible builds on those. The selection functions store the new state and then call
// redrawItem, which reads that state back to draw the item.
bool multiColumn(HWND window) { return (styleOf(window) & LBS_MULTICOLUMN) != 0; }

// Only the single mode reads s.selection; the others use the flag in the item, where index must be
// valid because it is not checked.
bool isSelected(const ListBoxState& s, DWORD style, int index) {
  if (selectionMode(style) == SelectionMode::Single) return s.selection == index;
  return s.items[static_cast<std::size_t>(index)].selected;
}

// The index `rows` rows-per-column aligned down.
int floorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

SelectionMode selectionMode(DWORD style) {
  // The order settles combined styles: LBS_NOSEL beats the rest, and LBS_EXTENDEDSEL beats
  // LBS_MULTIPLESEL.
  if (style & LBS_NOSEL) return SelectionMode::None;
  if (style & LBS_EXTENDEDSEL) return SelectionMode::Extended;
  if (style & LBS_MULTIPLESEL) return SelectionMode::Multiple;
  return SelectionMode::Single;
}

bool isOwnerDrawn(DWORD style) { return (style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) != 0; }

// A list that draws its own items needs their texts, so only an owner-drawn list can lack strings.
bool hasStrings(DWORD style) { return !isOwnerDrawn(style) || (style & LBS_HASSTRINGS); }

int itemCount(const ListBoxState& s) { return static_cast<int>(s.items.size()); }

// WPARAM is unsigned, so an index of -1 arrives as a huge value and fails this one test.
bool validIndex(const ListBoxState& s, WPARAM index) { return index < s.items.size(); }

int fixedItemHeight(HWND window, ListBoxState& s) {
  if (s.measured) return s.itemHeight;
  // Set before the parent is asked: if its WM_MEASUREITEM handler causes another call here, that
  // call returns the font height instead of asking again.
  s.measured = true;
  s.itemHeight = std::max(1, fontHeightOf(s.font));
  // A fixed owner-drawn list asks for its item height when it first needs it, so that the
  // control object of a dialog (subclassed after creation) gets to answer.
  // The list of an owner-drawn combo box asks the combo box's parent for the combo box.
  if (styleOf(window) & LBS_OWNERDRAWFIXED) {
    const HWND control = s.combo != nullptr ? s.combo : window;
    // Filled in with the font height, which stands if the parent leaves the structure alone.
    MEASUREITEMSTRUCT measure{s.combo != nullptr ? ODT_COMBOBOX : ODT_LISTBOX, static_cast<UINT>(GetDlgCtrlID(control)), 0,
                              static_cast<UINT>(clientRect(control).right), static_cast<UINT>(s.itemHeight), 0};
    if (const HWND parent = notifyTarget(control)) SendMessageW(parent, WM_MEASUREITEM, measure.CtlID, reinterpret_cast<LPARAM>(&measure));
    // The lower bound of 1 also matters to visibleRows and itemFromPoint, which divide by this
    // height.
    s.itemHeight = static_cast<int>(std::clamp<UINT>(measure.itemHeight, 1, 255));
  }
  return s.itemHeight;
}

int heightOf(HWND window, ListBoxState& s, int index) {
  // Per-item heights count only in a single column; multicolumn lists need equal rows for their
  // grid.
  if ((styleOf(window) & LBS_OWNERDRAWVARIABLE) && index >= 0 && index < itemCount(s) && !multiColumn(window)) {
    return std::max(1, s.items[static_cast<std::size_t>(index)].height);
  }
  return fixedItemHeight(window, s);
}

int visibleRows(HWND window, ListBoxState& s) {
  const RECT client = clientRect(window);
  // Counts whole rows only: a client height of 100 with 16-pixel items gives 6.
  return std::max(1, static_cast<int>(client.bottom - client.top) / fixedItemHeight(window, s));
}

RECT itemRect(HWND window, ListBoxState& s, int index) {
  const RECT client = clientRect(window);
  if (multiColumn(window)) {
    const int rows = visibleRows(window, s);
    const int h = fixedItemHeight(window, s);
    const int offset = index - s.top;
    // Rounds down, so items before the top index fall in columns to the left: with 4 rows, offset
    // -1 gives column -1 and row 3, where plain division would give column 0 and row -1.
    const int column = floorDiv(offset, rows);
    const int row = offset - column * rows;
    const LONG left = column * s.columnWidth;
    return RECT{left, row * h, left + s.columnWidth, (row + 1) * h};
  }
  LONG y = 0;
  if (styleOf(window) & LBS_OWNERDRAWVARIABLE) {
    // At most one of the two loops runs: items from the top index down to this one add their
    // heights, while for an item above the top the heights between are subtracted.
    for (int i = s.top; i < index; ++i) y += heightOf(window, s, i);
    for (int i = index; i < s.top; ++i) y -= heightOf(window, s, i);
  } else {
    y = (index - s.top) * fixedItemHeight(window, s);
  }
  return RECT{client.left, y, client.right, y + heightOf(window, s, index)};
}

int itemFromPoint(HWND window, ListBoxState& s, POINT point, bool& outside) {
  const RECT client = clientRect(window);
  // Being outside does not end the search; the index is still worked out, so a drag beyond the
  // edge has an item to go to.
  outside = PtInRect(&client, point) == FALSE;
  const int count = itemCount(s);
  if (count == 0) {
    outside = true;
    return 0;
  }
  int index = 0;
  if (multiColumn(window)) {
    const int rows = visibleRows(window, s);
    const int column = floorDiv(point.x, std::max(1, s.columnWidth));
    // The strip below the last whole row counts as that row, so it cannot spill into the next
    // column.
    const int row = std::clamp<int>(point.y / fixedItemHeight(window, s), 0, rows - 1);
    index = s.top + column * rows + row;
  } else if (styleOf(window) & LBS_OWNERDRAWVARIABLE) {
    // The walk only goes down from the top index, so a point above the client area yields the top
    // item.
    index = s.top;
    LONG y = 0;
    while (index < count - 1 && y + heightOf(window, s, index) <= point.y) y += heightOf(window, s, index++);
  } else {
    // Rounding down makes y = -1 the item above the top one, which lets an upward drag scroll.
    index = s.top + floorDiv(point.y, fixedItemHeight(window, s));
  }
  if (index >= count || index < 0) outside = true;
  return std::clamp(index, 0, count - 1);
}

void ensureVisible(HWND window, ListBoxState& s, int index) {
  if (index < 0 || index >= itemCount(s)) return;
  const int previous = s.top;
  const int rows = visibleRows(window, s);
  if (multiColumn(window)) {
    const RECT client = clientRect(window);
    const int columns = std::max(1, static_cast<int>(client.right - client.left) / std::max(1, s.columnWidth));
    // Scrolls by whole columns: with 4 rows, 3 visible columns and top 0, item 13 is in column 3,
    // so the top becomes (3 - 3 + 1) * 4 = 4.
    const int column = index / rows;
    const int topColumn = s.top / rows;
    if (column < topColumn) s.top = column * rows;
    if (column >= topColumn + columns) s.top = (column - columns + 1) * rows;
  } else if (index < s.top) {
    s.top = index;
  } else if (styleOf(window) & LBS_OWNERDRAWVARIABLE) {
    // With mixed heights the top advances one item at a time until the item's bottom fits,
    // stopping at the item itself if it is taller than the client area.
    const RECT client = clientRect(window);
    while (s.top < index && itemRect(window, s, index).bottom > client.bottom) ++s.top;
  } else if (index >= s.top + rows) {
    // Puts the item on the last whole row: with 6 rows, item 9 gives top 4, showing 4 to 9.
    s.top = index - rows + 1;
  }
  if (s.top != previous) {
    InvalidateRect(window, nullptr, TRUE);
    updateScrollBar(window, s);
  }
}

void redrawItem(HWND window, ListBoxState& s, int index, UINT action) {
  // Callers may pass -1 for "no previous item"; it is ignored here.
  if (index < 0 || index >= itemCount(s)) return;
  const RECT rect = itemRect(window, s, index);
  const DWORD style = styleOf(window);
  if (!isOwnerDrawn(style) || !IsWindowVisible(window)) {
    InvalidateRect(window, &rect, TRUE);
    return;
  }
  const HDC dc = GetDC(window);
  if (dc == nullptr) return;
  const HGDIOBJ oldFont = s.font != nullptr ? SelectObject(dc, s.font) : nullptr;
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_LISTBOX;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
  item.itemID = static_cast<UINT>(index);
  item.itemAction = action;
  item.itemState = (isSelected(s, style, index) ? ODS_SELECTED : 0u) |
                   (index == s.caret && hasFocus(window) ? ODS_FOCUS : 0u) | (isEnabled(window) ? 0u : ODS_DISABLED);
  item.hwndItem = window;
  item.hDC = dc;
  item.rcItem = rect;
  item.itemData = s.items[static_cast<std::size_t>(index)].data;
  if (const HWND parent = notifyTarget(window)) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
  // The font goes back before the release, since a DC should not be returned with a caller's font
  // selected in it.
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  ReleaseDC(window, dc);
}

bool selectOnly(HWND window, ListBoxState& s, int index) {
  const DWORD style = styleOf(window);
  if (selectionMode(style) == SelectionMode::None || index < 0 || index >= itemCount(s)) return false;
  if (selectionMode(style) == SelectionMode::Single) {
    const int previous = s.selection;
    if (previous == index) return false;
    // Stored before the redraws, so the previous item is already drawn as unselected.
    s.selection = index;
    redrawItem(window, s, previous, ODA_SELECT);
    redrawItem(window, s, index, ODA_SELECT);
    return true;
  }
  bool changed = false;
  for (int i = 0; i < itemCount(s); ++i) {
    ListItem& item = s.items[static_cast<std::size_t>(i)];
    const bool wanted = i == index;
    // Items already in the wanted state are not repainted, and if none differs the result is
    // false.
    if (item.selected == wanted) continue;
    item.selected = wanted;
    changed = true;
    redrawItem(window, s, i, ODA_SELECT);
  }
  return changed;
}

bool toggle(HWND window, ListBoxState& s, int index) {
  if (index < 0 || index >= itemCount(s) || selectionMode(styleOf(window)) == SelectionMode::Single) return false;
  ListItem& item = s.items[static_cast<std::size_t>(index)];
  item.selected = !item.selected;
  redrawItem(window, s, index, ODA_SELECT);
  return true;
}

bool selectRange(HWND window, ListBoxState& s, int from, int to) {
  // With no anchor yet, the range is the single item `to`.
  if (from < 0) from = to;
  const int low = std::min(from, to);
  const int high = std::max(from, to);
  bool changed = false;
  for (int i = 0; i < itemCount(s); ++i) {
    ListItem& item = s.items[static_cast<std::size_t>(i)];
    // Sets the whole selection, not just the range: from 6 to 3 selects 3 to 6 and clears every
    // other item.
    const bool wanted = i >= low && i <= high;
    if (item.selected == wanted) continue;
    item.selected = wanted;
    changed = true;
    redrawItem(window, s, i, ODA_SELECT);
  }
  return changed;
}

void setCaret(HWND window, ListBoxState& s, int index) {
  if (index == s.caret) return;
  const int previous = s.caret;
  s.caret = index;
  // The focus rectangle shows only with the focus, so otherwise storing the index is enough.
  if (!hasFocus(window)) return;
  redrawItem(window, s, previous, ODA_FOCUS);
  redrawItem(window, s, index, ODA_FOCUS);
}

void notifyList(HWND window, WORD code) {
  // These codes need LBS_NOTIFY; others are passed on whatever the style.
  const bool needsNotifyStyle = code == LBN_SELCHANGE || code == LBN_DBLCLK || code == LBN_SELCANCEL;
  if (needsNotifyStyle && !(styleOf(window) & LBS_NOTIFY)) return;
  notifyParent(window, code);
}

}  // namespace platform::controls
