#pragma once
// GraphicCanvas: binds the view's window to its back buffer and lays two planes over the video
// (plane 0 the metadata display, plane 1 the current editor). It maps the metadata's logical
// coordinates onto the image and asks the host, through the repaint callback, to repaint what
// changed.
//
// GraphicCanvas is the interface the plug-in core drives; StandInGraphicCanvas keeps what it is
// told and draws nothing.

#include <cstdint>

#include "common/graphics/GraphicPlane.h"
#include "common/util/Time64.h"
#include "common/util/ZamRect.h"
#include "platform/base.h"

class CriticalSection;
namespace Gdiplus {
class Image;
}  // namespace Gdiplus

// The message under which a refresh tick reaches the canvas's planes.
constexpr std::uint32_t kCanvasTickMessage = 0x10000001;
constexpr int kCanvasPlaneCount = 2;

class GraphicCanvas {
 public:
  virtual ~GraphicCanvas() = default;

  // Plane 0 or 1 (null: none).
  virtual void setPlane(int layer, GraphicPlane* plane) = 0;
  virtual GraphicPlane* plane(int layer) const = 0;
  // The metadata's coordinate size; the transform to the image is recomputed when it changed.
  virtual void setLogicalSize(int width, int height) = 0;
  virtual int logicalWidth() const = 0;
  virtual int logicalHeight() const = 0;
  // The view's window, its back buffer and the drawing area (null: the whole image).
  virtual void attach(HWND window, Gdiplus::Image* image, const ZamRect* area) = 0;
  virtual HWND window() const = 0;
  // Forgets the window (the view is going away).
  virtual void detachWindow() = 0;
  // Image width in pixels; 0 until the canvas has an image.
  virtual int imageWidth() const = 0;
  // Stored and handed to both planes.
  virtual void setMode(std::uint32_t mode) = 0;
  virtual std::uint32_t mode() const = 0;
  // Marks the whole canvas for repainting.
  virtual void invalidate() = 0;
  // A window message (and kCanvasTickMessage) for the planes.
  virtual void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam) = 0;
  // The lock the canvas leaves while its context menu is open (null: none).
  virtual void setMenuLock(CriticalSection* lock) = 0;
  // Drawing through the host's scene-graph builder (null: drawing itself).
  virtual void setBuilder(SGBuilderProxy* builder) = 0;
  virtual SGBuilderProxy* builder() const = 0;
  // The stream time of the frame shown (0 before the first frame).
  virtual void setCurrentTime(Time64 time) = 0;
  virtual Time64 currentTime() const = 0;
  // The plane that receives the canvas's mouse input first.
  virtual void setFirstPlane(GraphicPlane* plane) = 0;
};

class StandInGraphicCanvas : public GraphicCanvas {
 public:
  StandInGraphicCanvas(ZamRepaintCallback repaint, void* user) : m_repaint(repaint), m_user(user) {}

  void setPlane(int layer, GraphicPlane* plane) override {
    if (layer >= 0 && layer < kCanvasPlaneCount) m_planes[layer] = plane;
  }
  GraphicPlane* plane(int layer) const override {
    return layer >= 0 && layer < kCanvasPlaneCount ? m_planes[layer] : nullptr;
  }
  void setLogicalSize(int width, int height) override {
    m_logicalWidth = width;
    m_logicalHeight = height;
  }
  int logicalWidth() const override { return m_logicalWidth; }
  int logicalHeight() const override { return m_logicalHeight; }
  void attach(HWND window, Gdiplus::Image* image, const ZamRect* area) override {
    m_window = window;
    m_image = image;
    m_area = area != nullptr ? *area : ZamRect{};
  }
  HWND window() const override { return m_window; }
  void detachWindow() override { m_window = nullptr; }
  int imageWidth() const override { return m_image != nullptr ? m_area.width : 0; }
  void setMode(std::uint32_t mode) override {
    m_mode = mode;
    for (GraphicPlane* p : m_planes)
      if (p != nullptr) p->setMode(mode);
  }
  std::uint32_t mode() const override { return m_mode; }
  void invalidate() override {}
  void handleMessage(std::uint32_t, WPARAM, LPARAM) override {}
  void setMenuLock(CriticalSection* lock) override { m_menuLock = lock; }
  void setBuilder(SGBuilderProxy* builder) override { m_builder = builder; }
  SGBuilderProxy* builder() const override { return m_builder; }
  void setCurrentTime(Time64 time) override { m_time = time; }
  Time64 currentTime() const override { return m_time; }
  void setFirstPlane(GraphicPlane* plane) override { m_firstPlane = plane; }

  ZamRepaintCallback repaintCallback() const { return m_repaint; }
  void* repaintUser() const { return m_user; }
  CriticalSection* menuLock() const { return m_menuLock; }

 private:
  ZamRepaintCallback m_repaint;
  void* m_user;
  GraphicPlane* m_planes[kCanvasPlaneCount] = {nullptr, nullptr};
  GraphicPlane* m_firstPlane = nullptr;
  int m_logicalWidth = 0;
  int m_logicalHeight = 0;
  HWND m_window = nullptr;
  Gdiplus::Image* m_image = nullptr;
  ZamRect m_area{};
  std::uint32_t m_mode = 0;
  CriticalSection* m_menuLock = nullptr;
  SGBuilderProxy* m_builder = nullptr;
  Time64 m_time = 0;
};
