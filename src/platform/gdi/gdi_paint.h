#pragma once
// Pen and brush painting shared by the drawing calls: one-pixel lines stepped exactly, wide
// lines and shapes through cairo, brush colours including the system-colour brush values
// (COLOR_xxx + 1) that FillRect accepts.

#include <cstdint>
#include <vector>

#include "platform/gdi/drawing_state.h"
#include "platform/gdi/gdi_tables.h"

namespace platform {

struct BrushPaint {
  bool valid = false;   // a brush at all
  bool hollow = false;  // BS_NULL: paints nothing
  std::uint32_t pixel = 0;
};
BrushPaint brushPaint(HBRUSH brush, bool monochrome);

struct PenPaint {
  bool valid = false;
  bool none = false;  // PS_NULL
  int style = PS_SOLID;
  int width = 1;
  std::uint32_t pixel = 0;
};
PenPaint penPaint(HPEN pen, bool monochrome);

// A line of the pen from a to b (image coordinates) without its end pixel.
void strokeLine(const DrawTarget& t, const Region& clip, const PenPaint& pen, POINT a, POINT b);
// Fills and outlines a closed shape given as a cairo path built by `path` (image coordinates,
// pixel centres on half units), then outlines it with the pen.
template <typename F>
void paintShape(const DrawTarget& t, const Region& clip, const BrushPaint& brush, const PenPaint& pen, const RECT& box, F path);

}  // namespace platform

#include "platform/gdi/cairo_canvas.h"

template <typename F>
void platform::paintShape(const DrawTarget& t, const Region& clip, const BrushPaint& brush, const PenPaint& pen,
                          const RECT& box, F path) {
  CairoCanvas canvas(*t.image, clip);
  if (!canvas.ok()) return;
  canvas.touch(RECT{box.left - pen.width - 1, box.top - pen.width - 1, box.right + pen.width + 1, box.bottom + pen.width + 1});
  cairo_t* cr = canvas.cr();
  path(cr);
  if (brush.valid && !brush.hollow) {
    canvas.setColor(brush.pixel);
    cairo_fill_preserve(cr);
  }
  if (pen.valid && !pen.none) {
    canvas.setColor(pen.pixel);
    cairo_set_line_width(cr, pen.width);
    cairo_stroke(cr);
  }
  cairo_new_path(cr);
}
