// The plug-in object's alarm and counter effects, the alarm entries for the host and the
// forensic-search hits.
#include "common/rule_engine/VCDGeometryComponentIfc.h"
#include "plugin_ryl/EffectFormat.h"
#include "plugin_ryl/EventEffects.h"
#include "plugin_ryl/Plugin.h"

namespace Ryl {

namespace {

constexpr std::uint8_t kAlarmLevel = 2;
// Applied to the high word of the packet time; when these 19 bits are all zero, the time is
// relative to the stream.
constexpr std::uint32_t kAbsoluteTimeMask = 0x7FFFF;
constexpr std::uint32_t kStateBits = 16;

bool isLater(Time64 a, Time64 b) { return time64Ticks(a) > time64Ticks(b); }
bool sameTime(Time64 a, Time64 b) { return time64Ticks(a) == time64Ticks(b); }

}  // namespace

// Types 1, 3, 4 and 7 and those above 11 are not alarm records.
bool isAlarmRecordType(const TaskContent& task) {
  switch (task.type()) {
    case 0: case 2: case 5: case 6: case 8: case 9: case 10: case 11: return true;
    default: return false;
  }
}

// Gives the time stamped on spans and records. A packet time with any masked high bit set is used
// as it is; otherwise its low word is converted with the RTP reference pair.
Time64 Plugin::effectNow() const {
  if ((time64High(m_packetTime) & kAbsoluteTimeMask) != 0) return m_packetTime;
  return streamTimeToTime64(time64Low(m_packetTime), m_rtpTimestampRef, m_timeRef);
}

Time64 Plugin::clockNow() const { return time64Ticks(effectNow()); }

const TaskContent* Plugin::findTask(std::uint32_t id) const {
  // Larger ids are refused before the narrowing to int, so they cannot match a task by accident.
  return id > 0xFFFF ? nullptr : m_ui.model().document().findTask(static_cast<int>(id));
}

// An id without a task yields an empty name, never a null pointer.
const char* Plugin::taskNameOf(const TaskContent* task) { return task != nullptr ? task->name().c_str() : ""; }

void Plugin::callAlarmState(Time64 time, std::uint32_t state) {
  if (m_alarmStateCallback != nullptr)
    m_alarmStateCallback(m_alarmStateUser, time64Low(time), time64High(time), state);
}

void Plugin::queueAlarm(Time64 begin, Time64 end, std::uint8_t id, const char* name) {
  // An entry never ends before it begins: an event stamped after the packet that carries it
  // (a camera clock ahead of the stream's) ends where it begins.
  if (isLater(begin, end)) end = begin;
  // The entry is queued before the callback runs, so a host that reacts to state 1 finds it there.
  // The span is already over at this point, hence state 0 follows at once. A begin of 500 with an
  // end of 480 is queued as 500 to 500.
  m_alarmQueue.push(C_AlarmInfo(begin, end, id, cwstring()), name);
  callAlarmState(begin, 1);
  callAlarmState(end, 0);
}

// ---- Alarm mask and alarms ----

void Plugin::updateAlarmMask(std::uint16_t eventBits) {
  // Outside live operation the mask is not followed at all.
  if (!m_isLive) return;
  // A bit is set when either the history's effects or the current events ask for it; an unchanged
  // result ends the work here, so the editor and the task page hear only of changes.
  const auto mask = static_cast<std::uint16_t>(m_effectHistory.getAlarmMask() | eventBits);
  if (mask == m_lastAlarmMask) return;
  if (m_log.enabled(kLogKindTrace, kLogTopicEffects)) {
    char now[kTime64LocalTextSize];
    m_log.writef(kLogKindTrace, kLogTopicEffects, "%s event mask: 0x%x", formatTime64(m_packetTime, now, sizeof now),
                 mask);
  }
  m_lastAlarmMask = mask;
  m_graphicEditor->setAlarmState(mask, clockNow());
  m_ui.setTaskAlarmBits(mask, clockNow());
}

// Opens a span for the object and state, or keeps the existing one running. Without objectCurrent
// the end stays where it was, so the time in which the object was not current is not added unless
// a later mark extends it.
void Plugin::markObjectAlarm(const ColorAlarmKey& key, bool objectCurrent) {
  const Time64 now = effectNow();
  // An existing entry is left as it is, which preserves its begin.
  auto [it, created] = m_colorAlarms.try_emplace(key, AlarmSpan{now, now, true});
  if (!created && objectCurrent) it->second.end = now;
  it->second.running = true;
}

// Each mark moves the end to the present; updateTaskAlarms closes a span whose end has fallen
// behind.
void Plugin::markTaskAlarm(std::uint8_t stateId) {
  const Time64 now = effectNow();
  auto [it, created] = m_taskAlarms.try_emplace(stateId, AlarmSpan{now, now, true});
  if (!created) it->second.end = now;
  it->second.running = true;
}

// Closes the spans that have ended and turns them into effects. Marks for the present time have to
// be made before this call, or the span of a current object counts as finished. With flushAll
// every span is closed.
void Plugin::updateColorAlarms(bool flushAll) {
  const Time64 now = effectNow();
  C_VCDGeometryComponentIfc* world = m_engine.getGeometryComponents();
  for (auto it = m_colorAlarms.begin(); it != m_colorAlarms.end();) {
    const auto [objectId, stateId] = it->first;
    AlarmSpan& span = it->second;
    if (!flushAll) {
      const C_VCDObjectState* object = world != nullptr ? world->findObject(objectId) : nullptr;
      // A span ends when its object is gone, or when the object is current but was not marked at
      // this time. An object that still exists without being current keeps its span open.
      if (object == nullptr || (world->isObjectCurrent(object) && !sameTime(span.end, now))) span.running = false;
      if (span.running) {
        ++it;
        continue;
      }
    }
    span.running = false;
    if (m_log.enabled(kLogKindTrace, kLogTopicEffects)) {
      char a[kTime64LocalTextSize];
      char b[kTime64LocalTextSize];
      m_log.writef(kLogKindTrace, kLogTopicEffects, "%s-%s ObjectId %u State: %u EFFECT_COLOR_ALARM",
                   formatTime64(span.begin, a, sizeof a), formatTime64(span.end, b, sizeof b), objectId, stateId);
    }
    // A span that ends before it begins, as after a backward clock step, is discarded without an
    // effect.
    if (!isLater(span.begin, span.end)) {
      const EffectObjColor effect(span.begin, span.end, objectId, stateId, kAlarmLevel, kEffectColorAlarm);
      // The history gets the effect even without a host callback; the alarm queue and the signal
      // need one.
      m_effectHistory.addEffect(effect);
      if (m_alarmStateCallback != nullptr) {
        queueAlarm(span.begin, span.end, stateId, taskNameOf(findTask(stateId)));
        signalUpdateConfigTag(&effect);
      }
    }
    // erase returns the following entry, so the loop must not advance again.
    it = m_colorAlarms.erase(it);
  }
}

// Handles alarms that belong to a state and not to an object. Unlike the colour alarms, these
// spans add nothing to the effect history; they only reach the alarm queue.
void Plugin::updateTaskAlarms(bool flushAll) {
  const Time64 now = effectNow();
  if (!flushAll && m_alarmStateCallback != nullptr) {
    const std::uint32_t simpleStates =
        m_ui.model().document().idMasks().triple(0).mask(RuleScriptDocument::kSimpleStateIds).value();
    // States already covered by an object are taken out: simple states 0x7, event bits 0x5 and
    // object bits 0x4 leave 0x1.
    const std::uint32_t marked = simpleStates & m_eventStateBits & ~m_objectStateBits;
    for (std::uint32_t i = 0; i < kStateBits; ++i) {
      // Bit 0 belongs to state id 1, so the ids run from 1 to 16.
      if ((marked & (1u << i)) != 0) markTaskAlarm(static_cast<std::uint8_t>(i + 1));
    }
  }
  for (auto it = m_taskAlarms.begin(); it != m_taskAlarms.end();) {
    AlarmSpan& span = it->second;
    // The marks above set the end to the present time, so any other end means the state was not
    // marked this time.
    if (span.running && !sameTime(span.end, now)) span.running = false;
    if (!flushAll && span.running) {
      ++it;
      continue;
    }
    if (m_log.enabled(kLogKindTrace, kLogTopicEffects)) {
      char a[kTime64LocalTextSize];
      char b[kTime64LocalTextSize];
      m_log.writef(kLogKindTrace, kLogTopicEffects, "%s-%s EFFECT_ALARM", formatTime64(span.begin, a, sizeof a),
                   formatTime64(span.end, b, sizeof b));
    }
    if (!isLater(span.begin, span.end) && m_alarmStateCallback != nullptr)
      queueAlarm(span.begin, span.end, it->first, taskNameOf(findTask(it->first)));
    it = m_taskAlarms.erase(it);
  }
}

// Also drops the queued alarm entries, which resetStreamState keeps. A newly taken configuration
// uses this one, so entries named after the old tasks do not remain.
void Plugin::resetEffectState() {
  resetStreamState();
  m_alarmQueue.clear();
}

void Plugin::resetStreamState() {
  m_engine.reset();
  // The geometry components are asked for after the engine's reset, and may be null.
  if (C_VCDGeometryComponentIfc* world = m_engine.getGeometryComponents()) world->resetCounters();
  m_counterStates.clear();
  m_colorAlarms.clear();
  m_taskAlarms.clear();
}

// ---- Counters ----

void Plugin::publishCounter(std::uint8_t counterId, const CounterState& state) {
  const Time64 now = effectNow();
  // A record that would end before it begins (the stream's clock stepped back) is not published.
  if (isLater(state.since, now)) return;
  // The record covers the time during which the counter held this value, from state.since to the
  // present.
  const EffectCounter effect(state.since, now, counterId, state.value);
  if (m_log.enabled(kLogKindTrace, kLogTopicEffects)) {
    char a[kTime64LocalTextSize];
    char b[kTime64LocalTextSize];
    m_log.writef(kLogKindTrace, kLogTopicEffects, "start time %s, end time %s, Counter id %u, value %u",
                 formatTime64(state.since, a, sizeof a), formatTime64(now, b, sizeof b), counterId, state.value);
  }
  signalUpdateConfigTag(&effect);
}

void Plugin::updateCounter(std::uint8_t counterId, std::uint32_t value) {
  if (counterId == 0) {
    for (const auto& [id, state] : m_counterStates) publishCounter(id, state);
  }
  const Time64 now = effectNow();
  // The first value of a counter is only remembered. A record is published when the value changes,
  // and it carries the previous value: 3 set at T1 and 4 at T2 publish 3 from T1 to T2.
  const auto [it, created] = m_counterStates.try_emplace(counterId, CounterState{value, now});
  if (created || it->second.value == value) return;
  // Copied before the entry is overwritten, since the record needs the old value and its start.
  const CounterState old = it->second;
  it->second = CounterState{value, now};
  publishCounter(counterId, old);
}

void Plugin::showCountersFromHistory() {
  // The counters are taken from the history only when they come through the intercom.
  if (!m_countersFromIntercom) return;
  const EffectHistoryEntry* entry = m_effectHistory.getCurrentEntry();
  // Without a current entry the display is reset instead of keeping old numbers.
  if (entry == nullptr) {
    m_graphicEditor->resetCounters();
    return;
  }
  for (const Effect* effect : entry->effects) {
    const EffectCounter* counter = effect->asCounter();
    // An entry mixes kinds of effects; those that are not counters are passed over.
    if (counter == nullptr) continue;
    m_graphicEditor->setCounterValue(static_cast<std::uint8_t>(counter->getCounterId()), counter->counterValue());
    if (m_log.enabled(kLogKindTrace, kLogTopicEffects)) {
      char a[kTime64LocalTextSize];
      char b[kTime64LocalTextSize];
      m_log.writef(kLogKindTrace, kLogTopicEffects, "start time %s, end time %s, Counter id %u, value %u",
                   formatTime64(counter->begin(), a, sizeof a), formatTime64(counter->end(), b, sizeof b),
                   counter->getCounterId(), counter->counterValue());
    }
  }
}

// ---- Forensic-search hits ----

void Plugin::onSearchHit(const HitReport* hit) {
  // Hits serve only the host's callback, so without one nothing is queued.
  if (hit == nullptr || m_alarmStateCallback == nullptr) return;
  // Widened to 64 bits before the multiplication, as seconds times 1000 would exceed 32 bits from
  // 4294968 seconds on. 2 seconds and 500 milliseconds make 2500 milliseconds, then ticks.
  const Time64 begin = (std::uint64_t{hit->seconds} * 1000 + hit->milliseconds) * kTime64TicksPerMillisecond;
  const Time64 end = time64AddTicks(begin, static_cast<std::int64_t>(std::uint64_t{hit->durationMs} * kTime64TicksPerMillisecond));
  const C_AlarmInfo::Box box{hit->left, hit->top, hit->right, hit->bottom};
  // As in queueAlarm, the entry is queued before the host hears of states 1 and 0. A task id that
  // is no longer in the script gives the hit an empty name.
  m_alarmQueue.push(C_AlarmInfo::fromSearchHit(hit->seconds, hit->milliseconds, hit->taskId, hit->durationMs,
                                               hit->objectId, box, cwstring()),
                    taskNameOf(findTask(hit->taskId)));
  callAlarmState(begin, 1);
  callAlarmState(end, 0);
}

}  // namespace Ryl
