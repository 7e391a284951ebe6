#pragma once
// GraphicCanvas: binds one video view of the host to the two overlay layers drawn over it. The
// host owns the view's window and an off-screen GDI+ image (the back buffer) that it composes
// over the video; the canvas owns a GDI+ graphics on that image whose world transform maps the
// layers' logical coordinates (the metadata's resolution) onto the image, and a dirty rectangle.
// Layer 0 (the metadata display) is drawn first, layer 1 (the active editor) on top.
//
// Repainting: whoever changes something marks a logical rectangle dirty. Without a scene-graph
// builder the canvas posts WM_COMMAND kCmdRedraw to its window (or paints at once without a
// window); when the command comes back through handleMessage it clears the dirty area, lets
// the layers draw and tells the host through the invalidate callback which device rectangle to
// repaint. With a builder the host is told that the overlay is dirty, and the repaint emits the
// layers' nodes (layer 1 first) into one group that goes to the host.
//
// Input: handleMessage hands every message to layer 1 and then layer 0, with the mouse point in
// logical coordinates, while the canvas has a graphics.
//
// All calls run on the host's thread under the owner's lock (lock()), which a layer's context
// menu leaves while it is open. The operations through which the plug-in core drives the canvas
// and which its tests record (setLogicalSize, invalidate, handleMessage) are virtual.

#include <cstdint>

#include "common/graphics/GraphicPlane.h"
#include "common/util/Time64.h"
#include "common/util/ZamRect.h"
#include "platform/base.h"
#include "platform/gdiplus/gdiplus_types.h"
#include "platform/scene_graph.h"

class CanvasLock;
class CWnd;

constexpr int kCanvasPlaneCount = 2;
// The empty dirty rectangle: x and y 0x7FFFFFFF, width and height 0x80000001 (as i32).
constexpr std::int32_t kEmptyDirtyX = 0x7FFFFFFF;

class GraphicCanvas {
 public:
  // The host's invalidate callback and its context; a null callback is never called.
  GraphicCanvas(ZamRepaintCallback invalidated, void* context);
  virtual ~GraphicCanvas();
  GraphicCanvas(const GraphicCanvas&) = delete;
  GraphicCanvas& operator=(const GraphicCanvas&) = delete;

  // Binds the window and the back buffer (null: none) with the image area onto which the logical
  // area maps (null: the whole image; a logical point p lands on p * scale + the area's origin),
  // gives the layers the new graphics, tells them (kPlaneImageMessage) and invalidates
  // everything.
  void attach(HWND window, GpImage* image, const ZamRect* area);
  // Forgets the window (the view goes away); nothing is posted any more.
  void detachWindow() { m_window = nullptr; }

  // Puts a layer (null: none) into slot 0 or 1 and tells it (kPlanePlacedMessage); with a back
  // buffer marks everything dirty and posts a redraw. Other indices are ignored.
  void setPlane(int index, GraphicPlane* plane);
  GraphicPlane* plane(int index) const;
  // The primary layer, which the calibration editor puts back into layer 1 when it closes.
  void setFirstPlane(GraphicPlane* plane) { m_firstPlane = plane; }
  GraphicPlane* firstPlane() const { return m_firstPlane; }

  // Stores the mode word and sends it to layer 0, then layer 1 (kPlaneModeMessage).
  void setMode(std::uint32_t mode);
  std::uint32_t mode() const { return m_mode; }

  // The layers' coordinate space; when it changes the transform follows and, once bound (or with
  // a builder), the whole area is invalidated. Negative sizes count as 0; a size of 0 scales that
  // axis by 1.
  virtual void setLogicalSize(int width, int height);
  int logicalWidth() const { return m_logicalWidth; }
  int logicalHeight() const { return m_logicalHeight; }

  // Marks the whole logical area dirty and asks for a redraw.
  virtual void invalidate();
  void invalidateAll() { invalidate(); }
  // Marks a logical rectangle dirty (with a builder: the whole area) and asks for a redraw.
  void invalidateRect(int x, int y, int width, int height);
  // Merges the rectangle into the dirty rectangle, clipped to the logical area; posts a redraw
  // (or, without a window, repaints) when nothing was pending.
  void addDirtyRect(int x, int y, int width, int height);
  // Posts WM_COMMAND kCmdRedraw to the window.
  void postRedraw();
  // Repaints the dirty area now: through the builder when there is one, else with GDI+.
  void redraw(bool layers = true);
  // GDI+ repaint of the dirty area, on whole device rows across the image area (cleared, clipped
  // and reported to the host), which leaves the pixels that a whole repaint leaves; the layers
  // are handed the logical rectangle over those rows and a little more. Nothing without a back
  // buffer or dirty area.
  void paint(bool layers = true);
  // Scene-graph repaint of the dirty area; nothing when nothing is dirty.
  void renderToBuilder();
  // Recomputes the graphics's world transform from the logical size and the image area.
  void updateTransform();
  // Input routing; kCmdRedraw repaints and reaches no layer.
  virtual void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam);
  // Calls the invalidate callback with the dirty rectangle as it stands.
  void notifyInvalidated();
  // The builder form of invalidate (the rectangle is ignored).
  void invalidateForBuilder();
  void invalidateRectForBuilder(int x, int y, int width, int height);
  // Maps the rectangle's corners between logical and device coordinates (rounded); unchanged
  // without a graphics.
  Rect convertRect(int x, int y, int width, int height, bool toDevice) const;

  // ---- What the owner and the layers read and set directly ----
  HWND window() const { return m_window; }
  // The MFC object of the window, null without one.
  CWnd* windowObject() const;
  GpImage* image() const { return m_image; }
  GpGraphics* graphics() const { return m_graphics; }
  // Width of the image area in pixels; 0 until a back buffer is bound.
  int imageWidth() const { return m_image != nullptr ? m_imageArea.width : 0; }
  const ZamRect& imageArea() const { return m_imageArea; }
  // The owner's lock that a context menu leaves while it is open (null: none).
  void setLock(CanvasLock* lock) { m_lock = lock; }
  CanvasLock* lock() const { return m_lock; }
  // The host's scene-graph builder (null: GDI+); not owned.
  void setBuilder(SG::Builder4* builder) { m_builder = builder; }
  SG::Builder4* builder() const { return m_builder; }
  // The stream time of the packet being processed (0 before the first).
  void setCurrentTime(Time64 time) { m_streamTime = time; }
  Time64 currentTime() const { return m_streamTime; }
  // The device point of the last mouse move or button press, and the logical point of the
  // last right press (where a context menu was asked for).
  PointF lastMousePoint() const { return m_lastMouse; }
  PointF contextPoint() const { return m_contextPoint; }
  const Rect& dirtyRect() const { return m_dirty; }
  bool isDirty() const { return m_dirty.X != kEmptyDirtyX; }

 private:
  void clearDirty();
  // The window can take a posted redraw: set and still a window.
  bool windowUsable() const;
  // The redraw request step of invalidate: `notedX` is the dirty rectangle's x before.
  void requestRedraw(std::int32_t notedX);
  // What a repaint of the dirty area covers: the device rows it touches across the image area,
  // and the logical rectangle the layers are handed (an empty dirty area as it maps).
  struct RepaintBand {
    Rect device;
    Rect logical;
  };
  RepaintBand repaintBandOf(const Rect& dirty) const;
  // The last mouse point in logical coordinates (unchanged without a graphics).
  PointF logicalMousePoint() const;
  void sendToLayer(int index, std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF& point);

  HWND m_window = nullptr;
  std::uint32_t m_mode = 0;
  CanvasLock* m_lock = nullptr;
  GraphicPlane* m_planes[kCanvasPlaneCount] = {nullptr, nullptr};
  GraphicPlane* m_firstPlane = nullptr;
  GpImage* m_image = nullptr;
  GpGraphics* m_graphics = nullptr;
  Rect m_dirty{};
  ZamRect m_imageArea{};
  int m_logicalWidth = 0;
  int m_logicalHeight = 0;
  ZamRepaintCallback m_invalidated;
  void* m_context;
  PointF m_lastMouse{0.0f, 0.0f};
  PointF m_contextPoint{0.0f, 0.0f};
  SG::Builder4* m_builder = nullptr;
  Time64 m_streamTime = 0;
};
