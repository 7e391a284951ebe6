/*
 * Builds, resets and prints the state kept for one metadata stream and runs its frame cycle.
 * startFrame clears what belonged to the last frame, the filler then finds or creates records and
 * writes maps and flags through the pointers it is handed, and endFrame turns the result into
 * events and primitive evaluations. The shared m_frameTime decides which records count as current,
 * so it has to be set before endFrame. newRecord and removeRecord keep a record and its primitive
 * state in step, and the events built here leave through raiseObjectEvent. The maps must be
 * created first, since record creation yields null without them.
 */
#include "common/rule_engine/world_state/VCDWorldState.h"

#include <cstring>

#include "common/pipeline/Event.h"
#include "common/rule_engine/colour/HSVHistogramConversion.h"
#include "common/rule_engine/image_geometry/PlaneHomography.h"
#include "common/rule_engine/image_geometry/SimplexEMD.h"
#include "common/rule_engine/world_state/VCDBestFaceDetector.h"
#include "common/rule_engine/world_state/VCDCrowdDensityEstimator.h"
#include "common/rule_engine/world_state/VCDFlowDetector.h"
#include "common/rule_engine/world_state/VCDHSVDetector.h"
#include "common/rule_engine/world_state/VCDLineCrossing.h"
#include "common/rule_engine/world_state/VCDLoiteringDetector.h"
#include "common/rule_engine/world_state/VCDMotionDetector.h"
#include "common/rule_engine/world_state/VCDRegionDetector.h"
#include "common/rule_engine/world_state/VCDTrackDetector.h"
#include "common/util/TraceAppender.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigDecoder.h"

namespace {

// The primitive store holds any mix of these that its nominal budget admits.
constexpr std::size_t kPrimitiveArenaBytes =
    primitiveArenaBytes<C_VCDRegionDetector, C_VCDLineCrossing, C_VCDLoiteringDetector,
                        C_VCDTrackDetector, C_VCDHSVDetector, C_VCDFlowDetector,
                        C_VCDCrowdDensityEstimator, C_VCDMotionDetector, C_VCDBestFaceDetector>();

}  // namespace

C_VCDWorldState::C_VCDWorldState()
    : m_store(kPrimitiveArenaBytes),
      m_objectBlocks(new (std::nothrow) std::uint8_t[kWorldStateStateBlocks * kWorldStateStateBlockSize]()),
      m_faceBlocks(new (std::nothrow) std::uint8_t[kWorldStateStateBlocks * kWorldStateStateBlockSize]()),
      m_reassembly(new (std::nothrow) std::uint8_t[kVcdWorldStateBufferSize]()),
      m_record(new (std::nothrow) std::uint8_t[kVcdWorldStateBufferSize]()),
      m_configDecoder(make_ZAMConfigDecoder()),
      m_homography(new (std::nothrow) C_VCDPlaneHomography()),
      m_colourConversion(new C_VCDHSVHistogramConversion()),
      m_emd(new (std::nothrow) C_SimplexEMD()),
      m_geometryWriter(m_storedGeometry, kWorldStateStoredBytes) {
  // The nothrow allocations above can leave a null buffer, which isValid reports later. The
  // decoder gets its buffer before resetState below resets it.
  if (m_reassembly != nullptr)
    m_layerDecoder.init(C_VCDBitStreamWriter(m_reassembly.get(), kVcdWorldStateBufferSize));
  // Passes the default size back in so that the homography gets its centre too: 176 x 144 gives
  // (88, 72).
  setImageSize(m_width, m_height);
  resetConfiguration();
  resetState();
}

bool C_VCDWorldState::isValid() const {
  return m_store.isValid() && m_objectBlocks != nullptr && m_faceBlocks != nullptr &&
         m_reassembly != nullptr && m_record != nullptr && m_configDecoder != nullptr &&
         m_homography != nullptr && m_colourConversion != nullptr && m_emd != nullptr;
}

// m_store is the first data member and would be destroyed last. Clearing it here ends the
// primitives while every other member still exists.
C_VCDWorldState::~C_VCDWorldState() { m_store.clear(); }

bool C_VCDWorldState::createMaps(bool objects, bool faces) {
  bool ok = true;
  // create stands before "&& ok" so that it runs whatever ok holds. A map that already has a
  // capacity is left alone, which makes a second call harmless.
  if (objects && m_objects.capacity() == 0) ok = m_objects.create(kWorldStateObjectCapacity) && ok;
  if (faces && m_faces.capacity() == 0) ok = m_faces.create(kWorldStateFaceCapacity) && ok;
  return ok;
}

void C_VCDWorldState::resetConfiguration() {
  // The slot tables below point at primitives in this store, so they have to be emptied in the
  // same call or they would dangle. An emptied slot has offset -1 and a null primitive.
  m_store.clear();
  m_stateBytes = 0;
  m_objectStateMask = 0xFFFFFFFFu;
  m_simpleStates = 0;
  m_simpleStateMask = 0xFFFFFFFFu;
  for (auto& s : m_areas) s = {};
  for (auto& s : m_loitering) s = {};
  for (auto& s : m_colours) s = {};
  for (auto& s : m_flows) s = {};
  for (auto& s : m_crowds) s = {};
  for (auto& s : m_motions) s = {};
  for (auto& s : m_bestFaces) s = {};
  m_counters.clear();
  m_tasks.clear();
  m_geometryWriter.rewind();
  m_rulesConfigured = 0;
  m_torvexConfig = 0;
  m_profileId = kWorldStateNoProfile;
  m_autoTracker = 0;
  m_geometryConfigured = 0;
  m_requestedTypes.reset();
}

void C_VCDWorldState::resetState() {
  m_eventStateLength = 0;
  m_alarmFlagsLength = 0;
  m_streamAlarmFlags = 0;
  m_simpleStates = 0;
  std::memset(m_motionMap.cells, 0, sizeof m_motionMap.cells);
  m_blockMap.clearCells();
  m_crowd = C_VCDCrowdDensity{};
  // The maps are emptied directly rather than through removeRecord, so no finishPrimitiveStates
  // call is made from here. Image size, frame time and synchronisation values are kept.
  m_objects.clear();
  m_faces.clear();
  m_layerDecoder.reset();
}

void C_VCDWorldState::setImageSize(std::uint16_t width, std::uint16_t height) {
  if (width == 0 || height == 0) return;
  m_width = width;
  m_height = height;
  // The halves are integer divisions, so an odd width of 175 puts the centre at 87.
  if (m_homography != nullptr)
    m_homography->setImageCenter(static_cast<float>(width / 2), static_cast<float>(height / 2));
}

// Objects and faces have separate buffers, so equal slot indices do not clash: slot 3 begins at
// byte 3 * 512 = 1536 of its own buffer. The map that holds the record picks the buffer.
std::uint8_t* C_VCDWorldState::stateBlock(const C_VCDObjectState* record) {
  if (record == nullptr) return nullptr;
  if (m_objects.holds(record))
    return m_objectBlocks.get() + std::size_t{record->slotIndex} * kWorldStateStateBlockSize;
  if (m_faces.holds(record))
    return m_faceBlocks.get() + std::size_t{record->slotIndex} * kWorldStateStateBlockSize;
  return nullptr;
}

bool C_VCDWorldState::ownsRecord(const C_VCDObjectState* record) const {
  return m_objects.holds(record) || m_faces.holds(record);
}

void C_VCDWorldState::command(std::int32_t c) {
  if (m_eventEngine != nullptr) m_eventEngine->command(c);
}

// ------------------------------------------------------------------ records

C_VCDObjectState* C_VCDWorldState::newRecord(C_VCDMapDynamic<C_VCDObjectState>& map,
                                             std::uint32_t id) {
  // A failed allocation comes out as a null record and is passed on to the caller. The id is
  // written last, after the clear, so initPrimitiveStates runs before the record carries its new
  // id.
  C_VCDObjectState* r = map.record(map.allocate(id));
  if (r == nullptr) return nullptr;
  clearObjectState(*r);
  initPrimitiveStates(*r);
  r->objectId = id;
  return r;
}

void C_VCDWorldState::removeRecord(C_VCDMapDynamic<C_VCDObjectState>& map,
                                   C_VCDObjectState& record) {
  // The primitives are finished with an emptied trajectory and while the record is still in its
  // map. Removal goes by mapKey, not by objectId.
  record.trajectoryCount = 0;
  finishPrimitiveStates(record);
  map.remove(record.mapKey);
}

C_VCDObjectState* C_VCDWorldState::findObject(std::uint32_t id) {
  return m_objects.record(m_objects.find(id));
}

C_VCDObjectState* C_VCDWorldState::getFace(std::uint32_t id) { return m_faces.record(m_faces.find(id)); }

C_VCDObjectState* C_VCDWorldState::nextObject(const C_VCDObjectState* object) {
  return object != nullptr && m_objects.holds(object) ? object->next : nullptr;
}

C_VCDObjectState* C_VCDWorldState::nextRecord(const C_VCDObjectState* record) {
  return ownsRecord(record) ? record->next : nullptr;
}

bool C_VCDWorldState::isObjectCurrent(const C_VCDObjectState* object) {
  if (object == nullptr) return false;
  // The signed difference survives the wrap of the 32-bit clock: frame time 100 against an entry
  // at 0xFFFFFF9C gives 200, which is current. The limit is exclusive, so 499 ticks pass and 500
  // do not, and an entry ahead of the frame is never current.
  const std::int32_t d = static_cast<std::int32_t>(m_frameTime - newestEntry(*object).time);
  if (d < 0)
    tracePrintf("isObjectCurrent: object %u lies %u ticks ahead\n", object->objectId,
                newestEntry(*object).time - m_frameTime);
  return d >= 0 && d < static_cast<std::int32_t>(kWorldStateCurrentTicks);
}

// ------------------------------------------------------------------ fill interface

void C_VCDWorldState::startFrame() {
  m_eventStateLength = 0;
  m_alarmFlagsLength = 0;
  // The flags still describe the previous frame here, so a map that was not handed out since the
  // last start is not cleared again. They may only be zeroed after these two tests.
  if (m_motionMapPresent != 0) std::memset(m_motionMap.cells, 0, sizeof m_motionMap.cells);
  if (m_blockMapPresent != 0) m_blockMap.clearCells();
  m_motionMapPresent = 0;
  m_blockMapPresent = 0;
  m_alarmFlagsGiven = 0;
  m_givenAlarmFlags = 0;
  // Keeps the bits of the last frame for getPreviousObjectState before the new frame can change
  // them. Records that are not current keep their older snapshot.
  for (C_VCDObjectState* r = m_objects.first(); r != nullptr; r = r->next)
    if (isObjectCurrent(r)) r->previousObjectStateBits = r->objectStateBits;
  resetPrimitives();
}

void C_VCDWorldState::endFrame() {
  // Flags that were given take effect before any object is evaluated. When none were given, they
  // fall to 0 only at the end, after the evaluations and timeouts.
  if (m_alarmFlagsGiven != 0) applyAlarmFlags(m_givenAlarmFlags);
  for (C_VCDObjectState* r = m_objects.first(); r != nullptr; r = r->next) {
    if (!isObjectCurrent(r)) continue;
    raiseRecordFlagEvents(*r);
    // The other object's id travels as the event value. The zero box makes raiseObjectEvent fill
    // in the record's own box.
    if ((r->fillFlags & kFillFlagSplit) != 0)
      raiseObjectEvent(m_frameTime, kWorldStateSplitEvent, r->objectId, r->associatedId, 0, 0, 0, 0);
    if ((r->fillFlags & kFillFlagMerge) != 0)
      raiseObjectEvent(m_frameTime, kWorldStateMergeEvent, r->objectId, r->associatedId, 0, 0, 0, 0);
    if ((r->fillFlags & kFillFlagEvaluate) != 0) evaluatePrimitives(*r, false);
    // Without this the split and merge events would be raised again in the next frame. A record
    // skipped above as not current keeps its flags.
    r->fillFlags = 0;
  }
  for (C_VCDObjectState* f = m_faces.first(); f != nullptr; f = f->next)
    if (isObjectCurrent(f)) evaluatePrimitives(*f, true);
  evaluateFramePrimitives();
  // Timeouts follow all evaluations, so a record that expires in this frame is still there for the
  // frame primitives.
  timeoutObjects();
  timeoutFaces();
  if (m_alarmFlagsGiven == 0) applyAlarmFlags(0);
  m_previousFrameTime = m_frameTime;
}

MotionMapRecord* C_VCDWorldState::motionMapBuffer() {
  // Merely asking for the buffer marks the map as present, so a caller should ask only when the
  // frame carries one. The next startFrame then clears the cells.
  m_motionMapPresent = 1;
  return &m_motionMap;
}

BlockTrackingMapPolar* C_VCDWorldState::blockTrackingMapBuffer() {
  m_blockMapPresent = 1;
  return &m_blockMap;
}

C_VCDObjectState* C_VCDWorldState::findOrCreateObject(std::uint32_t id, bool create) {
  if (C_VCDObjectState* r = findObject(id)) return r;
  return create ? createObject(id) : nullptr;
}

C_VCDObjectState* C_VCDWorldState::createObject(std::uint32_t id) {
  C_VCDObjectState* r = newRecord(m_objects, id);
  // Raised once the record is in the map, so a receiver can look it up. The filler has not written
  // to it yet, so the event box shows the values of a cleared record.
  if (r != nullptr) raiseObjectEvent(m_frameTime, kWorldStateAppearedEvent, id, 0, 0, 0, 0, 0);
  return r;
}

C_VCDObjectState* C_VCDWorldState::findOrCreateFace(std::uint32_t id) {
  if (C_VCDObjectState* r = getFace(id)) return r;
  return createFace(id);
}

C_VCDObjectState* C_VCDWorldState::createFace(std::uint32_t id) {
  C_VCDObjectState* r = newRecord(m_faces, id);
  if (r != nullptr) raiseObjectEvent(m_frameTime, kWorldStateFaceAppearedEvent, id, 0, 0, 0, 0, 0);
  return r;
}

void C_VCDWorldState::evaluateObject(std::uint32_t id) {
  if (C_VCDObjectState* r = findObject(id)) evaluatePrimitives(*r, false);
}

std::uint32_t* C_VCDWorldState::alarmFlagsBuffer() {
  m_alarmFlagsGiven = 1;
  return &m_givenAlarmFlags;
}

void C_VCDWorldState::setSyncInfo(std::uint32_t rtpTime, std::uint32_t syncRtpTime,
                                  std::int64_t syncUtc) {
  // The times are stored before the command goes out, so an engine that reads them back sees the
  // new ones.
  m_frameTime = rtpTime;
  m_syncRtpTime = syncRtpTime;
  m_syncUtc = syncUtc;
  command(kEventEngineUtcTime);
}

void C_VCDWorldState::raiseObjectEvent(std::uint32_t time, std::uint32_t eventId,
                                       std::uint32_t objectId, std::uint32_t value,
                                       std::int32_t left, std::int32_t top, std::int32_t right,
                                       std::int32_t bottom) {
  C_EventZAM event(eventId, time, time);
  event.setObjectId(objectId);
  event.setValue(value);
  // An all-zero box means "not given" and is replaced by the record's box. Id 0 stands for no
  // object, so stream events such as alarm flags keep the zero box.
  if (objectId != 0 && left == 0 && top == 0 && right == 0 && bottom == 0) {
    if (const C_VCDObjectState* r = findObject(objectId)) {
      left = r->left, top = r->top, right = r->right, bottom = r->bottom;
    }
  }
  event.setBox(static_cast<std::uint32_t>(left), static_cast<std::uint32_t>(top),
               static_cast<std::uint32_t>(right), static_cast<std::uint32_t>(bottom));
  fire(&event);
}

std::int64_t C_VCDWorldState::getCurrentUtc() {
  // In two's complement, so that any synchronisation value gives a result.
  const std::int64_t step = static_cast<std::int32_t>(m_frameTime - m_syncRtpTime);
  // The step is signed, so a frame before the synchronisation point counts backwards: frame 400
  // and sync 1000 give -600. It is added unscaled, so m_syncUtc must count the same ticks.
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(m_syncUtc) + static_cast<std::uint64_t>(step));
}

// ------------------------------------------------------------------ alarm flags

void C_VCDWorldState::applyAlarmFlags(std::uint32_t flags) {
  // Only differences raise events, for a bit going on as well as off: 0x5 followed by 0x6 differs
  // in 0x3 and raises 0x860001 and 0x860002. The new flags are stored first so that receivers read
  // them. Bits from 16 up are stored but raise nothing.
  const std::uint32_t changed = m_streamAlarmFlags ^ flags;
  if (changed == 0) return;
  m_streamAlarmFlags = flags;
  for (std::uint32_t i = 0; i < 16; ++i)
    if ((changed >> i) & 1u)
      raiseObjectEvent(m_frameTime, kWorldStateAlarmFlagEvent + i, 0, 0, 0, 0, 0, 0);
}

// ------------------------------------------------------------------ diagnostics

int C_VCDWorldState::print(char* buffer, std::uint32_t size) {
  // The appender is bound to size bytes, and the result is the count it reports as written.
  C_TraceAppender out(buffer, size);
  out.text("    worldState\n");
  out.append("      config decoder           : [%s]\n", m_configDecoder != nullptr ? "enabled" : "disabled");
  out.append("      size of extended state   : %d (%d)\n", static_cast<int>(m_stateBytes),
             static_cast<int>(kWorldStateStateBlockSize));
  out.append("      number of primitives     : %d\n", static_cast<int>(m_store.count()));
  out.append("      size of primitives       : %d (%d)\n", static_cast<int>(m_store.nominalBytes()),
             static_cast<int>(C_VCDPrimitiveStore::kNominalBytes));
  out.append("      max number of objects    : %d\n", static_cast<int>(m_maxObjects));
  out.append("      current number of objects: %d\n\n", static_cast<int>(m_objects.count()));
  out.append("      current number of faces  : %d\n\n", static_cast<int>(m_faces.count()));
  out.append("      max number of RTP packets: %d\n\n", static_cast<int>(m_maxPackets));
  return static_cast<int>(out.written());
}
