#pragma once
// A cairo context over a 32-bit image for the shapes that GDI does not fill as rectangles
// (rounded rectangles, ellipses, polygons, wide lines, text): no anti-aliasing unless asked,
// clipped to a region in image coordinates. On destruction the top byte of the touched pixels is
// cleared again, since cairo writes it and GDI leaves it 0; pixels that cairo left alone keep
// theirs (an unpainted window pixel stays unpainted).

#include <cairo.h>

#include "platform/image_objects.h"
#include "platform/region.h"

namespace platform {

class CairoCanvas {
 public:
  CairoCanvas(Image& image, const Region& clip, bool antialias = false);
  ~CairoCanvas();
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  // False when there is nothing to draw on (empty image or clip).
  bool ok() const { return m_cairo != nullptr; }
  cairo_t* cr() const { return m_cairo; }
  void setColor(std::uint32_t pixel);
  // Marks the area (image coordinates) whose top byte is to be cleared; the whole clip when
  // nothing was marked.
  void touch(const RECT& area);

 private:
  Image& m_image;
  Region m_clip;
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cairo = nullptr;
  bool m_cached = false;  // the thread's last context, kept for the next canvas on the same pixels
  RECT m_touched{};
  bool m_anyTouch = false;
};

// The cairo image surface over an image's pixels (the image must outlive it); null for an
// empty image.
cairo_surface_t* surfaceOver(Image& image, cairo_format_t format);

}  // namespace platform
