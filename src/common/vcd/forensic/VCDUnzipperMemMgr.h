// The unzipper's memory: every trajectory, control point, map, property, record and item comes
// from a fixed pool sized once, from the analysis kinds of the search, when the pool is
// created. The unzipper and its releasing visitor share the pool by counted reference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

#include "common/evtmgr/ZamTypes.h"
#include "common/util/VCDStaticListAllocator2.h"
#include "common/util/VCDTrackedObject.h"
#include "common/vcd/forensic/VCDAllocator.h"
#include "common/vcd/forensic/VCDUnzipperGates.h"
#include "common/vcd/forensic/VCDUnzipperItems.h"
#include "common/vcd/stream/VCDControlPointList.h"
#include "common/vcd/stream/VCDFaceTrajectory.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDTrajectory.h"

// Item counts of the pools.
constexpr std::uint32_t kUnzipControlPoints = 10112;
constexpr std::uint32_t kUnzipTrajectories = 2000;
constexpr std::uint32_t kUnzipBatchRecords = 316;  // maps, crowd, alarm and sync records
constexpr std::uint32_t kUnzipHsvProperties = 400;
constexpr std::uint32_t kUnzipClassPropertiesPerKind = 5000;
constexpr std::uint32_t kUnzipGlobalPosProperties = 10112;
constexpr std::uint32_t kUnzipHeadProps = 2000;
constexpr std::uint32_t kUnzipSplitMergeItems = 1000;

// A counted base: the last release destroys the object.
class managed_object {
 public:
  virtual ~managed_object() = default;
  void addReference() { ++m_references; }
  // Drops one reference; at 0 the object is deleted.
  void releaseReference() {
    if (--m_references == 0) delete this;
  }
  std::uint32_t getReferenceCount() const { return m_references; }

 protected:
  managed_object() = default;
  managed_object(const managed_object&) = delete;
  managed_object& operator=(const managed_object&) = delete;

 private:
  std::uint32_t m_references = 0;
};

// A counted reference to a managed object; empty when null.
template <typename T>
class C_ManagedRef {
 public:
  explicit C_ManagedRef(T* object = nullptr) : m_object(object) {
    if (m_object != nullptr) m_object->addReference();
  }
  ~C_ManagedRef() {
    if (m_object != nullptr) m_object->releaseReference();
  }
  C_ManagedRef(const C_ManagedRef& other) : C_ManagedRef(other.m_object) {}
  C_ManagedRef& operator=(const C_ManagedRef&) = delete;
  T* operator->() const { return m_object; }
  T& operator*() const { return *m_object; }
  T* get() const { return m_object; }

 private:
  T* m_object;
};

// A pool of objects of type T over a fixed-item pool: construction on the way out,
// destruction on the way back.
template <typename T>
class C_VCDObjectPool {
 public:
  // count items of sizeof(T) bytes, 8-byte aligned; count 0 allocates nothing.
  bool create(std::uint32_t count) {
    return m_pool.create(static_cast<std::uint32_t>(sizeof(T)), count,
                         static_cast<std::uint32_t>(alignof(T) > 8 ? alignof(T) : 8));
  }
  // A new T made from the arguments, or null when no item is free.
  template <typename... Args>
  T* alloc(Args&&... args) {
    if (m_pool.getFreeCount() == 0) return nullptr;
    void* memory = m_pool.allocate();
    return memory != nullptr ? new (memory) T(std::forward<Args>(args)...) : nullptr;
  }
  // Destroys and gives back one object of this pool; null and foreign pointers are ignored.
  void release(T* object) {
    if (object == nullptr || !m_pool.isItem(object)) return;
    object->~T();
    m_pool.free(object);
  }
  bool isItem(const void* pointer) const { return m_pool.isItem(pointer); }
  const C_VCDStaticListAllocator2& allocator() const { return m_pool; }

 private:
  C_VCDStaticListAllocator2 m_pool;
};

using C_VCDControlPointAllocator =
    C_VCDStaticListAllocator<C_VCDSingleLinkedItem<C_VCDTrajectoryControlPoint>>;
using C_VCDFaceControlPointAllocator =
    C_VCDStaticListAllocator<C_VCDSingleLinkedItem<C_VCDFaceTrajectoryControlPoint>>;

inline constexpr char kUnzipMemPoolSource[] = "VCDUnzipperMemMgr";

class C_VCDUnzipMemPool final : public managed_object,
                                public C_VCDTrackedObject<kUnzipMemPoolSource> {
 public:
  C_VCDUnzipMemPool() = default;
  ~C_VCDUnzipMemPool() override = default;

  // Sizes and allocates the pools for the analysis kinds; false (traced) at the first block
  // that cannot be allocated, and for null types.
  bool create(const I_ZamTypes* types);

  // Appends the statistics of every pool that has items to buffer (room bytes) through the
  // trace formatter; returns the characters appended.
  int printStatistics(char* buffer, std::uint32_t room) const;

  C_VCDControlPointAllocator& controlPointAllocator() { return m_controlPoints; }
  C_VCDFaceControlPointAllocator& faceControlPointAllocator() { return m_faceControlPoints; }

  // Trajectories come empty, their control points from the pool's allocators.
  C_VCDTrajectory* allocTrajectory();
  void releaseTrajectory(C_VCDTrajectory* trajectory) { m_trajectories.release(trajectory); }
  C_VCDFaceTrajectory* allocFaceTrajectory();
  void releaseFaceTrajectory(C_VCDFaceTrajectory* trajectory) { m_faceTrajectories.release(trajectory); }

  // Records come cleared (maps with a zeroed header; polar maps with field widths 2 and 5).
  C_VCDCrowdRecord* allocCrowd() { return m_crowds.alloc(); }
  void releaseCrowd(C_VCDCrowdRecord* record) { m_crowds.release(record); }
  C_VCDHeadPropRecord* allocHeadProp() { return m_headProps.alloc(); }
  void releaseHeadProp(C_VCDHeadPropRecord* record) { m_headProps.release(record); }
  BlockTrackingMapPolar* allocPolarMap();
  void releasePolarMap(BlockTrackingMapPolar* map) { m_polarMaps.release(map); }
  MotionMapRecord* allocMotionMap();
  void releaseMotionMap(MotionMapRecord* map) { m_motionMaps.release(map); }

  // A property of the pool that holds its type (8 HSV, 20 head properties, 6, 22 and 23 the
  // small ones) with a copy of the data; null when the pool is empty, the type has no pool or
  // the data is longer than the record holds.
  ObjectProperty* allocProperty(std::uint8_t type, std::uint32_t time, const std::uint8_t* data,
                                std::uint32_t length);
  // Gives a property back to the pool of its type; false (nothing released) for another type.
  bool releaseProperty(ObjectProperty* property);

  template <typename... Args>
  ItemPolarMap* allocItemPolarMap(Args&&... args) { return m_polarMapItems.alloc(std::forward<Args>(args)...); }
  void releaseItem(ItemPolarMap* item) { m_polarMapItems.release(item); }
  template <typename... Args>
  ItemHeadProp* allocItemHeadProp(Args&&... args) { return m_headPropItems.alloc(std::forward<Args>(args)...); }
  void releaseItem(ItemHeadProp* item) { m_headPropItems.release(item); }
  template <typename... Args>
  ItemMotionMap* allocItemMotionMap(Args&&... args) { return m_motionMapItems.alloc(std::forward<Args>(args)...); }
  void releaseItem(ItemMotionMap* item) { m_motionMapItems.release(item); }
  template <typename... Args>
  ItemCrowd* allocItemCrowd(Args&&... args) { return m_crowdItems.alloc(std::forward<Args>(args)...); }
  void releaseItem(ItemCrowd* item) { m_crowdItems.release(item); }
  template <typename... Args>
  ItemAlarm* allocItemAlarm(Args&&... args) { return m_alarmItems.alloc(std::forward<Args>(args)...); }
  void releaseItem(ItemAlarm* item) { m_alarmItems.release(item); }
  template <typename... Args>
  ItemSplit* allocItemSplit(Args&&... args) { return m_splitItems.alloc(std::forward<Args>(args)...); }
  void releaseItem(ItemSplit* item) { m_splitItems.release(item); }
  template <typename... Args>
  ItemMerge* allocItemMerge(Args&&... args) { return m_mergeItems.alloc(std::forward<Args>(args)...); }
  void releaseItem(ItemMerge* item) { m_mergeItems.release(item); }
  template <typename... Args>
  ItemObjProp* allocItemObjProp(Args&&... args) { return m_objPropItems.alloc(std::forward<Args>(args)...); }
  void releaseItem(ItemObjProp* item) { m_objPropItems.release(item); }
  template <typename... Args>
  ItemEmpty* allocItemEmpty(Args&&... args) { return m_emptyItems.alloc(std::forward<Args>(args)...); }
  void releaseItem(ItemEmpty* item) { m_emptyItems.release(item); }
  template <typename... Args>
  ItemSyncInfo* allocItemSyncInfo(Args&&... args) { return m_syncItems.alloc(std::forward<Args>(args)...); }
  void releaseItem(ItemSyncInfo* item) { m_syncItems.release(item); }

  // The number of object-property items (the sum of the three property pools).
  std::uint32_t getObjPropTotal() const { return m_objPropTotal; }

  // Statistics of single pools, for tests and the statistics text.
  struct PoolFigures {
    std::uint32_t count;
    std::uint32_t used;
    std::uint32_t highWater;
    std::uint32_t itemSize;
  };
  enum class Pool {
    ControlPoints, Trajectories, FaceControlPoints, FaceTrajectories, Crowds, HsvProperties,
    ClassProperties, GlobalPosProperties, HeadProps, PolarMaps, MotionMaps, PolarMapItems,
    HeadPropItems, MotionMapItems, CrowdItems, AlarmItems, SplitItems, MergeItems, ObjPropItems,
    EmptyItems, SyncItems
  };
  PoolFigures figures(Pool pool) const;

 private:
  bool createPools(const C_VCDUnzipGates& gates);
  const C_VCDStaticListAllocator2* allocatorOf(Pool pool) const;

  // In the order of the statistics table; destroyed in reverse.
  C_VCDControlPointAllocator m_controlPoints;
  C_VCDObjectPool<C_VCDTrajectory> m_trajectories;
  C_VCDFaceControlPointAllocator m_faceControlPoints;
  C_VCDObjectPool<C_VCDFaceTrajectory> m_faceTrajectories;
  C_VCDObjectPool<C_VCDCrowdRecord> m_crowds;
  C_VCDObjectPool<ObjectPropertyHsv> m_hsvProperties;
  C_VCDObjectPool<ObjectPropertyClass> m_classProperties;
  C_VCDObjectPool<ObjectPropertyGlobalPos> m_globalPosProperties;
  C_VCDObjectPool<C_VCDHeadPropRecord> m_headProps;
  C_VCDObjectPool<BlockTrackingMapPolar> m_polarMaps;
  C_VCDObjectPool<MotionMapRecord> m_motionMaps;
  C_VCDObjectPool<ItemPolarMap> m_polarMapItems;
  C_VCDObjectPool<ItemHeadProp> m_headPropItems;
  C_VCDObjectPool<ItemMotionMap> m_motionMapItems;
  C_VCDObjectPool<ItemCrowd> m_crowdItems;
  C_VCDObjectPool<ItemAlarm> m_alarmItems;
  C_VCDObjectPool<ItemSplit> m_splitItems;
  C_VCDObjectPool<ItemMerge> m_mergeItems;
  C_VCDObjectPool<ItemObjProp> m_objPropItems;
  C_VCDObjectPool<ItemEmpty> m_emptyItems;
  C_VCDObjectPool<ItemSyncInfo> m_syncItems;
  std::uint32_t m_objPropTotal = 0;
};

// A pool sized for the analysis kinds, from the tracked allocation hooks, holding no reference
// yet; null when the pool or one of its blocks cannot be allocated (nothing stays allocated).
C_VCDUnzipMemPool* makeVCDUnzipMemPool(const I_ZamTypes* types);
