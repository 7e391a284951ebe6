// Painting of list boxes: item texts in the classic look, or WM_DRAWITEM for owner-drawn lists.
#include "platform/controls/list_box_internal.h"
#include "platform/system_params.h"

namespace platform::controls {

namespace {

// Draws the visible part of a list into the given DC, reading the state without changing the
// selection or the scroll position. paintList first obtains a background brush and fills the
// client area, then walks the items from s.top, taking each rectangle from itemRect and handing it
// to drawTextItem or, for owner-drawn lists, to drawOwnerItem, which asks the parent to draw.
bool selected(const ListBoxState& s, DWORD style, int index) {
  if (selectionMode(style) == SelectionMode::Single) return s.selection == index;
  return s.items[static_cast<std::size_t>(index)].selected;
}

// The item that shows the focus: the caret, or the first item before any has been chosen.
int focusItem(const ListBoxState& s) { return s.caret >= 0 ? s.caret : 0; }

void drawTextItem(const ListBoxState& s, HDC dc, int index, RECT rect, DWORD style, bool focused, bool enabled) {
  const ListItem& item = s.items[static_cast<std::size_t>(index)];
  const bool isSelected = selected(s, style, index);
  COLORREF oldColor = 0;
  if (isSelected) {
    FillRect(dc, &rect, GetSysColorBrush(COLOR_HIGHLIGHT));
    // The old colour is kept only when one is replaced; the restore further down tests the same
    // two conditions, so the next item starts with the DC's own colour.
    oldColor = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
  } else if (!enabled) {
    oldColor = SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  }
  RECT text = rect;
  // Only the text is indented; the highlight and the focus rectangle span the full item.
  text.left += kItemTextIndent;
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  // DT_NOPREFIX keeps an ampersand in an item as a plain character instead of underlining the next
  // one.
  UINT format = DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX;
  if (style & LBS_USETABSTOPS) format |= DT_EXPANDTABS;
  DrawTextW(dc, item.text.c_str(), static_cast<int>(item.text.size()), &text, format);
  SetBkMode(dc, oldMode);
  if (isSelected || !enabled) SetTextColor(dc, oldColor);
  // Drawn last, so the highlight fill cannot cover it.
  if (focused && index == focusItem(s)) DrawFocusRect(dc, &rect);
}

void drawOwnerItem(HWND window, const ListBoxState& s, HDC dc, int index, const RECT& rect, DWORD style, bool focused, bool enabled) {
  // The items of a combo box's list are the combo box's, drawn by its parent.
  const HWND control = s.combo != nullptr ? s.combo : window;
  DRAWITEMSTRUCT item{};
  item.CtlType = s.combo != nullptr ? ODT_COMBOBOX : ODT_LISTBOX;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(control));
  item.itemID = static_cast<UINT>(index);
  // Index -1 stands for an empty list that has the focus: no item data is read, and the parent is
  // asked only to show the focus.
  item.itemAction = index < 0 ? ODA_FOCUS : ODA_DRAWENTIRE;
  if (index >= 0) {
    item.itemState = (selected(s, style, index) ? ODS_SELECTED : 0u) | (focused && index == focusItem(s) ? ODS_FOCUS : 0u);
    item.itemData = s.items[static_cast<std::size_t>(index)].data;
  } else {
    item.itemState = ODS_FOCUS;
  }
  if (!enabled) item.itemState |= ODS_DISABLED;
  item.hwndItem = control;
  item.hDC = dc;
  item.rcItem = rect;
  if (const HWND parent = notifyTarget(control)) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void paintList(HWND window, ListBoxState& s, HDC dc, const RECT& client) {
  const DWORD style = styleOf(window);
  const HWND asker = s.combo != nullptr ? s.combo : window;
  // A combo box's list asks the combo box, which passes the question to its own parent.
  HBRUSH brush = nullptr;
  if (s.combo != nullptr) {
    brush = reinterpret_cast<HBRUSH>(SendMessageW(asker, WM_CTLCOLORLISTBOX, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(window)));
  }
  // Used for plain lists, and also when the combo box returns no brush.
  if (brush == nullptr) brush = controlColorBrush(window, dc, WM_CTLCOLORLISTBOX);
  // Must come before the items: unselected text is drawn transparently and paints no background of
  // its own.
  FillRect(dc, &client, brush);
  const bool focused = hasFocus(window);
  const bool enabled = isEnabled(window);
  const bool ownerDrawn = isOwnerDrawn(style);
  // An empty owner-drawn list has no item to carry the focus, so the parent gets one row-high
  // rectangle at the top to mark it.
  if (ownerDrawn && s.items.empty() && hasFocus(window)) {
    drawOwnerItem(window, s, dc, -1, RECT{client.left, 0, client.right, fixedItemHeight(window, s)}, style, true, enabled);
    return;
  }
  for (int i = s.top; i < itemCount(s); ++i) {
    const RECT rect = itemRect(window, s, i);
    // In a single column everything after this item lies lower still, so the loop can end; with
    // several columns a later item may be back at the top of the next one.
    if (rect.top >= client.bottom && !(style & LBS_MULTICOLUMN)) break;
    // Columns run left to right, so nothing after this one can be visible.
    if (rect.left >= client.right) break;
    if (rect.top >= client.bottom) continue;
    if (ownerDrawn) {
      drawOwnerItem(window, s, dc, i, rect, style, focused, enabled);
    } else {
      drawTextItem(s, dc, i, rect, style, focused, enabled);
    }
  }
}

}  // namespace platform::controls
