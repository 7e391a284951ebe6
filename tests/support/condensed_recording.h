// Makes condensed recordings of the metadata stream for the unzipper's tests, benchmark and
// fuzz seeds: the bodies of the condensed tags (property histories, plain and gzip-compressed,
// compressed maps, head-property and crowd records) and RTP packets of them, formed with the
// project's own encoders (layer encoder, trajectory and map coders, gzip wrapper).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "common/util/GzipWrapper.h"
#include "common/util/VCDStaticListAllocator2.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDBlockTrackingMapPolarCoder.h"
#include "common/vcd/stream/VCDFaceTrajectory.h"
#include "common/vcd/stream/VCDLayerEncoder_RTP.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDMotionMapCoder.h"
#include "common/vcd/stream/VCDTags.h"
#include "common/vcd/stream/VCDTrajectory.h"
#include "support/byte_builder.h"

namespace condensed {

using Bytes = testbytes::Bytes;

// ---------------------------------------------------------------------------------------------
// Bodies of the condensed tags.

// A variable-length number: 7 bits per byte, least significant group first.
inline void appendVarUInt(Bytes& out, std::uint32_t v) {
  do {
    std::uint8_t b = v & 0x7F;
    v >>= 7;
    if (v != 0) b |= 0x80;
    out.push_back(b);
  } while (v != 0);
}

struct Property {
  std::uint8_t type;
  Bytes data;
  std::uint32_t stepMs;  // time to the next property
};

// The data of an ObjectClass property: the body of the stream's ObjectClass attribute, the
// class index (1 person, 2 head, 3 car, ...) and then its value (the confidence).
inline Bytes classProperty(std::uint8_t classIndex, std::uint8_t value) { return {classIndex, value}; }

// PropertyHistory (tag 14): object id, start time, then type, length, data and step per property.
inline Bytes propertyHistory(std::uint32_t objectId, std::uint32_t startTime,
                             const std::vector<Property>& properties) {
  Bytes out;
  testbytes::appendU32(out, objectId);
  testbytes::appendU32(out, startTime);
  for (const Property& p : properties) {
    out.push_back(p.type);
    appendVarUInt(out, static_cast<std::uint32_t>(p.data.size()));
    testbytes::append(out, p.data);
    appendVarUInt(out, p.stepMs);
  }
  return out;
}

// The same body as one gzip member (tag 19).
inline Bytes gzipped(const Bytes& plain) {
  Bytes out(plain.size() + 64);
  unsigned int length = static_cast<unsigned int>(out.size());
  if (gzipCompress(out.data(), &length, plain.data(), static_cast<unsigned int>(plain.size())) != 1)
    return {};
  out.resize(length);
  return out;
}

// Merge and split lists (tags 11 and 12): time, object id, the other ids.
inline Bytes objectPairs(std::uint32_t time, std::uint32_t objectId,
                         const std::vector<std::uint32_t>& others) {
  Bytes out;
  testbytes::appendU32(out, time);
  testbytes::appendU32(out, objectId);
  for (std::uint32_t id : others) testbytes::appendU32(out, id);
  return out;
}

// FaceProp (tag 54): per record a time and 16 bytes.
struct HeadRecord {
  std::uint32_t time;
  std::uint8_t bytes[16];
};
inline Bytes headProps(const std::vector<HeadRecord>& records) {
  Bytes out;
  for (const HeadRecord& r : records) {
    testbytes::appendU32(out, r.time);
    out.insert(out.end(), r.bytes, r.bytes + 16);
  }
  return out;
}

// CompressedCrowdDensity (tag 57): per record a time, the count and the entries' bits.
struct CrowdRecord {
  std::uint32_t time;
  std::uint8_t count;
  bool present[3];
  std::uint8_t level[3];
};
inline Bytes crowd(const std::vector<CrowdRecord>& records) {
  std::uint8_t buffer[2048];
  C_VCDBitStreamWriter w(buffer, sizeof buffer);
  for (const CrowdRecord& r : records) {
    w.writeU32(r.time);
    w.writeU8(r.count);
    for (std::uint32_t i = 0; i < r.count && i < 3; ++i) {
      w.writeFlag(r.present[i]);
      if (r.present[i]) w.writeBits(r.level[i], 7);
    }
    w.alignToByte(false);
  }
  return Bytes(buffer, buffer + w.getLength());
}

// The header of the compressed maps: size code, six grid values, for the polar map the two
// field widths and a 14-bit value.
inline void writeMapHeader(C_VCDBitStreamWriter& w, std::uint32_t sizeCode, const VCDMapHeader& grid,
                           bool polar, std::uint16_t value = 0) {
  w.writeBits(sizeCode, 2);
  for (int i = 0; i < 6; ++i) w.writeBits(grid.word(i), 4 * sizeCode + 4);
  if (polar) {
    w.writeBits(2, 4);
    w.writeBits(5, 4);
    w.writeBits(value, 14);
  }
  w.alignToByte(false);
}

// A compressed map tag: the header, then per map a time and the cells coded by Coder.
template <typename Coder, typename Record>
Bytes codedMaps(const VCDMapHeader& grid, const std::vector<std::uint32_t>& times,
                const std::vector<const Record*>& maps, std::uint32_t sizeCode, bool polar,
                std::uint16_t value) {
  std::vector<std::uint8_t> buffer(64 * 1024);
  C_VCDBitStreamWriter w(buffer.data(), static_cast<std::uint32_t>(buffer.size()));
  writeMapHeader(w, sizeCode, grid, polar, value);
  auto coder = std::make_unique<Coder>();
  if (!coder->init(grid)) return {};
  for (std::size_t i = 0; i < times.size(); ++i) {
    w.writeU32(times[i]);
    if (!coder->encode(w, *maps[i])) return {};
  }
  return Bytes(buffer.begin(), buffer.begin() + w.getLength());
}

// CompressedMotionMap (tag 55).
inline Bytes motionMaps(const VCDMapHeader& grid, const std::vector<std::uint32_t>& times,
                        const std::vector<const MotionMapRecord*>& maps, std::uint32_t sizeCode = 1) {
  return codedMaps<C_VCDMotionMapCoder>(grid, times, maps, sizeCode, false, 0);
}

// CompressedBlockTrackingMapPolar (tag 53).
inline Bytes polarMaps(const VCDMapHeader& grid, const std::vector<std::uint32_t>& times,
                       const std::vector<const BlockTrackingMapPolar*>& maps,
                       std::uint32_t sizeCode = 1, std::uint16_t value = 0) {
  return codedMaps<C_VCDBlockTrackingMapPolarCoder>(grid, times, maps, sizeCode, true, value);
}

// ---------------------------------------------------------------------------------------------
// Packets.

// One tag: its 4-byte header (one fragment, layer 0) and body.
inline Bytes tag(std::uint16_t id, const Bytes& body) {
  Bytes out;
  testbytes::appendU32(out, makeVCDTagHeader(id, 0, static_cast<std::uint32_t>(body.size()), false, false));
  testbytes::append(out, body);
  return out;
}

// An RTP packet of the metadata stream (payload type 98) with the given tags.
inline Bytes rtpPacket(std::uint16_t sequence, std::uint32_t timestamp, bool marker,
                       const std::vector<Bytes>& tags) {
  Bytes out = {0x80, static_cast<std::uint8_t>((marker ? 0x80 : 0) | kVcdRtpPayloadType)};
  testbytes::appendU16(out, sequence);
  testbytes::appendU32(out, timestamp);
  testbytes::appendU32(out, kVcdRtpSsrc);
  for (const Bytes& t : tags) testbytes::append(out, t);
  return out;
}

// A path of one object: one control point per `step` ticks from `first` on, moving by (dx, dy)
// per point, with a box of half-size (w, h) around it.
struct Path {
  std::uint32_t objectId;
  std::uint32_t first;
  std::uint32_t step;
  std::uint32_t points;
  int x, y, dx, dy, w, h;
  bool endsTrack = false;  // the last point ends the track
};

// Writes condensed recordings through the layer encoder: tags go into RTP packets of at most
// 1436 bytes, the marker bit on the last packet of each batch.
class Recorder : public C_VCDPacketSinkIfc {
 public:
  explicit Recorder(std::uint16_t sequenceBefore = 0)
      : m_scratch(16384), m_encoder(C_VCDBitStreamWriter(m_scratch.data(), 16384)) {
    m_encoder.setPacketSink(this);
    m_encoder.setSequenceNumber(sequenceBefore);
    List<C_VCDTrajectoryControlPoint>::createPool(m_pool, 4096);
    List<C_VCDFaceTrajectoryControlPoint>::createPool(m_facePool, 4096);
  }

  void deliverPacket(const std::uint8_t* data, std::uint32_t length) override {
    packets.emplace_back(data, data + length);
  }

  bool begin(std::uint32_t timestamp) { return m_encoder.beginFrame(timestamp, 0); }
  bool end() { return m_encoder.endFrame(); }
  bool put(std::uint16_t id, const Bytes& body) {
    return m_encoder.putTag(id, body.data(), static_cast<std::uint32_t>(body.size()));
  }
  C_VCDLayerEncoder_RTP& encoder() { return m_encoder; }

  // Trajectory (tag 6) or Trajectory2 (tag 66) of the path, its times relative to `first`.
  bool putPath(const Path& p, bool second = false) {
    C_VCDTrajectory path;
    path.setAllocator(&m_pool);
    path.reset();
    path.objectId = p.objectId;
    path.baseTime = p.first;
    path.timeUnit = p.step;
    path.flag6 = p.endsTrack ? 1 : 0;
    for (std::uint32_t i = 0; i < p.points; ++i) {
      C_VCDTrajectoryControlPoint c;
      const int x = p.x + p.dx * static_cast<int>(i), y = p.y + p.dy * static_cast<int>(i);
      c.x = static_cast<std::int16_t>(x);
      c.y = static_cast<std::int16_t>(y);
      c.x2 = c.x;
      c.y2 = c.y;
      c.left = static_cast<std::int16_t>(x - p.w);
      c.right = static_cast<std::int16_t>(x + p.w);
      c.top = static_cast<std::int16_t>(y - p.h);
      c.bottom = static_cast<std::int16_t>(y + p.h);
      c.time = i;
      c.motionPresent = i == 0;
      c.motionX = static_cast<std::int16_t>(p.dx * 16);
      c.motionY = static_cast<std::int16_t>(p.dy * 16);
      if (!path.appendControlPoint(c)) return false;
    }
    return second ? m_encoder.putTrajectory2(path) : m_encoder.putTrajectory(path);
  }

  // FaceTrajectory (tag 65) of the path, with a score that rises point by point.
  bool putFacePath(const Path& p, std::uint16_t score, std::uint16_t aux) {
    C_VCDFaceTrajectory path;
    path.setAllocator(&m_facePool);
    path.reset();
    path.objectId = p.objectId;
    path.baseTime = p.first;
    path.timeUnit = p.step;
    for (std::uint32_t i = 0; i < p.points; ++i) {
      C_VCDFaceTrajectoryControlPoint c;
      const int x = p.x + p.dx * static_cast<int>(i), y = p.y + p.dy * static_cast<int>(i);
      c.x = static_cast<std::int16_t>(x);
      c.y = static_cast<std::int16_t>(y);
      c.left = static_cast<std::int16_t>(x - p.w);
      c.right = static_cast<std::int16_t>(x + p.w);
      c.top = static_cast<std::int16_t>(y - p.h);
      c.bottom = static_cast<std::int16_t>(y + p.h);
      c.time = i;
      c.score = static_cast<std::uint16_t>(score + i);
      c.auxValue = aux;
      c.associatedId = p.objectId + 1000;
      if (!path.appendControlPoint(c)) return false;
    }
    return m_encoder.putFaceTrajectory(path);
  }

  std::vector<Bytes> packets;

 private:
  std::vector<std::uint8_t> m_scratch;
  C_VCDLayerEncoder_RTP m_encoder;
  C_VCDStaticListAllocator2 m_pool;
  C_VCDStaticListAllocator2 m_facePool;
};

// A raw packet file as the fuzz targets read it: per packet a big-endian u16 length and the
// packet.
inline Bytes rawPacketFile(const std::vector<Bytes>& packets) {
  Bytes out;
  for (const Bytes& p : packets) {
    testbytes::appendU16(out, static_cast<std::uint32_t>(p.size()));
    testbytes::append(out, p);
  }
  return out;
}

}  // namespace condensed
