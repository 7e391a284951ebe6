// The configuration model's blocks, checksum and container access.
#include "common/config_model/ZamConfigModel.h"

#include <cstring>

#include "common/vcd/config/ZAMCompoundConfig.h"
#include "common/vcd/config/ZAMConfigTags.h"

// The digest has no initialiser of its own, so it gets its "no script" value here.
C_ZamConfigModel::C_ZamConfigModel()
    : m_document(CoordinateScaler::kDefaultWidth, CoordinateScaler::kDefaultHeight) {
  invalidateChecksum();
}

// Decoding becomes pending even when the split refuses the data; the next decodeIfPending then
// reads whatever the containers hold.
bool C_ZamConfigModel::setConfiguration(const std::uint8_t* data, std::uint32_t length) {
  m_decodePending = 1;
  return m_split.setFromBuffer(data, length);
}

// Joins the containers as they are: changes made to the records appear only after an encode. The
// result 0 covers a null buffer, too little room and an empty configuration alike.
std::uint32_t C_ZamConfigModel::getConfiguration(std::uint8_t* buffer, std::uint32_t capacity) {
  C_ZAMCompoundConfig compound(&m_split.container(C_ZAMSplitConfig::kAnalysis),
                               &m_split.container(C_ZAMSplitConfig::kRuleScript),
                               &m_split.container(C_ZAMSplitConfig::kOptions));
  const std::uint32_t length = compound.getLength();
  if (buffer == nullptr || length > capacity) return 0;
  if (length > 0) std::memcpy(buffer, compound.getData(), length);
  return length;
}

bool C_ZamConfigModel::isSameChecksum(const std::uint8_t digest[kMd5DigestSize]) const {
  return digest != nullptr && std::memcmp(digest, m_digest, kMd5DigestSize) == 0;
}

// decodeScriptBlock starts from this value, so it remains when the block has no script tag.
void C_ZamConfigModel::invalidateChecksum() { std::memset(m_digest, 0xFF, kMd5DigestSize); }

void C_ZamConfigModel::clearChecksum() { std::memset(m_digest, 0, kMd5DigestSize); }

std::uint8_t* C_ZamConfigModel::containerBlock(unsigned int index, bool forWriting) {
  if (index >= C_ZAMSplitConfig::kContainerCount) return nullptr;
  // Set when the pointer is handed out, not when bytes are written. A caller that writes again
  // after a decode must ask for the block again, or the change is not decoded.
  if (forWriting) m_decodePending = 1;
  return m_split.getBlock(index);
}

bool C_ZamConfigModel::isContainerEmpty(unsigned int index) const {
  return index >= C_ZAMSplitConfig::kContainerCount || m_split.container(index).isEmpty();
}

std::uint32_t C_ZamConfigModel::containerUsedLength(unsigned int index) const {
  return index < C_ZAMSplitConfig::kContainerCount ? m_split.container(index).getUsedLength() : 0;
}

bool C_ZamConfigModel::hasConfiguration() const {
  return m_split.container(C_ZAMSplitConfig::kAnalysis).version() != 0;
}

void C_ZamConfigModel::setVersion(std::uint32_t version) {
  m_version = version;
  // The format must know the version before its width and height are read.
  m_imageFormat.setConfigVersion(version);
  m_imageWidth = static_cast<std::uint16_t>(m_imageFormat.getWidth());
  m_imageHeight = static_cast<std::uint16_t>(m_imageFormat.getHeight());
}

void C_ZamConfigModel::setSeen(std::uint16_t tag, std::uint8_t bits) {
  if (bits == 0) {
    m_seenTags.erase(tag);
  } else {
    m_seenTags[tag] = bits;
  }
}

void C_ZamConfigModel::applyNormalizedResolution() {
  if (!isGeneration6x(m_version)) return;
  const bool held = isSeen(zamtag::ScriptRecord);
  // A Resolution of the document is respected only if a script tag was seen; otherwise the
  // normalised frame is set in any case.
  if (held && m_document.hasResolution()) return;
  CoordinateScaler& frame = m_document.coordinateFrame();
  frame.setTopLeft(-1, -1);
  frame.setBottomRight(1, 1);
  m_document.setResolution(kNormalisedFrame, kNormalisedFrame);
  if (!held) setSeen(zamtag::ScriptRecord, kSeenInAnalysis);
}

std::uint8_t C_ZamConfigModel::seen(std::uint16_t tag) const {
  const auto it = m_seenTags.find(tag);
  return it != m_seenTags.end() ? it->second : 0;
}
