#pragma once
// The public interface of the editor component (window class "Scintilla", registered by the
// replacement module "SciLexer.dll"): its message numbers, notification codes, flags and
// records, with the values of the component's documented interface. Positions are byte offsets
// into the UTF-8 text.

#include <cstddef>
#include <cstdint>

#include "platform/messages.h"

using uptr_t = std::uintptr_t;
using sptr_t = std::intptr_t;
using Sci_Position = std::ptrdiff_t;

// The direct function: the same answers as SendMessage to the window, without the window layer.
// `ptr` is what SCI_GETDIRECTPOINTER returned; a pointer of a window that is gone answers 0.
using SciFnDirect = sptr_t (*)(sptr_t ptr, unsigned int message, uptr_t wParam, sptr_t lParam);

constexpr Sci_Position INVALID_POSITION = -1;

// ---- Text ----
constexpr UINT SCI_INSERTTEXT = 2003;
constexpr UINT SCI_CLEARALL = 2004;
constexpr UINT SCI_GETLENGTH = 2006;
constexpr UINT SCI_GETCHARAT = 2007;
constexpr UINT SCI_GETCURRENTPOS = 2008;
constexpr UINT SCI_GETANCHOR = 2009;
constexpr UINT SCI_GETSTYLEAT = 2010;
constexpr UINT SCI_REDO = 2011;
constexpr UINT SCI_SELECTALL = 2013;
constexpr UINT SCI_CANREDO = 2016;
constexpr UINT SCI_POSITIONFROMPOINT = 2022;
constexpr UINT SCI_GOTOPOS = 2025;
constexpr UINT SCI_SETANCHOR = 2026;
constexpr UINT SCI_GETENDSTYLED = 2028;
constexpr UINT SCI_STARTSTYLING = 2032;
constexpr UINT SCI_SETSTYLING = 2033;
constexpr UINT SCI_SETCODEPAGE = 2037;
constexpr UINT SCI_GETCODEPAGE = 2137;
constexpr UINT SCI_GETLINEENDPOSITION = 2136;
constexpr UINT SCI_SETSELECTIONSTART = 2142;
constexpr UINT SCI_GETSELECTIONSTART = 2143;
constexpr UINT SCI_SETSELECTIONEND = 2144;
constexpr UINT SCI_GETSELECTIONEND = 2145;
constexpr UINT SCI_GETFIRSTVISIBLELINE = 2152;
constexpr UINT SCI_GETLINECOUNT = 2154;
constexpr UINT SCI_SETSEL = 2160;
constexpr UINT SCI_POINTXFROMPOSITION = 2164;
constexpr UINT SCI_POINTYFROMPOSITION = 2165;
constexpr UINT SCI_LINEFROMPOSITION = 2166;
constexpr UINT SCI_POSITIONFROMLINE = 2167;
constexpr UINT SCI_LINESCROLL = 2168;
constexpr UINT SCI_CANPASTE = 2173;
constexpr UINT SCI_CANUNDO = 2174;
constexpr UINT SCI_EMPTYUNDOBUFFER = 2175;
constexpr UINT SCI_UNDO = 2176;
constexpr UINT SCI_CUT = 2177;
constexpr UINT SCI_COPY = 2178;
constexpr UINT SCI_PASTE = 2179;
constexpr UINT SCI_CLEAR = 2180;
constexpr UINT SCI_SETTEXT = 2181;
constexpr UINT SCI_GETTEXT = 2182;
constexpr UINT SCI_GETTEXTLENGTH = 2183;
constexpr UINT SCI_GETDIRECTFUNCTION = 2184;
constexpr UINT SCI_GETDIRECTPOINTER = 2185;
constexpr UINT SCI_SETTARGETSTART = 2190;
constexpr UINT SCI_GETTARGETSTART = 2191;
constexpr UINT SCI_SETTARGETEND = 2192;
constexpr UINT SCI_GETTARGETEND = 2193;
constexpr UINT SCI_REPLACETARGET = 2194;
constexpr UINT SCI_GETFOLDLEVEL = 2223;
constexpr UINT SCI_SETENDATLASTLINE = 2277;
constexpr UINT SCI_GETENDATLASTLINE = 2278;
constexpr UINT SCI_APPENDTEXT = 2282;
constexpr UINT SCI_SETMODEVENTMASK = 2359;
constexpr UINT SCI_LINESONSCREEN = 2370;
constexpr UINT SCI_USEPOPUP = 2371;
constexpr UINT SCI_GETMODEVENTMASK = 2378;

// Messages the component does not build whose answer for "nothing found" is -1; the component
// gives that answer (see Editor::message).
constexpr UINT SCI_MARKERLINEFROMHANDLE = 2017;
constexpr UINT SCI_POSITIONFROMPOINTCLOSE = 2023;
constexpr UINT SCI_MARKERADD = 2043;
constexpr UINT SCI_MARKERNEXT = 2047;
constexpr UINT SCI_MARKERPREVIOUS = 2048;
constexpr UINT SCI_FINDTEXT = 2150;
constexpr UINT SCI_SEARCHINTARGET = 2197;
constexpr UINT SCI_BRACEMATCH = 2353;
constexpr UINT SCI_SEARCHNEXT = 2367;
constexpr UINT SCI_SEARCHPREV = 2368;
constexpr UINT SCI_AUTOCGETCURRENT = 2445;
constexpr UINT SCI_CHARPOSITIONFROMPOINTCLOSE = 2562;

// ---- Look ----
constexpr UINT SCI_STYLESETFORE = 2051;
constexpr UINT SCI_STYLESETBACK = 2052;
constexpr UINT SCI_STYLESETSIZE = 2055;
constexpr UINT SCI_STYLESETFONT = 2056;
constexpr UINT SCI_STYLEGETFORE = 2481;
constexpr UINT SCI_STYLEGETBACK = 2482;
constexpr UINT SCI_STYLEGETSIZE = 2485;
constexpr UINT SCI_CLEARCMDKEY = 2071;
constexpr UINT SCI_INDICSETSTYLE = 2080;
constexpr UINT SCI_INDICGETSTYLE = 2081;
constexpr UINT SCI_INDICSETFORE = 2082;
constexpr UINT SCI_INDICGETFORE = 2083;
constexpr UINT SCI_SETSTYLEBITS = 2090;
constexpr UINT SCI_GETSTYLEBITS = 2091;
constexpr UINT SCI_SETHSCROLLBAR = 2130;
constexpr UINT SCI_GETHSCROLLBAR = 2131;
constexpr UINT SCI_SETMARGINWIDTHN = 2242;
constexpr UINT SCI_GETMARGINWIDTHN = 2243;
constexpr UINT SCI_SETWRAPMODE = 2268;
constexpr UINT SCI_GETWRAPMODE = 2269;

// ---- Lexer ----
constexpr UINT SCI_COLOURISE = 4003;
constexpr UINT SCI_SETPROPERTY = 4004;
constexpr UINT SCI_SETKEYWORDS = 4005;
constexpr UINT SCI_SETLEXERLANGUAGE = 4006;
constexpr UINT SCI_GETSTYLEBITSNEEDED = 4011;

// ---- Keyboard commands (the targets of key bindings; also sent as messages) ----
constexpr UINT SCI_LINEDOWN = 2300;
constexpr UINT SCI_LINEDOWNEXTEND = 2301;
constexpr UINT SCI_LINEUP = 2302;
constexpr UINT SCI_LINEUPEXTEND = 2303;
constexpr UINT SCI_CHARLEFT = 2304;
constexpr UINT SCI_CHARLEFTEXTEND = 2305;
constexpr UINT SCI_CHARRIGHT = 2306;
constexpr UINT SCI_CHARRIGHTEXTEND = 2307;
constexpr UINT SCI_WORDLEFT = 2308;
constexpr UINT SCI_WORDLEFTEXTEND = 2309;
constexpr UINT SCI_WORDRIGHT = 2310;
constexpr UINT SCI_WORDRIGHTEXTEND = 2311;
constexpr UINT SCI_HOME = 2312;
constexpr UINT SCI_HOMEEXTEND = 2313;
constexpr UINT SCI_LINEEND = 2314;
constexpr UINT SCI_LINEENDEXTEND = 2315;
constexpr UINT SCI_DOCUMENTSTART = 2316;
constexpr UINT SCI_DOCUMENTSTARTEXTEND = 2317;
constexpr UINT SCI_DOCUMENTEND = 2318;
constexpr UINT SCI_DOCUMENTENDEXTEND = 2319;
constexpr UINT SCI_PAGEUP = 2320;
constexpr UINT SCI_PAGEUPEXTEND = 2321;
constexpr UINT SCI_PAGEDOWN = 2322;
constexpr UINT SCI_PAGEDOWNEXTEND = 2323;
constexpr UINT SCI_CANCEL = 2325;
constexpr UINT SCI_DELETEBACK = 2326;
constexpr UINT SCI_TAB = 2327;
constexpr UINT SCI_NEWLINE = 2329;
constexpr UINT SCI_VCHOME = 2331;
constexpr UINT SCI_VCHOMEEXTEND = 2332;
constexpr UINT SCI_DELWORDLEFT = 2335;
constexpr UINT SCI_DELWORDRIGHT = 2336;
constexpr UINT SCI_LINECUT = 2337;
constexpr UINT SCI_LINEDELETE = 2338;
constexpr UINT SCI_LINETRANSPOSE = 2339;
constexpr UINT SCI_LOWERCASE = 2340;
constexpr UINT SCI_UPPERCASE = 2341;
constexpr UINT SCI_LINESCROLLDOWN = 2342;
constexpr UINT SCI_LINESCROLLUP = 2343;
constexpr UINT SCI_DELETEBACKNOTLINE = 2344;
constexpr UINT SCI_DELLINELEFT = 2395;
constexpr UINT SCI_DELLINERIGHT = 2396;
constexpr UINT SCI_LINECOPY = 2455;
constexpr UINT SCI_SELECTIONDUPLICATE = 2469;

// Key codes of SCI_CLEARCMDKEY: letters and digits are their upper-case character codes, other
// keys these; the modifiers (SCMOD_*) stand in the high 16 bits of the key definition.
constexpr int SCK_DOWN = 300;
constexpr int SCK_UP = 301;
constexpr int SCK_LEFT = 302;
constexpr int SCK_RIGHT = 303;
constexpr int SCK_HOME = 304;
constexpr int SCK_END = 305;
constexpr int SCK_PRIOR = 306;
constexpr int SCK_NEXT = 307;
constexpr int SCK_DELETE = 308;
constexpr int SCK_INSERT = 309;
constexpr int SCK_ESCAPE = 7;
constexpr int SCK_BACK = 8;
constexpr int SCK_TAB = 9;
constexpr int SCK_RETURN = 13;
constexpr int SCMOD_NORM = 0;
constexpr int SCMOD_SHIFT = 1;
constexpr int SCMOD_CTRL = 2;
constexpr int SCMOD_ALT = 4;

// ---- Constants ----
constexpr int SC_CP_UTF8 = 65001;
constexpr int STYLE_DEFAULT = 32;
constexpr int STYLE_LINENUMBER = 33;
constexpr int STYLE_MAX = 255;
constexpr int INDIC_PLAIN = 0;
constexpr int INDIC_SQUIGGLE = 1;
constexpr int INDIC_TT = 2;
constexpr int INDIC_HIDDEN = 5;
constexpr int INDIC_MAX = 35;
// With the default five style bits, indicators 0 to 2 live in style bits 5 to 7.
constexpr int INDIC0_MASK = 0x20;
constexpr int INDIC1_MASK = 0x40;
constexpr int INDIC2_MASK = 0x80;
constexpr int INDICS_MASK = 0xE0;
constexpr int SC_WRAP_NONE = 0;
constexpr int SC_WRAP_WORD = 1;
constexpr int SC_WRAP_CHAR = 2;
constexpr int SC_FOLDLEVELBASE = 0x400;
constexpr int SC_FOLDLEVELWHITEFLAG = 0x1000;
constexpr int SC_FOLDLEVELHEADERFLAG = 0x2000;
constexpr int SC_FOLDLEVELNUMBERMASK = 0x0FFF;

// ---- Notifications (WM_NOTIFY to the parent, lParam an SCNotification) ----
constexpr UINT SCN_CHARADDED = 2001;
constexpr UINT SCN_MODIFIED = 2008;

// Modification types of SCN_MODIFIED and the event mask of SCI_SETMODEVENTMASK.
constexpr int SC_MOD_INSERTTEXT = 0x1;
constexpr int SC_MOD_DELETETEXT = 0x2;
constexpr int SC_MOD_CHANGESTYLE = 0x4;
constexpr int SC_MOD_CHANGEFOLD = 0x8;
constexpr int SC_PERFORMED_USER = 0x10;
constexpr int SC_PERFORMED_UNDO = 0x20;
constexpr int SC_PERFORMED_REDO = 0x40;
constexpr int SC_MULTISTEPUNDOREDO = 0x80;
constexpr int SC_LASTSTEPINUNDOREDO = 0x100;
constexpr int SC_MOD_BEFOREINSERT = 0x400;
constexpr int SC_MOD_BEFOREDELETE = 0x800;
constexpr int SC_MULTILINEUNDOREDO = 0x1000;
constexpr int SC_STARTACTION = 0x2000;
constexpr int SC_MODEVENTMASKALL = 0x3FFFFF;

struct SCNotification {
  NMHDR nmhdr;
  Sci_Position position;  // SCN_MODIFIED: where the text changed
  int ch;                 // SCN_CHARADDED: the character typed (its code point)
  int modifiers;
  int modificationType;  // SCN_MODIFIED: SC_MOD_* and SC_PERFORMED_* flags
  const char* text;      // SCN_MODIFIED: the inserted or deleted bytes (not terminated), or null
  Sci_Position length;   // SCN_MODIFIED: number of bytes inserted or deleted
  Sci_Position linesAdded;
  int message;
  uptr_t wParam;
  sptr_t lParam;
  Sci_Position line;
  int foldLevelNow;
  int foldLevelPrev;
  int margin;
  int listType;
  int x;
  int y;
  int token;
  Sci_Position annotationLinesAdded;
  int updated;
};

namespace platform::editor {

// The module file name that registers the window class, and the class name.
inline constexpr char kEditorModuleName[] = "SciLexer.dll";
inline constexpr char16_t kEditorClassName[] = u"Scintilla";

}  // namespace platform::editor
