#pragma once
// GraphicPlane: a layer of the overlay canvas (the metadata display, the task-geometry editor,
// the block editor, the calibration and constraint editors). The canvas gives a placed layer
// itself and its GDI+ graphics, asks it to draw the dirty area and hands it every window
// message with the mouse point in logical coordinates, beside the plane messages of
// common/util/MessageIds.h. Owners delete layers through this base; the canvas deletes none.
//
// Drawing: with the canvas's scene-graph builder set, a layer emits nodes into that builder;
// otherwise it paints with its graphics, whose world transform maps logical coordinates to the
// back buffer and whose clip is the dirty area.

#include <cstdint>

#include "platform/base.h"
#include "platform/gdiplus/gdiplus_types.h"

class CMenu;
class GraphicCanvas;

class GraphicPlane {
 public:
  GraphicPlane() = default;
  virtual ~GraphicPlane() = default;
  GraphicPlane(const GraphicPlane&) = delete;
  GraphicPlane& operator=(const GraphicPlane&) = delete;

  // Draws the dirty area (logical x, y, width, height). The base draws nothing.
  virtual void draw(const Rect* dirty);
  // A window or plane message with the mouse point in logical coordinates. The base ignores it.
  virtual void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point);
  // The host's scene-graph builder goes away: the layer drops every node of it that it keeps
  // (and every builder pointer its shapes hold). The base keeps none.
  virtual void dropBuilderNodes() {}

  // The canvas that holds or carries the layer, and its graphics at this moment (null when it
  // has none). Layers inside another layer (a cell grid) and layers outside a slot get their
  // canvas this way.
  void setCanvas(GraphicCanvas* canvas);
  GraphicCanvas* canvas() const { return m_canvas; }
  // The canvas's GDI+ graphics as last handed over; null while the canvas has none.
  void setGraphics(GpGraphics* graphics) { m_graphics = graphics; }
  GpGraphics* graphics() const { return m_graphics; }

  // Shows the popup menu at the cursor with the canvas's window as owner, with the canvas's lock
  // left while the menu is open, and destroys it afterwards. The chosen command comes back later
  // as WM_COMMAND through the canvas to both layers. `point` is the logical point at which the
  // menu was asked for (the cursor is there); it is not needed to place the menu.
  void trackPopupMenu(CMenu* menu, const PointF* point = nullptr);

 protected:
  GraphicCanvas* m_canvas = nullptr;
  GpGraphics* m_graphics = nullptr;
};
