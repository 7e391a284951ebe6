/*
 * Draws and recolours bitmaps through temporary memory contexts and DIB sections. The two blits
 * work on the target context directly and release what they create before returning. The
 * recolouring functions share copyToDib, change the pixels of the copy in memory and hand the new
 * bitmap to the caller. ContextPixels spans a longer time: its constructor captures an area, the
 * caller edits the pixels, and its destructor writes them back.
 */
#include "common/controls/BitmapHelpers.h"

#include "common/controls/PixelTints.h"
#include "platform/system_params.h"

namespace {

constexpr DWORD kMaskBlit = 0x00B8074A;  // paints the brush where the source is black
constexpr std::uint32_t kColourBits = 0x00FFFFFFu;

// A negative height gives top-down rows, as ContextPixels asks for; a positive one gives bottom-up
// rows. The pixel memory belongs to the bitmap and goes with it on DeleteObject.
HBITMAP makeDibSection(HDC dc, int width, int height, int bitsPerPixel, std::uint32_t** bits) {
  // BITMAPINFO has room for only one colour, while a 1-bit image needs two, so the header is
  // followed by a table of its own.
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD colours[2];
  } info{};
  info.header.biSize = sizeof(BITMAPINFOHEADER);
  info.header.biWidth = width;
  info.header.biHeight = height;  // bottom-up
  info.header.biPlanes = 1;
  info.header.biBitCount = static_cast<WORD>(bitsPerPixel);
  info.header.biCompression = BI_RGB;
  info.colours[1] = RGBQUAD{255, 255, 255, 0};  // 1 bit: black, white
  void* memory = nullptr;
  const HBITMAP bitmap = CreateDIBSection(dc, reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, &memory, nullptr, 0);
  if (bits != nullptr) *bits = static_cast<std::uint32_t*>(memory);
  return bitmap;
}

// A 32-bit DIB section holding a copy of the source, with its pixels; null on failure.
HBITMAP copyToDib(HBITMAP source, std::uint32_t*& bits, int& count) {
  BITMAP info{};
  if (source == nullptr || GetObjectW(source, sizeof info, &info) != static_cast<int>(sizeof info) ||
      info.bmWidth <= 0 || info.bmHeight <= 0) {
    return nullptr;
  }
  const HDC sourceDc = CreateCompatibleDC(nullptr);
  const HDC copyDc = CreateCompatibleDC(nullptr);
  HBITMAP copy = nullptr;
  if (sourceDc != nullptr && copyDc != nullptr) copy = makeDibSection(copyDc, info.bmWidth, info.bmHeight, 32, &bits);
  if (copy != nullptr) {
    const HGDIOBJ oldSource = SelectObject(sourceDc, source);
    const HGDIOBJ oldCopy = SelectObject(copyDc, copy);
    BitBlt(copyDc, 0, 0, info.bmWidth, info.bmHeight, sourceDc, 0, 0, SRCCOPY);
    // The copy must leave this context before it is returned, since a bitmap can be selected into
    // only one context at a time.
    SelectObject(copyDc, oldCopy);
    SelectObject(sourceDc, oldSource);
    // Rows of 32-bit pixels need no padding, so width * height values cover the whole image and
    // callers can loop over them without regard to rows.
    count = info.bmWidth * info.bmHeight;
  }
  if (sourceDc != nullptr) DeleteDC(sourceDc);
  if (copyDc != nullptr) DeleteDC(copyDc);
  return copy;
}

}  // namespace

// Works with a 1-bit mask and two raster operations. For an opaque pixel P over target T, the AND
// turns T into 0 and the OR gives P. For a transparent pixel, the image holds 0 and the AND keeps
// T, so the OR gives T again.
void DrawTransparentBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY,
                           COLORREF transparent, HPALETTE palette) {
  if (dc == nullptr || bitmap == nullptr || width <= 0 || height <= 0) return;
  const HDC image = CreateCompatibleDC(dc);
  const HDC mask = CreateCompatibleDC(dc);
  const HDC source = CreateCompatibleDC(dc);
  const HBITMAP imageBitmap = CreateCompatibleBitmap(dc, width, height);
  const HBITMAP maskBitmap = CreateBitmap(width, height, 1, 1, nullptr);
  if (image != nullptr && mask != nullptr && source != nullptr && imageBitmap != nullptr && maskBitmap != nullptr) {
    const HGDIOBJ oldImage = SelectObject(image, imageBitmap);
    HPALETTE oldPalette = nullptr;
    // Only palette devices need the palette. It is realized before the image is copied, so that
    // colours are matched against it.
    if (palette != nullptr && (GetDeviceCaps(dc, RASTERCAPS) & RC_PALETTE) != 0) {
      oldPalette = SelectPalette(dc, palette, FALSE);
      RealizePalette(dc);
      SelectPalette(image, palette, FALSE);
    }
    const HGDIOBJ oldSource = SelectObject(source, bitmap);
    BitBlt(image, 0, 0, width, height, source, srcX, srcY, SRCCOPY);
    // The mask: white where the image has the transparent colour, black elsewhere.
    const HGDIOBJ oldMask = SelectObject(mask, maskBitmap);
    // In a blit from colour to monochrome, GDI turns source pixels of the source context's
    // background colour white and the others black, so this setting decides what the mask holds.
    const COLORREF oldImageBack = SetBkColor(image, transparent);
    BitBlt(mask, 0, 0, width, height, image, 0, 0, SRCCOPY);
    // Transparent pixels of the image become black.
    SetBkColor(image, RGB(0, 0, 0));
    // In a blit from monochrome to colour, white bits take the target context's background colour
    // and black bits its text colour. Here the mask thus becomes black over transparent pixels and
    // white over opaque ones, and the AND clears only the former.
    const COLORREF oldImageText = SetTextColor(image, RGB(255, 255, 255));
    BitBlt(image, 0, 0, width, height, mask, 0, 0, SRCAND);
    // The target becomes black where the image is opaque, then takes the image there.
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    BitBlt(dc, x, y, width, height, mask, 0, 0, SRCAND);
    BitBlt(dc, x, y, width, height, image, 0, 0, SRCPAINT);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    SetBkColor(image, oldImageBack);
    SetTextColor(image, oldImageText);
    // Bitmaps have to be out of their contexts before the deletions below, because GDI does not
    // delete a bitmap that is still selected.
    SelectObject(mask, oldMask);
    SelectObject(source, oldSource);
    if (oldPalette != nullptr) SelectPalette(dc, oldPalette, FALSE);
    SelectObject(image, oldImage);
  }
  if (maskBitmap != nullptr) DeleteObject(maskBitmap);
  if (imageBitmap != nullptr) DeleteObject(imageBitmap);
  for (const HDC memory : {image, mask, source}) {
    if (memory != nullptr) DeleteDC(memory);
  }
}

void DrawDisabledBitmap(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, int srcX, int srcY) {
  if (dc == nullptr || bitmap == nullptr || width <= 0 || height <= 0) return;
  const HDC mono = CreateCompatibleDC(dc);
  const HDC source = CreateCompatibleDC(dc);
  // A DIB section brings its own black and white colour table, so the reduction to one bit does
  // not hang on a background colour as it does in DrawTransparentBitmap.
  const HBITMAP monoBitmap = mono != nullptr ? makeDibSection(mono, width, height, 1, nullptr) : nullptr;
  if (source != nullptr && monoBitmap != nullptr) {
    const HGDIOBJ oldMono = SelectObject(mono, monoBitmap);
    const HGDIOBJ oldSource = SelectObject(source, bitmap);
    BitBlt(mono, 0, 0, width, height, source, srcX, srcY, SRCCOPY);
    SelectObject(source, oldSource);
    const RECT area{x, y, x + width, y + height};
    FillRect(dc, &area, GetSysColorBrush(COLOR_BTNFACE));
    // The 1-bit image reaches the target as black and white.
    const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    const HBRUSH highlight = CreateSolidBrush(GetSysColor(COLOR_BTNHIGHLIGHT));
    const HGDIOBJ oldBrush = SelectObject(dc, highlight);
    // The highlight goes first, so the shadow wins where they overlap. A black pixel at (5, 5)
    // puts highlight on (6, 6) and shadow on (5, 5); if (6, 6) is black too, its shadow then
    // covers that highlight.
    BitBlt(dc, x + 1, y + 1, width, height, mono, 0, 0, kMaskBlit);
    const HBRUSH shadow = CreateSolidBrush(GetSysColor(COLOR_BTNSHADOW));
    SelectObject(dc, shadow);
    BitBlt(dc, x, y, width, height, mono, 0, 0, kMaskBlit);
    // Puts back the context's own brush, which frees both created brushes for deletion.
    SelectObject(dc, oldBrush);
    DeleteObject(highlight);
    DeleteObject(shadow);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
    SelectObject(mono, oldMono);
  }
  if (monoBitmap != nullptr) DeleteObject(monoBitmap);
  if (mono != nullptr) DeleteDC(mono);
  if (source != nullptr) DeleteDC(source);
}

HBITMAP ReplaceBitmapColors(HBITMAP source, const ColorReplacements& replacements) {
  std::uint32_t* bits = nullptr;
  int count = 0;
  const HBITMAP copy = copyToDib(source, bits, count);
  // With nothing to replace, the caller still gets a new bitmap to own, never the source handle.
  if (copy == nullptr || replacements.empty()) return copy;
  for (int i = count - 1; i >= 0; --i) {
    // Keys have a zero top byte, so that byte is masked off before the lookup; pixels without a
    // match are written back with it cleared.
    std::uint32_t value = bits[i] & kColourBits;
    // The entries in ascending key order: after a replacement only a later (greater) key can
    // match the new value.
    auto entry = replacements.find(value);
    while (entry != replacements.end()) {
      const COLORREF key = entry->first;
      value = entry->second;
      // Going on only to a greater key guarantees an end even for circular maps. With {1 -> 2, 2
      // -> 3, 3 -> 1}, a pixel of 1 becomes 2, then 3, then 1, and stops there because 1 is not
      // above key 3.
      entry = value > key ? replacements.find(value) : replacements.end();
    }
    bits[i] = value;
  }
  return copy;
}

void AddColorReplacement(ColorReplacements& replacements, COLORREF from, COLORREF to) {
  if (from != to) replacements[from] = to;
}

HBITMAP TintBitmap(HBITMAP source, COLORREF tint, bool light) {
  std::uint32_t* bits = nullptr;
  int count = 0;
  const HBITMAP copy = copyToDib(source, bits, count);
  if (copy == nullptr) return nullptr;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t p = bits[i] & kColourBits;
    // Coloured pixels keep their value. White becomes the tint in both modes; black stays black
    // when multiplied but becomes white in light mode.
    if (pixeltint::isNearGrey(p, 16)) bits[i] = light ? pixeltint::lightTint(p, tint) : pixeltint::multiply(p, tint);
  }
  return copy;
}

// On an empty area or a failed allocation m_bits stays null, which makes valid() false; check that
// before calling at().
ContextPixels::ContextPixels(HDC dc, const RECT& area)
    : m_target(dc), m_area(area), m_width(area.right - area.left), m_height(area.bottom - area.top) {
  if (dc == nullptr || m_width <= 0 || m_height <= 0) return;
  m_memory = CreateCompatibleDC(dc);
  if (m_memory == nullptr) return;
  // The negative height puts row 0 at the top, which the index calculation in at() relies on.
  m_bitmap = makeDibSection(m_memory, m_width, -m_height, 32, &m_bits);
  if (m_bitmap == nullptr) {
    m_bits = nullptr;
    return;
  }
  // The bitmap stays selected for the object's lifetime, because the destructor blits from this
  // context.
  m_previous = SelectObject(m_memory, m_bitmap);
  BitBlt(m_memory, 0, 0, m_width, m_height, dc, area.left, area.top, SRCCOPY);
}

ContextPixels::~ContextPixels() {
  // The target context is not owned and must still be usable here, since the edited pixels reach
  // it only now.
  if (m_bits != nullptr && m_keep) BitBlt(m_target, m_area.left, m_area.top, m_width, m_height, m_memory, 0, 0, SRCCOPY);
  if (m_memory != nullptr) {
    if (m_previous != nullptr) SelectObject(m_memory, m_previous);
    DeleteDC(m_memory);
  }
  if (m_bitmap != nullptr) DeleteObject(m_bitmap);
}
