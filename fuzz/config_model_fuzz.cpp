// Feeds arbitrary bytes as a configuration to C_ZamConfigModel: set, decode, encode. What decodes
// and encodes must decode again to the same model: the second encode gives the very blocks of
// the first, and the same task script.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/config_model/ZamConfigModel.h"
#include "ConfigModelBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 3 * 2028 + 64) return 0;
  C_ZamConfigModel model;
  if (!model.setConfiguration(data, static_cast<std::uint32_t>(size))) return 0;
  model.decodeIfPending();
  const std::vector<std::uint8_t> before = configModelBlocks(model);
  if (!model.encode()) {
    // A refused encode keeps the blocks as they were.
    if (configModelBlocks(model) != before) __builtin_trap();
    return 0;
  }
  std::vector<std::uint8_t> compound(3 * 2028 + 64);
  const std::uint32_t length = model.getConfiguration(compound.data(), static_cast<std::uint32_t>(compound.size()));
  C_ZamConfigModel again;
  if (length == 0 || !again.setConfiguration(compound.data(), length)) return 0;
  again.decodeIfPending();
  if (std::strcmp(again.document().scriptText(), model.document().scriptText()) != 0) __builtin_trap();
  if (!again.encode()) __builtin_trap();
  if (configModelBlocks(again) != configModelBlocks(model)) __builtin_trap();
  return 0;
}
