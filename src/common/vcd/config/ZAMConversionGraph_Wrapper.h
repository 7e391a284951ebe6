// The conversion graph of the plug-in: all 48 version converters and the checkers of all 62
// known versions, wired together at construction.
#pragma once

#include <cstddef>
#include <new>

#include "common/vcd/config/ZAMConfigChecker.h"
#include "common/vcd/config/ZAMConfigConverters_6x.h"
#include "common/vcd/config/ZAMConfigConverters_flow.h"
#include "common/vcd/config/ZAMConfigConverters_motion.h"
#include "common/vcd/config/ZAMConfigConverters_torvex.h"
#include "common/vcd/config/ZAMConversionGraph.h"

// The base graph does the searching and converting; this class adds the storage, the wiring and
// the allocation. Nodes, edges and converters hold plain pointers to members of this same object,
// so it must stay at its address, which the deleted copy operations of the base ensure.
class C_ZAMConversionGraph_Wrapper : public C_ZAMConversionGraph {
 public:
  // Sizes m_checkers and limits the constructor's table loop, so it must grow with the tables. The
  // graph has 64 nodes, which leaves two for versions that only converters name.
  static constexpr std::size_t kCheckerCount = 62;

  // Leaves no version marked, so convert gives false until findConversionPath or canConvertTo has
  // run.
  C_ZAMConversionGraph_Wrapper();

  // Allocation through the tracked allocator: the nothrow form gives null on failure.
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  // Has to be declared as well, since a class with its own operator new hides the global forms. It
  // throws std::bad_alloc instead of giving null.
  static void* operator new(std::size_t size);
  // Releases memory from both forms of new.
  static void operator delete(void* pointer) noexcept;

 private:
  // The constructor puts the addresses of these members in one array, so each converter type must
  // derive from C_ZAMDefaultConfigVersionManager. Edges are added in the order of that array, not
  // in the order of declaration.
  motion600_to_motion610 m_motion600_to_motion610;
  torvex600_to_torvex610QMB6 m_torvex600_to_torvex610QMB6;
  flow600_to_flow610 m_flow600_to_flow610;
  motion590_to_motion610 m_motion590_to_motion610;
  torvex590_to_torvex610 m_torvex590_to_torvex610;
  flow590_to_flow610 m_flow590_to_flow610;
  motion550QQVGA_to_motion610 m_motion550QQVGA_to_motion610;
  motion550QQQHD_to_motion610 m_motion550QQQHD_to_motion610;
  motion4_to_motion5 m_motion4_to_motion5;
  motion5_to_motion6 m_motion5_to_motion6;
  motion6_to_motion7 m_motion6_to_motion7;
  motion6_to_motion8PAL m_motion6_to_motion8PAL;
  motion6_to_motion8NTSC m_motion6_to_motion8NTSC;
  motion6_to_motion8VGA m_motion6_to_motion8VGA;
  motion6_to_motion8HD m_motion6_to_motion8HD;
  motion7_to_motion9PAL m_motion7_to_motion9PAL;
  motion7_to_motion9NTSC m_motion7_to_motion9NTSC;
  motion7_to_motion9VGA m_motion7_to_motion9VGA;
  motion7_to_motion9HD m_motion7_to_motion9HD;
  torvex1_1_to_torvex2_1 m_torvex1_1_to_torvex2_1;
  torvex1_1_to_torvex1_2 m_torvex1_1_to_torvex1_2;
  torvex1_2_to_torvex1_3 m_torvex1_2_to_torvex1_3;
  torvex2_to_torvex3 m_torvex2_to_torvex3;
  torvex1_3_to_torvex4 m_torvex1_3_to_torvex4;
  torvex3_to_torvex35 m_torvex3_to_torvex35;
  torvex35_to_torvex4 m_torvex35_to_torvex4;
  torvex4_to_torvex4_2 m_torvex4_to_torvex4_2;
  torvex4_2_to_torvex45_Pal m_torvex4_2_to_torvex45_Pal;
  torvex4_2_to_torvex45_Ntsc m_torvex4_2_to_torvex45_Ntsc;
  torvex45_to_torvex55_Pal m_torvex45_to_torvex55_Pal;
  torvex45_to_torvex55_Ntsc m_torvex45_to_torvex55_Ntsc;
  torvex45_to_torvex55_Hd m_torvex45_to_torvex55_Hd;
  torvex45_to_torvex55_Sable m_torvex45_to_torvex55_Sable;
  torvex55_to_torvex56_Pal m_torvex55_to_torvex56_Pal;
  torvex55_to_torvex56_Ntsc m_torvex55_to_torvex56_Ntsc;
  torvex55_to_torvex56_Hd m_torvex55_to_torvex56_Hd;
  torvex55_to_torvex56_Sable m_torvex55_to_torvex56_Sable;
  flow4_to_flow4_2 m_flow4_to_flow4_2;
  flow4_2_to_flow45_Pal m_flow4_2_to_flow45_Pal;
  flow4_2_to_flow45_Ntsc m_flow4_2_to_flow45_Ntsc;
  flow45_to_flow55_Pal m_flow45_to_flow55_Pal;
  flow45_to_flow55_Ntsc m_flow45_to_flow55_Ntsc;
  flow45_to_flow55_Hd m_flow45_to_flow55_Hd;
  flow45_to_flow55_Sable m_flow45_to_flow55_Sable;
  flow55_to_flow56_Pal m_flow55_to_flow56_Pal;
  flow55_to_flow56_Ntsc m_flow55_to_flow56_Ntsc;
  flow55_to_flow56_Hd m_flow55_to_flow56_Hd;
  flow55_to_flow56_Sable m_flow55_to_flow56_Sable;

  // Default-constructed first, then assigned from the tables in the constructor. The fixed array
  // keeps each element's address stable for the nodes and converters that point to it. As the last
  // member it is destroyed first, so a converter's destructor must not use its target checker.
  C_ZAMConfigChecker m_checkers[kCheckerCount];
};

// A new conversion graph with every converter and checker; null when it cannot be allocated.
// Delete it with delete.
C_ZAMConversionGraph_Wrapper* make_ZAMConversionGraph_Wrapper();
