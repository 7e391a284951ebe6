// The world state's counters: up to 32 event counters configured by counter tags (38), advanced
// by the events that the rule engine passes on for counting, and reported in the stream's
// Counter tag and through readCounterValues. Fixed records, nothing allocated.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfigRecords.h"

constexpr std::uint32_t kWorldStateCounterCount = 32;
constexpr std::uint32_t kCounterNameBytes = 64;  // 32 UTF-16 units, big-endian
constexpr std::uint32_t kCounterModeWrap = 1;    // other modes stop at the limit
// readCounterValues: the room it needs and fills at most, and the bytes of one entry.
constexpr std::uint32_t kCounterValuesRoom = 2028;
constexpr std::uint32_t kCounterValuesEntry = 70;
// Repeat the Counter tag at least this often (ticks), announce at most this often.
constexpr std::int32_t kCounterRefreshTicks = 180000;
constexpr std::int32_t kCounterAnnounceTicks = 90000;
constexpr std::int32_t kCounterAnnounceDrift = 5400000;
constexpr std::uint32_t kCounterAnnounceCatchUp = 5310000;

struct C_VCDWorldStateCounter {
  std::uint16_t id;
  std::uint16_t eventNumber;  // lower 16 bits of the event ids that advance it
  std::uint16_t eventClass;   // upper 16 bits of the configured event value (kept, not used)
  std::uint32_t start;
  std::uint32_t limit;
  std::uint32_t range;        // limit - start when the limit is above the start, else 0
  std::uint32_t current;
  std::uint32_t wraps;        // since the last frame end
  std::uint8_t reported;      // listed in the Counter tag and in readCounterValues
  std::uint32_t mode;         // kCounterModeWrap or stop at the limit
  std::uint8_t name[kCounterNameBytes];

  // current + range x wraps (at most 0xFFFFFFFF).
  std::uint32_t value() const;
};

class C_VCDWorldStateCounters {
 public:
  C_VCDWorldStateCounters() { clear(); }

  // Forgets every counter and the timers (configuration reset).
  void clear();
  // Decodes a counter tag payload and adds the counter; false (nothing added) when the payload
  // does not read, or the id is outside 1..32 or already used.
  bool addCounter(const std::uint8_t* payload, std::uint32_t length);
  bool isConfigured() const { return m_configured != 0; }

  // Advances every counter whose event number is the lower 16 bits of the id.
  void countEvent(std::uint32_t eventId);
  // Value of counter 1..32; 0 for an unused id.
  std::uint32_t getCounterValue(std::uint32_t id) const;
  // Sets counter 1..32 to a value clamped to its start..limit.
  void setCounterValue(std::uint32_t id, std::uint32_t value);
  // Every counter back to its start; the next frame reports and announces them.
  void resetCounters();

  // Frame hooks, in the wrapper's order: updateTime with each new frame time; at the frame end
  // frameRefresh, hasChanged (write the Counter tag), shouldAnnounce, frameDone.
  void updateTime(std::uint32_t time);
  bool hasChanged() const { return m_changed != 0; }
  void frameRefresh();
  bool shouldAnnounce();
  void frameDone();

  // The i-th reported counter (in the order they were added); false past the last.
  std::uint32_t reportedCount() const { return m_reportedCount; }
  bool getReportedCounter(std::uint32_t i, std::uint16_t& id, std::uint32_t& value,
                          const std::uint8_t*& name) const;
  // See I_VCDReadWorldState::readCounterValues.
  bool readCounterValues(std::uint8_t* buffer, std::uint32_t& size) const;

 private:
  C_VCDWorldStateCounter* counter(std::uint32_t id);
  const C_VCDWorldStateCounter* counter(std::uint32_t id) const;
  void onCounterChanged();
  void changed(const C_VCDWorldStateCounter& c) {
    if (c.reported != 0) onCounterChanged();
  }

  C_VCDWorldStateCounter m_counters[kWorldStateCounterCount];
  std::uint8_t m_configured;
  std::uint32_t m_usedIds;  // bit id - 1
  std::uint8_t m_order[kWorldStateCounterCount];
  std::uint8_t m_orderCount;
  std::uint8_t m_reported[kWorldStateCounterCount];
  std::uint8_t m_reportedCount;
  std::uint8_t m_changed;
  std::uint8_t m_announcePending;
  std::uint8_t m_timeInitialised;
  std::uint32_t m_lastChange;
  std::uint32_t m_currentTime;
  std::uint32_t m_lastAnnouncement;
};
