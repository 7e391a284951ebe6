// The plug-in object's metadata intake: which packets are taken, the sequence numbers and gaps,
// the time references, the configuration checksum, and where each packet goes.
#include <cstring>

#include "common/forensic_search/ForensicSearch.h"
#include "common/vcd/stream/VCDStreamDumper.h"
#include "plugin_ryl/Plugin.h"
#include "plugin_ryl/RtpHeader.h"

namespace Ryl {

namespace {

// The stream's configuration checksum record: tag 60 with a body longer than 16 bytes; the
// digest follows the body's first byte.
constexpr std::uint16_t kConfigHashTag = 60;
constexpr std::uint32_t kConfigHashMinBody = 17;
constexpr std::uint32_t kHighWordMask = 0x7FFFF;
constexpr std::int32_t kForensicAnyLayer = 3;

}  // namespace

void Plugin::processZamData(Time64 time, const unsigned char* payload, int payloadLength,
                            const unsigned char* packet) {
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "processZamData %d start", payloadLength);
  RtpHeader header;
  if (!readRtpPacket(packet, payload, payloadLength, header)) return;
  m_log.writef(kLogKindPacket, kLogTopicFrame, "sequence number: %u", header.sequence);
  if (!header.isMetadata()) return;
  if (m_dumper != nullptr && m_log.dumpEnabled()) {
    m_dumper->dumpPacket(packet, header.packetLength);
    char stamp[32];
    m_log.writef(kLogKindTrace, kLogTopicDump, "time: %s", formatTime64Stamp(time, stamp, sizeof stamp));
  }
  if (header.sequence == m_lastSequence) return;
  // The times are taken only from a packet that is processed: a dropped one (another kind of
  // packet, a repeat) leaves the time references and what the next callback is told unchanged.
  takePacketTime(time, header.timestamp);
  if (header.extension) m_log.write(kLogKindPacket, kLogTopicFrame, "extensionbit ");
  m_log.writef(kLogKindPacket, kLogTopicFrame, "headerlength: %u", header.headerLength);
  const std::uint16_t previous = m_lastSequence;
  const auto expected = static_cast<std::uint16_t>(m_lastSequence + 1);
  m_lastSequence = expected;
  // A jump in sequence numbers (a lost packet, a replay, a seek) starts the stream state again,
  // whether or not the host registered an alarm-state callback.
  const bool gap = header.sequence != expected && header.sequence != 0;
  if (m_isLive && header.marker) m_display->startFrame();
  // The canvas and the history run on the clock of the effects: a bare stream time is
  // converted through the sync point.
  m_canvas->setCurrentTime(clockNow());
  m_effectHistory.setCurrentTime(clockNow());
  if (m_isLive) checkConfigurationHash(payload, static_cast<std::uint32_t>(payloadLength));
  if (m_bypassRuleEngine) {
    bypassToSink(packet, header.packetLength);
  } else {
    if (payloadLength == 0) {
      endOfRecording();
      return;
    }
    if (gap) handleSequenceGap(previous, header.sequence);
    if (m_forensicSearch != nullptr) {
      m_forensicSearch->processPacket(packet, header.packetLength, kForensicAnyLayer);
    } else {
      m_engine.processRtpPacket(packet, static_cast<int>(header.packetLength));
    }
  }
  if (m_mode != 0 && header.marker) {
    m_log.write(kLogKindFrame, kLogTopicFrame, "frame complete");
    m_display->finishFrame();
  }
  if (m_builderProxy != nullptr) m_ui.tickTaskAlarms();
  m_lastSequence = header.sequence;
  RYL_TRACE(m_log, "processZamData end");
}

void Plugin::takePacketTime(Time64 time, std::uint32_t rtpTimestamp) {
  m_packetTime = time;
  m_streamTime = makeTime64(time64High(time) & kHighWordMask, time64Low(time));
  if (time64High(m_streamTime) != 0) {
    m_rtpTimestampRef = rtpTimestamp;
    m_timeRef[0] = time64High(m_streamTime);
    m_timeRef[1] = time64Low(m_streamTime);
  }
}

void Plugin::checkConfigurationHash(const std::uint8_t* payload, std::uint32_t length) {
  std::uint32_t offset = 0;
  while (length - offset >= kMetadataRecordHeaderSize) {
    const MetadataRecordHeader record = readMetadataRecordHeader(payload + offset);
    if (kMetadataRecordHeaderSize + record.bodyLength > length - offset) return;
    if (record.tag == kConfigHashTag && record.bodyLength >= kConfigHashMinBody) {
      const std::uint8_t* digest = payload + offset + kMetadataRecordHeaderSize + 1;
      enableRuleEngine(!m_ui.model().isSameChecksum(digest));
      return;
    }
    offset += kMetadataRecordHeaderSize + record.bodyLength;
  }
}

void Plugin::bypassToSink(const std::uint8_t* packet, std::uint32_t length) {
  // One packet object of the plug-in object carries every bypassing packet: the sink releases
  // it at its end, which leaves it for the next one, so no packet is allocated per call.
  m_bypassPacket.setReferenceCount(1);
  m_bypassPacket.resetLength();
  m_bypassPacket.assign(packet, length);
  processVCDPacket(&m_bypassPacket);
}

void Plugin::endOfRecording() {
  updateColorAlarms(true);
  updateTaskAlarms(true);
  updateCounter(0, 0);
  endForensicSearch();
}

void Plugin::endForensicSearch() {
  if (m_forensicSearch == nullptr) return;
  // The mode ends with its search, so that "forensicMode" never reports a search that is gone.
  m_forensicMode = false;
  m_forensicSearch->report();
  delete m_forensicSearch;
  m_forensicSearch = nullptr;
}

void Plugin::handleSequenceGap(std::uint16_t previous, std::uint16_t sequence) {
  m_log.writef(kLogKindState, kLogTopicState, "clear history, sequence numbers: %u+1 != %u", previous, sequence);
  m_lastLiveValues = 0;
  // The entries queued before the jump are alarms that ended and that the host was told of: they
  // wait to be read.
  resetStreamState();
  if (m_isLive) m_display->clearOverlays();
  if (m_packetTime != 0) {
    if ((time64High(m_packetTime) & kHighWordMask) == 0)
      m_packetTime = streamTimeToTime64(time64Low(m_packetTime), m_rtpTimestampRef, m_timeRef);
    char text[kTime64LocalTextSize];
    m_log.writef(kLogKindState, kLogTopicState, "jump to timestamp: %s",
                 formatTime64(m_packetTime, text, sizeof text));
    m_ui.resetTaskAlarms();
    m_effectHistory.setCurrentTime(m_packetTime);
    showCountersFromHistory();
    updateAlarmMask(0);
  } else if (m_isLive) {
    m_effectHistory.setCurrentTime(0);
    m_ui.resetTaskAlarms();
    m_graphicEditor->setAlarmState(0, clockNow());
  }
  m_lastAlarmMask = 0;
}

}  // namespace Ryl
