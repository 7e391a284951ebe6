// The wrappers of the common controls: CSliderCtrl, CTabCtrl, CToolTipCtrl, CImageList.
#include "platform/mfc/afx_app.h"
#include "platform/mfc/afx_controls.h"
#include "platform/mfc/afx_gdi.h"
#include "platform/resources.h"

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)
IMPLEMENT_DYNAMIC(CSliderCtrl, CWnd)
IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)
IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)
IMPLEMENT_DYNAMIC(CImageList, CObject)

namespace {

// Keeps the sign while widening, so an index of -1 reaches the control as -1.
WPARAM asWParam(int value) { return static_cast<WPARAM>(static_cast<LONG_PTR>(value)); }

}  // namespace

// ---- CSliderCtrl ----

BOOL CSliderCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  // The control gets no window text, and WS_CHILD is added to the caller's style.
  return CreateEx(0, TRACKBAR_CLASSW, nullptr, style | WS_CHILD, rect, parent, id);
}
int CSliderCtrl::GetPos() const { return static_cast<int>(SendMessage(TBM_GETPOS)); }
// TRUE in wParam makes the slider redraw at the new position.
void CSliderCtrl::SetPos(int position) { SendMessage(TBM_SETPOS, TRUE, position); }
void CSliderCtrl::GetRange(int& minimum, int& maximum) const {
  minimum = GetRangeMin();
  maximum = GetRangeMax();
}
int CSliderCtrl::GetRangeMin() const { return static_cast<int>(SendMessage(TBM_GETRANGEMIN)); }
int CSliderCtrl::GetRangeMax() const { return static_cast<int>(SendMessage(TBM_GETRANGEMAX)); }
// Sends the limits as two messages because each then has a whole lParam; TBM_SETRANGE packs both
// into 16-bit halves, where a maximum of 100000 would not fit. The first message suppresses
// redrawing, so the slider repaints at most once, with both limits in place.
void CSliderCtrl::SetRange(int minimum, int maximum, BOOL redraw) {
  SendMessage(TBM_SETRANGEMIN, FALSE, minimum);
  SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maximum);
}
void CSliderCtrl::SetRangeMin(int minimum, BOOL redraw) { SendMessage(TBM_SETRANGEMIN, static_cast<WPARAM>(redraw), minimum); }
void CSliderCtrl::SetRangeMax(int maximum, BOOL redraw) { SendMessage(TBM_SETRANGEMAX, static_cast<WPARAM>(redraw), maximum); }
// Takes effect only on a slider created with TBS_AUTOTICKS; SetTic places single marks instead.
void CSliderCtrl::SetTicFreq(int frequency) { SendMessage(TBM_SETTICFREQ, asWParam(frequency)); }
BOOL CSliderCtrl::SetTic(int position) { return static_cast<BOOL>(SendMessage(TBM_SETTIC, 0, position)); }
void CSliderCtrl::ClearTics(BOOL redraw) { SendMessage(TBM_CLEARTICS, static_cast<WPARAM>(redraw)); }
UINT CSliderCtrl::GetNumTics() const { return static_cast<UINT>(SendMessage(TBM_GETNUMTICS)); }
int CSliderCtrl::GetPageSize() const { return static_cast<int>(SendMessage(TBM_GETPAGESIZE)); }
// Returns the previous page size, which a caller can keep to restore it later.
int CSliderCtrl::SetPageSize(int size) { return static_cast<int>(SendMessage(TBM_SETPAGESIZE, 0, size)); }
int CSliderCtrl::GetLineSize() const { return static_cast<int>(SendMessage(TBM_GETLINESIZE)); }
int CSliderCtrl::SetLineSize(int size) { return static_cast<int>(SendMessage(TBM_SETLINESIZE, 0, size)); }
void CSliderCtrl::GetThumbRect(LPRECT rect) const { SendMessage(TBM_GETTHUMBRECT, 0, reinterpret_cast<LPARAM>(rect)); }
void CSliderCtrl::GetChannelRect(LPRECT rect) const { SendMessage(TBM_GETCHANNELRECT, 0, reinterpret_cast<LPARAM>(rect)); }
// The slider honours this only with the TBS_FIXEDLENGTH style.
void CSliderCtrl::SetThumbLength(int length) { SendMessage(TBM_SETTHUMBLENGTH, asWParam(length)); }
int CSliderCtrl::GetThumbLength() const { return static_cast<int>(SendMessage(TBM_GETTHUMBLENGTH)); }

// ---- CTabCtrl ----

BOOL CTabCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CreateEx(0, WC_TABCONTROLW, nullptr, style | WS_CHILD, rect, parent, id);
}
// Every InsertItem overload ends here. The result is the new tab's index, or -1 on failure.
LONG CTabCtrl::InsertItem(int index, TCITEMW* item) {
  return static_cast<LONG>(SendMessage(TCM_INSERTITEMW, asWParam(index), reinterpret_cast<LPARAM>(item)));
}
LONG CTabCtrl::InsertItem(int index, LPCWSTR text) { return InsertItem(TCIF_TEXT, index, text, 0, 0); }
LONG CTabCtrl::InsertItem(int index, LPCWSTR text, int image) { return InsertItem(TCIF_TEXT | TCIF_IMAGE, index, text, image, 0); }
// The mask tells the control which fields to read, so the zeros that the shorter overloads pass
// for image and param are ignored unless their flag is set.
LONG CTabCtrl::InsertItem(UINT mask, int index, LPCWSTR text, int image, LPARAM param) {
  TCITEMW item{};
  item.mask = mask;
  // The structure also serves for reading items, so its text pointer is not const; insertion only
  // reads the text.
  item.pszText = const_cast<LPWSTR>(text);
  item.iImage = image;
  item.lParam = param;
  return InsertItem(index, &item);
}
BOOL CTabCtrl::DeleteItem(int index) { return static_cast<BOOL>(SendMessage(TCM_DELETEITEM, asWParam(index))); }
BOOL CTabCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(TCM_DELETEALLITEMS)); }
BOOL CTabCtrl::GetItem(int index, TCITEMW* item) const {
  return static_cast<BOOL>(SendMessage(TCM_GETITEMW, asWParam(index), reinterpret_cast<LPARAM>(item)));
}
BOOL CTabCtrl::SetItem(int index, TCITEMW* item) {
  return static_cast<BOOL>(SendMessage(TCM_SETITEMW, asWParam(index), reinterpret_cast<LPARAM>(item)));
}
int CTabCtrl::GetItemCount() const { return static_cast<int>(SendMessage(TCM_GETITEMCOUNT)); }
int CTabCtrl::GetCurSel() const { return static_cast<int>(SendMessage(TCM_GETCURSEL)); }
// Returns the previously selected index, or -1 if there was none. The parent gets no TCN_SELCHANGE
// for it, so the caller must update the visible page itself.
int CTabCtrl::SetCurSel(int index) { return static_cast<int>(SendMessage(TCM_SETCURSEL, asWParam(index))); }
int CTabCtrl::GetCurFocus() const { return static_cast<int>(SendMessage(TCM_GETCURFOCUS)); }
void CTabCtrl::SetCurFocus(int index) { SendMessage(TCM_SETCURFOCUS, asWParam(index)); }
BOOL CTabCtrl::GetItemRect(int index, LPRECT rect) const {
  return static_cast<BOOL>(SendMessage(TCM_GETITEMRECT, asWParam(index), reinterpret_cast<LPARAM>(rect)));
}
int CTabCtrl::HitTest(TCHITTESTINFO* info) const { return static_cast<int>(SendMessage(TCM_HITTEST, 0, reinterpret_cast<LPARAM>(info))); }
// With larger TRUE the rectangle goes from display area to the whole control's window rectangle;
// with FALSE it goes the other way. It is changed in place.
void CTabCtrl::AdjustRect(BOOL larger, LPRECT rect) { SendMessage(TCM_ADJUSTRECT, static_cast<WPARAM>(larger), reinterpret_cast<LPARAM>(rect)); }
CImageList* CTabCtrl::SetImageList(CImageList* images) {
  // Only the handle is passed, and null takes the images away. The CImageList still owns the list,
  // so it must outlive its use by the tabs.
  SendMessage(TCM_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images != nullptr ? images->m_hImageList : nullptr));
  return nullptr;
}
HIMAGELIST CTabCtrl::GetImageList() const { return reinterpret_cast<HIMAGELIST>(SendMessage(TCM_GETIMAGELIST)); }
CSize CTabCtrl::SetItemSize(CSize size) {
  const auto previous = static_cast<DWORD>(
      SendMessage(TCM_SETITEMSIZE, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy))));
  // The old size comes back packed, width in the low word: 0x00180060 is 96 wide and 24 high.
  return CSize(LOWORD(previous), HIWORD(previous));
}
void CTabCtrl::SetPadding(CSize size) {
  SendMessage(TCM_SETPADDING, 0, MAKELPARAM(static_cast<WORD>(size.cx), static_cast<WORD>(size.cy)));
}
int CTabCtrl::GetRowCount() const { return static_cast<int>(SendMessage(TCM_GETROWCOUNT)); }
void CTabCtrl::DrawItem(LPDRAWITEMSTRUCT) {}

// Owner drawing of a tab goes to DrawItem and is reported as handled; other reflected messages go
// to CWnd.
BOOL CTabCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
  if (message != WM_DRAWITEM) return CWnd::OnChildNotify(message, wParam, lParam, result);
  DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
  return TRUE;
}

// ---- CToolTipCtrl ----

BOOL CToolTipCtrl::Create(CWnd* parent, DWORD style) {
  // A tooltip is a popup, not a child, so parent becomes its owner window. It starts with zero
  // size and position because the control places itself when a tip is shown.
  return CreateEx(WS_EX_TOOLWINDOW, TOOLTIPS_CLASSW, nullptr, WS_POPUP | style, 0, 0, 0, 0,
                  parent != nullptr ? parent->m_hWnd : nullptr, nullptr);
}

// Fills in the pair, hwnd and uId, by which the control recognises a tool. Adding, updating,
// moving and deleting all build it here, so they must be given the same window and id to reach the
// same tool.
void CToolTipCtrl::fillTool(TOOLINFOW& info, CWnd* window, UINT_PTR id) const {
  info = TOOLINFOW{};
  info.cbSize = sizeof info;
  // With id 0 the whole window is the tool: its own handle is the uId, and its parent, if it has
  // one, is the hwnd that gets the notifications. With another id the tool is an area inside
  // window, named by that id.
  if (id == 0 && window != nullptr) {
    const HWND parent = ::GetParent(window->m_hWnd);
    info.hwnd = parent != nullptr ? parent : window->m_hWnd;
    info.uFlags = TTF_IDISHWND;
    info.uId = reinterpret_cast<UINT_PTR>(window->m_hWnd);
  } else {
    info.hwnd = window != nullptr ? window->m_hWnd : nullptr;
    info.uId = id;
  }
}

BOOL CToolTipCtrl::AddTool(CWnd* window, LPCWSTR text, LPCRECT rect, UINT_PTR id) {
  TOOLINFOW info{};
  fillTool(info, window, id);
  // The rectangle matters only for a tool with its own id; for a whole-window tool the control
  // uses the window's area.
  if (rect != nullptr) info.rect = *rect;
  info.lpszText = const_cast<LPWSTR>(text);
  return static_cast<BOOL>(SendMessage(TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&info)));
}

// The control asks through a notification to the tool's hwnd. For id 0 that is the parent window,
// if there is one, so the parent has to answer.
BOOL CToolTipCtrl::AddTool(CWnd* window, UINT, LPCRECT rect, UINT_PTR id) {
  // There are no string tables: the tool asks its window for the text.
  return AddTool(window, LPSTR_TEXTCALLBACKW, rect, id);
}

void CToolTipCtrl::DelTool(CWnd* window, UINT_PTR id) {
  TOOLINFOW info{};
  // Size and identity are enough to find the tool, so no text or rectangle is set.
  fillTool(info, window, id);
  SendMessage(TTM_DELTOOLW, 0, reinterpret_cast<LPARAM>(&info));
}

void CToolTipCtrl::UpdateTipText(LPCWSTR text, CWnd* window, UINT_PTR id) {
  TOOLINFOW info{};
  fillTool(info, window, id);
  info.lpszText = const_cast<LPWSTR>(text);
  SendMessage(TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&info));
}

// Useful for tools with a nonzero id whose area moves, for example after the window is resized. A
// null rectangle leaves the tool with an empty area.
void CToolTipCtrl::SetToolRect(CWnd* window, UINT_PTR id, LPCRECT rect) {
  TOOLINFOW info{};
  fillTool(info, window, id);
  if (rect != nullptr) info.rect = *rect;
  SendMessage(TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&info));
}

// A width of -1 removes the limit. Setting any width also lets the tip show line breaks in its
// text.
int CToolTipCtrl::SetMaxTipWidth(int width) { return static_cast<int>(SendMessage(TTM_SETMAXTIPWIDTH, 0, width)); }
int CToolTipCtrl::GetMaxTipWidth() const { return static_cast<int>(SendMessage(TTM_GETMAXTIPWIDTH)); }
// TTDT_AUTOMATIC derives all three delays from one value: 500 ms gives an initial delay of 500, a
// display time of 5000 and a reshow delay of 100.
void CToolTipCtrl::SetDelayTime(UINT delay) { SendMessage(TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(delay)); }
void CToolTipCtrl::SetDelayTime(DWORD which, int time) {
  // The time travels in the low word alone, with the high word zero.
  SendMessage(TTM_SETDELAYTIME, which, MAKELPARAM(static_cast<WORD>(time), 0));
}
int CToolTipCtrl::GetDelayTime(DWORD which) const { return static_cast<int>(SendMessage(TTM_GETDELAYTIME, which)); }
void CToolTipCtrl::Activate(BOOL activate) { SendMessage(TTM_ACTIVATE, static_cast<WPARAM>(activate)); }
// fillTool does not set TTF_SUBCLASS, so the tooltip sees no mouse messages by itself. The owner
// must relay them, typically before dispatch, or no tip appears.
void CToolTipCtrl::RelayEvent(LPMSG msg) { SendMessage(TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
int CToolTipCtrl::GetToolCount() const { return static_cast<int>(SendMessage(TTM_GETTOOLCOUNT)); }
void CToolTipCtrl::Pop() { SendMessage(TTM_POP); }

// ---- CImageList ----

CImageList::~CImageList() { DeleteImageList(); }

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow) {
  return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

// The resource ID is passed as an integer name, and the bitmap is looked up in the current
// resource module. The image count follows from the width: a 64-pixel strip with cx 16 gives 4
// images. Pixels of the mask colour become transparent.
BOOL CImageList::Create(UINT bitmapId, int cx, int grow, COLORREF mask) {
  const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(bitmapId));
  return Attach(ImageList_LoadImageW(AfxFindResourceHandle(name, RT_BITMAP), name, cx, grow, mask, IMAGE_BITMAP, 0));
}

BOOL CImageList::DeleteImageList() {
  if (m_hImageList == nullptr) return FALSE;
  // Detach clears the member before the list is destroyed, so a later call, including the
  // destructor's, finds null and does nothing.
  return ImageList_Destroy(Detach());
}

// On success this object owns the list and destroys it in its destructor. A null list or an object
// that already holds one is refused, and the caller's handle is then not taken over.
BOOL CImageList::Attach(HIMAGELIST list) {
  if (list == nullptr || m_hImageList != nullptr) return FALSE;
  m_hImageList = list;
  return TRUE;
}

// Ownership passes to the caller, who must destroy the list.
HIMAGELIST CImageList::Detach() {
  const HIMAGELIST list = m_hImageList;
  m_hImageList = nullptr;
  return list;
}

int CImageList::GetImageCount() const { return ImageList_GetImageCount(m_hImageList); }
// The pixels are copied, so the caller keeps its bitmaps. Returns the index of the first new
// image, or -1 on failure.
int CImageList::Add(CBitmap* image, CBitmap* mask) {
  return ImageList_Add(m_hImageList, image != nullptr ? static_cast<HBITMAP>(image->m_hObject) : nullptr,
                       mask != nullptr ? static_cast<HBITMAP>(mask->m_hObject) : nullptr);
}
int CImageList::Add(CBitmap* image, COLORREF mask) {
  return ImageList_AddMasked(m_hImageList, image != nullptr ? static_cast<HBITMAP>(image->m_hObject) : nullptr, mask);
}
int CImageList::Add(HICON icon) { return ImageList_AddIcon(m_hImageList, icon); }
// Later images move down by one, so saved indices must be adjusted. An index of -1 removes all
// images.
BOOL CImageList::Remove(int index) { return ImageList_Remove(m_hImageList, index); }
BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style) {
  return dc != nullptr ? ImageList_Draw(m_hImageList, index, dc->m_hDC, at.x, at.y, style) : FALSE;
}
COLORREF CImageList::SetBkColor(COLORREF color) { return ImageList_SetBkColor(m_hImageList, color); }
COLORREF CImageList::GetBkColor() const { return ImageList_GetBkColor(m_hImageList); }
