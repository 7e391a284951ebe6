// Feeds arbitrary bytes as a configuration to C_ZamConfigModel: set, decode, encode. What decodes
// and encodes must decode again to the same model: the second encode gives the very blocks of
// the first, and the same task script. (Tag 0 carries focal lengths where the model keeps
// scales; the two conversions round, so its two focal values are left out of the comparison,
// and a focal value that rounds to 0 reads back as no scale, which the tag 0 writer refuses:
// the second encode may fail on tag 0, and on nothing else.)
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/model/ZamConfigModel.h"

namespace {

constexpr std::size_t kFocalOffset = 20;  // in a tag 0 payload: after sizes, angles and height
constexpr std::size_t kFocalBytes = 8;

std::vector<std::uint8_t> blocksOf(C_ZamConfigModel& model) {
  std::vector<std::uint8_t> bytes;
  for (unsigned int i = 0; i < 2; ++i) {
    const C_ZAMContainer& c = model.split().container(i);
    const std::size_t start = bytes.size();
    bytes.insert(bytes.end(), c.getBlock(), c.getBlock() + c.getUsedLength());
    // Blank the focal values of every tag 0 entry.
    C_ZAMConfigDecoder decoder;
    bool more = decoder.setBuffer(c.getBlock(), c.getUsedLength());
    while (more && decoder.isTagValid()) {
      if (decoder.getTagId() == 0 && decoder.getTagLength() >= kFocalOffset + kFocalBytes) {
        const std::size_t at = start + static_cast<std::size_t>(decoder.getTagStream().getData() - c.getBlock());
        std::memset(bytes.data() + at + kFocalOffset, 0, kFocalBytes);
      }
      more = decoder.nextTag();
    }
    bytes.push_back(0xEE);  // separates the containers
  }
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 3 * 2028 + 64) return 0;
  C_ZamConfigModel model;
  if (!model.setConfiguration(data, static_cast<std::uint32_t>(size))) return 0;
  model.decodeIfPending();
  const std::vector<std::uint8_t> before = blocksOf(model);
  if (!model.encode()) {
    // A refused encode keeps the blocks as they were.
    if (blocksOf(model) != before) __builtin_trap();
    return 0;
  }
  std::vector<std::uint8_t> compound(3 * 2028 + 64);
  const std::uint32_t length = model.getConfiguration(compound.data(), static_cast<std::uint32_t>(compound.size()));
  C_ZamConfigModel again;
  if (length == 0 || !again.setConfiguration(compound.data(), length)) return 0;
  again.decodeIfPending();
  if (std::strcmp(again.document().scriptText(), model.document().scriptText()) != 0) __builtin_trap();
  if (!again.encode()) {
    if (again.seen(0) == 0) __builtin_trap();
    return 0;
  }
  if (blocksOf(again) != blocksOf(model)) __builtin_trap();
  return 0;
}
