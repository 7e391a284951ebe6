#pragma once
// ShapePair: the two shapes of a constraint editor (the aspect-ratio rectangles, the face-width
// markers): which of them stands for the minimum and which for the maximum, the one being
// dragged and the one under the pointer, the press and drag points, and what the editors do
// alike with them: a press selects the shape picked (or none), the pointer hovering over a shape
// lights it (its fill at the hover alpha), and a selected first shape is drawn on top.

#include <cstdint>
#include <memory>
#include <utility>

#include "common/graphics/GraphicObject.h"

template <typename Shape>
class ShapePair {
 public:
  using FillSetter = void (*)(Shape& shape, std::uint32_t fill);

  ShapePair(std::unique_ptr<Shape> first, std::unique_ptr<Shape> second, std::uint32_t fill, std::uint32_t hoverFill,
            FillSetter setFill)
      : m_first(std::move(first)), m_second(std::move(second)), m_fill(fill), m_hoverFill(hoverFill), m_setFill(setFill) {
    m_min = m_first.get();
    m_max = m_second.get();
  }

  Shape* first() const { return m_first.get(); }
  Shape* second() const { return m_second.get(); }
  Shape* minimum() const { return m_min; }
  Shape* maximum() const { return m_max; }
  Shape* active() const { return m_active; }
  bool pressed() const { return m_pressed; }
  // The minimum and the maximum change roles.
  void swapRoles() { std::swap(m_min, m_max); }

  // A left press at the truncated point (x, y): both shapes to normal, the picked one (none
  // with null) selected and active, choosing under the point what a drag takes.
  void press(Shape* picked, const PointF* point, std::int32_t x, std::int32_t y) {
    for (Shape* s : {first(), second()}) {
      s->setState(kShapeNormal);
      s->invalidate();
    }
    m_active = picked;
    if (picked != nullptr) {
      picked->setState(kShapeSelected);
      picked->invalidate();
    }
    m_pressed = true;
    m_lastX = m_pressX = x;
    m_lastY = m_pressY = y;
    if (m_active != nullptr) m_active->hover(point);
  }
  void release() {
    m_active = nullptr;
    m_pressed = false;
  }
  // The step of a drag from the last point to (x, y); the last point follows.
  std::pair<std::int32_t, std::int32_t> step(std::int32_t x, std::int32_t y) {
    const std::pair<std::int32_t, std::int32_t> d{x - m_lastX, y - m_lastY};
    m_lastX = x;
    m_lastY = y;
    return d;
  }

  // The pointer over `h` (null: over neither) without a button. True when it is over neither
  // and was over neither before.
  bool hover(Shape* h, const PointF* point) {
    if (h == m_hovered) {
      if (h != nullptr) h->hover(point);
      return h == nullptr;
    }
    if (m_hovered != nullptr) {
      if (m_hovered->state() == kShapeSelected) {
        const PointF nowhere{-1000.0f, -1000.0f};
        m_hovered->hover(&nowhere);
      } else {
        m_hovered->setState(kShapeNormal);
      }
      m_setFill(*m_hovered, m_fill);
      m_hovered->invalidate();
    }
    if (h != nullptr && h->state() == kShapeNormal) {
      h->setState(kShapeHover);
      m_setFill(*h, m_hoverFill);
      h->hover(point);
      h->invalidate();
    } else if (h != nullptr && h->state() == kShapeSelected) {
      m_setFill(*h, m_fill);
      h->hover(point);
    }
    m_hovered = h;
    return false;
  }

  // The shape to state 2 and active, the other to 0.
  void select(Shape* chosen) {
    Shape* other = chosen == first() ? second() : first();
    chosen->setState(kShapeSelected);
    other->setState(kShapeNormal);
    m_active = chosen;
    chosen->invalidate();
    other->invalidate();
  }

  // A new shape in the place (and the role) of `old`, which is deleted.
  void replace(Shape* old, std::unique_ptr<Shape> fresh) {
    if (m_active == old) m_active = nullptr;
    if (m_hovered == old) m_hovered = nullptr;
    Shape* raw = fresh.get();
    if (m_min == old) m_min = raw;
    if (m_max == old) m_max = raw;
    old->invalidate();
    (m_first.get() == old ? m_first : m_second) = std::move(fresh);
    raw->invalidate();
  }

  // Paints both, a selected first shape last.
  template <typename Paint>
  void paint(Paint&& paintOne) const {
    if (m_first->state() == kShapeSelected) {
      paintOne(*m_second);
      paintOne(*m_first);
    } else {
      paintOne(*m_first);
      paintOne(*m_second);
    }
  }

 private:
  std::unique_ptr<Shape> m_first;
  std::unique_ptr<Shape> m_second;
  Shape* m_min = nullptr;
  Shape* m_max = nullptr;
  Shape* m_active = nullptr;
  Shape* m_hovered = nullptr;
  bool m_pressed = false;
  std::int32_t m_lastX = 0;
  std::int32_t m_lastY = 0;
  std::int32_t m_pressX = 0;
  std::int32_t m_pressY = 0;
  std::uint32_t m_fill;
  std::uint32_t m_hoverFill;
  FillSetter m_setFill;
};
