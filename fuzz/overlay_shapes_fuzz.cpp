// Fuzzes the editable shapes with the pointer input an editor hands them: moves, presses, drags,
// releases, double clicks (insert a node) and Shift-clicks (delete a node), at any point, also
// far outside the picture. The first byte picks the shape and its settings; every following
// triple is one message and its point. After every message no coordinate is NaN or infinite, no
// polygon holds more than 16 nodes, a shape moved as a whole stays inside the picture when it
// was inside, and on release a closed polygon is simple (an invalid drag is moved back to where
// it started, as the editor does).
#include <cmath>
#include <cstdio>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "common/graphics/GO_DirectionWidget.h"
#include "common/graphics/GO_EditablePolygon.h"
#include "common/graphics/GO_EditableRectangle.h"
#include "common/graphics/GO_Face.h"
#include "common/graphics/GraphicCanvas.h"

namespace {

constexpr int kWidth = 176;
constexpr int kHeight = 144;

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
  bool more() const { return m_at < m_size; }
  std::uint8_t byte() { return m_at < m_size ? m_data[m_at++] : 0; }
  // A coordinate mostly inside the picture, sometimes far out or negative.
  std::int32_t coordinate(int extent) {
    const std::uint8_t b = byte();
    if (b >= 250) return (b - 252) * 40000;
    return b * (extent + 20) / 250 - 10;
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_at = 0;
};

void check(bool condition, int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "overlay_shapes_fuzz: the check of line %d failed\n", line);
  std::abort();
}

bool finite(const PointF& p) { return std::isfinite(p.X) && std::isfinite(p.Y); }

bool boxInside(const GO_Polygon& p) {
  const float* b = p.box();
  return b[0] >= 0 && b[1] >= 0 && b[2] <= kWidth && b[3] <= kHeight;
}

void checkPolygon(const GO_Polygon& p) {
  check(p.count() >= 0 && p.count() <= kPolygonCapacity);
  for (std::int32_t i = 0; i < p.count(); ++i) check(finite(p.point(i)));
}

// A closed polygon is simple when every node passes (a copy has no active node).
bool simple(const GO_EditablePolygon& p) { return p.clone()->isValid(); }

enum Message : std::uint8_t { kMove, kPress, kRelease, kDoubleClick, kShiftClick, kMessages };

void fuzzPolygon(Input& in, std::uint8_t settings, GraphicCanvas& canvas) {
  const PointF start[6] = {{20, 20}, {90, 15}, {150, 40}, {140, 120}, {60, 130}, {15, 80}};
  const bool closed = (settings & 1) != 0;
  const bool locked = closed && (settings & 2) != 0;
  const PointF square[4] = {{30, 30}, {120, 30}, {120, 100}, {30, 100}};
  GO_EditablePolygon p(locked ? square : start, locked ? 4 : 3 + settings % 4, 0xFF00FF00, closed);
  p.setCanvas(&canvas);
  p.setRectangleLock(locked);
  p.setState(kShapeSelected);
  std::vector<PointF> atPress;
  bool pressed = false;
  PointF last{0, 0};
  // The end of a drag: an invalid shape goes back to where the drag started, as the editor
  // moves it; then a closed polygon is simple.
  const auto release = [&] {
    if (pressed && closed && !p.isValid()) p.setPoints(atPress.data(), static_cast<std::int32_t>(atPress.size()));
    pressed = false;
    if (closed) check(simple(p));
  };
  while (in.more()) {
    const std::uint8_t m = in.byte() % kMessages;
    const PointF q{static_cast<float>(in.coordinate(kWidth)), static_cast<float>(in.coordinate(kHeight))};
    const bool wasInside = boxInside(p);
    switch (m) {
      case kMove:
        if (pressed) {
          // Without an active node or edge the whole shape moves.
          const bool whole = !p.hasActiveNode() && p.activeEdge() < 0;
          p.moveBy(static_cast<std::int32_t>(q.X - last.X), static_cast<std::int32_t>(q.Y - last.Y));
          if (whole && wasInside) check(boxInside(p));
        } else {
          p.hover(&q);
        }
        break;
      case kPress:
        release();  // a lost button release ends the drag before
        p.hover(&q);
        atPress.assign(p.points(), p.points() + p.count());
        pressed = true;
        break;
      case kRelease:
        release();
        break;
      case kDoubleClick:
        // A double click comes after a release, as a mouse gives it.
        release();
        p.hover(&q);
        p.editAt(kEditInsertNode, static_cast<std::int32_t>(q.X), static_cast<std::int32_t>(q.Y));
        if (closed) check(simple(p));
        break;
      default:
        release();
        p.editAt(kEditDeleteNode, static_cast<std::int32_t>(q.X), static_cast<std::int32_t>(q.Y));
        if (closed) check(simple(p));
        break;
    }
    last = q;
    checkPolygon(p);
    check(p.count() >= p.minimumNodes());
  }
}

void fuzzRectangle(Input& in, GraphicCanvas& canvas) {
  const PointF corners[4] = {{40, 40}, {100, 40}, {100, 90}, {40, 90}};
  GO_EditableRectangle r(&canvas, corners, 4, 0xFFFFFF00);
  bool pressed = false;
  PointF last{0, 0};
  while (in.more()) {
    const std::uint8_t m = in.byte() % kMessages;
    const PointF q{static_cast<float>(in.coordinate(kWidth)), static_cast<float>(in.coordinate(kHeight))};
    if (m == kPress || (m == kMove && !pressed)) r.hover(&q);
    if (m == kPress) pressed = true;
    if (m == kRelease) pressed = false;
    if (m == kMove && pressed) {
      const bool wasInside = boxInside(r);
      r.translate(q.X - last.X, q.Y - last.Y);
      if (wasInside) check(boxInside(r));
    }
    last = q;
    checkPolygon(r);
    check(r.count() == 4 && std::isfinite(r.width()) && std::isfinite(r.height()));
  }
}

void fuzzWidget(Input& in, GraphicCanvas& canvas) {
  GO_DirectionWidget w(&canvas, 0xFF2080FF);
  w.setRangeCount(1 + in.byte() % 2);
  w.setRange(0, in.coordinate(720) - 360, in.coordinate(720) - 360);
  bool pressed = false;
  while (in.more()) {
    const std::uint8_t m = in.byte() % kMessages;
    const std::int32_t x = in.coordinate(kWidth);
    const std::int32_t y = in.coordinate(kHeight);
    const PointF q{static_cast<float>(x), static_cast<float>(y)};
    if (m == kPress || (m == kMove && !pressed)) w.hover(&q);
    if (m == kPress) pressed = true;
    if (m == kRelease) pressed = false;
    if (m == kMove && pressed) w.dragTo(x, y);
    const Rect& r = w.rect();
    check(r.X >= 0 && r.Y >= 0 && r.X + r.Width <= kWidth && r.Y + r.Height <= kHeight);
    for (std::int32_t i = 0; i < w.rangeCount(); ++i) {
      check(w.rangeStart(i) >= 0 && w.rangeStart(i) < 360 && w.halfWidth(i) >= 0 && w.halfWidth(i) <= 180);
    }
  }
}

void fuzzFace(Input& in, GraphicCanvas& canvas) {
  const PointF centre{88, 72};
  GO_Face face(&canvas, &centre, in.coordinate(60), 0);
  bool pressed = false;
  PointF last{0, 0};
  while (in.more()) {
    const std::uint8_t m = in.byte() % kMessages;
    const PointF q{static_cast<float>(in.coordinate(kWidth)), static_cast<float>(in.coordinate(kHeight))};
    if (m == kPress || (m == kMove && !pressed)) face.hover(&q);
    if (m == kPress) pressed = true;
    if (m == kRelease) pressed = false;
    if (m == kMove && pressed) {
      face.moveBy(static_cast<std::int32_t>(q.X - last.X), static_cast<std::int32_t>(q.Y - last.Y));
    }
    last = q;
    PointF c{};
    face.centre(&c);
    check(face.width() >= face.minWidth() && face.width() <= face.maxWidth());
    check(c.X >= 0 && c.X <= kWidth && c.Y >= 0 && c.Y <= kHeight);
    for (int i = 0; i < kFacePoints; ++i) check(finite(face.silhouette()[i]));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  GraphicCanvas canvas(nullptr, nullptr);
  canvas.setLogicalSize(kWidth, kHeight);
  const std::uint8_t first = in.byte();
  switch (first % 4) {
    case 0:
      fuzzPolygon(in, static_cast<std::uint8_t>(first >> 2), canvas);
      break;
    case 1:
      fuzzRectangle(in, canvas);
      break;
    case 2:
      fuzzWidget(in, canvas);
      break;
    default:
      fuzzFace(in, canvas);
      break;
  }
  return 0;
}
