// The alarm bits of one object in one frame, for the event engine: the object, the bits of the
// tasks that alarm on it and its box as the world state holds it.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/pipeline/Event.h"

class C_EventAlarmState : public C_Event {
 public:
  C_EventAlarmState(std::uint32_t object = 0, std::uint32_t bits = 0, std::int32_t l = 0,
                    std::int32_t t = 0, std::int32_t r = 0, std::int32_t b = 0)
      : C_Event(&s_class, 0, 0, 0), objectId(object), alarmBits(bits), left(l), top(t), right(r),
        bottom(b) {}

  static const C_ClassRecord s_class;

  std::uint32_t objectId;
  std::uint32_t alarmBits;  // bit n - 1: task n
  std::int32_t left;
  std::int32_t top;
  std::int32_t right;
  std::int32_t bottom;
};

inline const C_ClassRecord C_EventAlarmState::s_class{"C_EventAlarmState", &C_Event::s_class,
                                                      sizeof(C_EventAlarmState)};
static_assert(std::is_trivially_copyable_v<C_EventAlarmState>);
