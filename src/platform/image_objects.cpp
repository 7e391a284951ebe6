#include "platform/image_objects.h"

namespace platform {

namespace {

HandleTable<BitmapObject>& bitmapTable() {
  static HandleTable<BitmapObject> table(HandleKind::Bitmap);
  return table;
}

HandleTable<IconObject>& iconTable() {
  static HandleTable<IconObject> table(HandleKind::Icon);
  return table;
}

}  // namespace

HBITMAP createBitmap(Image image, int bitsPerPixel, bool dibSection) {
  auto bitmap = std::make_shared<BitmapObject>();
  bitmap->image = std::move(image);
  bitmap->bitsPerPixel = bitsPerPixel;
  bitmap->dibSection = dibSection;
  const UINT_PTR value = bitmapTable().insert(bitmap);
  if (value == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handleFromValue<HBITMAP>(value);
}

std::shared_ptr<BitmapObject> findBitmap(HBITMAP bitmap) { return bitmapTable().find(handleValue(bitmap)); }

bool deleteBitmap(HBITMAP bitmap) { return bitmapTable().erase(handleValue(bitmap)) != nullptr; }

HICON createIcon(Image color, std::vector<std::uint8_t> mask, POINT hotspot, bool isIcon, bool shared) {
  auto icon = std::make_shared<IconObject>();
  icon->color = std::move(color);
  icon->mask = std::move(mask);
  icon->hotspot = hotspot;
  icon->isIcon = isIcon;
  icon->shared = shared;
  const UINT_PTR value = iconTable().insert(icon);
  if (value == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handleFromValue<HICON>(value);
}

std::shared_ptr<IconObject> findIcon(HICON icon) { return iconTable().find(handleValue(icon)); }

std::size_t liveBitmapCount() { return bitmapTable().size(); }
std::size_t liveIconCount() { return iconTable().size(); }

}  // namespace platform

BOOL DestroyIcon(HICON icon) {
  auto found = platform::findIcon(icon);
  if (found == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  if (!found->shared) platform::iconTable().erase(platform::handleValue(icon));
  return TRUE;
}

BOOL DestroyCursor(HCURSOR cursor) { return DestroyIcon(cursor); }
