#pragma once
// A frame of GDI+ drawing taken down call by call (the drawing layer's call record) and drawn
// again straight with cairo: the same figures, colours, pen widths, transform, clip and
// anti-aliasing on one context, with none of the drawing layer in between. The reference that
// the display's frame is measured against.

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdiplus/gdiplus_objects.h"

namespace recordedframe {

struct Op {
  enum class Kind { Stroke, Fill };
  Kind kind = Kind::Fill;
  std::uint32_t argb = 0;
  double penWidth = 0;  // world units
  std::vector<PointF> points;  // a polyline (closed when `closed`)
  bool closed = false;
  bool curves = false;
  bool rectangle = false;  // points[0] is the corner, points[1] the size
  bool pie = false;        // curves from the centre and back
  PointF centre{};
  bool arc = false;  // the curves are worked out at each drawing from the box and the angles
  REAL box[4] = {};
  REAL start = 0;
  REAL sweep = 0;
};

struct Frame {
  std::vector<Op> ops;
  std::size_t skipped = 0;  // calls of kinds the replay does not draw
};

// The drawing calls from the last call named `start` on, with the pens' and brushes' colours
// and widths as their creation calls (anywhere before) gave them.
inline Frame takeFrame(const std::vector<platform::DrawCall>& calls, const std::string& start) {
  std::map<long long, std::uint32_t> colours;  // pen or brush handle
  std::map<long long, double> widths;
  std::size_t from = 0;
  for (std::size_t i = 0; i < calls.size(); ++i)
    if (calls[i].name == start) from = i;
  Frame frame;
  const auto points = [](const platform::DrawCall& c, std::size_t at) {
    std::vector<PointF> out;
    const auto n = static_cast<std::size_t>(c.integer(at));
    for (std::size_t k = 0; k < n; ++k)
      out.push_back(PointF{static_cast<REAL>(c.number(at + 1 + 2 * k)), static_cast<REAL>(c.number(at + 2 + 2 * k))});
    return out;
  };
  for (std::size_t i = 0; i < calls.size(); ++i) {
    const platform::DrawCall& c = calls[i];
    if (c.name == "GdipCreatePen1") {
      colours[c.integer(3)] = static_cast<std::uint32_t>(c.integer(0));
      widths[c.integer(3)] = c.number(1);
      continue;
    }
    if (c.name == "GdipCreateSolidFill") {
      colours[c.integer(1)] = static_cast<std::uint32_t>(c.integer(0));
      continue;
    }
    if (c.name == "GdipSetSolidFillColor") {
      colours[c.integer(0)] = static_cast<std::uint32_t>(c.integer(1));
      continue;
    }
    if (i <= from || (c.name.rfind("GdipDraw", 0) != 0 && c.name.rfind("GdipFill", 0) != 0)) continue;
    Op op;
    const long long tool = c.integer(1);
    op.argb = colours[tool];
    op.penWidth = widths.count(tool) != 0 ? widths[tool] : 0;
    op.kind = c.name.rfind("GdipDraw", 0) == 0 ? Op::Kind::Stroke : Op::Kind::Fill;
    const auto arc = [&](bool pie, REAL start, REAL sweep) {
      for (int k = 0; k < 4; ++k) op.box[k] = static_cast<REAL>(c.number(2 + static_cast<std::size_t>(k)));
      op.start = start;
      op.sweep = sweep;
      op.arc = true;
      op.curves = true;
      op.pie = pie;
      op.centre = PointF{op.box[0] + op.box[2] / 2, op.box[1] + op.box[3] / 2};
    };
    if (c.name == "GdipDrawLines" || c.name == "GdipDrawPolygon" || c.name == "GdipFillPolygon") {
      op.points = points(c, 2);
      op.closed = c.name != "GdipDrawLines";
    } else if (c.name == "GdipDrawLine") {
      op.points = {PointF{static_cast<REAL>(c.number(2)), static_cast<REAL>(c.number(3))},
                   PointF{static_cast<REAL>(c.number(4)), static_cast<REAL>(c.number(5))}};
    } else if (c.name == "GdipFillRectangle" || c.name == "GdipDrawRectangle") {
      op.rectangle = true;
      op.points = {PointF{static_cast<REAL>(c.number(2)), static_cast<REAL>(c.number(3))},
                   PointF{static_cast<REAL>(c.number(4)), static_cast<REAL>(c.number(5))}};
    } else if (c.name == "GdipFillEllipse" || c.name == "GdipDrawEllipse") {
      arc(false, 0, 360);
      op.closed = true;
    } else if (c.name == "GdipDrawArc") {
      arc(false, static_cast<REAL>(c.number(6)), static_cast<REAL>(c.number(7)));
    } else if (c.name == "GdipFillPie" || c.name == "GdipDrawPie") {
      arc(true, static_cast<REAL>(c.number(6)), static_cast<REAL>(c.number(7)));
    } else {
      ++frame.skipped;
      continue;
    }
    frame.ops.push_back(std::move(op));
  }
  return frame;
}

inline void setColour(cairo_t* cr, std::uint32_t c) {
  cairo_set_source_rgba(cr, ((c >> 16) & 0xFFu) / 255.0, ((c >> 8) & 0xFFu) / 255.0, (c & 0xFFu) / 255.0,
                        ((c >> 24) & 0xFFu) / 255.0);
}

// Draws the frame on `cr`, whose matrix maps world coordinates to the device (pixel centres
// at whole numbers); `penScale` turns world pen widths into device pixels.
inline void draw(cairo_t* cr, const Frame& frame, double penScale) {
  cairo_matrix_t world;
  cairo_get_matrix(cr, &world);
  for (const Op& op : frame.ops) {
    cairo_set_matrix(cr, &world);
    if (op.rectangle) {
      cairo_rectangle(cr, op.points[0].X, op.points[0].Y, op.points[1].X, op.points[1].Y);
    } else if (op.curves) {
      const platform::gdiplus::ArcPoints a =
          platform::gdiplus::arcPoints(op.box[0], op.box[1], op.box[2], op.box[3], op.start, op.sweep);
      if (op.pie) {
        cairo_move_to(cr, op.centre.X, op.centre.Y);
        cairo_line_to(cr, a[0].X, a[0].Y);
      } else {
        cairo_move_to(cr, a[0].X, a[0].Y);
      }
      for (std::size_t i = 1; i + 2 < a.size(); i += 3)
        cairo_curve_to(cr, a[i].X, a[i].Y, a[i + 1].X, a[i + 1].Y, a[i + 2].X, a[i + 2].Y);
      if (op.pie || op.closed) cairo_close_path(cr);
    } else {
      for (const PointF& p : op.points) cairo_line_to(cr, p.X, p.Y);
      if (op.closed) cairo_close_path(cr);
    }
    setColour(cr, op.argb);
    if (op.kind == Op::Kind::Fill) {
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
      cairo_fill(cr);
    } else {
      cairo_set_line_width(cr, std::max(op.penWidth * penScale, 1.0));
      cairo_identity_matrix(cr);
      cairo_stroke(cr);
    }
  }
  cairo_set_matrix(cr, &world);
}

}  // namespace recordedframe
