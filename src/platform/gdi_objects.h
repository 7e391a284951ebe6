#pragma once
// The drawing objects that the window layer hands out before the drawing layer exists: device
// contexts of windows (with their text and background colours) and solid brushes. Both live in
// checked handle tables; the drawing layer adds pens, fonts, regions and the pixels behind a
// device context to the same records.

#include <memory>
#include <string>

#include "platform/color.h"
#include "platform/handle_table.h"

constexpr int TRANSPARENT = 1;
constexpr int OPAQUE = 2;
constexpr UINT BS_SOLID = 0;
constexpr UINT BS_NULL = 1;
constexpr UINT BS_HOLLOW = BS_NULL;

namespace platform {

struct BrushObject {
  UINT style = BS_SOLID;
  COLORREF color = 0;
  bool stock = false;  // shared: DeleteObject leaves it alone
};

struct FontObject {
  std::u16string face;
  LONG height = 0;  // negative: the em height in pixels, as LOGFONT holds it
  LONG weight = 400;
  bool italic = false;
  // The rest of the LOGFONT, kept by the drawing layer.
  LONG width = 0;
  LONG escapement = 0;
  LONG orientation = 0;
  BYTE underline = 0;
  BYTE strikeOut = 0;
  BYTE charSet = 1;  // DEFAULT_CHARSET
  BYTE outPrecision = 0;
  BYTE clipPrecision = 0;
  BYTE quality = 0;
  BYTE pitchAndFamily = 0;
  bool stock = false;  // shared: DeleteObject leaves it alone
};

// Pens, bitmaps, fonts and clip of a device context: the drawing layer's part of it.
struct DrawingState;

struct DeviceContextObject {
  enum class Kind { Client, Window, Paint, Screen, Memory };
  Kind kind = Kind::Client;
  HWND window = nullptr;
  COLORREF textColor = RGB(0, 0, 0);
  COLORREF backgroundColor = RGB(255, 255, 255);
  int backgroundMode = OPAQUE;
  std::shared_ptr<DrawingState> drawing;  // made by the drawing layer at first use
};

HandleTable<BrushObject>& brushTable();
HandleTable<DeviceContextObject>& deviceContextTable();

// A brush that DeleteObject does not delete (system colour and stock brushes).
HBRUSH createStockBrush(COLORREF color);
std::shared_ptr<BrushObject> findBrush(HBRUSH brush);
// The colour of a solid brush; false for another handle.
bool brushColor(HBRUSH brush, COLORREF& color);

HFONT createFont(const std::u16string& face, LONG height, LONG weight);
std::shared_ptr<FontObject> findFont(HFONT font);
HFONT addFont(std::shared_ptr<FontObject> font);
// DeleteObject of the drawing layer's own kinds (pens, regions); FALSE for anything else.
BOOL deleteDrawingObject(UINT_PTR value);

HDC createDeviceContext(DeviceContextObject::Kind kind, HWND window);
std::shared_ptr<DeviceContextObject> findDeviceContext(HDC dc);
bool deleteDeviceContext(HDC dc);
std::size_t liveDeviceContextCount();

}  // namespace platform

HBRUSH CreateSolidBrush(COLORREF color);
// Deletes a brush, font or bitmap; FALSE for a stock object, a handle of another kind or a dead one.
BOOL DeleteObject(HGDIOBJ object);

// Device-context colours; CLR_INVALID (0 for the mode) for a bad device context.
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
