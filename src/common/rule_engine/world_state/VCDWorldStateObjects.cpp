// Object and face records of the packet road, their timeouts, and the calls of the primitives
// on them.
#include <cstring>

#include "common/rule_engine/world_state/VCDWorldState.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDObjectShape.h"
#include "common/vcd/stream/VCDObjectTags.h"

namespace {

constexpr std::uint32_t kHsvMinimumSum = 10;  // histograms summing to this or less are ignored
constexpr std::uint32_t kBestFaceMinimumQuality = 0x4000;
// These bits are combined by raiseRecordFlagEvents; 0x08 and 0x04 mean nothing alone and only
// refine an idle or removed flag.
constexpr std::uint8_t kObjectFlagIdle = 0x20;
constexpr std::uint8_t kObjectFlagRemoved = 0x10;
constexpr std::uint8_t kObjectFlagPlacedOrStopped = 0x08;
constexpr std::uint8_t kObjectFlagStarted = 0x04;
constexpr std::uint32_t kObjectHeaderBytes = 5;     // u32 id, u8 flags
constexpr std::uint32_t kExtensionHeaderBytes = 6;  // u32 id, u8 type, u8 second byte

std::uint32_t boxArea(std::int64_t left, std::int64_t top, std::int64_t right, std::int64_t bottom) {
  // A box inverted on one axis gives a negative product and so area 0. A product beyond 32 bits is
  // capped, not wrapped: 70000 x 70000 gives 0xFFFFFFFF, while 40 x 60 gives 2400.
  const std::int64_t a = (bottom - top) * (right - left);
  return a <= 0 ? 0u : a > 0xFFFFFFFF ? 0xFFFFFFFFu : static_cast<std::uint32_t>(a);
}

std::int16_t clampToI16(std::int64_t v) {
  return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

// a x b / c rounded half away from zero; a when c is 0 (the interval was not sent).
std::int16_t scaleMotion(std::int16_t a, std::uint32_t b, std::uint32_t c) {
  if (c == 0) return a;
  const std::int64_t p = std::int64_t{a} * b;
  // Integer division truncates toward zero, so half the divisor is first added in the direction of
  // the sign: 5 x 40 / 80 is (200 + 40) / 80 = 3, and -5 gives -3. The inner cast keeps the
  // subtraction signed.
  const std::int64_t q = (p >= 0 ? p + c / 2 : p - std::int64_t{c / 2}) / std::int64_t{c};
  return clampToI16(q);
}

// The box, barycentre, foot point and outline of a current shape.
void takeShape(const C_VCDObjectShape& shape, C_VCDObjectState& r, C_VCDTrajectoryEntry& entry) {
  entry.baryX = clampToI16(shape.centre.x);
  entry.baryY = clampToI16(shape.centre.y);
  // The foot point is the middle of the lower box edge, as y grows downward. The sum is widened to
  // 64 bits so that two large coordinates can't overflow before the halving; 100 and 141 give 120.
  entry.footX = clampToI16((std::int64_t{shape.boxMin.x} + shape.boxMax.x) / 2);
  entry.footY = clampToI16(shape.boxMax.y);
  // The record keeps the box at full range; only the points of the trajectory entry are clamped to
  // 16 bits.
  r.left = shape.boxMin.x;
  r.top = shape.boxMin.y;
  r.right = shape.boxMax.x;
  r.bottom = shape.boxMax.y;
  r.boxArea = boxArea(r.left, r.top, r.right, r.bottom);
  // Surplus points are dropped. Outline slots from pointCount on keep values of earlier shapes, so
  // readers must stop at pointCount.
  r.pointCount = shape.pointCount < kObjectOutlinePoints ? shape.pointCount : kObjectOutlinePoints;
  for (std::uint32_t i = 0; i < r.pointCount; ++i)
    r.outline[i] = C_VCDOutlinePoint{shape.points[i].x, shape.points[i].y};
}

// A histogram replaces the record's only when its bins sum to more than 10.
void takeHsvHistogram(const std::uint8_t* bins, C_VCDObjectState& r) {
  std::uint32_t sum = 0;
  for (std::uint32_t i = 0; i < kObjectHsvBins; ++i) sum += bins[i];
  // A sum of 10 is refused and 11 accepted. A refused histogram leaves the old bins and their
  // stamp untouched, so the stamp moves only when the bins are replaced.
  if (sum <= kHsvMinimumSum) return;
  std::memcpy(r.hsvHistogram, bins, kObjectHsvBins);
  r.hsvStamp = nextHistogramStamp(r.hsvStamp);
}

}  // namespace

// ------------------------------------------------------------------ objects

void C_VCDWorldState::processObjectProperties(bool extension) {
  const std::uint32_t length = m_layerDecoder.getTagLength();
  // An oversized tag is dropped whole before the copy, never cut short.
  if (length > kVcdWorldStateBufferSize || m_layerDecoder.getTagData() == nullptr) return;
  std::memcpy(m_record.get(), m_layerDecoder.getTagData(), length);
  C_VCDObjectDecoder& decoder = extension ? m_extensionDecoder : m_objectDecoder;
  std::uint32_t header = extension ? kExtensionHeaderBytes : kObjectHeaderBytes;
  // Byte 4 holds the flags in a plain record but the type in an extension, hence the test on
  // extension. The length test comes first because m_record is reused and a shorter record would
  // leave an older byte there. With the auxiliary id the header takes 9 bytes.
  if (!extension && length >= kObjectHeaderBytes && (m_record[4] & kVcdObjectFlagAuxiliaryId) != 0)
    header += 4;
  if (length < header) return;  // no record header: nothing to take from it
  decoder.setObject(m_record.get(), length);

  const std::uint32_t id = decoder.getObjectId();
  C_VCDObjectState* r = findObject(id);
  const bool created = r == nullptr;
  if (created) {
    // Only a plain record may create an object; an extension for an unknown id is dropped, so it
    // must follow the object's own record.
    if (extension) {
      tracePuts("WARNING: object extension assigned to non-existing object!\n");
      return;
    }
    r = newRecord(m_objects, id);
    if (r == nullptr) {
      tracePrintf("C_VCDWorldState::processObjectProperties could not find free object for "
                  "objectID %u place!\n", id);
      return;
    }
  }
  // The entry is collected on the side while attributes are read and reaches the trajectory only
  // if a shape turns up. Being zeroed, it counts as having no valid motion until a motion
  // attribute says otherwise.
  C_VCDTrajectoryEntry entry{};
  entry.time = m_frameTime;
  entry.duration = m_frameTime - m_previousFrameTime;
  // A plain record withdraws the metric values and world position of earlier frames, so an
  // attribute that isn't sent reads as absent. An extension must not do this, since it adds to
  // what the plain record has just set.
  if (!extension) {
    r->metricVelocityPresent = 0;
    r->metricAreaPresent = 0;
    r->globalPosition.flags = 0;
  }
  bool shapeSeen = false;
  // The result of each read is ignored: an attribute that can't be decoded is passed over and the
  // rest of the record still counts.
  for (; decoder.hasAttribute(); decoder.nextAttribute())
    readObjectAttribute(decoder, *r, entry, shapeSeen);
  decoder.endObject();

  // This waits until the attributes are stored in the record. A split or merge attribute in an
  // object's first record therefore raises its event before this one.
  if (created) raiseObjectEvent(m_frameTime, kWorldStateAppearedEvent, id, 0, 0, 0, 0, 0);
  // An extension changes the record only through its attributes; its entry is discarded and the
  // primitives don't run for it.
  if (extension) return;
  r->recordFlags = decoder.getObjectFlags();
  raiseRecordFlagEvents(*r);
  // Without a shape there is no new position and no trajectory entry, so the newest entry's time,
  // from which timeoutRecords measures, doesn't advance.
  if (!shapeSeen) return;
  // A repeat within one frame is only reported; its entry is still pushed and the primitives run
  // again.
  if (r->trajectoryCount != 0 && newestEntry(*r).time == entry.time)
    tracePuts("WARNING: object occurs twice within single frame!\n");
  // The push comes before the evaluation so that the primitives get a record that already holds
  // this frame's position.
  pushTrajectoryEntry(*r, entry);
  evaluatePrimitives(*r, false);
}

bool C_VCDWorldState::readObjectAttribute(C_VCDObjectDecoderIfc& decoder, C_VCDObjectState& r,
                                          C_VCDTrajectoryEntry& entry, bool& shapeSeen) {
  switch (decoder.getAttributeType()) {
    case VCD_ObjectMotionTag: {
      std::uint16_t m1 = 0, m2 = 0;
      if (!decoder.getObjectMotionVector(m1, m2)) return false;
      // The decoder hands out raw 16-bit values; the cast restores the sign, so 0xFFFF becomes -1.
      entry.dx = static_cast<std::int16_t>(m1);
      entry.dy = static_cast<std::int16_t>(m2);
      // The current entry isn't pushed yet, so a nonzero count means an earlier position exists
      // for the vector to start from. On the first sighting the motion is stored but marked
      // invalid.
      entry.motionValid = r.trajectoryCount != 0 ? 1 : 0;
      return true;
    }
    case VCD_ObjectSplitInfoTag: {
      std::uint32_t partner = 0;
      if (!decoder.getObjectSplitInfo(partner)) return false;
      raiseObjectEvent(m_frameTime, kWorldStateSplitEvent, r.objectId, partner, 0, 0, 0, 0);
      return true;
    }
    case VCD_ObjectMergeInfoTag: {
      std::uint32_t partner = 0;
      if (!decoder.getObjectMergeInfo(partner)) return false;
      raiseObjectEvent(m_frameTime, kWorldStateMergeEvent, r.objectId, partner, 0, 0, 0, 0);
      return true;
    }
    case VCD_ObjectCurrentShapeTag:
    case VCD_ObjectCurrentPolygonShapeTag: {
      C_VCDObjectShape shape;
      // The shape is decoded into a local, so a failure leaves the old box and outline in place
      // and shapeSeen unchanged.
      if (!decoder.getCurrentShape(shape)) return false;
      takeShape(shape, r, entry);
      shapeSeen = true;
      return true;
    }
    case VCD_ObjectClassTag: {
      std::uint8_t index = 0, confidence = 0;
      if (!decoder.getObjectClass(index, confidence)) return false;
      setObjectClass(r, index, confidence);
      return true;
    }
    case VCD_ObjectHSVHistogramTag: {
      std::uint8_t bins[kObjectHsvBins] = {};
      if (!decoder.getHSVHistogram(bins)) return false;
      takeHsvHistogram(bins, r);
      return true;
    }
    case VCD_ObjectHeadPropertiesTag: {
      C_VCDWorldPosition position;
      if (!decoder.getHeadProperties(position)) {
        tracePuts("Could not decode global position\n");
        return false;
      }
      r.globalPosition = position;
      return true;
    }
    case VCD_ObjectGreyHistogramTag: {
      std::uint8_t bins[kObjectGreyBins] = {};
      if (!decoder.getGreyHistogram(bins)) return false;
      std::memcpy(r.greyHistogram, bins, sizeof bins);
      r.greyStamp = nextHistogramStamp(r.greyStamp);
      return true;
    }
    case VCD_ObjectMetricMotionTag:
      if (!decoder.getMetricMotion(r.metricVelocity)) {
        tracePuts("Could not decode object property velocity\n");
        return false;
      }
      // The flag is set only after a successful decode, so readers must test it before using the
      // velocity.
      r.metricVelocityPresent = 1;
      return true;
    case VCD_ObjectMetricSizeTag:
      if (!decoder.getMetricSize(r.metricArea)) {
        tracePuts("Could not decode object property viewed area\n");
        return false;
      }
      r.metricAreaPresent = 1;
      return true;
    default:
      // Unknown attributes count as read and change nothing.
      return true;
  }
}

void C_VCDWorldState::raiseRecordFlagEvents(const C_VCDObjectState& r) {
  const std::uint8_t f = r.recordFlags;
  const auto raiseFor = [&](std::uint32_t eventId) {
    raiseObjectEvent(m_frameTime, eventId, r.objectId, 0, 0, 0, 0, 0);
  };
  // The idle and removed groups are tested separately, so one record can raise events from both.
  // 0x20 gives idled and stopped, 0x28 idled and placed.
  if ((f & kObjectFlagIdle) != 0) {
    raiseFor(kWorldStateIdledEvent);
    raiseFor((f & kObjectFlagPlacedOrStopped) != 0 ? kWorldStatePlacedEvent : kWorldStateStoppedEvent);
  }
  if ((f & kObjectFlagRemoved) != 0) {
    raiseFor(kWorldStateRemovedEvent);
    // Started takes precedence over taken: 0x14 and 0x1C both give removed and started, 0x18 gives
    // removed and taken, and 0x10 alone gives removed only.
    if ((f & kObjectFlagStarted) != 0) raiseFor(kWorldStateStartedEvent);
    else if ((f & kObjectFlagPlacedOrStopped) != 0) raiseFor(kWorldStateTakenEvent);
  }
}

// ------------------------------------------------------------------ faces

void C_VCDWorldState::processFaceProperties() {
  const std::uint32_t length = m_layerDecoder.getTagLength();
  if (length > kVcdWorldStateBufferSize || m_layerDecoder.getTagData() == nullptr) return;
  std::memcpy(m_record.get(), m_layerDecoder.getTagData(), length);
  if (!m_faceDecoder.setObject(m_record.get(), length)) {
    tracePuts("Could initialize face, VCD packet corrupt\n");
    return;
  }
  const std::uint32_t id = m_faceDecoder.getObjectId();
  C_VCDObjectState* f = getFace(id);
  if (f == nullptr) {
    f = newRecord(m_faces, id);
    if (f == nullptr) {
      tracePrintf("C_VCDWorldState::processFaceObjectProperties could not find free face for "
                  "faceID %u place!\n", id);
      return;
    }
    // The class bit is set once, at creation; later records of the same face leave it alone.
    f->classBit = kFaceClassBit;
  }
  f->recordFlags = m_faceDecoder.getObjectFlags();
  const std::uint16_t* box = m_faceDecoder.getFaceBox();
  f->left = box[0];
  f->top = box[1];
  f->right = box[2];
  f->bottom = box[3];
  // The area must be current before chooseBestFace, which compares it with the area of the best
  // view so far.
  f->boxArea = boxArea(f->left, f->top, f->right, f->bottom);
  f->faceQuality = static_cast<std::int16_t>(m_faceDecoder.getQuality());
  f->faceScore = m_faceDecoder.getScore();
  chooseBestFace(*f, m_faceDecoder.getQuality(), m_faceDecoder.getScore());
  if ((f->recordFlags & kVcdFaceFlagAssociatedId) != 0) f->associatedId = m_faceDecoder.getAssociatedObjectId();

  C_VCDTrajectoryEntry entry{};
  entry.time = m_frameTime;
  entry.duration = m_frameTime - m_previousFrameTime;
  // Half the width is added to the left edge: 100 and 141 give 41 / 2 + 100 = 120.
  entry.baryX = clampToI16((std::int64_t{f->right} - f->left) / 2 + f->left);
  entry.baryY = clampToI16((std::int64_t{f->bottom} - f->top) / 2 + f->top);
  // The entry's duration must be set by now, because face motion is scaled to it.
  readFaceAttributes(*f, entry);
  pushTrajectoryEntry(*f, entry);
  evaluatePrimitives(*f, true);
}

void C_VCDWorldState::chooseBestFace(C_VCDObjectState& f, std::uint32_t quality,
                                     std::uint32_t score) {
  const std::uint32_t bestArea = boxArea(f.bestLeft, f.bestTop, f.bestRight, f.bestBottom);
  // All three conditions must hold, so a higher score in a smaller box doesn't replace the best
  // view. On equal score and area the later view wins; a quality of exactly 0x4000 is refused.
  if (f.bestScore <= score && bestArea <= f.boxArea && quality > kBestFaceMinimumQuality) {
    f.bestViewTime = m_frameTime;
    f.bestLeft = f.left;
    f.bestTop = f.top;
    f.bestRight = f.right;
    f.bestBottom = f.bottom;
    f.bestFacePending = 1;
    f.bestScore = static_cast<std::uint16_t>(score);
    f.bestObjectId = f.associatedId;
  }
  // A best view taken while no object was associated gets its object id from a later call that
  // finds one.
  if (f.bestFacePending != 0 && f.bestObjectId == 0) f.bestObjectId = f.associatedId;
}

void C_VCDWorldState::readFaceAttributes(C_VCDObjectState& f, C_VCDTrajectoryEntry& entry) {
  for (; m_faceDecoder.hasAttribute(); m_faceDecoder.nextAttribute()) {
    switch (m_faceDecoder.getAttributeType()) {
      case VCD_ObjectMotionTag: {
        std::uint16_t m1 = 0, m2 = 0;
        std::uint32_t interval = 0;
        if (!m_faceDecoder.getObjectMotion(m1, m2, interval)) break;
        // Face motion comes with its own interval and is converted to this frame's duration: 12
        // over an interval of 80 becomes 6 for a duration of 40.
        entry.dx = scaleMotion(static_cast<std::int16_t>(m1), entry.duration, interval);
        entry.dy = scaleMotion(static_cast<std::int16_t>(m2), entry.duration, interval);
        entry.motionValid = f.trajectoryCount != 0 ? 1 : 0;
        break;
      }
      case VCD_ObjectHSVHistogramTag:
      case VCD_ObjectGreyHistogramTag: {
        // Neither histogram tag touches the shape flag, so its value is of no interest here.
        bool unused = false;
        readObjectAttribute(m_faceDecoder, f, entry, unused);
        break;
      }
      default:
        break;  // shapes (4, 18) are read with the face box instead
    }
  }
  m_faceDecoder.endObject();
}

// ------------------------------------------------------------------ timeouts

void C_VCDWorldState::timeoutObjects() { m_objectsSeen = timeoutRecords(m_objects, false); }

void C_VCDWorldState::timeoutFaces() { m_facesSeen = timeoutRecords(m_faces, true); }

// Removes the records of a map that went unseen for too long or lie ahead of the frame time;
// the number of records seen in this frame.
std::uint32_t C_VCDWorldState::timeoutRecords(C_VCDMapDynamic<C_VCDObjectState>& map, bool faces) {
  std::uint32_t seen = 0;
  C_VCDObjectState* r = map.first();
  while (r != nullptr) {
    // The successor is fetched first because removeRecord may take r out of the list.
    C_VCDObjectState* const next = r->next;
    const std::uint32_t newest = newestEntry(*r).time;
    // The unsigned difference read as signed survives a wrap of the clock: frame time 5 and newest
    // 0xFFFFFFFB give 10. A negative value means that the record lies ahead of the frame time.
    const std::int32_t d = static_cast<std::int32_t>(m_frameTime - newest);
    if (d == 0) ++seen;
    // A record whose age equals the timeout exactly is still kept.
    if (d > static_cast<std::int32_t>(kWorldStateObjectTimeout) || d < 0) {
      if (d < 0) {
        tracePrintf(faces ? "WARNING: time diff negative: %d of face object %u (current time: %u face "
                            "object time: %u)\n"
                          : "WARNING: time diff negative: %d of object %u (current time: %u object "
                            "time: %u)\n",
                    d, r->objectId, m_frameTime, newest);
      } else {
        tracePrintf(faces ? "Deleting face object %u time diff %u\n" : "Deleting object %u time diff %u\n",
                    r->objectId, static_cast<std::uint32_t>(d));
      }
      if (!faces) {
        // The event carries the time and box of the last sighting, not the current frame time. It
        // is raised for records ahead of the frame time too.
        raiseObjectEvent(newest, kWorldStateDisappearedEvent, r->objectId, 0, r->left, r->top,
                         r->right, r->bottom);
      } else if (r->bestFacePending != 0) {
        tracePrintf("Send best face event object id %u face id %u score %u\n", r->bestObjectId,
                    r->objectId, unsigned{r->bestScore});
        // The best view is reported only now, when the face is removed, with the time and box
        // stored by chooseBestFace. A face that never had one leaves without an event.
        raiseObjectEvent(r->bestViewTime, kWorldStateBestFaceEvent, r->bestObjectId, r->objectId,
                         r->bestLeft, r->bestTop, r->bestRight, r->bestBottom);
      }
      // Removal comes last, as the traces and events above still read the record.
      removeRecord(map, *r);
    }
    r = next;
  }
  return seen;
}

// ------------------------------------------------------------------ primitive calls

void C_VCDWorldState::evaluatePrimitives(C_VCDObjectState& record, bool face) {
  std::uint8_t* block = stateBlock(&record);
  if (block == nullptr) return;
  // The world state is itself the sink, so events raised by primitives come back to this object.
  C_EventSink& sink = *this;
  if (face) {
    // Each primitive gets its own part of the record's state block, found by its offset. The init
    // and finish calls use the same offsets, so the three must agree.
    for (auto c = m_store.beginFaces(); c; c = m_store.nextFaces(c))
      m_store.primitive(c)->evaluateObject2(record, block + m_store.stateOffset(c), sink);
  } else {
    for (auto c = m_store.beginObjects(); c; c = m_store.nextObjects(c))
      m_store.primitive(c)->evaluateObject(record, block + m_store.stateOffset(c), sink);
  }
}

void C_VCDWorldState::initPrimitiveStates(C_VCDObjectState& record) {
  std::uint8_t* block = stateBlock(&record);
  if (block == nullptr) return;
  // All primitives are initialised, whether they evaluate faces or objects, so the block is ready
  // whichever walk evaluatePrimitives takes.
  for (auto c = m_store.begin(); c; c = m_store.next(c))
    m_store.primitive(c)->initObjectState(block + m_store.stateOffset(c));
}

void C_VCDWorldState::finishPrimitiveStates(C_VCDObjectState& record) {
  std::uint8_t* block = stateBlock(&record);
  if (block == nullptr) return;
  // This covers the same primitives as initPrimitiveStates, including those never evaluated for
  // this kind of record.
  for (auto c = m_store.begin(); c; c = m_store.next(c))
    m_store.primitive(c)->finishObject(block + m_store.stateOffset(c));
}

void C_VCDWorldState::evaluateFramePrimitives() {
  // The second bits are cleared before the primitives' frame step, and only with a configured
  // geometry and a flow present.
  if (m_geometryConfigured != 0 && flow() != 0)
    std::memset(m_blockMap.secondBits, 0, sizeof m_blockMap.secondBits);
  for (auto c = m_store.begin(); c; c = m_store.next(c)) m_store.primitive(c)->evaluateFrame();
}

void C_VCDWorldState::resetPrimitives() {
  // The primitives get the current width and height, so both must be set before this call.
  for (auto c = m_store.begin(); c; c = m_store.next(c)) m_store.primitive(c)->reset(m_width, m_height);
}
