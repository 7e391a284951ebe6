/*
 * Builds one object that owns the converters and checkers and registers their addresses with its
 * base graph. Construction takes three passes: converters become edges, checker tables become
 * checkers on the nodes, and converters then get the checker of their target version. The last
 * pass compares versions that the second one fills in, so it must stay behind it. Memory for the
 * object comes from the tracked allocator, and the factory function gives null when that fails.
 */
#include "common/vcd/config/ZAMConversionGraph_Wrapper.h"

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMCheckerTables.h"

C_ZAMConversionGraph_Wrapper::C_ZAMConversionGraph_Wrapper() {
  C_ZAMDefaultConfigVersionManager* const converters[] = {
      &m_motion600_to_motion610, &m_torvex600_to_torvex610QMB6, &m_flow600_to_flow610,
      &m_motion590_to_motion610, &m_torvex590_to_torvex610, &m_flow590_to_flow610,
      &m_motion550QQVGA_to_motion610, &m_motion550QQQHD_to_motion610,
      &m_motion4_to_motion5, &m_motion5_to_motion6, &m_motion6_to_motion7,
      &m_motion6_to_motion8PAL, &m_motion6_to_motion8NTSC, &m_motion6_to_motion8VGA,
      &m_motion6_to_motion8HD, &m_motion7_to_motion9PAL, &m_motion7_to_motion9NTSC,
      &m_motion7_to_motion9VGA, &m_motion7_to_motion9HD,
      &m_torvex1_1_to_torvex2_1, &m_torvex1_1_to_torvex1_2, &m_torvex1_2_to_torvex1_3,
      &m_torvex2_to_torvex3, &m_torvex1_3_to_torvex4, &m_torvex3_to_torvex35,
      &m_torvex35_to_torvex4, &m_torvex4_to_torvex4_2, &m_torvex4_2_to_torvex45_Pal,
      &m_torvex4_2_to_torvex45_Ntsc, &m_torvex45_to_torvex55_Pal, &m_torvex45_to_torvex55_Ntsc,
      &m_torvex45_to_torvex55_Hd, &m_torvex45_to_torvex55_Sable, &m_torvex55_to_torvex56_Pal,
      &m_torvex55_to_torvex56_Ntsc, &m_torvex55_to_torvex56_Hd, &m_torvex55_to_torvex56_Sable,
      &m_flow4_to_flow4_2, &m_flow4_2_to_flow45_Pal, &m_flow4_2_to_flow45_Ntsc,
      &m_flow45_to_flow55_Pal, &m_flow45_to_flow55_Ntsc, &m_flow45_to_flow55_Hd,
      &m_flow45_to_flow55_Sable, &m_flow55_to_flow56_Pal, &m_flow55_to_flow56_Ntsc,
      &m_flow55_to_flow56_Hd, &m_flow55_to_flow56_Sable,
  };
  // A new converter needs a member, an entry in this list and a higher count here. The graph holds
  // 64 edges, so 48 converters leave room for 16 more.
  static_assert(sizeof converters / sizeof converters[0] == 48);
  // Construction failures only narrow what can be converted; they are traced by the graph.
  for (C_ZAMConfigVersionManager* converter : converters) {
    addConverter(converter->getFromVersion(), converter->getToVersion(), converter);
  }
  std::size_t i = 0;
  for (const ZAMCheckerTableInfo& table : zamCheckerTables()) {
    // Keeps the write inside m_checkers: a 63rd table would arrive with i at 62 and get no
    // checker.
    if (i == kCheckerCount) break;
    m_checkers[i] = C_ZAMConfigChecker(table.version, table.entries.data(),
                                       static_cast<std::uint32_t>(table.entries.size()),
                                       table.capabilityMask);
    // Fills the node an edge has already created for this version, or creates one for a version no
    // converter names.
    addConversionNode(table.version, &m_checkers[i]);
    ++i;
  }
  // Each converter judges its output with the checker of its to version's node, so that it
  // follows the device capabilities given to the graph.
  for (C_ZAMDefaultConfigVersionManager* converter : converters) {
    for (C_ZAMConfigChecker& checker : m_checkers) {
      if (checker.version() == converter->getToVersion()) converter->setTargetChecker(&checker);
    }
  }
}

void* C_ZAMConversionGraph_Wrapper::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return vcdMalloc("ZAMConfigManager", 2992, static_cast<unsigned int>(size), kVcdAllocDefaultAlignment,
                   kVcdAllocKindCore, kVcdAllocFlagsCore);
}

void* C_ZAMConversionGraph_Wrapper::operator new(std::size_t size) {
  // Inside the class this name finds the member overload, so plain new uses the tracked allocator
  // too.
  void* memory = operator new(size, std::nothrow);
  // Plain new must not return null, because the constructor would then run on a null address.
  if (!memory) throw std::bad_alloc();
  return memory;
}

void C_ZAMConversionGraph_Wrapper::operator delete(void* pointer) noexcept {
  vcdFree("ZAMConfigManager", 2992, pointer);
}

C_ZAMConversionGraph_Wrapper* make_ZAMConversionGraph_Wrapper() {
  return new (std::nothrow) C_ZAMConversionGraph_Wrapper();
}
