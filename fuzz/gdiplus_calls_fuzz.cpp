// Drives random sequences of GDI+ calls: objects are made, used, mixed up and deleted in any
// order, with stale, foreign and made-up handles, odd sizes and non-finite numbers among the
// arguments. Every call must return a status and never crash, overrun or leak. Text is drawn
// with the project's own faces, never the machine's.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "support/project_fonts.h"

namespace {

// Turns the fuzz bytes into arguments through one cursor, so what a byte means depends on all that
// was read before it. Reading past the end gives zeros, which lets a step begun on the last byte
// finish its call.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool empty() const { return m_at >= m_size; }
  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  // One byte gives the result, 0 to limit - 1, so limit must not be 0 and values above 255 are out
  // of reach.
  int small(int limit) { return byte() % limit; }
  // Takes two bytes: a signed value from -128 to 127, and a scale that is 1000 when its byte
  // divides by 4. The value -5 with a scale byte of 8 gives -5000, far outside the small bitmaps
  // made here.
  int integer() { return static_cast<std::int8_t>(byte()) * (byte() % 4 == 0 ? 1000 : 1); }
  // Three kinds give NaN, infinity or a huge number and use up one byte. The others divide a
  // second, signed byte by 1 to 8: kind 3 with the byte 0xF6 gives -10 / 4 = -2.5.
  REAL real() {
    const std::uint8_t kind = byte();
    if (kind == 250) return std::numeric_limits<REAL>::quiet_NaN();
    if (kind == 251) return std::numeric_limits<REAL>::infinity();
    if (kind == 252) return 1e30f;
    return static_cast<REAL>(static_cast<std::int8_t>(byte())) / static_cast<REAL>(1 + kind % 8);
  }
  ARGB color() { return (static_cast<ARGB>(byte()) << 24) | (static_cast<ARGB>(byte()) << 8) | byte(); }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

// Handles made so far, the deleted ones too (as stale handles), plus made-up ones.
struct Pool {
  std::vector<void*> handles;
  // With n handles there are n + 2 choices: a listed handle, null for n, a made-up address for n +
  // 1. An empty pool thus still gives something to pass. As the list stops at 16, one byte reaches
  // every choice.
  void* pick(Input& in) {
    const int choice = in.small(static_cast<int>(handles.size()) + 2);
    if (choice == static_cast<int>(handles.size())) return nullptr;
    if (choice > static_cast<int>(handles.size())) return reinterpret_cast<void*>(static_cast<std::uintptr_t>(0x70000000u | in.byte()));
    return handles[static_cast<std::size_t>(choice)];
  }
  void add(void* h) {
    if (h == nullptr) return;
    made.push_back(h);
    if (handles.size() < 16) handles.push_back(h);
  }
  std::vector<void*> made;  // every handle made, the ones past the pool's 16 too, for the clean-up
};

// Solid, hatch and gradient brushes share one pool. A new kind of object needs its pool listed in
// any, the count there raised to match, and a line in cleanUp.
struct World {
  Pool graphics, pens, brushes, paths, matrices, bitmaps, families, fonts, formats;
  Pool& any(Input& in) {
    Pool* pools[] = {&graphics, &pens, &brushes, &paths, &matrices, &bitmaps, &families, &fonts, &formats};
    return *pools[in.small(9)];
  }
};

template <typename T>
T* as(void* p) {
  return static_cast<T*>(p);
}

// Each result starts as null, so add drops it if the call hands nothing back. Several enum
// arguments run past the last named value, so the calls have to check them.
void create(World& w, Input& in) {
  switch (in.small(9)) {
    case 0: {
      GpBitmap* b = nullptr;
      const PixelFormat formats[] = {PixelFormat24bppRGB, PixelFormat32bppARGB, PixelFormat32bppPARGB, PixelFormat32bppRGB, 7};
      // Width and height each run from -2 to 45, so negative and zero sizes occur too. The null
      // pixel pointer makes GDI+ allocate the pixels itself.
      GdipCreateBitmapFromScan0(in.small(48) - 2, in.small(48) - 2, 0, formats[in.small(5)], nullptr, &b);
      w.bitmaps.add(b);
      break;
    }
    case 1: {
      GpGraphics* g = nullptr;
      GdipGetImageGraphicsContext(as<GpImage>(w.bitmaps.pick(in)), &g);
      w.graphics.add(g);
      break;
    }
    case 2: {
      GpPen* p = nullptr;
      GdipCreatePen1(in.color(), in.real(), static_cast<Unit>(in.small(8)), &p);
      w.pens.add(p);
      break;
    }
    case 3: {
      GpSolidFill* b = nullptr;
      GdipCreateSolidFill(in.color(), &b);
      w.brushes.add(b);
      break;
    }
    case 4: {
      GpHatch* b = nullptr;
      // GDI+ numbers its hatch styles 0 to 52, so 53 to 59 are invalid here.
      GdipCreateHatchBrush(static_cast<HatchStyle>(in.small(60)), in.color(), in.color(), &b);
      w.brushes.add(b);
      break;
    }
    case 5: {
      GpLineGradient* b = nullptr;
      const PointF a{in.real(), in.real()};
      const PointF c{in.real(), in.real()};
      GdipCreateLineBrush(&a, &c, in.color(), in.color(), static_cast<WrapMode>(in.small(6)), &b);
      w.brushes.add(b);
      break;
    }
    case 6: {
      GpPath* p = nullptr;
      GdipCreatePath(static_cast<FillMode>(in.small(3)), &p);
      w.paths.add(p);
      break;
    }
    case 7: {
      GpMatrix* m = nullptr;
      GdipCreateMatrix2(in.real(), in.real(), in.real(), in.real(), in.real(), in.real(), &m);
      w.matrices.add(m);
      break;
    }
    default: {
      GpFontFamily* f = nullptr;
      GdipCreateFontFamilyFromName(in.small(2) ? u"Arial" : u"Ryl Test Fixed", nullptr, &f);
      w.families.add(f);
      GpFont* font = nullptr;
      // The family comes from the pool and need not be the one just made. The 16 styles cover each
      // combination of bold, italic, underline and strikeout.
      GdipCreateFont(as<GpFontFamily>(w.families.pick(in)), in.real(), in.small(16), static_cast<Unit>(in.small(8)), &font);
      w.fonts.add(font);
      GpStringFormat* format = nullptr;
      GdipCreateStringFormat(in.small(2) ? StringFormatFlagsNoClip : 0, 0, &format);
      // If the creation left format null, both setters still get it. Alignment 3 and trimming 6
      // lie one past their enums.
      GdipSetStringFormatAlign(format, static_cast<StringAlignment>(in.small(4)));
      GdipSetStringFormatTrimming(format, static_cast<StringTrimming>(in.small(7)));
      w.formats.add(format);
      break;
    }
  }
}

void buildPath(World& w, Input& in) {
  GpPath* p = as<GpPath>(w.paths.pick(in));
  PointF points[6];
  // At most 6, the size of points; the two have to change together.
  const int n = in.small(7);
  for (int i = 0; i < n; ++i) points[i] = PointF{in.real(), in.real()};
  switch (in.small(8)) {
    case 0: GdipAddPathLine(p, in.real(), in.real(), in.real(), in.real()); break;
    case 1: GdipAddPathLine2(p, points, n); break;
    // The sweep is scaled by 40, to between -5120 and 5080 degrees for ordinary values, so arcs of
    // many full turns are tried.
    case 2: GdipAddPathArc(p, in.real(), in.real(), in.real(), in.real(), in.real(), in.real() * 40); break;
    case 3: GdipAddPathEllipse(p, in.real(), in.real(), in.real(), in.real()); break;
    case 4: GdipAddPathPolygon(p, points, n); break;
    case 5: GdipClosePathFigure(p); break;
    case 6: GdipClosePathFigures(p); break;
    default: GdipTransformPath(p, as<GpMatrix>(w.matrices.pick(in))); break;
  }
}

void draw(World& w, Input& in) {
  GpGraphics* g = as<GpGraphics>(w.graphics.pick(in));
  GpPen* pen = as<GpPen>(w.pens.pick(in));
  GpBrush* brush = as<GpBrush>(w.brushes.pick(in));
  PointF points[5];
  const int n = in.small(6);
  for (int i = 0; i < n; ++i) points[i] = PointF{in.real(), in.real()};
  switch (in.small(12)) {
    case 0: GdipDrawLine(g, pen, in.real(), in.real(), in.real(), in.real()); break;
    case 1: GdipDrawLines(g, pen, points, n); break;
    case 2: GdipDrawRectangle(g, pen, in.real(), in.real(), in.real(), in.real()); break;
    case 3: GdipDrawArc(g, pen, in.real(), in.real(), in.real(), in.real(), in.real(), in.real() * 40); break;
    case 4: GdipDrawPath(g, pen, as<GpPath>(w.paths.pick(in))); break;
    case 5: GdipFillRectangle(g, brush, in.real(), in.real(), in.real(), in.real()); break;
    case 6: GdipFillEllipse(g, brush, in.real(), in.real(), in.real(), in.real()); break;
    case 7: GdipFillPie(g, brush, in.real(), in.real(), in.real(), in.real(), in.real(), in.real() * 40); break;
    case 8: GdipFillPolygon(g, brush, points, n, static_cast<FillMode>(in.small(3))); break;
    case 9: GdipFillPath(g, brush, as<GpPath>(w.paths.pick(in))); break;
    case 10: GdipDrawImageI(g, as<GpImage>(w.bitmaps.pick(in)), in.integer(), in.integer()); break;
    default: {
      // Half of the choices make the width or the height 0, which GDI+ takes as no limit in that
      // direction, so both wrapped and unbounded text is laid out.
      const RectF r{in.real(), in.real(), in.small(2) ? 0.0f : in.real(), in.small(2) ? 0.0f : in.real()};
      // A length from -2 (refused) and -1 (to the terminator) to the text's own 15 units: the
      // caller vouches for the length it passes.
      GdipDrawString(g, u"Fuzz text 12 ab", in.small(18) - 2, as<GpFont>(w.fonts.pick(in)), &r,
                     as<GpStringFormat>(w.formats.pick(in)), brush);
      break;
    }
  }
}

// These changes stay on the picked graphics or pen, so draw calls in later steps run under the
// clips, transforms and modes gathered so far. Transforms multiply up until the reset case clears
// them.
void state(World& w, Input& in) {
  GpGraphics* g = as<GpGraphics>(w.graphics.pick(in));
  switch (in.small(10)) {
    case 0: GdipSetSmoothingMode(g, static_cast<SmoothingMode>(in.small(7) - 1)); break;
    case 1: GdipSetCompositingMode(g, static_cast<CompositingMode>(in.small(3))); break;
    case 2: GdipSetClipRect(g, in.real(), in.real(), in.real(), in.real(), static_cast<CombineMode>(in.small(7))); break;
    case 3: GdipScaleWorldTransform(g, in.real(), in.real(), static_cast<MatrixOrder>(in.small(3))); break;
    case 4: GdipTranslateWorldTransform(g, in.real(), in.real(), static_cast<MatrixOrder>(in.small(3))); break;
    case 5: GdipResetWorldTransform(g); break;
    case 6: {
      GpPoint p[2] = {{in.integer(), in.integer()}, {in.integer(), in.integer()}};
      GdipTransformPointsI(g, static_cast<CoordinateSpace>(in.small(4)), static_cast<CoordinateSpace>(in.small(4)), p, in.small(3));
      break;
    }
    case 7: GdipGraphicsClear(g, in.color()); break;
    case 8: {
      const REAL dashes[3] = {in.real(), in.real(), in.real()};
      // The array and the offset each pick a pen of their own, so they can land on different pens.
      // The count of 0 to 3 stays within dashes.
      GdipSetPenDashArray(as<GpPen>(w.pens.pick(in)), dashes, in.small(4));
      GdipSetPenDashOffset(as<GpPen>(w.pens.pick(in)), in.real());
      break;
    }
    default: GdipRotateWorldTransform(g, in.real() * 10, MatrixOrderPrepend); break;
  }
}

void query(World& w, Input& in) {
  GpPath* p = as<GpPath>(w.paths.pick(in));
  switch (in.small(5)) {
    case 0: {
      GpRect r;
      GdipGetPathWorldBoundsI(p, &r, as<GpMatrix>(w.matrices.pick(in)), as<GpPen>(w.pens.pick(in)));
      break;
    }
    case 1: {
      BOOL inside;
      GdipIsVisiblePathPoint(p, in.real(), in.real(), as<GpGraphics>(w.graphics.pick(in)), &inside);
      break;
    }
    case 2: {
      GpBitmap* b = as<GpBitmap>(w.bitmaps.pick(in));
      BitmapData data{};
      const GpRect r{in.integer(), in.integer(), in.integer(), in.integer()};
      const PixelFormat formats[] = {PixelFormat24bppRGB, PixelFormat32bppARGB, PixelFormat32bppPARGB};
      // The lock flags 1 to 3 ask for reading, writing or both. A null rectangle locks the whole
      // bitmap, while r can lie wholly outside it.
      if (GdipBitmapLockBits(b, in.small(2) ? &r : nullptr, 1u + static_cast<UINT>(in.small(3)), formats[in.small(3)], &data) == Ok) {
        if (data.Scan0 != nullptr && data.Height > 0) static_cast<BYTE*>(data.Scan0)[0] ^= in.byte();
        // One remainder in four skips the unlock, so later calls and the disposal in cleanUp can
        // meet a bitmap that is still locked.
        if (in.small(4) != 0) GdipBitmapUnlockBits(b, &data);
      }
      break;
    }
    case 3: {
      ARGB c;
      GdipBitmapSetPixel(as<GpBitmap>(w.bitmaps.pick(in)), in.integer(), in.integer(), in.color());
      GdipBitmapGetPixel(as<GpBitmap>(w.bitmaps.pick(in)), in.integer(), in.integer(), &c);
      break;
    }
    default: {
      INT count = 0;
      if (GdipGetPointCount(p, &count) == Ok && count > 0) {
        std::vector<PointF> points(static_cast<std::size_t>(count));
        GdipGetPathPoints(p, points.data(), count);
      }
      break;
    }
  }
}

// The pool and the delete call are drawn separately, so a pen can go to GdipDeletePath. The handle
// stays in its pool and can be picked and deleted again. Font families have no delete call here
// and are left to cleanUp.
void destroy(World& w, Input& in) {
  Pool& pool = w.any(in);
  void* h = pool.pick(in);
  // Any delete call on any handle: a kind mix-up must be refused.
  switch (in.small(8)) {
    case 0: GdipDeleteGraphics(as<GpGraphics>(h)); break;
    case 1: GdipDeletePen(as<GpPen>(h)); break;
    case 2: GdipDeleteBrush(as<GpBrush>(h)); break;
    case 3: GdipDeletePath(as<GpPath>(h)); break;
    case 4: GdipDeleteMatrix(as<GpMatrix>(h)); break;
    case 5: GdipDisposeImage(as<GpImage>(h)); break;
    case 6: GdipDeleteFont(as<GpFont>(h)); break;
    default: GdipDeleteStringFormat(as<GpStringFormat>(h)); break;
  }
}

// The lists still hold what destroy has deleted, so a second delete has to be refused without
// harm. Graphics go before the bitmaps they draw on; families go before fonts, which must stay
// deletable without them.
void cleanUp(World& w) {
  for (void* h : w.graphics.made) GdipDeleteGraphics(as<GpGraphics>(h));
  for (void* h : w.pens.made) GdipDeletePen(as<GpPen>(h));
  for (void* h : w.brushes.made) GdipDeleteBrush(as<GpBrush>(h));
  for (void* h : w.paths.made) GdipDeletePath(as<GpPath>(h));
  for (void* h : w.matrices.made) GdipDeleteMatrix(as<GpMatrix>(h));
  for (void* h : w.bitmaps.made) GdipDisposeImage(as<GpImage>(h));
  for (void* h : w.families.made) GdipDeleteFontFamily(as<GpFontFamily>(h));
  for (void* h : w.fonts.made) GdipDeleteFont(as<GpFont>(h));
  for (void* h : w.formats.made) GdipDeleteStringFormat(as<GpStringFormat>(h));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  World w;
  // The limit of 200 steps bounds the time one input can take. Each step uses at least one byte,
  // so a short input ends the loop sooner.
  for (int step = 0; step < 200 && !in.empty(); ++step) {
    switch (in.small(6)) {
      case 0: create(w, in); break;
      case 1: buildPath(w, in); break;
      case 2: draw(w, in); break;
      case 3: state(w, in); break;
      case 4: query(w, in); break;
      default: destroy(w, in); break;
    }
  }
  cleanUp(w);
  return 0;
}
