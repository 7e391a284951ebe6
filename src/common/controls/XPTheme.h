#pragma once
// CXPTheme: the visual-styles library ("UXTHEME.DLL") loaded at run time with seven functions
// bound by name, and the theme data of the class "Button" opened for one window, through which
// icon buttons draw their themed faces. Nothing is loaded when the user runs the classic look
// ("Windows Standard" in HKEY_CURRENT_USER "Control Panel\Appearance" "Current"), on systems
// before version 5, or when the library or one of its functions is missing: then nothing is
// drawn and the caller draws its classic face.
//
// IsThemingActive: whether visual styles are active for the application at all (version 5.1
// on, IsAppThemed and IsThemeActive), asked afresh each time.

#include "platform/gdi/gdi.h"
#include "platform/modules.h"
#include "platform/themes/uxtheme.h"

class CXPTheme {
 public:
  CXPTheme() = default;
  ~CXPTheme();
  CXPTheme(const CXPTheme&) = delete;
  CXPTheme& operator=(const CXPTheme&) = delete;

  // Loads the library and opens the "Button" theme for the window. Called once per object.
  void Open(HWND window);
  // Closes the theme and releases the library, then loads it again and opens the theme for the
  // window (the one of the last open for the second form): the answer to a theme change.
  void Reopen(HWND window);
  void Reopen();
  // Opens the theme for another window without loading (when loaded).
  void OpenTheme(HWND window);
  // Releases the library and clears the flags.
  void Release();
  // The theme background of a part and state in the rectangle grown by one pixel on every side,
  // clipped to `clip` (null: no clip); nothing without an open theme.
  void DrawBackground(HDC dc, const RECT* rect, int part, int state, const RECT* clip);
  // The theme edge; 0 without an open theme.
  HRESULT DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags, int part, int state, RECT* content);

  // The classic-look rule: false before version 5, when the appearance key cannot be opened, or
  // when its value "Current" is "Windows Standard" (exactly).
  static bool IsThemeAllowed();

  bool isAllowed() const { return m_allowed != 0; }
  bool isOpen() const { return m_open != 0; }
  bool isBound() const { return m_bound != 0; }
  HMODULE library() const { return m_library; }
  HWND window() const { return m_window; }

 private:
  using OpenThemeDataFn = HTHEME (*)(HWND, LPCWSTR);
  using DrawThemeBackgroundFn = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, const RECT*);
  using CloseThemeDataFn = HRESULT (*)(HTHEME);
  using DrawThemeEdgeFn = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, UINT, UINT, RECT*);
  using DrawThemeIconFn = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, HIMAGELIST, int);
  using DrawThemeTextFn = HRESULT (*)(HTHEME, HDC, int, int, LPCWSTR, int, DWORD, DWORD, const RECT*);
  using GetThemeBackgroundContentRectFn = HRESULT (*)(HTHEME, HDC, int, int, const RECT*, RECT*);

  void Load();
  void openFor(HWND window);
  void closeAndRelease();

  BOOL m_allowed = FALSE;
  BOOL m_open = FALSE;
  BOOL m_bound = FALSE;
  HMODULE m_library = nullptr;
  HTHEME m_theme = nullptr;
  HWND m_window = nullptr;
  OpenThemeDataFn m_openThemeData = nullptr;
  DrawThemeBackgroundFn m_drawThemeBackground = nullptr;
  CloseThemeDataFn m_closeThemeData = nullptr;
  DrawThemeEdgeFn m_drawThemeEdge = nullptr;
  DrawThemeIconFn m_drawThemeIcon = nullptr;
  DrawThemeTextFn m_drawThemeText = nullptr;
  GetThemeBackgroundContentRectFn m_getThemeBackgroundContentRect = nullptr;
};

// The operating system's version, major in the high 16 bits and minor in the low 16 bits, read
// once.
DWORD GetOSVersion();
// Version 5.1 or later.
bool IsThemingSupported();
// IsAppThemed and IsThemeActive of "uxtheme.dll", which is released again; false when it or a
// function is missing.
bool IsAppThemeActive();
bool IsThemingActive();
