#include "common/vcd/config/ZAMDefaultConfigVersionManager.h"

#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMSplitConfig.h"

bool C_ZAMDefaultConfigVersionManager::findConversionPath(std::uint32_t from, std::uint32_t to) {
  return from == m_fromVersion && to == m_toVersion;
}

bool C_ZAMDefaultConfigVersionManager::convert(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = splitOf(configuration);
  if (!split) return false;
  writeToVersion(*split);
  return true;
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
