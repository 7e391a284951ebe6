// The metadata unzipper: expands condensed recorded metadata for forensic search.
//
// A recording is a sequence of RTP packets of the metadata stream whose tags hold sparse
// trajectories, compressed maps and batched per-object property histories (optionally
// gzip-compressed), crowd, head-property, alarm, split and merge records. unzipPacket reads one
// packet and turns every record into a timed item (VCDUnzipperItems.h) in the heap of its kind;
// the packet with the RTP marker bit ends a batch and hands all heaps to one merge heap, from
// which a subclass takes the items in time order (emitPending, finish) and writes them out.
//
// Calling order: construction, setOperator, then per recorded packet (in recording order)
// unzipPacket followed by emitPending, which must take every merged item out; at the end
// finish and reset. Nothing is allocated per packet: items come from the pool
// (VCDUnzipperMemMgr.h), and the heaps grow in chunks that they keep.
#pragma once

#include <cstdint>

#include "common/evtmgr/ZamTypes.h"
#include "common/util/Time64.h"
#include "common/util/VCDTrackedObject.h"
#include "common/vcd/forensic/VCDBufferedTorvexOstream.h"
#include "common/vcd/forensic/VCDGzipExpander.h"
#include "common/vcd/forensic/VCDItemVisitorDelete.h"
#include "common/vcd/forensic/VCDUnzipperGates.h"
#include "common/vcd/forensic/VCDUnzipperHeaps.h"
#include "common/vcd/forensic/VCDUnzipperMemMgr.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBlockTrackingMapPolarCoder.h"
#include "common/vcd/stream/VCDLayerDecoder_RTP.h"
#include "common/vcd/stream/VCDMotionMapCoder.h"
#include "common/vcd/stream/VCDTags.h"

class I_FSRuleEngineOperator;

// Heap capacities per chunk (the heaps grow beyond them).
constexpr std::uint32_t kUnzipListHeapChunk = 316;
constexpr std::uint32_t kUnzipPairHeapChunk = 1000;
constexpr std::uint32_t kUnzipPropertyHeapChunk = 316;
constexpr std::uint32_t kUnzipMergerChunk = 300;
constexpr std::uint32_t kUnzipTrajectoryListChunk = 2000;
// The buffer into which a compressed property history is expanded.
constexpr std::uint32_t kUnzipPropertyBufferSize = 1024;
// Sequence steps that keep the pending batch: forwards by at most one, backwards by at most ten.
constexpr int kUnzipMaxSequenceStep = 1;
constexpr int kUnzipMaxSequenceStepBack = 10;

using UnzipListHeap = ListHeap<Item*, kUnzipListHeapChunk>;
using UnzipPairHeap = StandardHeap<Item*, ItemCompare, kUnzipPairHeapChunk>;
using UnzipPropertyHeap = StandardHeap<Item*, ItemCompare, kUnzipPropertyHeapChunk>;
using UnzipMergeHeap = HeapMerger<Item*, ItemCompare, kUnzipMergerChunk>;

class C_VCDUnzipperIfc : public C_TorvexOstream, public C_RTPSource {
 public:
  ~C_VCDUnzipperIfc() override = default;
  // Expands one recorded RTP packet (header and payload).
  virtual void unzipPacket(C_VCDBitStreamReader packet) = 0;
  virtual void hook() = 0;
  // The consumer of the expanded items (kept by the subclass).
  virtual void setOperator(I_FSRuleEngineOperator* op) = 0;
  virtual I_FSRuleEngineOperator* getOperator() = 0;
  // Empties the merge heap and closes the output; returns the subclass's end mark.
  virtual std::uint32_t finish() = 0;
  // Takes out the items collected so far.
  virtual void emitPending() = 0;
  // Drops everything that is pending.
  virtual void reset() = 0;
  virtual void printAllocators() = 0;
  // Appends the statistics to buffer (room bytes); returns the characters appended.
  virtual int printStatistics(char* buffer, std::uint32_t room) = 0;
  virtual std::uint16_t getSequenceNumber() const = 0;
  virtual std::uint16_t getFrameWidth() const = 0;
  virtual std::uint16_t getFrameHeight() const = 0;
};

inline constexpr char kUnzipperSource[] = "VCDUnzipper";

class C_VCDUnzipperBase : public C_VCDUnzipperIfc,
                          public ItemVisitor,
                          public C_VCDTrackedObject<kUnzipperSource> {
 public:
  // Takes a reference to the pool; the analysis kinds are copied (all clear without types).
  // Ends with reset().
  C_VCDUnzipperBase(C_VCDUnzipMemPool* pool, const I_ZamTypes* types);
  // reset(), then the members; the pool reference goes last.
  ~C_VCDUnzipperBase() override;
  C_VCDUnzipperBase(const C_VCDUnzipperBase&) = delete;
  C_VCDUnzipperBase& operator=(const C_VCDUnzipperBase&) = delete;

  // Queues a packet in the output queue.
  void write(const std::uint8_t* data, std::uint32_t length) override { m_output.write(data, length); }
  bool nextPacket() override { return m_output.nextPacket(); }
  C_VCDBitStreamReader getPacket() override { return m_output.getPacket(); }

  void unzipPacket(C_VCDBitStreamReader packet) override;
  // Collects the pending batch, gives every merged item back to the pools without emitting it,
  // returns the trajectories and clears the frame info and the last sync time.
  void reset() override;
  void printAllocators() override;
  int printStatistics(char* buffer, std::uint32_t room) override;
  std::uint16_t getSequenceNumber() const override { return m_lastSequence; }
  std::uint16_t getFrameWidth() const override { return m_frameWidth; }
  std::uint16_t getFrameHeight() const override { return m_frameHeight; }

  // Visits that do nothing here; the subclass writes the items out.
  void visitPolarMap(ItemPolarMap*) override {}
  void visitHeadProp(ItemHeadProp*) override {}
  void visitMotionMap(ItemMotionMap*) override {}
  void visitCrowd(ItemCrowd*) override {}
  void visitAlarm(ItemAlarm*) override {}
  void visitSplit(ItemSplit*) override {}
  void visitMerge(ItemMerge*) override {}
  void visitObjProp(ItemObjProp*) override {}
  void visitControlPoint(ItemControlPoint*) override {}
  // Stores the item's RTP time and UTC time as the sync reference and gives the item back; it
  // does not pop the merge heap.
  void visitSyncInfo(ItemSyncInfo* item) override;
  void visitEmpty(ItemEmpty*) override {}

 protected:
  UnzipMergeHeap& mergeHeap() { return m_mergeHeap; }
  C_VCDUnzipMemPool& pool() { return *m_pool; }
  ItemVisitorDelete& releasingVisitor() { return m_releaser; }
  const C_VCDUnzipGates& gates() const { return m_gates; }
  const C_ZamTypes& types() const { return m_types; }
  std::uint32_t getPendingMarkers() const { return m_pendingMarkers; }
  void setPendingMarkers(std::uint32_t n) { m_pendingMarkers = n; }
  std::uint32_t getSyncReferenceRtpTime() const { return m_syncReferenceRtp; }
  Time64 getSyncReferenceTime() const { return m_syncReferenceUtc; }
  std::uint16_t getFrameFirstValue() const { return m_frameFirst; }

 private:
  // Expansion of one tag by its id.
  void expandTag();
  void expandTrajectory(bool second);
  void expandFaceTrajectory();
  void expandAlarmChanges();
  void expandObjectPairs(bool merge);
  void expandPropertyHistory(bool compressed);
  void expandProperties(C_VCDBitStreamReader reader);
  void queueProperty(std::uint32_t objectId, std::uint8_t type, std::uint32_t time,
                     const std::uint8_t* data, std::uint32_t length);
  void expandPolarMaps();
  void expandMotionMaps();
  void expandHeadProps();
  void expandCrowd();
  // The records of one kind, each after its u32 time, while the payload has bytes: a record
  // from the pool (none: the tag ends, traced with `exhausted` when given), filled by `read`
  // (false ends the tag), its item made and queued; a record without an item goes back.
  template <typename Alloc, typename Release, typename Read, typename MakeItem>
  void expandRecords(C_VCDBitStreamReader& reader, IHeap<Item*>& heap, const char* exhausted,
                     Alloc alloc, Release release, Read read, MakeItem makeItem);
  // Pushes an item into its heap; when the heap cannot grow, the item (and its record) go back
  // through the releasing visitor. False in that case.
  bool queue(IHeap<Item*>& heap, Item* item);

  // Hands every heap to the merge heap, with the batch's sync item first in time.
  void collectBatch();
  void addSyncItem();
  // Gives every trajectory back to its pool (the merge heap is emptied first, since its heaps
  // point into the trajectories).
  void releaseTrajectories();
  // Gives every merged item back to the pools through the releasing visitor.
  void drainMergeHeap();
  // Forwards by more than one or back by more than ten, modulo 2^16.
  static bool isSequenceJump(std::uint16_t last, std::uint16_t next);

  // Declared first so that it goes last: the members below point into the pool.
  C_ManagedRef<C_VCDUnzipMemPool> m_pool;
  C_ZamTypes m_types;
  C_VCDUnzipGates m_gates;
  ItemVisitorDelete m_releaser;
  C_BufferedTorvexOstream m_output;
  std::uint32_t m_pendingMarkers = 0;
  std::uint8_t m_buffer[kVcdReassemblyBufferSize] = {};
  C_VCDLayerDecoder_RTP m_decoder;
  std::uint16_t m_lastSequence = 0;
  std::uint8_t m_clearTrajectories = 0;

  UnzipListHeap m_alarmItems;
  UnzipListHeap m_emptyItems;
  UnzipListHeap m_polarMapItems;
  UnzipListHeap m_motionMapItems;
  UnzipListHeap m_headPropItems;
  UnzipListHeap m_syncItems;
  UnzipListHeap m_crowdItems;
  UnzipPairHeap m_mergeItems;
  UnzipPairHeap m_splitItems;
  UnzipPropertyHeap m_objPropItems;
  C_ChunkedList<TrajectoryHeap, kUnzipTrajectoryListChunk> m_trajectories;
  C_ChunkedList<FaceTrajectoryHeap, kUnzipTrajectoryListChunk> m_faceTrajectories;
  UnzipMergeHeap m_mergeHeap;

  std::uint16_t m_frameFirst = 0;
  std::uint16_t m_frameWidth = 0;
  std::uint16_t m_frameHeight = 0;
  // The last SyncInfo: its RTP time holds for the batch it came in (0 when the batch has none),
  // its UTC time until the next one.
  std::uint32_t m_lastSyncRtp = 0;
  Time64 m_lastSyncUtc = 0;
  std::uint32_t m_syncReferenceRtp = 0;
  Time64 m_syncReferenceUtc = 0;

  // Working state of the expansion, kept so that nothing is allocated per tag.
  C_VCDBlockTrackingMapPolarCoder m_polarCoder;
  C_VCDMotionMapCoder m_motionCoder;
  C_VCDGzipExpander m_expander;
  std::uint8_t m_propertyBuffer[kUnzipPropertyBufferSize] = {};
};
