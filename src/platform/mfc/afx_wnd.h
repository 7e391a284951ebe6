#pragma once
// CWnd: an object attached to a window. Windows created through CWnd (and dialogs through
// CDialog) are attached before their first message; others are attached by subclassing
// (SubclassWindow, DDX_Control). An attached window's messages go through WindowProc: the
// message map first (OnWndMsg), then the procedure it replaced (DefWindowProc).
//
// The handle map is per thread: FromHandle gives the attached object, or a temporary object
// for a window that has none (kept while the window lives). Commands, notifications, colour
// requests, owner drawing and scrolling that a parent receives are first offered back to the
// control's own object (reflection: OnChildNotify, the WM_REFLECT_BASE entries of its map).

#include "platform/mfc/afx_cmdtarget.h"
#include "platform/mfc/afx_geometry.h"
#include "platform/mfc/afx_string.h"
#include "platform/window.h"

class CDC;
class CFont;
class CMenu;
class CScrollBar;
class CListBox;
class CDataExchange;

class CWnd : public CCmdTarget {
  DECLARE_DYNAMIC(CWnd)

 public:
  HWND m_hWnd = nullptr;

  CWnd() = default;
  // A window still attached is destroyed with its object.
  ~CWnd() override;

  // The z-order places of SetWindowPos.
  static const CWnd wndTop;
  static const CWnd wndBottom;
  static const CWnd wndTopMost;
  static const CWnd wndNoTopMost;

  // ---- The handle map ----
  static CWnd* FromHandle(HWND window);
  static CWnd* FromHandlePermanent(HWND window);
  BOOL Attach(HWND window);
  HWND Detach();
  // Attaches and routes the window's messages through this object (PreSubclassWindow first).
  BOOL SubclassWindow(HWND window);
  BOOL SubclassDlgItem(UINT id, CWnd* parent);
  HWND UnsubclassWindow();
  HWND GetSafeHwnd() const { return m_hWnd; }
  operator HWND() const { return m_hWnd; }  // NOLINT: implicit, as MFC

  // ---- Creation and destruction ----
  // A null class name makes a plain window of the class "AfxWnd".
  virtual BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                      void* context = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y, int cx, int cy,
                HWND parent, HMENU idOrMenu, LPVOID param = nullptr);
  BOOL CreateEx(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent,
                UINT id, LPVOID param = nullptr);
  virtual BOOL DestroyWindow();
  // The creation arguments before the window is made; FALSE cancels the creation.
  virtual BOOL PreCreateWindow(CREATESTRUCT& cs);

  // ---- Messages ----
  virtual LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // The procedure this object replaced (the class's, for a window MFC made), else the default.
  virtual LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam);
  // DefWindowProc with the message being handled.
  LRESULT Default();
  virtual BOOL OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  virtual BOOL OnCommand(WPARAM wParam, LPARAM lParam);
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // A parent's message about this control: the reflected entries of this object's map.
  virtual BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  BOOL ReflectChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
  static BOOL ReflectLastMsg(HWND child, LRESULT* result = nullptr);
  BOOL SendChildNotifyLastMsg(LRESULT* result = nullptr);
  virtual BOOL PreTranslateMessage(MSG* msg);
  // Key and mouse messages of this window or its children through the dialog keyboard
  // interface.
  BOOL PreTranslateInput(LPMSG msg);
  // PreTranslateMessage of each attached window from the message's window up its parents
  // (stopping after `stop`); TRUE when one claimed it.
  static BOOL WalkPreTranslateTree(HWND stop, MSG* msg);
  BOOL IsDialogMessage(LPMSG msg);
  LRESULT SendMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  BOOL PostMessage(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;
  LRESULT SendDlgItemMessage(int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const;

  // ---- Data exchange and tooltips ----
  virtual void DoDataExchange(CDataExchange* pDX);
  // Runs DoDataExchange (controls' notifications to this window are held back meanwhile);
  // FALSE when an exchange failed.
  BOOL UpdateData(BOOL saveAndValidate = TRUE);
  // Records that the window wants tooltips for its controls; previous setting returned.
  BOOL EnableToolTips(BOOL enable = TRUE);

  // ---- The window ----
  int GetDlgCtrlID() const;
  CWnd* GetDlgItem(int id) const;
  void GetDlgItem(int id, HWND* window) const;
  CWnd* GetParent() const;
  CWnd* SetParent(CWnd* parent);
  CWnd* GetWindow(UINT command) const;
  BOOL IsChild(const CWnd* window) const;
  BOOL IsWindow() const { return m_hWnd != nullptr && ::IsWindow(m_hWnd); }
  DWORD GetStyle() const;
  DWORD GetExStyle() const;
  // Changes style bits (WM_STYLECHANGING/CHANGED); with swpFlags a SetWindowPos follows (for
  // SWP_FRAMECHANGED). TRUE when the style changed.
  BOOL ModifyStyle(DWORD remove, DWORD add, UINT swpFlags = 0);
  BOOL ModifyStyleEx(DWORD remove, DWORD add, UINT swpFlags = 0);
  void SetWindowText(LPCWSTR text);
  int GetWindowText(LPWSTR buffer, int size) const;
  void GetWindowText(CString& text) const;
  int GetWindowTextLength() const;
  void SetDlgItemText(int id, LPCWSTR text);
  int GetDlgItemText(int id, CString& text) const;
  void CheckDlgButton(int id, UINT check);
  UINT IsDlgButtonChecked(int id) const;
  void SetFont(CFont* font, BOOL redraw = TRUE);
  CFont* GetFont() const;
  HICON SetIcon(HICON icon, BOOL big);
  HICON GetIcon(BOOL big) const;
  void SetRedraw(BOOL redraw = TRUE);

  void GetWindowRect(LPRECT rect) const;
  void GetClientRect(LPRECT rect) const;
  void ScreenToClient(LPPOINT point) const;
  void ScreenToClient(LPRECT rect) const;
  void ClientToScreen(LPPOINT point) const;
  void ClientToScreen(LPRECT rect) const;
  void MapWindowPoints(CWnd* to, LPPOINT points, UINT count) const;
  void MapWindowPoints(CWnd* to, LPRECT rect) const;
  void MoveWindow(int x, int y, int width, int height, BOOL repaint = TRUE);
  void MoveWindow(LPCRECT rect, BOOL repaint = TRUE);
  BOOL SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags);
  BOOL ShowWindow(int command);
  BOOL IsWindowVisible() const;
  // Enables or disables the window; nonzero when it was disabled before.
  BOOL EnableWindow(BOOL enable = TRUE);
  BOOL IsWindowEnabled() const;

  CWnd* SetFocus();
  static CWnd* GetFocus();
  CWnd* SetCapture();
  static CWnd* GetCapture();
  static CWnd* GetActiveWindow();
  CWnd* GetNextDlgTabItem(CWnd* control, BOOL previous = FALSE) const;
  CWnd* GetNextDlgGroupItem(CWnd* control, BOOL previous = FALSE) const;

  void Invalidate(BOOL erase = TRUE);
  void InvalidateRect(LPCRECT rect, BOOL erase = TRUE);
  void ValidateRect(LPCRECT rect);
  void UpdateWindow();
  BOOL RedrawWindow(LPCRECT rect = nullptr, HRGN region = nullptr,
                    UINT flags = RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
  CDC* GetDC();
  CDC* GetWindowDC();
  int ReleaseDC(CDC* dc);

  UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure = nullptr);
  BOOL KillTimer(UINT_PTR id);
  int MessageBox(LPCWSTR text, LPCWSTR caption = nullptr, UINT type = 0);

  // ---- Default handlers of the messages (each runs Default() unless said otherwise) ----
  afx_msg int OnCreate(LPCREATESTRUCT cs);
  afx_msg void OnDestroy();
  // Runs the default, detaches the object, then PostNcDestroy (which may delete the object).
  afx_msg void OnNcDestroy();
  afx_msg void OnClose();
  afx_msg void OnPaint();
  afx_msg void OnNcPaint();
  afx_msg BOOL OnEraseBkgnd(CDC* dc);
  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnSizing(UINT side, LPRECT rect);
  afx_msg void OnMove(int x, int y);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  // Offers the request to the control's own CtlColor (reflection) first: its brush, else the
  // default brush.
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  // Reflected to the control first (its HScroll/VScroll entries), else the default.
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar);
  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* scrollBar);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg void OnSetFocus(CWnd* previous);
  afx_msg void OnKillFocus(CWnd* next);
  afx_msg void OnEnable(BOOL enable);
  afx_msg BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message);
  afx_msg void OnKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnChar(UINT character, UINT repeat, UINT flags);
  afx_msg void OnSysKeyDown(UINT key, UINT repeat, UINT flags);
  afx_msg void OnSysKeyUp(UINT key, UINT repeat, UINT flags);
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnLButtonUp(UINT flags, CPoint point);
  afx_msg void OnLButtonDblClk(UINT flags, CPoint point);
  afx_msg void OnRButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnMButtonDown(UINT flags, CPoint point);
  afx_msg void OnMButtonUp(UINT flags, CPoint point);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnMouseLeave();
  afx_msg void OnContextMenu(CWnd* window, CPoint point);
  // Owner drawing is offered to the control's object (its DrawItem / MeasureItem) first.
  afx_msg void OnDrawItem(int id, LPDRAWITEMSTRUCT item);
  afx_msg void OnMeasureItem(int id, LPMEASUREITEMSTRUCT item);
  afx_msg int OnVKeyToItem(UINT key, CListBox* listBox, UINT index);
  afx_msg UINT OnGetDlgCode();
  afx_msg void OnCancelMode();
  afx_msg void OnSysColorChange();
  afx_msg void OnActivate(UINT state, CWnd* other, BOOL minimized);
  afx_msg LRESULT OnThemeChanged();
  afx_msg void OnCaptureChanged(CWnd* window);
  afx_msg LRESULT OnNcHitTest(CPoint point);

  // Used by the layer itself: the window the object was created for (before WM_NCCREATE).
  void attachCreated(HWND window);

 protected:
  explicit CWnd(HWND pseudoHandle) : m_hWnd(pseudoHandle) {}
  virtual void PreSubclassWindow();
  // After the window's last message; the object may delete itself here.
  virtual void PostNcDestroy();

  WNDPROC m_pfnSuper = nullptr;
  BOOL m_toolTips = FALSE;

  DECLARE_MESSAGE_MAP()
};

// The window procedure of every attached window.
LRESULT CALLBACK AfxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// The attached object when it is a T, else a temporary T for the window (kept while the window
// lives); null for a null handle.
CWnd* afxTemporaryWindow(HWND window, const void* typeKey, CWnd* (*make)());
template <class T>
T* afxTypedFromHandle(HWND window) {
  if (window == nullptr) return nullptr;
  if (auto* typed = dynamic_cast<T*>(CWnd::FromHandlePermanent(window))) return typed;
  static const char key = 0;
  return static_cast<T*>(afxTemporaryWindow(window, &key, [] { return static_cast<CWnd*>(new T); }));
}
