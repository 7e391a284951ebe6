#pragma once
// The GDI+ objects behind the opaque pointers: one checked handle table holds them all, each
// with its kind, so a pen passed as a brush is refused like a stale handle. Internal to the
// GDI+ files.

#include <cairo.h>

#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/gdi/cairo_canvas.h"
#include "platform/gdi/drawing_state.h"
#include "platform/gdiplus/gdiplus_coverage.h"
#include "platform/gdiplus/gdiplus.h"

namespace platform::gdiplus {

// device = (x * m11 + y * m21 + dx, x * m12 + y * m22 + dy)
struct Affine {
  double m11 = 1, m12 = 0, m21 = 0, m22 = 1, dx = 0, dy = 0;

  PointF apply(PointF p) const;
  // `first` applied, then `second`.
  static Affine then(const Affine& first, const Affine& second);
  bool invertible() const;
  Affine inverse() const;
  static Affine scale(double sx, double sy);
  static Affine translation(double x, double y);
  static Affine rotation(double degrees);
  // Combines the operation with the matrix: prepend applies the operation first.
  void combine(const Affine& operation, MatrixOrder order);
  cairo_matrix_t toCairo() const;
};

struct PenState {
  ARGB color = 0;
  REAL width = 1;
  Unit unit = UnitWorld;
  std::vector<REAL> dashes;  // in pen widths
  REAL dashOffset = 0;
};

struct BrushState {
  enum class Kind { Solid, Hatch, Line };
  Kind kind = Kind::Solid;
  ARGB color = 0;  // solid
  HatchStyle hatch = HatchStyleHorizontal;
  ARGB foreground = 0;
  ARGB background = 0;
  PointF from{};
  PointF to{};
  ARGB fromColor = 0;
  ARGB toColor = 0;
  WrapMode wrap = WrapModeTile;
};

struct PathState {
  std::vector<PointF> points;
  std::vector<BYTE> types;
  FillMode fillMode = FillModeAlternate;
  bool newFigure = true;
  KeptStrokes kept;  // checked against the points and types on use, so edits need not clear it
};

struct MatrixState {
  Affine m;
};

struct FamilyState {
  std::u16string name;
};

struct FontState {
  std::u16string family;
  REAL size = 0;
  REAL emPixels = 0;
  INT style = FontStyleRegular;
  Unit unit = UnitPixel;
};

struct FormatState {
  INT flags = 0;
  StringAlignment align = StringAlignmentNear;
  StringAlignment lineAlign = StringAlignmentNear;
  StringTrimming trimming = StringTrimmingCharacter;
};

struct BitmapState {
  int width = 0;
  int height = 0;
  PixelFormat format = PixelFormat32bppARGB;
  Image pixels;              // premultiplied 0xAARRGGBB, what cairo draws on
  BYTE* external = nullptr;  // caller's memory (FromScan0 with scan0), kept in step with `pixels`
  INT externalStride = 0;
  bool locked = false;
  GpRect lockRect{};
  UINT lockFlags = 0;
  PixelFormat lockFormat = 0;
  std::vector<BYTE> lockBuffer;

  void readExternal();   // caller's memory -> pixels
  void writeExternal();  // pixels -> caller's memory
};

struct GraphicsState {
  HDC dc = nullptr;          // drawing on a device context
  HWND window = nullptr;     // whose DC the graphics took (GdipCreateFromHWND) and releases
  UINT_PTR bitmap = 0;       // or on a bitmap (its handle value)
  CompositingMode compositing = CompositingModeSourceOver;
  SmoothingMode smoothing = SmoothingModeDefault;
  Affine world;
  std::optional<RectF> clip;  // device coordinates
};

using ObjectData = std::variant<GraphicsState, PenState, BrushState, PathState, MatrixState, FamilyState, FontState,
                                FormatState, BitmapState>;

struct Object {
  ObjectData data;
};

HandleTable<Object>& objectTable();

template <typename T>
struct Found {
  std::shared_ptr<Object> keep;
  T* data = nullptr;
  explicit operator bool() const { return data != nullptr; }
  T* operator->() const { return data; }
  T& operator*() const { return *data; }
};

template <typename T>
Found<T> find(const void* handle) {
  Found<T> f;
  f.keep = objectTable().find(reinterpret_cast<UINT_PTR>(handle));
  if (f.keep) f.data = std::get_if<T>(&f.keep->data);
  return f;
}

// Objects whose handles were deleted and that nothing holds any more, kept for the thread's
// next objects: pens and brushes made and deleted for every shape then allocate nothing.
std::vector<std::shared_ptr<Object>>& spareObjects();

// Stores the object and writes its handle to *out; OutOfMemory when the table is full.
template <typename P, typename T>
GpStatus store(T state, P** out) {
  std::vector<std::shared_ptr<Object>>& spares = spareObjects();
  std::shared_ptr<Object> object;
  if (spares.empty()) {
    object = std::make_shared<Object>();
  } else {
    object = std::move(spares.back());
    spares.pop_back();
  }
  object->data = std::move(state);
  const UINT_PTR value = objectTable().insert(std::move(object));
  if (value == 0) return OutOfMemory;
  *out = reinterpret_cast<P*>(value);
  return Ok;
}

template <typename T>
GpStatus erase(const void* handle) {
  if (!find<T>(handle)) return InvalidParameter;
  std::shared_ptr<Object> object = objectTable().erase(reinterpret_cast<UINT_PTR>(handle));
  constexpr std::size_t kMaxSpares = 64;
  std::vector<std::shared_ptr<Object>>& spares = spareObjects();
  if (object != nullptr && object.use_count() == 1 && spares.size() < kMaxSpares) {
    object->data = PenState{};  // what it held goes now, as it would have without the reuse
    spares.push_back(std::move(object));
  }
  return Ok;
}

// Records the status as the thread's last and returns it.
GpStatus done(GpStatus status);

bool antialiased(SmoothingMode mode);
// The cairo anti-aliasing that stands for the mode.
cairo_antialias_t cairoAntialias(SmoothingMode mode);
// Straight ARGB to premultiplied and back.
std::uint32_t premultiply(ARGB color);
ARGB unpremultiply(std::uint32_t pixel);
void setSourceColor(cairo_t* cr, ARGB color);

// A cairo context on what a graphics draws on, with its clip, compositing, smoothing and the
// world transform set (integer coordinates on pixel centres): the thread's kept context of the
// pixels (CairoLease), so that calls in a row make none. Bitmaps in caller memory are read
// before and written back after.
class RenderTarget {
 public:
  explicit RenderTarget(GraphicsState& graphics);
  ~RenderTarget();
  RenderTarget(const RenderTarget&) = delete;
  RenderTarget& operator=(const RenderTarget&) = delete;

  bool ok() const { return m_cr != nullptr; }
  cairo_t* cr() const { return m_cr; }
  // The world transform only (for pixel-unit pen widths and device-aligned patterns).
  const cairo_matrix_t& device() const { return m_device; }
  // Marks what the current path will cover when stroked (true) or filled, with a pixel to spare
  // for anti-aliasing, as the only pixels of a window's image that the operation changes: only
  // they are settled afterwards, not the whole clip.
  void touchPath(bool stroked);
  // A clip or other state of the call's own goes with the call instead of staying for the next.
  void keepNothing() {
    if (m_lease.has_value()) m_lease->discardSetup();
  }
  // Drawing on a bitmap's own pixels (not a device context's).
  bool onBitmap() const { return m_lease.has_value(); }

 private:
  DrawTarget m_dcTarget;
  Region m_clip;  // of a device context, in image coordinates
  std::optional<CairoCanvas> m_canvas;
  std::shared_ptr<Object> m_bitmapKeep;
  BitmapState* m_bitmap = nullptr;
  std::optional<CairoLease> m_lease;  // on a bitmap
  cairo_t* m_cr = nullptr;
  cairo_matrix_t m_device{};
};

// Sets the brush as the cairo source; false for a dead brush.
bool setBrushSource(RenderTarget& target, const void* brush);
// Sets line width and dashes of the pen (in the right space); false for a dead pen.
bool applyPen(RenderTarget& target, const GraphicsState& graphics, const void* pen);
// The pen's width in device pixels on the graphics.
double penDeviceWidth(const GraphicsState& graphics, const PenState& pen);

// How far a stroke with the context's line settings reaches beyond its path: half the width, as
// far as a miter or square cap goes.
double strokeReach(cairo_t* cr);

// Appends the path's figures to the cairo path (curves as curves).
void appendPath(cairo_t* cr, const PathState& path);
// The points of an arc: the first, then three per Bezier segment (at most four segments).
struct ArcPoints {
  PointF at[13];
  std::size_t count = 0;
  std::size_t size() const { return count; }
  const PointF& operator[](std::size_t i) const { return at[i]; }
};
// Arc from the ellipse in the box, degrees clockwise from +x, as Bezier control points
// (first point included).
ArcPoints arcPoints(REAL x, REAL y, REAL width, REAL height, REAL start, REAL sweep);

}  // namespace platform::gdiplus
