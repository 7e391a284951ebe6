/*
 * Draws and runs an owner-drawn button whose look follows from a style number, a text mode and a
 * focus mode. Painting enters through DrawItem, which gathers the item's state in a Look and
 * passes it through the drawing steps in a fixed order, since some steps move the caption limits
 * that later ones read. The mouse handlers maintain m_tracking and m_overSplit, which the drawing
 * reads too. A click on a two-state style goes through SetCheck, which also turns off the other
 * buttons of the group.
 */
#include "common/controls/ColorButton.h"

#include <algorithm>

#include "common/controls/BitmapHelpers.h"
#include "common/controls/ControlResources.h"
#include "common/controls/PixelTints.h"
#include "platform/mfc/afx_app.h"
#include "platform/resources.h"
#include "platform/system_params.h"

BEGIN_MESSAGE_MAP(ColorButton, CButton)
  ON_WM_ERASEBKGND()
  ON_WM_SETFOCUS()
  ON_WM_KILLFOCUS()
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
  ON_WM_MOUSEMOVE()
  ON_WM_MOUSELEAVE()
  ON_WM_SETCURSOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

struct StyleFlags {
  bool noFrame;
  bool hover;
  bool dropDown;
  bool split;
};

// Indexed by style number, with the fields in the order of StyleFlags: entry 4 is {false, true,
// true, false}, a hover button with a drop-down arrow. Entries 7, 9 and 10 hold no flags, because
// isTwoState and isMark tell them apart by number.
constexpr StyleFlags kStyles[ColorButton::kStyleCount] = {
    {true, false, false, false},  {false, false, false, false}, {false, true, false, false},
    {false, false, true, false},  {false, true, true, false},   {false, false, false, true},
    {false, true, false, true},   {false, false, false, false}, {false, true, false, false},
    {false, false, false, false}, {false, false, false, false},
};

bool isTwoState(int style) { return style >= 7 && style <= 10; }
bool isMark(int style) { return style == 9 || style == 10; }

constexpr int kSplitWidth = 14;      // the split part at the right
constexpr int kSplitHitWidth = 18;   // where a press counts as one on the split part
constexpr int kOverlaySum = 500;     // pixels lighter than this sum take the tint when disabled

// The caller owns the handle and must delete it. It is null when loading fails, so each use tests
// it first.
HBITMAP loadBitmap(WORD id) {
  const LPCWSTR name = MAKEINTRESOURCEW(id);
  return LoadBitmapW(AfxFindResourceHandle(name, RT_BITMAP), name);
}

// LineTo leaves out the end point, so a line from x to x + 5 covers five pixels.
void drawLine(CDC& dc, int x0, int y0, int x1, int y1) {
  dc.MoveTo(x0, y0);
  dc.LineTo(x1, y1);
}

}  // namespace

// The state of a single paint. drawMark moves captionStart past its box and drawCaption pulls
// textRight in before the arrow; the focus rectangle is then built from both.
struct ColorButton::Look {
  CRect item;
  CRect client;
  bool pressed;
  bool focused;
  bool disabled;
  int captionStart;
  int textRight;
};

// A static inside the function is created on first use, so it exists before the first button's
// m_group is bound to it.
ButtonGroups& ColorButton::groups() {
  static ButtonGroups groupMap;
  return groupMap;
}

ColorButton::ColorButton()
    : m_overlayBitmap(loadBitmap(kBitmapSwatchOverlay)),
      m_faceBitmap(loadBitmap(kBitmapNoColourFace)),
      m_textColor(GetSysColor(COLOR_BTNTEXT)) {
  groups().addButton();
}

ColorButton::~ColorButton() {
  // OnDestroy has already done this for a destroyed window; here it covers an object that goes
  // away without that message.
  RemoveFromGroup();
  if (m_overlayBitmap != nullptr) DeleteObject(m_overlayBitmap);
  if (m_faceBitmap != nullptr) DeleteObject(m_faceBitmap);
  groups().removeButton();
}

void ColorButton::repaint() {
  // Before the window exists the setters only store their values. Erasing is needed by the hover
  // styles: once the pointer leaves, drawFace paints no frame, and only the erased background
  // removes the old one.
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void ColorButton::SetStyle(int style) {
  if (style < 0 || style >= kStyleCount) return;
  const StyleFlags& flags = kStyles[style];
  m_noFrame = flags.noFrame;
  m_hover = flags.hover;
  m_dropDown = flags.dropDown;
  m_split = flags.split;
  m_style = style;
  // The state is kept when changing to 7 or 8; a change to any other style, 9 and 10 included,
  // clears it.
  if (style != 7 && style != 8) m_checkState = false;
  repaint();
}

void ColorButton::SetTextMode(int mode) {
  if (mode < 0 || mode > 3) return;
  m_showText = mode != 0;
  // Mode 3 leaves m_centred false, so several lines are set from the left.
  m_centred = mode == 2;
  m_multiLine = mode == 3;
  m_textMode = mode;
  repaint();
}

void ColorButton::SetFocusMode(int mode) {
  m_focusMode = mode;
  repaint();
}

void ColorButton::SetCheck(bool on) {
  if (isTwoState(m_style)) {
    m_checkState = on;
    repaint();
  }
  // Switching off ends here, which also stops the recursion: the SetCheck(false) calls below never
  // walk the group themselves.
  if (!on) return;
  for (ColorButton* other : m_group.others<ColorButton>(m_hWnd)) {
    if (other->m_checkState) other->SetCheck(false);
  }
}

bool ColorButton::SetGroup(const CString& name) { return m_group.join(name, m_hWnd); }

bool ColorButton::RemoveFromGroup() { return m_group.leave(); }

void ColorButton::Enable(bool enable) {
  EnableWindow(enable ? TRUE : FALSE);
  repaint();
}

int ColorButton::ShowMenu(CMenu* menu) {
  repaint();
  if (menu == nullptr) return 0;
  CRect window;
  GetWindowRect(&window);
  // TPM_RETURNCMD makes the call return the chosen command's identifier instead of posting a
  // command message.
  return menu->TrackPopupMenu(TPM_RETURNCMD | TPM_RIGHTBUTTON, window.left, window.bottom, GetParent());
}

void ColorButton::PreSubclassWindow() {
  // Must be read before ModifyStyle replaces the type bits with BS_OWNERDRAW. Any type other than
  // a plain push button counts as default here.
  if ((GetStyle() & BS_TYPEMASK) != BS_PUSHBUTTON) m_isDefault = true;
  ModifyStyle(BS_TYPEMASK, BS_OWNERDRAW, SWP_FRAMECHANGED);
  CButton::PreSubclassWindow();
}

// ---- Drawing ----

void ColorButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (item == nullptr) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  Look look{};
  look.item = item->rcItem;
  GetClientRect(&look.client);
  look.pressed = (item->itemState & ODS_SELECTED) != 0;
  look.focused = (item->itemState & ODS_FOCUS) != 0;
  look.disabled = (item->itemState & ODS_DISABLED) != 0;
  look.captionStart = look.item.left;
  look.textRight = look.item.right;
  // The order matters: the disabled tint works on the face already painted, while mark, arrow and
  // caption come later in their own disabled colours. The mark must precede the caption, and the
  // caption the focus rectangle, because of the limits they change in the Look.
  if (!isMark(m_style)) drawFace(*dc, look);
  if (look.disabled) drawDisabledOverlay(*dc, look);
  if (isMark(m_style)) drawMark(*dc, look);
  if (m_dropDown || m_split) drawArrow(*dc, look);
  if (m_showText) drawCaption(*dc, look);
  drawFocusAndDefault(*dc, look);
}

void ColorButton::drawFace(CDC& dc, const Look& look) {
  CRect item = look.item;
  CRect split(item.right - kSplitWidth, item.top, item.right, item.bottom - 1);
  if (!m_noFrame) {
    // An unchecked hover button has a frame only while the pointer is over it. A checked one takes
    // the other branch and keeps its pushed frame.
    if (m_hover && !m_checkState) {
      if (m_tracking) {
        dc.FillSolidRect(&look.client, GetSysColor(COLOR_BTNFACE));
        const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT);
        const COLORREF dark = GetSysColor(COLOR_BTNSHADOW);
        dc.Draw3dRect(&item, look.pressed ? dark : light, look.pressed ? light : dark);
      }
    } else {
      UINT state = DFCS_BUTTONPUSH;
      if (m_checkState) state |= DFCS_PUSHED | DFCS_CHECKED;
      // With a split arrow the face does not sink under a press; the pressed split part is drawn
      // at the end instead.
      if (look.pressed && !m_split) state |= DFCS_PUSHED;
      if (look.disabled) state |= DFCS_INACTIVE;
      dc.DrawFrameControl(&item, DFC_BUTTON, state);
    }
  }
  // The face: the fill colour, else the face bitmap (only when enabled).
  CRect inner = item;
  inner.DeflateRect(1, 1);
  if (m_checkState) inner.OffsetRect(1, 1);
  if (m_fillColor != 0) {
    dc.FillSolidRect(&inner, m_fillColor);
  } else if (!look.disabled && m_faceBitmap != nullptr) {
    BITMAP info{};
    GetObjectW(m_faceBitmap, sizeof info, &info);
    // A bitmap larger than the inner rectangle is cropped from its top left corner, and a smaller
    // one is centred.
    const int width = std::min<int>(info.bmWidth, inner.Width());
    const int height = std::min<int>(info.bmHeight, inner.Height());
    DrawTransparentBitmap(dc.m_hDC, inner.left + (inner.Width() - width) / 2, inner.top + (inner.Height() - height) / 2,
                          width, height, m_faceBitmap, 0, 0, m_backColor, nullptr);
  }
  // A hover button without its frame shows no pressed split part either.
  if (m_split && m_overSplit && (!m_hover || m_tracking || m_checkState)) {
    dc.DrawFrameControl(&split, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED | DFCS_CHECKED);
  }
}

void ColorButton::drawDisabledOverlay(CDC& dc, const Look& look) {
  if (m_overlayBitmap != nullptr) {
    BITMAP info{};
    GetObjectW(m_overlayBitmap, sizeof info, &info);
    DrawTransparentBitmap(dc.m_hDC, look.item.left + 1, look.item.top + 1, info.bmWidth, info.bmHeight, m_overlayBitmap,
                          0, 0, m_backColor, nullptr);
  }
  // White, the default key colour, stands for no tint, so the pass over the pixels is skipped.
  if (m_backColor == 0xFFFFFF) return;
  ContextPixels area(dc.m_hDC, look.client);
  for (int y = 0; y < area.height(); ++y) {
    for (int x = 0; x < area.width(); ++x) {
      std::uint32_t& p = area.at(x, y);
      // Only light pixels change: a grey of 192 sums to 576 and is tinted, one of 128 sums to 384
      // and stays.
      if (pixeltint::red(p) + pixeltint::green(p) + pixeltint::blue(p) > kOverlaySum) p = pixeltint::multiply(p, m_backColor);
    }
  }
}

void ColorButton::drawMark(CDC& dc, Look& look) {
  const int size = GetSystemMetrics(SM_CXSIZE) - 5;
  const int top = look.item.top + (look.item.Height() - size) / 2;
  CRect box(look.item.left, top, look.item.left + size, top + size);
  UINT state = m_style == 9 ? DFCS_BUTTONCHECK : DFCS_BUTTONRADIO;
  if (m_checkState) state |= DFCS_CHECKED;
  if (look.pressed) state |= DFCS_PUSHED;
  if (look.disabled) state |= DFCS_INACTIVE;
  dc.DrawFrameControl(&box, DFC_BUTTON, state);
  // Moves the caption, and with it the focus rectangle, to the right of the box.
  look.captionStart = box.right;
}

void ColorButton::drawArrow(CDC& dc, const Look& look) {
  CPen pen(PS_SOLID, 1, GetSysColor(look.disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT));
  CPen* previous = dc.SelectObject(&pen);
  const int shift = look.pressed || m_overSplit ? 1 : 0;
  const int x = look.item.right - 10 + shift;
  const int y = look.item.bottom - 8 + shift;
  // Since the end point is not drawn, the rows are 5, 3 and 1 pixels wide and form a triangle
  // pointing down.
  for (int row = 0; row < 3; ++row) drawLine(dc, x + row, y + row, x + 5 - row, y + row);
  dc.SelectObject(previous);
  if (m_split && !m_overSplit) {
    const int at = look.item.right - 15;
    CPen dark(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
    previous = dc.SelectObject(&dark);
    drawLine(dc, at, look.item.top + 3, at, look.item.bottom - 3);
    // The value returned here is dropped on purpose: previous still holds the original pen, which
    // must be back in place before both local pens are destroyed.
    dc.SelectObject(&light);
    drawLine(dc, at + 1, look.item.top + 3, at + 1, look.item.bottom - 3);
    dc.SelectObject(previous);
  }
}

void ColorButton::drawCaption(CDC& dc, Look& look) {
  CRect area(look.captionStart + (m_centred ? 0 : 5), look.item.top, look.item.right, look.item.bottom);
  if (m_dropDown) {
    area.right -= 6;
  } else if (m_split) {
    area.right -= 12;
  }
  // Set before the early return, so the focus rectangle gets its limit even when no caption fits.
  look.textRight = area.right;
  if (area.Width() <= 0) return;
  CString text;
  GetWindowText(text);
  const UINT format = m_multiLine ? (DT_WORDBREAK | DT_WORD_ELLIPSIS)
                                  : (DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | (m_centred ? DT_CENTER : 0u));
  CRect measured = area;
  // Only measures. DT_VCENTER works for single lines alone, so a wrapped block is centred by hand:
  // 20 rows of text in an area of 30 start 5 rows down. Text higher than the area is limited to
  // it.
  dc.DrawText(text, &measured, format | DT_CALCRECT);
  CRect place = area;
  const int height = std::min(measured.Height(), area.Height());
  place.top = area.top + (area.Height() - height) / 2;
  place.bottom = place.top + height;
  if (m_centred && measured.Width() < area.Width()) {
    place.left = area.left + (area.Width() - measured.Width()) / 2;
    place.right = place.left + measured.Width();
  }
  if (look.pressed && !isMark(m_style) && !m_noFrame && !m_overSplit) place.OffsetRect(1, 1);
  dc.SetBkMode(TRANSPARENT);
  // Disabled text looks engraved: a highlight copy one pixel right and down, then the grey text
  // over it from the shared call at the end.
  if (look.disabled) {
    CRect raised = place;
    raised.OffsetRect(1, 1);
    dc.SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    dc.DrawText(text, &raised, format);
    dc.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
  } else {
    dc.SetTextColor(m_textColor);
  }
  dc.DrawText(text, &place, format);
}

void ColorButton::drawFocusAndDefault(CDC& dc, const Look& look) {
  if (!m_noFrame && !m_hover && m_focusMode != 0 && look.focused) {
    CRect focus(look.captionStart + 4, look.item.top + 4, look.textRight - 4, look.item.bottom - 4);
    dc.DrawFocusRect(&focus);
  }
  // Only the framed push styles can carry the default-button frame; it also needs focus mode 2,
  // the focus and a default type seen in PreSubclassWindow.
  const bool defaultStyle = m_style == 1 || m_style == 3 || m_style == 5;
  if (!defaultStyle || m_focusMode != 2 || !look.focused || !m_isDefault) return;
  CBrush darkest(GetSysColor(COLOR_3DDKSHADOW));
  CRect item = look.item;
  if (look.pressed) {
    CRect moved = item;
    moved.OffsetRect(-1, -1);
    dc.FrameRect(&moved, &darkest);
  } else {
    // Takes a system colour index, not a colour value, and puts the old pen back before its own
    // goes out of scope.
    auto line = [&](int colour, int x0, int y0, int x1, int y1) {
      CPen pen(PS_SOLID, 1, GetSysColor(colour));
      CPen* previous = dc.SelectObject(&pen);
      drawLine(dc, x0, y0, x1, y1);
      dc.SelectObject(previous);
    };
    line(COLOR_3DDKSHADOW, item.right - 2, item.top + 1, item.right - 2, item.bottom - 1);
    line(COLOR_3DDKSHADOW, item.left + 1, item.bottom - 2, item.right - 1, item.bottom - 2);
    line(COLOR_BTNHIGHLIGHT, item.left + 1, item.top + 1, item.right - 2, item.top + 1);
    line(COLOR_BTNHIGHLIGHT, item.left + 1, item.top + 1, item.left + 1, item.bottom - 2);
    line(COLOR_BTNSHADOW, item.right - 3, item.top + 2, item.right - 3, item.bottom - 2);
    line(COLOR_BTNSHADOW, item.left + 2, item.bottom - 3, item.right - 2, item.bottom - 3);
  }
  dc.FrameRect(&item, &darkest);
}

// ---- Messages ----

BOOL ColorButton::OnEraseBkgnd(CDC* dc) {
  CRect client;
  GetClientRect(&client);
  dc->FillSolidRect(&client, GetSysColor(COLOR_BTNFACE));
  return CButton::OnEraseBkgnd(dc);
}

void ColorButton::OnSetFocus(CWnd* previous) {
  repaint();
  CButton::OnSetFocus(previous);
}

void ColorButton::OnKillFocus(CWnd* next) {
  repaint();
  CButton::OnKillFocus(next);
}

void ColorButton::OnLButtonDown(UINT flags, CPoint point) {
  CRect window;
  GetWindowRect(&window);
  CPoint screen = point;
  ClientToScreen(&screen);
  // Tested in screen coordinates against the window rectangle: with a right edge at 200, x from
  // 182 to 199 counts. It is set before the base handler so that painting the press already sees
  // it.
  m_overSplit = m_split && screen.x >= window.right - kSplitHitWidth && window.PtInRect(screen);
  CButton::OnLButtonDown(flags, point);
}

void ColorButton::OnLButtonUp(UINT flags, CPoint point) {
  CRect client;
  GetClientRect(&client);
  if (isTwoState(m_style) && client.PtInRect(point)) {
    // A radio button or a member of a named group can only be turned on by a click; a toggle or
    // check box without a group changes over.
    SetCheck(m_style == 10 || !m_group.name().IsEmpty() ? true : !m_checkState);
  }
  // The base handler reports the click to the parent, so the new check state is set before it and
  // m_overSplit is cleared after it. The parent's handler can thus still ask isOverSplit.
  CButton::OnLButtonUp(flags, point);
  m_overSplit = false;
  repaint();
}

void ColorButton::OnMouseMove(UINT flags, CPoint point) {
  if (m_hover && !m_tracking) {
    // A leave request serves once, so OnMouseLeave clears m_tracking and the next move over the
    // button asks again.
    TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    m_tracking = TrackMouseEvent(&track) != FALSE;
    repaint();
  }
  CButton::OnMouseMove(flags, point);
}

void ColorButton::OnMouseLeave() {
  m_tracking = false;
  m_overSplit = false;
  repaint();
}

// The default handling is not called, so it does not set the class cursor here.
BOOL ColorButton::OnSetCursor(CWnd*, UINT, UINT) { return FALSE; }

void ColorButton::OnDestroy() {
  // A destroyed button leaves its group, so the group never holds a dead handle.
  RemoveFromGroup();
  CButton::OnDestroy();
}
