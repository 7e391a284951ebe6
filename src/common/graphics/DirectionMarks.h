#pragma once
// The small filled triangles with which lines and routes show a direction: a line's mark sits
// on the middle of a segment and points across it, a route's points along it. Each mark is 6
// units wide and 6 high. Also the two renderings of a mark: GDI+ and the scene graph.

#include <cstdint>

#include "platform/gdiplus/gdiplus_types.h"
#include "platform/scene_graph.h"

// Apex, first corner, second corner of the mark of the segment p-q.
struct DirectionMark {
  PointF apex;
  PointF first;
  PointF second;
};

// Direction 1 points to the side of (-d.y, d.x) of d = q - p, direction 2 to the other. False
// (no mark) for any other direction or a segment without length.
bool acrossMark(const PointF& p, const PointF& q, std::int32_t direction, DirectionMark& mark);
// Direction 1 points from p towards q, direction 2 back; false otherwise.
bool alongMark(const PointF& p, const PointF& q, std::int32_t direction, DirectionMark& mark);

// Fills the mark with the brush (points in the order apex, first, second).
void drawMark(GpGraphics* graphics, GpBrush* brush, const DirectionMark& mark);
// A filled triangle strip over second corner, first corner, apex, in the colour.
void buildMark(SG::Builder4& builder, const DirectionMark& mark, std::uint32_t colour);
// Its outline: a polyline over second corner, first corner, apex, second corner.
void buildMarkOutline(SG::Builder4& builder, const DirectionMark& mark, std::uint32_t colour, float width);
