/*
 * Turns the events of a subscribed event engine into hit reports, and matches recorded text
 * against a pattern. The visits share the time set by visitUtcTimeStamp, so that event has to lead
 * its frame; the alarm and state visits then open or extend hits, and visitProcessedAll, which
 * must close the frame, reports those that ended. Hits still open when a search stops need
 * flushAll, as the destructor only unsubscribes. The text receiver keeps its own pattern and time
 * reference.
 */
#include "common/forensic_search/SearchVCDEvents.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/rule_engine/world_state/VCDReadWorldState.h"
#include "common/util/VCDAlloc.h"

namespace {

constexpr const char* kErrorTexts[kSearchErrorCount] = {
    "no error",
    "script too long",
    "internal error",
    "no rule selected",
    "rule engine configuration failed",
    "rule engine script wrong",
    "out of memory",
    "no meta data found",
    "meta data does not match rules",
    "forensic search module not created",
};

constexpr std::uint32_t kTaskIdMask = 0xFF;
constexpr std::int64_t kBoxMargin = 2;
constexpr std::int64_t kBoxScale = 255;

std::uint8_t clampToByte(std::int64_t v) { return static_cast<std::uint8_t>(std::clamp<std::int64_t>(v, 0, kBoxScale)); }

// The time of a stream time, from a reference pair (the difference taken as signed 32 bits).
Time64 timeOf(std::uint32_t streamTime, std::uint32_t referenceStreamTime, Time64 referenceTime) {
  // The signed difference stays right across a wrap of the 32-bit stream time: with reference
  // 0xFFFFFFF6 and stream time 10 it is +20 ticks. A time before the reference gives a negative
  // step.
  return time64AddTicks(referenceTime, static_cast<std::int32_t>(streamTime - referenceStreamTime));
}

}  // namespace

const char* searchErrorText(std::uint32_t code) { return code < kSearchErrorCount ? kErrorTexts[code] : nullptr; }

ErrorReport makeErrorReport(std::uint32_t code) {
  ErrorReport report{};
  report.code = static_cast<std::uint8_t>(code);
  // A code outside the table leaves the text empty. Copying at most size - 1 characters into the
  // zeroed report keeps its last zero as terminator.
  if (const char* text = searchErrorText(code)) std::strncpy(report.text, text, kErrorReportTextSize - 1);
  return report;
}

// ------------------------------------------------------------------ hit reports

void C_SearchEventsFS::setImageSize(std::uint32_t width, std::uint32_t height) {
  // Width and height are judged apart, so one bad value does not discard the other. Zero must stay
  // out, since makeHitReport divides by both.
  if (width == 0 || width > 0xFFFF) {
    tracePrintf("C_SearchVCDEventsFS: invalid width -> default width value: %u\n", unsigned{m_width});
  } else {
    m_width = static_cast<std::uint16_t>(width);
  }
  if (height == 0 || height > 0xFFFF) {
    tracePrintf("C_SearchVCDEventsFS: invalid height -> default height value: %u\n", unsigned{m_height});
  } else {
    m_height = static_cast<std::uint16_t>(height);
  }
}

HitReport C_SearchEventsFS::makeHitReport(const C_SearchHitRecord& hit) const {
  HitReport r{};
  const Time64 begin = time64Ticks(hit.begin);
  const Time64 end = time64Ticks(hit.end);
  r.seconds = static_cast<std::uint32_t>(begin / kTime64TicksPerSecond);
  r.milliseconds = static_cast<std::uint16_t>(begin % kTime64TicksPerSecond / kTime64TicksPerMillisecond);
  r.taskId = hit.taskId;
  r.zero = 0;
  // An end before the begin gives the largest 64-bit value, which the next line caps at
  // 0xFFFFFFFF, like a duration too long for 32 bits.
  const Time64 duration = end >= begin ? (end - begin) / kTime64TicksPerMillisecond : ~Time64{0};
  r.durationMs = duration > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(duration);
  r.objectId = hit.objectId;
  const std::int64_t w = m_width, h = m_height;
  // Pixels become 0 to 255 of the image size, then the box grows by 2 on each side. With width
  // 176, a left of 88 gives 88 * 255 / 176 = 127, less 2 is 125; a right of 88 gives 129.
  const std::int64_t left = hit.box[0] * kBoxScale / w - kBoxMargin;
  const std::int64_t top = hit.box[1] * kBoxScale / h - kBoxMargin;
  r.left = left < 1 ? 0 : clampToByte(left);
  r.top = top < 1 ? 0 : clampToByte(top);
  r.right = clampToByte(hit.box[2] * kBoxScale / w + kBoxMargin);
  r.bottom = clampToByte(hit.box[3] * kBoxScale / h + kBoxMargin);
  return r;
}

void C_SearchEventsFS::reportHit(const C_SearchHitRecord& hit) {
  if (m_callback == nullptr) return;
  const HitReport report = makeHitReport(hit);
  m_callback->onSearchHit(&report);
}

// ------------------------------------------------------------------ hit collector

C_SearchVCDEventsFS::C_SearchVCDEventsFS(C_ForensicSearchCbIfc* callback, I_Subscription_EE* subscription,
                                         I_VCDReadWorldState* /*worldState*/)
    : C_SearchEventsFS(callback), m_subscription(subscription) {}

C_SearchVCDEventsFS::~C_SearchVCDEventsFS() {
  // An id of 0 stands for no subscription, so an object whose subscribe failed leaves the engine
  // alone. The subscription has to outlive this object.
  if (m_subscription != nullptr && m_subscriberId != 0) m_subscription->unsubscribeFromEventEngine(m_subscriberId);
}

bool C_SearchVCDEventsFS::subscribe() {
  if (m_subscription == nullptr) {
    tracePuts("SearchVCDEventsFS::Create FAILED due to missing subscription\n");
    return false;
  }
  if (m_callback == nullptr) {
    tracePuts("SearchVCDEventsFS::Create FAILED due to missing cb\n");
    return false;
  }
  m_subscriberId = m_subscription->subscribeToEventEngine(this, kSubscribeDirect);
  if (m_subscriberId == 0) {
    tracePuts("SearchVCDEventsFS::Create FAILED since cannot subscripe\n");
    return false;
  }
  return true;
}

bool C_SearchVCDEventsFS::receive(I_Event_EE* event) {
  if (event != nullptr) event->accept(*this);
  return true;
}

void C_SearchVCDEventsFS::visitUtcTimeStamp(E_utcTimeStamp_EE* event) {
  m_utcTime = event->record().utcTime;
  m_referenceStreamTime = event->record().referenceStreamTime;
  m_referenceTime = event->record().referenceTime;
}

void C_SearchVCDEventsFS::visitZamEvent(E_zamEvent_EE* event) {
  const S_ZamEventRecord& e = event->record();
  // Only events with flag bit 0 set become hits. They are complete at once, so nothing is kept in
  // m_hits.
  if ((e.flags & 1u) == 0) return;
  C_SearchHitRecord hit;
  hit.objectId = e.objectId;
  hit.taskId = static_cast<std::uint8_t>(e.eventId & kTaskIdMask);
  hit.begin = hit.end = timeOf(e.streamTime, m_referenceStreamTime, m_referenceTime);
  hit.box[0] = e.left, hit.box[1] = e.top, hit.box[2] = e.right, hit.box[3] = e.bottom;
  reportHit(hit);
}

void C_SearchVCDEventsFS::visitAlarmState(E_alarmState_EE* event) {
  const S_AlarmStateRecord& a = event->record();
  // The tasks of the set bits, in task order.
  const std::uint32_t tasks = kSearchTaskCount < 32 ? (1u << kSearchTaskCount) - 1 : ~0u;
  // Each step drops the lowest set bit. Bits 0b101 give k = 0 and then 2, which are tasks 1 and 3.
  for (std::uint32_t bits = a.alarmBits & tasks; bits != 0; bits &= bits - 1) {
    const auto k = static_cast<std::uint32_t>(std::countr_zero(bits));
    const auto task = static_cast<std::uint8_t>(k + 1);
    C_SearchHitRecord* open = nullptr;
    for (std::uint32_t i = 0; i < m_hitCount && open == nullptr; ++i)
      if (m_hits[i].objectId == a.objectId && m_hits[i].taskId == task) open = &m_hits[i];
    // A known pair of object and task only has its end moved on; begin and box stay those of its
    // first alarm.
    if (open != nullptr) {
      open->end = m_utcTime;
      open->active = 1;
      continue;
    }
    // A full table drops this new hit only; the loop goes on because later bits may belong to hits
    // already open.
    if (m_hitCount == kSearchObjectHits) {
      tracePuts("Warning: no more object alarm states can be handled\n");
      continue;
    }
    C_SearchHitRecord& hit = m_hits[m_hitCount++];
    hit = C_SearchHitRecord{};
    hit.objectId = a.objectId;
    hit.taskId = task;
    hit.begin = hit.end = m_utcTime;
    hit.box[0] = a.left, hit.box[1] = a.top, hit.box[2] = a.right, hit.box[3] = a.bottom;
    hit.active = 1;
  }
}

void C_SearchVCDEventsFS::visitEventState(E_eventState_EE* event) {
  const std::uint32_t state = event->record().state;
  for (std::uint32_t k = 0; k < kSearchTaskCount; ++k) {
    TaskState& t = m_tasks[k];
    const bool on = ((state >> k) & 1u) != 0;
    // Going on sets the begin. Going off leaves the end at the last frame that had the bit set,
    // and the ended mark waits for visitProcessedAll.
    if (on && t.on == 0) {
      t.begin = t.end = m_utcTime;
      t.on = 1;
    } else if (on) {
      t.end = m_utcTime;
    } else if (t.on != 0) {
      t.on = 0;
      t.ended = 1;
    }
  }
}

void C_SearchVCDEventsFS::visitProcessedAll(E_processedAllEvents_EE*) {
  // Object hits not renewed in this frame have ended.
  for (std::uint32_t i = 0; i < m_hitCount;) {
    // reportObjectHit closes the gap it leaves, so i advances only when nothing was removed. A hit
    // extended in this frame has an end equal to m_utcTime and stays open.
    if (m_hits[i].active != 0 && time64Ticks(m_hits[i].end) < time64Ticks(m_utcTime)) {
      reportObjectHit(i);
    } else {
      ++i;
    }
  }
  // This has to follow the object hits: reportObjectHit clears the marks of its task, which keeps
  // the same alarm from being reported again as a task hit.
  for (std::uint32_t k = 0; k < kSearchTaskCount; ++k) {
    if (m_tasks[k].ended == 0) continue;
    reportTaskHit(k);
    m_tasks[k].ended = 0;
  }
  // The progress of the search, once per second of stream time.
  const auto second = static_cast<std::uint32_t>(time64Seconds(m_utcTime));
  if (m_callback != nullptr && m_utcTime != 0 && second != m_lastProgress) {
    m_lastProgress = second;
    m_callback->onProgress(second);
  }
}

void C_SearchVCDEventsFS::flushAll() {
  while (m_hitCount > 0) reportObjectHit(0);
  for (std::uint32_t k = 0; k < kSearchTaskCount; ++k) {
    if (m_tasks[k].on == 0 && m_tasks[k].ended == 0) continue;
    reportTaskHit(k);
    m_tasks[k].on = m_tasks[k].ended = 0;
  }
}

void C_SearchVCDEventsFS::reportObjectHit(std::uint32_t i) {
  // The record is copied first because the shift overwrites slot i. The callback runs last, when
  // the table and the marks are already up to date.
  const C_SearchHitRecord hit = m_hits[i];
  std::copy(m_hits + i + 1, m_hits + m_hitCount, m_hits + i);
  --m_hitCount;
  if (hit.taskId >= 1 && hit.taskId <= kSearchTaskCount) {
    // Task ids count from 1, so task 3 is m_tasks[2]. If its bit is set in the next state word,
    // visitEventState starts it anew.
    m_tasks[hit.taskId - 1].on = 0;
    m_tasks[hit.taskId - 1].ended = 0;
  }
  reportHit(hit);
}

void C_SearchVCDEventsFS::reportTaskHit(std::uint32_t task) {
  C_SearchHitRecord hit;
  hit.taskId = static_cast<std::uint8_t>(task + 1);
  hit.begin = m_tasks[task].begin;
  hit.end = m_tasks[task].end;
  // A task hit has no object box and covers the whole image; its scaled right edge of 255 + 2 is
  // clamped to 255.
  hit.box[2] = m_width;
  hit.box[3] = m_height;
  reportHit(hit);
}

// ------------------------------------------------------------------ text search

void FSTextSearchReceiver::setPattern(const char* text, std::uint32_t length) {
  std::memset(m_pattern, 0, sizeof m_pattern);
  if (text == nullptr) return;
  const std::uint32_t n = std::min(length, kSearchPatternSize - 1);
  for (std::uint32_t i = 0; i < n && text[i] != '\0'; ++i) m_pattern[i] = text[i];
}

void FSTextSearchReceiver::setTime(std::uint32_t referenceStreamTime, Time64 referenceTime) {
  m_referenceStreamTime = referenceStreamTime;
  m_referenceTime = referenceTime;
}

bool FSTextSearchReceiver::matchText(std::uint32_t streamTime, const char* text, std::uint32_t length) {
  if (text == nullptr || length == 0) return false;
  const std::uint32_t n = static_cast<std::uint32_t>(::strnlen(text, length));
  // The text is searched as far as it goes; it need not carry its own terminator.
  const char* end = text + n;
  const std::size_t patternLength = std::strlen(m_pattern);
  // An empty pattern skips the comparison, so any text passes; otherwise the bytes must match
  // exactly, case included.
  if (patternLength != 0 && std::search(text, end, m_pattern, m_pattern + patternLength) == end) return false;
  if (m_referenceStreamTime == 0 && m_referenceTime == 0) return false;
  const Time64 time = time64Ticks(timeOf(streamTime, m_referenceStreamTime, m_referenceTime));
  std::uint8_t record[kTextMatchRecordSize];
  const auto seconds = static_cast<std::uint32_t>(time / kTime64TicksPerSecond);
  const auto millis = static_cast<std::uint16_t>(time % kTime64TicksPerSecond / kTime64TicksPerMillisecond);
  const auto shown = static_cast<std::uint16_t>(std::min(n, kTextMatchMaxText));
  // Numbers go out high byte first: 500 milliseconds, 0x01F4, become the bytes 1 and 244. Bytes 6
  // and 7 carry the text length, as no terminator is written.
  record[0] = static_cast<std::uint8_t>(seconds >> 24);
  record[1] = static_cast<std::uint8_t>(seconds >> 16);
  record[2] = static_cast<std::uint8_t>(seconds >> 8);
  record[3] = static_cast<std::uint8_t>(seconds);
  record[4] = static_cast<std::uint8_t>(millis >> 8);
  record[5] = static_cast<std::uint8_t>(millis);
  record[6] = static_cast<std::uint8_t>(shown >> 8);
  record[7] = static_cast<std::uint8_t>(shown);
  std::memcpy(record + kTextMatchHeaderSize, text, shown);
  if (m_callback != nullptr) m_callback->onTextMatch(record);
  return true;
}
