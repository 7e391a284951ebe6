// Version converters of the torvex engine from generation 1.1 to 5.6. Each converts a
// configuration of its from version into one of its to version and returns false when a step
// fails (the configuration may then be partly converted; see C_ZAMDefaultConfigVersionManager).
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMDefaultConfigVersionManager.h"

class C_ZAMSplitConfig;

// The old rule records of the analysis block become the rule-script block (version 0x08000001);
// false, with the configuration unchanged, when they cannot be converted.
bool convertOldRulesToScriptBlock(C_ZAMSplitConfig& split);

// 1.1 -> 2.1: tags 14 and 15 removed, tags 9 and 13 added.
class torvex1_1_to_torvex2_1 : public C_ZAMDefaultConfigVersionManager {
 public:
  torvex1_1_to_torvex2_1() : C_ZAMDefaultConfigVersionManager(0x00010001, 0x00020001) {}

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// 1.1 -> 1.2: tags 14 and 15 removed, the old tamper tag 1 becomes tag 18 with new check flags.
class torvex1_1_to_torvex1_2 : public C_ZAMDefaultConfigVersionManager {
 public:
  torvex1_1_to_torvex1_2() : C_ZAMDefaultConfigVersionManager(0x00010001, 0x00010002) {}

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// 1.2 -> 1.3: tags 14 and 15 removed, tag 18 gets two check entries.
class torvex1_2_to_torvex1_3 : public C_ZAMDefaultConfigVersionManager {
 public:
  torvex1_2_to_torvex1_3() : C_ZAMDefaultConfigVersionManager(0x00010002, 0x00010003) {}

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// 1.3 -> 4: the old rules become a rule script; their tags go; tags 9, 13 and 24 are added.
class torvex1_3_to_torvex4 : public C_ZAMDefaultConfigVersionManager {
 public:
  torvex1_3_to_torvex4() : C_ZAMDefaultConfigVersionManager(0x00010003, 0x00070001) {}

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// 2 -> 3: the old rules become a rule script; tag 1 becomes tag 18; tag 9 grows to 4 bytes.
class torvex2_to_torvex3 : public C_ZAMDefaultConfigVersionManager {
 public:
  torvex2_to_torvex3() : C_ZAMDefaultConfigVersionManager(0x00020001, 0x00030001) {}

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// 3 -> 3.5: tags 0 and 23 are copied into the rule-script block (version 0x08000001).
class torvex3_to_torvex35 : public C_ZAMDefaultConfigVersionManager {
 public:
  torvex3_to_torvex35() : C_ZAMDefaultConfigVersionManager(0x00030001, 0x00060001) {}

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// 3.5 -> 4: two check entries, tag 24 added, tags 0 and 23 copied (script version 0x08000102).
class torvex35_to_torvex4 : public C_ZAMDefaultConfigVersionManager {
 public:
  torvex35_to_torvex4() : C_ZAMDefaultConfigVersionManager(0x00060001, 0x00070001) {}

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// 4 -> 4.2: the tamper mask gets the full 20 x 16 grid and the camera record's mask is laid
// onto it; tags 0 and 23 copied (0x08000101).
class torvex4_to_torvex4_2 : public C_ZAMDefaultConfigVersionManager {
 public:
  torvex4_to_torvex4_2() : C_ZAMDefaultConfigVersionManager(0x00070001, 0x00070002) {}

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// 4.5 -> 5.5: tag 0 becomes tag 36 in both blocks, tag 9 grows to six bytes.
class C_ZAMTorvex45To55Step : public C_ZAMDefaultConfigVersionManager {
 public:
  using C_ZAMDefaultConfigVersionManager::C_ZAMDefaultConfigVersionManager;

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

using torvex4_2_to_torvex45_Pal = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00070002, 0x00070003>;
using torvex4_2_to_torvex45_Ntsc = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x00070102, 0x00070103>;
using torvex45_to_torvex55_Pal = C_ZAMConverterFor<C_ZAMTorvex45To55Step, 0x00070003, 0x000A0001>;
using torvex45_to_torvex55_Ntsc = C_ZAMConverterFor<C_ZAMTorvex45To55Step, 0x00070103, 0x000A0101>;
using torvex45_to_torvex55_Hd = C_ZAMConverterFor<C_ZAMTorvex45To55Step, 0x00070303, 0x000A0301>;
using torvex45_to_torvex55_Sable = C_ZAMConverterFor<C_ZAMTorvex45To55Step, 0x00070403, 0x000A0401>;
using torvex55_to_torvex56_Pal = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x000A0001, 0x000A0002>;
using torvex55_to_torvex56_Ntsc = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x000A0101, 0x000A0102>;
using torvex55_to_torvex56_Hd = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x000A0301, 0x000A0302>;
using torvex55_to_torvex56_Sable = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0x000A0401, 0x000A0402>;
