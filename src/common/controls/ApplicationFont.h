#pragma once
// TApplicationFont: an interface font of the plug-in's windows, a face, a point size and a
// weight made into a GDI font whose character set follows the user-interface language. The UI
// controller keeps a normal and a bold one from the colour scheme's font slots; every dialog
// gives the normal one to its children through SetFontProc.

#include "platform/mfc/afx_gdi.h"

class TApplicationFont : public CObject {
 public:
  // Empty face, 8 points, weight 400, the default character set, no GDI font yet.
  TApplicationFont();
  TApplicationFont(const WCHAR* face, int size, int weight);
  ~TApplicationFont() override;

  // The character set of a language code ("el", "ru", ...; compared whole and exactly); a null
  // code stands for the current user-interface language. The font is remade by the next SetFont.
  void SetLanguage(const char* language);
  // Stores weight, face and size and makes the GDI font again.
  void SetFont(const WCHAR* face, int size, int weight);
  // The font object (for WM_SETFONT and selection); never null, its handle null until made.
  CFont* GetFont() const { return m_font; }

  // EnumChildWindows callback: WM_SETFONT with the CFont* given as `font` (0 for none), redraw
  // on; goes on with the next child.
  static BOOL SetFontProc(HWND child, LPARAM font);

  // The character set of a language code.
  static int charSetOf(const char* language);

  const CString& faceName() const { return m_faceName; }
  int pointSize() const { return m_pointSize; }
  int weight() const { return m_weight; }
  int charSet() const { return m_charSet; }

 private:
  void createFont();

  CString m_faceName;
  int m_pointSize = 8;
  CFont* m_font;
  int m_weight = FW_NORMAL;
  int m_charSet = DEFAULT_CHARSET;
};
