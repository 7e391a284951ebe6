/*
 * Turns recorded packets into timed items and manages their way back to the pool. unzipPacket
 * decodes a packet and expandTag sends each complete tag to the expansion for its kind, which
 * fills the heaps. A marker packet makes collectBatch join the heaps under the merge heap, from
 * which the items leave in order. The trajectories behind the control points stay taken until the
 * next packet or a reset, since the merge heap still points into them.
 */
#include "common/vcd/forensic/VCDUnzipper.h"

#include "common/util/TraceAppender.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

namespace {
constexpr const char* kAllocatorHeader =
    "Allocators\n=============================\n\n\tControlPoint allocator\n";
constexpr std::uint8_t kRtpMarkerBit = 0x80;
}  // namespace

C_VCDUnzipperBase::C_VCDUnzipperBase(C_VCDUnzipMemPool* pool, const I_ZamTypes* types)
    : m_pool(pool), m_releaser(pool) {
  if (types != nullptr) m_types.copyFrom(*types);
  // Must follow the copy above: the gates are derived from the copied types and decide which tags
  // expandTag expands.
  m_gates = C_VCDUnzipGates::from(&m_types);
  m_decoder.init(C_VCDBitStreamWriter(m_buffer, sizeof m_buffer));
  C_VCDUnzipperBase::reset();
}

// Pending items have to go back while the heaps and the pool reference still exist, so this runs
// before any member is destroyed.
C_VCDUnzipperBase::~C_VCDUnzipperBase() { C_VCDUnzipperBase::reset(); }

bool C_VCDUnzipperBase::isSequenceJump(std::uint16_t last, std::uint16_t next) {
  // The step modulo 2^16, so that 65535 -> 0 is one step forwards.
  const auto step = static_cast<std::int16_t>(static_cast<std::uint16_t>(next - last));
  // From 65535 to 2 the step is 3, a jump; from 5 to 65531 it is -10, which still keeps the batch.
  // A repeated number gives 0 and is no jump.
  return step > kUnzipMaxSequenceStep || step < -kUnzipMaxSequenceStepBack;
}

void C_VCDUnzipperBase::unzipPacket(C_VCDBitStreamReader packet) {
  // The first packet of a batch: the last batch's trajectories go back, and its sync time is
  // forgotten. A SyncInfo in any packet of the batch then stands for the whole batch.
  if (m_clearTrajectories != 0) {
    releaseTrajectories();
    m_clearTrajectories = 0;
    m_lastSyncRtp = 0;
  }
  // The marker is the top bit of the second header byte. It is read before decoding but acted on
  // only after the packet's tags are expanded, so that they still belong to this batch.
  const bool marker =
      packet.getRemainingBytes() >= 2 && (packet.getCurrentPointer()[1] & kRtpMarkerBit) != 0;
  m_decoder.decodePacket(packet);
  const std::uint16_t sequence = m_decoder.getSequenceNumber();
  // A jump drops the pending items before this packet's tags are expanded, so records from either
  // side of a gap never share a batch.
  if (isSequenceJump(m_lastSequence, sequence)) reset();
  m_lastSequence = sequence;
  if (traceEnabled(0))
    tracePrintf("Send packet SeqNbr: %u at time %u \n", static_cast<unsigned>(sequence),
                static_cast<unsigned>(m_decoder.getTimestamp()));
  for (; m_decoder.isTagComplete(); m_decoder.nextTag()) expandTag();
  if (marker) {
    if (traceEnabled(0)) tracePrintf("Packets complete\n");
    collectBatch();
    m_clearTrajectories = 1;
  }
}

void C_VCDUnzipperBase::expandTag() {
  const std::uint16_t id = m_decoder.getTagId();
  switch (id) {
    case VCD_LayerInfoTag:
      return;
    case VCD_FrameInfoTag: {
      std::uint16_t first = 0, width = 0, height = 0;
      // Read into locals first, so a tag that fails to parse leaves the previous frame info in
      // place.
      if (m_decoder.getFrameInfo(first, width, height)) {
        m_frameFirst = first;
        m_frameWidth = width;
        m_frameHeight = height;
      }
      return;
    }
    case VCD_SyncInfoTag: {
      std::uint32_t rtp = 0;
      Time64 utc = 0;
      if (m_decoder.getSyncInfo(rtp, utc)) {
        m_lastSyncRtp = rtp;
        m_lastSyncUtc = utc;
      }
      return;
    }
    case VCD_ZAMConfigInfoTag: {
      std::uint8_t configId = 0;
      std::uint8_t hash[kVcdConfigHashSize];
      m_decoder.getConfigInfo(configId, hash);
      return;
    }
    case VCD_AlarmChangesTag:
      expandAlarmChanges();
      return;
    case VCD_TrajectoryTag:
    case VCD_Trajectory2Tag:
      // A kind whose gate is closed is passed over without a trace, unlike an unknown tag.
      if (m_gates.objects) expandTrajectory(id == VCD_Trajectory2Tag);
      return;
    case VCD_MergeListTag:
    case VCD_SplitListTag:
      if (m_gates.objects) expandObjectPairs(id == VCD_MergeListTag);
      return;
    case VCD_PropertyHistoryTag:
    case VCD_CompressedPropertyHistoryTag:
      if (m_gates.objects) expandPropertyHistory(id == VCD_CompressedPropertyHistoryTag);
      return;
    case VCD_CompressedBlockTrackingMapPolarTag:
      if (m_gates.polarMaps) expandPolarMaps();
      return;
    case VCD_FacePropTag:
      if (m_gates.headRecords) expandHeadProps();
      return;
    case VCD_CompressedMotionMapTag:
      if (m_gates.motionMaps) expandMotionMaps();
      return;
    case VCD_CompressedCrowdDensityTag:
      if (m_gates.crowd) expandCrowd();
      return;
    case VCD_FaceTrajectoryTag:
      if (m_gates.faces) expandFaceTrajectory();
      return;
    default:
      if (traceEnabled(0)) tracePrintf("Unknown tag %u\n", static_cast<unsigned>(id));
      return;
  }
}

// Takes over the item in both cases: after false it has been given back and the caller must not
// touch it.
bool C_VCDUnzipperBase::queue(IHeap<Item*>& heap, Item* item) {
  if (heap.push(item)) return true;
  if (traceEnabled(0)) tracePrintf("C_VCDUnzipperBase: no room for an item -> skip\n");
  item->accept(m_releaser);
  return false;
}

void C_VCDUnzipperBase::collectBatch() {
  // Heaps that are still merged from an earlier batch must not be merged twice.
  drainMergeHeap();
  for (std::uint32_t i = 0; i < m_trajectories.size(); ++i) m_mergeHeap.addHeap(&m_trajectories[i]);
  for (std::uint32_t i = 0; i < m_faceTrajectories.size(); ++i)
    m_mergeHeap.addHeap(&m_faceTrajectories[i]);
  IHeap<Item*>* const heaps[] = {&m_headPropItems, &m_mergeItems,     &m_splitItems,
                                 &m_objPropItems,  &m_alarmItems,     &m_emptyItems,
                                 &m_polarMapItems, &m_motionMapItems, &m_crowdItems};
  for (IHeap<Item*>* heap : heaps) m_mergeHeap.addHeap(heap);
  // Comes last because the sync item takes its times from the earliest item of all the heaps added
  // above.
  addSyncItem();
}

void C_VCDUnzipperBase::addSyncItem() {
  if (m_mergeHeap.size() == 0) return;
  const Item* first = m_mergeHeap.top();
  // Sorting one below the earliest item puts the sync first: with a top sort time of 5000 it gets
  // 4999. The RTP value is 0 when the batch brought no SyncInfo.
  ItemSyncInfo* sync = m_pool->allocItemSyncInfo(first->getTime(), first->getSortTime() - 1,
                                                 m_lastSyncRtp, m_lastSyncUtc);
  if (sync == nullptr) {
    if (traceEnabled(0)) tracePrintf("C_VCDUnzipperBase: not enough sync items -> skip sync\n");
    return;
  }
  if (queue(m_syncItems, sync)) m_mergeHeap.addHeap(&m_syncItems);
}

void C_VCDUnzipperBase::drainMergeHeap() {
  while (m_mergeHeap.size() > 0) {
    // The visitor does not pop, so each item needs both steps. For a control point the visit does
    // nothing and the pop gives it back.
    m_mergeHeap.top()->accept(m_releaser);
    m_mergeHeap.pop();
  }
}

void C_VCDUnzipperBase::releaseTrajectories() {
  drainMergeHeap();
  for (std::uint32_t i = 0; i < m_trajectories.size(); ++i)
    m_pool->releaseTrajectory(m_trajectories[i].getTrajectory());
  // Clearing the list keeps a later call from releasing the same trajectories twice.
  m_trajectories.clear();
  for (std::uint32_t i = 0; i < m_faceTrajectories.size(); ++i)
    m_pool->releaseFaceTrajectory(m_faceTrajectories[i].getTrajectory());
  m_faceTrajectories.clear();
}

void C_VCDUnzipperBase::reset() {
  // Items still waiting in their own heaps are reachable for release only through the merge heap,
  // so they are collected first; releaseTrajectories then drains it.
  collectBatch();
  releaseTrajectories();
  m_frameFirst = m_frameWidth = m_frameHeight = 0;
  m_lastSyncRtp = 0;
}

void C_VCDUnzipperBase::visitSyncInfo(ItemSyncInfo* item) {
  m_syncReferenceRtp = item->getRtpTime();
  m_syncReferenceUtc = item->getUtcTime();
  m_pool->releaseItem(item);
}

void C_VCDUnzipperBase::printAllocators() {
  if (traceEnabled(0)) tracePuts(kAllocatorHeader);
}

int C_VCDUnzipperBase::printStatistics(char* buffer, std::uint32_t room) {
  C_TraceAppender out(buffer, room);
  out.text(kAllocatorHeader);
  const std::uint32_t used = out.written();
  // Stops when the header leaves no room beyond a terminator: with room 100, 99 written characters
  // end here, while 98 leave 2 bytes for the pool's text.
  if (buffer == nullptr || used + 1 >= room) return static_cast<int>(used);
  return static_cast<int>(used) + m_pool->printStatistics(buffer + used, room - used);
}
