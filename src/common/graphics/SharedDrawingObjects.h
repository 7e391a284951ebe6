#pragma once
// The GDI+ pens and brushes that every shape shares: the fills and the outline of edit handles
// and the light selection outlines of polygons and face markers. Each is made on first use, once
// per process, under a lock, and all are deleted when the last canvas goes (every canvas is gone
// before the host shuts GDI+ down), or by releaseAll; a later use makes them anew.

#include "platform/gdiplus/gdiplus_types.h"

namespace SharedDrawingObjects {

struct HandleObjects {
  GpBrush* normal;    // colour-scheme slot 34 ("GraphicNode"), opaque
  GpBrush* selected;  // slot 35 ("GraphicNodeHover"), opaque
  GpPen* outline;     // 0xFFF0F0F0, width 0.5
};

// The handle objects; the scheme's colours are read when they are made.
HandleObjects handleObjects();
// The 0xFFF0F0F0 outline of selected filled polygons; its width is that of the first request.
GpPen* polygonSelectionPen(float width);
// The same for face markers.
GpPen* faceSelectionPen(float width);
// The white outline of a selected counter's box; its width is that of the first request.
GpPen* counterSelectionPen(float width);

// A colour-scheme slot as opaque ARGB, read anew on every call (0xFF000000 for a slot that the
// scheme does not hold).
ARGB schemeColour(int slot);

// A canvas comes and goes: the objects are deleted when the last one goes.
void retain();
void release();
// Deletes every object now (the module is unloading).
void releaseAll();

}  // namespace SharedDrawingObjects
