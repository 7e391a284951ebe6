#include "platform/gdi/cairo_canvas.h"

#include <algorithm>

#include "platform/gdi/raster.h"

namespace platform {

cairo_surface_t* surfaceOver(Image& image, cairo_format_t format) {
  if (image.width <= 0 || image.height <= 0 || image.pixels.empty()) return nullptr;
  cairo_surface_t* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(image.pixels.data()), format,
                                                           image.width, image.height, image.width * 4);
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return nullptr;
  }
  return s;
}

namespace {

// The context of the thread's last canvas: drawing calls in a row on one bitmap reuse it. It is
// keyed by the pixel memory and its size, and only used while some image has that memory.
struct CachedContext {
  const void* data = nullptr;
  int width = 0;
  int height = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* cairo = nullptr;
  bool busy = false;

  ~CachedContext() { drop(); }
  void drop() {
    if (cairo != nullptr) cairo_destroy(cairo);
    if (surface != nullptr) cairo_surface_destroy(surface);
    cairo = nullptr;
    surface = nullptr;
    data = nullptr;
  }
};

thread_local CachedContext t_context;

}  // namespace

CairoCanvas::CairoCanvas(Image& image, const Region& clip, bool antialias) : m_image(image), m_clip(clip) {
  if (m_clip.empty() || image.width <= 0 || image.height <= 0 || image.pixels.empty()) return;
  CachedContext& c = t_context;
  if (!c.busy) {
    if (c.data != image.pixels.data() || c.width != image.width || c.height != image.height) {
      c.drop();
      c.surface = surfaceOver(image, CAIRO_FORMAT_RGB24);
      if (c.surface == nullptr) return;
      c.cairo = cairo_create(c.surface);
      c.data = image.pixels.data();
      c.width = image.width;
      c.height = image.height;
    } else {
      cairo_surface_mark_dirty(c.surface);
    }
    c.busy = true;
    m_cached = true;
    m_surface = c.surface;
    m_cairo = c.cairo;
    cairo_save(m_cairo);
    cairo_new_path(m_cairo);
  } else {
    m_surface = surfaceOver(image, CAIRO_FORMAT_RGB24);
    if (m_surface == nullptr) return;
    m_cairo = cairo_create(m_surface);
  }
  cairo_set_antialias(m_cairo, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  const RECT whole{0, 0, image.width, image.height};
  if (m_clip.rects().size() != 1 || !(m_clip.rects()[0] == whole)) {
    for (const RECT& r : m_clip.rects()) cairo_rectangle(m_cairo, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(m_cairo);
  }
}

CairoCanvas::~CairoCanvas() {
  if (m_cairo == nullptr) {
    if (m_surface != nullptr && !m_cached) cairo_surface_destroy(m_surface);
    return;
  }
  if (m_cached) {
    cairo_new_path(m_cairo);
    cairo_restore(m_cairo);
    cairo_surface_flush(m_surface);
    t_context.busy = false;
  } else {
    cairo_destroy(m_cairo);
    cairo_surface_flush(m_surface);
    cairo_surface_destroy(m_surface);
  }
  const RECT area = m_anyTouch ? m_touched : m_clip.bounds();
  raster::forEachClipped(m_image, area, &m_clip, [&](const RECT& r) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      std::uint32_t* row = m_image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(m_image.width);
      // Pixels cairo left alone stay as they were (an unpainted one stays unpainted).
      for (LONG x = r.left; x < r.right; ++x) {
        if (row[x] != raster::kUnpainted) row[x] &= raster::kColorBits;
      }
    }
  });
}

void CairoCanvas::setColor(std::uint32_t p) {
  cairo_set_source_rgb(m_cairo, ((p >> 16) & 0xFFu) / 255.0, ((p >> 8) & 0xFFu) / 255.0, (p & 0xFFu) / 255.0);
}

void CairoCanvas::touch(const RECT& area) {
  if (!m_anyTouch) {
    m_touched = area;
    m_anyTouch = true;
    return;
  }
  m_touched.left = std::min(m_touched.left, area.left);
  m_touched.top = std::min(m_touched.top, area.top);
  m_touched.right = std::max(m_touched.right, area.right);
  m_touched.bottom = std::max(m_touched.bottom, area.bottom);
}

}  // namespace platform
