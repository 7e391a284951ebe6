// C_ZAMConfigMerger copies groups of tags ("Tamper Settings" 1, "Ryl Tasks" 2, "Global
// Settings" 4) from a source configuration into a destination of the same version, container
// by container: the destination loses its entries of the group and receives the source's, in
// the source's order. Both configurations must be, or stand for (chameleons), split
// configurations. A merge that fails leaves the destination exactly as it was.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfiguration.h"

class C_ZAMConfigMerger {
 public:
  virtual ~C_ZAMConfigMerger();

  // Runs the groups selected by flags in the order 1, 2, 4; false when the versions differ
  // (also with flags 0), a configuration is no split configuration, or a group does not fit.
  virtual bool merge(C_ZAMConfiguration& destination, C_ZAMConfiguration& source,
                     std::uint32_t flags);
  // One group each, with the same rules.
  virtual bool mergeTamperSettings(C_ZAMConfiguration& destination, C_ZAMConfiguration& source);
  virtual bool mergeTasks(C_ZAMConfiguration& destination, C_ZAMConfiguration& source);
  virtual bool mergeGlobalSettings(C_ZAMConfiguration& destination, C_ZAMConfiguration& source);
};
