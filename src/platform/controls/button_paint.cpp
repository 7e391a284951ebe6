// Painting of the button control in the classic look.
#include <algorithm>

#include "platform/controls/button_internal.h"
#include "platform/dialog.h"
#include "platform/resources.h"
#include "platform/system_params.h"

namespace platform::controls {

namespace {

constexpr int kBoxSize = 13;  // check box and radio button mark
constexpr int kBoxGap = 4;    // between the mark and the caption

// Taken once per paint by paintButton, so the helpers of one paint all work from the same style,
// enabled and focus values.
struct Look {
  DWORD style;
  DWORD type;
  bool enabled;
  bool focused;
};

UINT horizontalFormat(DWORD style, UINT fallback) {
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so it serves as the mask as well as one of the
  // values. With neither bit set the caller's default applies: centred for push buttons, left for
  // check boxes, radio buttons and group boxes.
  switch (style & BS_CENTER) {
    case BS_LEFT: return DT_LEFT;
    case BS_RIGHT: return DT_RIGHT;
    case BS_CENTER: return DT_CENTER;
    default: return fallback;
  }
}

// Lays out the caption vertically in `area` as the style asks; multi-line captions wrap.
RECT captionRect(HDC dc, const std::u16string& text, RECT area, UINT format, DWORD style) {
  // A single line is placed vertically by DrawText itself through the flags of captionFormat.
  // DrawText ignores DT_VCENTER and DT_BOTTOM without DT_SINGLELINE, so wrapped text has to be
  // measured and its rectangle moved by hand.
  if (!(style & BS_MULTILINE)) return area;
  RECT measure{0, 0, area.right - area.left, 0};
  // DT_CALCRECT draws nothing: it keeps the given width, wraps the text to it and sets the bottom
  // to the height needed.
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measure, (format & ~DT_SINGLELINE) | DT_WORDBREAK | DT_CALCRECT);
  const LONG height = measure.bottom - measure.top;
  RECT r = area;
  switch (style & BS_VCENTER) {
    case BS_TOP: r.bottom = r.top + height; break;
    case BS_BOTTOM: r.top = r.bottom - height; break;
    default:
      // In an area from 0 to 40, text 26 high gets 7 to 33. Text taller than the area sticks out
      // equally on both sides: 50 high gives -5 to 45.
      r.top = area.top + (area.bottom - area.top - height) / 2;
      r.bottom = r.top + height;
      break;
  }
  return r;
}

// Builds the flags that drawCaption uses twice, for measuring in captionRect and for drawing, so
// both wrap and align the same way. Multi-line captions get no vertical flag, because captionRect
// has already placed them.
UINT captionFormat(DWORD style, UINT horizontalDefault) {
  UINT format = horizontalFormat(style, horizontalDefault);
  if (style & BS_MULTILINE) return format | DT_WORDBREAK;
  switch (style & BS_VCENTER) {
    case BS_TOP: format |= DT_TOP; break;
    case BS_BOTTOM: format |= DT_BOTTOM; break;
    default: format |= DT_VCENTER; break;
  }
  return format | DT_SINGLELINE;
}

// An icon or bitmap set with BM_SETIMAGE, centred in the area.
bool drawImage(HDC dc, const ButtonState& s, const RECT& area) {
  // False means that nothing was drawn: no image is set, or its handle could not be read.
  if (s.image == nullptr) return false;
  if (s.imageType == IMAGE_ICON) {
    const auto icon = static_cast<HICON>(s.image);
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    BITMAP bm{};
    GetObjectW(info.hbmColor != nullptr ? info.hbmColor : info.hbmMask, sizeof bm, &bm);
    // GetIconInfo hands out fresh copies of both bitmaps that the caller owns; without these
    // deletes each paint would leak GDI objects. The icon itself is left alone.
    if (info.hbmColor != nullptr) DeleteObject(info.hbmColor);
    if (info.hbmMask != nullptr) DeleteObject(info.hbmMask);
    // Zero width and height without DI_DEFAULTSIZE draw the icon at its own size, which the
    // centring here counts on.
    DrawIconEx(dc, area.left + (area.right - area.left - bm.bmWidth) / 2, area.top + (area.bottom - area.top - bm.bmHeight) / 2,
               icon, 0, 0, 0, nullptr, DI_NORMAL);
    return true;
  }
  const auto bitmap = static_cast<HBITMAP>(s.image);
  BITMAP bm{};
  if (GetObjectW(bitmap, sizeof bm, &bm) == 0) return false;
  const HDC memory = CreateCompatibleDC(dc);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, area.left + (area.right - area.left - bm.bmWidth) / 2, area.top + (area.bottom - area.top - bm.bmHeight) / 2,
         bm.bmWidth, bm.bmHeight, memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory DC before that DC goes, and it is not deleted: it still
  // belongs to the button's state for the next paint.
  SelectObject(memory, old);
  DeleteDC(memory);
  return true;
}

void drawCaption(HWND window, HDC dc, const ButtonState& s, const Look& look, RECT area, UINT format) {
  // The style decides, not the presence of an image. With BS_ICON or BS_BITMAP and no image set
  // the face stays blank, and the window text is not drawn in its place.
  if (look.style & (BS_ICON | BS_BITMAP)) {
    drawImage(dc, s, area);
    return;
  }
  const std::u16string text = windowText(window);
  drawControlText(dc, text, captionRect(dc, text, area, format, look.style), format, look.enabled);
}

// `down` is separate from `s.pushed` because a push-like check box also looks pressed while it is
// checked. `r` is a copy, and the default button's frame shrinks it for the steps that follow.
void paintPushButton(HWND window, const ButtonState& s, HDC dc, RECT r, const Look& look, bool down) {
  const bool isDefault = look.type == BS_DEFPUSHBUTTON;
  if (isDefault) {
    // The dark frame marks the default button and costs one pixel on each side, so a 75 by 23
    // button has 73 by 21 left for its face.
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  // A pressed default button gets a flat face with a thin shadow line; other buttons get the
  // sunken edge of DrawFrameControl.
  if (down && isDefault) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_BTNSHADOW));
    RECT inner = r;
    InflateRect(&inner, -1, -1);
    FillRect(dc, &inner, GetSysColorBrush(COLOR_BTNFACE));
  } else {
    RECT face = r;
    DrawFrameControl(dc, &face, DFC_BUTTON, DFCS_BUTTONPUSH | (down ? DFCS_PUSHED : 0u));
  }
  RECT area = r;
  InflateRect(&area, -2, -2);
  // The caption moves one pixel right and down with the face, which makes the press visible.
  if (down) OffsetRect(&area, 1, 1);
  const COLORREF oldColor = SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  drawCaption(window, dc, s, look, area, captionFormat(look.style, DT_CENTER));
  SetTextColor(dc, oldColor);
  if (look.focused) {
    // Measured from the shrunken `r`, so on a default button the focus mark also keeps clear of
    // the extra frame. DrawFocusRect inverts pixels: a second call on the same rectangle would
    // remove the mark.
    RECT focus = r;
    InflateRect(&focus, -3, -3);
    DrawFocusRect(dc, &focus);
  }
}

void paintCheckOrRadio(HWND window, const ButtonState& s, HDC dc, const RECT& client, const Look& look) {
  FillRect(dc, &client, controlColorBrush(window, dc, WM_CTLCOLORSTATIC));
  const bool markRight = (look.style & BS_LEFTTEXT) != 0;
  const LONG height = client.bottom - client.top;
  // The mark is centred unless BS_TOP or BS_BOTTOM alone is set. In a client area 100 by 20, top
  // is (20 - 13) / 2 = 3, so the box spans 3 to 16 vertically, and 0 to 13 horizontally, or 87 to
  // 100 with BS_LEFTTEXT.
  LONG top = client.top + (height - kBoxSize) / 2;
  if ((look.style & BS_VCENTER) == BS_TOP) top = client.top;
  if ((look.style & BS_VCENTER) == BS_BOTTOM) top = client.bottom - kBoxSize;
  RECT box{markRight ? client.right - kBoxSize : client.left, top, 0, top + kBoxSize};
  box.right = box.left + kBoxSize;
  UINT state = look.type == BS_RADIOBUTTON || look.type == BS_AUTORADIOBUTTON ? DFCS_BUTTONRADIO : DFCS_BUTTONCHECK;
  if ((look.type == BS_3STATE || look.type == BS_AUTO3STATE) && s.check == BST_INDETERMINATE) state |= DFCS_BUTTON3STATE;
  // Indeterminate counts as checked too, so a three-state box in that state carries both
  // DFCS_BUTTON3STATE and DFCS_CHECKED.
  if (s.check != BST_UNCHECKED) state |= DFCS_CHECKED;
  if (s.pushed) state |= DFCS_PUSHED;
  if (!look.enabled) state |= DFCS_INACTIVE;
  DrawFrameControl(dc, &box, DFC_BUTTON, state);
  RECT area = client;
  if (markRight) {
    area.right -= kBoxSize + kBoxGap;
  } else {
    area.left += kBoxSize + kBoxGap;
  }
  const UINT format = captionFormat(look.style, DT_LEFT);
  drawCaption(window, dc, s, look, area, format);
  if (look.focused && !(look.style & (BS_ICON | BS_BITMAP))) {
    const std::u16string text = windowText(window);
    const SIZE size = textSize(dc, text);
    RECT focus = area;
    // The focus mark hugs a single line of text instead of the whole area. For text 40 by 13 in an
    // area from 17 to 100 and 0 to 20, it is 17 to 57 by 3 to 16, then one pixel wider all round.
    if (!(look.style & BS_MULTILINE)) {
      focus.top = area.top + (area.bottom - area.top - size.cy) / 2;
      focus.bottom = focus.top + size.cy;
      focus.right = std::min<LONG>(area.right, area.left + size.cx);
    }
    InflateRect(&focus, 1, 1);
    // The widened mark could reach past the client area when the text fills it, so it is cut back.
    IntersectRect(&focus, &focus, &client);
    if (!text.empty()) DrawFocusRect(dc, &focus);
  }
}

// A group box paints its frame and its label, never its interior: the controls it holds and the
// parent's background show there.
void paintGroupBox(HWND window, HDC dc, const RECT& client, const Look& look) {
  const HBRUSH brush = controlColorBrush(window, dc, WM_CTLCOLORSTATIC);
  const std::u16string text = windowText(window);
  const SIZE size = textSize(dc, text);
  // The top edge runs through the middle of the label: with text 13 high the frame starts 6 pixels
  // down.
  RECT frame{client.left, client.top + size.cy / 2, client.right, client.bottom};
  DrawEdge(dc, &frame, EDGE_ETCHED, BF_RECT);
  // Without a label the frame stays unbroken.
  if (text.empty() || (look.style & (BS_ICON | BS_BITMAP))) return;
  const UINT align = horizontalFormat(look.style, DT_LEFT);
  // The label keeps 8 pixels from the corner. With 40 pixels of text in a box 200 wide, it starts
  // at 8, at 80 when centred, or at 152 when right-aligned.
  LONG left = client.left + 8;
  if (align == DT_CENTER) left = client.left + (client.right - client.left - size.cx) / 2;
  if (align == DT_RIGHT) left = client.right - 8 - size.cx;
  RECT label{left - 2, client.top, left + size.cx + 2, client.top + size.cy};
  // Wipes the frame line behind the label, with two pixels to spare on each side. It has to come
  // after DrawEdge and before the text.
  FillRect(dc, &label, brush);
  label.left += 2;
  label.right -= 2;
  drawControlText(dc, text, label, DT_LEFT | DT_SINGLELINE | DT_TOP, look.enabled);
}

void paintOwnerDrawn(HWND window, const ButtonState& s, HDC dc, const RECT& client, const Look& look) {
  // The background is filled before the parent is asked, so a parent that draws only part of the
  // item, or no parent at all, still leaves a clean surface.
  FillRect(dc, &client, controlColorBrush(window, dc, WM_CTLCOLORBTN));
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_BUTTON;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = (s.pushed ? ODS_SELECTED : 0u) | (look.focused ? ODS_FOCUS : 0u) | (look.enabled ? 0u : ODS_DISABLED) |
                   (s.check != BST_UNCHECKED ? ODS_CHECKED : 0u);
  item.hwndItem = window;
  item.hDC = dc;
  item.rcItem = client;
  const HWND parent = notifyTarget(window);
  // `item` lives on this stack frame, so the parent may use the pointer only while it handles the
  // message.
  if (parent != nullptr) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void paintButton(HWND window, const ButtonState& s, HDC dc, const RECT& client) {
  const DWORD style = styleOf(window);
  const Look look{style, buttonType(style), isEnabled(window), hasFocus(window)};
  switch (look.type) {
    case BS_OWNERDRAW:
      paintOwnerDrawn(window, s, dc, client, look);
      return;
    case BS_GROUPBOX:
      paintGroupBox(window, dc, client, look);
      return;
    default:
      break;
  }
  if (isPushLike(look.type)) {
    controlColorBrush(window, dc, WM_CTLCOLORBTN);  // asked as Win32 does; a push button keeps the system face
    paintPushButton(window, s, dc, client, look, s.pushed);
  } else if (style & BS_PUSHLIKE) {
    controlColorBrush(window, dc, WM_CTLCOLORBTN);
    // A push-like check box or radio button shows its check state by staying down, whether or not
    // it is being pressed.
    paintPushButton(window, s, dc, client, look, s.pushed || s.check != BST_UNCHECKED);
  } else {
    paintCheckOrRadio(window, s, dc, client, look);
  }
}

}  // namespace platform::controls
