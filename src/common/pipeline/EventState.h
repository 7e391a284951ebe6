// The alarm state of one frame, for the event engine.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/pipeline/Event.h"

class C_EventState : public C_Event {
 public:
  // The id and both times are 0. Passing this class's own record makes size() include alarmFlags,
  // so byte copies keep them.
  explicit C_EventState(std::uint32_t flags_ = 0) : C_Event(&s_class, 0, 0, 0), alarmFlags(flags_) {}

  static const C_ClassRecord s_class;

  std::uint32_t alarmFlags;
};

inline const C_ClassRecord C_EventState::s_class{"C_EventState", &C_Event::s_class,
                                                 sizeof(C_EventState)};
// Events are copied as raw bytes, which requires a trivially copyable type.
static_assert(std::is_trivially_copyable_v<C_EventState>);
