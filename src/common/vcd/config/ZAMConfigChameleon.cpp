/*
 * Passes clearing and version queries to the configuration in use, clones a chameleon deeply, and
 * follows a chain of chameleons down to the split configuration at its end.
 */
#include "common/vcd/config/ZAMConfigChameleon.h"

#include "common/vcd/config/ZAMSplitConfig.h"

C_ZAMConfigChameleon::~C_ZAMConfigChameleon() {
  delete m_owned;
  if (m_ownsWrapped) delete m_wrapped;
}

void C_ZAMConfigChameleon::clear() {
  if (m_inUse) m_inUse->clear();
}

std::uint32_t C_ZAMConfigChameleon::getVersion() { return m_inUse ? m_inUse->getVersion() : 0; }

C_ZAMConfiguration* C_ZAMConfigChameleon::clone() {
  C_ZAMConfigChameleon* copy = new ("ZAMConfigManager", 234) C_ZAMConfigChameleon();
  if (!copy) return nullptr;
  // Set before the clones are made, so that deleting a half-built copy also frees a wrapped clone
  // that already exists.
  copy->m_ownsWrapped = true;
  if (m_wrapped) copy->m_wrapped = m_wrapped->clone();
  if (m_owned) copy->m_owned = m_owned->clone();
  if ((m_wrapped && !copy->m_wrapped) || (m_owned && !copy->m_owned)) {
    delete copy;
    return nullptr;
  }
  copy->m_inUse = copy->m_owned ? copy->m_owned : copy->m_wrapped;
  return copy;
}

C_ZAMSplitConfig* C_ZAMConfigChameleon::getSplitConfig() const {
  return m_inUse ? splitConfigOf(*m_inUse) : nullptr;
}

C_ZAMSplitConfig* C_ZAMConfigChameleon::splitConfigOf(C_ZAMConfiguration& configuration) {
  // A chain of chameleons is short; the bound only guards against a cycle.
  C_ZAMConfiguration* current = &configuration;
  // After 16 steps without reaching a split configuration the search gives up with null, just as
  // it does for another kind of configuration.
  for (int depth = 0; current && depth < 16; ++depth) {
    if (auto* split = dynamic_cast<C_ZAMSplitConfig*>(current)) return split;
    auto* chameleon = dynamic_cast<C_ZAMConfigChameleon*>(current);
    if (!chameleon) return nullptr;
    current = chameleon->m_inUse;
  }
  return nullptr;
}
