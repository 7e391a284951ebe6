/*
 * Holds what the GDI+ calls share: one handle table for their objects, a last status for each
 * thread, transforms, colour conversion and the set-up of cairo for drawing. Bitmaps keep
 * premultiplied pixels and, if tied to a caller's memory, copy them in before use and out after a
 * change. A RenderTarget does this around one drawing call: its constructor finds the window or
 * bitmap and applies clip and transform, and its destructor writes the bitmap back. Paths and arcs
 * are turned into cairo's lines and curves.
 */
#include "platform/gdiplus/gdiplus_objects.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/gdi/raster.h"

namespace platform::gdiplus {

namespace {
// Each thread has its own, so a failure on one does not show as the last status of another.
thread_local GpStatus t_lastStatus = Ok;
constexpr double kPi = 3.14159265358979323846;
}  // namespace

// Made on first use. Objects of different kinds share this table and are told apart by what their
// data holds.
HandleTable<Object>& objectTable() {
  static HandleTable<Object> table(HandleKind::GdiPlus);
  return table;
}

GpStatus done(GpStatus status) {
  t_lastStatus = status;
  return status;
}

// Points are row vectors: m21 carries y into x, and m12 carries x into y. The sum is made in
// double and narrowed at the end.
PointF Affine::apply(PointF p) const {
  return PointF{static_cast<REAL>(p.X * m11 + p.Y * m21 + dx), static_cast<REAL>(p.X * m12 + p.Y * m22 + dy)};
}

// Applies a first, then b. Scaling by 2 and then moving by 10 takes x 3 to 16; the other way round
// gives 26.
Affine Affine::then(const Affine& a, const Affine& b) {
  Affine r;
  r.m11 = a.m11 * b.m11 + a.m12 * b.m21;
  r.m12 = a.m11 * b.m12 + a.m12 * b.m22;
  r.m21 = a.m21 * b.m11 + a.m22 * b.m21;
  r.m22 = a.m21 * b.m12 + a.m22 * b.m22;
  r.dx = a.dx * b.m11 + a.dy * b.m21 + b.dx;
  r.dy = a.dx * b.m12 + a.dy * b.m22 + b.dy;
  return r;
}

bool Affine::invertible() const {
  const double det = m11 * m22 - m12 * m21;
  return std::isfinite(det) && det != 0.0;
}

// Divides by the determinant unchecked, so invertible() must hold. The offset uses the already
// inverted terms: for scale 2 and offset 10, m11 is 0.5 and dx is -5, which takes 16 back to 3.
Affine Affine::inverse() const {
  const double det = m11 * m22 - m12 * m21;
  Affine r;
  r.m11 = m22 / det;
  r.m12 = -m12 / det;
  r.m21 = -m21 / det;
  r.m22 = m11 / det;
  r.dx = -(dx * r.m11 + dy * r.m21);
  r.dy = -(dx * r.m12 + dy * r.m22);
  return r;
}

Affine Affine::scale(double sx, double sy) {
  Affine r;
  r.m11 = sx;
  r.m22 = sy;
  return r;
}

Affine Affine::translation(double x, double y) {
  Affine r;
  r.dx = x;
  r.dy = y;
  return r;
}

// Turns x towards y: at 90 degrees (1, 0) becomes (0, 1), which is clockwise on a surface whose y
// runs down.
Affine Affine::rotation(double degrees) {
  const double a = degrees * kPi / 180.0;
  Affine r;
  r.m11 = std::cos(a);
  r.m12 = std::sin(a);
  r.m21 = -std::sin(a);
  r.m22 = std::cos(a);
  return r;
}

// Appending makes the operation act after the present transform; otherwise it acts before it.
void Affine::combine(const Affine& operation, MatrixOrder order) {
  *this = order == MatrixOrderAppend ? then(*this, operation) : then(operation, *this);
}

cairo_matrix_t Affine::toCairo() const {
  cairo_matrix_t m;
  cairo_matrix_init(&m, m11, m12, m21, m22, dx, dy);
  return m;
}

bool antialiased(SmoothingMode mode) {
  return mode == SmoothingModeAntiAlias || mode == SmoothingModeHighQuality || mode == SmoothingModeAntiAlias8x8;
}

cairo_antialias_t cairoAntialias(SmoothingMode mode) {
  // Cairo's coarser 4 x 4 sampling (CAIRO_ANTIALIAS_FAST) would be nearer GDI+'s 8 x 4 and
  // quicker, but its scan converter in the cairo this runs on writes past its own buffers when
  // stroking some paths: every anti-aliased mode takes cairo's default coverage.
  return antialiased(mode) ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE;
}

std::uint32_t premultiply(ARGB c) {
  const std::uint32_t a = c >> 24;
  if (a == 255) return c;
  // Adding 127 rounds to nearest: red 255 at alpha 128 is stored as 128. Low alpha loses detail,
  // as a channel of 100 at alpha 1 becomes 0.
  auto channel = [&](int shift) { return (((c >> shift) & 0xFFu) * a + 127) / 255 << shift; };
  return (a << 24) | channel(16) | channel(8) | channel(0);
}

ARGB unpremultiply(std::uint32_t p) {
  const std::uint32_t a = p >> 24;
  if (a == 255) return p;
  // The colour is gone at alpha 0, and the division below needs a nonzero alpha.
  if (a == 0) return 0;
  // The limit of 255 matters for pixels whose channel exceeds their alpha, which a caller's
  // premultiplied memory can contain.
  auto channel = [&](int shift) { return std::min<std::uint32_t>(255, (((p >> shift) & 0xFFu) * 255 + a / 2) / a) << shift; };
  return (a << 24) | channel(16) | channel(8) | channel(0);
}

// Expects straight colour: cairo multiplies by alpha itself, so a premultiplied value would be
// darkened twice.
void setSourceColor(cairo_t* cr, ARGB c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFFu) / 255.0, ((c >> 8) & 0xFFu) / 255.0, (c & 0xFFu) / 255.0,
                        ((c >> 24) & 0xFFu) / 255.0);
}

namespace {

int bytesPerPixel(PixelFormat format) { return format == PixelFormat24bppRGB ? 3 : 4; }

std::uint32_t fromExternal(const BYTE* p, PixelFormat format) {
  if (format == PixelFormat24bppRGB) {
    return 0xFF000000u | (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[1]) << 8) | p[0];
  }
  std::uint32_t v = 0;
  std::memcpy(&v, p, 4);
  if (format == PixelFormat32bppRGB) return v | 0xFF000000u;
  if (format == PixelFormat32bppARGB) return premultiply(v);
  return v;
}

void toExternal(BYTE* p, PixelFormat format, std::uint32_t pixel) {
  if (format == PixelFormat24bppRGB) {
    const ARGB c = unpremultiply(pixel);
    p[0] = static_cast<BYTE>(c);
    p[1] = static_cast<BYTE>(c >> 8);
    p[2] = static_cast<BYTE>(c >> 16);
    return;
  }
  const std::uint32_t v = format == PixelFormat32bppPARGB ? pixel : unpremultiply(pixel);
  std::memcpy(p, &v, 4);
}

}  // namespace

void BitmapState::readExternal() {
  if (external == nullptr) return;
  const int bpp = bytesPerPixel(format);
  for (int y = 0; y < height; ++y) {
    // The signed offset lets a negative stride work: with -16, row 2 starts 32 bytes before
    // external.
    const BYTE* row = external + static_cast<std::ptrdiff_t>(y) * externalStride;
    for (int x = 0; x < width; ++x) {
      pixels.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)] =
          fromExternal(row + x * bpp, format);
    }
  }
}

// Writes the whole picture, changed or not.
void BitmapState::writeExternal() {
  if (external == nullptr) return;
  const int bpp = bytesPerPixel(format);
  for (int y = 0; y < height; ++y) {
    BYTE* row = external + static_cast<std::ptrdiff_t>(y) * externalStride;
    for (int x = 0; x < width; ++x) {
      toExternal(row + x * bpp, format, pixels.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)]);
    }
  }
}

// Returning early without a context is how failure is left behind; the destructor then writes
// nothing back.
RenderTarget::RenderTarget(GraphicsState& g) {
  const bool smooth = antialiased(g.smoothing);
  cairo_matrix_t base;
  cairo_matrix_init_identity(&base);
  if (g.dc != nullptr) {
    if (!resolveTarget(g.dc, m_dcTarget) || m_dcTarget.image == nullptr) return;
    m_clip = m_dcTarget.clipInImage();
    m_canvas.emplace(*m_dcTarget.image, m_clip, smooth);
    if (!m_canvas->ok()) return;
    m_cr = m_canvas->cr();
    cairo_set_antialias(m_cr, cairoAntialias(g.smoothing));
    const POINT origin = m_dcTarget.toImage(POINT{0, 0});
    // Puts the graphics' origin on the DC's origin within the image.
    cairo_matrix_init_translate(&base, origin.x, origin.y);
  } else {
    // The kept reference holds the object that m_bitmap points into for as long as this target
    // exists.
    m_bitmapKeep = objectTable().find(g.bitmap);
    m_bitmap = m_bitmapKeep ? std::get_if<BitmapState>(&m_bitmapKeep->data) : nullptr;
    if (m_bitmap == nullptr || m_bitmap->locked) return;
    m_bitmap->readExternal();
    // The graphics' state is the set-up: calls in a row with the same state find it made.
    CairoSetup setup;
    // The seventh value separates no clip from an empty clip at 0, 0. The last packs two modes
    // into one number: compositing 1 with smoothing 4 gives 20.
    const double values[12] = {g.world.m11, g.world.m12, g.world.m21, g.world.m22, g.world.dx, g.world.dy,
                               g.clip.has_value() ? 1.0 : 0.0, g.clip ? g.clip->X : 0.0, g.clip ? g.clip->Y : 0.0,
                               g.clip ? g.clip->Width : 0.0, g.clip ? g.clip->Height : 0.0,
                               static_cast<double>(g.compositing) * 16 + static_cast<double>(g.smoothing)};
    std::copy(values, values + 12, setup.values);
    m_lease.emplace(m_bitmap->pixels, CAIRO_FORMAT_ARGB32, nullptr, &setup);
    m_cr = m_lease->cr();
    if (m_cr == nullptr) return;
    if (m_lease->resumed()) {
      // The clip, compositing and smoothing are there; the matrix is what a call may change.
      cairo_matrix_init_translate(&m_device, 0.5, 0.5);
      const cairo_matrix_t world = g.world.toCairo();
      // The world transform acts first and the half-pixel shift second, the same matrix the full
      // set-up below arrives at.
      cairo_matrix_multiply(&m_device, &world, &m_device);
      cairo_set_matrix(m_cr, &m_device);
      cairo_set_operator(m_cr, g.compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
      return;
    }
    cairo_set_antialias(m_cr, cairoAntialias(g.smoothing));
  }
  // The clip is set under the base matrix alone, before the half-pixel shift and the world
  // transform, so its whole numbers are pixel edges: X 10 with Width 10 covers pixels 10 to 19.
  cairo_set_matrix(m_cr, &base);
  if (g.clip.has_value()) {
    cairo_rectangle(m_cr, g.clip->X, g.clip->Y, g.clip->Width, g.clip->Height);
    cairo_clip(m_cr);
  }
  cairo_set_operator(m_cr, g.compositing == CompositingModeSourceCopy ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
  // Integer coordinates are pixel centres.
  cairo_translate(m_cr, 0.5, 0.5);
  const cairo_matrix_t world = g.world.toCairo();
  // cairo_transform puts the world in front of what is set, so a point goes through the world,
  // then the half pixel, then the base offset.
  cairo_transform(m_cr, &world);
  cairo_get_matrix(m_cr, &m_device);
}

// Half the line width times the miter limit, as far as a sharp join can stick out: width 4 and
// limit 10 give 20. The floor of 2 leaves room for square caps when the limit is small.
double strokeReach(cairo_t* cr) { return cairo_get_line_width(cr) * std::max(cairo_get_miter_limit(cr), 2.0) / 2.0; }

// Tells the canvas which part a drawing may change. It reads the current path, line width and
// matrix, so it has to run before a fill or stroke consumes the path.
void RenderTarget::touchPath(bool stroked) {
  if (!m_canvas.has_value() || !m_canvas->wantsTouch()) return;
  // The path's own bounds (no stroking or filling is run for them), widened for a stroke by what
  // the pen reaches beyond the path.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_path_extents(m_cr, &x1, &y1, &x2, &y2);
  if (stroked) {
    const double reach = strokeReach(m_cr);
    x1 -= reach;
    y1 -= reach;
    x2 += reach;
    y2 += reach;
  }
  // The user-space box's corners in device space, which is the image's over a window.
  double xs[] = {x1, x2, x1, x2};
  double ys[] = {y1, y1, y2, y2};
  double left = 0, top = 0, right = 0, bottom = 0;
  // A rotation can make any corner the outermost. Turned by 45 degrees, a box from 0, 0 to 10, 10
  // gets its left edge, about -7.07, from the corner 0, 10.
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(m_cr, &xs[i], &ys[i]);
    left = i == 0 ? xs[i] : std::min(left, xs[i]);
    right = i == 0 ? xs[i] : std::max(right, xs[i]);
    top = i == 0 ? ys[i] : std::min(top, ys[i]);
    bottom = i == 0 ? ys[i] : std::max(bottom, ys[i]);
  }
  // Nothing known: the whole clip is settled.
  if (!std::isfinite(left) || !std::isfinite(top) || !std::isfinite(right) || !std::isfinite(bottom)) return;
  static constexpr double kLimit = 1e9;
  // Clamped first because converting a double outside LONG's range is undefined.
  const auto edge = [](double v) { return static_cast<LONG>(std::clamp(v, -kLimit, kLimit)); };
  // Rounded outwards with two pixels to spare: 3.4 to 7.2 becomes 1 to 10.
  m_canvas->touch(RECT{edge(std::floor(left)) - 2, edge(std::floor(top)) - 2, edge(std::ceil(right)) + 2,
                       edge(std::ceil(bottom)) + 2});
}

RenderTarget::~RenderTarget() {
  if (m_canvas.has_value()) return;  // the canvas cleans up
  const bool drew = m_cr != nullptr;
  // The lease ends before the copy below, so cairo is finished with the store when it is read.
  m_lease.reset();
  if (m_bitmap != nullptr && drew) m_bitmap->writeExternal();
}

void appendPath(cairo_t* cr, const PathState& path) {
  const std::size_t n = path.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    const BYTE type = path.types[i] & PathPointTypePathTypeMask;
    const PointF p = path.points[i];
    // The first point starts a figure whatever its type says, as a line or curve needs a current
    // point.
    if (type == PathPointTypeStart || i == 0) {
      cairo_move_to(cr, p.X, p.Y);
    } else if (type == PathPointTypeBezier && i + 2 < n) {
      cairo_curve_to(cr, p.X, p.Y, path.points[i + 1].X, path.points[i + 1].Y, path.points[i + 2].X, path.points[i + 2].Y);
      // A curve uses three entries. Skipping to its end point also makes the close flag below come
      // from that point. A curve entry with fewer than three points left is drawn as a line.
      i += 2;
    } else {
      cairo_line_to(cr, p.X, p.Y);
    }
    if (path.types[i] & PathPointTypeCloseSubpath) cairo_close_path(cr);
  }
}

// The list belongs to the calling thread, so using it there needs no lock.
std::vector<std::shared_ptr<Object>>& spareObjects() {
  thread_local std::vector<std::shared_ptr<Object>> spares;
  return spares;
}

// Gives a start point and then three points for each Bezier piece, 13 at most. Angles are in
// degrees, and a negative sweep runs backwards.
ArcPoints arcPoints(REAL x, REAL y, REAL width, REAL height, REAL start, REAL sweep) {
  ArcPoints out;
  const double rx = width / 2.0;
  const double ry = height / 2.0;
  const double cx = x + rx;
  const double cy = y + ry;
  const double total = std::clamp(static_cast<double>(sweep), -360.0, 360.0);
  // No piece spans more than 90 degrees: a sweep of 200 makes three pieces and 10 points. The
  // small subtraction keeps rounding error from adding a piece at exact multiples of 90, and a
  // zero sweep still gets one.
  const int segments = std::clamp(static_cast<int>(std::ceil(std::fabs(total) / 90.0 - 1e-9)), 1, 4);
  const double step = total / segments * kPi / 180.0;
  double a = start * kPi / 180.0;
  auto at = [&](double angle) { return PointF{static_cast<REAL>(cx + rx * std::cos(angle)), static_cast<REAL>(cy + ry * std::sin(angle))}; };
  out.at[out.count++] = at(a);
  // Length of the control arms for a unit circle, about 0.5523 for a quarter turn. It takes the
  // sign of the step, so the arms also point the right way for a negative sweep.
  const double k = 4.0 / 3.0 * std::tan(step / 4.0);
  for (int i = 0; i < segments; ++i) {
    const double b = a + step;
    out.at[out.count++] = PointF{static_cast<REAL>(cx + rx * (std::cos(a) - k * std::sin(a))),
                                 static_cast<REAL>(cy + ry * (std::sin(a) + k * std::cos(a)))};
    out.at[out.count++] = PointF{static_cast<REAL>(cx + rx * (std::cos(b) + k * std::sin(b))),
                                 static_cast<REAL>(cy + ry * (std::sin(b) - k * std::cos(b)))};
    out.at[out.count++] = at(b);
    a = b;
  }
  return out;
}

}  // namespace platform::gdiplus

// There is nothing to set up: the input is ignored and the token is always 1. The status is
// returned without done(), so the thread's last status stays as it was.
GpStatus GdiplusStartup(ULONG_PTR* token, const GdiplusStartupInput*, GdiplusStartupOutput* output) {
  if (token == nullptr) return InvalidParameter;
  *token = 1;
  if (output != nullptr) *output = GdiplusStartupOutput{};
  return Ok;
}

// Objects still in the table are left there.
void GdiplusShutdown(ULONG_PTR) {}

// Answers for the calling thread only.
GpStatus platform::gdiplusLastStatus() { return gdiplus::t_lastStatus; }
