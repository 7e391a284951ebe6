#pragma once
// A busy scene of the metadata stream over the sample's 320 x 240 image: any number of objects
// on closed paths that sweep the whole image (so that they keep entering and leaving the eight
// tasks' fields and crossing their lines), 30 frames a second, encoded with the project's own
// layer encoder. The paths close after one loop of frames, so one loop encoded once is played
// again and again with the times and sequence numbers moved on: an hour of stream costs one
// loop of encoding. Every object is classified and has an outline, motion and its box.

#include <cmath>
#include <cstdint>
#include <vector>

#include "common/util/Time64.h"
#include "common/vcd/stream/VCDLayerEncoder_RTP.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "support/byte_builder.h"

namespace busyscene {

using testbytes::Bytes;

constexpr std::uint32_t kTicksPerFrame = 3000;  // 30 frames a second
constexpr int kLoopFrames = 900;                // 30 s
constexpr int kWidth = 320;
constexpr int kHeight = 240;
constexpr std::uint32_t kFirstTimestamp = 900000;
// 2024-06-01 12:00:00 UTC as a Time64.
constexpr Time64 kFirstTime = Time64{770558400} * kTime64TicksPerSecond;

// Where object i stands in frame f: a closed figure over the image, one loop in kLoopFrames.
struct Place {
  int x, y;
};
inline Place placeOf(std::uint32_t object, int frame) {
  constexpr double kTurn = 6.283185307179586;
  const double t = kTurn * frame / kLoopFrames;
  const int a = 1 + static_cast<int>(object % 3);
  const int b = 1 + static_cast<int>(object / 3 % 2);
  const double phase = 0.7 * object;
  const double x = kWidth / 2.0 + (kWidth / 2.0 - 16) * std::sin(a * t + phase);
  const double y = kHeight / 2.0 + (kHeight / 2.0 - 22) * std::sin(b * t + 1.3 * phase + 0.5);
  return {static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))};
}

// One loop of the scene: the RTP packets of each frame (the last with the marker bit); empty
// when an encoder step fails. Frame 0 starts with a SyncInfo, so the stream's clock is known.
class Loop {
 public:
  explicit Loop(std::uint32_t objects) : m_scratch(16384), m_encoder(C_VCDBitStreamWriter(m_scratch.data(), 16384)) {
    m_encoder.setPacketSink(&m_sink);
    m_encoder.setSequenceNumber(0);
    for (int f = 0; f < kLoopFrames; ++f) {
      m_sink.frame.clear();
      if (!writeFrame(objects, f)) {
        frames.clear();
        return;
      }
      frames.push_back(m_sink.frame);
    }
  }

  std::vector<std::vector<Bytes>> frames;

 private:
  struct Sink : C_VCDPacketSinkIfc {
    void deliverPacket(const std::uint8_t* data, std::uint32_t length) override { frame.emplace_back(data, data + length); }
    std::vector<Bytes> frame;
  };

  bool writeFrame(std::uint32_t objects, int frame) {
    const std::uint32_t timestamp = kFirstTimestamp + static_cast<std::uint32_t>(frame) * kTicksPerFrame;
    const Time64 utc = kFirstTime + static_cast<Time64>(frame) * kTicksPerFrame;
    bool ok = m_encoder.beginFrame(timestamp, 0) && m_encoder.putFrameInfo(0, kWidth, kHeight, 0);
    if (frame == 0) ok = ok && m_encoder.putSyncInfo(timestamp, time64Low(utc), time64High(utc));
    for (std::uint32_t i = 0; ok && i < objects; ++i) ok = writeObject(i, frame);
    return ok && m_encoder.endFrame();
  }

  bool writeObject(std::uint32_t i, int frame) {
    const Place p = placeOf(i, frame);
    const Place next = placeOf(i, frame + 1);
    const int w = 6 + static_cast<int>(i % 4);
    const int h = 12 + static_cast<int>(i % 5);
    C_VCDObjectShape shape;
    shape.beginPolygon(p.x - w / 2, p.y - h);
    const int xs[7] = {p.x + w / 2, p.x + w, p.x + w, p.x + w / 2, p.x - w / 2, p.x - w, p.x - w};
    const int ys[7] = {p.y - h, p.y - h / 2, p.y + h / 2, p.y + h, p.y + h, p.y + h / 2, p.y - h / 2};
    for (int k = 0; k < 7; ++k) shape.addPoint(xs[k], ys[k]);
    shape.closePolygon();
    shape.basePoint = {p.x, p.y + h};
    shape.boxMax = {shape.boxMax.x + 1, shape.boxMax.y + 1};
    std::uint8_t record[1024];
    C_VCDObjectEncoder object{C_VCDBitStreamWriter(record, sizeof record)};
    const auto dx = static_cast<std::uint16_t>(static_cast<std::int16_t>((next.x - p.x) * 16));
    const auto dy = static_cast<std::uint16_t>(static_cast<std::int16_t>((next.y - p.y) * 16));
    const std::uint8_t objectClass[2] = {static_cast<std::uint8_t>(1 + i % 6), 200};
    return object.beginObject(1000 + i, 0, 0) && object.putObjectMotion(dx, dy) &&
           object.putAttribute(VCD_ObjectClassTag, objectClass, sizeof objectClass) && object.putCurrentShape(shape) &&
           m_encoder.putObject(object);
  }

  std::vector<std::uint8_t> m_scratch;
  Sink m_sink;
  C_VCDLayerEncoder_RTP m_encoder;
};

// Plays a loop as an endless stream: frame n is loop frame n mod kLoopFrames with its RTP time,
// its sequence numbers and its host time moved on by n frames.
class Stream {
 public:
  explicit Stream(std::vector<std::vector<Bytes>> loop) : m_loop(std::move(loop)) {}

  bool empty() const { return m_loop.empty(); }
  std::uint64_t frame() const { return m_frame; }
  // The packets of the next frame, ready for processZamData, and the host time they go with.
  std::vector<Bytes>& next(Time64& hostTime) {
    std::vector<Bytes>& packets = m_loop[m_frame % m_loop.size()];
    const std::uint32_t timestamp = kFirstTimestamp + static_cast<std::uint32_t>(m_frame * kTicksPerFrame);
    for (Bytes& p : packets) {
      p[2] = static_cast<std::uint8_t>(m_sequence >> 8);
      p[3] = static_cast<std::uint8_t>(m_sequence);
      ++m_sequence;
      for (int i = 0; i < 4; ++i) p[4 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(timestamp >> (24 - 8 * i));
    }
    hostTime = kFirstTime + m_frame * kTicksPerFrame;
    ++m_frame;
    return packets;
  }

 private:
  std::vector<std::vector<Bytes>> m_loop;
  std::uint64_t m_frame = 0;
  std::uint16_t m_sequence = 0;
};

}  // namespace busyscene
