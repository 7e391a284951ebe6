/*
 * Keeps the per-module application data and answers the Afx functions from it. Each thread has a
 * pointer to its current module state; while that is null, one static state serves. Constructing a
 * CWinApp registers it in the current state, and AfxWinInit then fills in the handles there and in
 * the application. Lookups therefore depend on which AFX_MAINTAIN_STATE2 scope is active on the
 * calling thread.
 */
#include "platform/mfc/afx_app.h"

#include "platform/modal_fakes.h"

namespace {

// Returns a reference so that AFX_MAINTAIN_STATE2 can both save and overwrite the slot.
AFX_MODULE_STATE*& currentState() {
  thread_local AFX_MODULE_STATE* state = nullptr;
  return state;
}

}  // namespace

AFX_MODULE_STATE* AfxGetStaticModuleState() {
  static AFX_MODULE_STATE state;
  return &state;
}

AFX_MODULE_STATE* AfxGetModuleState() {
  AFX_MODULE_STATE* state = currentState();
  return state != nullptr ? state : AfxGetStaticModuleState();
}

AFX_MAINTAIN_STATE2::AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state) : m_previous(currentState()) {
  currentState() = state;
}

// Scopes on a thread must end in reverse order, or an outdated pointer is put back.
AFX_MAINTAIN_STATE2::~AFX_MAINTAIN_STATE2() { currentState() = m_previous; }

IMPLEMENT_DYNAMIC(CWinThread, CCmdTarget)
IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BOOL CWinThread::InitInstance() { return TRUE; }

int CWinThread::ExitInstance() { return 0; }

BOOL CWinThread::PreTranslateMessage(MSG* msg) {
  if (msg == nullptr || msg->hwnd == nullptr) return FALSE;
  return CWnd::WalkPreTranslateTree(m_pMainWnd != nullptr ? m_pMainWnd->m_hWnd : nullptr, msg);
}

BOOL CWinThread::OnIdle(LONG) { return FALSE; }

// The name is kept as a pointer, so its text must outlive the application. m_hInstance stays null
// if AfxWinInit has not run yet.
CWinApp::CWinApp(LPCWSTR appName) : m_pszAppName(appName) {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  state->m_pCurrentWinApp = this;
  state->m_lpszCurrentAppName = appName;
  m_hInstance = state->m_hCurrentInstanceHandle;
}

CWinApp::~CWinApp() {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  // An application registered later stays in place.
  if (state->m_pCurrentWinApp == this) state->m_pCurrentWinApp = nullptr;
}

CWinApp* AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

HINSTANCE AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }

void AfxSetResourceHandle(HINSTANCE module) { AfxGetModuleState()->m_hCurrentResourceHandle = module; }

HINSTANCE AfxFindResourceHandle(LPCWSTR, LPCWSTR) { return AfxGetResourceHandle(); }

BOOL AfxWinInit(HINSTANCE instance, HINSTANCE, LPWSTR, int) {
  AFX_MODULE_STATE* state = AfxGetModuleState();
  state->m_hCurrentInstanceHandle = instance;
  state->m_hCurrentResourceHandle = instance;
  if (state->m_pCurrentWinApp != nullptr) state->m_pCurrentWinApp->m_hInstance = instance;
  return TRUE;
}

BOOL AfxOleInit() { return TRUE; }

void AfxEnableControlContainer() {}

int AfxMessageBox(LPCWSTR text, UINT type, UINT) {
  const CWinApp* app = AfxGetApp();
  const LPCWSTR caption = app != nullptr && app->m_pszAppName != nullptr ? app->m_pszAppName : u"";
  return MessageBoxW(::GetActiveWindow(), text, caption, type);
}
