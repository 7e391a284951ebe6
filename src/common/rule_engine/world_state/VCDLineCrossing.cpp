/*
 * Detects line crossings from an object's two newest barycentres and reports them after a
 * debounce. configure converts the line to pixels with the image size given at construction, and
 * crossing does the geometry without any state. evaluateObject keeps at most one pending crossing
 * in the object's slice, with its time and box, until it is replaced, dropped or reported.
 */
#include "common/rule_engine/world_state/VCDLineCrossing.h"

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/world_state/VCDObjectState.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

C_VCDLineCrossing::C_VCDLineCrossing(std::uint16_t width, std::uint16_t height)
    : m_line(), m_width(width), m_height(height) {}

bool C_VCDLineCrossing::configure(const std::uint8_t* payload, std::uint32_t length) {
  C_VCDBitStreamReader reader(payload, length);
  if (payload == nullptr || !decodeZAMConfigLineSettings(reader, m_line)) return false;
  for (std::uint32_t i = 0; i < m_line.pointCount; ++i) {
    m_line.x[i] = static_cast<std::uint16_t>(normalisedToPixels(m_line.x[i], m_width));
    m_line.y[i] = static_cast<std::uint16_t>(normalisedToPixels(m_line.y[i], m_height));
  }
  return true;
}

// The segments cross when p and c lie on different sides of the line segment and its ends lie on
// different sides of the movement. For a line (100,0)-(100,200) and a move (90,50) to (110,50), s
// goes from -2000 to 2000 and t from -1000 to 3000, giving +1. A point exactly on the line counts
// as non-positive.
int C_VCDLineCrossing::crossing(std::int32_t px, std::int32_t py, std::int32_t cx,
                                std::int32_t cy, const LineSettings& line) {
  const std::uint32_t n = line.pointCount <= kZamLinePoints ? line.pointCount : kZamLinePoints;
  for (std::uint32_t i = 1; i < n; ++i) {
    const std::int64_t ax = line.x[i - 1], ay = line.y[i - 1];
    const std::int64_t bx = line.x[i], by = line.y[i];
    const auto s = [&](std::int64_t x, std::int64_t y) {
      return (x - ax) * (by - ay) - (y - ay) * (bx - ax);
    };
    const auto t = [&](std::int64_t x, std::int64_t y) {
      return (x - cx) * (std::int64_t{py} - cy) - (y - cy) * (std::int64_t{px} - cx);
    };
    const bool sc = s(cx, cy) > 0;
    if (sc != (s(px, py) > 0) && (t(ax, ay) > 0) != (t(bx, by) > 0)) return sc ? 1 : -1;
  }
  return 0;
}

void C_VCDLineCrossing::initObjectState(std::uint8_t* state) {
  if (state == nullptr) return;
  State* s = stateOf<State>(state);
  // The time needs no reset here: it is read only while a direction is pending, and setting one
  // also sets the time.
  s->direction = 0;
  s->box[0] = s->box[1] = s->box[2] = s->box[3] = 0;
}

void C_VCDLineCrossing::evaluateObject(const C_VCDObjectState& object, std::uint8_t* state,
                                       C_EventSink& sink) {
  if (state == nullptr) return;
  State* s = stateOf<State>(state);
  if (object.trajectoryCount < 2) {
    s->direction = 0;
    s->time = 0;
    return;
  }
  const C_VCDTrajectoryEntry& c = newestEntry(object);
  const C_VCDTrajectoryEntry& p = previousEntry(object);
  const std::uint32_t now = c.time;
  const int d = crossing(p.baryX, p.baryY, c.baryX, c.baryY, m_line);
  // A repeat in the same direction keeps the first time and box; a crossing back replaces them and
  // restarts the debounce.
  if (d != 0 && d != s->direction) {
    s->direction = static_cast<std::int8_t>(d);
    s->time = now;
    s->box[0] = static_cast<std::uint32_t>(object.left);
    s->box[1] = static_cast<std::uint32_t>(object.top);
    s->box[2] = static_cast<std::uint32_t>(object.right);
    s->box[3] = static_cast<std::uint32_t>(object.bottom);
  }
  if (s->direction == 0) return;
  // Unsigned subtraction keeps the elapsed time right across a wrap of the clock.
  if (now - s->time < m_line.debounceTime) return;
  // The direction is filtered only now, so that a crossing in the unwanted direction can still
  // cancel a pending wanted one.
  const bool passes = m_line.direction == kLineBothDirections ||
                      (m_line.direction == kLineNegativeOnly ? s->direction == -1
                                                             : s->direction == 1);
  if (passes) {
    raise(sink, makeEventId(kEventKindCrossedLine, m_line.id), s->time, s->time, object.objectId,
          0, s->box[0], s->box[1], s->box[2], s->box[3]);
  }
  s->direction = 0;
}
