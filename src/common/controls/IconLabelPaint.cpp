// CIconLabel: its images (icons, bitmaps with their masks, the darker and grey copies) and
// its drawing.
#include <vector>

#include "common/controls/BitmapHelpers.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/IconLabel.h"
#include "common/controls/PixelTints.h"
#include "platform/image_objects.h"
#include "platform/resources.h"
#include "platform/system_params.h"

namespace {

// The pixels of a 32-bit bitmap, rows top-down; false when they cannot be read or written.
bool readPixels(HBITMAP bitmap, int width, int height, std::vector<std::uint32_t>& pixels, BITMAPINFO& info) {
  info = BITMAPINFO{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // The negative height asks for top-down rows. The same header goes back to the caller, whose
  // SetDIBits must describe the buffer in the same way, or the rows would be written upside down.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  // Rows of 32-bit pixels need no padding, so width times height is the exact size: 10 by 4 gives
  // 40 entries.
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  const HDC dc = CreateCompatibleDC(nullptr);
  const bool read = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) == height;
  DeleteDC(dc);
  return read;
}

// A copy of the bitmap with every pixel except those of the transparent colour changed.
HBITMAP recolouredCopy(HBITMAP source, int width, int height, COLORREF transparent, std::uint32_t (*change)(std::uint32_t)) {
  // The changed pixels are written to this copy. It is deleted on each failure path below and
  // otherwise passes to the caller, who must delete it.
  const HBITMAP copy = ReplaceBitmapColors(source, {});
  if (copy == nullptr) return nullptr;
  std::vector<std::uint32_t> pixels;
  BITMAPINFO info{};
  if (!readPixels(copy, width, height, pixels, info)) {
    DeleteObject(copy);
    return nullptr;
  }
  // A COLORREF has red in its low byte, a 32-bit DIB pixel has blue there, so the key is converted
  // before it is compared.
  const std::uint32_t key = colorrefToDibPixel(transparent);
  for (std::uint32_t& p : pixels) {
    // The top byte carries no colour and is masked off before the comparison. Pixels of the key
    // colour stay as they are, so that makeMask can still find them in the copy.
    if ((p & 0xFFFFFFu) != key) p = change(p & 0xFFFFFFu);
  }
  const HDC dc = CreateCompatibleDC(nullptr);
  const bool written = SetDIBits(dc, copy, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS) == height;
  DeleteDC(dc);
  if (!written) {
    DeleteObject(copy);
    return nullptr;
  }
  return copy;
}

// Takes a quarter off each channel in whole numbers: 200 becomes 150, 255 becomes 192, and 3 stays
// 3 because 3 / 4 is 0.
std::uint32_t darker(std::uint32_t p) {
  using namespace pixeltint;
  return pixel(red(p) - red(p) / 4, green(p) - green(p) / 4, blue(p) - blue(p) / 4);
}

std::uint32_t grey(std::uint32_t p) {
  using namespace pixeltint;
  // The weights add up to 1, so the result stays within a channel's range. The fraction is cut
  // off: pure red gives 76.245, stored as 76.
  const int y = static_cast<int>(0.299 * red(p) + 0.587 * green(p) + 0.114 * blue(p));
  return pixel(y, y, y);
}

// A monochrome mask, white where the bitmap has the transparent colour; those pixels of the
// bitmap itself become black, so that mask (SRCAND) and bitmap (SRCPAINT) compose it.
HBITMAP makeMask(HBITMAP bitmap, int width, int height, COLORREF transparent) {
  const HBITMAP mask = CreateBitmap(width, height, 1, 1, nullptr);
  const HDC source = CreateCompatibleDC(nullptr);
  const HDC target = CreateCompatibleDC(nullptr);
  const bool ready = mask != nullptr && source != nullptr && target != nullptr;
  if (ready) {
    const HGDIOBJ oldSource = SelectObject(source, bitmap);
    const HGDIOBJ oldTarget = SelectObject(target, mask);
    // When a colour bitmap is copied to a monochrome one, pixels equal to the source DC's
    // background colour become white and the others black. The colour must therefore be set before
    // the copy.
    SetBkColor(source, transparent);
    BitBlt(target, 0, 0, width, height, source, 0, 0, SRCCOPY);
    // In the other direction the mask's white bits take the background colour and its black bits
    // the text colour. Black and white set this way turn the mask round, so the AND clears the
    // transparent pixels and keeps the rest.
    SetBkColor(source, RGB(0, 0, 0));
    SetTextColor(source, RGB(255, 255, 255));
    BitBlt(source, 0, 0, width, height, target, 0, 0, SRCAND);
    // Both bitmaps must leave their DCs here: a bitmap still selected can be neither deleted nor
    // selected into another DC when the label is drawn.
    SelectObject(target, oldTarget);
    SelectObject(source, oldSource);
  }
  if (source != nullptr) DeleteDC(source);
  if (target != nullptr) DeleteDC(target);
  if (!ready && mask != nullptr) {
    DeleteObject(mask);
    return nullptr;
  }
  return mask;
}

HBITMAP loadBitmap(UINT id) {
  if (id == 0) return nullptr;
  const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(id));
  // Width and height 0 without a default-size flag keep the size stored in the resource. The
  // caller has to delete the result.
  return static_cast<HBITMAP>(LoadImageW(AfxFindResourceHandle(name, RT_BITMAP), name, IMAGE_BITMAP, 0, 0, 0));
}

}  // namespace

// Each slot is reset after its handles are destroyed, so a second run finds only nulls and
// destroys nothing twice.
void CIconLabel::freeImages() {
  for (Icon& icon : m_icons) {
    if (icon.handle != nullptr) DestroyIcon(icon.handle);
    icon = Icon{};
  }
  for (Bitmap& bitmap : m_bitmaps) {
    if (bitmap.handle != nullptr) DeleteObject(bitmap.handle);
    if (bitmap.mask != nullptr) DeleteObject(bitmap.mask);
    bitmap = Bitmap{};
  }
  m_iconCount = 0;
}

// Once slot.handle is set the slot owns the bitmap, even if making the mask then fails. SetBitmaps
// relies on this when it decides what to delete. With kInvalidResource the slot is left untouched.
DWORD CIconLabel::takeBitmap(Bitmap& slot, HBITMAP bitmap, COLORREF transparent) {
  BITMAP info{};
  if (bitmap == nullptr || GetObjectW(bitmap, sizeof info, &info) != static_cast<int>(sizeof info)) return kInvalidResource;
  slot.handle = bitmap;
  slot.width = info.bmWidth;
  slot.height = info.bmHeight;
  slot.transparent = transparent;
  // This also blackens the transparent pixels in the bitmap that was passed in.
  slot.mask = makeMask(bitmap, info.bmWidth, info.bmHeight, transparent);
  return slot.mask != nullptr ? kOk : kFailedMask;
}

// Replaces all images of the label, icons included. The old ones are freed first, so they are gone
// even when the new bitmaps are refused; a null `in` just clears the label.
DWORD CIconLabel::SetBitmaps(HBITMAP in, COLORREF inTransparent, HBITMAP out, COLORREF outTransparent) {
  freeImages();
  if (in == nullptr) {
    repaintIf(TRUE);
    return kOk;
  }
  BITMAP info{};
  DWORD result = GetObjectW(in, sizeof info, &info) == static_cast<int>(sizeof info) ? kOk : kInvalidResource;
  // kBitmapDarker and kBitmapGrey are markers, not bitmaps: they ask for the second picture to be
  // made from `in`, with the same transparent colour.
  if (result == kOk && (out == kBitmapDarker || out == kBitmapGrey)) {
    // Made before the mask of `in` blackens its transparent pixels: the copy keeps them.
    out = recolouredCopy(in, info.bmWidth, info.bmHeight, inTransparent, out == kBitmapDarker ? darker : grey);
    outTransparent = inTransparent;
    if (out == nullptr) result = kInvalidResource;
  }
  if (result == kOk) result = takeBitmap(m_bitmaps[0], in, inTransparent);
  if (result == kOk && out != nullptr) result = takeBitmap(m_bitmaps[1], out, outTransparent);
  if (result != kOk) {
    // What the label did not take goes too: it owns the bitmaps it is given.
    if (m_bitmaps[0].handle != in) DeleteObject(in);
    if (out != nullptr && m_bitmaps[1].handle != out) DeleteObject(out);
    // Frees what the slots did take. It has to come after the two comparisons above, because it
    // empties the handles they look at.
    freeImages();
  }
  repaintIf(TRUE);
  return result;
}

// Both resources are loaded before the other overload runs, so a failed load leaves the label's
// present images in place. An outId of 0 means there is no second picture.
DWORD CIconLabel::SetBitmaps(UINT inId, COLORREF inTransparent, UINT outId, COLORREF outTransparent) {
  const HBITMAP in = loadBitmap(inId);
  if (in == nullptr) return kInvalidResource;
  HBITMAP out = nullptr;
  if (outId != 0) {
    out = loadBitmap(outId);
    if (out == nullptr) {
      DeleteObject(in);
      return kInvalidResource;
    }
  }
  return SetBitmaps(in, inTransparent, out, outTransparent);
}

// ---- Drawing ----

void CIconLabel::DrawItem(LPDRAWITEMSTRUCT item) {
  // The state flags are stored first because the drawing helpers read them. Painting goes from
  // back to front: background, border, image, title, focus rectangle.
  CDC* dc = CDC::FromHandle(item->hDC);
  m_focused = (item->itemState & ODS_FOCUS) != 0;
  m_disabled = (item->itemState & ODS_DISABLED) != 0;
  CRect rect(item->rcItem);
  dc->SetBkMode(TRANSPARENT);
  if (m_transparent) {
    paintParentBackground(dc);
  } else {
    DrawBackground(dc, &rect);
  }
  DrawBorder(dc, &rect);
  CString title;
  GetWindowText(title);
  const bool hasTitle = !title.IsEmpty();
  // Starts as the whole item; placeImage takes the image's room off it before DrawTitle centres
  // the text in what is left.
  CRect titleRect(item->rcItem);
  if (m_icons[0].handle != nullptr) DrawIcon(dc, hasTitle, CRect(item->rcItem), &titleRect);
  if (m_bitmaps[0].handle != nullptr) {
    // The monochrome mask is drawn with the DC's colours: white here makes its white bits leave
    // the background unchanged under SRCAND.
    dc->SetBkColor(RGB(255, 255, 255));
    DrawBitmap(dc, hasTitle, CRect(item->rcItem), &titleRect);
  }
  if (hasTitle) DrawTitle(dc, title, &titleRect);
  if (m_focused && (!m_flat || m_flatFocus)) {
    CRect focus(item->rcItem);
    // The inset of 3 keeps the focus rectangle clear of the two border lines of a label that is
    // not flat.
    focus.DeflateRect(3, 3);
    dc->DrawFocusRect(&focus);
  }
}

void CIconLabel::paintParentBackground(CDC* dc) {
  // SetBk is called only while there is no background DC. The handle is tested again below, and
  // without one nothing is copied.
  if (m_backgroundDC.m_hDC == nullptr) {
    CClientDC parent(GetParent());
    SetBk(&parent);
  }
  CRect client;
  GetClientRect(&client);
  if (m_backgroundDC.m_hDC != nullptr) dc->BitBlt(0, 0, client.Width(), client.Height(), &m_backgroundDC, 0, 0, SRCCOPY);
}

void CIconLabel::DrawBackground(CDC* dc, CRect* rect) {
  CRect fill = *rect;
  if (!m_flat && (m_focused || m_default)) {
    CBrush frame(ColorScheme::instance()->getColor(kBackWizardBody));
    dc->FrameRect(rect, &frame);
    fill.DeflateRect(1, 1);
  }
  dc->FillSolidRect(&fill, m_colors[m_focused ? kColorBackFocus : kColorBackOut]);
}

void CIconLabel::DrawBorder(CDC* dc, CRect* rect) {
  // Two nested one-pixel rectangles give the raised edge. A flat label gets a single one, and only
  // while the mouse is over it and m_border is set.
  if (!m_flat) {
    CRect edge = *rect;
    dc->Draw3dRect(&edge, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_3DDKSHADOW));
    edge.DeflateRect(1, 1);
    dc->Draw3dRect(&edge, GetSysColor(COLOR_3DLIGHT), GetSysColor(COLOR_BTNSHADOW));
  } else if (m_mouseOver && m_border) {
    dc->Draw3dRect(rect, GetSysColor(COLOR_BTNHIGHLIGHT), GetSysColor(COLOR_BTNSHADOW));
  }
}

CRect CIconLabel::placeImage(bool hasTitle, const CRect& item, CRect* title, int width, int height) const {
  // An image larger than the item sticks out evenly on both sides: width 32 in an item of 20
  // starts at -6.
  const int centredX = item.left + (item.Width() - width) / 2;
  const int centredY = item.top + (item.Height() - height) / 2;
  int x = item.left;
  int y = item.top;
  switch (m_align) {
    case kAlignHorizontal:
      x = hasTitle ? item.left + m_marginX : centredX;
      y = centredY;
      // For an item from 0 to 100, a margin of 4 and an image 16 wide, the image starts at 4 and
      // the title at 20. Without a title the image is centred at 42.
      if (hasTitle) title->left += m_marginX + width;
      break;
    case kAlignVertical:
      x = centredX;
      y = hasTitle ? m_marginY : centredY;
      if (hasTitle) title->top += height;
      break;
    case kAlignHorizontalRight:
      if (!hasTitle) {
        x = centredX;
        break;
      }
      // The right edge is worked out from the old left edge, so it must come first. With an item
      // from 0 to 100, margin 4 and width 16, the title gets 4 to 80 and the image 80 to 96.
      title->right -= title->left + m_marginX + width;
      title->left = m_marginX;
      x = item.Width() - m_marginX - width;
      y = centredY;
      break;
    default:
      break;  // the top left corner
  }
  return CRect(x, y, x + width, y + height);
}

void CIconLabel::DrawIcon(CDC* dc, bool hasTitle, const CRect& item, CRect* title) {
  const Icon& icon = m_icons[m_state];
  // DrawItem tests only the first slot, so the slot for the present state can be empty. Then
  // nothing is drawn and the title keeps the whole item.
  if (icon.handle == nullptr) return;
  const CRect image = placeImage(hasTitle, item, title, icon.width, icon.height);
  dc->DrawState(image.TopLeft(), image.Size(), icon.handle, DST_ICON | (m_disabled ? DSS_DISABLED : DSS_NORMAL));
}

void CIconLabel::DrawBitmap(CDC* dc, bool hasTitle, const CRect& item, CRect* title) {
  const Bitmap& bitmap = m_bitmaps[m_state];
  if (bitmap.handle == nullptr) return;
  const CRect image = placeImage(hasTitle, item, title, bitmap.width, bitmap.height);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  // The mask goes first: SRCAND blackens the picture's opaque places and keeps the rest. SRCPAINT
  // then adds the bitmap, whose transparent pixels are black and change nothing.
  CBitmap* old = memory.SelectObject(CBitmap::FromHandle(bitmap.mask));
  if (m_disabled && m_greyedDisabledBitmaps) {
    // The same picture on white, drawn embossed.
    CBitmap composed;
    // DrawState takes one bitmap and no mask, so mask and picture are put together here
    // beforehand.
    composed.CreateCompatibleBitmap(dc, bitmap.width, bitmap.height);
    CDC canvas;
    canvas.CreateCompatibleDC(dc);
    CBitmap* oldCanvas = canvas.SelectObject(&composed);
    canvas.FillSolidRect(0, 0, bitmap.width, bitmap.height, RGB(255, 255, 255));
    canvas.BitBlt(0, 0, bitmap.width, bitmap.height, &memory, 0, 0, SRCAND);
    memory.SelectObject(CBitmap::FromHandle(bitmap.handle));
    canvas.BitBlt(0, 0, bitmap.width, bitmap.height, &memory, 0, 0, SRCPAINT);
    // The bitmap must be out of the canvas before DrawState uses it, since a bitmap can be
    // selected into only one DC at a time.
    canvas.SelectObject(oldCanvas);
    dc->DrawState(image.TopLeft(), image.Size(), static_cast<HBITMAP>(composed.m_hObject), DST_BITMAP | DSS_DISABLED);
  } else {
    // Black text colour makes the mask's black bits clear the target; the matching white
    // background colour was set by DrawItem. The old text colour is put back because the DC is not
    // the label's own.
    const COLORREF oldText = dc->SetTextColor(RGB(0, 0, 0));
    dc->BitBlt(image.left, image.top, bitmap.width, bitmap.height, &memory, 0, 0, SRCAND);
    memory.SelectObject(CBitmap::FromHandle(bitmap.handle));
    dc->BitBlt(image.left, image.top, bitmap.width, bitmap.height, &memory, 0, 0, SRCPAINT);
    dc->SetTextColor(oldText);
  }
  memory.SelectObject(old);
}

void CIconLabel::DrawTitle(CDC* dc, const CString& title, CRect* rect) {
  CRect centred = *rect;
  // DT_CALCRECT draws nothing; it shrinks the rectangle to the size of the wrapped text. The next
  // step centres it: text 40 wide in 100 moves right by 30.
  dc->DrawText(title, &centred, DT_CALCRECT | DT_WORDBREAK | DT_CENTER);
  centred.OffsetRect((rect->Width() - centred.Width()) / 2, (rect->Height() - centred.Height()) / 2);
  if (m_disabled) {
    // The light copy, one pixel down and to the right, must come before the dark one, which covers
    // it except at the edges and so looks engraved.
    centred.OffsetRect(1, 1);
    dc->SetTextColor(GetSysColor(COLOR_BTNHIGHLIGHT));
    dc->DrawText(title, &centred, DT_WORDBREAK | DT_CENTER);
    centred.OffsetRect(-1, -1);
    dc->SetTextColor(GetSysColor(COLOR_BTNSHADOW));
    dc->DrawText(title, &centred, DT_WORDBREAK | DT_CENTER);
    return;
  }
  dc->SetTextColor(m_colors[m_focused ? kColorForeFocus : kColorForeOut]);
  dc->SetBkColor(m_colors[m_focused ? kColorBackFocus : kColorBackOut]);
  dc->DrawText(title, &centred, DT_WORDBREAK | DT_CENTER);
}
