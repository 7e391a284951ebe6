#include "platform/gdiplus/gdiplus_coverage.h"

#include <algorithm>
#include <cmath>

#include "platform/gdiplus/gdiplus_objects.h"

namespace platform::gdiplus {

namespace {

// Two 8-bit channels at a time (bits 0-7 and 16-23), as cairo's and pixman's span code blends
// them; `half` is the rounding each adds before dividing by 255 (cairo's own 0x7f for opaque
// colours, pixman's 0x80 for the others).
constexpr std::uint32_t kRedBlue = 0x00FF00FFu;

inline std::uint32_t multiplyPair(std::uint32_t pair, std::uint32_t by, std::uint32_t half) {
  const std::uint32_t t = (pair & kRedBlue) * by + half;
  return ((t + ((t >> 8) & kRedBlue)) >> 8) & kRedBlue;
}

inline std::uint32_t addPairSaturated(std::uint32_t a, std::uint32_t b) {
  std::uint32_t t = a + b;
  t |= 0x01000100u - ((t >> 8) & kRedBlue);
  return t & kRedBlue;
}

// The opaque colour s over d at coverage c: cairo's linear interpolation of the two.
inline std::uint32_t lerpOpaque(std::uint32_t s, std::uint32_t c, std::uint32_t d) {
  constexpr std::uint32_t kHalf = 0x007F007Fu;
  const std::uint32_t rest = 255 - c;
  return addPairSaturated(multiplyPair(s, c, kHalf), multiplyPair(d, rest, kHalf)) |
         addPairSaturated(multiplyPair(s >> 8, c, kHalf), multiplyPair(d >> 8, rest, kHalf)) << 8;
}

// The premultiplied colour s, scaled by coverage c, over d: pixman's OVER through a mask.
inline std::uint32_t overTranslucent(std::uint32_t s, std::uint32_t c, std::uint32_t d) {
  constexpr std::uint32_t kHalf = 0x00800080u;
  const std::uint32_t in = c == 255 ? s : (multiplyPair(s, c, kHalf) | multiplyPair(s >> 8, c, kHalf) << 8);
  const std::uint32_t rest = 255 - (in >> 24);
  return addPairSaturated(multiplyPair(d, rest, kHalf), in & kRedBlue) |
         addPairSaturated(multiplyPair(d >> 8, rest, kHalf), (in >> 8) & kRedBlue) << 8;
}

// The colour as cairo makes its source pixel of it: each channel times alpha in doubles, to 16
// bits, then the top 8.
std::uint32_t sourcePixel(ARGB color) {
  const double alpha = static_cast<double>((color >> 24) & 0xFFu) / 255.0;
  const auto channel = [&](int shift, bool premultiplied) {
    const double v = premultiplied ? static_cast<double>((color >> shift) & 0xFFu) / 255.0 * alpha : alpha;
    const auto wide = static_cast<std::uint32_t>(v * 65535.0 + 0.5);
    return (wide >> 8) << shift;
  };
  return channel(24, false) | channel(16, true) | channel(8, true) | channel(0, true);
}

// The largest stroke rasterised for keeping, and the most coverage kept of one: a wider one is
// left to cairo each time.
constexpr std::int64_t kMaxPixels = std::int64_t{4096} * 4096;
constexpr std::size_t kMaxKeptValues = std::size_t{1} << 20;
constexpr double kMaxCoordinate = 1 << 20;

}  // namespace

std::optional<Coverage> Coverage::ofStroke(cairo_t* cr, int width, int height, const std::optional<GpRect>& clip) {
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) return std::nullopt;
  // The coverage is made in a surface of the stroke's size, shifted to the image's pixels: a
  // path far beyond cairo's fixed-point range would not land where it does on the image.
  double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  cairo_path_extents(cr, &x1, &y1, &x2, &y2);
  for (double v : {x1, y1, x2, y2}) {
    if (!(std::fabs(v) <= kMaxCoordinate)) return std::nullopt;
  }
  // What the pen reaches beyond the path, in whole pixels and one more on each side, within the
  // image and its clip: the rasteriser is handed no other pixels when drawing on the image
  // itself. (Cairo's exact stroke extents would dash the whole path, however far it runs outside
  // the image.)
  const double reach = strokeReach(cr);
  if (!(reach <= kMaxCoordinate)) return std::nullopt;
  x1 -= reach;
  y1 -= reach;
  x2 += reach;
  y2 += reach;
  const auto inside = [](double v, int low, int high) {
    return static_cast<int>(std::clamp(v, static_cast<double>(low), static_cast<double>(high)));
  };
  int left = 0, top = 0, right = width, bottom = height;
  if (clip.has_value()) {
    left = std::max(left, clip->X);
    top = std::max(top, clip->Y);
    right = std::min<int>(right, static_cast<int>(std::min<std::int64_t>(std::int64_t{clip->X} + clip->Width, width)));
    bottom = std::min<int>(bottom, static_cast<int>(std::min<std::int64_t>(std::int64_t{clip->Y} + clip->Height, height)));
  }
  // A clip outside the image: the stroke reaches nothing.
  if (right <= left || bottom <= top) return Coverage{};
  const int x0 = inside(std::floor(x1) - 1, left, right);
  const int y0 = inside(std::floor(y1) - 1, top, bottom);
  const int xEnd = inside(std::ceil(x2) + 1, x0, right);
  const int yEnd = inside(std::ceil(y2) + 1, y0, bottom);
  Coverage out;
  if (xEnd <= x0 || yEnd <= y0) return out;
  if (std::int64_t{xEnd - x0} * (yEnd - y0) > kMaxPixels) return std::nullopt;

  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, xEnd - x0, yEnd - y0);
  if (cairo_surface_status(mask) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(mask);
    return std::nullopt;
  }
  cairo_surface_set_device_offset(mask, -x0, -y0);
  cairo_t* m = cairo_create(mask);
  if (clip.has_value()) {
    cairo_rectangle(m, clip->X, clip->Y, clip->Width, clip->Height);
    cairo_clip(m);
  }
  cairo_set_antialias(m, cairo_get_antialias(cr));
  cairo_set_tolerance(m, cairo_get_tolerance(cr));
  cairo_set_line_width(m, cairo_get_line_width(cr));
  cairo_set_line_cap(m, cairo_get_line_cap(cr));
  cairo_set_line_join(m, cairo_get_line_join(cr));
  cairo_set_miter_limit(m, cairo_get_miter_limit(cr));
  const int dashCount = cairo_get_dash_count(cr);
  std::vector<double> dashes(static_cast<std::size_t>(std::max(dashCount, 0)));
  double dashOffset = 0;
  if (dashCount > 0) cairo_get_dash(cr, dashes.data(), &dashOffset);
  cairo_set_dash(m, dashes.data(), dashCount, dashOffset);
  cairo_path_t* path = cairo_copy_path(cr);
  cairo_append_path(m, path);
  cairo_path_destroy(path);
  cairo_set_source_rgba(m, 1, 1, 1, 1);
  cairo_stroke(m);
  const bool drawn = cairo_status(m) == CAIRO_STATUS_SUCCESS;
  cairo_destroy(m);
  cairo_surface_flush(mask);
  if (!drawn) {
    cairo_surface_destroy(mask);
    return std::nullopt;
  }

  const std::uint8_t* data = cairo_image_surface_get_data(mask);
  const int stride = cairo_image_surface_get_stride(mask);
  int minX = xEnd, minY = yEnd, maxX = x0, maxY = y0;
  for (int y = 0; y < yEnd - y0; ++y) {
    const std::uint8_t* row = data + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < xEnd - x0;) {
      if (row[x] == 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < xEnd - x0 && row[x] != 0) ++x;
      out.m_runs.push_back(Run{y0 + y, x0 + start, x - start, static_cast<std::uint32_t>(out.m_values.size())});
      out.m_values.insert(out.m_values.end(), row + start, row + x);
      if (out.m_values.size() > kMaxKeptValues) {
        cairo_surface_destroy(mask);
        return std::nullopt;
      }
      minX = std::min(minX, x0 + start);
      maxX = std::max(maxX, x0 + x);
      minY = std::min(minY, y0 + y);
      maxY = std::max(maxY, y0 + y + 1);
    }
  }
  cairo_surface_destroy(mask);
  if (!out.m_runs.empty()) out.m_bounds = GpRect{minX, minY, maxX - minX, maxY - minY};
  out.m_runs.shrink_to_fit();
  out.m_values.shrink_to_fit();
  return out;
}

void Coverage::blendOver(std::uint32_t* pixels, int stride, ARGB color) const {
  const std::uint32_t s = sourcePixel(color);
  const bool opaque = (s >> 24) == 255;
  for (const Run& run : m_runs) {
    std::uint32_t* d = pixels + static_cast<std::ptrdiff_t>(run.y) * stride + run.x;
    const std::uint8_t* c = m_values.data() + run.at;
    if (opaque) {
      for (std::int32_t i = 0; i < run.length; ++i) d[i] = c[i] == 255 ? s : lerpOpaque(s, c[i], d[i]);
    } else {
      for (std::int32_t i = 0; i < run.length; ++i) d[i] = overTranslucent(s, c[i], d[i]);
    }
  }
}

std::optional<StrokeSetup> StrokeSetup::of(cairo_t* cr, int width, int height, const std::optional<GpRect>& clip) {
  StrokeSetup s;
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  const double values[6] = {m.xx, m.yx, m.xy, m.yy, m.x0, m.y0};
  std::copy(values, values + 6, s.matrix);
  s.lineWidth = cairo_get_line_width(cr);
  s.dashCount = cairo_get_dash_count(cr);
  if (s.dashCount < 0 || s.dashCount > static_cast<int>(s.dashes.size())) return std::nullopt;
  if (s.dashCount > 0) cairo_get_dash(cr, s.dashes.data(), &s.dashOffset);
  s.cap = static_cast<int>(cairo_get_line_cap(cr));
  s.join = static_cast<int>(cairo_get_line_join(cr));
  s.miterLimit = cairo_get_miter_limit(cr);
  s.tolerance = cairo_get_tolerance(cr);
  s.antialias = static_cast<int>(cairo_get_antialias(cr));
  s.width = width;
  s.height = height;
  s.clip = clip;
  return s;
}

bool StrokeSetup::operator==(const StrokeSetup& o) const {
  const auto sameClip = [&] {
    if (clip.has_value() != o.clip.has_value()) return false;
    return !clip.has_value() ||
           (clip->X == o.clip->X && clip->Y == o.clip->Y && clip->Width == o.clip->Width && clip->Height == o.clip->Height);
  };
  return std::equal(matrix, matrix + 6, o.matrix) && lineWidth == o.lineWidth && dashCount == o.dashCount &&
         std::equal(dashes.begin(), dashes.begin() + dashCount, o.dashes.begin()) && dashOffset == o.dashOffset &&
         cap == o.cap && join == o.join && miterLimit == o.miterLimit && tolerance == o.tolerance &&
         antialias == o.antialias && width == o.width && height == o.height && sameClip();
}

KeptStrokes::Entry* KeptStrokes::match(const std::vector<PointF>& points, const std::vector<BYTE>& types,
                                       const StrokeSetup& setup) {
  const auto samePoints = [&](const Entry& e) {
    return e.points.size() == points.size() &&
           std::equal(points.begin(), points.end(), e.points.begin(),
                      [](const PointF& a, const PointF& b) { return a.X == b.X && a.Y == b.Y; });
  };
  for (Entry& e : m_entries) {
    if (e.lastUse != 0 && e.types == types && samePoints(e) && e.setup == setup) return &e;
  }
  return nullptr;
}

KeptStrokes::Entry& KeptStrokes::slotForNew() {
  return *std::min_element(m_entries.begin(), m_entries.end(),
                           [](const Entry& a, const Entry& b) { return a.lastUse < b.lastUse; });
}

std::shared_ptr<const Coverage> KeptStrokes::find(const std::vector<PointF>& points, const std::vector<BYTE>& types,
                                                  const StrokeSetup& setup, bool& keepNow) {
  std::lock_guard<std::mutex> guard(m_lock);
  keepNow = false;
  Entry* e = match(points, types, setup);
  if (e != nullptr) {
    e->lastUse = ++m_uses;
    keepNow = e->coverage == nullptr && !e->refused;
    return e->coverage;
  }
  // The slot's own room is reused: a path redrawn with new points every frame allocates nothing.
  Entry& fresh = slotForNew();
  fresh.points.assign(points.begin(), points.end());
  fresh.types.assign(types.begin(), types.end());
  fresh.setup = setup;
  fresh.coverage.reset();
  fresh.refused = false;
  fresh.lastUse = ++m_uses;
  return nullptr;
}

std::shared_ptr<const Coverage> KeptStrokes::keep(const std::vector<PointF>& points, const std::vector<BYTE>& types,
                                                  const StrokeSetup& setup, std::optional<Coverage> coverage) {
  std::lock_guard<std::mutex> guard(m_lock);
  Entry* e = match(points, types, setup);
  if (e == nullptr || !coverage.has_value()) {
    if (e != nullptr) e->refused = true;
    return nullptr;
  }
  e->coverage = std::make_shared<const Coverage>(std::move(*coverage));
  return e->coverage;
}

void KeptStrokes::clear() {
  std::lock_guard<std::mutex> guard(m_lock);
  for (Entry& e : m_entries) e = Entry{};
  m_uses = 0;
}

}  // namespace platform::gdiplus
