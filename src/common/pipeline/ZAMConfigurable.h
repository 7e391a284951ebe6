// A part configured from the payload of one configuration tag (geometric primitives,
// detectors, the world state's geometry component).
#pragma once

#include <cstdint>

class C_ZAMConfigurable {
 public:
  C_ZAMConfigurable() = default;
  virtual ~C_ZAMConfigurable() = default;

  // Decodes the tag payload (big-endian) and derives the run-time values; false when the
  // payload is short or a field is out of range, after which the object is unusable.
  virtual bool configure(const std::uint8_t* payload, std::uint32_t length) = 0;
};
