// The document's stored form: the script as the configuration block's script tag carries it,
// raw or as one gzip member behind its 2-byte uncompressed size.
#include <cstring>
#include <memory>
#include <new>

#include "common/util/GzipWrapper.h"
#include "common/vcd/config/ZAMStoredScript.h"
#include "common/wizard/task_model/RuleScriptDocument.h"

namespace {

// The gzip member of text and terminator behind the size prefix in `payload` (capacity bytes,
// prefix included); the payload size (2 + member size), or -1 when compression fails or the
// member does not fit.
int compressScript(const char* text, int length, std::uint8_t* payload, int capacity) {
  const unsigned int stored = static_cast<unsigned int>(length) + 1;
  payload[0] = static_cast<std::uint8_t>(stored >> 8);
  payload[1] = static_cast<std::uint8_t>(stored & 0xFF);
  unsigned int memberSize = static_cast<unsigned int>(capacity - kStoredSizePrefix);
  const int result = gzipCompress(payload + kStoredSizePrefix, &memberSize,
                                  reinterpret_cast<const std::uint8_t*>(text), stored);
  if (result != 1) return -1;
  return static_cast<int>(memberSize) + kStoredSizePrefix;
}

}  // namespace

StoredScriptRecord& RuleScriptDocument::getStoredScript(StoredScriptRecord& record,
                                                        int compression) const {
  record.language = m_script.language;
  record.value = m_script.requiredLevel;
  const int length = m_script.length;
  if (length <= kStoredPayloadMax && compression == kStoredRaw) {
    record.encoding = kStoredRaw;
    record.dataLength = static_cast<std::uint16_t>(length);
    const int copied = length < kStoredPayloadMax ? length + 1 : length;
    std::memcpy(record.data, m_script.text, static_cast<std::size_t>(copied));
    return record;
  }
  if (length <= kStoredPayloadMax && compression != kStoredGzip) return record;
  const int size = compressScript(m_script.text, length, record.data, kStoredPayloadMax);
  if (size < 0) {
    record.language = 0;
    record.encoding = 0;
    record.dataLength = 0;
    return record;
  }
  record.encoding = kStoredGzip;
  record.dataLength = static_cast<std::uint16_t>(size);
  return record;
}

int RuleScriptDocument::getStoredScriptSize(int compression) const {
  if (compression == kStoredRaw) return m_script.length;
  if (compression != kStoredGzip) return -1;
  constexpr int kScratch = kScriptMaxLength;  // 16380 bytes for the member
  std::unique_ptr<std::uint8_t[]> scratch(new (std::nothrow) std::uint8_t[kScratch]);
  if (!scratch) return -1;
  return compressScript(m_script.text, m_script.length, scratch.get(), kScratch);
}

int RuleScriptDocument::setStoredScriptRecord(const StoredScriptRecord& record) {
  m_script.language = record.language;
  m_script.requiredLevel = record.value;
  if (record.encoding != kStoredRaw && record.encoding != kStoredGzip) return kStoredFormFailed;
  if (record.encoding == kStoredGzip &&
      (record.dataLength < kStoredSizePrefix || (record.data[0] == 0 && record.data[1] == 0))) {
    m_script.length = 0;
    m_script.text[0] = '\0';
    return kStoredFormFailed;
  }
  // The expansion stays inside the payload and the text area and always terminates the text;
  // a text beyond the document's limit is refused.
  std::uint32_t length = 0;
  if (!expandStoredScript(record, m_script.text, kScriptTextCapacity, &length) ||
      length > static_cast<std::uint32_t>(kScriptMaxLength)) {
    m_script.length = 0;
    m_script.text[0] = '\0';
    return kStoredFormFailed;
  }
  m_script.length = static_cast<std::uint16_t>(length);
  return kScriptOk;
}

void RuleScriptDocument::setStoredScript(const StoredScriptRecord& record) {
  setStoredScriptRecord(record);
  setScript(m_script.text, 0);
}
