#include "common/vcd/config/ZAMSplitConfig.h"

#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/stream/VCDByteOrder.h"

namespace {

// The container a nested block of this version belongs in, or -1 to skip it.
int nestedTarget(std::uint32_t version) {
  if ((version & 0xFFFF0000u) == 0x08000000u) return C_ZAMSplitConfig::kRuleScript;
  if ((version & 0xFFFF0000u) == 0x04000000u) return C_ZAMSplitConfig::kOptions;
  const std::uint32_t high = version & 0xFF000000u;
  if ((high == 0x00000000u || high == 0xB0000000u) && (version & 0x00FF0000u) != 0) {
    return C_ZAMSplitConfig::kAnalysis;
  }
  return -1;
}

// A block that holds only its version (non-zero) and the end entry: the decoder finds no entry
// in it, but it is a configuration all the same (a compound writes such a container so).
bool isBlockWithoutEntries(const std::uint8_t* data, std::uint32_t length) {
  return data && length >= kZamEmptyBlockSize && vcdLoadU32(data) != 0 &&
         vcdLoadU32(data + kZamVersionSize) == 0;
}

// Copies a block into the container, by its used length when it is longer than a container.
bool takeBlock(C_ZAMContainer& container, const std::uint8_t* data, std::uint32_t length) {
  if (length > kZamBlockSize) {
    length = C_ZAMContainer::findUsedLength(data, length);
    if (length == 0 || length > kZamBlockSize) return false;
  }
  return container.setBlock(data, length);
}

}  // namespace

C_ZAMSplitConfig::C_ZAMSplitConfig(const std::uint8_t* data, std::uint32_t length) {
  setFromBuffer(data, length);
}

void C_ZAMSplitConfig::clear() {
  for (C_ZAMContainer& c : m_containers) c.clear();
}

std::uint32_t C_ZAMSplitConfig::getVersion() {
  const std::uint32_t version = m_containers[kAnalysis].version();
  return version != 0 ? version : m_containers[kRuleScript].version();
}

C_ZAMConfiguration* C_ZAMSplitConfig::clone() {
  return new ("ZAMConfigManager", 194) C_ZAMSplitConfig(*this);
}

bool C_ZAMSplitConfig::setFromBuffer(const std::uint8_t* data, std::uint32_t length) {
  clear();
  if (!data) return false;
  C_ZAMConfigDecoder decoder;
  const bool hasEntries = decoder.setBuffer(data, length);
  if (!hasEntries && !isBlockWithoutEntries(data, length)) return false;
  bool nestedSeen = false;
  for (bool more = hasEntries; more; more = decoder.nextTag()) {
    if (decoder.getTagId() != zamtag::NestedBlock) continue;
    nestedSeen = true;
    C_VCDBitStreamReader nested;
    decoder.decodeNestedBlockData(nested);
    C_ZAMConfigDecoder nestedDecoder;
    if (!nestedDecoder.setBuffer(nested) &&
        !isBlockWithoutEntries(nested.getData(), nested.getSize())) {
      return false;
    }
    const int target = nestedTarget(vcdLoadU32(nested.getData()));
    if (target < 0) continue;
    if (!takeBlock(m_containers[target], nested.getData(), nested.getSize())) return false;
  }
  if (nestedSeen) return true;
  const bool script = zamFamily(vcdLoadU32(data)) == zamfamily::RuleScript;
  return takeBlock(m_containers[script ? kRuleScript : kAnalysis], data, length);
}
