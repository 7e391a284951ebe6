// The task-geometry editor's display of what the analytics report: alarms of the tasks that use
// an item, triggered detectors, counter values and crowd levels.
#include "common/graphics/GO_CounterDisplay.h"
#include "common/graphics/GO_CrowdLevelDetector.h"
#include "common/graphics/GraphicEditorBase.h"

// Passes analytics results on to the overlays that display them. Every method here walks the list
// from m_overlays, picks its kind of overlay with dynamic_cast and follows a new state with
// invalidate. Alarms, crowd levels and counter values that have not changed are skipped and cause
// no repaint, whereas a trigger is passed on each time.
void GraphicEditorBase::setAlarmState(std::uint32_t mask, Time64 time) {
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    auto* d = dynamic_cast<GO_DetectorBase*>(o);
    if (d == nullptr) continue;
    const bool alarm = (d->usage() & mask) != 0;
    // An alarm that stays on keeps its countdown; one that goes off keeps its look running.
    if (alarm == d->isAlarmed()) continue;
    d->setAlarm(alarm, kAlarmCountdown, time);
    d->invalidate();
  }
}

void GraphicEditorBase::setDetectorTriggered(std::uint32_t id, Time64 time) {
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    auto* d = dynamic_cast<GO_DetectorBase*>(o);
    // Reported ids count from 1 and indices from 0, so id 3 reaches index 2. The kind is not
    // compared: detectors of different kinds with that index are all triggered.
    if (d == nullptr || d->index() + 1 != static_cast<std::int64_t>(id)) continue;
    d->setTriggered(time);
    d->invalidate();
  }
}

void GraphicEditorBase::setCrowdLevels(const C_VCDCrowdDensity& record) {
  const std::int32_t reported = record.count;
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    auto* crowd = dynamic_cast<GO_CrowdLevelDetector*>(o);
    if (crowd == nullptr) continue;
    const std::int32_t i = crowd->index();
    // The index must lie within both the reported count and the record's arrays, and its flag must
    // be set; otherwise the overlay keeps its level.
    if (i < 0 || i >= reported || i >= static_cast<std::int32_t>(kVcdMaxCrowdDensityEntries) || record.flags[i] == 0)
      continue;
    if (crowd->crowdLevel() == record.levels[i]) continue;
    crowd->setCrowdLevel(record.levels[i]);
    crowd->invalidate();
  }
}

void GraphicEditorBase::setCounterValue(std::uint32_t id, std::uint32_t value) {
  // Only the low byte names the counter: 0x0103 becomes 3 and reaches index 2.
  const std::uint32_t counterId = id & 0xFFu;
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    auto* counter = dynamic_cast<GO_CounterDisplay*>(o);
    if (counter == nullptr || counter->index() + 1 != static_cast<std::int64_t>(counterId) || counter->value() == value)
      continue;
    counter->setValue(value);
    counter->invalidate();
  }
}

void GraphicEditorBase::resetCounters() {
  for (GraphicObject* o = m_overlays; o != nullptr; o = o->next()) {
    auto* counter = dynamic_cast<GO_CounterDisplay*>(o);
    if (counter == nullptr || counter->value() == 0) continue;
    counter->setValue(0);
    counter->invalidate();
  }
}
