#pragma once
// The class pictograms of the objects' flags as tables of filled and stroked elements, in units
// of the flag's cell (10 wide, 11 high) relative to a pictogram origin that stands 0.75 right of
// the cell's left edge and 2 below its top. The GDI+ flag and the prebuilt scene-graph nodes
// render the same tables, so the two back ends draw one geometry.

#include <cstdint>

#include "platform/gdiplus/gdiplus_types.h"

namespace pictogram {

// Which colour an element takes: the pictogram's (foreground GraphicIcon) or the pennant's
// (background GraphicIcon, which cuts shapes out of the pictogram).
enum class Paint : std::uint8_t { Icon, Pennant };

enum class Kind : std::uint8_t {
  Polygon,    // filled polygon through the points
  Disc,       // filled ellipse in the box (x, y, w, h)
  Rectangle,  // filled rectangle (x, y, w, h)
  Sector,     // filled elliptic sector in the box from `start` over `sweep` degrees
  Wheel,      // stroked elliptic arc in the box from `start` over `sweep` (the wheel pen)
};

struct Element {
  Kind kind;
  Paint paint;
  const PointF* points = nullptr;
  int count = 0;
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
  float start = 0.0f;
  float sweep = 0.0f;
};

struct Picture {
  const Element* elements;
  int count;
};

// The GDI+ pictogram of a class (person, car, group, bike, truck, small object); an empty
// picture for the others.
Picture gdiPictogram(std::uint8_t objectClass);
// The scene-graph pictograms, each with the origin at which the node places it (relative to the
// flag's foot).
struct PlacedPicture {
  Picture picture;
  float originX;
  float originY;
};
PlacedPicture nodePictogram(std::uint8_t objectClass);

// The width of the wheel pen, in units.
constexpr float kWheelPenWidth = 0.6125f;

}  // namespace pictogram
