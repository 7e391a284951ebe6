/*
 * Draws the button in two passes: the erase handler paints the face, and the paint handler writes
 * the caption over it. The input, focus, enable, check and theme handlers draw nothing themselves;
 * they call repaint(), which invalidates with erasing so that both passes run. The face comes from
 * the skin if one is loaded for a push button, otherwise from the visual style, otherwise from
 * classic frame controls. The skin is loaded before the window is subclassed and again on a theme
 * change, and the erase pass works out the state that the skin drawing reads.
 */
#include "common/controls/ColoredButton.h"

#include <algorithm>

#include "common/controls/ColorScheme.h"
#include "platform/resources.h"
#include "platform/themes/uxtheme.h"

IMPLEMENT_DYNAMIC(CColoredButton, CButton)

BEGIN_MESSAGE_MAP(CColoredButton, CButton)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_WM_KILLFOCUS()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_SETFOCUS()
  ON_WM_ENABLE()
  ON_WM_THEMECHANGED()
END_MESSAGE_MAP()

namespace {

UINT frameTypeOf(int kind) {
  switch (kind) {
    case CColoredButton::kRadioButton: return DFCS_BUTTONRADIO;
    case CColoredButton::kCheckBox: return DFCS_BUTTONCHECK;
    default: return DFCS_BUTTONPUSH;
  }
}

// The most group members a radio check repaints: a guard against a group that never comes back
// to the button.
constexpr int kMaxGroupMembers = 1024;

}  // namespace

CColoredButton::CColoredButton() : CColoredButton(kPushButton) {}

// The scheme's colours are copied here once; the setters replace them afterwards, and a theme
// change reloads the skin but not the colours.
CColoredButton::CColoredButton(int kind)
    : m_faceColor(ColorScheme::instance(-1)->getColor(kBackButton)),
      m_backColor(ColorScheme::instance(-1)->getColor(kBackBody)),
      m_textColor(ColorScheme::instance(-1)->getColor(kForeButton)),
      m_kind(kind),
      m_frameType(frameTypeOf(kind)) {}

CColoredButton::~CColoredButton() {
  if (m_skinBitmap != nullptr) DeleteObject(m_skinBitmap);
}

// TRUE asks for an erase as well. Without it only the caption would be redrawn, over the old face.
void CColoredButton::repaint() { Invalidate(TRUE); }

void CColoredButton::SetCheck(int check) {
  SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
  repaint();
}

// Walks the dialog group from the member after this one until the walk returns to this window's
// handle. The other members are only invalidated, not sent a check message, so their check state
// must be changed elsewhere.
void CColoredButton::SetRadioCheck(int check) {
  SendMessage(BM_SETCHECK, static_cast<WPARAM>(check));
  if (check == 0) return;
  if (CWnd* parent = GetParent()) {
    CWnd* member = parent->GetNextDlgGroupItem(this);
    for (int n = 0; member != nullptr && member->m_hWnd != m_hWnd && n < kMaxGroupMembers; ++n) {
      member->Invalidate(TRUE);
      member = parent->GetNextDlgGroupItem(member);
    }
  }
  repaint();
}

// The result is the base class's: nonzero if the window was disabled before the call.
BOOL CColoredButton::EnableWindow(BOOL enable) {
  const BOOL wasDisabled = CWnd::EnableWindow(enable);
  repaint();
  return wasDisabled;
}

void CColoredButton::PreSubclassWindow() {
  loadSkin();
  CButton::PreSubclassWindow();
}

// Can run again during the button's life, so it first frees the old bitmap and resets the fields.
// With no path or a failed load the handle stays null, and the erase handler then takes the theme
// or classic branch.
void CColoredButton::loadSkin() {
  if (m_skinBitmap != nullptr) DeleteObject(m_skinBitmap);
  m_skinBitmap = nullptr;
  m_skinFrameCount = kSkinFrames;
  m_skinFrameOffset = 0;
  m_skinMargins = SkinMargins{};
  const std::u16string path = ColorScheme::instance(-1)->getBitmapPath(kSkinPushButton);
  if (path.empty()) return;
  m_skinBitmap = static_cast<HBITMAP>(LoadImageW(nullptr, path.c_str(), IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  // A skin whose frames are smaller than the margins cannot be sliced: the classic face is used.
  BITMAP info{};
  // The height test is for one frame: a bitmap 100 pixels high with five frames must fit the
  // vertical margins into 20.
  if (m_skinBitmap != nullptr && (GetObjectW(m_skinBitmap, sizeof info, &info) != static_cast<int>(sizeof info) ||
                                  info.bmWidth < m_skinMargins.horizontal ||
                                  info.bmHeight / m_skinFrameCount < m_skinMargins.vertical)) {
    DeleteObject(m_skinBitmap);
    m_skinBitmap = nullptr;
  }
}

// Later tests override earlier ones, so disabled wins over pressed, pressed over hot, and hot over
// defaulted. The cursor position is read at the moment of drawing.
int CColoredButton::faceState() {
  const UINT buttonState = GetState();
  int state = PBS_NORMAL;
  // Push buttons only: for a box, state 5 would mean checked and normal.
  if (m_kind == kPushButton && (buttonState & BST_FOCUS) != 0) state = PBS_DEFAULTED;
  CRect client;
  GetClientRect(&client);
  POINT cursor{};
  GetCursorPos(&cursor);
  ScreenToClient(&cursor);
  if (client.PtInRect(cursor)) state = PBS_HOT;
  if ((buttonState & BST_PUSHED) != 0) state = PBS_PRESSED;
  if (!IsWindowEnabled()) state = PBS_DISABLED;
  const int check = static_cast<int>(buttonState & (BST_CHECKED | BST_INDETERMINATE));
  // Box states come in groups of four per check value: hot (2) and checked (1) give 2 + 4 * 1 = 6,
  // the checked hot state; disabled (4) and indeterminate (2) give 12.
  if (m_kind != kPushButton) return state + 4 * check;
  // A push button has five states only: a checked push-like button shows as pressed.
  if (check != 0 && state != PBS_DISABLED) state = PBS_PRESSED;
  return state;
}

BOOL CColoredButton::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  const HTHEME theme = OpenThemeData(m_hWnd, u"BUTTON");
  // Must be set before drawSkinFace, which picks its frame from m_state.
  m_state = faceState();
  if (m_kind == kPushButton && m_skinBitmap != nullptr) {
    drawSkinFace(dc, client);
  } else {
    // The colour around the button shows beside the box and in the face's corners.
    dc->FillSolidRect(&client, m_backColor);
    CRect box = client;
    if (m_kind != kPushButton) box.right = box.left + kBoxWidth;
    if (theme != nullptr) {
      // The kind doubles as the theme part number: 1 push button, 2 radio button, 3 check box.
      DrawThemeBackground(theme, dc->m_hDC, m_kind, m_state, &box, nullptr);
    } else {
      UINT state = m_frameType;
      if (m_kind == kPushButton) {
        if (m_state == PBS_PRESSED) state |= DFCS_PUSHED;
      } else if (GetCheck() != 0) {
        // The classic box has one checked look here, so an indeterminate check is drawn as checked
        // too.
        state |= DFCS_CHECKED;
      }
      if (!IsWindowEnabled()) state |= DFCS_INACTIVE;
      dc->DrawFrameControl(&box, DFC_BUTTON, state);
    }
  }
  if (theme != nullptr) CloseThemeData(theme);
  return CButton::OnEraseBkgnd(dc);
}

// Composes the face in a memory bitmap and copies it over in one step, so no half-drawn face
// shows. The bitmap is kept between calls and made anew only when the client size changes.
void CColoredButton::drawSkinFace(CDC* dc, const CRect& client) {
  const CSize size = client.Size();
  if (m_bufferBitmap.m_hObject == nullptr || m_bufferSize.cx != size.cx || m_bufferSize.cy != size.cy) {
    m_bufferBitmap.DeleteObject();
    // Made compatible with the target dc, because a new memory DC holds a monochrome bitmap and
    // would give another one.
    m_bufferBitmap.CreateCompatibleBitmap(dc, size.cx, size.cy);
    m_bufferSize = size;
  }
  CDC memory;
  if (m_bufferBitmap.m_hObject == nullptr || !memory.CreateCompatibleDC(dc)) return;
  CBitmap* previous = memory.SelectObject(&m_bufferBitmap);
  int state = m_state;
  if (IsWindowEnabled()) {
    if (state == PBS_DISABLED) state = PBS_NORMAL;
  } else {
    state = PBS_DISABLED;
  }
  // States count from 1 and frames from 0: pressed (3) takes frame 2, defaulted (5) frame 4. A
  // result out of range falls back to the normal frame.
  int frame = m_skinFrameOffset + state - 1;
  if (frame < 0 || frame >= m_skinFrameCount) frame = 0;
  BITMAP info{};
  GetObjectW(m_skinBitmap, sizeof info, &info);
  CDC skin;
  bool drawn = false;
  if (skin.CreateCompatibleDC(dc)) {
    const HGDIOBJ oldSkin = ::SelectObject(skin.m_hDC, m_skinBitmap);
    drawn = drawNineSlice(memory.m_hDC, size.cx, size.cy, skin.m_hDC,
                          skinFrameRect(info.bmWidth, info.bmHeight, m_skinFrameCount, frame), m_skinMargins);
    ::SelectObject(skin.m_hDC, oldSkin);
  }
  if (!drawn) {
    // Too small for the skin's margins: the classic face.
    CRect face(0, 0, size.cx, size.cy);
    memory.FillSolidRect(&face, m_backColor);
    UINT frameState = DFCS_BUTTONPUSH | (state == PBS_PRESSED ? DFCS_PUSHED : 0u);
    if (!IsWindowEnabled()) frameState |= DFCS_INACTIVE;
    memory.DrawFrameControl(&face, DFC_BUTTON, frameState);
  }
  dc->BitBlt(client.left, client.top, size.cx, size.cy, &memory, 0, 0, SRCCOPY);
  // The member bitmap must be out of the DC before it can be deleted at the next size change.
  memory.SelectObject(previous);
}

void CColoredButton::OnPaint() {
  CPaintDC dc(this);
  CRect area;
  GetClientRect(&area);
  // One line with an ellipsis; a button made multi-line (BS_MULTILINE) wraps its caption at
  // word breaks, the lines centred vertically as the one line is.
  const bool wrapped = (GetStyle() & BS_MULTILINE) != 0;
  UINT format = wrapped ? DT_WORDBREAK : DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS;
  if (m_kind == kPushButton) {
    format |= DT_CENTER;
  } else {
    area.left += kBoxWidth;
  }
  dc.SetTextColor(IsWindowEnabled() ? m_textColor : m_disabledTextColor);
  // Keeps the face from the erase pass visible behind the letters.
  dc.SetBkMode(TRANSPARENT);
  CFont* font = GetFont();
  // A paint DC starts with the system font, so the button's own font has to be selected.
  CFont* previous = font != nullptr ? dc.SelectObject(font) : nullptr;
  CString text;
  GetWindowText(text);
  // DT_VCENTER works for single lines only, so wrapped text is measured first in a copy of the
  // area. In an area 40 high, text 26 high moves the top down by 7; text taller than the area
  // starts at its top.
  if (wrapped) {
    CRect lines = area;
    dc.DrawText(text, &lines, format | DT_CALCRECT);
    area.top += std::max(0, (area.Height() - lines.Height()) / 2);
  }
  dc.DrawText(text, &area, format);
  if (previous != nullptr) dc.SelectObject(previous);
}

// Focus decides between the normal and the defaulted face, so both focus changes repaint.
void CColoredButton::OnKillFocus(CWnd* next) {
  repaint();
  CButton::OnKillFocus(next);
}

void CColoredButton::OnSetFocus(CWnd* previous) {
  CButton::OnSetFocus(previous);
  repaint();
}

void CColoredButton::OnLButtonDown(UINT flags, CPoint point) {
  CButton::OnLButtonDown(flags, point);
  repaint();
}

// The base call can run the parent's click handler, so the repaint is requested before it.
// Invalidating only queues the drawing, which therefore still sees the released state.
void CColoredButton::OnLButtonUp(UINT flags, CPoint point) {
  repaint();
  CButton::OnLButtonUp(flags, point);
}

void CColoredButton::OnEnable(BOOL) { repaint(); }

LRESULT CColoredButton::OnThemeChanged() {
  loadSkin();
  repaint();
  return CButton::OnThemeChanged();
}
