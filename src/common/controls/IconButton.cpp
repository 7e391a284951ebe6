/*
 * Runs and paints a push button with an icon and a caption that can also act as a toggle, alone or
 * in a named group where pressing one button releases the others. Changes of style, check state or
 * icon end in repaint(), and DrawItem then paints the face, themed or classic, before the content
 * on top of it. The tooltip is no window of its own: ShowTooltip draws it straight onto the parent
 * after saving the pixels beneath, and HideTooltip puts them back. Group members are looked up by
 * window handle, so a button leaves its group when its window is destroyed.
 */
#include "common/controls/IconButton.h"

#include "common/controls/BitmapHelpers.h"
#include "common/controls/PixelTints.h"
#include "platform/mfc/afx_app.h"
#include "platform/image_objects.h"
#include "platform/resources.h"
#include "platform/system_params.h"

// The message map skips CColoredButton's: the button is painted through DrawItem only.
BEGIN_MESSAGE_MAP(CIconButton, CWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_WM_THEMECHANGED()
  ON_WM_DRAWITEM()
  ON_MESSAGE(WM_SETICON, &CIconButton::OnSetIcon)
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr COLORREF kWhite = 0xFFFFFF;
constexpr COLORREF kTooltipYellow = 0x00FFFF;
constexpr int kDefaultIconSize = 32;

}  // namespace

// The caption with its mnemonic taken out.
struct CIconButton::Caption {
  CString text;
  int mnemonic = -1;  // position of the character after the first "&"
};

// One registry for all buttons, built on first use, which is the first constructor's addButton
// call.
ButtonGroups& CIconButton::groups() {
  static ButtonGroups groupMap;
  return groupMap;
}

CIconButton::CIconButton()
    : CColoredButton(kPushButton), m_iconWidth(GetSystemMetrics(SM_CXICON)), m_iconHeight(GetSystemMetrics(SM_CYICON)) {
  m_textColor = GetSysColor(COLOR_BTNTEXT);
  groups().addButton();
}

// The window is normally gone by now, and HideTooltip then skips the repair of the parent and only
// frees the saved bitmap and its context.
CIconButton::~CIconButton() {
  HideTooltip();
  RemoveFromGroup();
  m_captionFont.DeleteObject();
  groups().removeButton();
}

// A style outside 0 to 5 changes nothing. Styles 2 and 3 let a double click lock the button, and
// only 4 and 5 keep an existing check state; the others release the button.
void CIconButton::SetStyle(int style) {
  if (style < 0 || style > 5) return;
  m_lockOnDoubleClick = style == 2 || style == 3;
  m_style = style;
  if (style != 4 && style != 5) m_checkState = false;
  repaint();
}

// Returns the state before the call. Other members of the group and the lock stay as they are;
// releasing the others is done in OnLButtonDown.
bool CIconButton::SetCheck(bool down) {
  const bool previous = m_checkState;
  m_checkState = down;
  if (previous != down) repaint();
  return previous;
}

// The current window handle is passed on, and UncheckGroup finds members by handle, so call this
// once the window exists.
bool CIconButton::SetGroup(const CString& name) { return m_group.join(name, m_hWnd); }

bool CIconButton::RemoveFromGroup() { return m_group.leave(); }

// Releases the pressed buttons of a group and tells whether there were any to release. Locked ones
// stay down unless `force` is set. Handles without a permanent CIconButton object behind them are
// passed over.
bool CIconButton::UncheckGroup(const CString& name, bool force) {
  if (name.IsEmpty() || !groups().exists(name)) return false;
  bool changed = false;
  for (const HWND member : groups().members(name)) {
    auto* button = dynamic_cast<CIconButton*>(CWnd::FromHandlePermanent(member));
    if (button == nullptr || !button->m_checkState || (!force && button->m_locked)) continue;
    button->SetCheck(false);
    changed = true;
  }
  return changed;
}

void CIconButton::CreateCaptionFont() {
  // The font object must be empty before CreateFont attaches a new handle to it. Nothing is
  // repainted here, so the new font shows at the next paint.
  m_captionFont.DeleteObject();
  const CaptionFontDescription& d = m_captionDescription;
  m_captionFont.CreateFont(d.height, d.width, 0, 0, d.weight, d.italic, d.underline, d.strikeOut, d.charSet,
                           OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, d.pitchAndFamily, d.faceName);
}

void CIconButton::Disable() {
  EnableWindow(FALSE);
  Invalidate(TRUE);
  UpdateWindow();
}

void CIconButton::Enable() {
  EnableWindow(TRUE);
  Invalidate(TRUE);
  UpdateWindow();
}

// ---- Tooltip ----

void CIconButton::SetTooltip(const CString& text, bool enable) {
  m_tooltipText = text;
  m_tooltipEnabled = enable;
  CWnd* parent = GetParent();
  if (!enable || parent == nullptr) return;
  // The box is measured here, not when it is shown, so a later change of font needs another call.
  // The 4 extra pixels are the margin: a text of 60 x 13 gives a box of 64 x 17.
  CClientDC dc(parent);
  CFont* font = GetFont();
  CFont* previous = font != nullptr ? dc.SelectObject(font) : nullptr;
  const CSize size = dc.GetTextExtent(m_tooltipText);
  if (previous != nullptr) dc.SelectObject(previous);
  m_tooltipSize = SIZE{size.cx + 4, size.cy + 4};
}

void CIconButton::ShowTooltip() {
  CWnd* parent = GetParent();
  if (!m_tooltipEnabled || m_tooltipShown || parent == nullptr) return;
  POINT at = m_tooltipPosition;
  parent->ScreenToClient(&at);
  CRect box(at.x, at.y, at.x + m_tooltipSize.cx, at.y + m_tooltipSize.cy);
  CRect client;
  parent->GetClientRect(&client);
  // A box that sticks out on the right moves back until it ends 5 pixels inside: with a right edge
  // of 210 in a client width of 200 it moves by -10 - 5 = -15, to 195.
  if (box.right > client.right) box.OffsetRect(-(box.right - client.right) - 5, 0);
  CClientDC dc(parent);
  m_savedDc = CreateCompatibleDC(dc.m_hDC);
  m_savedBitmap = CreateCompatibleBitmap(dc.m_hDC, box.Width(), box.Height());
  if (m_savedDc == nullptr || m_savedBitmap == nullptr) {
    // m_tooltipShown is still false here, so this only frees whichever of the two objects was made
    // and copies nothing to the parent.
    HideTooltip();
    return;
  }
  m_savedPrevious = SelectObject(m_savedDc, m_savedBitmap);
  // The parent's pixels must be saved before the box is drawn over them, and m_tooltipRect keeps
  // the place they go back to.
  BitBlt(m_savedDc, 0, 0, box.Width(), box.Height(), dc.m_hDC, box.left, box.top, SRCCOPY);
  m_tooltipRect = box;
  CBrush yellow(kTooltipYellow);
  CPen black(PS_SOLID, 1, RGB(0, 0, 0));
  CBrush* oldBrush = dc.SelectObject(&yellow);
  CPen* oldPen = dc.SelectObject(&black);
  dc.Rectangle(&box);
  dc.SelectObject(oldPen);
  dc.SelectObject(oldBrush);
  CFont* font = GetFont();
  CFont* previous = font != nullptr ? dc.SelectObject(font) : nullptr;
  dc.SetBkMode(TRANSPARENT);
  dc.DrawText(m_tooltipText, &box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  if (previous != nullptr) dc.SelectObject(previous);
  m_tooltipShown = true;
}

// Can be called at any time and repeatedly: pixels are copied back only while a tooltip is shown,
// and the handles are cleared after they are freed.
void CIconButton::HideTooltip() {
  CWnd* parent = m_hWnd != nullptr ? GetParent() : nullptr;
  if (m_tooltipShown && parent != nullptr && m_savedDc != nullptr) {
    CClientDC dc(parent);
    const RECT& r = m_tooltipRect;
    BitBlt(dc.m_hDC, r.left, r.top, r.right - r.left, r.bottom - r.top, m_savedDc, 0, 0, SRCCOPY);
  }
  if (m_savedDc != nullptr) {
    // A bitmap cannot be deleted while it is selected into a context, so the former one goes back
    // in first.
    if (m_savedPrevious != nullptr) SelectObject(m_savedDc, m_savedPrevious);
    DeleteDC(m_savedDc);
  }
  if (m_savedBitmap != nullptr) DeleteObject(m_savedBitmap);
  m_savedDc = nullptr;
  m_savedBitmap = nullptr;
  m_savedPrevious = nullptr;
  m_tooltipShown = false;
}

// ---- Messages ----

void CIconButton::OnLButtonDown(UINT flags, CPoint point) {
  // Any new single press ends the lock. The second press of a double click arrives as
  // OnLButtonDblClk instead, so it neither toggles again nor passes here.
  m_locked = false;
  if (m_toggle) {
    m_checkState = !m_checkState;
    if (m_checkState) {
      for (CIconButton* other : m_group.others<CIconButton>(m_hWnd)) {
        if (other->m_checkState) other->SetCheck(false);
      }
    }
    repaint();
  }
  CWnd::OnLButtonDown(flags, point);
}

void CIconButton::OnLButtonDblClk(UINT flags, CPoint point) {
  // The first press has already toggled the button, so a double click that pressed it locks it,
  // and one that released it leaves it unlocked.
  if (m_lockOnDoubleClick) m_locked = m_checkState;
  CWnd::OnLButtonDblClk(flags, point);
}

LRESULT CIconButton::OnThemeChanged() {
  if (m_theme != nullptr) m_theme->Reopen();
  Invalidate(FALSE);
  return 0;
}

void CIconButton::OnDrawItem(int, LPDRAWITEMSTRUCT item) { DrawItem(item); }

// Hands the former icon back to the sender, null if none was set; no icon is destroyed here.
// WPARAM, which tells large from small icons, is ignored, so both kinds share one slot.
LRESULT CIconButton::OnSetIcon(WPARAM, LPARAM icon) {
  const HICON previous = m_icon;
  m_icon = reinterpret_cast<HICON>(icon);
  repaint();
  return reinterpret_cast<LRESULT>(previous);
}

void CIconButton::OnDestroy() {
  // A destroyed button leaves its group, so the group never holds a dead handle.
  HideTooltip();
  RemoveFromGroup();
  CWnd::OnDestroy();
}

// ---- Drawing ----

HICON CIconButton::iconToDraw() const {
  // An icon set by message wins over the resource id. LoadIconW returns a shared icon, so the
  // caller must not destroy the result.
  if (m_icon != nullptr) return m_icon;
  if (m_iconId == 0) return nullptr;
  const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(m_iconId));
  return LoadIconW(AfxFindResourceHandle(name, RT_GROUP_ICON), name);
}

int CIconButton::themeState(const DRAWITEMSTRUCT& item) const {
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  int state = (item.itemState & ODS_FOCUS) != 0 ? (disabled ? PBS_DISABLED : PBS_DEFAULTED)
                                                 : (disabled ? PBS_DISABLED : PBS_NORMAL);
  // Comes last so that the check state overrides the others: a checked button is drawn pressed
  // even when it is disabled.
  if (m_checkState) state = PBS_PRESSED;
  return state;
}

void CIconButton::DrawItem(LPDRAWITEMSTRUCT item) {
  if (item == nullptr) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  CRect rect;
  GetClientRect(&rect);
  const bool themed = m_theme != nullptr && m_theme->isOpen();
  drawFace(*dc, rect, *item, themeState(*item), themed);
  drawContent(*dc, rect, *item, themed);
}

void CIconButton::drawFace(CDC& dc, const CRect& rect, const DRAWITEMSTRUCT& item, int state, bool themed) {
  if (!themed) {
    CGdiObject* previous = dc.SelectStockObject(NULL_BRUSH);
    dc.FillRect(&rect, CBrush::FromHandle(GetSysColorBrush(COLOR_BTNFACE)));
    UINT frame = DFCS_BUTTONPUSH;
    if (m_checkState || (item.itemState & ODS_SELECTED) != 0) frame |= DFCS_PUSHED;
    CRect face = rect;
    dc.DrawFrameControl(&face, DFC_BUTTON, frame);
    if (previous != nullptr) dc.SelectObject(previous);
    return;
  }
  m_theme->DrawBackground(dc.m_hDC, &rect, BP_PUSHBUTTON, state, nullptr);
  // White stands for no tint and leaves the theme's own pixels as they are.
  if (m_faceColor == kWhite) return;
  // The face in the button colour, the corners in the colour around.
  ContextPixels pixels(dc.m_hDC, rect);
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      std::uint32_t& p = pixels.at(x, y);
      // The ring is the full one-pixel border, not just the corners. It takes the surrounding
      // colour, while the inner pixels are tinted from what the theme has just drawn.
      const bool ring = x == 0 || y == 0 || x == pixels.width() - 1 || y == pixels.height() - 1;
      p = ring ? colorrefToDibPixel(m_backColor) : pixeltint::greyTint(p, m_faceColor);
    }
  }
}

void CIconButton::drawContent(CDC& dc, const CRect& rect, const DRAWITEMSTRUCT& item, bool themed) {
  const bool disabled = (item.itemState & ODS_DISABLED) != 0;
  const bool pressed = (item.itemState & ODS_SELECTED) != 0;
  const bool focused = (item.itemState & ODS_FOCUS) != 0;
  CFont* previousFont = m_captionFont.m_hObject != nullptr ? dc.SelectObject(&m_captionFont) : nullptr;
  Caption caption;
  GetWindowText(caption.text);
  // Once the "&" is deleted, its index is that of the marked character: "Sa&ve" gives 2, and in
  // "Save" that is the v.
  caption.mnemonic = caption.text.Find(u'&');
  if (caption.mnemonic >= 0) caption.text.Delete(caption.mnemonic);
  const CSize textSize = dc.GetTextExtent(caption.text);
  const HICON icon = iconToDraw();
  const int width = rect.Width();
  const int height = rect.Height();
  // Beside an icon, the text is centred in the space right of an icon's width. With width 120,
  // icon 32 and text 40 it starts at 44 - 20 + 32 = 56 and ends at 96, around the middle of 32 to
  // 120.
  CPoint text(icon == nullptr ? width / 2 - textSize.cx / 2 : (width - m_iconWidth) / 2 - textSize.cx / 2 + m_iconWidth,
              height / 2 - textSize.cy / 2);
  const bool hasCaption = !caption.text.IsEmpty();
  CPoint at = hasCaption ? CPoint(6, (height - m_iconHeight + 1) / 2)
                         : CPoint((width - m_iconWidth) / 2, (height - m_iconHeight - 1) / 2);
  if (m_checkState || pressed) {
    text.Offset(1, 1);
    at.Offset(1, 1);
  }
  const int iconWidth = m_iconWidth != 0 ? m_iconWidth : kDefaultIconSize;
  const int iconHeight = m_iconHeight != 0 ? m_iconHeight : kDefaultIconSize;
  if (disabled) {
    if (hasCaption) dc.DrawState(text, textSize, caption.text.GetString(), DST_TEXT | DSS_DISABLED, FALSE, caption.text.GetLength());
    if (icon != nullptr) {
      // Unlike the icon itself, this monochrome copy belongs to this function and is destroyed
      // after drawing. If the copy fails, the disabled button shows no icon.
      const auto mono = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, iconWidth, iconHeight, LR_MONOCHROME));
      if (mono != nullptr) {
        dc.DrawState(at, CSize(iconWidth, iconHeight), mono, DST_ICON | DSS_DISABLED);
        DestroyIcon(mono);
      }
    }
  } else {
    dc.SetTextColor(m_textColor);
    dc.SetBkMode(TRANSPARENT);
    if (hasCaption) dc.TextOut(text.x, text.y, caption.text);
    if (icon != nullptr) DrawIconEx(dc.m_hDC, at.x, at.y, icon, iconWidth, iconHeight, 0, nullptr, DI_NORMAL);
  }
  // Focus rectangle, sunken edge and mnemonic underline belong to the classic look only.
  if (!themed) {
    if (focused) {
      CRect focus = rect;
      focus.DeflateRect(4, 4);
      dc.DrawFocusRect(&focus);
    }
    if (pressed) {
      CPen dark(PS_SOLID, 1, GetSysColor(COLOR_3DDKSHADOW));
      CPen light(PS_SOLID, 1, GetSysColor(COLOR_BTNHIGHLIGHT));
      CPen* previous = dc.SelectObject(&dark);
      // The dark pen runs up the left side and along the top. The light one goes on from that
      // corner, down the right side and back along the bottom, so the order of the calls matters.
      dc.MoveTo(rect.left, rect.bottom - 1);
      dc.LineTo(rect.left, rect.top);
      dc.LineTo(rect.right - 1, rect.top);
      dc.SelectObject(&light);
      dc.LineTo(rect.right - 1, rect.bottom - 1);
      dc.LineTo(rect.left, rect.bottom - 1);
      dc.SelectObject(previous);
    }
    // A trailing "&" leaves an index equal to the text length, with no character to underline.
    if (!disabled && caption.mnemonic >= 0 && caption.mnemonic < caption.text.GetLength()) {
      const int before = dc.GetTextExtent(caption.text.GetString(), caption.mnemonic).cx;
      const int charWidth = dc.GetTextExtent(caption.text.GetString() + caption.mnemonic, 1).cx;
      CPen pen(PS_SOLID, 1, m_textColor);
      CPen* previous = dc.SelectObject(&pen);
      dc.MoveTo(text.x + before, text.y + textSize.cy);
      dc.LineTo(text.x + before + charWidth, text.y + textSize.cy);
      dc.SelectObject(previous);
    }
  }
  // The context belongs to the sender, and m_captionFont must not stay selected in it, as
  // CreateCaptionFont may delete that font later.
  if (previousFont != nullptr) dc.SelectObject(previousFont);
}
