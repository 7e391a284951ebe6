// The layer decoder fed with arbitrary RTP packets, with every typed tag reader, the object
// decoders, the trajectory decoders and the map readers run on each complete tag.
#include <cstdint>
#include <cstring>
#include <memory>

#include "StreamFuzzInput.h"
#include "common/util/VCDStaticListAllocator2.h"
#include "common/vcd/stream/VCDFaceObjectDecoder.h"
#include "common/vcd/stream/VCDFaceTrajectory.h"
#include "common/vcd/stream/VCDLayerDecoder_RTP.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDObjectDecoder.h"
#include "common/vcd/stream/VCDObjectExtensionDecoder.h"
#include "common/vcd/stream/VCDTrajectory.h"

namespace {

// Records large enough for any tag, made once.
struct Records {
  MotionMapRecord motion;
  BlockTrackingMap tracking;
  BlockTrackingMapPolar polar;
  C_VCDAlarmChanges changes;
  C_VCDAlarmEventExt eventExt;
  C_VCDTag71Cell cells71[kVcdTag71MaxCells];
  std::uint8_t cells72[kVcdTag72MaxCells];
  std::uint8_t record[kVcdReassemblyBufferSize];
  C_VCDObjectShape shape;
  C_VCDStaticListAllocator2 pool;
  C_VCDStaticListAllocator2 facePool;
  Records() {
    List<C_VCDTrajectoryControlPoint>::createPool(pool, 512);
    List<C_VCDFaceTrajectoryControlPoint>::createPool(facePool, 512);
  }
};

Records& records() {
  static Records* r = new Records();
  return *r;
}

// Walks an object record with every attribute reader.
void walkObject(C_VCDObjectDecoder& decoder, Records& r, const std::uint8_t* body, std::uint32_t length) {
  std::memcpy(r.record, body, length);
  decoder.setObject(r.record, length);
  for (int guard = 0; decoder.hasAttribute() && guard < 4096; ++guard) {
    std::uint16_t a = 0, b = 0;
    std::uint32_t c = 0;
    std::uint8_t bins[192], small[16], cls = 0, second = 0;
    C_VCDGlobalPosition position;
    C_VCDHeadProperties head;
    decoder.getObjectMotion(a, b, c);
    decoder.getObjectStatistics(a, b);
    decoder.getObjectSplitInfo(c);
    decoder.getObjectMergeInfo(c);
    decoder.getCurrentShape(r.shape);
    decoder.getCurrentShapeBounds(r.shape);
    decoder.getFirstShape(r.shape, c);
    decoder.getFirstShapeBounds(r.shape, c);
    decoder.getColorHistogram(bins, small);
    decoder.getHSVHistogram(bins);
    decoder.getObjectClass(cls, second);
    decoder.getGlobalPosition(position);
    decoder.getHeadProperties(head);
    decoder.getGreyHistogram(small);
    decoder.getMetricMotion(a);
    decoder.getMetricSize(a);
    r.shape.isValid();
    decoder.nextAttribute();
  }
}

// Every typed reader of the tag bodies (each refuses the tags that are not its own).
void readBodies(const C_VCDLayerDecoder& d, Records& r) {
  std::uint16_t u16a = 0, u16b = 0, u16c = 0, u16d = 0;
  std::uint32_t a = 0, b = 0, c = 0, e = 0;
  std::uint64_t wideA = 0, wideB = 0;
  std::uint8_t id = 0, hash[16];
  char16_t name[64];
  Time64 utc = 0;
  C_VCDBitStreamReader rest;
  C_VCDDomeInfo dome;
  C_VCDCrowdDensity crowd;
  C_VCDAlarmEvent event;
  C_VCDDetectionInfo detection;
  d.getDomeInfo(dome);
  d.getLayerInfo(u16a, a, b);
  d.getLayerInfo64(u16a, wideA, wideB);
  d.getFrameInfoEx(u16a, u16b, u16c, u16d);
  d.getAlarmFlags(a);
  d.getEventState(a);
  d.getSyncInfo(a, utc);
  d.getAlarmChanges(r.changes);
  d.getTransparentData(a, u16a, rest);
  d.getSystemEvent(a, b, c);
  d.getStdEvent1(a, b, c);
  d.getStdEvent2(a, b, c, e);
  d.getCrowdDensity(crowd);
  d.getAlarmEvent(event);
  d.getAlarmEventExt(r.eventExt);
  d.getConfigInfo(id, hash);
  d.getConfigInfo(id, nullptr);
  d.getConfigHash(id, hash);
  d.getConfigName(name, 64);
  C_VCDTag71Grid grid71;
  grid71.cells = r.cells71;
  grid71.cellCapacity = kVcdTag71MaxCells;
  d.getTag71Grid(grid71);
  C_VCDTag72Grid grid72;
  grid72.cells = r.cells72;
  grid72.cellCapacity = kVcdTag72MaxCells;
  d.getTag72Grid(grid72);
  d.getObjectState(a, u16a);
  d.getGOCStreamId(a);
  d.getDetectionInfo2(detection);
  d.getFlameDetectionInfo(detection);
  d.getSmokeDetectionInfo(detection);
  d.getMotionMap(r.motion);
  d.getBlockTrackingMap(r.tracking);
  d.getBlockTrackingMapPolar(r.polar);
}

// The trajectory readers, with what the unzipper does with a decoded trajectory.
void readTrajectories(const C_VCDLayerDecoder& d, Records& r) {
  C_VCDTrajectory trajectory;
  trajectory.setAllocator(&r.pool);
  if (d.getTrajectory(trajectory)) {
    trajectory.makeTimesAbsolute();
    if (trajectory.interpolate()) trajectory.setCoordinateBits(4);
  }
  trajectory.reset();
  if (d.getTrajectory2(trajectory)) {
    trajectory.makeTimesAbsolute();
    trajectory.interpolateTrajectory2();
  }
  trajectory.reset();
  C_VCDFaceTrajectory face;
  face.setAllocator(&r.facePool);
  if (d.getFaceTrajectory(face)) {
    face.makeTimesAbsolute();
    face.interpolate();
  }
  face.reset();
}

void readTag(const C_VCDLayerDecoder& d, Records& r) {
  readBodies(d, r);
  readTrajectories(d, r);
  switch (d.getTagId()) {
    case VCD_ObjectPropTag: {
      C_VCDObjectDecoder object;
      walkObject(object, r, d.getTagData(), d.getTagLength());
      break;
    }
    case VCD_ObjectExtensionTag: {
      C_VCDObjectExtensionDecoder object;
      walkObject(object, r, d.getTagData(), d.getTagLength());
      break;
    }
    case VCD_FaceObjectPropertiesTag: {
      C_VCDFaceObjectDecoder object;
      walkObject(object, r, d.getTagData(), d.getTagLength());
      break;
    }
    default:
      break;
  }
}

// A buffer smaller than the largest tag, so that the decoder's buffer limit is exercised too.
constexpr std::uint32_t kTightBufferSize = 3000;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Records& r = records();
  // The input is a raw packet file, as the seeds are; the low bits of its size pick the buffer
  // size (the consumers' or a tight one), the coordinate signedness and the look-ahead.
  const std::size_t variant = size;
  const std::uint32_t bufferSize = (variant & 1) ? kTightBufferSize : kVcdReassemblyBufferSize;
  auto buffer = std::make_unique<std::uint8_t[]>(bufferSize);
  C_VCDLayerDecoder_RTP decoder{C_VCDBitStreamWriter(buffer.get(), bufferSize)};
  decoder.setConfigVersion((variant & 2) ? 0x00070003u : 0x000A0400u);
  std::uint8_t findBuffer[16];
  forEachFuzzPacket(data, size, [&](const std::uint8_t* packet, std::uint32_t length) {
    decoder.decodePacket(packet, length);
    for (; decoder.isTagComplete(); decoder.nextTag()) {
      readTag(decoder, r);
      if (variant & 4) {
        C_VCDBitStreamWriter writer(findBuffer, sizeof findBuffer);
        C_VCDBitStreamReader found;
        decoder.findTag(VCD_SyncInfoTag, writer, found);
      }
    }
  });
  return 0;
}
