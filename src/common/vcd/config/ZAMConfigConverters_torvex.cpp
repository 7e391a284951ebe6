/*
 * Carries a torvex configuration from one version to the next by editing its analysis block and
 * rule-script block in place. A step gets the split form, writes the to version, patches the tags
 * and gives up at the first patch that fails. Up to 1.3 and 2.1 the rules stay as records in the
 * analysis block and the rule-script block is emptied. The steps 1.3 -> 4 and 2 -> 3 turn those
 * records into a script, and the later steps work on both blocks.
 */
#include "common/vcd/config/ZAMConfigConverters_torvex.h"

#include <cstring>

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMBlockEdit.h"
#include "common/vcd/config/ZAMConfigConverter_torvex2_to_ruleengine3.h"
#include "common/vcd/config/ZAMConfigPatches.h"
#include "common/vcd/config/ZAMSplitConfig.h"

namespace {

// Version 2.1 takes the first three bytes (0xC0, 0x00, 0x14), version 4 all four.
constexpr std::uint8_t kTag9Default[] = {0xC0, 0x00, 0x14, 0x00};  // flags 0xC0, value 20, extra 0
constexpr std::uint8_t kTag9Grown[] = {0x00, 0x00, 0x14, 0x00};    // flags 0, value 20, extra 0
constexpr std::uint8_t kTag13Default[] = {0x00, 0x01, 0x00};
// Both routes into version 0x00070001, from 1.3 and from 3.5, use these two bytes.
constexpr std::uint8_t kTag24Default[] = {12, 17};

// Tags of the old rule settings, gone once they are a rule script.
constexpr std::uint16_t kOldRuleTags[] = {15, 14, 2, 3, 4, 5, 6, 10, 11, 12, 4096, 4097};
// For steps that stay before the script conversion: the other old rule tags must remain in the
// block, since that conversion reads them later.
constexpr std::uint16_t kRawTags[] = {15, 14};

std::uint8_t* analysisBlock(C_ZAMSplitConfig& split) { return split.getBlock(C_ZAMSplitConfig::kAnalysis); }

// N is deduced from the array, so the count cannot drift from the tag list.
template <std::size_t N>
void removeTags(std::uint8_t* block, const std::uint16_t (&tags)[N]) {
  removeConfigTags(block, kZamBlockSize, tags, N);
}

}  // namespace

bool convertOldRulesToScriptBlock(C_ZAMSplitConfig& split) {
  // Allocated because the object holds 256 records and an 8096-byte text, a lot for the stack.
  auto* converter = vcdNew<C_ZAMConfigConverter_torvex2_to_ruleengine3>(__FILE__, __LINE__);
  if (!converter) return false;
  // The script is built in a local block, so a failed conversion leaves the configuration as it
  // was.
  std::uint8_t block[kZamBlockSize] = {};
  std::uint32_t length = sizeof block;
  const bool ok = converter->loadSettings(analysisBlock(split), kZamBlockSize) &&
                  converter->writeScriptBlock(block, length);
  vcdDelete(__FILE__, __LINE__, converter);
  // Copies the whole block, not just length bytes, so nothing of an earlier script remains behind
  // the new one.
  if (ok) std::memcpy(split.getBlock(C_ZAMSplitConfig::kRuleScript), block, sizeof block);
  return ok;
}

bool torvex1_1_to_torvex2_1::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  split->container(C_ZAMSplitConfig::kRuleScript).clear();
  writeToVersion(*split);
  std::uint8_t* block = analysisBlock(*split);
  removeTags(block, kRawTags);
  // The length 3 is deliberate: tag 9 gets its fourth byte in the step 2 -> 3.
  return zamAppendEntry(block, zamtag::AnalysisFlags, kTag9Default, 3) &&
         zamAppendEntry(block, zamtag::Tag13, kTag13Default, sizeof kTag13Default);
}

// The derived check byte of the tamper patch has no reader in this system and is not kept.
bool torvex1_1_to_torvex1_2::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  split->container(C_ZAMSplitConfig::kRuleScript).clear();
  writeToVersion(*split);
  std::uint8_t* block = analysisBlock(*split);
  removeTags(block, kRawTags);
  return zamPatchTamperToTag18(block) && zamPatchTamperCheckFlags(block, nullptr);
}

bool torvex1_2_to_torvex1_3::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  split->container(C_ZAMSplitConfig::kRuleScript).clear();
  writeToVersion(*split);
  std::uint8_t* block = analysisBlock(*split);
  removeTags(block, kRawTags);
  return zamPatchTamperToTag18(block) && zamPatchTamperTwoChecks(block);
}

bool torvex1_3_to_torvex4::convertStep(C_ZAMConfiguration& configuration) {
  // The rules are converted before the version is written and the tags removed, because the
  // converter reads the old records from this same block. Tag 18 needs no patch here, as the step
  // 1.2 -> 1.3 already gave it two check entries.
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split || !convertOldRulesToScriptBlock(*split)) return false;
  writeToVersion(*split);
  std::uint8_t* block = analysisBlock(*split);
  removeTags(block, kOldRuleTags);
  return zamAppendEntry(block, zamtag::AnalysisFlags, kTag9Default, sizeof kTag9Default) &&
         zamAppendEntry(block, zamtag::Tag13, kTag13Default, sizeof kTag13Default) &&
         zamAppendEntry(block, zamtag::Tag24, kTag24Default, sizeof kTag24Default);
}

bool torvex2_to_torvex3::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split || !convertOldRulesToScriptBlock(*split)) return false;
  writeToVersion(*split);
  std::uint8_t* block = analysisBlock(*split);
  removeTags(block, kOldRuleTags);
  // A three-byte tag 9 from version 2.1 grows to four here; the step 4.5 -> 5.5 takes it to six.
  return zamPatchTamperToTag18(block) && zamPatchTamperCheckFlags(block, nullptr) &&
         extendConfigTag(block, kZamBlockSize, zamtag::AnalysisFlags, kTag9Grown, 4);
}

bool torvex3_to_torvex35::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  writeToVersion(*split);
  return zamMoveSharedTagsToScriptBlock(*split, 0x08000001);
}

bool torvex35_to_torvex4::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  writeToVersion(*split);
  std::uint8_t* block = analysisBlock(*split);
  return zamPatchTamperTwoChecks(block) &&
         extendConfigTag(block, kZamBlockSize, zamtag::Tag24, kTag24Default, 2) &&
         zamMoveSharedTagsToScriptBlock(*split, 0x08000102);
}

// Torvex 4.2 has the 20 x 16 grid of 8-pixel cells. The tamper settings live in the analysis
// block (the rule-script block never holds tag 18 at this version), so the grid patch is
// applied there; the camera record's mask is laid onto the same grid (the 4.2 checker demands
// that size for tag 0) before the camera record is copied into the rule-script block.
bool torvex4_to_torvex4_2::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  writeToVersion(*split);
  std::uint8_t* block = analysisBlock(*split);
  return zamPatchTamperFullGrid(block) && zamPatchCameraMaskToGrid(block, kZamGrid20x16) &&
         zamMoveSharedTagsToScriptBlock(*split, 0x08000101);
}

bool C_ZAMTorvex45To55Step::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  writeToVersion(*split);
  std::uint8_t* block = analysisBlock(*split);
  if (!zamPatchCameraToTag36(block) || !zamPatchAnalysisFlagsToSixBytes(block)) return false;
  // An empty rule-script block has no camera record to convert, so the step is complete once the
  // analysis block is patched.
  if (split->container(C_ZAMSplitConfig::kRuleScript).isEmpty()) return true;
  return zamPatchCameraToTag36(split->getBlock(C_ZAMSplitConfig::kRuleScript));
}
