#include "common/vcd/config/ZAMConfigConverters_motion.h"

#include "common/vcd/config/ZAMCheckerTables.h"
#include "common/vcd/config/ZAMConfigPatches.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "common/vcd/stream/VCDImageFormat.h"

namespace {

// The cell grid that blocks of `version` carry: the mask header of the tag 8 default of the
// version's checker (the checker demands masks of that size), else the version's image format.
void targetGrid(std::uint32_t version, std::uint8_t (&grid)[6]) {
  constexpr std::uint32_t kMaskOffset = 4 + 9;  // entry header, image size and three settings
  if (const ZAMCheckerTableInfo* table = findZamCheckerTable(version)) {
    for (const ZAMCheckerTableEntry& entry : table->entries) {
      if (entry.tag == zamtag::SettingsBlockBasedVMD && entry.defaultEntry) {
        for (unsigned i = 0; i < 6; ++i) grid[i] = entry.defaultEntry[kMaskOffset + i];
        return;
      }
    }
  }
  C_VCDImageFormat format;
  format.setConfigVersion(version);
  format.getGridHeader(grid);
}

}  // namespace

// The derived check byte of the tamper patch has no reader in this system and is not kept.
bool motion4_to_motion5::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  split->container(C_ZAMSplitConfig::kRuleScript).clear();
  writeToVersion(*split);
  std::uint8_t* block = split->getBlock(C_ZAMSplitConfig::kAnalysis);
  return zamPatchTamperToTag18(block) && zamPatchTamperCheckFlags(block, nullptr);
}

bool motion5_to_motion6::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  split->container(C_ZAMSplitConfig::kRuleScript).clear();
  writeToVersion(*split);
  return zamPatchTamperTwoChecks(split->getBlock(C_ZAMSplitConfig::kAnalysis));
}

// Motion 7 has the 20 x 16 grid of 8-pixel cells: the tamper mask is reset to it and the
// block-motion mask laid onto it (the checker of motion 7 demands that size for tag 8).
bool motion6_to_motion7::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  split->container(C_ZAMSplitConfig::kRuleScript).clear();
  std::uint8_t* block = split->getBlock(C_ZAMSplitConfig::kAnalysis);
  if (!zamPatchTamperFullGrid(block)) return false;
  writeToVersion(*split);
  std::uint8_t grid[6];
  targetGrid(getToVersion(), grid);
  return zamPatchTamperTwoChecks(block) && zamPatchMasksToGrid(block, grid, false);
}

// The masks take the grid of the version they are converted to (for HD 29 x 15 cells over
// 160 x 90, the image that the converters into the 6.x generation assume for it).
bool C_ZAMMotion6To8Step::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  split->container(C_ZAMSplitConfig::kRuleScript).clear();
  writeToVersion(*split);
  std::uint8_t grid[6];
  targetGrid(getToVersion(), grid);
  return zamPatchMasksToGrid(split->getBlock(C_ZAMSplitConfig::kAnalysis), grid, true);
}
