// Icons (drawing, parts, copies) and DrawState/GrayString, which emboss text, icons and bitmaps.
#include <algorithm>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_paint.h"
#include "platform/gdi/raster.h"
#include "platform/resources.h"
#include "platform/system_params.h"

using namespace platform;

namespace {

// Draws icons, answers queries about them, copies and rescales images, and renders text, icons and
// bitmaps in normal or disabled look. Pictures go through one nearest-neighbour loop that hands
// each clipped destination pixel and its source cell to a callback, and the callback decides how
// the two combine. An icon pixel with alpha is judged by that alpha; without it the icon's mask
// decides, where a nonzero entry means the background shows through. Text is delegated to the text
// calls, with the context's colours changed for the call and restored afterwards.
std::uint32_t blend(std::uint32_t src, std::uint32_t dst) {
  const std::uint32_t a = src >> 24;
  if (a == 255) return src & raster::kColorBits;
  std::uint32_t out = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const std::uint32_t s = (src >> shift) & 0xFFu;
    const std::uint32_t d = (dst >> shift) & 0xFFu;
    // Adding 127 before the division rounds to nearest. With s 200, d 100 and a 128 the sum is
    // 38300, plus 127 gives 38427, and the channel becomes 150.
    out |= ((s * a + d * (255 - a) + 127) / 255) << shift;
  }
  return out;
}

// Whether the icon pixel is part of the picture (not transparent).
bool opaqueAt(const IconObject& icon, int x, int y) {
  const std::size_t i = static_cast<std::size_t>(y) * static_cast<std::size_t>(icon.color.width) + static_cast<std::size_t>(x);
  const std::uint32_t a = icon.color.pixels[i] >> 24;
  // Any nonzero alpha settles the question, with half coverage as the threshold. Zero alpha may
  // just mean that the icon has no alpha channel, so the mask is asked next.
  if (a != 0) return a >= 128;
  // A pixel beyond the end of the mask counts as opaque.
  return i >= icon.mask.size() || icon.mask[i] == 0;
}

// Image coordinates of the cells of a w x h picture drawn at `at` scaled to `size`.
template <typename F>
void forScaled(const DrawTarget& t, const Region& clip, POINT at, SIZE size, int w, int h, F f) {
  const RECT dst{at.x, at.y, at.x + size.cx, at.y + size.cy};
  raster::forEachClipped(*t.image, dst, &clip, [&](const RECT& part) {
    for (LONG y = part.top; y < part.bottom; ++y) {
      // Maps a destination offset back to a source row: a picture 32 high drawn 16 high reads row
      // 10 for offset 5. The offset is taken from the unclipped origin, so clipping does not shift
      // the picture, and the product is widened to avoid overflow.
      const int sy = static_cast<int>((static_cast<long long>(y - at.y) * h) / size.cy);
      for (LONG x = part.left; x < part.right; ++x) {
        const int sx = static_cast<int>((static_cast<long long>(x - at.x) * w) / size.cx);
        // The pixel is passed by reference, so the callback can both read the background and
        // replace it.
        f(t.image->pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(t.image->width) + static_cast<std::size_t>(x)], sx, sy);
      }
    }
  });
}

// The embossed look of a disabled shape: highlight one pixel down-right, shadow on top.
template <typename Shape>
void emboss(const DrawTarget& t, const Region& clip, POINT at, SIZE size, int w, int h, Shape inShape) {
  const std::uint32_t colors[2] = {raster::pixelOf(GetSysColor(COLOR_BTNHIGHLIGHT)), raster::pixelOf(GetSysColor(COLOR_BTNSHADOW))};
  const POINT places[2] = {{at.x + 1, at.y + 1}, at};
  // The order of the passes matters: where the two copies overlap, the later shadow must cover the
  // highlight.
  for (int pass = 0; pass < 2; ++pass) {
    forScaled(t, clip, places[pass], size, w, h, [&](std::uint32_t& p, int sx, int sy) {
      if (inShape(sx, sy)) p = colors[pass];
    });
  }
}

// Picks out the dark strokes of a picture, which are the parts that emboss keeps; light areas
// leave the background untouched.
bool darkAt(const Image& image, int x, int y) { return raster::monochromeOf(image.at(x, y) & raster::kColorBits) == raster::kBlack; }

BOOL drawStateText(HDC dc, const DrawTarget& t, LPCWSTR text, int length, int x, int y, UINT flags) {
  const bool prefix = (flags & 0x000Fu) == DST_PREFIXTEXT;
  // A length of zero or less becomes -1, which tells DrawTextW to read up to the terminating null.
  const int n = length > 0 ? length : -1;
  // The box just needs a top-left corner and ample room, as the caller gives no extent for text.
  RECT r{x, y, x + 0x3FFF, y + 0x3FFF};
  const UINT format = DT_SINGLELINE | DT_NOCLIP | (prefix ? 0u : DT_NOPREFIX);
  // The background must be transparent, or the second pass of disabled text would wipe out the
  // highlight drawn by the first.
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const COLORREF oldColor = t.dc->textColor;
  if (flags & DSS_DISABLED) {
    SetTextColor(dc, GetSysColor(COLOR_BTNHIGHLIGHT));
    RECT shifted{r.left + 1, r.top + 1, r.right + 1, r.bottom + 1};
    DrawTextW(dc, text, n, &shifted, format);
    SetTextColor(dc, GetSysColor(COLOR_BTNSHADOW));
  }
  // Shared by both looks: disabled text gets its shadow pass here, other text is drawn once in the
  // context's current colour.
  DrawTextW(dc, text, n, &r, format);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  return TRUE;
}

}  // namespace

// The unnamed parameters, the animation step and the background brush, have no effect.
BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT, HBRUSH, UINT flags) {
  auto ic = findIcon(icon);
  DrawTarget t;
  if (ic == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!resolveTarget(dc, t)) return FALSE;
  recordCall("DrawIconEx", dc, x, y, icon, width, height, flags);
  if (t.image == nullptr || ic->color.width <= 0 || ic->color.height <= 0) return TRUE;
  // A size of zero or less selects the picture's own size, separately for each direction.
  const SIZE size{width > 0 ? width : ic->color.width, height > 0 ? height : ic->color.height};
  const Region clip = t.clipInImage();
  const IconObject& i = *ic;
  forScaled(t, clip, t.toImage(POINT{x, y}), size, i.color.width, i.color.height, [&](std::uint32_t& p, int sx, int sy) {
    const std::size_t at = static_cast<std::size_t>(sy) * static_cast<std::size_t>(i.color.width) + static_cast<std::size_t>(sx);
    const std::uint32_t c = i.color.pixels[at];
    // Nonzero mask entries keep the background. Pixels beyond the end of the mask count as opaque,
    // as in opaqueAt.
    const bool keeps = at < i.mask.size() && i.mask[at] != 0;
    if ((flags & DI_NORMAL) == DI_MASK) {
      // With DI_MASK alone the icon appears as a black silhouette, and its colours are not used.
      p = keeps ? p : raster::kBlack;
    } else if ((c >> 24) != 0) {
      // Alpha is applied just when the mask part is requested too; the image part alone copies the
      // plain colour.
      p = (flags & DI_MASK) ? blend(c, p) : (c & raster::kColorBits);
    } else if (keeps) {
      // Masked pixels without alpha are combined by XOR: black leaves the background as it is, and
      // white inverts it.
      p = (p ^ c) & raster::kColorBits;
    } else {
      p = c & raster::kColorBits;
    }
  });
  return TRUE;
}

// Zero sizes make DrawIconEx use the icon's own dimensions.
BOOL DrawIcon(HDC dc, int x, int y, HICON icon) { return DrawIconEx(dc, x, y, icon, 0, 0, 0, nullptr, DI_NORMAL); }

BOOL GetIconInfo(HICON icon, ICONINFO* info) {
  auto ic = findIcon(icon);
  if (ic == nullptr || info == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // Starts as a copy of the colour image to get the same dimensions; the loop then overwrites
  // every pixel with white for transparent or black for opaque.
  Image mask = ic->color;
  for (std::size_t i = 0; i < mask.pixels.size(); ++i) {
    mask.pixels[i] = (i < ic->mask.size() && ic->mask[i] != 0) ? raster::kWhite : raster::kBlack;
  }
  info->fIcon = ic->isIcon ? TRUE : FALSE;
  info->xHotspot = static_cast<DWORD>(ic->hotspot.x);
  info->yHotspot = static_cast<DWORD>(ic->hotspot.y);
  // Both bitmaps are newly created on each call, and under the Win32 contract the caller has to
  // delete them.
  info->hbmMask = createBitmap(std::move(mask), 1, false);
  info->hbmColor = createBitmap(ic->color, 32, false);
  return TRUE;
}

HANDLE CopyImage(HANDLE image, UINT type, int width, int height, UINT flags) {
  const bool mono = (flags & LR_MONOCHROME) != 0;
  // Returns a resampled copy and leaves the source alone. A dimension of zero or less keeps the
  // source's size.
  auto scaled = [&](const Image& source) {
    const int w = width > 0 ? width : source.width;
    const int h = height > 0 ? height : source.height;
    Image out;
    out.width = w;
    out.height = h;
    out.pixels.resize(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        // Integer division picks the nearest lower source cell, so the index stays in range: with
        // 32 columns stretched to 48, the last column 47 reads 31.
        const std::uint32_t p = source.at(x * source.width / w, y * source.height / h);
        // The monochrome conversion keeps the top byte, so an icon's alpha survives the copy.
        out.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)] =
            mono ? ((p & 0xFF000000u) | raster::monochromeOf(p & raster::kColorBits)) : p;
      }
    }
    return out;
  };
  if (type == IMAGE_BITMAP) {
    auto b = findBitmap(static_cast<HBITMAP>(image));
    if (b == nullptr || b->image.width <= 0) return nullptr;
    return createBitmap(scaled(b->image), mono ? 1 : b->bitsPerPixel, (flags & LR_CREATEDIBSECTION) != 0);
  }
  if (type == IMAGE_ICON || type == IMAGE_CURSOR) {
    auto ic = findIcon(static_cast<HICON>(image));
    if (ic == nullptr || ic->color.width <= 0) return nullptr;
    Image color = scaled(ic->color);
    std::vector<std::uint8_t> mask(color.pixels.size(), 0);
    for (int y = 0; y < color.height; ++y) {
      for (int x = 0; x < color.width; ++x) {
        // Uses the same mapping as the colours, so each mask entry still belongs to its pixel
        // after scaling.
        const std::size_t from = static_cast<std::size_t>(y * ic->color.height / color.height) * static_cast<std::size_t>(ic->color.width) +
                                 static_cast<std::size_t>(x * ic->color.width / color.width);
        mask[static_cast<std::size_t>(y) * static_cast<std::size_t>(color.width) + static_cast<std::size_t>(x)] =
            from < ic->mask.size() ? ic->mask[from] : 0;
      }
    }
    return createIcon(std::move(color), std::move(mask), ic->hotspot, ic->isIcon, false);
  }
  SetLastError(ERROR_INVALID_PARAMETER);
  return nullptr;
}

BOOL DrawStateW(HDC dc, HBRUSH, DRAWSTATEPROC procedure, LPARAM data, WPARAM dataLength, int x, int y, int width,
                int height, UINT flags) {
  DrawTarget t;
  if (!resolveTarget(dc, t)) return FALSE;
  recordCall("DrawState", dc, data, static_cast<long long>(dataLength), x, y, width, height, flags);
  // The low four bits name the kind of content; the DSS flags for the look lie above them.
  const UINT kind = flags & 0x000Fu;
  // Callback and text kinds are handled before the image check, because they draw through the
  // context handle rather than through t.image.
  if (kind == DST_COMPLEX) {
    return procedure != nullptr ? procedure(dc, data, dataLength, width, height) : FALSE;
  }
  if (kind == DST_TEXT || kind == DST_PREFIXTEXT) {
    return drawStateText(dc, t, reinterpret_cast<LPCWSTR>(data), static_cast<int>(dataLength), x, y, flags);
  }
  if (t.image == nullptr) return TRUE;
  const Region clip = t.clipInImage();
  const POINT at = t.toImage(POINT{x, y});
  if (kind == DST_ICON) {
    auto ic = findIcon(reinterpret_cast<HICON>(data));
    if (ic == nullptr) return FALSE;
    // The normal look passes the original logical position, since DrawIconEx does its own
    // conversion; `at` is already in image coordinates.
    if (!(flags & DSS_DISABLED)) return DrawIconEx(dc, x, y, reinterpret_cast<HICON>(data), width, height, 0, nullptr, DI_NORMAL);
    const SIZE size{width > 0 ? width : ic->color.width, height > 0 ? height : ic->color.height};
    // A pixel must be both opaque and dark to be embossed. Transparent pixels are often stored as
    // black and would otherwise show up as a solid block.
    emboss(t, clip, at, size, ic->color.width, ic->color.height,
           [&](int sx, int sy) { return opaqueAt(*ic, sx, sy) && darkAt(ic->color, sx, sy); });
    return TRUE;
  }
  if (kind == DST_BITMAP) {
    auto b = findBitmap(reinterpret_cast<HBITMAP>(data));
    if (b == nullptr || b->image.width <= 0) return FALSE;
    const SIZE size{width > 0 ? width : b->image.width, height > 0 ? height : b->image.height};
    if (flags & DSS_DISABLED) {
      // Bitmaps have no mask here, so darkness alone defines the shape.
      emboss(t, clip, at, size, b->image.width, b->image.height, [&](int sx, int sy) { return darkAt(b->image, sx, sy); });
    } else {
      forScaled(t, clip, at, size, b->image.width, b->image.height,
                [&](std::uint32_t& p, int sx, int sy) { p = b->image.at(sx, sy) & raster::kColorBits; });
    }
    return TRUE;
  }
  return FALSE;
}

BOOL GrayStringW(HDC dc, HBRUSH, GRAYSTRINGPROC procedure, LPARAM data, int length, int x, int y, int, int) {
  auto d = findDeviceContext(dc);
  if (d == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  recordCall("GrayString", dc, data, length, x, y);
  // The grey is set before either path runs, so a callback that draws with the context's text
  // colour gets it too.
  const COLORREF old = SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  BOOL ok = TRUE;
  if (procedure != nullptr) {
    ok = procedure(dc, data, length);
  } else {
    const auto* text = reinterpret_cast<LPCWSTR>(data);
    int n = length;
    // Without a positive length the characters are counted up to the terminating null. A callback
    // instead receives the length exactly as given.
    if (text != nullptr && n <= 0) {
      n = 0;
      while (text[n] != 0) ++n;
    }
    ok = TextOutW(dc, x, y, text, n);
  }
  // Reached on both paths, whether or not the drawing succeeded, so the caller's text colour comes
  // back in either case.
  SetTextColor(dc, old);
  return ok;
}
