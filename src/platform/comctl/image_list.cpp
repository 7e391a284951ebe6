// Image lists: images of one size kept with their masks, behind checked handles, drawn through
// GDI blits (mask with SRCAND, image with SRCPAINT) so that the drawing recorder sees them.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/comctl/commctrl.h"
#include "platform/gdi/gdi.h"
#include "platform/handle_table.h"
#include "platform/image_objects.h"
#include "platform/resources.h"

namespace platform {

namespace {

// Most pixels one list holds.
constexpr long long kMaxListPixels = 1LL << 24;

// An image owns its pixels and does not refer back to the bitmap or icon it came from. In a list
// without masks `transparent` stays empty, which loops over its size rely on.
struct ListImage {
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, cx * cy, top row first
  std::vector<std::uint8_t> transparent;  // 1 where the mask keeps the background (masked lists)
};

// The size and `masked` are set at creation and hold for every image, so the arrays of each image
// have cx * cy entries. CLR_NONE as the background means that none is painted.
struct ImageListObject {
  int cx = 0;
  int cy = 0;
  bool masked = false;
  COLORREF background = CLR_NONE;
  std::vector<ListImage> images;
};

HandleTable<ImageListObject>& lists() {
  static HandleTable<ImageListObject> table(HandleKind::ImageList);
  return table;
}

// The shared pointer keeps the list alive until the caller is done, even if its handle is
// destroyed meanwhile.
std::shared_ptr<ImageListObject> findList(HIMAGELIST list) { return lists().find(handleValue(list)); }

// Swaps red and blue to match the stored pixels: the COLORREF 0x000000FF (red) becomes 0x00FF0000.
std::uint32_t pixelOf(COLORREF c) { return (static_cast<std::uint32_t>(GetRValue(c)) << 16) | (static_cast<std::uint32_t>(GetGValue(c)) << 8) | GetBValue(c); }

// Counts the images held and those about to be added. At 32 x 32, 1024 pixels each, a list is full
// at 16384 images.
bool roomFor(const ImageListObject& l, std::size_t more) {
  const long long total = static_cast<long long>(l.images.size() + more) * l.cx * l.cy;
  return total <= kMaxListPixels;
}

// The header of 32-bit top-down pixels.
BITMAPINFO topDown32(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  // A negative height asks GDI for top-down rows, so index 0 is the top left pixel.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// The pixels of a bitmap, 32-bit top-down; false for a handle that is not a bitmap.
bool readBitmap(HBITMAP bitmap, int& width, int& height, std::vector<std::uint32_t>& pixels) {
  BITMAP bm{};
  if (GetObjectW(bitmap, sizeof bm, &bm) == 0 || bm.bmWidth <= 0 || bm.bmHeight <= 0) return false;
  width = bm.bmWidth;
  height = bm.bmHeight;
  pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  BITMAPINFO info = topDown32(width, height);
  const HDC dc = CreateCompatibleDC(nullptr);
  const int rows = GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  // The top byte is cleared so that comparing with a colour key, or testing a mask pixel for zero,
  // looks at the colour alone.
  for (std::uint32_t& p : pixels) p &= 0x00FFFFFFu;
  return rows == height;
}

bool writeBitmap(HBITMAP bitmap, int width, int height, const std::vector<std::uint32_t>& pixels) {
  BITMAPINFO info = topDown32(width, height);
  const HDC dc = CreateCompatibleDC(nullptr);
  const int rows = SetDIBits(dc, bitmap, 0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
  DeleteDC(dc);
  return rows == height;
}

// Cuts a strip of cx-wide images out of the pixels; `transparentPixel` says which are masked.
template <typename IsTransparent>
int addStrip(ImageListObject& l, int width, int height, const std::vector<std::uint32_t>& pixels, IsTransparent isTransparent) {
  // Columns left over are dropped: a strip 50 wide with cx 16 gives 3 images and ignores 2
  // columns. A strip narrower than cx gives none and fails. Both checks come before anything is
  // added, so a refused strip leaves the list as it was.
  const int count = width / l.cx;
  if (count <= 0 || !roomFor(l, static_cast<std::size_t>(count))) return -1;
  const int first = static_cast<int>(l.images.size());
  for (int k = 0; k < count; ++k) {
    ListImage image;
    image.pixels.assign(static_cast<std::size_t>(l.cx) * static_cast<std::size_t>(l.cy), 0);
    if (l.masked) image.transparent.assign(image.pixels.size(), 0);
    // A taller strip is cut off at cy. A shorter one leaves the lower rows black and, in a masked
    // list, opaque.
    for (int y = 0; y < std::min(height, l.cy); ++y) {
      for (int x = 0; x < l.cx; ++x) {
        // With a strip 48 wide and cx 16, pixel (3, 1) of image 2 is read from 1 * 48 + 2 * 16 + 3
        // = 83. `isTransparent` gets this strip index, not the one within the image.
        const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(k * l.cx + x);
        const std::size_t to = static_cast<std::size_t>(y) * static_cast<std::size_t>(l.cx) + static_cast<std::size_t>(x);
        image.pixels[to] = pixels[from];
        if (l.masked && isTransparent(from)) image.transparent[to] = 1;
      }
    }
    l.images.push_back(std::move(image));
  }
  return first;
}

// A monochrome bitmap: white (1) where `white` says so; rows padded to 16 bits.
HBITMAP monochromeBitmap(int width, int height, const std::vector<std::uint8_t>& white) {
  // CreateBitmap expects rows of whole 16-bit words: 16 pixels take 2 bytes, 17 take 4.
  const std::size_t stride = (static_cast<std::size_t>(width) + 15) / 16 * 2;
  std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(height), 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (white[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] == 0) continue;
      // The leftmost pixel is the highest bit: x = 10 sets 0x20 in byte 1.
      bits[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x) / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    }
  }
  return CreateBitmap(width, height, 1, 1, bits.data());
}

void blit(HDC dc, int x, int y, int width, int height, HBITMAP bitmap, DWORD rop) {
  const HDC memory = CreateCompatibleDC(dc);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(dc, x, y, width, height, memory, 0, 0, rop);
  // The bitmap must be out of the device context before callers delete it, since GDI does not
  // delete a selected bitmap.
  SelectObject(memory, old);
  DeleteDC(memory);
}

}  // namespace

}  // namespace platform

using namespace platform;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) {
  // The product is formed in 64 bits so that large sizes cannot overflow before the comparison.
  // `initial` and `grow` are checked but reserve nothing.
  if (cx <= 0 || cy <= 0 || static_cast<long long>(cx) * cy > kMaxBitmapPixels || initial < 0 || grow < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto list = std::make_shared<ImageListObject>();
  list->cx = cx;
  list->cy = cy;
  // Of the flags only ILC_MASK matters here; images are stored as 32-bit pixels whatever colour
  // depth is asked for.
  list->masked = (flags & ILC_MASK) != 0;
  const UINT_PTR value = lists().insert(list);
  if (value == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handleFromValue<HIMAGELIST>(value);
}

BOOL ImageList_Destroy(HIMAGELIST list) {
  if (lists().erase(handleValue(list)) == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  return TRUE;
}

int ImageList_GetImageCount(HIMAGELIST list) {
  auto l = findList(list);
  return l != nullptr ? static_cast<int>(l->images.size()) : 0;
}

BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) {
  auto l = findList(list);
  if (l == nullptr || cx == nullptr || cy == nullptr) return FALSE;
  *cx = l->cx;
  *cy = l->cy;
  return TRUE;
}

int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) {
  auto l = findList(list);
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  if (l == nullptr || !readBitmap(image, width, height, pixels)) return -1;
  std::vector<std::uint32_t> maskPixels;
  int maskWidth = 0;
  int maskHeight = 0;
  // A mask that cannot be read or differs in size from the image is ignored, and the images are
  // then added as opaque. White mask pixels read as non-zero, which marks them transparent.
  const bool haveMask = mask != nullptr && readBitmap(mask, maskWidth, maskHeight, maskPixels) && maskWidth == width && maskHeight == height;
  return addStrip(*l, width, height, pixels, [&](std::size_t i) { return haveMask && maskPixels[i] != 0; });
}

int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) {
  auto l = findList(list);
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  if (l == nullptr || !readBitmap(image, width, height, pixels)) return -1;
  const std::uint32_t key = pixelOf(mask);
  std::vector<std::uint8_t> transparent(pixels.size(), 0);
  // CLR_NONE needs its own test: its low 24 bits are those of white, so white pixels would
  // otherwise match the key.
  for (std::size_t i = 0; i < pixels.size(); ++i) transparent[i] = mask != CLR_NONE && pixels[i] == key ? 1 : 0;
  const int first = addStrip(*l, width, height, pixels, [&](std::size_t i) { return transparent[i] != 0; });
  // A failed add leaves the source bitmap unchanged.
  if (first < 0 || mask == CLR_NONE) return first;
  // The masked pixels of the source turn black, as the caller may blit it with SRCPAINT itself.
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    if (transparent[i] != 0) pixels[i] = 0;
  }
  writeBitmap(image, width, height, pixels);
  return first;
}

int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) {
  auto l = findList(list);
  auto i = findIcon(icon);
  if (l == nullptr || i == nullptr || index < -1 || index >= static_cast<int>(l->images.size())) return -1;
  // Only appending needs room; a replacement has the same size as the image it displaces.
  if (index == -1 && !roomFor(*l, 1)) return -1;
  ListImage image;
  image.pixels.assign(static_cast<std::size_t>(l->cx) * static_cast<std::size_t>(l->cy), 0);
  // Starts out fully transparent, so the area that a smaller icon does not cover shows the
  // background. Icons are not scaled; a larger one is cropped.
  if (l->masked) image.transparent.assign(image.pixels.size(), 1);
  const Image& color = i->color;
  for (int y = 0; y < std::min(l->cy, color.height); ++y) {
    for (int x = 0; x < std::min(l->cx, color.width); ++x) {
      const std::size_t from = static_cast<std::size_t>(y) * static_cast<std::size_t>(color.width) + static_cast<std::size_t>(x);
      const std::size_t to = static_cast<std::size_t>(y) * static_cast<std::size_t>(l->cx) + static_cast<std::size_t>(x);
      const std::uint32_t alpha = color.pixels[from] >> 24;
      // A non-zero alpha decides by itself: 200 is opaque, 100 is transparent. Alpha 0 may just
      // mean that the icon has no alpha channel, so the AND mask decides, and a pixel beyond the
      // mask's end counts as opaque.
      const bool opaque = alpha != 0 ? alpha >= 128 : (from >= i->mask.size() || i->mask[from] == 0);
      image.pixels[to] = opaque ? color.pixels[from] & 0x00FFFFFFu : 0;
      if (l->masked) image.transparent[to] = opaque ? 0 : 1;
    }
  }
  if (index == -1) {
    l->images.push_back(std::move(image));
    return static_cast<int>(l->images.size()) - 1;
  }
  l->images[static_cast<std::size_t>(index)] = std::move(image);
  return index;
}

BOOL ImageList_Remove(HIMAGELIST list, int index) {
  auto l = findList(list);
  if (l == nullptr || index < -1 || index >= static_cast<int>(l->images.size())) return FALSE;
  // Removing a single image moves the later ones down, so indices above it that a caller keeps are
  // then off by one.
  if (index == -1) l->images.clear();
  else l->images.erase(l->images.begin() + index);
  return TRUE;
}

COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF color) {
  auto l = findList(list);
  if (l == nullptr) return CLR_NONE;
  const COLORREF previous = l->background;
  l->background = color;
  return previous;
}

COLORREF ImageList_GetBkColor(HIMAGELIST list) {
  auto l = findList(list);
  return l != nullptr ? l->background : CLR_NONE;
}

BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) {
  return ImageList_DrawEx(list, index, dc, x, y, 0, 0, CLR_DEFAULT, CLR_DEFAULT, style);
}

BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy, COLORREF background,
                      COLORREF foreground, UINT style) {
  (void)foreground;
  auto l = findList(list);
  if (l == nullptr || index < 0 || index >= static_cast<int>(l->images.size())) return FALSE;
  const ListImage& image = l->images[static_cast<std::size_t>(index)];
  // Zero or less means the full size, and larger values are cut to it: with cx 32, dx 0 gives 32,
  // 20 gives 20 and 50 gives 32.
  const int width = dx > 0 ? std::min(dx, l->cx) : l->cx;
  const int height = dy > 0 ? std::min(dy, l->cy) : l->cy;
  const COLORREF back = background == CLR_DEFAULT ? l->background : background;
  const bool transparent = l->masked && ((style & ILD_TRANSPARENT) || back == CLR_NONE);
  const HBITMAP mask = l->masked ? monochromeBitmap(l->cx, l->cy, image.transparent) : nullptr;
  // A monochrome blit paints 0 bits in the text colour and 1 bits in the background colour. Black
  // and white make the mask work with SRCAND; the caller's colours are put back at the end.
  const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
  const COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
  if (style & ILD_MASK) {
    // For a list without masks ILD_MASK draws nothing, yet the call still succeeds.
    if (mask != nullptr) blit(dc, x, y, width, height, mask, SRCCOPY);
  } else {
    // Black where the mask lets the background through, so that SRCPAINT leaves it alone.
    std::vector<std::uint32_t> pixels = image.pixels;
    for (std::size_t i = 0; i < image.transparent.size(); ++i) {
      if (image.transparent[i] != 0) pixels[i] = 0;
    }
    const HBITMAP colour = CreateBitmap(l->cx, l->cy, 1, 32, pixels.data());
    if (transparent && mask != nullptr) {
      // The order matters: the mask first blackens the opaque area and keeps the rest, then
      // SRCPAINT ORs the image in. A transparent pixel ends as the destination OR 0, an opaque one
      // as 0 OR its colour.
      blit(dc, x, y, width, height, mask, SRCAND);
      blit(dc, x, y, width, height, colour, SRCPAINT);
    } else if (l->masked && mask != nullptr && back != CLR_NONE) {
      // With a background colour the area is filled first, so the masked blits that follow let
      // this colour through instead of what the device context held.
      const HBRUSH brush = CreateSolidBrush(back);
      RECT area{x, y, x + width, y + height};
      FillRect(dc, &area, brush);
      DeleteObject(brush);
      blit(dc, x, y, width, height, mask, SRCAND);
      blit(dc, x, y, width, height, colour, SRCPAINT);
    } else {
      // Without a mask the image covers its whole rectangle, so no background is painted.
      blit(dc, x, y, width, height, colour, SRCCOPY);
    }
    DeleteObject(colour);
  }
  SetBkColor(dc, oldBack);
  SetTextColor(dc, oldText);
  if (mask != nullptr) DeleteObject(mask);
  return TRUE;
}

HIMAGELIST ImageList_LoadImageW(HINSTANCE module, LPCWSTR name, int cx, int grow, COLORREF mask, UINT type, UINT flags) {
  if (type != IMAGE_BITMAP) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const auto bitmap = static_cast<HBITMAP>(LoadImageW(module, name, IMAGE_BITMAP, 0, 0, flags));
  if (bitmap == nullptr) return nullptr;
  BITMAP bm{};
  GetObjectW(bitmap, sizeof bm, &bm);
  // Without a width the images are taken as square: a strip 64 x 16 gives four of 16 x 16.
  if (cx <= 0) cx = bm.bmHeight;
  HIMAGELIST list = ImageList_Create(cx, bm.bmHeight, ILC_COLOR32 | (mask != CLR_NONE ? ILC_MASK : 0u), 0, grow);
  if (list != nullptr) {
    const int added = mask != CLR_NONE ? ImageList_AddMasked(list, bitmap, mask) : ImageList_Add(list, bitmap, nullptr);
    // An empty list is not handed out: if the strip yields no image, for example because it is
    // narrower than cx, the caller gets null.
    if (added < 0) {
      ImageList_Destroy(list);
      list = nullptr;
    }
  }
  // The list holds copies of the pixels by now, so the loaded bitmap is released on success and
  // failure alike.
  DeleteObject(bitmap);
  return list;
}
