/*
 * Keeps the pen and region tables, builds the stock objects on first use and implements the calls
 * that create, select, query and combine drawing objects. A handle carries its kind, so the
 * general calls switch on handleKindOf first and then look the value up among objects of that
 * kind; a lookup that finds nothing counts as a bad handle. Selection is stored in the context's
 * DrawingState as handles, not as object pointers. Regions are shared objects changed in place, so
 * a change shows through the same handle everywhere.
 */
#include "platform/gdi/gdi_tables.h"

#include <algorithm>
#include <cstring>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/drawing_state.h"
#include "platform/gdi/gdi.h"
#include "platform/system_params.h"

namespace platform {

namespace {

// A function-local static is built on the first call, so the table is ready even when another
// static's initialiser asks for a pen.
HandleTable<PenObject>& penTable() {
  static HandleTable<PenObject> table(HandleKind::Pen);
  return table;
}

HandleTable<RegionObject>& regionTable() {
  static HandleTable<RegionObject> table(HandleKind::Region);
  return table;
}

HPEN makePen(int style, int width, COLORREF color, bool stock) {
  auto pen = std::make_shared<PenObject>();
  pen->style = style;
  pen->width = width;
  // Only the three colour bytes are kept, so 0x02FF0000 is stored as 0x00FF0000 and flag bits in
  // the top byte never reach the pixel conversion.
  pen->color = color & 0x00FFFFFFu;
  pen->stock = stock;
  const UINT_PTR value = penTable().insert(pen);
  if (value == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handleFromValue<HPEN>(value);
}

HFONT makeStockFont(const char16_t* face, LONG height, LONG weight) {
  auto font = std::make_shared<FontObject>();
  font->face = face;
  font->height = height;
  font->weight = weight;
  font->stock = true;
  return addFont(std::move(font));
}

// Slot order matters: GetStockObject indexes brushes directly with WHITE_BRUSH (0) to NULL_BRUSH
// (5), and pens with the distance from WHITE_PEN. Reordering an array would hand out the wrong
// object.
struct StockObjects {
  HBRUSH brushes[6] = {};
  HPEN pens[3] = {};
  HFONT guiFont = nullptr;
  HFONT fixedFont = nullptr;
  HBITMAP bitmap = nullptr;

  StockObjects() {
    const COLORREF greys[5] = {RGB(255, 255, 255), RGB(192, 192, 192), RGB(128, 128, 128), RGB(64, 64, 64), RGB(0, 0, 0)};
    for (int i = 0; i < 5; ++i) brushes[i] = createStockBrush(greys[i]);
    brushes[5] = createStockBrush(0);
    // The hollow brush starts as a black one and is restyled through the shared object; brushPaint
    // later recognises it by BS_NULL.
    if (auto b = findBrush(brushes[5])) b->style = BS_NULL;
    pens[0] = makePen(PS_SOLID, 0, RGB(255, 255, 255), true);
    pens[1] = makePen(PS_SOLID, 0, RGB(0, 0, 0), true);
    pens[2] = makePen(PS_NULL, 0, 0, true);
    guiFont = makeStockFont(u"MS Sans Serif", -11, FW_NORMAL);
    fixedFont = makeStockFont(u"DejaVu Sans Mono", -13, FW_NORMAL);
    Image one;
    one.width = one.height = 1;
    one.pixels.assign(1, 0);
    bitmap = createBitmap(std::move(one), 1, false);
  }
};

// The first call runs the whole constructor and later calls share its handles. The constructor
// must not reach code that calls stock() again, such as defaultFont(), because re-entering the
// initialisation of a local static is undefined.
StockObjects& stock() {
  static StockObjects objects;
  return objects;
}

Region regionOr(const Region& a, const Region& b) {
  Region out = a;
  out.add(b);
  return out;
}

Region regionDiff(const Region& a, const Region& b) {
  Region out = a;
  out.subtract(b);
  return out;
}

}  // namespace

std::shared_ptr<PenObject> findPen(HPEN pen) { return penTable().find(handleValue(pen)); }
std::shared_ptr<RegionObject> findRegion(HRGN region) { return regionTable().find(handleValue(region)); }

// Wraps the region in a new table entry, so two calls with equal regions give two independent
// handles. A full table yields a null handle and sets the last error.
HRGN addRegion(Region region) {
  auto object = std::make_shared<RegionObject>();
  object->region = std::move(region);
  const UINT_PTR value = regionTable().insert(object);
  if (value == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handleFromValue<HRGN>(value);
}

HPEN defaultPen() { return stock().pens[1]; }
HBRUSH defaultBrush() { return stock().brushes[0]; }
HFONT defaultFont() { return stock().guiFont; }
HBITMAP defaultBitmap() { return stock().bitmap; }

// Deletes pens and regions only; a handle of another kind ends in ERROR_INVALID_HANDLE. Erasing
// drops the table's reference, so code still holding the shared_ptr can finish with the object.
BOOL deleteDrawingObject(UINT_PTR value) {
  switch (static_cast<HandleKind>(handleKindOf(value))) {
    case HandleKind::Pen: {
      auto pen = penTable().find(value);
      // Stock pens are refused because stock() keeps handing out the same handles for as long as
      // the program runs.
      if (pen == nullptr || pen->stock) break;
      return penTable().erase(value) != nullptr ? TRUE : FALSE;
    }
    case HandleKind::Region:
      if (regionTable().erase(value) != nullptr) return TRUE;
      break;
    default:
      break;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return FALSE;
}

LOGFONTW logFontOf(const FontObject& f) {
  LOGFONTW lf{};
  lf.lfHeight = f.height;
  lf.lfWidth = f.width;
  lf.lfEscapement = f.escapement;
  lf.lfOrientation = f.orientation;
  lf.lfWeight = f.weight;
  lf.lfItalic = f.italic ? 1 : 0;
  lf.lfUnderline = f.underline;
  lf.lfStrikeOut = f.strikeOut;
  lf.lfCharSet = f.charSet;
  lf.lfOutPrecision = f.outPrecision;
  lf.lfClipPrecision = f.clipPrecision;
  lf.lfQuality = f.quality;
  lf.lfPitchAndFamily = f.pitchAndFamily;
  // At most 31 units are copied, and the zeroed structure supplies the terminator. A 40-unit face
  // name is cut to its first 31.
  const std::size_t n = std::min<std::size_t>(f.face.size(), LF_FACESIZE - 1);
  std::copy_n(f.face.begin(), n, lf.lfFaceName);
  return lf;
}

std::shared_ptr<FontObject> fontObjectOf(const LOGFONTW& lf) {
  auto f = std::make_shared<FontObject>();
  // The scan stops at the terminator or at the end of the array, so a name that fills all
  // LF_FACESIZE units without a zero is still read within bounds.
  std::size_t n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n] != 0) ++n;
  f->face.assign(lf.lfFaceName, n);
  f->height = lf.lfHeight;
  f->width = lf.lfWidth;
  f->escapement = lf.lfEscapement;
  f->orientation = lf.lfOrientation;
  f->weight = lf.lfWeight;
  // Italic is reduced to a flag while underline and strikeout keep their bytes. After a round trip
  // through logFontOf an italic value of 255 reads back as 1, an underline of 255 as 255.
  f->italic = lf.lfItalic != 0;
  f->underline = lf.lfUnderline;
  f->strikeOut = lf.lfStrikeOut;
  f->charSet = lf.lfCharSet;
  f->outPrecision = lf.lfOutPrecision;
  f->clipPrecision = lf.lfClipPrecision;
  f->quality = lf.lfQuality;
  f->pitchAndFamily = lf.lfPitchAndFamily;
  return f;
}

// Only face, height, weight and italic take part in choosing the sized font. Underline and
// strikeout are left out because paintTextRun draws them as separate bars. An empty face name is
// replaced here, not in the font object.
FontRequest fontRequestOf(const FontObject& f) {
  FontRequest r;
  r.face = f.face.empty() ? std::u16string(u"MS Sans Serif") : f.face;
  r.height = f.height;
  r.weight = f.weight;
  r.italic = f.italic;
  return r;
}

std::shared_ptr<ScaledFont> scaledFontOf(HFONT font) {
  auto f = findFont(font);
  if (f == nullptr) f = findFont(defaultFont());
  return scaledFontFor(fontRequestOf(*f));
}

int regionType(const Region& region) {
  if (region.empty()) return NULLREGION;
  const RECT b = region.bounds();
  // A region is simple when it fills its bounding box: a 10 by 10 box with a 5 by 5 corner removed
  // has area 75 against 100 and is complex. The cast comes before the multiplication so that large
  // boxes don't overflow 32 bits.
  const long long boxArea = static_cast<long long>(b.right - b.left) * (b.bottom - b.top);
  return region.area() == boxArea ? SIMPLEREGION : COMPLEXREGION;
}

// Clips a fresh copy of a to each rectangle of b and joins the parts. With a spanning x 0 to 10
// and b spanning 0 to 3 and 7 to 12, the result spans 0 to 3 and 7 to 10. An empty b leaves the
// result empty.
Region intersect(const Region& a, const Region& b) {
  Region out;
  for (const RECT& r : b.rects()) {
    Region part = a;
    part.clip(r);
    out.add(part);
  }
  return out;
}

}  // namespace platform

using namespace platform;

HGDIOBJ GetStockObject(int index) {
  StockObjects& s = stock();
  switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
      return s.brushes[index];
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
      return s.pens[index - WHITE_PEN];
    case SYSTEM_FONT:
    case DEFAULT_GUI_FONT:
    case ANSI_VAR_FONT:
    case DEVICE_DEFAULT_FONT:
      return s.guiFont;
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT:
      return s.fixedFont;
    // DC_BRUSH and DC_PEN give the same handles as WHITE_BRUSH and BLACK_PEN.
    case DC_BRUSH:
      return s.brushes[0];
    case DC_PEN:
      return s.pens[1];
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return nullptr;
  }
}

// Accepts widths from 0 to 32767 and stores them unchanged, so GetObjectW reports a 0 as 0 even
// though penPaint draws it one pixel wide.
HPEN CreatePen(int style, int width, COLORREF color) {
  if (style < PS_SOLID || style > PS_INSIDEFRAME || width < 0 || width > 0x7FFF) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  const HPEN pen = makePen(style, width, color, false);
  recordCall("CreatePen", style, width, color, pen);
  return pen;
}

HFONT CreateFontIndirectW(const LOGFONTW* logFont) {
  if (logFont == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  auto font = fontObjectOf(*logFont);
  // The face is copied before the font object is moved into addFont, since the recording below
  // still needs it.
  const std::u16string face = font->face;
  const HFONT handle = addFont(std::move(font));
  recordCall("CreateFontIndirect", logFont->lfHeight, logFont->lfWeight, logFont->lfCharSet, face, handle);
  return handle;
}

HFONT CreateFontW(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                  DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                  DWORD pitchAndFamily, LPCWSTR face) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWidth = width;
  lf.lfEscapement = escapement;
  lf.lfOrientation = orientation;
  lf.lfWeight = weight;
  // Comparing with zero before narrowing matters: a DWORD of 256 becomes 1 here, where a bare cast
  // to BYTE would give 0.
  lf.lfItalic = static_cast<BYTE>(italic != 0);
  lf.lfUnderline = static_cast<BYTE>(underline != 0);
  lf.lfStrikeOut = static_cast<BYTE>(strikeOut != 0);
  lf.lfCharSet = static_cast<BYTE>(charSet);
  lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
  lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
  lf.lfQuality = static_cast<BYTE>(quality);
  lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
  // A null face leaves the name empty. The copy stops one unit short of the array, so the zero
  // from lf{} stays as terminator.
  for (int i = 0; face != nullptr && i < LF_FACESIZE - 1 && face[i] != 0; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(&lf);
}

namespace {

template <typename H>
HGDIOBJ swapSelected(H& slot, H next) {
  const H old = slot;
  slot = next;
  return reinterpret_cast<HGDIOBJ>(old);
}

}  // namespace

// Checks that the object is still alive before storing its handle, so a failed call leaves the
// earlier selection in place. On success the caller gets the previous handle back and can select
// it again later; regions differ, as shown below.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object) {
  auto d = findDeviceContext(dc);
  const UINT_PTR value = reinterpret_cast<UINT_PTR>(object);
  if (d == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  DrawingState* state = drawingStateOf(d);
  switch (static_cast<HandleKind>(handleKindOf(value))) {
    case HandleKind::Pen:
      if (findPen(handleFromValue<HPEN>(value)) == nullptr) break;
      return swapSelected(state->pen, handleFromValue<HPEN>(value));
    case HandleKind::Brush:
      if (findBrush(handleFromValue<HBRUSH>(value)) == nullptr) break;
      return swapSelected(state->brush, handleFromValue<HBRUSH>(value));
    case HandleKind::Font:
      if (findFont(handleFromValue<HFONT>(value)) == nullptr) break;
      return swapSelected(state->font, handleFromValue<HFONT>(value));
    case HandleKind::Bitmap:
      // A bitmap can be selected only into a memory context; for other contexts the call fails
      // with ERROR_INVALID_HANDLE.
      if (findBitmap(handleFromValue<HBITMAP>(value)) == nullptr || d->kind != DeviceContextObject::Kind::Memory) break;
      return swapSelected(state->bitmap, handleFromValue<HBITMAP>(value));
    case HandleKind::Region: {
      // A region becomes the clip instead of filling a slot, and the result is the region type
      // cast to a handle. Callers must not select that value back in.
      const int type = SelectClipRgn(dc, handleFromValue<HRGN>(value));
      return type == RGN_ERROR ? nullptr : reinterpret_cast<HGDIOBJ>(static_cast<UINT_PTR>(type));
    }
    default:
      break;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return nullptr;
}

namespace {

// A null buffer asks for the needed size. A short buffer receives the leading bytes only: 8 bytes
// of a LOGPEN hold the style and the x part of the width. The return value is the number of bytes
// copied, 0 for a negative size.
template <typename T>
int copyOut(const T& value, int size, LPVOID buffer) {
  if (buffer == nullptr) return static_cast<int>(sizeof(T));
  if (size < 0) return 0;
  const std::size_t n = std::min<std::size_t>(sizeof(T), static_cast<std::size_t>(size));
  std::memcpy(buffer, &value, n);
  return static_cast<int>(n);
}

}  // namespace

int GetObjectW(HGDIOBJ object, int size, LPVOID buffer) {
  const UINT_PTR value = reinterpret_cast<UINT_PTR>(object);
  switch (static_cast<HandleKind>(handleKindOf(value))) {
    case HandleKind::Bitmap:
      if (auto b = findBitmap(handleFromValue<HBITMAP>(value))) {
        BITMAP bm{};
        bm.bmWidth = b->image.width;
        bm.bmHeight = b->image.height;
        bm.bmPlanes = 1;
        // Depths other than 1 are reported as 32, which matches the four bytes per pixel used for
        // the row size. A one-bit bitmap 17 pixels wide without section memory has rows of (17 +
        // 15) / 16 * 2 = 4 bytes.
        bm.bmBitsPixel = static_cast<WORD>(b->bitsPerPixel == 1 ? 1 : 32);
        // Rows of a DIB section are padded to 32 bits, those of other bitmaps to 16.
        bm.bmWidthBytes = b->bitsPerPixel != 1 ? b->image.width * 4
                          : b->memory != nullptr ? static_cast<LONG>(b->memory->stride)
                                                 : (b->image.width + 15) / 16 * 2;
        bm.bmBits = dibSectionBits(*b);
        return copyOut(bm, size, buffer);
      }
      break;
    case HandleKind::Font:
      if (auto f = findFont(handleFromValue<HFONT>(value))) return copyOut(logFontOf(*f), size, buffer);
      break;
    case HandleKind::Pen:
      if (auto p = findPen(handleFromValue<HPEN>(value))) {
        return copyOut(LOGPEN{static_cast<UINT>(p->style), POINT{p->width, 0}, p->color}, size, buffer);
      }
      break;
    case HandleKind::Brush:
      if (auto b = findBrush(handleFromValue<HBRUSH>(value))) return copyOut(LOGBRUSH{b->style, b->color, 0}, size, buffer);
      break;
    default:
      break;
  }
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}

// The kind in the handle is not enough: the object must also be found, so a deleted one gives 0.
// The last error is not set here.
DWORD GetObjectType(HGDIOBJ object) {
  const UINT_PTR value = reinterpret_cast<UINT_PTR>(object);
  switch (static_cast<HandleKind>(handleKindOf(value))) {
    case HandleKind::Pen: return findPen(handleFromValue<HPEN>(value)) != nullptr ? OBJ_PEN : 0;
    case HandleKind::Brush: return findBrush(handleFromValue<HBRUSH>(value)) != nullptr ? OBJ_BRUSH : 0;
    case HandleKind::Font: return findFont(handleFromValue<HFONT>(value)) != nullptr ? OBJ_FONT : 0;
    case HandleKind::Bitmap: return findBitmap(handleFromValue<HBITMAP>(value)) != nullptr ? OBJ_BITMAP : 0;
    case HandleKind::Region: return findRegion(handleFromValue<HRGN>(value)) != nullptr ? OBJ_REGION : 0;
    case HandleKind::DeviceContext:
      if (auto d = findDeviceContext(handleFromValue<HDC>(value))) {
        return d->kind == DeviceContextObject::Kind::Memory ? OBJ_MEMDC : OBJ_DC;
      }
      return 0;
    default: return 0;
  }
}

// Returns the handle SelectObject stored, without looking up whether the object still exists. A
// clip region has no slot and so gives null.
HGDIOBJ GetCurrentObject(HDC dc, UINT type) {
  DrawingState* s = drawingStateOf(findDeviceContext(dc));
  if (s == nullptr) return nullptr;
  switch (type) {
    case OBJ_PEN: return s->pen;
    case OBJ_BRUSH: return s->brush;
    case OBJ_FONT: return s->font;
    case OBJ_BITMAP: return s->bitmap;
    default: return nullptr;
  }
}

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  // Corners may come in either order: (10, 10, 0, 0) makes the same region as (0, 0, 10, 10).
  return addRegion(Region(RECT{std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)}));
}

HRGN CreateRectRgnIndirect(const RECT* r) {
  if (r == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return CreateRectRgn(r->left, r->top, r->right, r->bottom);
}

int CombineRgn(HRGN destination, HRGN a, HRGN b, int mode) {
  auto d = findRegion(destination);
  auto ra = findRegion(a);
  // RGN_COPY ignores b, so a stands in for it and a null b passes the handle check.
  auto rb = mode == RGN_COPY ? ra : findRegion(b);
  if (d == nullptr || ra == nullptr || rb == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return RGN_ERROR;
  }
  // The result is built apart from the operands, so the destination may be the same region as a or
  // b. An unknown mode returns before the destination is touched.
  Region result;
  switch (mode) {
    case RGN_AND: result = intersect(ra->region, rb->region); break;
    case RGN_OR: result = regionOr(ra->region, rb->region); break;
    // XOR joins the two one-sided differences: spans 0 to 10 and 5 to 15 leave 0 to 5 and 10 to
    // 15.
    case RGN_XOR: result = regionOr(regionDiff(ra->region, rb->region), regionDiff(rb->region, ra->region)); break;
    case RGN_DIFF: result = regionDiff(ra->region, rb->region); break;
    case RGN_COPY: result = ra->region; break;
    default:
      SetLastError(ERROR_INVALID_PARAMETER);
      return RGN_ERROR;
  }
  d->region = std::move(result);
  return regionType(d->region);
}

int GetRgnBox(HRGN region, LPRECT rect) {
  auto r = findRegion(region);
  if (r == nullptr || rect == nullptr) return RGN_ERROR;
  *rect = r->region.bounds();
  return regionType(r->region);
}

// A dead handle gives FALSE, just like a point outside the region.
BOOL PtInRegion(HRGN region, int x, int y) {
  auto r = findRegion(region);
  return r != nullptr && r->region.contains(POINT{x, y}) ? TRUE : FALSE;
}

// Moves the shared region object itself, so no new handle arises and later lookups of this one see
// the shifted area.
int OffsetRgn(HRGN region, int dx, int dy) {
  auto r = findRegion(region);
  if (r == nullptr) return RGN_ERROR;
  r->region.offset(dx, dy);
  return regionType(r->region);
}
