// The tags that the live rule-engine wrapper writes into the stream: event tags of the rule
// engine, object-state and counter tags of the frame end, the configuration hash, and the
// rewrite of every outgoing packet.
#include <cstring>

#include "common/pipeline/EventSystem.h"
#include "common/pipeline/RTPPacket.h"
#include "common/runtime/VCDPacketTagWalk.h"
#include "common/runtime/VCDRuleEngineWrapper.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/MD5.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/vcd/stream/VCDTagWriter.h"

namespace {

// endTag compares the written length with these body sizes exactly, so each must match what its
// writer puts down: 12 is three u32 words, 6 is a u32 and a u16, and 5 is a u8 id with a u32
// value.
constexpr std::uint32_t kEventTagBody = 12;
constexpr std::uint32_t kObjectStateBody = 6;
constexpr std::uint32_t kCounterEntryBytes = 5;
constexpr std::uint32_t kConfigHashBody = 1 + kVcdConfigHashSize;
constexpr std::uint8_t kObjectAlarmFlag = 0x40;  // flag byte of an object record: in alarm
constexpr std::uint32_t kObjectFlagOffset = 4;   // after the u32 object id
constexpr std::uint32_t kObjectRecordMinBody = 5;

// The low 16 bits with bit i moved to bit 15 - i.
std::uint16_t reversed16(std::uint32_t bits) {
  // Bits 16 and up of the input are ignored. For example 0x0006 has bits 1 and 2 set, which move
  // to 14 and 13 and give 0x6000.
  std::uint32_t out = 0;
  for (std::uint32_t i = 0; i < 16; ++i)
    if ((bits >> i) & 1u) out |= 1u << (15 - i);
  return static_cast<std::uint16_t>(out);
}

std::uint32_t readU32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) << 24 | static_cast<std::uint32_t>(p[1]) << 16 |
         static_cast<std::uint32_t>(p[2]) << 8 | p[3];
}

// Starts a tag of layer 0 with the given body length in the packet; the writer continues
// behind the header.
C_VCDBitStreamWriter beginTag(C_VCDTagPacket& packet, std::uint16_t tag, std::uint32_t bodyLength) {
  // The writer works directly in the packet's buffer, so the packet has to outlive it. The
  // packet's own length stays unset until endTag.
  C_VCDBitStreamWriter writer(packet.getData(), packet.getCapacity());
  writeVCDTagHeader(&writer, tag, 0, bodyLength, 0, 0);
  return writer;
}

// Closes a tag begun with beginTag: true when everything fitted.
bool endTag(C_VCDTagPacket& packet, const C_VCDBitStreamWriter& writer, std::uint32_t bodyLength) {
  // The length must match exactly, so a body that was cut short fails here and the callers then do
  // not merge the packet.
  return writer.getLength() == kVcdTagHeaderSize + bodyLength && packet.setLength(writer.getLength());
}

}  // namespace

void C_VCDRuleEngineWrapper::writeEventTag(const C_Event& event, bool system) {
  C_VCDTagPacket128 packet;
  C_VCDBitStreamWriter w = beginTag(packet, system ? VCD_SystemEventTag : VCD_StdEvent1Tag, kEventTagBody);
  // The cast is unchecked: `system` must agree with the real class of the event, since it picks
  // both the tag and the field that becomes the third word.
  const std::uint32_t third = system ? static_cast<const C_EventSystem&>(event).value
                                     : static_cast<const C_EventZAM&>(event).objectId;
  w.writeU32(event.endTime);
  w.writeU32(event.id);
  w.writeU32(third);
  // The begin time travels as the packet's time stamp, while the body carries the end time.
  packet.setTimeStamp(event.beginTime);
  if (endTag(packet, w, kEventTagBody)) m_merger.mergeTagPacket(packet);
}

void C_VCDRuleEngineWrapper::writeObjectStateTags() {
  const std::uint32_t mask = m_worldState.getObjectStateMask();
  for (C_VCDObjectState* o = m_worldState.firstObject(); o != nullptr; o = m_worldState.nextObject(o)) {
    // Only states selected by the mask count, so an object whose set bits all lie outside it gets
    // no tag.
    const std::uint32_t bits = o->objectStateBits & mask;
    if (bits == 0) continue;
    C_VCDTagPacket128 packet;
    C_VCDBitStreamWriter w = beginTag(packet, VCD_ObjectStateTag, kObjectStateBody);
    w.writeU32(o->objectId);
    w.writeU16(reversed16(bits));
    if (endTag(packet, w, kObjectStateBody)) m_merger.mergeTagPacket(packet);
  }
}

void C_VCDRuleEngineWrapper::writeCounterTags() {
  C_VCDWorldStateCounters& counters = m_worldState.counters();
  // The refresh comes before the change test, and frameDone closes the frame only after both
  // hasChanged and shouldAnnounce have been asked.
  counters.frameRefresh();
  if (counters.hasChanged()) {
    const std::uint32_t n = counters.reportedCount();
    // One count byte precedes the entries: three counters give 5 * 3 + 1 = 16 bytes.
    const std::uint32_t body = kCounterEntryBytes * n + 1;
    C_VCDTagPacket256 packet;
    C_VCDBitStreamWriter w = beginTag(packet, VCD_CounterTag, body);
    w.writeU8(static_cast<std::uint8_t>(n));
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint16_t id = 0;
      std::uint32_t value = 0;
      const std::uint8_t* name = nullptr;
      // Stopping early leaves the body shorter than announced in the header, so endTag refuses it
      // and no partial counter tag is merged.
      if (!counters.getReportedCounter(i, id, value, name)) break;
      w.writeU8(static_cast<std::uint8_t>(id));
      w.writeU32(value);
    }
    if (endTag(packet, w, body)) m_merger.mergeTagPacket(packet);
  }
  // The announcement does not depend on a change in this frame; it needs a nonzero line and an
  // event engine.
  if (counters.shouldAnnounce() && m_line != 0 && m_eventEngine != nullptr)
    m_eventEngine->command(kEventEngineCounterValues);
  counters.frameDone();
}

void C_VCDRuleEngineWrapper::writeConfigHash() {
  C_VCDTagPacket128 packet;
  C_VCDBitStreamWriter w = beginTag(packet, VCD_ConfigHashTag, kConfigHashBody);
  // This zero byte is the extra 1 in kConfigHashBody; the digest follows it.
  w.writeU8(0);
  w.writeBytes(m_digest, kVcdConfigHashSize);
  if (endTag(packet, w, kConfigHashBody)) m_merger.mergeTagPacket(packet);
}

void C_VCDRuleEngineWrapper::computeDigest(const std::uint8_t* data, std::uint32_t length) {
  // Clearing first means that null data, or a configuration without a script record, leaves an
  // all-zero digest instead of the previous one.
  std::memset(m_digest, 0, sizeof m_digest);
  if (data == nullptr) return;
  C_ZAMConfigDecoder decoder;
  for (bool more = decoder.setBuffer(data, length); more && decoder.isTagValid(); more = decoder.nextTag()) {
    if (decoder.getTagId() != zamtag::ScriptRecord) continue;
    const C_VCDBitStreamReader payload = decoder.getTagStream();
    // Only the payload of the first script record is hashed, so changes in other tags or in later
    // script records leave the digest as it is.
    md5Buffer(payload.getCurrentPointer(), payload.getRemainingBytes(), m_digest);
    return;
  }
}

// ------------------------------------------------------------------ outgoing rewrite

void C_VCDRuleEngineWrapper::rewriteOutgoing(C_RTPPacket& packet) {
  packet.setSequenceNumber(static_cast<std::uint16_t>(m_sequence));
  // The packet carries the number from before the step, and 65535 is followed by 0.
  m_sequence = (m_sequence + 1) & 0xFFFFu;
  C_VCDPacketTagWalk tag(packet.data(), packet.headerLength(), packet.length());
  while (tag.next()) {
    switch (tag.id()) {
      case VCD_ObjectPropTag:
        rewriteObject(tag);
        break;
      case VCD_EventStateTag:
        writeReversedBits(tag, m_alarmMask);
        break;
      case VCD_AlarmFlagsTag: {
        // The stream's flags as getAlarmFlags adjusts them: they sit in its upper 16 bits.
        const std::uint32_t flags = getAlarmFlags();
        // Flag bit 31 - i goes to bit i here, and writeReversedBits turns that into bit 15 - i, so
        // the body ends up as flags >> 16. With flags 0x80010000, f becomes 0x8001 and the body
        // 0x8001.
        std::uint32_t f = 0;
        for (std::uint32_t i = 0; i < 16; ++i)
          if ((flags >> (31 - i)) & 1u) f |= 1u << i;
        writeReversedBits(tag, f);
        break;
      }
      case VCD_BlockTrackingMapPolarTag:
        // A fragment holds just a part of the map, so the whole map cannot be encoded into its
        // body.
        if (!tag.isFragment()) reencodeBlockMap(tag);
        break;
      default:
        break;
    }
  }
}

void C_VCDRuleEngineWrapper::rewriteObject(C_VCDPacketTagWalk& tag) {
  // The object id and flag byte stand at the start of the record, so a continuation or a body
  // under 5 bytes has nothing to rewrite.
  if (tag.isContinuation() || tag.bodyLength() < kObjectRecordMinBody) return;
  std::uint8_t* body = tag.body();
  // The incoming flag is cleared before the lookup, so an object that the world state does not
  // know leaves without it.
  body[kObjectFlagOffset] = static_cast<std::uint8_t>(body[kObjectFlagOffset] & ~kObjectAlarmFlag);
  C_VCDObjectState* o = m_worldState.findObject(readU32(body));
  if (o == nullptr) return;
  if ((o->objectStateBits & m_worldState.getObjectStateMask()) != 0 || o->eventStateBits != 0) {
    body[kObjectFlagOffset] = static_cast<std::uint8_t>(body[kObjectFlagOffset] | kObjectAlarmFlag);
    // Event bits are used up by the first record that shows them. Later records of the object
    // carry the flag only while a masked state bit is set or new event bits arrive.
    o->eventStateBits = 0;
  }
}

void C_VCDRuleEngineWrapper::writeReversedBits(C_VCDPacketTagWalk& tag, std::uint32_t bits) {
  // The value needs exactly two bytes; a tag of another size keeps its body and is renamed to the
  // ignore tag.
  if (tag.bodyLength() != 2) {
    tag.setId(VCD_IgnoreTag);
    return;
  }
  const std::uint16_t value = reversed16(bits);
  // High byte first: bits 0x0003 reverse to 0xC000 and are stored as C0 00.
  tag.body()[0] = static_cast<std::uint8_t>(value >> 8);
  tag.body()[1] = static_cast<std::uint8_t>(value);
}

void C_VCDRuleEngineWrapper::reencodeBlockMap(C_VCDPacketTagWalk& tag) {
  // The map is encoded over the old body, whose length is the limit; the length in the tag header
  // is not adjusted here.
  C_VCDBitStreamWriter writer(tag.body(), tag.bodyLength());
  if (!encodeVCDBlockTrackingMapPolar(&writer, m_worldState.blockTrackingMap()))
    tracePuts("RuleEngineWrapper: Failed to encode flow map\n");
}
