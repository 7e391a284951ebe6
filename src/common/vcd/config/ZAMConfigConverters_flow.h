// Version converters of the flow engine from generation 4 to 5.6.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMDefaultConfigVersionManager.h"

// 4 -> 4.2: the tamper mask gets the 20 x 16 grid; tags 0 and 23 go to the rule-script block
// (version 0x08000101).
class flow4_to_flow4_2 : public C_ZAMDefaultConfigVersionManager {
 public:
  // The version pair is fixed in the constructor, while the aliases below pass theirs as template
  // arguments. The to version 0x00080002 is the from version of flow4_2_to_flow45_Pal, so the two
  // steps can follow each other.
  flow4_to_flow4_2() : C_ZAMDefaultConfigVersionManager(0x00080001, 0x00080002) {}

 protected:
  // Returns false when the configuration has no split form or a patch fails. The to version is
  // written before the patches, so after false the configuration may be partly converted and its
  // version number alone does not prove success.
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

using flow4_2_to_flow45_Pal = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00080002, 0x00080003>;
using flow4_2_to_flow45_Ntsc = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00080102, 0x00080103>;
using flow45_to_flow55_Pal = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00080003, 0x00080004>;
using flow45_to_flow55_Ntsc = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00080103, 0x00080104>;
using flow45_to_flow55_Hd = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00080303, 0x00080304>;
using flow45_to_flow55_Sable = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00080403, 0x00080404>;
using flow55_to_flow56_Pal = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00080004, 0x00080005>;
using flow55_to_flow56_Ntsc = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00080104, 0x00080105>;
using flow55_to_flow56_Hd = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00080304, 0x00080305>;
using flow55_to_flow56_Sable = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00080404, 0x00080405>;
