// Version converters of the motion engine from generation 4 to 9.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMDefaultConfigVersionManager.h"

// 4 -> 5: the old tamper tag 1 becomes tag 18 with new check flags.
class motion4_to_motion5 : public C_ZAMDefaultConfigVersionManager {
 public:
  motion4_to_motion5() : C_ZAMDefaultConfigVersionManager(0xB0C20004, 0xB0C20005) {}

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// 5 -> 6: tag 18 gets two check entries.
class motion5_to_motion6 : public C_ZAMDefaultConfigVersionManager {
 public:
  motion5_to_motion6() : C_ZAMDefaultConfigVersionManager(0xB0C20005, 0xB0C20006) {}

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// 6 -> 7: the tamper mask gets the 20 x 16 grid, then two check entries.
class motion6_to_motion7 : public C_ZAMDefaultConfigVersionManager {
 public:
  motion6_to_motion7() : C_ZAMDefaultConfigVersionManager(0xB0C20006, 0xB0C20007) {}

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

// 6 -> 8 outside PAL: the masks of tags 8 and 18 are laid onto the to version's cell grid.
class C_ZAMMotion6To8Step : public C_ZAMDefaultConfigVersionManager {
 public:
  using C_ZAMDefaultConfigVersionManager::C_ZAMDefaultConfigVersionManager;

 protected:
  bool convertStep(C_ZAMConfiguration& configuration) override;
};

using motion6_to_motion8PAL = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0xB0C20006, 0xB0C20008>;
using motion6_to_motion8NTSC = C_ZAMConverterFor<C_ZAMMotion6To8Step, 0xB0C20106, 0xB0C20108>;
using motion6_to_motion8VGA = C_ZAMConverterFor<C_ZAMMotion6To8Step, 0xB0C20206, 0xB0C20208>;
using motion6_to_motion8HD = C_ZAMConverterFor<C_ZAMMotion6To8Step, 0xB0C20506, 0xB0C20508>;
using motion7_to_motion9PAL = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0xB0C20007, 0xB0C20009>;
using motion7_to_motion9NTSC = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0xB0C20107, 0xB0C20109>;
using motion7_to_motion9VGA = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0xB0C20407, 0xB0C20409>;
using motion7_to_motion9HD = C_ZAMConverterFor<C_ZAMDefaultConfigVersionManager, 0xB0C20307, 0xB0C20309>;
