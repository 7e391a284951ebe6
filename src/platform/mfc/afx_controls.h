#pragma once
// The control wrappers: each sends its control's messages; the owner-drawn ones get their
// parent's WM_DRAWITEM / WM_MEASUREITEM (and the list box WM_VKEYTOITEM) as virtual calls
// through reflection.

#include "platform/comctl/commctrl.h"
#include "platform/mfc/afx_wnd.h"

class CDC;
class CBitmap;

class CButton : public CWnd {
  DECLARE_DYNAMIC(CButton)

 public:
  CButton() = default;
  ~CButton() override = default;

  using CWnd::Create;  // CWnd's form too (the overloads below would hide it)
  virtual BOOL Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetCheck() const;
  void SetCheck(int check);
  UINT GetState() const;
  void SetState(BOOL pushed);
  UINT GetButtonStyle() const;
  void SetButtonStyle(UINT style, BOOL redraw = TRUE);
  HICON SetIcon(HICON icon);
  HICON GetIcon() const;
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;
  // Owner-drawn buttons: drawn on the parent's WM_DRAWITEM.
  virtual void DrawItem(LPDRAWITEMSTRUCT item);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CStatic : public CWnd {
  DECLARE_DYNAMIC(CStatic)

 public:
  CStatic() = default;
  ~CStatic() override = default;

  using CWnd::Create;  // CWnd's form too (the overloads below would hide it)
  virtual BOOL Create(LPCWSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id = 0xFFFF);
  HICON SetIcon(HICON icon);
  HICON GetIcon() const;
  HBITMAP SetBitmap(HBITMAP bitmap);
  HBITMAP GetBitmap() const;
  virtual void DrawItem(LPDRAWITEMSTRUCT item);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CEdit : public CWnd {
  DECLARE_DYNAMIC(CEdit)

 public:
  CEdit() = default;
  ~CEdit() override = default;

  using CWnd::Create;  // CWnd's form too (the overloads below would hide it)
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  DWORD GetSel() const;
  void GetSel(int& start, int& end) const;
  void SetSel(DWORD selection, BOOL noScroll = FALSE);
  void SetSel(int start, int end, BOOL noScroll = FALSE);
  void ReplaceSel(LPCWSTR text, BOOL canUndo = FALSE);
  // 0: the largest limit.
  void LimitText(int limit = 0);
  void SetLimitText(UINT limit);
  UINT GetLimitText() const;
  BOOL GetModify() const;
  void SetModify(BOOL modified = TRUE);
  BOOL CanUndo() const;
  BOOL Undo();
  void EmptyUndoBuffer();
  void Clear();
  void Copy();
  void Cut();
  void Paste();
  BOOL SetReadOnly(BOOL readOnly = TRUE);
  int GetLineCount() const;
  int LineLength(int index = -1) const;
  int GetLine(int index, LPWSTR buffer, int size) const;
  int CharFromPos(CPoint point) const;
  CPoint PosFromChar(UINT index) const;
  void GetRect(LPRECT rect) const;
};

class CListBox : public CWnd {
  DECLARE_DYNAMIC(CListBox)

 public:
  CListBox() = default;
  ~CListBox() override = default;

  using CWnd::Create;  // CWnd's form too (the overloads below would hide it)
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCWSTR text);
  int InsertString(int index, LPCWSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetSel(int index) const;
  int SetSel(int index, BOOL select = TRUE);
  int GetSelCount() const;
  int GetSelItems(int capacity, int* items) const;
  int GetText(int index, LPWSTR buffer) const;
  void GetText(int index, CString& text) const;
  int GetTextLen(int index) const;
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  void* GetItemDataPtr(int index) const;
  int SetItemDataPtr(int index, void* data);
  int GetItemRect(int index, LPRECT rect) const;
  int SetItemHeight(int index, UINT height);
  int GetItemHeight(int index) const;
  int FindString(int start, LPCWSTR text) const;
  int FindStringExact(int start, LPCWSTR text) const;
  int SelectString(int start, LPCWSTR text);
  int GetTopIndex() const;
  int SetTopIndex(int index);
  int GetCaretIndex() const;
  int SetCaretIndex(int index, BOOL scroll = TRUE);
  void SetColumnWidth(int width);
  // The item nearest the point; `outside` is TRUE when the point is on no item.
  UINT ItemFromPoint(CPoint point, BOOL& outside) const;

  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT item);
  virtual void DeleteItem(LPDELETEITEMSTRUCT item);
  // The list box's answer to a key (LBS_WANTKEYBOARDINPUT): -1 default action, -2 handled, or
  // the item to act on.
  virtual int VKeyToItem(UINT key, UINT index);
  virtual int CharToItem(UINT character, UINT index);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CComboBox : public CWnd {
  DECLARE_DYNAMIC(CComboBox)

 public:
  CComboBox() = default;
  ~CComboBox() override = default;

  using CWnd::Create;  // CWnd's form too (the overloads below would hide it)
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int AddString(LPCWSTR text);
  int InsertString(int index, LPCWSTR text);
  int DeleteString(UINT index);
  void ResetContent();
  int GetCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetLBText(int index, LPWSTR buffer) const;
  void GetLBText(int index, CString& text) const;
  int GetLBTextLen(int index) const;
  DWORD_PTR GetItemData(int index) const;
  int SetItemData(int index, DWORD_PTR data);
  void* GetItemDataPtr(int index) const;
  int SetItemDataPtr(int index, void* data);
  int FindString(int start, LPCWSTR text) const;
  int FindStringExact(int start, LPCWSTR text) const;
  int SelectString(int start, LPCWSTR text);
  void ShowDropDown(BOOL show = TRUE);
  BOOL GetDroppedState() const;
  void GetDroppedControlRect(LPRECT rect) const;
  BOOL LimitText(int limit);
  DWORD GetEditSel() const;
  BOOL SetEditSel(int start, int end);
  int SetItemHeight(int index, UINT height);
  int GetItemHeight(int index) const;

  virtual void DrawItem(LPDRAWITEMSTRUCT item);
  virtual void MeasureItem(LPMEASUREITEMSTRUCT item);
  virtual int CompareItem(LPCOMPAREITEMSTRUCT item);
  virtual void DeleteItem(LPDELETEITEMSTRUCT item);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

// The control that a scroll notification names (a trackbar here).
class CScrollBar : public CWnd {
  DECLARE_DYNAMIC(CScrollBar)

 public:
  CScrollBar() = default;
  ~CScrollBar() override = default;
};

class CSliderCtrl : public CWnd {
  DECLARE_DYNAMIC(CSliderCtrl)

 public:
  CSliderCtrl() = default;
  ~CSliderCtrl() override = default;

  using CWnd::Create;  // CWnd's form too (the overloads below would hide it)
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  int GetPos() const;
  void SetPos(int position);
  void GetRange(int& minimum, int& maximum) const;
  int GetRangeMin() const;
  int GetRangeMax() const;
  void SetRange(int minimum, int maximum, BOOL redraw = FALSE);
  void SetRangeMin(int minimum, BOOL redraw = FALSE);
  void SetRangeMax(int maximum, BOOL redraw = FALSE);
  void SetTicFreq(int frequency);
  BOOL SetTic(int position);
  void ClearTics(BOOL redraw = FALSE);
  UINT GetNumTics() const;
  int GetPageSize() const;
  int SetPageSize(int size);
  int GetLineSize() const;
  int SetLineSize(int size);
  void GetThumbRect(LPRECT rect) const;
  // As the control answers: in the horizontal form for a vertical bar too.
  void GetChannelRect(LPRECT rect) const;
  void SetThumbLength(int length);
  int GetThumbLength() const;
};

class CImageList;

class CTabCtrl : public CWnd {
  DECLARE_DYNAMIC(CTabCtrl)

 public:
  CTabCtrl() = default;
  ~CTabCtrl() override = default;

  using CWnd::Create;  // CWnd's form too (the overloads below would hide it)
  virtual BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
  LONG InsertItem(int index, TCITEMW* item);
  LONG InsertItem(int index, LPCWSTR text);
  LONG InsertItem(int index, LPCWSTR text, int image);
  LONG InsertItem(UINT mask, int index, LPCWSTR text, int image, LPARAM param);
  BOOL DeleteItem(int index);
  BOOL DeleteAllItems();
  BOOL GetItem(int index, TCITEMW* item) const;
  BOOL SetItem(int index, TCITEMW* item);
  int GetItemCount() const;
  int GetCurSel() const;
  int SetCurSel(int index);
  int GetCurFocus() const;
  void SetCurFocus(int index);
  BOOL GetItemRect(int index, LPRECT rect) const;
  int HitTest(TCHITTESTINFO* info) const;
  void AdjustRect(BOOL larger, LPRECT rect);
  CImageList* SetImageList(CImageList* images);
  HIMAGELIST GetImageList() const;
  CSize SetItemSize(CSize size);
  void SetPadding(CSize size);
  int GetRowCount() const;
  // Owner-drawn tabs (TCS_OWNERDRAWFIXED).
  virtual void DrawItem(LPDRAWITEMSTRUCT item);

 protected:
  BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) override;
};

class CToolTipCtrl : public CWnd {
  DECLARE_DYNAMIC(CToolTipCtrl)

 public:
  CToolTipCtrl() = default;
  ~CToolTipCtrl() override = default;

  using CWnd::Create;  // CWnd's form too (the overloads below would hide it)
  virtual BOOL Create(CWnd* parent, DWORD style = 0);
  // A tool for a window (id 0: the whole window, TTF_IDISHWND) or for a rectangle of it.
  BOOL AddTool(CWnd* window, LPCWSTR text = LPSTR_TEXTCALLBACKW, LPCRECT rect = nullptr, UINT_PTR id = 0);
  BOOL AddTool(CWnd* window, UINT textId, LPCRECT rect = nullptr, UINT_PTR id = 0);
  void DelTool(CWnd* window, UINT_PTR id = 0);
  void UpdateTipText(LPCWSTR text, CWnd* window, UINT_PTR id = 0);
  void SetToolRect(CWnd* window, UINT_PTR id, LPCRECT rect);
  int SetMaxTipWidth(int width);
  int GetMaxTipWidth() const;
  void SetDelayTime(UINT delay);
  void SetDelayTime(DWORD which, int time);
  int GetDelayTime(DWORD which) const;
  void Activate(BOOL activate);
  void RelayEvent(LPMSG msg);
  int GetToolCount() const;
  void Pop();

 private:
  void fillTool(TOOLINFOW& info, CWnd* window, UINT_PTR id) const;
};

class CImageList : public CObject {
  DECLARE_DYNAMIC(CImageList)

 public:
  HIMAGELIST m_hImageList = nullptr;

  CImageList() = default;
  ~CImageList() override;

  BOOL Create(int cx, int cy, UINT flags, int initial, int grow);
  // From a bitmap resource of the current resource module, cx-wide images with `mask` as the
  // transparent colour.
  BOOL Create(UINT bitmapId, int cx, int grow, COLORREF mask);
  BOOL DeleteImageList();
  BOOL Attach(HIMAGELIST list);
  HIMAGELIST Detach();
  HIMAGELIST GetSafeHandle() const { return m_hImageList; }
  operator HIMAGELIST() const { return m_hImageList; }  // NOLINT: implicit, as MFC
  int GetImageCount() const;
  int Add(CBitmap* image, CBitmap* mask);
  int Add(CBitmap* image, COLORREF mask);
  int Add(HICON icon);
  BOOL Remove(int index);
  BOOL Draw(CDC* dc, int index, POINT at, UINT style);
  COLORREF SetBkColor(COLORREF color);
  COLORREF GetBkColor() const;
};
