// CButton, CStatic and CEdit.
#include "platform/mfc/afx_controls.h"
#include "platform/resources.h"

IMPLEMENT_DYNAMIC(CButton, CWnd)
IMPLEMENT_DYNAMIC(CStatic, CWnd)
IMPLEMENT_DYNAMIC(CEdit, CWnd)

namespace {

// Widens through the signed pointer-sized type, so -1 arrives as all one bits and a receiver
// casting back to int still reads -1.
WPARAM asWParam(int value) { return static_cast<WPARAM>(static_cast<LONG_PTR>(value)); }

}  // namespace

// ---- CButton ----

BOOL CButton::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // WS_CHILD is added here, so callers pass only the button and visibility styles.
  return CreateEx(0, WC_BUTTON, caption, style | WS_CHILD, rect, parent, id);
}
int CButton::GetCheck() const { return static_cast<int>(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, asWParam(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }
// Changes only the pushed look; unlike a click it sends the parent no BN_CLICKED.
void CButton::SetState(BOOL pushed) { SendMessage(BM_SETSTATE, static_cast<WPARAM>(pushed)); }
// The low 16 bits of a window style belong to the control class and the WS_ bits lie above them:
// 0x50000003 gives 3.
UINT CButton::GetButtonStyle() const { return GetStyle() & 0xFFFFu; }
// BM_SETSTYLE takes the new style in wParam and the redraw flag in lParam.
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }
// Returns the icon shown before, or null. The caller still has to manage the lifetime of both
// handles.
HICON CButton::SetIcon(HICON icon) {
  return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}
HICON CButton::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(BM_GETIMAGE, IMAGE_ICON)); }
HBITMAP CButton::SetBitmap(HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CButton::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(BM_GETIMAGE, IMAGE_BITMAP)); }
void CButton::DrawItem(LPDRAWITEMSTRUCT) {}

// Receives messages that the parent window hands back to the control. Only WM_DRAWITEM is taken,
// with lParam pointing to the draw data; TRUE tells the caller it was handled, and result is left
// unwritten. Everything else goes to CWnd.
BOOL CButton::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  return TRUE;
}

// ---- CStatic ----

BOOL CStatic::Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, WC_STATIC, text, style | WS_CHILD, rect, parent, id);
}
// STM_SETICON carries the icon in wParam, whereas STM_SETIMAGE below carries the image type there
// and the handle in lParam.
HICON CStatic::SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }
HBITMAP CStatic::SetBitmap(HBITMAP bitmap) {
  return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}
HBITMAP CStatic::GetBitmap() const { return reinterpret_cast<HBITMAP>(SendMessage(STM_GETIMAGE, IMAGE_BITMAP)); }
void CStatic::DrawItem(LPDRAWITEMSTRUCT) {}

// Same routing as CButton::OnChildNotify: owner drawing ends in DrawItem, the rest in CWnd.
BOOL CStatic::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  return TRUE;
}

// ---- CEdit ----

BOOL CEdit::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, WC_EDIT, nullptr, style | WS_CHILD, rect, parent, id);
}
// Packs the start into the low word and the end into the high word, so it suits only positions
// that fit 16 bits. The overload below has no such limit.
DWORD CEdit::GetSel() const { return static_cast<DWORD>(SendMessage(EM_GETSEL)); }
void CEdit::GetSel(int& start, int& end) const {
  DWORD s = 0;
  DWORD e = 0;
  // The control writes full 32-bit positions through the two pointers, so a start of 70000
  // survives. The zeros set above are the result if nothing is written.
  SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
  start = static_cast<int>(s);
  end = static_cast<int>(e);
}
void CEdit::SetSel(DWORD selection, BOOL noScroll) {
  // The high word is sign-extended so that an end of -1 can be packed: 0xFFFF0000 gives start 0
  // and end -1, which selects all the text.
  SetSel(static_cast<int>(LOWORD(selection)), static_cast<int>(static_cast<SHORT>(HIWORD(selection))), noScroll);
}
void CEdit::SetSel(int start, int end, BOOL noScroll) {
  SendMessage(EM_SETSEL, asWParam(start), end);
  // EM_SETSEL does not scroll by itself, so the caret is brought into view separately, after the
  // selection has moved.
  if (!noScroll) SendMessage(EM_SCROLLCARET);
}
void CEdit::ReplaceSel(LPCWSTR text, BOOL canUndo) { SendMessage(EM_REPLACESEL, static_cast<WPARAM>(canUndo), reinterpret_cast<LPARAM>(text)); }
void CEdit::LimitText(int limit) { SendMessage(EM_LIMITTEXT, asWParam(limit)); }
void CEdit::SetLimitText(UINT limit) { SendMessage(EM_SETLIMITTEXT, limit); }
UINT CEdit::GetLimitText() const { return static_cast<UINT>(SendMessage(EM_GETLIMITTEXT)); }
BOOL CEdit::GetModify() const { return static_cast<BOOL>(SendMessage(EM_GETMODIFY)); }
void CEdit::SetModify(BOOL modified) { SendMessage(EM_SETMODIFY, static_cast<WPARAM>(modified)); }
BOOL CEdit::CanUndo() const { return static_cast<BOOL>(SendMessage(EM_CANUNDO)); }
BOOL CEdit::Undo() { return static_cast<BOOL>(SendMessage(EM_UNDO)); }
void CEdit::EmptyUndoBuffer() { SendMessage(EM_EMPTYUNDOBUFFER); }
void CEdit::Clear() { SendMessage(WM_CLEAR); }
void CEdit::Copy() { SendMessage(WM_COPY); }
void CEdit::Cut() { SendMessage(WM_CUT); }
void CEdit::Paste() { SendMessage(WM_PASTE); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, static_cast<WPARAM>(readOnly))); }
int CEdit::GetLineCount() const { return static_cast<int>(SendMessage(EM_GETLINECOUNT)); }
// The index is that of a character in the line, not a line number.
int CEdit::LineLength(int index) const { return static_cast<int>(SendMessage(EM_LINELENGTH, asWParam(index))); }
int CEdit::GetLine(int index, LPWSTR buffer, int size) const {
  // The capacity is written into the buffer next, so there must be room for at least one
  // character. EM_GETLINE reads it from the first WORD and then overwrites it with text. The text
  // gets no terminating null, so callers must use the returned length.
  if (buffer == nullptr || size <= 0) return 0;
  *reinterpret_cast<WORD*>(buffer) = static_cast<WORD>(size);
  return static_cast<int>(SendMessage(EM_GETLINE, asWParam(index), reinterpret_cast<LPARAM>(buffer)));
}
int CEdit::CharFromPos(CPoint point) const {
  return static_cast<int>(SendMessage(EM_CHARFROMPOS, 0, MAKELPARAM(static_cast<WORD>(point.x), static_cast<WORD>(point.y))));
}
CPoint CEdit::PosFromChar(UINT index) const {
  const auto packed = static_cast<DWORD>(SendMessage(EM_POSFROMCHAR, index));
  // Coordinates are signed because a character scrolled out of view can lie left of or above the
  // client area: a word of 0xFFF6 is -10.
  return CPoint(static_cast<SHORT>(LOWORD(packed)), static_cast<SHORT>(HIWORD(packed)));
}
void CEdit::GetRect(LPRECT rect) const { SendMessage(EM_GETRECT, 0, reinterpret_cast<LPARAM>(rect)); }
