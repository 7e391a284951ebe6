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

// The context of the thread's last drawing call in one pixel format: calls in a row on one
// bitmap reuse it. It is keyed by the pixel memory and its size, and only used while some
// image has that memory.
struct CachedContext {
  const void* data = nullptr;
  int width = 0;
  int height = 0;
  cairo_surface_t* surface = nullptr;
  cairo_t* cairo = nullptr;
  bool busy = false;
  bool kept = false;  // a caller's set-up stays on the context, one save above its base
  CairoSetup setup;

  ~CachedContext() { drop(); }
  void drop() {
    if (cairo != nullptr) cairo_destroy(cairo);
    if (surface != nullptr) cairo_surface_destroy(surface);
    cairo = nullptr;
    surface = nullptr;
    data = nullptr;
    kept = false;
  }
};

// One for GDI's pixels (RGB24), one for those of GDI+ bitmaps (ARGB32).
thread_local CachedContext t_contexts[2];

int slotOf(cairo_format_t format) { return format == CAIRO_FORMAT_ARGB32 ? 1 : 0; }

}  // namespace

CairoLease::CairoLease(Image& image, cairo_format_t format, cairo_scaled_font_t* font, const CairoSetup* setup) {
  if (image.width <= 0 || image.height <= 0 || image.pixels.empty()) return;
  CachedContext& c = t_contexts[slotOf(format)];
  if (c.busy) {
    m_surface = surfaceOver(image, format);
    if (m_surface == nullptr) return;
    m_cairo = cairo_create(m_surface);
    if (font != nullptr) cairo_set_scaled_font(m_cairo, font);
    return;
  }
  if (c.data != image.pixels.data() || c.width != image.width || c.height != image.height) {
    c.drop();
    c.surface = surfaceOver(image, format);
    if (c.surface == nullptr) return;
    c.cairo = cairo_create(c.surface);
    c.data = image.pixels.data();
    c.width = image.width;
    c.height = image.height;
  } else {
    cairo_surface_mark_dirty(c.surface);
  }
  c.busy = true;
  m_slot = slotOf(format);
  m_surface = c.surface;
  m_cairo = c.cairo;
  if (setup != nullptr) {
    m_setup = *setup;
    m_keep = true;
  }
  if (c.kept && setup != nullptr && c.setup == *setup) {
    m_resumed = true;
  } else {
    // Another caller's set-up goes: the context is back at its base before it is saved again.
    if (c.kept) cairo_restore(m_cairo);
    c.kept = false;
    if (font != nullptr) cairo_set_scaled_font(m_cairo, font);
    cairo_save(m_cairo);
  }
  cairo_new_path(m_cairo);
}

CairoLease::~CairoLease() {
  if (m_cairo == nullptr) {
    if (m_surface != nullptr && m_slot < 0) cairo_surface_destroy(m_surface);
    return;
  }
  if (m_slot >= 0) {
    CachedContext& c = t_contexts[m_slot];
    if (cairo_status(m_cairo) != CAIRO_STATUS_SUCCESS) {
      // A call left the context in error (a transform that cannot be inverted, say): cairo
      // errors stay, so the context goes, and the next call gets a fresh one.
      cairo_surface_flush(m_surface);
      c.drop();
      c.busy = false;
      return;
    }
    cairo_new_path(m_cairo);
    if (m_keep) {
      c.kept = true;
      c.setup = m_setup;
    } else {
      cairo_restore(m_cairo);
      c.kept = false;
    }
    cairo_surface_flush(m_surface);
    c.busy = false;
  } else {
    cairo_destroy(m_cairo);
    cairo_surface_flush(m_surface);
    cairo_surface_destroy(m_surface);
  }
}

CairoCanvas::CairoCanvas(Image& image, const Region& clip, bool antialias, cairo_scaled_font_t* font)
    : m_image(image), m_clip(clip) {
  if (m_clip.empty()) return;
  m_lease.emplace(image, CAIRO_FORMAT_RGB24, font);
  m_cairo = m_lease->cr();
  if (m_cairo == nullptr) return;
  cairo_set_antialias(m_cairo, antialias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  const RECT whole{0, 0, image.width, image.height};
  if (m_clip.rects().size() != 1 || !(m_clip.rects()[0] == whole)) {
    for (const RECT& r : m_clip.rects()) cairo_rectangle(m_cairo, r.left, r.top, r.right - r.left, r.bottom - r.top);
    cairo_clip(m_cairo);
  }
}

CairoCanvas::~CairoCanvas() {
  if (m_cairo == nullptr) return;
  m_lease.reset();
  // Pixels cairo left alone stay as they were (an unpainted one stays unpainted); those of an
  // image that nothing but GDI and cairo wrote have top bytes only where cairo drew, so their
  // clearing can wait until the image is read and covers all the calls' areas at once.
  const RECT area = m_anyTouch ? intersection(m_touched, m_clip.bounds()) : m_clip.bounds();
  if (m_image.alphaAtOnce) {
    raster::clearTopBytes(m_image, area, &m_clip);
  } else {
    raster::deferTopBytes(m_image, area);
  }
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
