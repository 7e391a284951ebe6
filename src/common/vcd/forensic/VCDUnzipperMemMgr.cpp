/*
 * Holds the pools from which trajectories, control points, property records, maps and timed items
 * are handed out, and reports how full they are. Creation turns the analysis-kind flags into
 * gates, which decide the pools that get a block and the size of some of them; the factory at the
 * end hands a pool object out only after this has succeeded. Object properties pass through a pair
 * of type switches, one to allocate and one to release, that must choose the same pool for the
 * same type. Statistics go from a table of labels to one set of figures per pool, with the
 * control-point pools handled apart.
 */
#include "common/vcd/forensic/VCDUnzipperMemMgr.h"

#include "common/util/TraceAppender.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDObjectTags.h"

namespace {

// One pool of the creation table: whether it exists, its items and the message when its
// block cannot be had.
template <typename T>
bool createBlock(C_VCDObjectPool<T>& pool, std::uint32_t count) {
  return pool.create(count);
}
// Overload for pools built on the list allocator template, whose creation call has another name;
// with it createPool can treat both kinds alike.
template <typename T>
bool createBlock(C_VCDStaticListAllocatorBase<T>& pool, std::uint32_t count) {
  return pool.createBlock(count);
}

// A pool that is not wanted counts as success, so false means only that a wanted block could not
// be had. The message serves as the print format with count as its single argument, so each
// message needs exactly one %u.
template <typename Pool>
bool createPool(Pool& pool, bool wanted, std::uint32_t count, const char* message) {
  if (!wanted) return true;
  if (createBlock(pool, count)) return true;
  if (traceEnabled(0)) tracePrintf(message, count);
  return false;
}

}  // namespace

bool C_VCDUnzipMemPool::create(const I_ZamTypes* types) {
  // Null types are refused here because the gates made from them would be all off without an
  // error, and createPools would go on to build the pools that depend on no gate.
  if (types == nullptr) return false;
  return createPools(C_VCDUnzipGates::from(types));
}

bool C_VCDUnzipMemPool::createPools(const C_VCDUnzipGates& g) {
  const bool objects = g.objects;
  std::uint32_t small = 0;
  // The three small property kinds share one pool, sized by how many of them are on: with object
  // class and metric motion on and metric size off, it gets 2 * kUnzipClassPropertiesPerKind
  // records.
  for (bool kind : {g.objectClass, g.metricSize, g.metricMotion})
    if (kind) small += kUnzipClassPropertiesPerKind;
  m_objPropTotal = 0;
  if (!createPool(m_controlPoints, objects, kUnzipControlPoints,
                  "Cannot create C_VCDUnzipMemPool (not enough memory for %u control points)\n"))
    return false;
  if (!createPool(m_hsvProperties, objects && g.hsv, kUnzipHsvProperties,
                  "Cannot create C_VCDUnzipMemPool (not enough memory for %u HSV Hists)\n"))
    return false;
  // The condition is repeated because createPool also returns true for a pool it skipped; without
  // it the total would count HSV records that do not exist.
  if (objects && g.hsv) m_objPropTotal += kUnzipHsvProperties;
  // This pool depends on the objects gate alone, so it is created even when g.headAttributes is
  // off.
  if (!createPool(m_globalPosProperties, objects, kUnzipGlobalPosProperties,
                  "Cannot create C_VCDUnzipMemPool (not enough memory for %u HSV Hists)\n"))
    return false;
  if (objects) m_objPropTotal += kUnzipGlobalPosProperties;
  // With none of the three small kinds on, the pool is skipped instead of being asked for a block
  // of 0 records.
  if (!createPool(m_classProperties, objects && small > 0, small,
                  "Cannot create C_VCDUnzipMemPool (not enough memory for %u small object props)\n"))
    return false;
  if (objects) m_objPropTotal += small;
  // Head records and face trajectories need the objects gate as well as their own; with faces on
  // and objects off, no face pool is created. The map and crowd pools below follow their own gates
  // alone.
  const bool heads = objects && g.headRecords;
  const bool faces = objects && g.faces;
  // The chain stops at the first pool that fails, leaving those before it created and those after
  // it untouched. m_objPropTotal must be complete by now, since it sizes the object-property
  // items: one item for each record the HSV, global-position and small pools can hold together.
  // Alarm, sync and empty items are requested whatever the gates say.
  return createPool(m_headProps, heads, kUnzipHeadProps,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u heads)\n") &&
         createPool(m_headPropItems, heads, kUnzipHeadProps,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u heads items)\n") &&
         createPool(m_splitItems, objects, kUnzipSplitMergeItems,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u merges\n") &&
         createPool(m_mergeItems, objects, kUnzipSplitMergeItems,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u merges items\n") &&
         createPool(m_objPropItems, objects, m_objPropTotal,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u object prop items\n") &&
         createPool(m_trajectories, objects, kUnzipTrajectories,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u trajectories\n") &&
         createPool(m_faceTrajectories, faces, kUnzipTrajectories,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u face tajectories)\n") &&
         createPool(m_faceControlPoints, faces, kUnzipControlPoints,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u face control points)\n") &&
         createPool(m_polarMaps, g.polarMaps, kUnzipBatchRecords,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u polar maps)\n") &&
         createPool(m_polarMapItems, g.polarMaps, kUnzipBatchRecords,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u polar map items)\n") &&
         createPool(m_motionMaps, g.motionMaps, kUnzipBatchRecords,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u motion maps)\n") &&
         createPool(m_motionMapItems, g.motionMaps, kUnzipBatchRecords,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u motion map items)\n") &&
         createPool(m_alarmItems, true, kUnzipBatchRecords,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u alarm items)\n") &&
         createPool(m_syncItems, true, kUnzipBatchRecords,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u alarm items)\n") &&
         createPool(m_emptyItems, true, 0,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u empty items)\n") &&
         createPool(m_crowds, g.crowd, kUnzipBatchRecords,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u crowds)\n") &&
         createPool(m_crowdItems, g.crowd, kUnzipBatchRecords,
                    "Cannot create C_VCDUnzipMemPool (not enough memory for %u crowd items)\n");
}

C_VCDTrajectory* C_VCDUnzipMemPool::allocTrajectory() {
  C_VCDTrajectory* trajectory = m_trajectories.alloc();
  // The trajectory needs the shared control-point allocator before it can take points, and its
  // heap later gives each popped point back there. An exhausted trajectory pool yields null, which
  // is passed on to the caller.
  if (trajectory != nullptr) trajectory->setAllocator(m_controlPoints.listAllocator());
  return trajectory;
}

C_VCDFaceTrajectory* C_VCDUnzipMemPool::allocFaceTrajectory() {
  C_VCDFaceTrajectory* trajectory = m_faceTrajectories.alloc();
  // Face points come from an allocator of their own, as their type differs from that of ordinary
  // control points.
  if (trajectory != nullptr) trajectory->setAllocator(m_faceControlPoints.listAllocator());
  return trajectory;
}

BlockTrackingMapPolar* C_VCDUnzipMemPool::allocPolarMap() {
  // Construction clears the record: header 0, field widths 2 and 5.
  return m_polarMaps.alloc();
}

MotionMapRecord* C_VCDUnzipMemPool::allocMotionMap() { return m_motionMaps.alloc(); }

// The type alone picks the pool, and the length is checked against that pool's record capacity
// first, because the record constructor would otherwise cut the data short without notice. Null
// stands for an unknown type and for data that is too long, for example 5 bytes for an object
// class, whose records hold 4.
ObjectProperty* C_VCDUnzipMemPool::allocProperty(std::uint8_t type, std::uint32_t time,
                                                 const std::uint8_t* data, std::uint32_t length) {
  switch (type) {
    case VCD_ObjectHSVHistogramTag:
      if (length > ObjectPropertyHsv::kCapacity) return nullptr;
      return m_hsvProperties.alloc(type, time, data, length);
    case VCD_ObjectHeadPropertiesTag:
      if (length > ObjectPropertyGlobalPos::kCapacity) return nullptr;
      return m_globalPosProperties.alloc(type, time, data, length);
    case VCD_ObjectClassTag:
    case VCD_ObjectMetricMotionTag:
    case VCD_ObjectMetricSizeTag:
      if (length > ObjectPropertyClass::kCapacity) return nullptr;
      return m_classProperties.alloc(type, time, data, length);
    default:
      return nullptr;
  }
}

// Mirrors the switch in allocProperty: the stored type tells which concrete class the record has,
// and the downcasts are valid only while both switches agree. A new property type must therefore
// be added to both. False means that nothing was released, for null or an unknown type.
bool C_VCDUnzipMemPool::releaseProperty(ObjectProperty* property) {
  if (property == nullptr) return false;
  switch (property->getType()) {
    case VCD_ObjectHSVHistogramTag:
      m_hsvProperties.release(static_cast<ObjectPropertyHsv*>(property));
      return true;
    case VCD_ObjectHeadPropertiesTag:
      m_globalPosProperties.release(static_cast<ObjectPropertyGlobalPos*>(property));
      return true;
    case VCD_ObjectClassTag:
    case VCD_ObjectMetricMotionTag:
    case VCD_ObjectMetricSizeTag:
      m_classProperties.release(static_cast<ObjectPropertyClass*>(property));
      return true;
    default:
      return false;
  }
}

// Gives access to the allocator behind each typed pool through one common type, so that figures
// can read its counters without knowing the item class.
const C_VCDStaticListAllocator2* C_VCDUnzipMemPool::allocatorOf(Pool pool) const {
  switch (pool) {
    case Pool::Trajectories: return &m_trajectories.allocator();
    case Pool::FaceTrajectories: return &m_faceTrajectories.allocator();
    case Pool::Crowds: return &m_crowds.allocator();
    case Pool::HsvProperties: return &m_hsvProperties.allocator();
    case Pool::ClassProperties: return &m_classProperties.allocator();
    case Pool::GlobalPosProperties: return &m_globalPosProperties.allocator();
    case Pool::HeadProps: return &m_headProps.allocator();
    case Pool::PolarMaps: return &m_polarMaps.allocator();
    case Pool::MotionMaps: return &m_motionMaps.allocator();
    case Pool::PolarMapItems: return &m_polarMapItems.allocator();
    case Pool::HeadPropItems: return &m_headPropItems.allocator();
    case Pool::MotionMapItems: return &m_motionMapItems.allocator();
    case Pool::CrowdItems: return &m_crowdItems.allocator();
    case Pool::AlarmItems: return &m_alarmItems.allocator();
    case Pool::SplitItems: return &m_splitItems.allocator();
    case Pool::MergeItems: return &m_mergeItems.allocator();
    case Pool::ObjPropItems: return &m_objPropItems.allocator();
    case Pool::EmptyItems: return &m_emptyItems.allocator();
    case Pool::SyncItems: return &m_syncItems.allocator();
    default: return nullptr;  // the two control-point allocators
  }
}

C_VCDUnzipMemPool::PoolFigures C_VCDUnzipMemPool::figures(Pool pool) const {
  switch (pool) {
    case Pool::ControlPoints:
      return {m_controlPoints.getCount(), m_controlPoints.getUsedCount(),
              m_controlPoints.highWaterMark(), m_controlPoints.getItemSize()};
    case Pool::FaceControlPoints:
      return {m_faceControlPoints.getCount(), m_faceControlPoints.getUsedCount(),
              m_faceControlPoints.highWaterMark(), m_faceControlPoints.getItemSize()};
    // The control-point pools must be handled by the cases above, because allocatorOf returns null
    // for them and the pointer is used here directly.
    default: {
      const C_VCDStaticListAllocator2* a = allocatorOf(pool);
      return {a->getCount(), a->getUsedCount(), a->highWaterMark(), a->getItemSize()};
    }
  }
}

int C_VCDUnzipMemPool::printStatistics(char* buffer, std::uint32_t room) const {
  struct Row {
    const char* label;
    Pool pool;
  };
  // The statistics order: that of the table, the global-position properties before the
  // class properties; crowd records and sync items are not listed.
  static constexpr Row kRows[] = {
      {"Controlpoints", Pool::ControlPoints},       {"Trajectory", Pool::Trajectories},
      {"FaceControlpoints", Pool::FaceControlPoints}, {"FaceTrajectory", Pool::FaceTrajectories},
      {"ObjPropHSV", Pool::HsvProperties},          {"ObjPropGlobalPos", Pool::GlobalPosProperties},
      {"ObjPropClass", Pool::ClassProperties},      {"Heads Props", Pool::HeadProps},
      {"Polar Maps", Pool::PolarMaps},              {"Motion Maps", Pool::MotionMaps},
      {"PolarMapItems", Pool::PolarMapItems},       {"HeadPropItems", Pool::HeadPropItems},
      {"MotionMapItems", Pool::MotionMapItems},     {"CrowdItems", Pool::CrowdItems},
      {"AlarmItems", Pool::AlarmItems},             {"SplitItems", Pool::SplitItems},
      {"MergeItems", Pool::MergeItems},             {"ObjPropItems", Pool::ObjPropItems},
      {"EmptyItems", Pool::EmptyItems},
  };
  C_TraceAppender out(buffer, room);
  out.text("Default Allocator\n");
  out.text("Description:         N:     curr:    max:   ItemSize\n");
  for (const Row& row : kRows) {
    const PoolFigures f = figures(row.pool);
    // A pool whose count is 0 gets no row, so the listing shortens with the kinds that are
    // switched off.
    if (f.count == 0) continue;
    out.append("%-17s", row.label);
    // Control points take one line and leave out the used figure; every other pool takes two, the
    // label with column names and then the numbers.
    if (row.pool == Pool::ControlPoints || row.pool == Pool::FaceControlPoints) {
      out.append("\t\tN: %u\tmax: %u; ItemSize: %u\n", f.count, f.highWater, f.itemSize);
    } else {
      out.text(" Number    Used      Max    Size\n");
      out.append(" %6u  %6u   %6u  %6u\n", f.count, f.used, f.highWater, f.itemSize);
    }
  }
  return static_cast<int>(out.written());
}

// The caller owns the returned pool and must delete it. Null types end in a null result too,
// because create refuses them.
C_VCDUnzipMemPool* makeVCDUnzipMemPool(const I_ZamTypes* types) {
  auto* pool = new C_VCDUnzipMemPool();
  if (pool == nullptr) return nullptr;
  if (!pool->create(types)) {
    // A failed create may leave some pools already made, so the whole object is discarded instead
    // of being handed out half built.
    delete pool;
    return nullptr;
  }
  return pool;
}
