/*
 * Fills alarm records from two sources: the constructor takes a begin and an end time, while
 * fromSearchHit takes a begin and a duration and works out the end. Both keep the end as a full
 * Time64 and split the begin into whole seconds and the milliseconds within them. Readers of the
 * duration must know which one built the record: the constructor stores ticks, a search hit
 * milliseconds.
 */
#include "plugin_ryl/AlarmInfo.h"

#include <utility>

namespace {

std::uint32_t secondsOf(Time64 time) {
  return static_cast<std::uint32_t>(time64Ticks(time) / kTime64TicksPerSecond);
}

// Drops the whole seconds that secondsOf returns: 12345 ms gives 345 here and 12 there.
std::uint16_t millisecondsOf(Time64 time) {
  return static_cast<std::uint16_t>(time64Ticks(time) / kTime64TicksPerMillisecond % 1000);
}

}  // namespace

C_AlarmInfo::C_AlarmInfo(Time64 begin, Time64 end, std::uint8_t id, cwstring text)
    : m_end(end),
      m_beginSeconds(secondsOf(begin)),
      m_beginMilliseconds(millisecondsOf(begin)),
      m_id(id),
      m_text(std::move(text)) {
  // Signed, so an end 10 ticks before the begin gives -10, stored as 0xFFFFFFF6 instead of being
  // capped.
  const std::int64_t difference =
      static_cast<std::int64_t>(time64Ticks(end)) - static_cast<std::int64_t>(time64Ticks(begin));
  m_duration = difference >= 0xFFFFFFFFLL ? 0xFFFFFFFFu : static_cast<std::uint32_t>(difference);
}

C_AlarmInfo C_AlarmInfo::fromSearchHit(std::uint32_t seconds, std::uint16_t milliseconds,
                                       std::uint8_t taskId, std::uint32_t durationMilliseconds,
                                       std::uint32_t objectId, const Box& boundingBox,
                                       cwstring text) {
  C_AlarmInfo record;
  // Widened first, since seconds * 1000 overflows 32 bits above 4294967 seconds.
  const Time64 begin = (Time64{seconds} * 1000 + milliseconds) * kTime64TicksPerMillisecond;
  record.m_end = time64AddTicks(
      begin, static_cast<std::int64_t>(Time64{durationMilliseconds} * kTime64TicksPerMillisecond));
  record.m_beginSeconds = seconds;
  record.m_beginMilliseconds = milliseconds;
  record.m_id = taskId;
  record.m_duration = durationMilliseconds;
  record.m_objectId = objectId;
  record.m_boundingBox = boundingBox;
  record.m_text = std::move(text);
  return record;
}

void C_AlarmInfo::clear() {
  m_beginSeconds = 0;
  m_beginMilliseconds = 0;
  m_id = 0;
  m_duration = 0;
  m_objectId = 0;
  m_boundingBox = {};
  m_text = cwstring();
}

C_AlarmInfo C_AlarmInfo::detachedCopy() const {
  C_AlarmInfo copy = *this;
  copy.m_text = m_text.copy();
  return copy;
}

AlarmInfo::AlarmInfo(const C_AlarmInfo& record) : smart_ptr(new C_AlarmInfo(record), true) {}
