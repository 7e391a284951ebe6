/*
 * Keeps a GDI font in step with stored settings. The language only picks a character set, which
 * takes effect when SetFont, the one public method that remakes the font, deletes the old handle
 * and runs createFont. Callers therefore set the language first and the font second, then send the
 * new handle to the windows.
 */
#include "common/controls/ApplicationFont.h"

#include <cstring>
#include <string>

#include "common/util/TranslationCatalogue.h"

namespace {

struct LanguageCharSet {
  const char* code;
  int charSet;
};

// Codes are compared whole, so "zh-tw" needs its own entry beside "zh"; a code not listed, such as
// "de", gets DEFAULT_CHARSET.
constexpr LanguageCharSet kCharSets[] = {
    {"cs", EASTEUROPE_CHARSET}, {"hu", EASTEUROPE_CHARSET}, {"pl", EASTEUROPE_CHARSET},
    {"tr", TURKISH_CHARSET},    {"ru", RUSSIAN_CHARSET},    {"ar", ARABIC_CHARSET},
    {"th", THAI_CHARSET},       {"ko", JOHAB_CHARSET},      {"zh", CHINESEBIG5_CHARSET},
    {"zh-tw", CHINESEBIG5_CHARSET}, {"el", GREEK_CHARSET},
};

}  // namespace

TApplicationFont::TApplicationFont() : m_font(new CFont) {}

TApplicationFont::TApplicationFont(const WCHAR* face, int size, int weight)
    : m_faceName(face), m_pointSize(size), m_font(new CFont), m_weight(weight) {
  createFont();
}

TApplicationFont::~TApplicationFont() {
  m_font->DeleteObject();
  delete m_font;
}

int TApplicationFont::charSetOf(const char* language) {
  if (language == nullptr) return DEFAULT_CHARSET;
  for (const LanguageCharSet& entry : kCharSets) {
    if (std::strcmp(language, entry.code) == 0) return entry.charSet;
  }
  return DEFAULT_CHARSET;
}

void TApplicationFont::SetLanguage(const char* language) {
  if (language != nullptr) {
    m_charSet = charSetOf(language);
    return;
  }
  const std::string current = getUiLanguage(nullptr);
  m_charSet = charSetOf(current.c_str());
}

void TApplicationFont::SetFont(const WCHAR* face, int size, int weight) {
  m_weight = weight;
  m_faceName = face;
  m_pointSize = size;
  // The CFont must be empty before createFont attaches a new handle to it.
  m_font->DeleteObject();
  createFont();
}

void TApplicationFont::createFont() {
  const HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
  // The negative height asks for character height without internal leading. 8 points at 96 dpi
  // give 8 * 96 / 72, rounded to 11, so -11 is passed.
  const HFONT font = CreateFontW(-MulDiv(m_pointSize, dpi, 72), 0, 0, 0, m_weight, FALSE, FALSE, FALSE,
                                 static_cast<DWORD>(m_charSet & 0xFF), OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                                 DEFAULT_QUALITY, FF_SWISS | DEFAULT_PITCH, m_faceName.GetString());
  m_font->Attach(font);
  ReleaseDC(nullptr, screen);
}

BOOL TApplicationFont::SetFontProc(HWND child, LPARAM font) {
  const auto* object = reinterpret_cast<const CFont*>(font);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(object != nullptr ? object->m_hObject : nullptr), TRUE);
  return TRUE;
}
