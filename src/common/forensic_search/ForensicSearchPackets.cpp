// Forensic search: the recorded packets by layer (data into the unzippers, text into the text
// search, configuration into the rule engines), the block built from the recording's own
// configuration, and the statistics. Every write into the search's buffers is bounded.
#include <algorithm>
#include <cstring>

#include "common/util/GzipWrapper.h"
#include "common/util/TraceAppender.h"
#include "common/util/VCDAlloc.h"
#include "common/rule_engine/world_state/VCDReadWorldState.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/vcd/forensic/VCDUnzipper.h"
#include "common/forensic_search/FSRuleEngineWrapper.h"
#include "common/forensic_search/ForensicSearch.h"
#include "common/forensic_search/SearchVCDEvents.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

namespace {

// The recorded configuration's tags that a block built for the search keeps.
constexpr std::uint16_t kKeptTags[] = {zamtag::CameraParametersV1, zamtag::SettingsBlockBasedVMD,
                                       zamtag::HSVHistogramSettings, zamtag::SettingsCrowdAnalysis,
                                       zamtag::CrowdDensityEstimatorSettings, zamtag::CameraParameters,
                                       zamtag::SettingsObjectBasedZAM};
constexpr std::uint8_t kScriptLanguage = 1;
constexpr std::uint16_t kScriptValue = 16;
constexpr std::uint32_t kScriptHeader = 4;      // language, value, encoding
constexpr std::uint32_t kZippedSizeField = 2;   // the expanded size before the gzip member
constexpr std::uint32_t kImageSizeEntry = 8;    // tag 75 with width and height
constexpr std::uint32_t kLayerItemStart = 2;    // the layer walk starts 2 bytes into the payload

// Reads big-endian, so bytes 0x30 0x10 give 0x3010. It checks no bounds; the caller must know that
// two bytes are there.
std::uint16_t readU16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] << 8 | p[1]); }

// The analysis kind of a configuration family, or -1.
int kindOfFamily(std::uint32_t family) {
  // Several families share one kind: the three object families all give kZamObjects. Callers must
  // test for -1 before casting to E_ZamType.
  switch (family) {
    case 0x000D:
    case 0x000A:
    case 0x0007:
      return kZamObjects;
    case 0x0008:
      return kZamFlow;
    case 0xB0C2:
      return kZamMotion;
    default:
      return -1;
  }
}

}  // namespace

std::int32_t C_ForensicSearch::layerOf(const std::uint8_t* packet, std::uint32_t length) {
  // Items of a 2-byte header (layer in the upper 4 bits, 12-bit length), the body, then the
  // 2 bytes that start the next tag.
  std::int32_t layer = -1;
  std::uint32_t p = kVcdRtpHeaderSize + kLayerItemStart;
  while (p + 2 <= length) {
    const std::uint16_t item = readU16(packet + p);
    // Item 0x3010, for example, is layer 3 with a 16-byte body, so the walk moves on 20 bytes:
    // header, body and the start of the next tag.
    const std::uint32_t size = item & 0xFFFu;
    // The loop condition guarantees p + 2 <= length, so the subtraction cannot wrap. An item whose
    // body runs past the packet ends the walk, and its layer does not count.
    if (size > length - p - 2) break;
    layer = std::max<std::int32_t>(layer, item >> 12);
    p += 2 + size + 2;
  }
  return layer;
}

// Packets that are too short return 0 without being counted. After that a packet counts as
// received whatever its layer, while m_bytesProcessed grows just in the branches that use the
// packet for data or text.
std::int32_t C_ForensicSearch::processPacket(const std::uint8_t* packet, std::uint32_t length, std::int32_t layer) {
  if (packet == nullptr || length < kForensicMinPacket) return 0;
  // If the walk finds no whole item, layer stays -1 and ends in the default branch as an
  // unexpected layer.
  if (layer == -1) layer = layerOf(packet, length);
  ++m_packetsReceived;
  m_bytesReceived += length;
  tracePrintf("Received Layer %u packet seqNbr %u\n", static_cast<unsigned>(layer), unsigned{readU16(packet + 2)});
  std::int32_t result = 0;
  switch (layer) {
    case kLayerObjects:
      result = processData(packet, length, false);
      break;
    case kLayerMotion:
      result = processData(packet, length, true);
      break;
    case kLayerText:
      // Both text modes search the text layer.
      if (m_mode == kSearchModeText || m_mode == kSearchModeText2) {
        m_bytesProcessed += length;
        m_dataSeen = 1;
        processText(packet, length);
      }
      break;
    case kLayerConfig:
      processConfiguration(packet, length);
      break;
    default:
      setError(kSearchInternalError);
      tracePrintf("ForensicSearch: Wrong Layer detected %u\n", static_cast<unsigned>(layer));
      result = -1;
      break;
  }
  // Set after the switch, because processConfiguration compares against the layer of the packet
  // before this one.
  m_previousLayer = layer;
  return result;
}

std::int32_t C_ForensicSearch::processData(const std::uint8_t* packet, std::uint32_t length, bool motion) {
  C_VCDUnzipperIfc* unzipper = motion ? m_unzipperB : m_unzipperA;
  C_FSRuleEngineWrapper* wrapper = motion ? m_wrapperB : m_wrapperA;
  // Without an unzipper or wrapper for this analysis, the packet is skipped with 0. This test
  // comes before the configuration check, so such packets raise no error.
  if (unzipper == nullptr || wrapper == nullptr) return 0;
  if (m_configured == 0) {
    setError(kSearchInternalError);
    tracePuts("ForensicSearch: Receiving data layer before rule engine has been configured\n");
    return -1;
  }
  m_bytesProcessed += length;
  // The order matters: unzipPacket takes the packet in, the frame size is then compared with the
  // world state, and emitPending comes last, so a changed image size reaches the rule engines
  // before the pending output does. A zero width or height counts as unknown and triggers no
  // rebuild.
  unzipper->unzipPacket(C_VCDBitStreamReader(packet, length));
  const std::uint16_t width = unzipper->getFrameWidth(), height = unzipper->getFrameHeight();
  I_VCDReadWorldState* world = wrapper->getReadWorldState();
  if (width != 0 && height != 0 && world != nullptr &&
      (width != world->getImageWidth() || height != world->getImageHeight()))
    rebuildForImageSize(width, height);
  // Runs even when the rebuild failed; in that case the failure shows in the status record and not
  // in the return value.
  unzipper->emitPending();
  return 0;
}

// ------------------------------------------------------------------ text search

void C_ForensicSearch::processText(const std::uint8_t* packet, std::uint32_t length) {
  // The time references of the packet go first, then its texts in order.
  std::uint32_t staged = 0, used = 0;
  m_decoder.decodePacket(packet, length);
  for (; m_decoder.isTagComplete(); m_decoder.nextTag()) {
    if (m_decoder.getTagId() == VCD_SyncInfoTag) {
      std::uint32_t rtp = 0;
      Time64 utc = 0;
      if (m_decoder.getSyncInfo(rtp, utc) && m_receiver != nullptr) m_receiver->setTime(rtp, utc);
      continue;
    }
    if (m_decoder.getTagId() != VCD_TransparentDataTag) continue;
    std::uint32_t frameTime = 0;
    std::uint16_t value = 0;
    C_VCDBitStreamReader text;
    if (!m_decoder.getTransparentData(frameTime, value, text)) continue;
    // The texts of a packet share m_staging, and used never exceeds its size, so the subtraction
    // cannot wrap. A text that does not fit is cut, possibly to zero bytes, and still takes a
    // slot.
    const std::uint32_t n = std::min(text.getRemainingBytes(), static_cast<std::uint32_t>(sizeof m_staging) - used);
    if (staged == kForensicStagedTexts) {
      tracePuts("ForensicSearch: too many text tags in one packet\n");
      break;
    }
    std::memcpy(m_staging + used, text.getCurrentPointer(), n);
    m_staged[staged++] = StagedText{frameTime, value, used, n};
    used += n;
  }
  // Collecting waits until the tag walk is over because collectText may start a match, and the
  // receiver needs its time reference before that.
  for (std::uint32_t i = 0; i < staged; ++i) collectText(m_staged[i]);
}

void C_ForensicSearch::collectText(const StagedText& text) {
  // A change of frame time closes the previous frame. With texts at times 100, 100 and 200, the
  // first two are joined and matched at time 100 when the third arrives. The newest frame's text
  // stays in m_text.
  if (text.frameTime != m_textTime && m_textLength > 0) reportCollectedText();
  m_textTime = text.frameTime;
  m_textValue = text.value;
  // Room for the terminator stays; text that does not fit is dropped.
  const std::uint32_t n = std::min(text.length, kForensicTextBufferSize - 1 - m_textLength);
  // m_textLength is at most 3999, so the room computed above cannot wrap. With 3990 bytes held, 9
  // more fit and the terminator still has its place.
  std::memcpy(m_text + m_textLength, m_staging + text.offset, n);
  m_textLength += n;
  m_text[m_textLength] = '\0';
}

void C_ForensicSearch::reportCollectedText() {
  if (m_receiver != nullptr) m_receiver->matchText(m_textTime, m_text, m_textLength);
  // Each report covers the text of its own frame.
  m_textLength = 0;
  // The text is cleared even without a receiver; otherwise the next frame would be appended to
  // this one.
  m_text[0] = '\0';
}

// ------------------------------------------------------------------ the recording's configuration

void C_ForensicSearch::processConfiguration(const std::uint8_t* packet, std::uint32_t length) {
  // A run of consecutive configuration packets adds up its kinds in m_requested, and a new run
  // after another layer starts afresh. m_previousLayer begins as kLayerConfig, so a run that opens
  // the recording causes no reset.
  if (m_previousLayer != kLayerConfig) m_requested.reset();
  m_decoder.decodePacket(packet, length);
  for (; m_decoder.isTagComplete(); m_decoder.nextTag())
    if (m_decoder.getTagId() == VCD_ZAMConfigTag) takeRecordedConfiguration(m_decoder.getTagPayload());
}

void C_ForensicSearch::takeRecordedConfiguration(const C_VCDBitStreamReader& body) {
  // Reading the version moves this copy, so buildRecordedBlock can still decode body from its
  // beginning.
  C_VCDBitStreamReader reader = body;
  std::uint32_t version = 0;
  if (!reader.readU32(version)) return;
  // The family is the upper half of the version: 0x000D0005 gives 0x000D, which is kZamObjects.
  const int kind = kindOfFamily(version >> 16);
  if (kind < 0) return;
  const auto type = static_cast<E_ZamType>(kind);
  // Noted before the m_present test, so m_requested also holds kinds that this search does not
  // use.
  m_requested.setFlag(type);
  if (m_present.flag(type) == 0) return;
  m_dataSeen = 1;
  // Once the search is configured, later recorded configurations are noted but do not replace the
  // block in use.
  if (m_configured != 0) return;
  // The configuration error is for a block that was built but refused by the wrappers. When
  // building fails, buildRecordedBlock has already set its own error and the wrappers are not
  // configured.
  if (buildRecordedBlock(body) && !configureWrappers(m_output, m_outputLength)) {
    setError(kSearchConfigurationFailed);
    tracePuts("Configuration of RuleEngine failed!\n");
  }
  m_wrapperA->reset();
  m_wrapperB->reset();
}

// Builds version, kept entries, script record and a zero end entry in m_output. m_outputLength
// stays 0 until everything has been written, so a failed build leaves no length that claims a
// usable block.
bool C_ForensicSearch::buildRecordedBlock(const C_VCDBitStreamReader& body) {
  std::memset(m_output, 0, sizeof m_output);
  m_outputLength = 0;
  C_VCDBitStreamWriter w(m_output, sizeof m_output);
  bool ok = w.writeU32(kForensicConfigVersion);
  C_ZAMConfigDecoder decoder;
  for (bool more = decoder.setBuffer(body); ok && more && decoder.isTagValid(); more = decoder.nextTag()) {
    const std::uint16_t tag = decoder.getTagId();
    if (std::find(std::begin(kKeptTags), std::end(kKeptTags), tag) == std::end(kKeptTags)) continue;
    const C_VCDBitStreamReader payload = decoder.getTagStream();
    const std::uint32_t n = payload.getRemainingBytes();
    // Each entry is a 16-bit tag, a 16-bit payload length and the payload. The first write that
    // fails clears ok, which ends the loop and leads to the error below.
    ok = w.writeU16(tag) && w.writeU16(static_cast<std::uint16_t>(n)) && w.writeBytes(payload.getCurrentPointer(), n);
  }
  // The script goes in plain when it is short, else compressed; a script that does not fit
  // either way is refused rather than cut.
  const auto text = static_cast<std::uint32_t>(::strnlen(m_buffer, sizeof m_buffer));
  // The longest plain script, 1999 bytes, needs 2015 bytes with version, entry header, script
  // header and end entry, leaving 385 of the 2400 for kept entries. The record's length field
  // counts the script header too: 104 for a script of 100 bytes.
  if (ok && text < kForensicPlainScriptLimit) {
    ok = w.writeU16(zamtag::ScriptRecord) && w.writeU16(static_cast<std::uint16_t>(kScriptHeader + text)) &&
         w.writeU8(kScriptLanguage) && w.writeU16(kScriptValue) && w.writeU8(kZamScriptPlain) &&
         w.writeBytes(m_buffer, text);
  } else if (ok) {
    // Sized so that the expanded-size field and the gzip member together stay within
    // kZamScriptDataMax.
    std::uint8_t member[kZamScriptDataMax - kZippedSizeField];
    // Passes the capacity in and brings the compressed length back. A member of 900 bytes then
    // gives a record length of 906.
    unsigned int size = sizeof member;
    if (gzipCompress(member, &size, reinterpret_cast<const std::uint8_t*>(m_buffer), text) != 1) {
      setError(kSearchScriptTooLong);
      tracePrintf("ForensicSearch: script of %u bytes does not fit its record\n", text);
      return false;
    }
    ok = w.writeU16(zamtag::ScriptRecord) &&
         w.writeU16(static_cast<std::uint16_t>(kScriptHeader + kZippedSizeField + size)) && w.writeU8(kScriptLanguage) &&
         w.writeU16(kScriptValue) && w.writeU8(kZamScriptGzip) && w.writeU16(static_cast<std::uint16_t>(text)) &&
         w.writeBytes(member, size);
  }
  ok = ok && w.writeU32(0);
  if (!ok) {
    setError(kSearchScriptTooLong);
    tracePuts("ForensicSearch: the configuration does not fit its buffer\n");
    return false;
  }
  m_outputLength = w.getLength();
  return true;
}

bool C_ForensicSearch::rebuildForImageSize(std::uint16_t width, std::uint16_t height) {
  // In block mode the caller's block sits in m_buffer and is edited in place; the other modes edit
  // the block in m_output. Both buffers have kForensicBufferSize bytes, and used is a reference,
  // so the matching length member changes with it.
  std::uint8_t* block = m_mode == kSearchModeBlock ? reinterpret_cast<std::uint8_t*>(m_buffer) : m_output;
  std::uint32_t& used = m_mode == kSearchModeBlock ? m_length : m_outputLength;
  std::uint32_t end = kZamVersionSize;
  // No block has been built yet, so the result will hold just the version, the image size and the
  // end entry.
  if (used < kZamVersionSize) {
    C_VCDBitStreamWriter(block, kForensicBufferSize).writeU32(kForensicConfigVersion);
  } else {
    // Up to the end entry (or to what is whole), without the entries of tag 75.
    while (end + kZamEntryHeaderSize <= used) {
      const std::uint16_t tag = readU16(block + end), n = readU16(block + end + 2);
      if (tag == 0 && n == 0) break;
      const std::uint32_t entry = kZamEntryHeaderSize + n;
      if (entry > used - end) break;
      if (tag != zamtag::SettingsObjectBasedZAM) {
        end += entry;
        continue;
      }
      // Closes the gap and leaves end where it is, since the following entry now starts there.
      // Suppose the size entry is at 16 and the end entry at 24, with 28 bytes used: removal
      // leaves 20 used, and the new size and end entries bring it back to 28.
      std::memmove(block + end, block + end + entry, used - end - entry);
      used -= entry;
      std::memset(block + used, 0, entry);
    }
  }
  std::memset(block + end, 0, kForensicBufferSize - end);
  C_VCDBitStreamWriter w(block + end, kForensicBufferSize - end);
  // The image size takes the place of the old end entry, so a new zero end entry must follow it.
  const bool ok = w.writeU16(zamtag::SettingsObjectBasedZAM) && w.writeU16(4) && w.writeU16(width) &&
                  w.writeU16(height) && w.writeU32(0);
  if (!ok || end + kImageSizeEntry + kZamEndEntrySize > kForensicBufferSize) {
    setError(kSearchScriptTooLong);
    tracePuts("ForensicSearch: no room for the image size in the configuration\n");
    return false;
  }
  used = end + w.getLength();
  return configureWrappers(block, used);
}

// ------------------------------------------------------------------ statistics

std::uint32_t C_ForensicSearch::printStatistics(char* buffer, std::uint32_t room) {
  C_TraceAppender out(buffer, room);
  out.append(
      "\nStatistics of Forensic Search\n=============================\n\n\tPackets received       : %u\n"
      "\tBytes received         : %u\n\n\tDuration [ms]           : %u s\n\n",
      m_packetsReceived, m_bytesReceived, m_duration);
  std::uint32_t used = out.written();
  for (C_VCDUnzipperIfc* u : {m_unzipperA, m_unzipperB}) {
    // Skips an unzipper once no room is left for a character besides the terminator; the test also
    // keeps the later subtractions from wrapping.
    if (u == nullptr || buffer == nullptr || used + 1 >= room) continue;
    const int n = u->printStatistics(buffer + used, room - used);
    // The returned count may exceed what fitted, so it is capped. With room 4000, 3900 used and a
    // count of 150, 99 are added, and used stops at 3999.
    if (n > 0) used += std::min(static_cast<std::uint32_t>(n), room - 1 - used);
  }
  return used;
}
