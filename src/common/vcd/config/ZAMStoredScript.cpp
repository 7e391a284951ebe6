/*
 * Converts between the record form of a script and zero-terminated text. Storing counts the
 * terminating zero as data and either copies the text or packs it behind a two-byte length;
 * expanding reverses this and reports the length without the zero.
 */
#include "common/vcd/config/ZAMStoredScript.h"

#include <cstring>

#include "common/util/GzipWrapper.h"
#include "common/vcd/stream/VCDByteOrder.h"

namespace {

constexpr std::size_t kLengthField = 2;  // u16 text length before a gzip member

// Ends the text of n bytes with a zero: a stored terminator counts as part of the data.
bool terminate(char* text, std::uint32_t capacity, std::uint32_t n, std::uint32_t* length) {
  // The first zero ends the text even if more data follow: the four bytes a, b, 0, c give length
  // 2.
  const char* zero = static_cast<const char*>(std::memchr(text, 0, n));
  if (zero) {
    *length = static_cast<std::uint32_t>(zero - text);
    return true;
  }
  // With no zero in the data one must be added, which needs a byte beyond the n already used.
  if (n >= capacity) return false;
  text[n] = 0;
  *length = n;
  return true;
}

}  // namespace

bool expandStoredScript(const ZamScriptRecord& record, char* text, std::uint32_t capacity,
                   std::uint32_t* length) {
  if (!text || !length || capacity == 0) return false;
  *length = 0;
  text[0] = 0;
  const std::uint32_t dataLength =
      record.dataLength < kZamScriptDataMax ? record.dataLength : kZamScriptDataMax;
  if (record.encoding == kZamScriptPlain) {
    // The copy is limited to the buffer, but a cut text is not passed off as whole: if no zero is
    // among the copied bytes, terminate refuses it.
    const std::uint32_t n = dataLength < capacity ? dataLength : capacity;
    std::memcpy(text, record.data, n);
    if (terminate(text, capacity, n, length)) return true;
    text[0] = 0;
    return false;
  }
  if (record.encoding != kZamScriptGzip || dataLength < 2) return false;
  const std::uint32_t announced = vcdLoadU16(record.data);
  // The announced size includes the stored zero, so it may equal the capacity: 16383 characters
  // plus the zero fill a buffer of 16384.
  if (announced > capacity) return false;
  if (announced == 0) return true;
  unsigned int written = announced;
  if (gunzipMemory(record.data + 2, dataLength - 2, reinterpret_cast<std::uint8_t*>(text),
                   &written) != 1 ||
      written != announced || !terminate(text, capacity, written, length)) {
    text[0] = 0;
    *length = 0;
    return false;
  }
  return true;
}

bool storeScript(ZamScriptRecord& record, const char* text, std::size_t length,
                 E_ZamScriptStorage storage) {
  const std::size_t total = length + 1;  // with the terminating zero
  if (!text || text[length] != 0 || total > 0xFFFF) return false;
  if (storage == E_ZamScriptStorage::PlainIfItFits && total <= kZamScriptDataMax) {
    // For "abc" the total is 4, so four bytes are stored, and expanding them gives length 3 again.
    std::memcpy(record.data, text, total);
    record.dataLength = static_cast<std::uint16_t>(total);
    record.encoding = kZamScriptPlain;
    return true;
  }
  // Packing into a local buffer leaves the record unchanged when compression fails or the result
  // does not fit.
  std::uint8_t packed[kZamScriptDataMax];
  unsigned int compressed = static_cast<unsigned int>(kZamScriptDataMax - kLengthField);
  if (gzipCompress(packed + kLengthField, &compressed, reinterpret_cast<const std::uint8_t*>(text),
                   static_cast<unsigned int>(total)) != 1) {
    return false;
  }
  vcdStoreU16(packed, static_cast<std::uint16_t>(total));
  const std::size_t dataLength = kLengthField + compressed;
  std::memcpy(record.data, packed, dataLength);
  record.dataLength = static_cast<std::uint16_t>(dataLength);
  record.encoding = kZamScriptGzip;
  return true;
}
