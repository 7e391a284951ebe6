/*
 * Keeps an overlay's item number, usage and alarm state, and turns them into colours for the GDI+
 * drawing and timed nodes for the scene graph. setAlarm and setTriggered load two clocks together:
 * a countdown that tick runs down, and a window of stream time that buildWithAlarmLook reads. The
 * two then run independently, so the look can end at different moments in the two kinds of
 * drawing. The shapes come from the virtual buildLook, which one scene-graph build calls once or
 * twice.
 */
#include "common/graphics/GO_DetectorBase.h"

#include "common/controls/ColorScheme.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/GraphicEditorI.h"
#include "common/graphics/SharedDrawingObjects.h"

namespace {

constexpr Time64 kTicksPerSecond = 90000;
// How long the normal look of a field and of a route follows the alarm window.
constexpr Time64 kFieldNormalAfterAlarm = 324000000;  // one hour
constexpr Time64 kRouteNormalAfterAlarm = 450000;     // 5 s
constexpr std::int32_t kIndexBits = 32;

}  // namespace

GO_DetectorBase::GO_DetectorBase(const PointF* points, std::int32_t count, std::uint32_t baseColour, bool closed)
    : GO_EditablePolygon(points, count, baseColour, closed) {}

GO_DetectorBase::GO_DetectorBase(const PointF* points, std::int32_t count, std::uint32_t baseColour, bool closed,
                                 std::int32_t index)
    : GO_EditablePolygon(points, count, baseColour, closed), m_index(index) {}

GO_DetectorBase::GO_DetectorBase(const GO_DetectorBase& other)
    : GO_EditablePolygon(other),
      m_alarm(other.m_alarm),
      m_countdown(other.m_countdown),
      m_alarmStart(other.m_alarmStart),
      m_alarmEnd(other.m_alarmEnd),
      m_index(other.m_index),
      m_kind(other.m_kind),
      m_usage(other.m_usage) {}

// ---- The item ----

void GO_DetectorBase::assignFreeIndex() {
  // One bit per index in use: with 0, 1 and 3 taken the mask is binary 1011 and the search below
  // stops at 2. The overlay counts itself too if it is already in the list with an index.
  std::uint32_t taken = 0;
  GraphicObject* o = m_owner != nullptr ? m_owner->firstOverlay() : nullptr;
  for (; o != nullptr; o = o->next()) {
    const auto* detector = dynamic_cast<const GO_DetectorBase*>(o);
    if (detector != nullptr && detector->m_kind == m_kind && detector->m_index >= 0) {
      taken |= 1u << (detector->m_index & (kIndexBits - 1));
    }
  }
  // The bound is tested before the shift, because shifting a 32-bit value by 32 is undefined.
  std::int32_t index = 0;
  while (index < kIndexBits && (taken & (1u << index)) != 0) ++index;
  m_index = index;
  m_usage = 0;
}

void GO_DetectorBase::setCalibrationValues(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m_calibration[0] = a;
  m_calibration[1] = b;
  m_calibration[2] = c;
}

void GO_DetectorBase::setUsage(std::uint32_t mask) {
  if (mask == m_usage) return;
  m_usage = mask;
  invalidate();
}

GeometryRecord GO_DetectorBase::newRecord() const {
  GeometryRecord record;
  record.kind = static_cast<std::uint16_t>(m_kind);
  record.setId(id());
  return record;
}

// ---- Alarm look ----

void GO_DetectorBase::setAlarm(bool flag, std::uint32_t steps, Time64 time) {
  m_alarm = flag ? 1 : 0;
  // Three steps at time t give a countdown of 3 and a window that ends at t + 270000 ticks.
  if (flag) {
    m_countdown = static_cast<std::int32_t>(steps);
    m_alarmStart = time;
    m_alarmEnd = time + static_cast<Time64>(steps) * kTicksPerSecond;
  }
  invalidate();
}

void GO_DetectorBase::setTriggered(Time64 time) {
  m_countdown = static_cast<std::int32_t>(kTriggerCountdown);
  m_alarmStart = time;
  m_alarmEnd = time + kTriggerLookTicks;
  invalidate();
}

std::int32_t GO_DetectorBase::tick() {
  // A countdown of 2 goes to 1 without a redraw, then to 0 with one, and stays at 0 on later
  // calls.
  if (m_countdown > 0 && --m_countdown == 0) invalidate();
  return m_countdown;
}

void GO_DetectorBase::applyLook(bool alarm, bool greyWhenUnused) {
  if (m_usage == 0) {
    m_baseColour = SharedDrawingObjects::schemeColour(kPenGraphicInactive);
    m_areaColour = greyWhenUnused ? kUnusedFill : 0;
  } else {
    m_baseColour = SharedDrawingObjects::schemeColour(alarm ? kPenGraphicAlarm : kPenGraphicActive);
    m_areaColour = 0;
  }
  updateColour();
}

// ---- Scene graph ----

bool GO_DetectorBase::streamTimeInAlarmWindow() {
  // Without a canvas the time copied last stays in force.
  if (m_canvas != nullptr) m_streamTime = m_canvas->currentTime();
  // The end is exclusive: at m_alarmEnd itself the result is false. The initial window from 0 to 0
  // has no length, so it does not contain time 0.
  return m_streamTime - m_alarmStart < m_alarmEnd - m_alarmStart;
}

void GO_DetectorBase::buildLook(GpGraphics*, SG::Builder4&, HomoTransform*, bool) {}

void GO_DetectorBase::buildWithAlarmLook(GpGraphics* graphics, SG::Builder4* builder, HomoTransform* transform,
                                         ScenePlacement placement) {
  if (builder == nullptr) return;
  // Has to come first, as it refreshes m_streamTime, from which the window of a held alarm is
  // renewed below.
  const bool inWindow = streamTimeInAlarmWindow();
  if (m_alarm != 0) {
    // While the alarm holds, its look reaches three seconds past the frame being built.
    m_alarmStart = m_streamTime;
    m_alarmEnd = m_streamTime + kAlarmLookTicks;
  } else if (!inWindow) {
    m_alarmBuilt = 0;
    buildLook(graphics, *builder, transform, false);
    return;
  }
  m_alarmBuilt = 1;
  SG::Builder4& b = *builder;
  // Each look is collected in a group of its own, so that it becomes one node that a time window
  // can wrap.
  b.beginGroup();
  buildLook(graphics, b, transform, true);
  const SG::NodeRef alarmLook = b.endGroup();
  b.beginGroup();
  buildLook(graphics, b, transform, false);
  const SG::NodeRef normalLook = b.endGroup();
  switch (placement) {
    case ScenePlacement::NormalAfterAlarm:
      // The normal look starts at the tick where the alarm look ends, so the two follow each other
      // without a gap.
      b.addNode(b.timeWindow(m_alarmStart, m_alarmEnd, alarmLook));
      b.addNode(b.timeWindow(m_alarmEnd, m_alarmEnd + kFieldNormalAfterAlarm, normalLook));
      break;
    case ScenePlacement::NormalShortAfter:
      b.addNode(b.timeWindow(m_alarmStart, m_alarmEnd, alarmLook));
      b.addNode(b.timeWindow(m_alarmEnd, m_alarmEnd + kRouteNormalAfterAlarm, normalLook));
      break;
    case ScenePlacement::NormalBeneath:
      b.addNode(normalLook);
      b.addNode(b.timeWindow(m_alarmStart, m_alarmEnd, alarmLook));
      break;
  }
}
