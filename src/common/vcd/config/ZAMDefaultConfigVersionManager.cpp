/*
 * Runs a single conversion between two fixed versions and reports success only after a checker has
 * accepted the result. The step edits the split configuration in place, then the output goes to
 * the checker that was set, or to a temporary one built from the table of the target version. A
 * derived converter replaces the step but keeps this order, because convert is final.
 */
#include "common/vcd/config/ZAMDefaultConfigVersionManager.h"

#include "common/vcd/config/ZAMCheckerTables.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMSplitConfig.h"

bool C_ZAMDefaultConfigVersionManager::findConversionPath(std::uint32_t from, std::uint32_t to) {
  // Matches the exact pair only: a converter from A to B answers false for A to C, even if another
  // converter leads from B to C.
  return from == m_fromVersion && to == m_toVersion;
}

bool C_ZAMDefaultConfigVersionManager::convert(C_ZAMConfiguration& configuration) {
  return convertStep(configuration) && checkOutput(configuration);
}

bool C_ZAMDefaultConfigVersionManager::convertStep(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  writeToVersion(*split);
  return true;
}

bool C_ZAMDefaultConfigVersionManager::checkOutput(C_ZAMConfiguration& configuration) {
  // A checker that was set takes precedence, and its verdict is final: the table is not consulted
  // after a refusal.
  if (m_targetChecker != nullptr) return m_targetChecker->check(configuration);
  const ZAMCheckerTableInfo* table = findZamCheckerTable(m_toVersion);
  if (table == nullptr) return false;  // a version without table has no checker that accepts it
  C_ZAMConfigChecker checker(m_toVersion, table->entries.data(),
                             static_cast<std::uint32_t>(table->entries.size()), table->capabilityMask);
  return checker.check(configuration);
}

std::uint32_t C_ZAMDefaultConfigVersionManager::getConvertibleVersions(std::uint32_t* out,
                                                                        std::uint32_t capacity) {
  if (capacity == 0 || !out) return 0;
  out[0] = m_toVersion;
  return 1;
}

C_ZAMSplitConfig* C_ZAMDefaultConfigVersionManager::splitOf(C_ZAMConfiguration& configuration) {
  return C_ZAMConfigChameleon::splitConfigOf(configuration);
}

void C_ZAMDefaultConfigVersionManager::writeToVersion(C_ZAMSplitConfig& split) const {
  split.container(C_ZAMSplitConfig::kAnalysis).setVersion(m_toVersion);
}
