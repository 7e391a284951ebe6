// Runs the conversion graph over arbitrary configurations: either a known version with
// arbitrary entries (first byte below 0xF0) or any block split by the configuration splitter.
// The target is one of the graph's versions; a failed conversion must leave the configuration
// untouched, a successful one holds only readable entries and passes its checker unchanged.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "ZAMVersionsFuzzInput.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMConversionGraph_Wrapper.h"
#include "common/vcd/config/ZAMEntryReader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static C_ZAMConversionGraph_Wrapper* graph = make_ZAMConversionGraph_Wrapper();
  if (!graph || size < 2) return 0;
  const std::uint32_t nodes = graph->nodeCount();
  const std::uint32_t target = graph->nodeVersion(data[1] % nodes);

  C_ZAMSplitConfig split;
  if (data[0] >= 0xF0) {
    if (!split.setFromBuffer(data + 2, static_cast<std::uint32_t>(size - 2))) return 0;
  } else {
    ZAMVersionsFuzzInput input;
    if (!zamFuzzSplit(data, size, graph->nodeVersion(data[0] % nodes), split, input)) return 0;
  }

  const C_ZAMSplitConfig before = split;
  C_ZAMConfigChameleon view(split);
  if (!graph->findConversionPath(split.getVersion(), target)) {
    graph->canConvertTo(target);
  }
  if (!graph->convert(view)) {
    for (unsigned c = 0; c < C_ZAMSplitConfig::kContainerCount; ++c) {
      if (std::memcmp(split.getBlock(c), before.getBlock(c), kZamBlockSize) != 0) __builtin_trap();
    }
    return 0;
  }
  // A converted configuration holds only entries that their readers accept, and checking it
  // again at the version reached changes nothing.
  for (unsigned c = 0; c < 2; ++c) {
    if (!zamBlockReadable(split.getBlock(c), kZamBlockSize, nullptr)) __builtin_trap();
  }
  const C_ZAMSplitConfig converted = split;
  if (!graph->check(view)) __builtin_trap();
  for (unsigned c = 0; c < C_ZAMSplitConfig::kContainerCount; ++c) {
    if (std::memcmp(split.getBlock(c), converted.getBlock(c), kZamBlockSize) != 0) __builtin_trap();
  }
  return 0;
}
