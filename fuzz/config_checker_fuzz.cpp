// Runs the checker of every known version over arbitrary analysis and rule-script blocks, with
// arbitrary device capabilities; the repaired blocks must stay inside their containers, and a
// block that passes holds only entries its readers accept and passes a second check unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "ZAMVersionsFuzzInput.h"
#include "common/vcd/config/ZAMBlockEdit.h"
#include "common/vcd/config/ZAMCheckerTables.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMConfigChecker.h"
#include "common/vcd/config/ZAMEntryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto tables = zamCheckerTables();
  if (size < 1) return 0;
  const ZAMCheckerTableInfo& table = tables[data[0] % tables.size()];
  C_ZAMSplitConfig split;
  ZAMVersionsFuzzInput input;
  if (!zamFuzzSplit(data, size, table.version, split, input)) return 0;

  C_ZAMConfigChecker checker(table.version, table.entries.data(),
                             static_cast<std::uint32_t>(table.entries.size()), table.capabilityMask);
  if (input.secondSelector & 0x80) {
    checker.setDeviceCapabilities(0x001F0000u | (input.secondSelector & 0x1Fu));
  }
  C_ZAMConfigChameleon view(split);
  const bool passed = checker.check(view);
  // The repaired blocks stay inside their containers and can be walked.
  for (unsigned c = 0; c < C_ZAMSplitConfig::kContainerCount; ++c) {
    if (zamBlockEndOffset(split.getBlock(c), kZamBlockSize) > kZamBlockSize) __builtin_trap();
  }
  if (passed) {
    // A passed block holds only entries that their readers accept, and checking it again
    // passes and changes nothing.
    for (unsigned c = 0; c < 2; ++c) {
      if (!zamBlockReadable(split.getBlock(c), kZamBlockSize, nullptr)) __builtin_trap();
    }
    const C_ZAMSplitConfig checked = split;
    if (!checker.check(view)) __builtin_trap();
    for (unsigned c = 0; c < C_ZAMSplitConfig::kContainerCount; ++c) {
      if (std::memcmp(split.getBlock(c), checked.getBlock(c), kZamBlockSize) != 0) __builtin_trap();
    }
  } else {
    checker.check(view);
  }
  return 0;
}
