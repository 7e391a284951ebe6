// Analytics events: plain value records that every holder copies by `size()` bytes. They carry
// no virtual table; the class record stored in the first field answers className, size and
// isKindOf, so a byte copy keeps its class.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/pipeline/ClassRecord.h"

class C_Event {
 public:
  // Event with the given id and times; flags 0.
  explicit C_Event(std::uint32_t eventId = 0, std::uint32_t begin = 0, std::uint32_t end = 0)
      : C_Event(&s_class, eventId, begin, end) {}

  const C_ClassRecord* className() const { return m_class; }
  // Bytes that a copy of the event takes (that of its own class).
  std::uint32_t size() const { return m_class->size; }
  bool isKindOf(const C_ClassRecord* record) const { return classIsKindOf(m_class, record); }

  // Begin and end time := t.
  void setTime(std::uint32_t t) { beginTime = endTime = t; }
  void setEndTime(std::uint32_t t) { endTime = t; }

  static const C_ClassRecord s_class;

 protected:
  C_Event(const C_ClassRecord* record, std::uint32_t eventId, std::uint32_t begin,
          std::uint32_t end)
      : m_class(record), flags(0), id(eventId), beginTime(begin), endTime(end) {}

 private:
  const C_ClassRecord* m_class;

 public:
  std::uint32_t flags;      // kEventFlagReport | kEventFlagCount, set by external rules
  std::uint32_t id;         // kind << 16 | number
  std::uint32_t beginTime;  // 90 kHz time stamps
  std::uint32_t endTime;
};

// An event about one object (or face): object id, a kind-dependent value and the object's box.
class C_EventZAM : public C_Event {
 public:
  explicit C_EventZAM(std::uint32_t eventId = 0, std::uint32_t begin = 0, std::uint32_t end = 0)
      : C_Event(&s_class, eventId, begin, end) {}

  void setObjectId(std::uint32_t id_) { objectId = id_; }
  void setValue(std::uint32_t v) { value = v; }
  void setBox(std::uint32_t l, std::uint32_t t, std::uint32_t r, std::uint32_t b) {
    left = l;
    top = t;
    right = r;
    bottom = b;
  }

  static const C_ClassRecord s_class;

 protected:
  C_EventZAM(const C_ClassRecord* record, std::uint32_t eventId, std::uint32_t begin,
             std::uint32_t end)
      : C_Event(record, eventId, begin, end) {}

 public:
  std::uint32_t objectId = 0;
  std::uint32_t value = 0;
  std::uint32_t left = 0;
  std::uint32_t top = 0;
  std::uint32_t right = 0;
  std::uint32_t bottom = 0;
};

inline const C_ClassRecord C_Event::s_class{"C_Event", nullptr, sizeof(C_Event)};
inline const C_ClassRecord C_EventZAM::s_class{"C_EventZAM", &C_Event::s_class,
                                               sizeof(C_EventZAM)};

static_assert(std::is_trivially_copyable_v<C_Event> && !std::is_polymorphic_v<C_Event>);
static_assert(std::is_trivially_copyable_v<C_EventZAM> && !std::is_polymorphic_v<C_EventZAM>);
