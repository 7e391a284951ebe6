/*
 * Ties dialog windows to their C++ objects, for modal and modeless dialogs alike. Creation goes
 * through createFor, which leaves the object in the thread's creating slot while the window is
 * made. WM_INITDIALOG then reaches AfxDlgProc, which finds the object by its handle and calls
 * OnInitDialog; that starts UpdateData(FALSE), the pass in which DDX_Control can attach member
 * controls. OnOK runs the exchange in the other direction before it ends the dialog.
 */
#include "platform/mfc/afx_dialog.h"

#include "platform/dialog.h"
#include "platform/mfc/afx_app.h"
#include "platform/mfc/afx_state.h"

using platform::mfc::threadState;

// An exchange without a dialog window counts as a missing control, so callers have one case to
// test: null, with the failure already recorded.
HWND CDataExchange::PrepareCtrl(int id) {
  const HWND control = m_pDlgWnd != nullptr ? ::GetDlgItem(m_pDlgWnd->m_hWnd, id) : nullptr;
  if (control == nullptr) Fail();
  return control;
}

// The early return makes repeated exchanges harmless: OnInitDialog attaches the control, and the
// pass started by OnOK finds m_hWnd set and leaves it alone. Failing twice for a missing control
// only sets the same flag again.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (pDX == nullptr || control.m_hWnd != nullptr) return;
  const HWND window = pDX->PrepareCtrl(id);
  if (window == nullptr || !control.SubclassWindow(window)) pDX->Fail();
}

IMPLEMENT_DYNAMIC(CDialog, CWnd)

CDialog::CDialog() = default;

// The template name carries the id in its low 16 bits, while m_nIDHelp keeps the full value: 70000
// would look up template 4464.
CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_lpszTemplateName(MAKEINTRESOURCEW(static_cast<WORD>(templateId))), m_nIDHelp(templateId), m_pParentWnd(parent) {}

// Only the pointer is kept, so the name must stay valid until DoModal has used it.
CDialog::CDialog(LPCWSTR templateName, CWnd* parent) : m_lpszTemplateName(templateName), m_pParentWnd(parent) {}

CDialog::~CDialog() = default;

namespace {

// Creates a dialog window with `make` while `dialog` waits to be attached to it.
template <typename Make>
HWND createFor(CDialog* dialog, Make make) {
  auto& t = threadState();
  CWnd* outer = t.creating;
  t.creating = dialog;
  const HWND window = make();
  // If the slot still holds this dialog, nobody took it during creation, and the outer value goes
  // back so that a later window is not matched with this object. Any other value is left as it is.
  if (t.creating == dialog) t.creating = outer;
  return window;
}

}  // namespace

// A null parent keeps the one given to the constructor. An object that already has a window is
// refused before any member changes.
BOOL CDialog::Create(LPCWSTR templateName, CWnd* parent) {
  if (m_hWnd != nullptr || templateName == nullptr) return FALSE;
  m_lpszTemplateName = templateName;
  if (parent != nullptr) m_pParentWnd = parent;
  const HWND parentWindow = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  const HINSTANCE module = AfxGetResourceHandle();
  const HWND window = createFor(this, [&] { return CreateDialogParamW(module, templateName, parentWindow, AfxDlgProc, 0); });
  return window != nullptr ? TRUE : FALSE;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) {
  m_nIDHelp = templateId;
  return Create(MAKEINTRESOURCEW(static_cast<WORD>(templateId)), parent);
}

BOOL CDialog::CreateIndirect(const platform::DialogTemplate* dialogTemplate, CWnd* parent) {
  if (m_hWnd != nullptr || dialogTemplate == nullptr) return FALSE;
  if (parent != nullptr) m_pParentWnd = parent;
  const HWND parentWindow = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : nullptr;
  const HINSTANCE module = AfxGetResourceHandle();
  const HWND window =
      createFor(this, [&] { return CreateDialogIndirectParamW(module, dialogTemplate, parentWindow, AfxDlgProc, 0); });
  return window != nullptr ? TRUE : FALSE;
}

INT_PTR CDialog::DoModal() {
  if (m_hWnd != nullptr || m_lpszTemplateName == nullptr) return -1;
  const HWND owner = m_pParentWnd != nullptr ? m_pParentWnd->m_hWnd : ::GetActiveWindow();
  const HINSTANCE module = AfxGetResourceHandle();
  INT_PTR result = -1;
  // DialogBoxParamW returns only when the dialog has ended, so its answer leaves through the
  // captured result; the null window handle merely satisfies createFor, whose return value is
  // ignored here.
  createFor(this, [&] {
    result = DialogBoxParamW(module, m_lpszTemplateName, owner, AfxDlgProc, 0);
    return static_cast<HWND>(nullptr);
  });
  return result;
}

void CDialog::EndDialog(int result) { ::EndDialog(m_hWnd, result); }

BOOL CDialog::OnInitDialog() {
  UpdateData(FALSE);
  return TRUE;
}

// A failed exchange leaves the dialog open, so the user can correct the input.
void CDialog::OnOK() {
  if (!UpdateData(TRUE)) return;
  EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg) {
  if (m_hWnd == nullptr || msg == nullptr) return FALSE;
  const bool key = msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST;
  const bool mouse = msg->message >= WM_MOUSEFIRST && msg->message <= WM_MOUSELAST;
  if (!key && !mouse) return FALSE;
  // Input for windows outside this dialog must go on untouched, or the dialog would take keys
  // meant for others.
  if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd)) return FALSE;
  return PreTranslateInput(msg);
}

void CDialog::SetDefID(UINT id) { ::SendMessageW(m_hWnd, DM_SETDEFID, id, 0); }

DWORD CDialog::GetDefID() const { return static_cast<DWORD>(::SendMessageW(m_hWnd, DM_GETDEFID, 0, 0)); }

// TRUE in the last argument marks the first as a window handle; NextDlgCtrl and PrevDlgCtrl pass 0
// there, which makes the first argument a direction, 0 forward and 1 back.
void CDialog::GotoDlgCtrl(CWnd* control) {
  if (control != nullptr) ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(control->m_hWnd), TRUE);
}

void CDialog::NextDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 0, 0); }

void CDialog::PrevDlgCtrl() const { ::SendMessageW(m_hWnd, WM_NEXTDLGCTL, 1, 0); }

BOOL CDialog::MapDialogRect(LPRECT rect) const { return ::MapDialogRect(m_hWnd, rect); }

// Does not call OnInitDialog itself: that call belongs to AfxDlgProc, and a second one here would
// initialise the dialog twice.
LRESULT CDialog::HandleInitDialog(WPARAM, LPARAM) { return Default(); }

INT_PTR CALLBACK AfxDlgProc(HWND dialog, UINT message, WPARAM, LPARAM) {
  if (message != WM_INITDIALOG) return FALSE;
  // A handle without a permanent CDialog gives null, and TRUE then lets the system set the initial
  // focus. Otherwise OnInitDialog's own answer decides that.
  CDialog* object = DYNAMIC_DOWNCAST(CDialog, CWnd::FromHandlePermanent(dialog));
  return object != nullptr ? object->OnInitDialog() : TRUE;
}

BEGIN_MESSAGE_MAP(CDialog, CWnd)
  ON_MESSAGE(WM_INITDIALOG, &CDialog::HandleInitDialog)
  ON_COMMAND(IDOK, &CDialog::OnOK)
  ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()
