#pragma once
// The application object and the module state. A module (the plug-in) has one static module
// state holding its application object, its instance handle and the module its resources come
// from; AFX_MANAGE_STATE makes a module's state the current one for the rest of a scope.

#include "platform/mfc/afx_wnd.h"

class CWinApp;

struct AFX_MODULE_STATE {
  CWinApp* m_pCurrentWinApp = nullptr;
  HINSTANCE m_hCurrentInstanceHandle = nullptr;
  HINSTANCE m_hCurrentResourceHandle = nullptr;
  LPCWSTR m_lpszCurrentAppName = nullptr;
};

// The state current on the calling thread (the module's static state unless a scope switched).
AFX_MODULE_STATE* AfxGetModuleState();
// The module's own state.
AFX_MODULE_STATE* AfxGetStaticModuleState();

// Makes a module state current until the end of its scope.
class AFX_MAINTAIN_STATE2 {
 public:
  explicit AFX_MAINTAIN_STATE2(AFX_MODULE_STATE* state);
  ~AFX_MAINTAIN_STATE2();
  AFX_MAINTAIN_STATE2(const AFX_MAINTAIN_STATE2&) = delete;
  AFX_MAINTAIN_STATE2& operator=(const AFX_MAINTAIN_STATE2&) = delete;

 private:
  AFX_MODULE_STATE* m_previous;
};
#define AFX_MANAGE_STATE(state) AFX_MAINTAIN_STATE2 _ctlState(state)

class CWinThread : public CCmdTarget {
  DECLARE_DYNAMIC(CWinThread)

 public:
  CWinThread() = default;
  ~CWinThread() override = default;

  CWnd* m_pMainWnd = nullptr;

  virtual BOOL InitInstance();
  virtual int ExitInstance();
  // PreTranslateMessage of the attached windows from the message's window up through its
  // parents (CWnd::WalkPreTranslateTree); FALSE for a thread message.
  virtual BOOL PreTranslateMessage(MSG* msg);
  virtual BOOL OnIdle(LONG count);
};

class CWinApp : public CWinThread {
  DECLARE_DYNAMIC(CWinApp)

 public:
  // Becomes the application object of the current module state.
  explicit CWinApp(LPCWSTR appName = nullptr);
  ~CWinApp() override;

  HINSTANCE m_hInstance = nullptr;
  LPCWSTR m_pszAppName = nullptr;
};

CWinApp* AfxGetApp();
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE module);
// The module that holds a resource: the current resource module.
HINSTANCE AfxFindResourceHandle(LPCWSTR name, LPCWSTR type);
// Sets the current module state's instance and resource handles (and the application's).
BOOL AfxWinInit(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int show);
// Nothing to initialise here: TRUE.
BOOL AfxOleInit();
void AfxEnableControlContainer();
// A message box owned by the active window, titled with the application's name.
int AfxMessageBox(LPCWSTR text, UINT type = 0, UINT helpId = 0);
