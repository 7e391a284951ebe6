#pragma once
// CDialog and data exchange. A modeless dialog made with Create runs OnInitDialog (and with it
// DoDataExchange, where DDX_Control attaches the control objects) inside the call. IDOK and
// IDCANCEL (Enter, Escape, the buttons, WM_CLOSE) reach OnOK and OnCancel; PreTranslateMessage
// gives the dialog's keys and mouse messages to the dialog keyboard interface.

#include "platform/dialog_template.h"
#include "platform/mfc/afx_wnd.h"

class CDataExchange {
 public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_bSaveAndValidate(saveAndValidate), m_pDlgWnd(dialog) {}

  BOOL m_bSaveAndValidate;
  CWnd* m_pDlgWnd;

  // The control of the dialog with the id; null (and the exchange failed) when there is none.
  HWND PrepareCtrl(int id);
  HWND PrepareEditCtrl(int id) { return PrepareCtrl(id); }
  // Marks the exchange as failed (MFC throws here; UpdateData answers FALSE instead).
  void Fail() { m_failed = true; }
  bool failed() const { return m_failed; }

 private:
  bool m_failed = false;
};

// Attaches `control` to the dialog's control `id` by subclassing it, unless already attached.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);

class CDialog : public CWnd {
  DECLARE_DYNAMIC(CDialog)

 public:
  CDialog();
  explicit CDialog(UINT templateId, CWnd* parent = nullptr);
  explicit CDialog(LPCWSTR templateName, CWnd* parent = nullptr);
  ~CDialog() override;

  // A modeless dialog from the resource template of the current resource module
  // (AfxGetResourceHandle); FALSE when it cannot be made.
  using CWnd::Create;  // CWnd's form too (the overloads below would hide it)
  virtual BOOL Create(UINT templateId, CWnd* parent = nullptr);
  virtual BOOL Create(LPCWSTR templateName, CWnd* parent = nullptr);
  BOOL CreateIndirect(const platform::DialogTemplate* dialogTemplate, CWnd* parent = nullptr);
  // A modal dialog from the template given to the constructor (see DialogBoxParam); IDOK,
  // IDCANCEL or EndDialog's result, -1 on failure.
  virtual INT_PTR DoModal();
  void EndDialog(int result);

  virtual BOOL OnInitDialog();
  virtual void OnOK();
  virtual void OnCancel();
  BOOL PreTranslateMessage(MSG* msg) override;

  void SetDefID(UINT id);
  DWORD GetDefID() const;
  void GotoDlgCtrl(CWnd* control);
  void NextDlgCtrl() const;
  void PrevDlgCtrl() const;
  BOOL MapDialogRect(LPRECT rect) const;

 protected:
  afx_msg LRESULT HandleInitDialog(WPARAM wParam, LPARAM lParam);

  LPCWSTR m_lpszTemplateName = nullptr;
  UINT m_nIDHelp = 0;
  CWnd* m_pParentWnd = nullptr;

  DECLARE_MESSAGE_MAP()
};

// The dialog procedure of MFC dialogs: WM_INITDIALOG goes to the dialog object's OnInitDialog.
INT_PTR CALLBACK AfxDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
