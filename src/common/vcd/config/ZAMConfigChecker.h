// Per-version configuration checker: a tag table says which tags a block of the version may
// hold, which it must hold (with a default entry to fill in), which must have an exact size and
// which are shared between the analysis block and the rule-script block. `check` repairs what it
// can (removes, shortens, fills in, copies) after adapting the block to the device's
// capabilities, and fails otherwise.
#pragma once

#include <cstdint>

#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/config/ZAMConfigVersionManager.h"

class C_ZAMSplitConfig;

// Flags of a table entry.
enum : std::uint32_t {
  kZamCheckRequired = 0x001,       // required in the analysis block; filled in from the default
  kZamCheckAnalysis = 0x002,       // allowed in the analysis block
  kZamCheckScriptLookup = 0x010,   // allowed in the rule-script block and looked up there
  kZamCheckScript = 0x020,         // allowed in the rule-script block
  kZamCheckSize = 0x100,           // the payload size must equal the size column
  kZamCheckShared = 0x200,         // kept equal in both blocks, the analysis block's copy winning
};

struct ZAMCheckerTableEntry {
  std::uint32_t tag;
  std::uint32_t size;
  std::uint32_t flags;
  const std::uint8_t* defaultEntry;  // a whole entry (header included), or null
};

// Flags 1, 2 and 3 set, all others clear.
constexpr std::uint32_t kZamInitialCapabilityWord0 = 0x70000000u;

class C_ZAMConfigChecker : public C_ZAMConfigVersionManager {
 public:
  // A checker without table (version 0); assign a real one before use.
  C_ZAMConfigChecker() : C_ZAMConfigChecker(0, nullptr, 0, 0) {}
  // `count` 0: the entries before the first whose flags are 0.
  C_ZAMConfigChecker(std::uint32_t version, const ZAMCheckerTableEntry* table, std::uint32_t count,
                     std::uint16_t capabilityMask);

  // Only for a table with tag 31: for i = 0..4, when bit 16 + i is set, capability flag i + 1
  // takes the value of bit i. Always true.
  bool setDeviceCapabilities(std::uint32_t capabilities) override;
  // `configuration` must lead to a split configuration (a chameleon over one, or the split
  // configuration itself); containers 0 and 1 are edited in place. False when a repair is
  // impossible or an entry of a checked block is one that its own reader refuses; repairs made
  // before the failure stay. A second check of a checked configuration changes nothing.
  bool check(C_ZAMConfiguration& configuration) override;
  // The same on a split configuration directly.
  bool checkSplit(C_ZAMSplitConfig& split);

  std::uint32_t version() const { return m_version; }
  std::uint16_t capabilityMask() const { return m_capabilityMask; }
  const ZAMCheckerTableEntry* table() const { return m_table; }
  std::uint32_t entryCount() const { return m_count; }
  const ZamDeviceCapabilities& capabilityFlags() const { return m_capabilities; }

 private:
  const ZAMCheckerTableEntry* findEntry(std::uint16_t tag) const;
  bool hasTag31() const;
  bool checkDeviceCapabilities(std::uint8_t* block);
  bool checkAllowedTags(std::uint8_t* block, std::uint32_t allowedFlags);
  bool fillRequiredAndShared(std::uint8_t* block0, std::uint8_t* block1, bool scriptTakesPart);

  std::uint16_t m_capabilityMask;
  const ZAMCheckerTableEntry* m_table;
  std::uint32_t m_count;
  std::uint32_t m_version;
  ZamDeviceCapabilities m_capabilities = {{kZamInitialCapabilityWord0, 0, 0, 0}};
};
