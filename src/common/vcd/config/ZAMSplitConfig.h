// C_ZAMSplitConfig holds a configuration as three 2028-byte containers: 0 the analysis block
// (torvex, flow and motion families), 1 the rule-script block (family 0x0800), 2 the options
// block (family 0x0400).
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMContainer.h"
#include "common/vcd/config/ZAMConfiguration.h"

class C_ZAMSplitConfig : public C_ZAMConfiguration {
 public:
  static constexpr unsigned kAnalysis = 0;
  static constexpr unsigned kRuleScript = 1;
  static constexpr unsigned kOptions = 2;
  static constexpr unsigned kContainerCount = 3;

  // All three containers cleared.
  C_ZAMSplitConfig() = default;
  C_ZAMSplitConfig(const C_ZAMSplitConfig& other) = default;
  C_ZAMSplitConfig& operator=(const C_ZAMSplitConfig& other) = default;
  // Default construction, then setFromBuffer (its result is lost; use setFromBuffer to see it).
  C_ZAMSplitConfig(const std::uint8_t* data, std::uint32_t length);
  ~C_ZAMSplitConfig() override = default;

  // Clears the three containers.
  void clear() override;
  // Container 0's version when it is non-zero, else container 1's.
  std::uint32_t getVersion() override;
  // A copy through the tracked allocator; null on failure.
  C_ZAMConfiguration* clone() override;

  // Sorts a single or compound block into the containers by version family (the containers
  // are cleared first). Nested blocks (tag 16) go by family: 0x0800 to container 1, 0x0400 to
  // container 2, analysis families (high byte 0x00 or 0xB0 with a non-zero second byte) to
  // container 0, others are skipped; a later one of the same target replaces an earlier one.
  // A block without nested blocks goes to container 1 for family 0x0800, else to container 0.
  // A block (single or nested) longer than 2028 bytes is taken by its used length when that
  // fits. A block (single or nested) that holds only its version and end entry is taken like
  // any other. False when the block or a nested block cannot be walked, or a block does not fit
  // even by its used length.
  bool setFromBuffer(const std::uint8_t* data, std::uint32_t length);
  // Copies the 2028 data bytes of each container from other.
  void copyBlocks(const C_ZAMSplitConfig& other) { *this = other; }

  C_ZAMContainer& container(unsigned index) { return m_containers[index]; }
  const C_ZAMContainer& container(unsigned index) const { return m_containers[index]; }
  std::uint8_t* getBlock(unsigned index) { return m_containers[index].getBlock(); }
  const std::uint8_t* getBlock(unsigned index) const { return m_containers[index].getBlock(); }

 private:
  C_ZAMContainer m_containers[kContainerCount];
};
