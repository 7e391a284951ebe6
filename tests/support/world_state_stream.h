// Builders of metadata-stream packets and configuration blocks for tests of the world state and
// its detectors, and an event log that a world state delivers its events to.
#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

#include "common/pipeline/Event.h"
#include "common/pipeline/RTPPacket.h"
#include "common/pipeline/SingleEventCallback.h"
#include "common/rule_engine/world_state/VCDWorldState.h"
#include "common/vcd/config/ZAMConfigPayloadWriters.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDObjectEncoder.h"
#include "common/vcd/stream/VCDObjectShape.h"
#include "common/vcd/stream/VCDTagWriter.h"
#include "common/vcd/stream/VCDTags.h"
#include "support/byte_builder.h"

namespace wstest {

using testbytes::appendU16;
using testbytes::appendU32;
using testbytes::Bytes;

// ------------------------------------------------------------------ events

// Every event a world state raises, copied.
class EventLog {
 public:
  void record(C_Event* event) {
    if (event == nullptr || !event->isKindOf(&C_EventZAM::s_class)) return;
    m_events.push_back(*static_cast<C_EventZAM*>(event));
  }
  const std::vector<C_EventZAM>& events() const { return m_events; }
  void clear() { m_events.clear(); }
  std::size_t count(std::uint32_t id) const {
    std::size_t n = 0;
    for (const C_EventZAM& e : m_events) n += e.id == id ? 1 : 0;
    return n;
  }
  const C_EventZAM* find(std::uint32_t id) const {
    for (const C_EventZAM& e : m_events)
      if (e.id == id) return &e;
    return nullptr;
  }

 private:
  std::vector<C_EventZAM> m_events;
};

// A world state whose events go to an EventLog, with both maps.
class TestWorldState : public C_SingleEventCallback<C_VCDWorldState, EventLog> {
 public:
  explicit TestWorldState(bool maps = true) {
    setTarget(&m_log, &EventLog::record);
    if (maps) createMaps(true, true);
  }
  EventLog& log() { return m_log; }

 private:
  EventLog m_log;
};

// ------------------------------------------------------------------ stream

// One tag: the 32-bit header (no fragment flags) and the body.
inline void appendTag(Bytes& payload, std::uint16_t id, const Bytes& body, std::uint8_t layer = 0) {
  appendU32(payload, makeVCDTagHeader(id, layer, static_cast<std::uint32_t>(body.size()), false, false));
  testbytes::append(payload, body);
}

// An RTP packet of payload type 98 around the tags.
inline Bytes rtpPacket(std::uint32_t time, bool marker, std::uint16_t sequence, const Bytes& tags) {
  Bytes b = {0x80, static_cast<std::uint8_t>((marker ? 0x80 : 0x00) | kVcdRtpPayloadType)};
  appendU16(b, sequence);
  appendU32(b, time);
  appendU32(b, 0x12345678);
  testbytes::append(b, tags);
  return b;
}

// Hands the bytes to the world state as one RTP packet.
inline void feed(C_VCDWorldState& world, const Bytes& packet) {
  static C_RTPPacket rtp;
  rtp.setReferenceCount(1);
  if (!rtp.assign(packet.data(), static_cast<std::uint32_t>(packet.size()))) return;
  world.processVCDPacket(&rtp);
}

inline Bytes frameInfo(std::uint16_t width, std::uint16_t height) {
  Bytes b;
  appendU16(b, 0);
  appendU16(b, width);
  appendU16(b, height);
  return b;
}

// An object as a record of the stream describes it.
struct ObjectSpec {
  std::uint32_t id = 1;
  std::uint8_t flags = 0;
  bool shape = true;
  std::int32_t left = 10, top = 10, right = 20, bottom = 30;
  bool motion = false;
  std::int16_t dx = 0, dy = 0;
  std::uint8_t classIndex = 0, confidence = 0;
  const std::uint8_t* hsv = nullptr;  // 192 bins
  std::uint32_t splitFrom = 0, mergedWith = 0;
  bool metricSpeed = false;
  std::uint16_t speed = 0;
  bool metricArea = false;
  std::uint16_t area = 0;
  // Attribute 20: metric position (16.16 m) when set.
  bool worldPosition = false;
  std::int32_t worldX = 0, worldY = 0;

  ObjectSpec& box(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
    left = l, top = t, right = r, bottom = b;
    return *this;
  }
  // The box with its centre at (x, y).
  ObjectSpec& at(std::int32_t x, std::int32_t y, std::int32_t halfWidth = 5, std::int32_t halfHeight = 5) {
    return box(x - halfWidth, y - halfHeight, x + halfWidth, y + halfHeight);
  }
};

inline C_VCDObjectShape boxShape(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b) {
  C_VCDObjectShape s;
  s.boxMin = VCDPoint{l, t};
  s.boxMax = VCDPoint{r, b};
  s.centre = VCDPoint{(l + r) / 2, (t + b) / 2};
  s.startPoint = s.boxMin;
  s.basePoint = s.boxMin;
  s.area = 1;
  s.pointCount = 0;
  return s;
}

inline Bytes objectRecord(const ObjectSpec& o) {
  std::uint8_t buffer[1024] = {};
  C_VCDBitStreamWriter writer(buffer, sizeof buffer);
  C_VCDObjectEncoder encoder(writer);
  encoder.beginObject(o.id, o.flags, 0);
  if (o.motion) encoder.putObjectMotion(static_cast<std::uint16_t>(o.dx), static_cast<std::uint16_t>(o.dy));
  if (o.splitFrom != 0) encoder.putObjectSplitInfo(o.splitFrom);
  if (o.mergedWith != 0) encoder.putObjectMergeInfo(o.mergedWith);
  if (o.shape) encoder.putCurrentShape(boxShape(o.left, o.top, o.right, o.bottom));
  if (o.classIndex != 0 || o.confidence != 0) {
    const std::uint8_t c[2] = {o.classIndex, o.confidence};
    encoder.putAttribute(VCD_ObjectClassTag, c, 2);
  }
  if (o.hsv != nullptr) {
    std::uint8_t body[512] = {};
    C_VCDBitStreamWriter w(body, sizeof body);
    encodeVCDHSVHistogram(&w, o.hsv);
    encoder.putAttribute(8, body, w.getLength());
  }
  if (o.worldPosition) {
    std::uint8_t body[16] = {};
    C_VCDBitStreamWriter w(body, sizeof body);
    w.writeBits(0x2, 2);  // words present, wide values absent
    w.alignToByte(false);
    w.writeU32(static_cast<std::uint32_t>(o.worldX));
    w.writeU32(static_cast<std::uint32_t>(o.worldY));
    w.writeU32(0);
    encoder.putAttribute(20, body, w.getLength());
  }
  if (o.metricSpeed) {
    const std::uint8_t v[2] = {static_cast<std::uint8_t>(o.speed >> 8), static_cast<std::uint8_t>(o.speed)};
    encoder.putAttribute(22, v, 2);
  }
  if (o.metricArea) {
    const std::uint8_t v[2] = {static_cast<std::uint8_t>(o.area >> 8), static_cast<std::uint8_t>(o.area)};
    encoder.putAttribute(23, v, 2);
  }
  const C_VCDBitStreamWriter end = encoder.getWriter();
  return Bytes(buffer, buffer + end.getLength());
}

// A face record: header with box, quality, second value and score, optional object id.
inline Bytes faceRecord(std::uint32_t faceId, std::uint32_t objectId, std::uint16_t quality,
                        std::uint16_t score, std::int32_t l, std::int32_t t, std::int32_t r,
                        std::int32_t b) {
  Bytes out;
  appendU32(out, faceId);
  out.push_back(objectId != 0 ? 0x40 : 0x00);
  appendU16(out, static_cast<std::uint32_t>(l));
  appendU16(out, static_cast<std::uint32_t>(t));
  appendU16(out, static_cast<std::uint32_t>(r));
  appendU16(out, static_cast<std::uint32_t>(b));
  appendU16(out, quality);
  appendU16(out, 0);
  appendU16(out, score);
  if (objectId != 0) appendU32(out, objectId);
  return out;
}

// One frame: FrameInfo, then the given tags, in one packet with the marker.
class Frame {
 public:
  Frame(std::uint32_t time, std::uint16_t width = 176, std::uint16_t height = 144) : m_time(time) {
    appendTag(m_tags, VCD_FrameInfoTag, frameInfo(width, height));
  }
  Frame& object(const ObjectSpec& o) {
    appendTag(m_tags, VCD_ObjectPropTag, objectRecord(o));
    return *this;
  }
  Frame& tag(std::uint16_t id, const Bytes& body, std::uint8_t layer = 0) {
    appendTag(m_tags, id, body, layer);
    return *this;
  }
  Bytes packet(std::uint16_t sequence) const { return rtpPacket(m_time, true, sequence, m_tags); }
  void feedTo(C_VCDWorldState& world) const {
    static std::uint16_t sequence = 0;
    feed(world, packet(sequence++));
  }

 private:
  std::uint32_t m_time;
  Bytes m_tags;
};

// ------------------------------------------------------------------ configuration

// A configuration block: version id, entries, the end entry.
class ConfigBlock {
 public:
  explicit ConfigBlock(std::uint32_t version = 0x000A0104) { appendU32(m_bytes, version); }

  ConfigBlock& raw(std::uint16_t tag, const Bytes& payload) {
    appendU16(m_bytes, tag);
    appendU16(m_bytes, static_cast<std::uint32_t>(payload.size()));
    testbytes::append(m_bytes, payload);
    return *this;
  }
  template <class Record, class Writer>
  ConfigBlock& add(std::uint16_t tag, Writer writer, const Record& record) {
    std::uint8_t buffer[2048] = {};
    C_VCDBitStreamWriter w(buffer, sizeof buffer);
    writer(w, record);
    return raw(tag, Bytes(buffer, buffer + w.getLength()));
  }
  // The block with its end entry.
  Bytes bytes() const {
    Bytes b = m_bytes;
    appendU32(b, 0);
    return b;
  }
  bool applyTo(C_VCDWorldState& world) const {
    const Bytes b = bytes();
    return world.configure(b.data(), static_cast<std::uint32_t>(b.size()));
  }

 private:
  Bytes m_bytes;
};

// Normalised coordinates (0..32767) of a pixel position in an image of `size` pixels.
inline std::uint16_t normalised(std::uint32_t pixels, std::uint32_t size) {
  return static_cast<std::uint16_t>((pixels * 32768u) / size);
}

// A field tag (2) over pixel points of a 176 x 144 image.
inline ImageArea field(std::uint16_t id, std::initializer_list<std::pair<int, int>> points,
                       std::uint8_t objectSet = 0, std::uint32_t debounceTicks = 0,
                       std::uint32_t width = 176, std::uint32_t height = 144) {
  ImageArea a;
  a.id = id;
  a.debounceTime = debounceTicks;
  a.objectSet = objectSet;
  for (const auto& p : points) {
    a.x[a.pointCount] = normalised(static_cast<std::uint32_t>(p.first), width);
    a.y[a.pointCount] = normalised(static_cast<std::uint32_t>(p.second), height);
    ++a.pointCount;
  }
  return a;
}

}  // namespace wstest
