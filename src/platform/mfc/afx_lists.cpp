// CListBox and CComboBox.
#include "platform/mfc/afx_controls.h"

// Wraps the list box and combo box windows in objects. Calls going out become LB_ or CB_ messages
// to the window, which holds the items and the selection; nothing is cached here, so the window
// has to be created or attached first. Answers are mostly cast straight to int, so the control's
// negative error codes reach the caller unchanged. In the other direction, OnChildNotify takes
// owner-draw and key messages, hands them to the object's handler methods, and passes what it
// doesn't know to CWnd.
IMPLEMENT_DYNAMIC(CListBox, CWnd)
IMPLEMENT_DYNAMIC(CComboBox, CWnd)

namespace {

// Widening keeps the sign, so an index of -1 arrives as a WPARAM with all bits set and still reads
// as -1. Several messages give that value a meaning of its own, such as "no selection" or
// "append".
WPARAM asWParam(int value) { return static_cast<WPARAM>(static_cast<LONG_PTR>(value)); }
LPARAM textOf(LPCWSTR text) { return reinterpret_cast<LPARAM>(text); }

// Owner drawing and item comparison of a list or combo box offered to its object.
template <typename Control>
bool itemNotify(Control& control, UINT message, LPARAM lParam, LRESULT* result) {
  // A true return means the message is used up and the caller must not pass it on. lParam has to
  // point to the structure that belongs to the message. Only WM_COMPAREITEM has an answer to
  // store; the other cases leave *result as it was.
  switch (message) {
    case WM_DRAWITEM: control.DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam)); return true;
    case WM_MEASUREITEM: control.MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam)); return true;
    case WM_COMPAREITEM:
      // Without a place for the answer the comparison is not run at all.
      if (result != nullptr) *result = control.CompareItem(reinterpret_cast<LPCOMPAREITEMSTRUCT>(lParam));
      return true;
    case WM_DELETEITEM: control.DeleteItem(reinterpret_cast<LPDELETEITEMSTRUCT>(lParam)); return true;
    default: return false;
  }
}

}  // namespace

// ---- CListBox ----

BOOL CListBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // WS_CHILD is added whatever style the caller gives, so the list box is a child window of
  // parent.
  return CreateEx(0, WC_LISTBOX, nullptr, style | WS_CHILD, rect, parent, id);
}
// Returns the index the item landed on, which in a sorted list need not be the last one, or a
// negative code on failure.
int CListBox::AddString(LPCWSTR text) { return static_cast<int>(SendMessage(LB_ADDSTRING, 0, textOf(text))); }
// An index of -1 appends. The position is taken as given, even in a list with the sort style.
int CListBox::InsertString(int index, LPCWSTR text) { return static_cast<int>(SendMessage(LB_INSERTSTRING, asWParam(index), textOf(text))); }
// Returns the number of items left. Later items move down by one, so a loop deleting several
// should run from the highest index to the lowest.
int CListBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return static_cast<int>(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return static_cast<int>(SendMessage(LB_GETCURSEL)); }
// Passing -1 clears the selection, and the control then answers -1 although nothing failed.
int CListBox::SetCurSel(int index) { return static_cast<int>(SendMessage(LB_SETCURSEL, asWParam(index))); }
int CListBox::GetSel(int index) const { return static_cast<int>(SendMessage(LB_GETSEL, asWParam(index))); }
// The operands are swapped compared with the other calls: the flag travels in wParam and the index
// in lParam. It applies to multiple-selection lists, where index -1 means all items.
int CListBox::SetSel(int index, BOOL select) { return static_cast<int>(SendMessage(LB_SETSEL, static_cast<WPARAM>(select), index)); }
int CListBox::GetSelCount() const { return static_cast<int>(SendMessage(LB_GETSELCOUNT)); }
// items must have room for capacity entries; the return value tells how many were filled in.
int CListBox::GetSelItems(int capacity, int* items) const {
  return static_cast<int>(SendMessage(LB_GETSELITEMS, asWParam(capacity), reinterpret_cast<LPARAM>(items)));
}
// The message carries no buffer size, so the buffer must hold GetTextLen(index) + 1 characters.
int CListBox::GetText(int index, LPWSTR buffer) const {
  return static_cast<int>(SendMessage(LB_GETTEXT, asWParam(index), reinterpret_cast<LPARAM>(buffer)));
}
void CListBox::GetText(int index, CString& text) const {
  const int length = GetTextLen(index);
  // A bad index gives a negative length; the string is emptied so that the caller doesn't see its
  // earlier text.
  if (length < 0) {
    text.Empty();
    return;
  }
  LPWSTR buffer = text.GetBufferSetLength(length);
  const int copied = GetText(index, buffer);
  // A failed copy is turned into length 0, since a negative length conventionally asks
  // ReleaseBuffer to look for the terminator itself.
  text.ReleaseBuffer(copied < 0 ? 0 : copied);
}
int CListBox::GetTextLen(int index) const { return static_cast<int>(SendMessage(LB_GETTEXTLEN, asWParam(index))); }
// An error comes back as all bits set, the same as a stored value of -1. Through GetItemDataPtr it
// is therefore a non-null pointer.
DWORD_PTR CListBox::GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(LB_GETITEMDATA, asWParam(index))); }
int CListBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(LB_SETITEMDATA, asWParam(index), static_cast<LPARAM>(data)));
}
void* CListBox::GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
// Only the address is stored, so the caller keeps the object alive and frees it.
int CListBox::SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
int CListBox::GetItemRect(int index, LPRECT rect) const {
  return static_cast<int>(SendMessage(LB_GETITEMRECT, asWParam(index), reinterpret_cast<LPARAM>(rect)));
}
int CListBox::SetItemHeight(int index, UINT height) { return static_cast<int>(SendMessage(LB_SETITEMHEIGHT, asWParam(index), height)); }
int CListBox::GetItemHeight(int index) const { return static_cast<int>(SendMessage(LB_GETITEMHEIGHT, asWParam(index))); }
// Matches the beginning of an item, ignoring case. The search begins after start and wraps round;
// -1 searches from the top.
int CListBox::FindString(int start, LPCWSTR text) const { return static_cast<int>(SendMessage(LB_FINDSTRING, asWParam(start), textOf(text))); }
int CListBox::FindStringExact(int start, LPCWSTR text) const {
  return static_cast<int>(SendMessage(LB_FINDSTRINGEXACT, asWParam(start), textOf(text)));
}
int CListBox::SelectString(int start, LPCWSTR text) { return static_cast<int>(SendMessage(LB_SELECTSTRING, asWParam(start), textOf(text))); }
int CListBox::GetTopIndex() const { return static_cast<int>(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int index) { return static_cast<int>(SendMessage(LB_SETTOPINDEX, asWParam(index))); }
int CListBox::GetCaretIndex() const { return static_cast<int>(SendMessage(LB_GETCARETINDEX)); }
int CListBox::SetCaretIndex(int index, BOOL scroll) { return static_cast<int>(SendMessage(LB_SETCARETINDEX, asWParam(index), scroll)); }
void CListBox::SetColumnWidth(int width) { SendMessage(LB_SETCOLUMNWIDTH, asWParam(width)); }
UINT CListBox::ItemFromPoint(CPoint point, BOOL& outside) const {
  // Both coordinates are cut to 16 bits to fit lParam. The answer is packed too: 0x00010004 means
  // item 4 is nearest and the point lies outside the client area.
  const auto answer = static_cast<DWORD>(SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y))));
  outside = HIWORD(answer) != 0 ? TRUE : FALSE;
  return LOWORD(answer);
}
void CListBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CListBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
// Zero ranks any two items as equal, so this default gives no sort order.
int CListBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CListBox::DeleteItem(LPDELETEITEMSTRUCT) {}
// An answer of -1 asks the list box to carry out its normal action for the key.
int CListBox::VKeyToItem(UINT, UINT) { return -1; }
int CListBox::CharToItem(UINT, UINT) { return -1; }

BOOL CListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (itemNotify(*this, message, lParam, result)) return TRUE;
  if (message == WM_VKEYTOITEM || message == WM_CHARTOITEM) {
    // Both key messages pack the key in the low word and the caret index in the high word. Unlike
    // CompareItem, the handler runs even when result is null.
    const UINT key = LOWORD(wParam);
    const UINT index = HIWORD(wParam);
    const int answer = message == WM_VKEYTOITEM ? VKeyToItem(key, index) : CharToItem(key, index);
    if (result != nullptr) *result = answer;
    return TRUE;
  }
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}

// ---- CComboBox ----

BOOL CComboBox::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, WC_COMBOBOX, nullptr, style | WS_CHILD, rect, parent, id);
}
int CComboBox::AddString(LPCWSTR text) { return static_cast<int>(SendMessage(CB_ADDSTRING, 0, textOf(text))); }
int CComboBox::InsertString(int index, LPCWSTR text) { return static_cast<int>(SendMessage(CB_INSERTSTRING, asWParam(index), textOf(text))); }
int CComboBox::DeleteString(UINT index) { return static_cast<int>(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return static_cast<int>(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return static_cast<int>(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return static_cast<int>(SendMessage(CB_SETCURSEL, asWParam(index))); }
// As with the list box, the buffer must hold GetLBTextLen(index) + 1 characters.
int CComboBox::GetLBText(int index, LPWSTR buffer) const {
  return static_cast<int>(SendMessage(CB_GETLBTEXT, asWParam(index), reinterpret_cast<LPARAM>(buffer)));
}
void CComboBox::GetLBText(int index, CString& text) const {
  const int length = GetLBTextLen(index);
  // The length is checked before it sizes the buffer, as -1 stands for a bad index.
  if (length < 0) {
    text.Empty();
    return;
  }
  LPWSTR buffer = text.GetBufferSetLength(length);
  const int copied = GetLBText(index, buffer);
  text.ReleaseBuffer(copied < 0 ? 0 : copied);
}
int CComboBox::GetLBTextLen(int index) const { return static_cast<int>(SendMessage(CB_GETLBTEXTLEN, asWParam(index))); }
DWORD_PTR CComboBox::GetItemData(int index) const { return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, asWParam(index))); }
int CComboBox::SetItemData(int index, DWORD_PTR data) {
  return static_cast<int>(SendMessage(CB_SETITEMDATA, asWParam(index), static_cast<LPARAM>(data)));
}
void* CComboBox::GetItemDataPtr(int index) const { return reinterpret_cast<void*>(GetItemData(index)); }
int CComboBox::SetItemDataPtr(int index, void* data) { return SetItemData(index, reinterpret_cast<DWORD_PTR>(data)); }
int CComboBox::FindString(int start, LPCWSTR text) const { return static_cast<int>(SendMessage(CB_FINDSTRING, asWParam(start), textOf(text))); }
int CComboBox::FindStringExact(int start, LPCWSTR text) const {
  return static_cast<int>(SendMessage(CB_FINDSTRINGEXACT, asWParam(start), textOf(text)));
}
// Finds by prefix like FindString, then selects the match and shows it in the edit or static part;
// with no match the selection stays.
int CComboBox::SelectString(int start, LPCWSTR text) { return static_cast<int>(SendMessage(CB_SELECTSTRING, asWParam(start), textOf(text))); }
void CComboBox::ShowDropDown(BOOL show) { SendMessage(CB_SHOWDROPDOWN, static_cast<WPARAM>(show)); }
BOOL CComboBox::GetDroppedState() const { return static_cast<BOOL>(SendMessage(CB_GETDROPPEDSTATE)); }
// The rectangle is in screen coordinates.
void CComboBox::GetDroppedControlRect(LPRECT rect) const { SendMessage(CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(rect)); }
BOOL CComboBox::LimitText(int limit) { return static_cast<BOOL>(SendMessage(CB_LIMITTEXT, asWParam(limit))); }
// The start is in the low word and the end in the high word: 0x00050002 covers characters 2 to 4,
// the end being exclusive.
DWORD CComboBox::GetEditSel() const { return static_cast<DWORD>(SendMessage(CB_GETEDITSEL)); }
BOOL CComboBox::SetEditSel(int start, int end) {
  // Each bound is cut to 16 bits, so -1 travels as 0xFFFF: (0, -1) selects all the text, and a
  // start of -1 removes the selection.
  return static_cast<BOOL>(SendMessage(CB_SETEDITSEL, 0, MAKELPARAM(static_cast<WORD>(start), static_cast<WORD>(end))));
}
// Index -1 addresses the selection field rather than a list item.
int CComboBox::SetItemHeight(int index, UINT height) { return static_cast<int>(SendMessage(CB_SETITEMHEIGHT, asWParam(index), height)); }
int CComboBox::GetItemHeight(int index) const { return static_cast<int>(SendMessage(CB_GETITEMHEIGHT, asWParam(index))); }
void CComboBox::DrawItem(LPDRAWITEMSTRUCT) {}
void CComboBox::MeasureItem(LPMEASUREITEMSTRUCT) {}
int CComboBox::CompareItem(LPCOMPAREITEMSTRUCT) { return 0; }
void CComboBox::DeleteItem(LPDELETEITEMSTRUCT) {}

// Only the item messages are handled here; anything else, key messages included, goes to CWnd.
BOOL CComboBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (itemNotify(*this, message, lParam, result)) return TRUE;
  return CWnd::OnChildNotify(message, wParam, lParam, result);
}
