/*
 * Reassembles tags from packets that may hold several tags, or only fragments of one. One buffer
 * serves two purposes: the body of the current tag grows at its start, and the unread input lies
 * behind it. appendData adds a packet and calls nextTag, which takes fragments until a tag is
 * complete or the input runs short; further nextTag calls fetch the remaining tags. Payload
 * readers are views into this buffer, so they must be used before the next call that moves it on.
 */
#include "common/vcd/stream/VCDLayerDecoder.h"

#include <cstring>

#include "common/util/VCDAlloc.h"

namespace {
constexpr const char* kDecoderSource = "VCDDecoder";
constexpr std::uint32_t kFamilyMask = 0xFFFF0000u;
constexpr std::uint32_t kUnsignedCoordinatesFamily = 0x00070000u;
}  // namespace

// Being noexcept, it may return null, and the new expression then yields null without running the
// constructor.
void* C_VCDLayerDecoder::operator new(std::size_t size) noexcept {
  return vcdMalloc(kDecoderSource, 68, static_cast<unsigned int>(size), kVcdAllocDefaultAlignment,
                   kVcdAllocKindCore, kVcdAllocFlagsCore);
}

void C_VCDLayerDecoder::operator delete(void* pointer) noexcept {
  vcdFree(kDecoderSource, 68, pointer);
}

void C_VCDLayerDecoder::init(const C_VCDBitStreamWriter& buffer) {
  m_buffer = buffer;
  m_buffer.rewind();
  // Copied from m_buffer so that writer, payload and reader all cover the same memory, each with
  // its own position.
  m_payload = m_buffer;
  m_input.init(m_buffer.getData(), 0);
  m_errorFlags = 0;
  m_configVersion = 0;
  m_signedCoordinates = 1;
  m_layer = 0;
  m_tagId = 0;
  m_tagComplete = 0;
  m_gathering = 0;
}

bool C_VCDLayerDecoder::setConfigVersion(std::uint32_t versionId) {
  m_configVersion = versionId;
  m_signedCoordinates = (versionId & kFamilyMask) != kUnsignedCoordinatesFamily;
  // The result tells whether coordinates are signed, not whether the call succeeded: 0x70003
  // returns false.
  return m_signedCoordinates != 0;
}

// Drops all held data and errors but keeps the configuration version and the last tag id and
// layer, which init clears.
void C_VCDLayerDecoder::reset() {
  m_errorFlags = 0;
  m_tagComplete = 0;
  m_gathering = 0;
  m_buffer.rewind();
  m_input.rewind();
  m_payload.rewind();
}

C_VCDBitStreamReader C_VCDLayerDecoder::getTagPayload() const {
  return C_VCDBitStreamReader(m_buffer.getData(), m_payload.getLength());
}

// Closes the gap of consumed bytes between tag body and unread input to make room for the next
// packet. With a body of 100, a read position of 150 and 180 bytes held, the 30 unread bytes move
// to offset 100, and writing continues at 130.
void C_VCDLayerDecoder::compactInput() {
  const std::uint32_t body = m_payload.getLength();
  const std::uint32_t position = m_input.getBytePosition();
  const std::uint32_t held = m_input.getSize();
  if (position <= body || position > held) return;
  const std::uint32_t unread = held - position;
  std::uint8_t* data = m_buffer.getData();
  if (unread != 0) std::memmove(data + body, data + position, unread);
  m_buffer.rewind();
  m_buffer.skipBytes(body + unread);
  m_input.init(data, body + unread);
  m_input.skipBytes(body);
}

bool C_VCDLayerDecoder::appendData(const void* data, std::uint32_t size, bool discardHeld) {
  bool resetDone = false;
  if (discardHeld) {
    reset();
    resetDone = true;
  }
  for (;;) {
    compactInput();
    // A size of 0 adds nothing and just continues with the input already held.
    if (size == 0 || (data != nullptr && m_buffer.writeBytes(data, size))) {
      const std::uint32_t position = m_input.getBytePosition();
      m_input.setSize(m_buffer.getLength());
      if (position > m_input.getSize()) m_input.rewind();
      return nextTag();
    }
    m_errorFlags |= BUFFER_LIMIT_REACHED;
    // Allows one retry on an emptied buffer, which gives up everything held; a packet that still
    // does not fit is refused.
    if (resetDone || data == nullptr) return false;
    reset();
    resetDone = true;
  }
}

// The framing steps run once per tag of every packet: inlined into nextTag.
[[gnu::always_inline]] inline void C_VCDLayerDecoder::takeFirstFragment(std::uint32_t header, const C_VCDBitStreamReader& at) {
  // A first or only fragment: an unfinished tag before it is dropped.
  if (m_gathering) m_errorFlags |= CONTINUATION_ERROR;
  std::uint8_t* data = m_buffer.getData();
  const std::uint32_t length = vcdTagHeaderLength(header);
  const std::uint32_t start = at.getBytePosition();
  // Counts the fragment body and all input behind it. Moving both to the front overwrites the
  // header and everything already consumed, so the body starts at offset 0.
  const std::uint32_t held = m_input.getSize() - start;
  std::memmove(data, data + start, held);
  m_buffer.rewind();
  m_buffer.skipBytes(held);
  m_input.init(data, held);
  // The reader now stands at the next header, directly behind the body that the payload covers.
  m_input.skipBytes(length);
  m_payload.rewind();
  m_payload.skipBytes(length);
  m_tagId = vcdTagHeaderId(header);
  m_layer = vcdTagHeaderLayer(header);
  const bool more = vcdTagHeaderMore(header);
  m_tagComplete = !more;
  m_gathering = more;
}

[[gnu::always_inline]] inline bool C_VCDLayerDecoder::appendContinuation(std::uint32_t header, C_VCDBitStreamReader at) {
  const std::uint32_t length = vcdTagHeaderLength(header);
  // A fragment of another tag or layer ends the gathering. The cleared flag then leads into the
  // branch below, which skips this fragment too.
  if (m_gathering && (vcdTagHeaderId(header) != m_tagId || vcdTagHeaderLayer(header) != m_layer)) {
    m_errorFlags |= CONTINUATION_ERROR;
    m_payload.rewind();
    m_gathering = 0;
  }
  if (!m_gathering) {
    m_errorFlags |= CONTINUATION_ERROR;
    at.skipBytes(length);
    m_input = at;
    return false;
  }
  // Closes up over the fragment header so that the body stays contiguous: after a first fragment
  // of 100 bytes, a continuation body at offset 104 moves to offset 100.
  m_payload.writeBytes(m_buffer.getData() + at.getBytePosition(), length);
  at.skipBytes(length);
  m_input = at;
  const bool more = vcdTagHeaderMore(header);
  m_tagComplete = !more;
  m_gathering = more;
  return true;
}

bool C_VCDLayerDecoder::nextTag() {
  // A finished tag is released only now, so its payload stays readable between calls.
  if (m_tagComplete) {
    m_tagComplete = 0;
    m_payload.rewind();
  }
  // Every fragment of the tag that is already held is taken in this one call, so that a tag
  // whose fragments share a packet is complete as soon as the packet is in.
  bool taken = false;
  for (;;) {
    // Reads through a copy: when header or body is still incomplete, m_input stays before the
    // header and the next packet completes it. A true result means that a fragment was taken, not
    // that the tag is complete.
    C_VCDBitStreamReader peek = m_input;
    std::uint32_t header = 0;
    if (!peek.readU32(header)) return taken;
    if (peek.getRemainingBytes() < vcdTagHeaderLength(header)) return taken;
    if (!vcdTagHeaderContinuation(header)) {
      takeFirstFragment(header, peek);
    } else if (!appendContinuation(header, peek)) {
      continue;  // a continuation with no tag begun: skipped
    }
    taken = true;
    if (m_tagComplete) return true;
  }
}

bool C_VCDLayerDecoder::findTag(std::uint16_t tagId, C_VCDBitStreamWriter& writer,
                                C_VCDBitStreamReader& found) {
  writer.rewind();
  if (m_tagId != tagId) {
    // Walks over a copy, so the read position of the decoder does not change.
    C_VCDBitStreamReader walk = m_input;
    bool gathering = false;
    std::uint8_t layer = 0;
    for (;;) {
      std::uint32_t header = 0;
      // Also ends the search when the input stops before the last fragment of the tag.
      if (!walk.readU32(header)) return false;
      const std::uint32_t length = vcdTagHeaderLength(header);
      if (!walk.skipBytes(length)) return false;
      const bool continuation = vcdTagHeaderContinuation(header);
      const std::uint16_t id = vcdTagHeaderId(header);
      if (gathering && (!continuation || id != tagId || vcdTagHeaderLayer(header) != layer)) {
        m_errorFlags |= CONTINUATION_ERROR;
        gathering = false;
      }
      // Reached as well by a header that has just broken a sequence, since it may begin the tag
      // anew.
      if (!gathering) {
        if (continuation || id != tagId) continue;
        layer = vcdTagHeaderLayer(header);
      }
      if (!vcdTagHeaderMore(header)) break;
      gathering = true;
    }
  }
  found.init(writer.getData(), writer.getLength());
  return true;
}

bool C_VCDLayerDecoder::payloadIf(std::uint16_t tagId, C_VCDBitStreamReader& reader) const {
  // Compares the id only. While a tag is still being gathered, the reader gets the part received
  // so far; on a mismatch it is left untouched.
  if (m_tagId != tagId) return false;
  reader = getTagPayload();
  return true;
}
