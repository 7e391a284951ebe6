/*
 * Draws a group box with a rounded frame and a caption set into its top line. OnPaint works
 * through a memory context: outside colour first, then the frame, the contents a derived class
 * adds in DrawContents, and the caption last. The caption is kept in m_caption with a blank on
 * each side, taken from SetCaption or, while that is empty, from the window text.
 */
#include "common/controls/XPGroupBox.h"

#include "common/controls/ColorScheme.h"
#include "common/controls/MemDC.h"

namespace {

constexpr int kCornerDiameter = 10;
constexpr int kCaptionIndent = 10;

}  // namespace

IMPLEMENT_DYNAMIC(CXPGroupBox, CButton)

BEGIN_MESSAGE_MAP(CXPGroupBox, CButton)
  ON_WM_PAINT()
END_MESSAGE_MAP()

CXPGroupBox::CXPGroupBox()
    : m_captionBackColor(ColorScheme::instance()->getColor(kBackGroupBox)),
      m_textColor(ColorScheme::instance()->getColor(kForeGroupBox)),
      m_fillColor(ColorScheme::instance()->getColor(kBackGroupBox)),
      m_frameColor(ColorScheme::instance()->getColor(kPenGroupBox)),
      m_outsideColor(ColorScheme::instance()->getColor(kBackBody)) {
  m_fillBrush.CreateSolidBrush(m_fillColor);
  m_captionBrush.CreateSolidBrush(m_fillColor);
  m_spareBrush.CreateSolidBrush(m_fillColor);
  m_hollowBrush.CreateStockObject(NULL_BRUSH);
}

CXPGroupBox::~CXPGroupBox() = default;

// BS_ICON keeps the system from drawing the caption.
BOOL CXPGroupBox::PreCreateWindow(CREATESTRUCT& cs) {
  cs.style |= BS_ICON;
  return CButton::PreCreateWindow(cs);
}

BOOL CXPGroupBox::Create(LPCWSTR caption, DWORD style, const RECT& rect, CWnd* parent, UINT id) {
  return CButton::Create(caption, style | BS_ICON, rect, parent, id);
}

// Runs for created and for subclassed windows alike, so a control from a dialog template, which
// skips PreCreateWindow here, gets BS_ICON and a caption font too.
void CXPGroupBox::PreSubclassWindow() {
  ModifyStyle(0, BS_ICON);
  auto font = reinterpret_cast<HFONT>(SendMessage(WM_GETFONT));
  if (font == nullptr) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  GetObjectW(font, sizeof m_captionLogFont, &m_captionLogFont);
  // The old font has to go first, because a CFont that still holds a handle cannot take a new one.
  m_captionFont.DeleteObject();
  m_captionFont.CreateFontIndirect(&m_captionLogFont);
  CButton::PreSubclassWindow();
}

void CXPGroupBox::SetCaption(LPCWSTR text) {
  if (m_hWnd == nullptr) return;
  // The window text itself stays unchanged. An empty text becomes two blanks, which is not empty,
  // so OnPaint does not fall back to the window text.
  m_caption = CString(u" ") + text + u" ";
  redraw();
}

void CXPGroupBox::SetCaptionFont(LOGFONTW font) {
  m_captionLogFont = font;
  m_captionFont.DeleteObject();
  m_captionFont.CreateFontIndirect(&m_captionLogFont);
  if (m_hWnd != nullptr) redraw();
}

void CXPGroupBox::DrawContents(CRect*, CDC*) {}

// Repaints the box at once and then the parent's area beneath it.
void CXPGroupBox::redraw() {
  RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  CWnd* parent = GetParent();
  if (parent == nullptr) return;
  CRect onParent;
  GetWindowRect(&onParent);
  parent->ScreenToClient(&onParent);
  parent->InvalidateRect(&onParent, TRUE);
  parent->UpdateWindow();
}

void CXPGroupBox::OnPaint() {
  CPaintDC paint(this);
  CRect area;
  GetClientRect(&area);
  area.DeflateRect(1, 1);
  controls::CMemDC dc(&paint, area);
  // Selected before the caption is measured, as its extent decides where the frame and the gap
  // lie.
  CFont* oldFont = dc.SelectObject(&m_captionFont);
  if (m_caption.IsEmpty()) {
    CString text;
    GetWindowText(text);
    if (!text.IsEmpty()) m_caption = CString(u" ") + text + u" ";
  }
  const CSize caption = m_caption.IsEmpty() ? CSize(0, 0) : dc.GetTextExtent(m_caption);
  dc.FillSolidRect(&area, m_outsideColor);
  {
    CPen frame(PS_SOLID, 1, m_frameColor);
    CPen* oldPen = dc.SelectObject(&frame);
    CBrush* oldBrush = dc.SelectObject(&m_captionBrush);
    // The frame's top runs through the middle of the caption: with area.top = 1 and a caption 16
    // high it lies at y = 9.
    dc.RoundRect(area.left, area.top + caption.cy / 2, area.right, area.bottom, kCornerDiameter, kCornerDiameter);
    // Closed shapes drawn by DrawContents stay unfilled unless it selects a brush of its own.
    dc.SelectObject(&m_hollowBrush);
    DrawContents(&area, &dc);
    dc.SelectObject(oldBrush);
    // The pen is local to this block and has to leave the context before it is destroyed.
    dc.SelectObject(oldPen);
  }
  // The caption stands in a gap of the frame's top line.
  const CRect band(area.left + kCaptionIndent, area.top, area.left + kCaptionIndent + caption.cx, area.top + caption.cy);
  dc.IntersectClipRect(&band);
  dc.FillSolidRect(band.left, band.top, band.Width(), caption.cy / 2, m_outsideColor);
  // The lower part takes the remainder, so an odd height leaves no gap: 15 splits into 7 and 8.
  dc.FillSolidRect(band.left, band.top + caption.cy / 2, band.Width(), band.Height() - caption.cy / 2, m_captionBackColor);
  // Read again at each paint, so the text follows a scheme change, while the other colours date
  // from construction.
  m_textColor = ColorScheme::instance()->getColor(kForeGroupBox);
  dc.SetTextColor(m_textColor);
  dc.SetBkMode(TRANSPARENT);
  CRect text = band;
  // DT_NOCLIP lifts the limit of the text rectangle, but the clip region set above still holds.
  dc.DrawText(m_caption, &text, DT_SINGLELINE | DT_VCENTER | DT_NOCLIP);
  dc.SelectClipRgn(nullptr);
  dc.SelectObject(oldFont);
}
