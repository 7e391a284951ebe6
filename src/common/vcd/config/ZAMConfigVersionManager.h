// Common interface of the configuration checkers, the version converters and the conversion
// graph. Every operation has a refusing default (false or 0); each kind overrides its own.
#pragma once

#include <cstdint>

class C_ZAMConfiguration;

class C_ZAMConfigVersionManager {
 public:
  virtual ~C_ZAMConfigVersionManager() = default;

  // Adapts to the device's capability word (high 16 bits: which low bits are given).
  virtual bool setDeviceCapabilities(std::uint32_t /*capabilities*/) { return false; }
  // Checks and repairs a configuration of the manager's version; false when it cannot.
  virtual bool check(C_ZAMConfiguration& /*configuration*/) { return false; }
  // True when a conversion from `from` to `to` exists (the graph also marks the way).
  virtual bool findConversionPath(std::uint32_t /*from*/, std::uint32_t /*to*/) { return false; }
  // True when the manager can produce `version` (the graph marks what reaches it).
  virtual bool canConvertTo(std::uint32_t /*version*/) { return false; }
  // Converts the configuration one step (a converter) or along the marked way (the graph).
  virtual bool convert(C_ZAMConfiguration& /*configuration*/) { return false; }
  // Number of versions convertible into the current target.
  virtual std::uint32_t getConvertibleVersionCount() { return 0; }
  // Writes at most `capacity` of those versions into `out`; returns how many were written.
  virtual std::uint32_t getConvertibleVersions(std::uint32_t* /*out*/, std::uint32_t /*capacity*/) {
    return 0;
  }
  virtual std::uint32_t getFromVersion() { return 0; }
  virtual std::uint32_t getToVersion() { return 0; }
};
