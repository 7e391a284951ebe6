// A host of the overlay canvas as a video viewer is: its window with a back buffer, the canvas
// bound to both with the host's invalidate callback, and the host's loop, which hands the canvas
// every command posted to the window (its redraw requests). A recording layer notes what the
// canvas hands it and can draw through a function of the test; a shapes layer draws shapes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/GraphicObject.h"
#include "common/graphics/GraphicPlane.h"
#include "common/util/MessageIds.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/harness/fake_host_window.h"
#include "platform/harness/pump.h"
#include "platform/messages.h"

namespace overlaytest {

class RecordingPlane : public GraphicPlane {
 public:
  struct Message {
    std::uint32_t message;
    WPARAM wParam;
    LPARAM lParam;
    PointF point;
  };

  void draw(const Rect* dirty) override {
    draws.push_back(*dirty);
    if (painter) painter(*dirty);
  }
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override {
    messages.push_back(Message{message, wParam, lParam, *point});
    if (onMessage) onMessage(message);
  }
  std::vector<std::uint32_t> messageIds() const {
    std::vector<std::uint32_t> ids;
    for (const Message& m : messages) ids.push_back(m.message);
    return ids;
  }

  std::vector<Rect> draws;
  std::vector<Message> messages;
  std::function<void(const Rect&)> painter;
  std::function<void(std::uint32_t)> onMessage;
};

// A layer of shapes, as an editor holds them: drawn with GDI+, or emitted into the canvas's
// builder when it has one.
class ShapesLayer : public GraphicPlane {
 public:
  void draw(const Rect*) override {
    SG::Builder4* builder = m_canvas->builder();
    for (const auto& shape : shapes) {
      if (builder != nullptr) {
        shape->build(m_graphics, builder, nullptr);
      } else {
        shape->draw(m_graphics);
      }
    }
  }
  template <typename Shape>
  Shape* add(std::unique_ptr<Shape> shape) {
    Shape* raw = shape.get();
    shapes.push_back(std::move(shape));
    return raw;
  }
  std::vector<std::unique_ptr<GraphicObject>> shapes;
};

class OverlayHost {
 public:
  // A window of width x height pixels with a back buffer of that size, and a canvas of the
  // logical size over all of it.
  OverlayHost(int width, int height, int logicalWidth, int logicalHeight)
      : m_window(width, height), m_canvas(&platform::FakeHostWindow::invalidateCallback<ZamRect>, &m_window) {
    m_window.setHandler([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      if (message != WM_COMMAND) return false;
      if (LOWORD(static_cast<DWORD_PTR>(wParam)) == kCmdRedraw) ++redrawPosts;
      m_canvas.handleMessage(message, wParam, lParam);
      result = 0;
      return true;
    });
    m_canvas.setLogicalSize(logicalWidth, logicalHeight);
  }

  // Binds the canvas to the window and its back buffer and runs the loop once.
  void bind() {
    m_canvas.attach(m_window.handle(), m_window.backBuffer(), nullptr);
    pump();
    m_window.clearRepaints();
    redrawPosts = 0;
  }
  // The host's loop: posted redraw commands reach the canvas.
  void pump() { platform::pumpMessages(); }

  GraphicCanvas& canvas() { return m_canvas; }
  platform::FakeHostWindow& window() { return m_window; }
  // Straight ARGB of a back-buffer pixel.
  ARGB pixel(int x, int y) {
    ARGB c = 0;
    GdipBitmapGetPixel(m_window.backBuffer(), x, y, &c);
    return c;
  }
  std::vector<std::uint32_t> pixels() {
    std::vector<std::uint32_t> all;
    int w = 0;
    int h = 0;
    platform::gdiplusBitmapPixels(m_window.backBuffer(), all, w, h);
    return all;
  }

  int redrawPosts = 0;

 private:
  platform::FakeHostWindow m_window;
  GraphicCanvas m_canvas;
};

}  // namespace overlaytest
