// The base of the version converters: a converter from one version id to the next. Every
// conversion is a step and the check of the step's output by the checker of the to version: a
// converter never reports success on a configuration that its target refuses. The default step
// only writes the to version into the analysis block; converters with more to do replace
// `convertStep`. Converters edit the split configuration that the configuration they are given
// stands for (a chameleon over it, or the split configuration itself) in place, and may leave it
// partly converted when they fail; the conversion graph runs them on a copy.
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
  // The step, then the check (and repair) of its output at the to version: false when the step
  // fails or the checker refuses the output.
  bool convert(C_ZAMConfiguration& configuration) final;
  // The checker that judges the output: the conversion graph gives each converter the checker
  // of its to version's node. Without one, a checker of the to version's table (with the
  // initial capability flags) judges it.
  void setTargetChecker(C_ZAMConfigVersionManager* checker) { m_targetChecker = checker; }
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
  // The conversion itself: writes the to version into the analysis block; false without a
  // split configuration.
  virtual bool convertStep(C_ZAMConfiguration& configuration);

 private:
  bool checkOutput(C_ZAMConfiguration& configuration);

  std::uint32_t m_fromVersion;
  std::uint32_t m_toVersion;
  C_ZAMConfigVersionManager* m_targetChecker = nullptr;
};

// A converter class bound to its two versions: the named converters are instances of this
// template over the class that does their work.
template <typename Step, std::uint32_t From, std::uint32_t To>
class C_ZAMConverterFor : public Step {
 public:
  C_ZAMConverterFor() : Step(From, To) {}
};
