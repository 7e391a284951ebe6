// A system event: an event id with its times and one further word, in the place where a
// C_EventZAM holds its object id (the SystemEvent tag carries it there).
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/pipeline/Event.h"

class C_EventSystem : public C_Event {
 public:
  explicit C_EventSystem(std::uint32_t eventId = 0, std::uint32_t begin = 0, std::uint32_t end = 0,
                         std::uint32_t word = 0)
      : C_Event(&s_class, eventId, begin, end), value(word) {}

  static const C_ClassRecord s_class;

  std::uint32_t value;
};

inline const C_ClassRecord C_EventSystem::s_class{"C_EventSystem", &C_Event::s_class,
                                                  sizeof(C_EventSystem)};
static_assert(std::is_trivially_copyable_v<C_EventSystem>);
