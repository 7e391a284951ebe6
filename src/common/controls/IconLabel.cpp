// CIconLabel: its state, colours, options, tooltip, cursor and the messages it answers. The
// drawing and the images are in IconLabelPaint.cpp.
#include "common/controls/IconLabel.h"

#include <algorithm>

#include "platform/image_objects.h"
#include "platform/resources.h"
#include "platform/system_params.h"

namespace {

// In pixels: a longer text wraps onto further lines.
constexpr int kTooltipWidth = 400;
// A tool that is added with a rectangle needs a non-zero id; UpdateTipText finds the tool again by
// the same id.
constexpr UINT_PTR kTooltipId = 1;

}  // namespace

BEGIN_MESSAGE_MAP(CIconLabel, CButton)
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_KILLFOCUS()
  ON_WM_CANCELMODE()
  ON_WM_ACTIVATE()
  ON_WM_ENABLE()
  ON_WM_SETCURSOR()
  ON_WM_GETDLGCODE()
  ON_WM_CTLCOLOR_REFLECT()
  ON_MESSAGE(BM_SETSTYLE, &CIconLabel::OnSetStyle)
  ON_MESSAGE(BM_SETCHECK, &CIconLabel::OnSetCheck)
  ON_MESSAGE(BM_GETCHECK, &CIconLabel::OnGetCheck)
  ON_WM_SYSCOLORCHANGE()
END_MESSAGE_MAP()

CIconLabel::CIconLabel() { SetDefaultColors(FALSE); }

// The cursor was loaded without LR_SHARED, so the label has to destroy it itself, as it does the
// images.
CIconLabel::~CIconLabel() {
  freeImages();
  if (m_cursor != nullptr) DestroyCursor(m_cursor);
  discardBackground();
}

// The window test lets the setters run before the window exists, as the constructor does through
// SetDefaultColors.
void CIconLabel::repaintIf(BOOL repaint) {
  if (repaint && m_hWnd != nullptr) Invalidate();
}

// The button type has to be read before ModifyStyle replaces it with BS_OWNERDRAW; afterwards only
// m_buttonType, m_checkBox and m_default still tell what the dialog template asked for.
void CIconLabel::PreSubclassWindow() {
  m_buttonType = GetStyle() & 0x1Fu;
  // Check boxes and radio buttons (types with bit 1) keep a check state.
  m_checkBox = (m_buttonType & BS_CHECKBOX) != 0 ? TRUE : FALSE;
  // Being the default button is kept as a flag apart from the type, because OnSetStyle changes it
  // while the label is in use.
  if (m_buttonType == BS_DEFPUSHBUTTON) {
    m_default = TRUE;
    m_buttonType = BS_PUSHBUTTON;
  }
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

DWORD CIconLabel::AddIcon(UINT id, int cx, int cy) {
  const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(id));
  // Without LR_SHARED the icon is a private copy, which AddIconHandle can take over and destroy.
  // Without LR_DEFAULTSIZE a size of 0 means the size stored in the resource.
  const auto icon = static_cast<HICON>(LoadImageW(AfxFindResourceHandle(name, RT_GROUP_ICON), name, IMAGE_ICON, cx, cy, 0));
  if (icon == nullptr) return kInvalidResource;
  return AddIconHandle(icon);
}

// Ownership passes with any non-null icon, even when it is not kept: each path either stores or
// destroys it, so the caller must not use the handle to clean up afterwards. A refused fourth icon
// also answers kOk; only GetIconCount shows that nothing was added.
DWORD CIconLabel::AddIconHandle(HICON icon) {
  if (icon == nullptr) return kInvalidResource;
  if (m_iconCount >= 3) {
    DestroyIcon(icon);
    repaintIf(TRUE);
    return kOk;
  }
  ICONINFO info{};
  if (!GetIconInfo(icon, &info)) {
    DestroyIcon(icon);
    return kInvalidResource;
  }
  // The two bitmaps that GetIconInfo made are the caller's to free.
  if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
  if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
  Icon& slot = m_icons[m_iconCount++];
  slot.handle = icon;
  // For an icon, GetIconInfo reports the centre as the hotspot, so twice that is the size: a 32 by
  // 32 icon has its hotspot at 16, 16.
  slot.width = static_cast<int>(info.xHotspot) * 2;
  slot.height = static_cast<int>(info.yHotspot) * 2;
  repaintIf(TRUE);
  return kOk;
}

DWORD CIconLabel::SetState(int index) {
  if (index < 0 || index >= m_iconCount) return kBadParam;
  m_state = index;
  repaintIf(TRUE);
  return kOk;
}

DWORD CIconLabel::SetColor(BYTE index, COLORREF color, BOOL repaint) {
  if (index >= kColorCount) return kInvalidIndex;
  m_colors[index] = color;
  repaintIf(repaint);
  return kOk;
}

DWORD CIconLabel::GetColor(BYTE index, COLORREF* color) const {
  if (index >= kColorCount) return kInvalidIndex;
  if (color != nullptr) *color = m_colors[index];
  return kOk;
}

DWORD CIconLabel::OffsetColor(BYTE index, short shade, BOOL repaint) {
  if (index >= kColorCount) return kInvalidIndex;
  if (shade < -255 || shade > 255) return kBadParam;
  const int r = GetRValue(m_colors[index]);
  const int g = GetGValue(m_colors[index]);
  const int b = GetBValue(m_colors[index]);
  // One offset for all three channels keeps the hue: it stops where the first channel would
  // leave the range.
  int offset = shade;
  // With the colour 200, 100, 50 a shade of 100 is cut to 255 - 200 = 55 and gives 255, 155, 105;
  // a shade of -80 is cut to -50 and gives 150, 50, 0.
  if (offset > 0) offset = std::min(offset, 255 - std::max({r, g, b}));
  if (offset < 0) offset = std::max(offset, -std::min({r, g, b}));
  m_colors[index] = RGB(static_cast<BYTE>(r + offset), static_cast<BYTE>(g + offset), static_cast<BYTE>(b + offset));
  repaintIf(repaint);
  return kOk;
}

DWORD CIconLabel::SetDefaultColors(BOOL repaint) {
  // Background colours have the even indices and text colours the odd ones, so each step of two
  // fills one pair.
  for (int i = 0; i < kColorCount; i += 2) {
    m_colors[i] = GetSysColor(COLOR_BTNFACE);
    m_colors[i + 1] = GetSysColor(COLOR_BTNTEXT);
  }
  repaintIf(repaint);
  return kOk;
}

DWORD CIconLabel::SetAlign(BYTE align, BOOL repaint) {
  if (align > 3) return kInvalidAlign;
  m_align = align;
  repaintIf(repaint);
  return kOk;
}

DWORD CIconLabel::SetBorder(BOOL border, BOOL repaint) {
  m_border = border;
  repaintIf(repaint);
  return kOk;
}

DWORD CIconLabel::SetFlatFocus(BOOL flatFocus, BOOL repaint) {
  m_flatFocus = flatFocus;
  repaintIf(repaint);
  return kOk;
}

DWORD CIconLabel::SetFlat(BOOL flat, BOOL repaint) {
  m_flat = flat;
  repaintIf(repaint);
  return kOk;
}

DWORD CIconLabel::SetAlwaysTrack(BOOL alwaysTrack) {
  m_alwaysTrack = alwaysTrack;
  return kOk;
}

DWORD CIconLabel::SetCheck(int check, BOOL repaint) {
  if (m_checkBox) {
    m_checked = check != 0 ? 1 : 0;
    repaintIf(repaint);
  }
  return kOk;
}

DWORD CIconLabel::SetLabelCursor(UINT id, BOOL repaint) {
  // The old cursor goes first, so a failed load leaves the label with none and OnSetCursor falls
  // back to the base class.
  if (m_cursor != nullptr) DestroyCursor(m_cursor);
  m_cursor = nullptr;
  if (id != 0) {
    const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(id));
    m_cursor = static_cast<HCURSOR>(LoadImageW(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name, IMAGE_CURSOR, 0, 0, 0));
    if (m_cursor == nullptr) return kInvalidResource;
  }
  repaintIf(repaint);
  return kOk;
}

// Does nothing once the tooltip exists, so it can be called for every message. The style is read
// only here, which is why EnableBalloonTooltip has to come earlier. The control stays inactive
// until SetTooltip gives it a text.
void CIconLabel::initTooltip() {
  if (m_tooltip.m_hWnd != nullptr || m_hWnd == nullptr) return;
  m_tooltip.Create(this, m_tooltipStyle);
  m_tooltip.Activate(FALSE);
  m_tooltip.SetMaxTipWidth(kTooltipWidth);
}

void CIconLabel::SetTooltip(LPCWSTR text, BOOL activate) {
  if (text == nullptr) return;
  initTooltip();
  if (m_tooltip.m_hWnd == nullptr) return;
  // The tool is added once, with the client area of that moment; later calls only replace its
  // text.
  if (m_tooltip.GetToolCount() == 0) {
    CRect client;
    GetClientRect(&client);
    m_tooltip.AddTool(this, text, &client, kTooltipId);
  }
  m_tooltip.UpdateTipText(text, this, kTooltipId);
  m_tooltip.Activate(activate);
}

void CIconLabel::SetTooltip(int textId, BOOL activate) {
  CString text;
  text.LoadString(static_cast<UINT>(textId));
  if (!text.IsEmpty()) SetTooltip(text.GetString(), activate);
}

void CIconLabel::ActivateTooltip(BOOL activate) {
  if (m_tooltip.m_hWnd != nullptr && m_tooltip.GetToolCount() > 0) m_tooltip.Activate(activate);
}

void CIconLabel::EnableBalloonTooltip() { m_tooltipStyle |= TTS_BALLOON; }

DWORD CIconLabel::DrawTransparent(BOOL repaint) {
  m_transparent = TRUE;
  discardBackground();
  repaintIf(repaint);
  return kOk;
}

// The context must use the parent's client coordinates, since the label's position there is the
// source of the copy: a label at 40, 12 takes the pixels from 40, 12 on and stores them at 0, 0.
DWORD CIconLabel::SetBk(CDC* dc) {
  CWnd* parent = m_hWnd != nullptr ? GetParent() : nullptr;
  if (!m_transparent || dc == nullptr || parent == nullptr) return kBadParam;
  discardBackground();
  CRect client;
  GetClientRect(&client);
  CRect onParent;
  GetWindowRect(&onParent);
  parent->ScreenToClient(&onParent);
  m_backgroundDC.CreateCompatibleDC(dc);
  // Made compatible with the given context, not with the new memory context, whose initial bitmap
  // is monochrome.
  m_backgroundBitmap.CreateCompatibleBitmap(dc, client.Width(), client.Height());
  m_previousBackgroundBitmap = m_backgroundDC.SelectObject(&m_backgroundBitmap);
  m_backgroundDC.BitBlt(0, 0, client.Width(), client.Height(), dc, onParent.left, onParent.top, SRCCOPY);
  return kOk;
}

DWORD CIconLabel::SizeToContent() {
  int width = 0;
  int height = 0;
  if (m_icons[0].handle != nullptr) {
    width = m_icons[0].width;
    height = m_icons[0].height;
  } else if (m_bitmaps[0].handle != nullptr) {
    width = m_bitmaps[0].width;
    height = m_bitmaps[0].height;
  }
  m_marginX = 0;
  m_marginY = 0;
  // With neither an icon nor a bitmap in slot 0 the window shrinks to 0 by 0. SWP_NOMOVE makes the
  // position of -1, -1 irrelevant.
  if (m_hWnd != nullptr) SetWindowPos(nullptr, -1, -1, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  return kOk;
}

void CIconLabel::discardBackground() {
  if (m_backgroundDC.m_hDC == nullptr) return;
  // A bitmap cannot be deleted while it is selected into a context, so the previous one goes back
  // in first.
  if (m_previousBackgroundBitmap != nullptr) m_backgroundDC.SelectObject(m_previousBackgroundBitmap);
  m_previousBackgroundBitmap = nullptr;
  m_backgroundBitmap.DeleteObject();
  m_backgroundDC.DeleteDC();
}

// ---- Messages ----

BOOL CIconLabel::PreTranslateMessage(MSG* msg) {
  initTooltip();
  if (m_tooltip.m_hWnd != nullptr) m_tooltip.RelayEvent(msg);
  // The second press of a quick pair counts as an ordinary press, so fast clicking loses no
  // clicks. The tooltip has already seen the message unchanged.
  if (msg->message == WM_LBUTTONDBLCLK) msg->message = WM_LBUTTONDOWN;
  return CButton::PreTranslateMessage(msg);
}

void CIconLabel::cancelHover() {
  if (!m_flat || !m_mouseOver) return;
  m_mouseOver = false;
  Invalidate();
}

void CIconLabel::OnMouseMove(UINT flags, CPoint point) {
  CButton::OnMouseMove(flags, point);
  if (!m_flat) return;
  POINT cursor{};
  ::GetCursorPos(&cursor);
  const HWND under = ::WindowFromPoint(cursor);
  // A drag that began elsewhere does not light the label up when it passes over it.
  if ((flags & MK_LBUTTON) && !m_mouseOver) return;
  // While the button holds the mouse capture, moves arrive even from outside the label, so the
  // window under the cursor decides.
  if (under != m_hWnd) {
    cancelHover();
    return;
  }
  if (!m_alwaysTrack && GetActiveWindow() == nullptr) return;
  if (m_tooltip.m_hWnd != nullptr) {
    MSG relayed{m_hWnd, WM_MOUSEMOVE, flags, MAKELPARAM(point.x, point.y), 0, cursor};
    m_tooltip.RelayEvent(&relayed);
  }
  if (m_mouseOver) return;
  m_mouseOver = true;
  Invalidate();
  // A leave request is used up by one WM_MOUSELEAVE, so it is made anew at each entry; m_mouseOver
  // keeps it to one per entry.
  TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
  ::TrackMouseEvent(&track);
}

void CIconLabel::OnMouseLeave() { cancelHover(); }

void CIconLabel::OnKillFocus(CWnd* next) {
  CButton::OnKillFocus(next);
  cancelHover();
}

void CIconLabel::OnCancelMode() {
  CButton::OnCancelMode();
  cancelHover();
}

void CIconLabel::OnActivate(UINT state, CWnd* other, BOOL minimized) {
  CButton::OnActivate(state, other, minimized);
  if (state == WA_INACTIVE) cancelHover();
}

void CIconLabel::OnEnable(BOOL enable) {
  CButton::OnEnable(enable);
  if (enable) return;
  // A label that is switched off while it has the focus hands it on to the next tab stop.
  CWnd* parent = GetParent();
  if (parent != nullptr && GetFocus() == this) {
    // The search can come back to the label itself when there is no other tab stop; the parent
    // then takes the focus.
    CWnd* next = parent->GetNextDlgTabItem(this);
    if (next != nullptr && next != this) {
      next->SetFocus();
    } else {
      parent->SetFocus();
    }
  }
  cancelHover();
}

BOOL CIconLabel::OnSetCursor(CWnd* window, UINT hitTest, UINT message) {
  if (m_cursor != nullptr) {
    ::SetCursor(m_cursor);
    // TRUE ends the processing, so the base class does not put the class cursor back.
    return TRUE;
  }
  return CButton::OnSetCursor(window, hitTest, message);
}

UINT CIconLabel::OnGetDlgCode() {
  const UINT code = CButton::OnGetDlgCode();
  // The owner-draw style no longer shows whether this is the default button, so the dialog manager
  // learns it from m_default. It moves the default by sending BM_SETSTYLE, which OnSetStyle turns
  // back into the flag.
  return code | static_cast<UINT>(m_default ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
}

HBRUSH CIconLabel::CtlColor(CDC*, UINT) { return static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)); }

LRESULT CIconLabel::OnSetStyle(WPARAM wParam, LPARAM lParam) {
  // BS_DEFPUSHBUTTON, for example, sets the flag and is passed on as BS_OWNERDRAW; types other
  // than the two push buttons leave the flag alone.
  const auto type = static_cast<DWORD>(wParam) & BS_TYPEMASK;
  if (type == BS_DEFPUSHBUTTON) m_default = TRUE;
  if (type == BS_PUSHBUTTON) m_default = FALSE;
  // The label stays owner-drawn whatever type is asked for.
  return DefWindowProc(BM_SETSTYLE, (wParam & ~static_cast<WPARAM>(BS_TYPEMASK)) | BS_OWNERDRAW, lParam);
}

LRESULT CIconLabel::OnSetCheck(WPARAM wParam, LPARAM) {
  if (m_checkBox) {
    // There is no third state: indeterminate is stored as checked, and BM_GETCHECK then answers 1.
    m_checked = wParam == BST_CHECKED || wParam == BST_INDETERMINATE ? 1 : 0;
    Invalidate();
  }
  return 0;
}

LRESULT CIconLabel::OnGetCheck(WPARAM, LPARAM) { return m_checked; }

void CIconLabel::OnSysColorChange() {
  CButton::OnSysColorChange();
  // The saved parent pixels may show the old system colours. The reset that follows also replaces
  // colours set through SetColor or OffsetColor.
  discardBackground();
  SetDefaultColors(TRUE);
}
