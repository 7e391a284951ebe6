// Arbitrary RTP packets through the world state's decoding and every kind of detector, from a
// fixed configuration; afterwards every query of the geometry component on every record and
// primitive id, and the read interface, must answer within bounds.
#include <cstdint>
#include <cstring>
#include <memory>

#include "StreamFuzzInput.h"
#include "common/pipeline/RTPPacket.h"
#include "common/rule_engine/world_state/VCDMotionDetector.h"
#include "support/world_state_scene.h"

namespace {

using namespace wstest;

// Adds up the ids of the events it receives. Reading the id touches the memory behind every
// non-null pointer the world state hands out, and a null event adds 0.
struct EventCounter {
  void take(C_Event* event) { checksum += event != nullptr ? event->id : 0; }
  std::uint64_t checksum = 0;
};

class FuzzWorldState : public C_SingleEventCallback<C_VCDWorldState, EventCounter> {
 public:
  // The body runs once counter is constructed, so its address can be handed over here. The
  // callback then points into this very object, which must therefore stay where it was created;
  // the entry point allocates it once and keeps it.
  FuzzWorldState() {
    setTarget(&counter, &EventCounter::take);
    createMaps(true, true);
  }
  EventCounter counter;
};

// Every detector kind, with the options that take their other code paths.
ConfigBlock everyDetector() {
  // The scene is built for 176 by 144, the size the entry point sets just before it configures the
  // world. Change both together.
  ConfigBlock block = sceneConfiguration(176, 144);
  LoiteringSettings l;
  l.id = 1;
  l.time = 9000;
  l.radius = 150;
  block.add(zamtag::LoiteringSettings, encodeZamLoiteringSettings, l);
  ZamColorSettings c;
  c.id = 1;
  c.similarity = 7000;
  c.otherShare = 1500;
  c.bins[15] = 60;
  c.bins[79] = 40;
  block.add(zamtag::ColorSettings, encodeZamColorSettings, c);
  FlowDetector counterFlow;
  counterFlow.id = 2;
  counterFlow.range1 = 40;
  counterFlow.minSpeed = 20;
  counterFlow.maxSpeed = 30;
  counterFlow.minPercentage = 1;
  counterFlow.maxPercentage = 100;
  counterFlow.counterFlowWindow = 2;
  block.add(zamtag::FlowDetector, encodeZamFlowDetector, counterFlow);
  ZamMotionDetectorSettings m;
  m.id = 1;
  m.fieldId = 2;
  m.maxPercentage = 100;
  m.minSize = 10;
  m.maxSize = 3000;
  block.add(zamtag::MotionDetectorSettings, encodeZamMotionDetector, m);
  // The record is reused, so the second detector keeps the maxPercentage of 100 set for the first;
  // only the id, the field and the size limits differ.
  m.id = 2;
  m.fieldId = 8;  // a foot-point field
  m.minSize = 0;
  m.maxSize = kMotionMaxSize;
  block.add(zamtag::MotionDetectorSettings, encodeZamMotionDetector, m);
  CrowdDensityEstimator averaged;
  averaged.id = 2;
  averaged.crowdField = 2;
  averaged.maxLevel = 100;
  averaged.mode = 1;
  averaged.time = 3 * 90000;
  block.add(zamtag::CrowdDensityEstimator, encodeZamCrowdDensityEstimator, averaged);
  BestFaceDetector b;
  b.id = 1;
  b.fieldId = 3;
  b.firstThreshold = 10;
  b.maxFaceSize = 5000;
  block.add(zamtag::BestFaceDetector, encodeZamBestFaceDetector, b);
  ZAMConfig_CounterSettingsTag counter;
  counter.id = 1;
  counter.values[0] = 0x100001;
  counter.values[2] = 5;
  counter.values[3] = 1;
  counter.values[4] = 1;
  block.add(zamtag::CounterSettings, encodeZamCounterSettings, counter);
  return block;
}

// Asks each query that takes an id with 0 to 33, both included, whether or not the configuration
// defines that id. Most answers are only summed, so an invalid access has to show by itself; the
// counter read and the two record counts are the answers checked against a limit.
void queryEverything(C_VCDWorldState& w) {
  // Unsigned, so the sum may wrap around without undefined behaviour.
  std::uint64_t sum = 0;
  for (C_VCDObjectState* r = w.firstObject(); r != nullptr; r = w.nextObject(r)) {
    for (std::uint32_t id = 0; id <= 33; ++id) {
      sum += w.isObjectInArea(id, r) + w.isLoitering(id, r) + w.isObjectOfColour(id, r);
      sum += w.getObjectState(r, id) + w.getPreviousObjectState(r, id);
    }
    sum += static_cast<std::uint64_t>(w.getDirection(r) + w.getVelocity(r) + w.getAspectRatio(r) +
                                      w.getObjectSize(r) + w.getCertainty(r));
    sum += w.getResolution(r) + w.hasClass(r, 0) + w.hadClass(r, 3) + w.isObjectCurrent(r);
    sum += w.isSimilarToColour(0, w.getHistogram(r));
  }
  for (C_VCDObjectState* f = w.firstFace(); f != nullptr; f = w.nextRecord(f))
    for (std::uint32_t id = 0; id <= 33; ++id) sum += w.isFaceInArea(id, f);
  for (std::uint32_t id = 0; id <= 33; ++id) {
    // The 8 passed to getFlowValues below is the room of this array; the two must stay equal.
    std::uint32_t flow[8];
    sum += w.flowState(id) + w.motionState(id) + w.crowdState(id) + w.crowdLevel(id) +
           w.getAreaParameter(id) + w.getFlowValues(id, flow, 8) + w.getVideoError(id);
  }
  std::uint8_t counters[kCounterValuesRoom];
  // Set to the room of the buffer before the call and compared with it again afterwards, so that a
  // length beyond the buffer traps.
  std::uint32_t size = sizeof counters;
  if (!w.readCounterValues(counters, size) || size > kCounterValuesRoom) __builtin_trap();
  if (w.objectCount() > kWorldStateObjectCapacity || w.faceCount() > kWorldStateFaceCapacity) __builtin_trap();
  static std::uint64_t total;
  total += sum;
  if (total == 0xFFFFFFFFFFFFFFFFu) __builtin_trap();  // keeps the answers from being optimised away
}

}  // namespace

// World, configuration block and packet are built on the first call and reused by later ones. Each
// input therefore starts with the resets, then the image size, then the configuration, so that its
// result does not depend on the inputs before it and a failure can be repeated from that input
// alone.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static FuzzWorldState* world = [] {
    auto* w = new FuzzWorldState();
    w->setFlag(kZamFlow);
    return w;
  }();
  static const Bytes block = everyDetector().bytes();
  static C_RTPPacket* packet = new C_RTPPacket();
  world->resetState();
  world->resetConfiguration();
  world->setImageSize(176, 144);  // a FrameInfo of the previous input may have changed it
  // The block is fixed, so a refusal is a failure whatever the input holds; going on would run the
  // packets without the detectors they are meant to reach.
  if (!world->configure(block.data(), static_cast<std::uint32_t>(block.size()))) __builtin_trap();
  forEachFuzzPacket(data, size, [&](const std::uint8_t* bytes, std::uint32_t length) {
    packet->setReferenceCount(1);
    // Leaves only the lambda: a packet that cannot be assigned is skipped and the following ones
    // still run.
    if (!packet->assign(bytes, length)) return;
    world->processVCDPacket(packet);
  });
  // Runs after the last packet, on whatever records and detector states the whole stream has left.
  queryEverything(*world);
  return 0;
}
