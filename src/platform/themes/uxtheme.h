#pragma once
// The visual-styles library. Its functions can be called directly or bound by name: the module
// "UXTHEME.DLL" is in the replacement-module table (platform/modules.h) with every function
// below as an export.
//
// The classic look is the default: IsThemeActive and IsAppThemed answer FALSE and
// OpenThemeData null, so callers draw classic controls. Tests switch the themed mode on with
// platform::setVisualStyles(true); the theme classes "BUTTON", "TAB", "EDIT", "COMBOBOX" and
// "TRACKBAR" then open, and their parts draw in a fixed look of this layer (through GDI, so the
// drawing recorder sees them; each theme call is recorded too).

#include "platform/comctl/commctrl.h"
#include "platform/gdi/gdi.h"

using HRESULT = LONG;
constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
inline bool FAILED(HRESULT hr) { return hr < 0; }

// ---- Parts and states of the classes ----
constexpr int BP_PUSHBUTTON = 1;
constexpr int BP_RADIOBUTTON = 2;
constexpr int BP_CHECKBOX = 3;
constexpr int BP_GROUPBOX = 4;
constexpr int PBS_NORMAL = 1;
constexpr int PBS_HOT = 2;
constexpr int PBS_PRESSED = 3;
constexpr int PBS_DISABLED = 4;
constexpr int PBS_DEFAULTED = 5;
// Radio buttons and check boxes: 1-4 unchecked (normal, hot, pressed, disabled), 5-8 checked,
// check boxes 9-12 mixed.
constexpr int RBS_UNCHECKEDNORMAL = 1;
constexpr int RBS_CHECKEDNORMAL = 5;
constexpr int CBS_UNCHECKEDNORMAL = 1;
constexpr int CBS_CHECKEDNORMAL = 5;
constexpr int CBS_MIXEDNORMAL = 9;
constexpr int TABP_TABITEM = 1;
constexpr int TABP_PANE = 9;
constexpr int TABP_BODY = 10;
constexpr int TIS_NORMAL = 1;
constexpr int TIS_HOT = 2;
constexpr int TIS_SELECTED = 3;
constexpr int TIS_DISABLED = 4;
constexpr int TIS_FOCUSED = 5;
// DrawThemeText's second flags.
constexpr DWORD DTT_GRAYED = 0x0001;

HTHEME OpenThemeData(HWND window, LPCWSTR classList);
HRESULT CloseThemeData(HTHEME theme);
BOOL IsThemeActive();
BOOL IsAppThemed();
// `clip` (may be null) limits what is drawn.
HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip);
HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* destination, UINT edge, UINT flags,
                      RECT* content);
HRESULT DrawThemeIcon(HTHEME theme, HDC dc, int part, int state, const RECT* rect, HIMAGELIST images, int index);
HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int length, DWORD textFlags,
                      DWORD textFlags2, const RECT* rect);
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounding, RECT* content);

namespace platform {

// Themed (true) or classic (false, the default) look; a change is announced to the calling
// thread's windows with WM_THEMECHANGED.
void setVisualStyles(bool themed);
bool visualStyles();

}  // namespace platform
