// The base of the version converters: a converter from one version id to the next. The default
// conversion only writes the to version into the analysis block; converters with more to do
// replace `convert`. Converters edit the split configuration that the configuration they are
// given stands for (a chameleon over it, or the split configuration itself) in place, and may
// leave it partly converted when they fail; the conversion graph runs them on a copy.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfigVersionManager.h"

class C_ZAMSplitConfig;

class C_ZAMDefaultConfigVersionManager : public C_ZAMConfigVersionManager {
 public:
  C_ZAMDefaultConfigVersionManager(std::uint32_t fromVersion, std::uint32_t toVersion)
      : m_fromVersion(fromVersion), m_toVersion(toVersion) {}

  // True when both equal the converter's own versions.
  bool findConversionPath(std::uint32_t from, std::uint32_t to) override;
  bool canConvertTo(std::uint32_t version) override { return version == m_toVersion; }
  // Writes the to version into the analysis block; false without a split configuration.
  bool convert(C_ZAMConfiguration& configuration) override;
  std::uint32_t getConvertibleVersionCount() override { return 1; }
  // The to version, when there is room for it.
  std::uint32_t getConvertibleVersions(std::uint32_t* out, std::uint32_t capacity) override;
  std::uint32_t getFromVersion() override { return m_fromVersion; }
  std::uint32_t getToVersion() override { return m_toVersion; }

 protected:
  // The split configuration behind `configuration`, or null.
  static C_ZAMSplitConfig* splitOf(C_ZAMConfiguration& configuration);
  // Writes the to version into the first four bytes of the analysis block.
  void writeToVersion(C_ZAMSplitConfig& split) const;

 private:
  std::uint32_t m_fromVersion;
  std::uint32_t m_toVersion;
};

// A converter class bound to its two versions: the named converters are instances of this
// template over the class that does their work.
template <typename Step, std::uint32_t From, std::uint32_t To>
class C_ZAMConverterFor : public Step {
 public:
  C_ZAMConverterFor() : Step(From, To) {}
};
