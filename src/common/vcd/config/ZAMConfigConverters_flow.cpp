#include "common/vcd/config/ZAMConfigConverters_flow.h"

#include "common/vcd/config/ZAMConfigPatches.h"
#include "common/vcd/config/ZAMSplitConfig.h"

// The tamper settings live in the analysis block, so the grid patch is applied there.
bool flow4_to_flow4_2::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  writeToVersion(*split);
  return zamPatchTamperFullGrid(split->getBlock(C_ZAMSplitConfig::kAnalysis)) &&
         zamMoveSharedTagsToScriptBlock(*split, 0x08000101);
}
