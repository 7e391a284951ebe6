/*
 * Keeps brushes, fonts and device contexts as shared records in handle tables, and builds the
 * Win32 calls that create, delete and colour them on top. Creation inserts a record and hands its
 * table value out as a typed handle; later calls turn the handle back into that value to find the
 * record. DeleteObject picks the table from the kind held in the handle value. The colour and mode
 * calls change the found record in place, so later lookups of that device context see the new
 * state.
 */
#include "platform/gdi_objects.h"

#include "platform/image_objects.h"

namespace platform {

// The table is built at the first call, so code that runs during static initialisation can already
// use it.
HandleTable<BrushObject>& brushTable() {
  static HandleTable<BrushObject> table(HandleKind::Brush);
  return table;
}

HandleTable<DeviceContextObject>& deviceContextTable() {
  static HandleTable<DeviceContextObject> table(HandleKind::DeviceContext);
  return table;
}

HBRUSH createStockBrush(COLORREF color) {
  auto brush = std::make_shared<BrushObject>();
  brush->color = color;
  brush->stock = true;
  return handleFromValue<HBRUSH>(brushTable().insert(brush));
}

std::shared_ptr<BrushObject> findBrush(HBRUSH brush) { return brushTable().find(handleValue(brush)); }

bool brushColor(HBRUSH brush, COLORREF& color) {
  auto b = findBrush(brush);
  // Without the style test a BS_NULL brush would pass for a black one, its colour field being 0 by
  // default. `color` is untouched on failure.
  if (b == nullptr || b->style != BS_SOLID) return false;
  color = b->color;
  return true;
}

namespace {
HandleTable<FontObject>& fontTable() {
  static HandleTable<FontObject> table(HandleKind::Font);
  return table;
}
}  // namespace

// The other LOGFONT fields keep the record's defaults, such as charSet 1 and no italics.
HFONT createFont(const std::u16string& face, LONG height, LONG weight) {
  auto font = std::make_shared<FontObject>();
  font->face = face;
  font->height = height;
  font->weight = weight;
  return addFont(std::move(font));
}

HFONT addFont(std::shared_ptr<FontObject> font) { return handleFromValue<HFONT>(fontTable().insert(std::move(font))); }

std::shared_ptr<FontObject> findFont(HFONT font) { return fontTable().find(handleValue(font)); }

HDC createDeviceContext(DeviceContextObject::Kind kind, HWND window) {
  auto dc = std::make_shared<DeviceContextObject>();
  dc->kind = kind;
  dc->window = window;
  return handleFromValue<HDC>(deviceContextTable().insert(dc));
}

std::shared_ptr<DeviceContextObject> findDeviceContext(HDC dc) {
  return deviceContextTable().find(handleValue(dc));
}

bool deleteDeviceContext(HDC dc) { return deviceContextTable().erase(handleValue(dc)) != nullptr; }

std::size_t liveDeviceContextCount() { return deviceContextTable().size(); }

}  // namespace platform

using namespace platform;

HBRUSH CreateSolidBrush(COLORREF color) {
  auto brush = std::make_shared<BrushObject>();
  // Drops the top byte: 0xFF0000FF is kept as 0x000000FF, plain red.
  brush->color = color & 0x00FFFFFFu;
  const UINT_PTR value = brushTable().insert(brush);
  if (value == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handleFromValue<HBRUSH>(value);
}

BOOL DeleteObject(HGDIOBJ object) {
  const UINT_PTR value = reinterpret_cast<UINT_PTR>(object);
  switch (static_cast<HandleKind>(handleKindOf(value))) {
    case HandleKind::Brush: {
      auto brush = brushTable().find(value);
      // Stock brushes are shared, so this test has to come before the erase.
      if (brush == nullptr || brush->stock) return FALSE;
      return brushTable().erase(value) != nullptr ? TRUE : FALSE;
    }
    case HandleKind::Font: {
      auto font = fontTable().find(value);
      if (font == nullptr || font->stock) return FALSE;
      return fontTable().erase(value) != nullptr ? TRUE : FALSE;
    }
    case HandleKind::Bitmap:
      return deleteBitmap(handleFromValue<HBITMAP>(value)) ? TRUE : FALSE;
    default:
      return deleteDrawingObject(value);
  }
}

namespace {
template <typename F>
COLORREF withDc(HDC dc, F f) {
  // This local reference keeps the record alive while `f` works on it.
  auto d = findDeviceContext(dc);
  if (d == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return CLR_INVALID;
  }
  return f(*d);
}
}  // namespace

COLORREF SetTextColor(HDC dc, COLORREF color) {
  return withDc(dc, [&](DeviceContextObject& d) {
    const COLORREF old = d.textColor;
    d.textColor = color;
    return old;
  });
}

COLORREF GetTextColor(HDC dc) { return withDc(dc, [](DeviceContextObject& d) { return d.textColor; }); }

COLORREF SetBkColor(HDC dc, COLORREF color) {
  return withDc(dc, [&](DeviceContextObject& d) {
    const COLORREF old = d.backgroundColor;
    d.backgroundColor = color;
    return old;
  });
}

COLORREF GetBkColor(HDC dc) { return withDc(dc, [](DeviceContextObject& d) { return d.backgroundColor; }); }

// Does not go through withDc, because failure here is 0 rather than CLR_INVALID; 0 is neither
// TRANSPARENT (1) nor OPAQUE (2), so callers can tell it from an old mode.
int SetBkMode(HDC dc, int mode) {
  auto d = findDeviceContext(dc);
  if (d == nullptr || (mode != TRANSPARENT && mode != OPAQUE)) {
    SetLastError(d == nullptr ? ERROR_INVALID_HANDLE : ERROR_INVALID_PARAMETER);
    return 0;
  }
  const int old = d->backgroundMode;
  d->backgroundMode = mode;
  return old;
}

int GetBkMode(HDC dc) {
  auto d = findDeviceContext(dc);
  return d != nullptr ? d->backgroundMode : 0;
}
