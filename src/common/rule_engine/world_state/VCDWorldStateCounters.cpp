/*
 * Keeps event counters in fixed slots, a counter's id minus 1 being its index, with one list for
 * the order of adding and one for the reported counters. Events and direct settings move a
 * counter; when a reported one moves, two flags go up, one for writing the values in this frame
 * and one for an announcement that is limited in rate. The time given to updateTime drives both
 * the periodic refresh and that limit. frameDone drops the change flag and the wraps, so values
 * have to be read before it.
 */
#include "common/rule_engine/world_state/VCDWorldStateCounters.h"

#include <cstring>

#include "common/rule_engine/image_geometry/MatrixTextHelpers.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

namespace {

constexpr std::uint32_t kCounterNameUnits = kCounterNameBytes / 2;

// The counter's name: UTF-8 (64 bytes, not necessarily terminated) into 31 UTF-16 units and a
// terminating 0, stored big-endian.
void storeName(C_VCDWorldStateCounter& c, const char* utf8) {
  // One byte longer than the field and zeroed, so a name that fills all 64 bytes still ends in 0.
  char source[kZamCounterNameSize + 1] = {};
  std::memcpy(source, utf8, kZamCounterNameSize);
  char16_t units[kCounterNameUnits] = {};
  utf8ToUtf16(source, units, kCounterNameUnits);
  for (std::uint32_t i = 0; i < kCounterNameUnits; ++i) {
    c.name[2 * i] = static_cast<std::uint8_t>(units[i] >> 8);
    c.name[2 * i + 1] = static_cast<std::uint8_t>(units[i] & 0xFF);
  }
}

void writeU32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

}  // namespace

// Worked out in 64 bits so that the sum cannot overflow before the cap is applied. With start 5,
// limit 10 and one wrap in this frame, a current of 5 gives 5 + 5 * 1 = 10, so the frame still
// shows the limit as reached.
std::uint32_t C_VCDWorldStateCounter::value() const {
  const std::uint64_t v = std::uint64_t{current} + std::uint64_t{range} * wraps;
  return v > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<std::uint32_t>(v);
}

void C_VCDWorldStateCounters::clear() {
  std::memset(m_counters, 0, sizeof m_counters);
  m_configured = 0;
  m_usedIds = 0;
  std::memset(m_order, 0, sizeof m_order);
  m_orderCount = 0;
  std::memset(m_reported, 0, sizeof m_reported);
  m_reportedCount = 0;
  m_changed = 0;
  m_announcePending = 0;
  m_timeInitialised = 0;
  m_lastChange = 0;
  m_currentTime = 0;
  m_lastAnnouncement = 0;
}

C_VCDWorldStateCounter* C_VCDWorldStateCounters::counter(std::uint32_t id) {
  // The range is tested first because the shift by id - 1 is only defined for ids 1 to 32.
  if (id < 1 || id > kWorldStateCounterCount || (m_usedIds & (1u << (id - 1))) == 0) return nullptr;
  return &m_counters[id - 1];
}

const C_VCDWorldStateCounter* C_VCDWorldStateCounters::counter(std::uint32_t id) const {
  return const_cast<C_VCDWorldStateCounters*>(this)->counter(id);
}

bool C_VCDWorldStateCounters::addCounter(const std::uint8_t* payload, std::uint32_t length) {
  ZAMConfig_CounterSettingsTag settings;
  C_VCDBitStreamReader reader(payload, length);
  if (payload == nullptr || !decodeZAMConfigCounterSettings(reader, settings)) return false;
  const std::uint32_t id = settings.id;
  if (id < 1 || id > kWorldStateCounterCount) {
    tracePrintf("ERROR invalid id %d\n", static_cast<int>(id));
    tracePuts("ERROR configureCounter\n");
    return false;
  }
  // Refusing used ids also bounds m_order and m_reported: an id enters each at most once, so 32
  // entries are enough.
  if ((m_usedIds & (1u << (id - 1))) != 0) {
    tracePrintf("ERROR id %d used before\n", static_cast<int>(id));
    tracePuts("ERROR configureCounter\n");
    return false;
  }
  C_VCDWorldStateCounter c;
  std::memset(&c, 0, sizeof c);
  c.id = settings.id;
  // A configured value of 0x00030007 gives event number 7 and class 3.
  c.eventNumber = static_cast<std::uint16_t>(settings.values[0] & 0xFFFF);
  c.eventClass = static_cast<std::uint16_t>(settings.values[0] >> 16);
  c.start = settings.values[1];
  c.limit = settings.values[2];
  // A limit at or below the start gives 0, so the subtraction cannot wrap around and wraps add
  // nothing in value().
  c.range = c.limit > c.start ? c.limit - c.start : 0;
  c.current = c.start;
  c.reported = settings.values[3] != 0 ? 1 : 0;
  c.mode = settings.values[4];
  storeName(c, settings.name);

  m_counters[id - 1] = c;
  m_usedIds |= 1u << (id - 1);
  m_order[m_orderCount++] = static_cast<std::uint8_t>(id - 1);
  if (c.reported != 0) m_reported[m_reportedCount++] = static_cast<std::uint8_t>(id - 1);
  m_configured = 1;
  return true;
}

void C_VCDWorldStateCounters::countEvent(std::uint32_t eventId) {
  if (m_configured == 0) return;
  // The class is not compared, so ids 0x00010007 and 0x00020007 both advance a counter for event
  // 7. Several counters may share a number.
  const std::uint16_t number = static_cast<std::uint16_t>(eventId & 0xFFFF);
  for (std::uint32_t i = 0; i < m_orderCount; ++i) {
    C_VCDWorldStateCounter& c = m_counters[m_order[i]];
    if (c.eventNumber != number) continue;
    if (c.mode == kCounterModeWrap) {
      ++c.current;
      // With start 0 and limit 3, the third event takes current from 2 to 3 and at once back to 0
      // with one wrap; value() is 3 until frameDone and 0 after it.
      if (c.current >= c.limit) {
        ++c.wraps;
        c.current = c.start;
      }
      changed(c);
    } else if (c.current < c.limit) {
      ++c.current;
      changed(c);
    }
  }
}

std::uint32_t C_VCDWorldStateCounters::getCounterValue(std::uint32_t id) const {
  const C_VCDWorldStateCounter* c = counter(id);
  return c != nullptr ? c->value() : 0;
}

void C_VCDWorldStateCounters::setCounterValue(std::uint32_t id, std::uint32_t value) {
  C_VCDWorldStateCounter* c = counter(id);
  if (c == nullptr) return;
  // The start wins if the limit lies below it. With start 5 and limit 10, a value of 3 becomes 5
  // and 20 becomes 10.
  std::uint32_t v = value < c->start ? c->start : value;
  if (v > c->limit) v = c->limit < c->start ? c->start : c->limit;
  if (v == c->current) return;
  // Reaching the limit in wrap mode counts as a wrap, as in countEvent, so current does not rest
  // on the limit.
  if (c->mode == kCounterModeWrap && v >= c->limit) {
    ++c->wraps;
    c->current = c->start;
  } else {
    c->current = v;
  }
  changed(*c);
}

void C_VCDWorldStateCounters::resetCounters() {
  for (std::uint32_t i = 0; i < m_orderCount; ++i) {
    C_VCDWorldStateCounter& c = m_counters[m_order[i]];
    c.current = c.start;
    c.wraps = 0;
  }
  m_changed = 1;
  m_announcePending = 1;
  m_timeInitialised = 1;
}

void C_VCDWorldStateCounters::onCounterChanged() {
  m_changed = 1;
  m_lastChange = m_currentTime;
  m_announcePending = 1;
}

void C_VCDWorldStateCounters::updateTime(std::uint32_t time) {
  m_currentTime = time;
  if (m_timeInitialised != 0) return;
  m_lastChange = time;
  // Set back by 180000 ticks, more than the 90000 that shouldAnnounce waits, so the first pending
  // announcement is not held back. An unsigned wrap-around at small times cancels out in the later
  // subtraction.
  m_lastAnnouncement = time - static_cast<std::uint32_t>(kCounterRefreshTicks);
  m_timeInitialised = 1;
}

void C_VCDWorldStateCounters::frameRefresh() {
  if (m_reportedCount == 0 || m_changed != 0) return;
  // The signed difference stays right when the 32-bit time wraps. A negative one is taken as a
  // jump backwards: it forces a refresh and makes the new time the base.
  const std::int32_t d = static_cast<std::int32_t>(m_currentTime - m_lastChange);
  if (d < 0) tracePrintf("Timejump (VCD) diff < 0 %d\n", d);
  if (d > kCounterRefreshTicks || d < 0) {
    m_changed = 1;
    m_lastChange = m_currentTime;
  }
}

bool C_VCDWorldStateCounters::shouldAnnounce() {
  const std::int32_t d = static_cast<std::int32_t>(m_currentTime - m_lastAnnouncement);
  if (m_announcePending == 0) {
    // While nothing is pending, the reference is pulled along before the signed difference can
    // overflow: 5400001 - 5310000 leaves 90001, still more than 90000, so the next change is
    // announced without delay.
    if (d > kCounterAnnounceDrift) m_lastAnnouncement += kCounterAnnounceCatchUp;
    return false;
  }
  // The pending flag stays up here, so a held-back announcement goes out in a later frame; only a
  // true result consumes it.
  if (d >= 0 && d <= kCounterAnnounceTicks) return false;
  if (d < 0) tracePrintf("Timejump (Message) diff < 0 %d\n", d);
  m_lastAnnouncement = m_currentTime;
  m_announcePending = 0;
  return true;
}

void C_VCDWorldStateCounters::frameDone() {
  m_changed = 0;
  for (std::uint32_t i = 0; i < m_orderCount; ++i) m_counters[m_order[i]].wraps = 0;
}

bool C_VCDWorldStateCounters::getReportedCounter(std::uint32_t i, std::uint16_t& id,
                                                 std::uint32_t& value,
                                                 const std::uint8_t*& name) const {
  if (i >= m_reportedCount) return false;
  const C_VCDWorldStateCounter& c = m_counters[m_reported[i]];
  id = c.id;
  value = c.value();
  // Points into the counter's own record, so the name lasts only until the counters are cleared.
  name = c.name;
  return true;
}

bool C_VCDWorldStateCounters::readCounterValues(std::uint8_t* buffer, std::uint32_t& size) const {
  if (buffer == nullptr || size < kCounterValuesRoom) {
    tracePrintf("C_VCDWorldState::readCounterValues failed because of size %d\n",
                static_cast<int>(size));
    return false;
  }
  std::memset(buffer, 0, size);
  std::uint32_t written = 1;
  std::uint8_t entries = 0;
  for (std::uint32_t i = 0; i < m_reportedCount; ++i) {
    // An entry is 1 byte of id, 1 zero byte, 64 of name and 4 of value. After 28 entries written
    // is 1 + 28 * 70 = 1961, and 1961 + 71 exceeds 2028, so a 29th reported counter is left out.
    if (written + kCounterValuesEntry + 1 > kCounterValuesRoom) break;
    const C_VCDWorldStateCounter& c = m_counters[m_reported[i]];
    std::uint8_t* p = buffer + written;
    p[0] = static_cast<std::uint8_t>(c.id);
    p[1] = 0;
    std::memcpy(p + 2, c.name, kCounterNameBytes);
    writeU32(p + 2 + kCounterNameBytes, c.value());
    written += kCounterValuesEntry;
    ++entries;
  }
  // The count says what follows, so a reader never walks past the entries written.
  buffer[0] = entries;
  size = written;
  return true;
}
