// C_ZAMConfigChameleon stands for another configuration during a conversion, a check or a
// merge: it forwards to the configuration in use, which is the one it wraps or a copy that it
// owns. Converters, checkers and the merger reach through it to the split configuration it
// stands for and edit that in place. A chameleon over a configuration must not outlive it;
// what a chameleon owns (the clones made by clone()) it deletes.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfiguration.h"

class C_ZAMSplitConfig;

class C_ZAMConfigChameleon : public C_ZAMConfiguration {
 public:
  // Stands for nothing.
  C_ZAMConfigChameleon() = default;
  // Wraps and uses the configuration; owns nothing.
  explicit C_ZAMConfigChameleon(C_ZAMConfiguration& configuration)
      : m_inUse(&configuration), m_wrapped(&configuration) {}
  C_ZAMConfigChameleon(const C_ZAMConfigChameleon&) = delete;
  C_ZAMConfigChameleon& operator=(const C_ZAMConfigChameleon&) = delete;
  // Deletes what the chameleon owns.
  ~C_ZAMConfigChameleon() override;

  // Forwarded to the configuration in use (nothing, respectively 0, without one).
  void clear() override;
  std::uint32_t getVersion() override;
  // A chameleon that owns clones of this one's wrapped configuration and owned copy and uses
  // the owned copy's clone if there is one, else the wrapped one's; null on failure.
  C_ZAMConfiguration* clone() override;

  C_ZAMConfiguration* getConfiguration() const { return m_inUse; }
  C_ZAMConfiguration* getWrapped() const { return m_wrapped; }
  C_ZAMConfiguration* getOwnedCopy() const { return m_owned; }
  // The split configuration that the configuration in use is or stands for; null if none.
  C_ZAMSplitConfig* getSplitConfig() const;

  // The split configuration that `configuration` is, or that a chameleon stands for; null if
  // none.
  static C_ZAMSplitConfig* splitConfigOf(C_ZAMConfiguration& configuration);

 private:
  C_ZAMConfiguration* m_inUse = nullptr;
  C_ZAMConfiguration* m_owned = nullptr;
  C_ZAMConfiguration* m_wrapped = nullptr;
  bool m_ownsWrapped = false;
};
