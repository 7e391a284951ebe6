// Announces a new configuration to the event engine: its version id and the image size.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/pipeline/Event.h"

class C_EventConfig : public C_Event {
 public:
  explicit C_EventConfig(std::uint32_t version = 0, std::uint16_t width = 0, std::uint16_t height = 0)
      : C_Event(&s_class, 0, 0, 0), configVersion(version), imageWidth(width), imageHeight(height) {}

  static const C_ClassRecord s_class;

  std::uint32_t configVersion;
  std::uint16_t imageWidth;
  std::uint16_t imageHeight;
};

inline const C_ClassRecord C_EventConfig::s_class{"C_EventConfig", &C_Event::s_class,
                                                  sizeof(C_EventConfig)};
static_assert(std::is_trivially_copyable_v<C_EventConfig>);
