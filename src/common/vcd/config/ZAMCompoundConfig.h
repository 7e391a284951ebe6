// C_ZAMCompoundConfig joins up to three containers (analysis, rule script, options) into one
// block that C_ZAMSplitConfig::setFromBuffer splits back into the same containers: the version
// of the first present block (the analysis block's when it is there), then one tag 16 entry
// (sub-type 0) per present container holding its used bytes, then the end entry. The analysis
// block or the rule-script block alone is the result as it stands; with no block present the
// result is empty.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMContainer.h"
#include "common/vcd/config/ZAMConfiguration.h"

class C_ZAMCompoundConfig : public C_ZAMConfiguration {
 public:
  // Each argument may be null; a container counts as present when its version is non-zero.
  // When the array cannot be allocated the compound is empty (length and capacity 0).
  C_ZAMCompoundConfig(const C_ZAMContainer* analysis, const C_ZAMContainer* ruleScript,
                      const C_ZAMContainer* options);
  C_ZAMCompoundConfig(const C_ZAMCompoundConfig&) = delete;
  C_ZAMCompoundConfig& operator=(const C_ZAMCompoundConfig&) = delete;
  ~C_ZAMCompoundConfig() override;

  // Zero-fills the array; the used length becomes 0.
  void clear() override;
  // Always 0.
  std::uint32_t getVersion() override { return 0; }
  // A copy (array, length and capacity) through the tracked allocator; null on failure.
  C_ZAMConfiguration* clone() override;

  const std::uint8_t* getData() const { return m_data; }
  std::uint32_t getLength() const { return m_length; }
  std::uint32_t getCapacity() const { return m_capacity; }

 private:
  C_ZAMCompoundConfig() = default;
  bool allocate(std::uint32_t capacity);

  std::uint8_t* m_data = nullptr;
  std::uint32_t m_length = 0;
  std::uint32_t m_capacity = 0;
};
