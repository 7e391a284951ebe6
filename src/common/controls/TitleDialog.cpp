/*
 * Builds and paints a header panel with a title and a subtitle. The constructor sets texts and
 * fonts before placeStatics measures them, because the fit depends on both. A borrowed flag beside
 * each font pointer records who owns it; prepareFont and setText keep the flags up to date and the
 * destructor obeys them. The object has to be on the heap, since it deletes itself in
 * PostNcDestroy.
 */
#include "common/controls/TitleDialog.h"

#include <algorithm>

#include "common/controls/ColorScheme.h"
#include "common/controls/ControlResources.h"
#include "common/util/TextFitChecker.h"

BEGIN_MESSAGE_MAP(CTitleDialog, CDialog)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr char16_t kSourceFile[] = u"TitleDialog.cpp";
constexpr LONG kTitleFontHeight = 16;
constexpr int kTextLeft = 14;
constexpr int kTextWidth = 270;
constexpr int kMaxTextHeight = 70;

}  // namespace

CTitleDialog::CTitleDialog(CWnd* parent, LPCWSTR title, LPCWSTR subtitle, CFont* titleFont, CFont* textFont) {
  const ColorScheme* scheme = ColorScheme::instance(-1);
  m_backgroundBrush.CreateSolidBrush(scheme->getColor(kBackHeader));
  m_linePen.CreatePen(PS_SOLID, 1, scheme->getColor(kPenLine));
  m_shadowPen.CreatePen(PS_SOLID, 1, scheme->getColor(kPenShadow));
  if (!Create(kDialogTitlePanel, parent)) return;
  MoveWindow(0, 0, kWidth, kHeight);
  SetDlgItemText(m_titleId, title);
  SetDlgItemText(m_subtitleId, subtitle);
  m_titleFont = prepareFont(m_titleId, titleFont, true, m_titleFontBorrowed);
  m_textFont = prepareFont(m_subtitleId, textFont, false, m_textFontBorrowed);
  placeStatics();
  TextFitChecker& checker = TextFitChecker::instance();
  checker.setWindowText(::GetDlgItem(m_hWnd, m_titleId), title != nullptr ? title : u"", u"CString(title)", kSourceFile, __LINE__);
  checker.setWindowText(::GetDlgItem(m_hWnd, m_subtitleId), subtitle != nullptr ? subtitle : u"", u"CString(subtitle)",
                        kSourceFile, __LINE__);
  ShowWindow(SW_SHOW);
}

CTitleDialog::~CTitleDialog() {
  // A borrowed font stays the caller's and has to outlive its use by the static.
  if (!m_titleFontBorrowed) delete m_titleFont;
  if (!m_textFontBorrowed) delete m_textFont;
}

// Chooses the font of one static and notes its owner in `borrowed`. If the static does not exist,
// the flag keeps its initial 1, so the given font is never deleted here.
CFont* CTitleDialog::prepareFont(int id, CFont* given, bool title, BYTE& borrowed) {
  CWnd* control = GetDlgItem(id);
  if (control == nullptr) return given;
  CFont* font = given;
  borrowed = 1;
  if (font == nullptr) {
    LOGFONTW logFont{};
    if (CFont* current = control->GetFont()) {
      current->GetLogFont(&logFont);
    } else {
      // A control that was never sent a font reports none, so the stock dialog font serves as the
      // pattern.
      GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof logFont, &logFont);
    }
    if (title) {
      // A positive height asks for a cell height, which includes the internal leading.
      logFont.lfHeight = kTitleFontHeight;
      logFont.lfWeight = FW_BOLD;
    }
    font = new CFont;
    font->CreateFontIndirect(&logFont);
    borrowed = 0;
  }
  control->SetFont(font, TRUE);
  return font;
}

void CTitleDialog::placeStatics() {
  const HWND title = ::GetDlgItem(m_hWnd, m_titleId);
  const HWND subtitle = ::GetDlgItem(m_hWnd, m_subtitleId);
  if (title == nullptr || subtitle == nullptr) return;
  TextFitChecker& checker = TextFitChecker::instance();
  SIZE titleSize{};
  SIZE subtitleSize{};
  const int titleFit = checker.checkFit(title, titleSize);
  const int subtitleFit = checker.checkFit(subtitle, subtitleSize);
  // The template's places stay when both checks answer 0 or more; a single negative answer lays
  // out both statics anew.
  if (titleFit >= 0 && subtitleFit >= 0) return;
  // A title too wide for one line wraps onto two.
  int titleHeight = titleFit == TextFitChecker::kExceedSingleLine ? 2 * titleSize.cy : titleSize.cy;
  int subtitleHeight = subtitleSize.cy;
  // A two-line title of 2 * 16 = 32 with a subtitle of 48 makes 80, over the limit, so the fixed
  // split of 25 and 45 is used, which adds up to exactly 70.
  if (titleHeight + subtitleHeight > kMaxTextHeight) {
    titleHeight = 25;
    subtitleHeight = 45;
  }
  // Short texts start at 10 and taller ones move up: heights of 32 and 30 give 67 - 62 = 5.
  const int top = std::min(67 - titleHeight - subtitleHeight, 10);
  ::MoveWindow(title, kTextLeft, top, kTextWidth, titleHeight + 1, TRUE);
  ::MoveWindow(subtitle, kTextLeft, top + titleHeight + 2, kTextWidth, subtitleHeight + 1, TRUE);
  ::ShowWindow(title, SW_SHOW);
  ::ShowWindow(subtitle, SW_SHOW);
}

// Shared by SetTitle and SetSubtitle; `font` and `borrowed` refer to the members of the static
// concerned. Without a given font the present one and its ownership stay as they are.
void CTitleDialog::setText(int id, LPCWSTR text, CFont*& font, BYTE& borrowed, CFont* given, const char16_t* expression) {
  if (given != nullptr) {
    if (!borrowed) delete font;
    font = given;
    borrowed = 1;
  }
  const HWND control = ::GetDlgItem(m_hWnd, id);
  if (control == nullptr) return;
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font != nullptr ? font->m_hObject : nullptr), TRUE);
  TextFitChecker::instance().setWindowText(control, text != nullptr ? text : u"", expression, kSourceFile, __LINE__);
}

void CTitleDialog::SetTitle(LPCWSTR text, CFont* font) {
  setText(m_titleId, text, m_titleFont, m_titleFontBorrowed, font, u"CString(title)");
}

void CTitleDialog::SetSubtitle(LPCWSTR text, CFont* font) {
  setText(m_subtitleId, text, m_textFont, m_textFontBorrowed, font, u"CString(subtitle)");
}

// Nothing is exchanged, as the texts are written straight to the statics.
void CTitleDialog::DoDataExchange(CDataExchange*) {}

BOOL CTitleDialog::OnInitDialog() {
  CDialog::OnInitDialog();
  return TRUE;
}

void CTitleDialog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // Has to be the last step: no member may be touched after it.
  delete this;
}

void CTitleDialog::OnPaint() {
  CDialog::OnPaint();
  CRect client;
  GetClientRect(&client);
  // The base class has already validated the update region, so the lines go through a window
  // context, which that region does not clip. With a client height of 104 they lie at y = 101 and
  // 102.
  CWindowDC dc(this);
  const int h = client.Height();
  CPen* previous = dc.SelectObject(&m_linePen);
  dc.MoveTo(0, h - 3);
  dc.LineTo(kWidth, h - 3);
  dc.SelectObject(&m_shadowPen);
  dc.MoveTo(0, h - 2);
  dc.LineTo(kWidth, h - 2);
  dc.SelectObject(previous);
}

HBRUSH CTitleDialog::OnCtlColor(CDC* dc, CWnd* control, UINT kind) {
  CDialog::OnCtlColor(dc, control, kind);
  if (kind == CTLCOLOR_STATIC) {
    dc->SetTextColor(ColorScheme::instance(-1)->getColor(kForeText));
    dc->SetBkMode(TRANSPARENT);
  }
  // Dialog and statics get the same brush, so the transparent texts blend into the panel.
  return m_backgroundBrush;
}
