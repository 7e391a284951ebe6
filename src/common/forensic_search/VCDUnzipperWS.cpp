/*
 * Writes the items of the merge heap into an operator's world state, cut into frames by time, and
 * has the operator process each frame as it ends. emitPending and finish send the top item to its
 * visit method, which usually moves the frame on with advanceTo, stores the data and pops the
 * item. setOperator has to come first if anything is to be stored; without an operator, items only
 * move the time and are popped. A search must close with finish, or its last frame stays
 * unprocessed.
 */
#include "common/forensic_search/VCDUnzipperWS.h"

#include <algorithm>
#include <cstring>

#include "common/rule_engine/world_state/VCDFillWorldState.h"
#include "common/rule_engine/world_state/VCDObjectState.h"
#include "common/util/VCDAlloc.h"
#include "common/forensic_search/FSRuleEngineWrapper.h"
#include "common/vcd/stream/VCDLayerRecords.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDObjectAttributes.h"
#include "common/vcd/stream/VCDObjectTags.h"

namespace {

constexpr std::uint8_t kFaceRelatedIdGiven = 0x40;
// The class whose best view the unzipper keeps: heads (class index 2).
constexpr std::uint32_t kHeadClassBit = 2;

// A box of 50000 by 50000 has an area of 2,500,000,000, too much for a signed int but within the
// unsigned 32-bit result.
std::uint32_t boxArea(std::int32_t left, std::int32_t top, std::int32_t right, std::int32_t bottom) {
  // In 64 bits: a box wider and taller than half the 16-bit coordinate range overflows an int.
  return static_cast<std::uint32_t>((std::int64_t{right} - left) * (std::int64_t{bottom} - top));
}

}  // namespace

C_VCDUnzipperIfc* make_VCDUnzipperWS(const I_ZamTypes* types) {
  C_ZamTypes copy;
  if (types != nullptr) copy.copyFrom(*types);
  C_VCDUnzipMemPool* pool = makeVCDUnzipMemPool(&copy);
  if (pool == nullptr) return nullptr;
  C_VCDUnzipperWS* unzipper = new C_VCDUnzipperWS(pool, &copy);
  if (unzipper == nullptr) delete pool;  // no reference was taken
  return unzipper;
}

void C_VCDUnzipperWS::setOperator(I_FSRuleEngineOperator* op) {
  // The two count pointers must change together with m_fill, since the visits test only m_fill
  // before they count through them.
  m_operator = op;
  m_fill = op != nullptr ? op->getFillWorldState() : nullptr;
  m_objectCount = m_fill != nullptr ? m_fill->objectRecordCount() : nullptr;
  m_faceCount = m_fill != nullptr ? m_fill->faceRecordCount() : nullptr;
}

// ------------------------------------------------------------------ frames

std::uint32_t C_VCDUnzipperWS::secondOf(std::uint32_t streamTime) const {
  const Time64 t = time64AddTicks(m_referenceTime, static_cast<std::int32_t>(streamTime - m_referenceStreamTime));
  return static_cast<std::uint32_t>(time64Seconds(t));
}

void C_VCDUnzipperWS::startFrame(std::uint32_t time) {
  if (m_fill != nullptr) {
    m_fill->startFrame();
    // Records made while the frame is filled carry its time; the counts are the frame's.
    *m_fill->frameTimeBuffer() = time;
    m_fill->setObjectRecordCount(0);
    m_fill->setFaceRecordCount(0);
  }
  m_previousFrameTime = m_frameTime;
  m_frameTime = time;
}

void C_VCDUnzipperWS::endFrame() {
  if (m_fill != nullptr) {
    // The order matters: the sync info has to be in place before the world state closes the frame,
    // and the operator runs its rules on the closed frame.
    m_fill->setSyncInfo(m_frameTime, m_referenceStreamTime, static_cast<std::int64_t>(m_referenceTime));
    m_fill->endFrame();
  }
  if (m_operator != nullptr) m_operator->processFrame();
  // Set by the first frame that ends with both a time and a reference; frames before the first
  // sync info do not count.
  if (m_firstSecond == 0 && m_frameTime != 0 && m_referenceTime != 0) m_firstSecond = secondOf(m_frameTime);
}

void C_VCDUnzipperWS::advanceTo(std::uint32_t time) {
  const auto distance = static_cast<std::int32_t>(time - m_frameTime);
  // With the frame at 90000, an item at 90451 still belongs to it, while 90452 or 89548 starts a
  // new one. The signed distance also holds across a wrap of the stream time.
  if (distance <= kUnzipFrameTolerance && distance >= -kUnzipFrameTolerance) return;
  endFrame();
  // A gap (or a step back) gets one empty frame, so that alarms end across it.
  if (time - m_frameTime > kUnzipGapTicks) {
    // The distance is unsigned, so a step back looks like a huge gap and comes here too. Going
    // from 100000 to 400000, the empty frame lies at 280001.
    startFrame(m_frameTime + kUnzipGapFrameOffset);
    endFrame();
  }
  startFrame(time);
}

// The loop ends because each visit pops the item it was given. visitEmpty lowers the marker count
// itself, so both sides of the comparison are read anew on every pass.
void C_VCDUnzipperWS::emitPending() {
  while (mergeHeap().size() > getPendingMarkers()) mergeHeap().top()->accept(*this);
  if (getPendingMarkers() > 0 && mergeHeap().size() > 0) mergeHeap().removeTopHeap();
}

std::uint32_t C_VCDUnzipperWS::finish() {
  while (mergeHeap().size() > 0) mergeHeap().top()->accept(*this);
  endFrame();
  // The extra frame holds no objects, so alarms still running can end. After a last frame at
  // 900000 it lies at 990001, and the returned second is that of this extra frame.
  startFrame(m_frameTime + kUnzipFinalFrameOffset);
  endFrame();
  m_lastSecond = secondOf(m_frameTime);
  return m_lastSecond;
}

// ------------------------------------------------------------------ visits

void C_VCDUnzipperWS::visitPolarMap(ItemPolarMap* item) {
  advanceTo(item->getTime());
  // The map has to be copied before the item goes to the releasing visitor, and the pop comes
  // last. The other map, crowd and alarm visits keep this order.
  if (m_fill != nullptr) *m_fill->blockTrackingMapBuffer() = *item->getMap();
  releasingVisitor().visitPolarMap(item);
  done();
}

void C_VCDUnzipperWS::visitHeadProp(ItemHeadProp* item) {
  advanceTo(item->getTime());
  const std::uint8_t* b = item->getRecord()->bytes;
  // The id is stored low byte first: the bytes 0x34, 0x12, 0, 0 give 0x1234 on any machine.
  const std::uint32_t id = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
  if (C_VCDObjectState* r = m_fill != nullptr ? m_fill->findOrCreateObject(id, true) : nullptr) {
    r->faceWidth = static_cast<std::int32_t>(b[9]) - static_cast<std::int32_t>(b[10]);
    r->maxFaceWidth = std::max(r->maxFaceWidth, r->faceWidth);
  }
  releasingVisitor().visitHeadProp(item);
  done();
}

void C_VCDUnzipperWS::visitMotionMap(ItemMotionMap* item) {
  advanceTo(item->getTime());
  if (m_fill != nullptr) *m_fill->motionMapBuffer() = *item->getMap();
  releasingVisitor().visitMotionMap(item);
  done();
}

void C_VCDUnzipperWS::visitCrowd(ItemCrowd* item) {
  advanceTo(item->getTime());
  if (m_fill != nullptr) {
    // The 7 recorded bytes: the count, then a present flag and a level per entry.
    const C_VCDCrowdRecord& from = *item->getRecord();
    C_VCDCrowdDensity& to = *m_fill->crowdDensityRecord();
    static_assert(kCrowdRecordEntries == kVcdMaxCrowdDensityEntries);
    to.count = from.count;
    std::copy(from.present, from.present + kCrowdRecordEntries, to.flags);
    std::copy(from.level, from.level + kCrowdRecordEntries, to.levels);
  }
  releasingVisitor().visitCrowd(item);
  done();
}

void C_VCDUnzipperWS::visitAlarm(ItemAlarm* item) {
  advanceTo(item->getTime());
  if (m_fill != nullptr) *m_fill->alarmFlagsBuffer() = item->getMask();
  releasingVisitor().visitAlarm(item);
  done();
}

// A pair whose object is not found is traced and dropped. The text in missing is the format of
// that trace and must take the id as its one %u argument.
void C_VCDUnzipperWS::markPair(const ItemObjectPair& item, std::uint8_t flag, const char* missing) {
  C_VCDObjectState* r = m_fill != nullptr ? m_fill->findOrCreateObject(item.getObjectId(), false) : nullptr;
  if (r == nullptr) {
    tracePrintf(missing, item.getObjectId());
    return;
  }
  // The world state raises the split or merge event for the flag when the frame ends.
  r->fillFlags = static_cast<std::uint8_t>(r->fillFlags | flag);
  r->associatedId = item.getOtherId();
}

void C_VCDUnzipperWS::visitSplit(ItemSplit* item) {
  advanceTo(item->getTime());
  markPair(*item, kFillFlagSplit, "No ObjectState %u found\n");
  releasingVisitor().visitSplit(item);
  done();
}

void C_VCDUnzipperWS::visitMerge(ItemMerge* item) {
  advanceTo(item->getTime());
  markPair(*item, kFillFlagMerge, "No ObjectSate %u found\n");
  releasingVisitor().visitMerge(item);
  done();
}

void C_VCDUnzipperWS::visitObjProp(ItemObjProp* item) {
  const ObjectProperty& property = *item->getProperty();
  // This visit does not move the frame on: the property goes into the object's record as it
  // stands, and the item's time serves only as a best-view time.
  C_VCDObjectState* r = m_fill != nullptr ? m_fill->findOrCreateObject(item->getObjectId(), false) : nullptr;
  if (r == nullptr) {
    tracePrintf("No object id %u found for object properties\n", item->getObjectId());
  } else {
    applyProperty(*r, property, item->getTime());
  }
  releasingVisitor().visitObjProp(item);
  done();
}

void C_VCDUnzipperWS::applyProperty(C_VCDObjectState& r, const ObjectProperty& property, std::uint32_t time) {
  const C_VCDBitStreamReader data(property.getData(), property.getLength());
  switch (property.getType()) {
    case VCD_ObjectClassTag: {
      // The body of the stream's ObjectClass attribute: the class index, then its value.
      if (property.getLength() < 2) return;
      setObjectClass(r, property.getData()[0], property.getData()[1]);
      // Only a strictly higher confidence replaces the best view, so among equal ones the earliest
      // time stays.
      if (r.classBit == kHeadClassBit && r.classConfidence > r.bestClassConfidence) {
        r.bestClassConfidence = r.classConfidence;
        r.bestViewTime = time;
      }
      return;
    }
    case VCD_ObjectHSVHistogramTag:
      decodeVCDHSVHistogram(data, r.hsvHistogram);
      r.hsvStamp = nextHistogramStamp(r.hsvStamp);
      return;
    case VCD_ObjectHeadPropertiesTag:
      if (!decodeVCDHeadProperties(data, r.globalPosition)) tracePuts("Could not decode global position\n");
      return;
    case VCD_ObjectMetricMotionTag:
    case VCD_ObjectMetricSizeTag: {
      // Reading moves the reader's position, so it works on a copy of the const data. A failed
      // read leaves the old value and its present flag alone.
      C_VCDBitStreamReader reader = data;
      std::uint16_t value = 0;
      if (!reader.readU16(value)) return;
      if (property.getType() == VCD_ObjectMetricMotionTag) {
        r.metricVelocity = value;
        r.metricVelocityPresent = 1;
      } else {
        r.metricArea = value;
        r.metricAreaPresent = 1;
      }
      return;
    }
    default:
      tracePrintf("Unknown object property tag %u\n", unsigned{property.getType()});
      return;
  }
}

void C_VCDUnzipperWS::visitControlPoint(ItemControlPoint* item) {
  if (item->isSkipped()) return done();
  advanceTo(item->getTime());
  const C_VCDTrajectoryControlPoint& p = *item->getControlPoint();
  if (item->getObjectId() != 0 && m_fill != nullptr) {
    C_VCDObjectState* r = m_fill->findOrCreateObject(item->getObjectId(), true);
    if (r == nullptr) {
      tracePuts("C_VCDUnzipperWS: cannot encode object\n");
      return done();
    }
    r->recordFlags = p.objectFlags;
    r->left = p.left, r->top = p.top, r->right = p.right, r->bottom = p.bottom;
    r->boxArea = boxArea(r->left, r->top, r->right, r->bottom);
    C_VCDTrajectoryEntry e{};
    e.time = m_frameTime;
    // After a gap the previous frame is the empty one: going from 100000 to 400000, the duration
    // is 400000 - 280001 = 119999, not 300000.
    e.duration = m_frameTime - m_previousFrameTime;
    e.baryX = p.x, e.baryY = p.y, e.footX = p.x2, e.footY = p.y2;
    if (p.motionPresent != 0) {
      e.dx = p.motionX;
      e.dy = p.motionY;
      // Motion counts only when an earlier point exists, so the count has to be read before
      // pushTrajectoryEntry adds this one.
      e.motionValid = r->trajectoryCount > 0 ? 1 : 0;
    }
    pushTrajectoryEntry(*r, e);
    r->fillFlags = static_cast<std::uint8_t>(r->fillFlags | kFillFlagEvaluate);
    ++*m_objectCount;
  }
  done();
}

void C_VCDUnzipperWS::visitFaceControlPoint(ItemFaceControlPoint* item) {
  if (item->isSkipped()) return done();
  advanceTo(item->getTime());
  const C_VCDFaceTrajectoryControlPoint& p = *item->getControlPoint();
  if (item->getObjectId() != 0 && m_fill != nullptr) {
    C_VCDObjectState* f = m_fill->findOrCreateFace(item->getObjectId());
    if (f == nullptr) {
      tracePuts("C_VCDUnzipperWS: cannot encode face\n");
      return done();
    }
    f->recordFlags = p.objectFlags;
    f->classBit = kFaceClassBit;
    if ((p.objectFlags & kFaceRelatedIdGiven) != 0) f->associatedId = p.associatedId;
    f->left = p.left, f->top = p.top, f->right = p.right, f->bottom = p.bottom;
    f->boxArea = boxArea(f->left, f->top, f->right, f->bottom);
    C_VCDTrajectoryEntry e{};
    e.time = m_frameTime;
    e.duration = m_frameTime - m_previousFrameTime;
    e.baryX = p.x, e.baryY = p.y;
    pushTrajectoryEntry(*f, e);
    f->fillFlags = static_cast<std::uint8_t>(f->fillFlags | kFillFlagEvaluate);
    f->faceScore = p.score;
    f->faceQuality = static_cast<std::int16_t>(p.auxValue);
    const std::uint32_t bestArea = boxArea(static_cast<std::int16_t>(f->bestLeft), static_cast<std::int16_t>(f->bestTop),
                                           static_cast<std::int16_t>(f->bestRight), static_cast<std::int16_t>(f->bestBottom));
    // All three conditions must hold: against a best score of 50 and area of 400, a face with
    // score 60 and area 300 changes nothing. Equal score and area are enough, so the later face
    // wins a tie, but a quality of exactly 16384 is too low.
    if (f->bestScore <= f->faceScore && bestArea <= f->boxArea && p.auxValue > kUnzipBestFaceQuality) {
      f->bestViewTime = m_frameTime;
      f->bestLeft = f->left, f->bestTop = f->top, f->bestRight = f->right, f->bestBottom = f->bottom;
      f->bestScore = f->faceScore;
      f->bestFacePending = 1;
      f->bestObjectId = f->associatedId;
    }
    // The related id may arrive only after the best view was taken; while that view is pending,
    // the id is filled in late.
    if (f->bestFacePending != 0 && f->bestObjectId == 0) f->bestObjectId = f->associatedId;
    ++*m_faceCount;
  }
  done();
}

void C_VCDUnzipperWS::visitSyncInfo(ItemSyncInfo* item) {
  // A jump of the time reference (and the first reference) gets an empty frame a minute on.
  if (m_referenceTime == 0 || item->getUtcTime() - m_referenceTime > kUnzipReferenceJumpTicks) {
    // These frames are closed before the new reference is stored, so they still carry the old one.
    // A reference that steps back wraps to a huge unsigned distance and counts as a jump too.
    endFrame();
    startFrame(m_frameTime + kUnzipJumpFrameOffset);
    endFrame();
  }
  m_referenceStreamTime = item->getRtpTime();
  m_referenceTime = item->getUtcTime();
  C_VCDUnzipperBase::visitSyncInfo(item);
  done();
}

void C_VCDUnzipperWS::visitEmpty(ItemEmpty* item) {
  const auto distance = static_cast<std::int32_t>(item->getTime() - m_frameTime);
  const bool far = distance >= static_cast<std::int32_t>(kUnzipGapTicks) || distance <= -static_cast<std::int32_t>(kUnzipGapTicks);
  // An empty item starts a frame when its time is far off, 180000 ticks either way being enough,
  // or when the heap holds no more items than markers. Otherwise the items still waiting cut the
  // frames by their own times.
  if (far || mergeHeap().size() == getPendingMarkers()) {
    endFrame();
    startFrame(item->getTime());
  }
  if (getPendingMarkers() > 0) setPendingMarkers(getPendingMarkers() - 1);
  releasingVisitor().visitEmpty(item);
  done();
}
