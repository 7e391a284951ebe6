#pragma once
// A cairo context over a 32-bit image for the shapes that GDI does not fill as rectangles
// (rounded rectangles, ellipses, polygons, wide lines, text): no anti-aliasing unless asked,
// clipped to a region in image coordinates. Cairo writes the top byte that GDI leaves 0: on
// destruction the touched area is handed to the image to be cleared before it is read
// (Image::alphaPending), or cleared at once for an image read in place; pixels that cairo left
// alone keep theirs (an unpainted window pixel stays unpainted).

#include <cairo.h>

#include <optional>

#include "platform/image_objects.h"
#include "platform/region.h"

namespace platform {

// The values from which a caller sets a context up (clip, transform, compositing, smoothing):
// a context that still holds the set-up of equal values is taken as it is.
struct CairoSetup {
  double values[12] = {};
  bool operator==(const CairoSetup&) const = default;
};

// A cairo context over an image's pixels for one drawing call. The thread keeps one context for
// each pixel format and hands it out again for the next call on the same pixels, so that calls
// in a row build no surface and no context; what a call sets stays inside it (the context is
// saved at the start and restored at the end). A scaled font given is set before the save and
// so stays set for the calls after. With a set-up given, what the caller sets up stays for the
// next call of the same set-up, which finds it made (resumed) and only sets what every call
// sets. A lease taken while another is out gets a context of its own.
class CairoLease {
 public:
  CairoLease(Image& image, cairo_format_t format, cairo_scaled_font_t* font = nullptr,
             const CairoSetup* setup = nullptr);
  ~CairoLease();
  CairoLease(const CairoLease&) = delete;
  CairoLease& operator=(const CairoLease&) = delete;

  // Null when there is nothing to draw on (an empty image).
  cairo_t* cr() const { return m_cairo; }
  // The context holds the set-up asked for from an earlier call.
  bool resumed() const { return m_resumed; }
  // What is set from now on (a clip of the call's own) goes at the end instead of staying.
  void discardSetup() { m_keep = false; }

 private:
  cairo_surface_t* m_surface = nullptr;
  cairo_t* m_cairo = nullptr;
  int m_slot = -1;  // the thread's kept context, or -1 for one of its own
  CairoSetup m_setup;
  bool m_keep = false;
  bool m_resumed = false;
};

class CairoCanvas {
 public:
  CairoCanvas(Image& image, const Region& clip, bool antialias = false, cairo_scaled_font_t* font = nullptr);
  ~CairoCanvas();
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  // False when there is nothing to draw on (empty image or clip).
  bool ok() const { return m_cairo != nullptr; }
  cairo_t* cr() const { return m_cairo; }
  void setColor(std::uint32_t pixel);
  // Whether the touched area matters: only for an image whose top bytes are cleared at once.
  bool wantsTouch() const { return m_image.alphaAtOnce; }
  // Marks the area (image coordinates) whose top byte is to be cleared; the whole clip when
  // nothing was marked.
  void touch(const RECT& area);

 private:
  Image& m_image;
  const Region& m_clip;
  std::optional<CairoLease> m_lease;
  cairo_t* m_cairo = nullptr;
  RECT m_touched{};
  bool m_anyTouch = false;
};

// The cairo image surface over an image's pixels (the image must outlive it); null for an
// empty image.
cairo_surface_t* surfaceOver(Image& image, cairo_format_t format);

}  // namespace platform
