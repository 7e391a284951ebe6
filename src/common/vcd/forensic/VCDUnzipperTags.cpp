// The expansion of the condensed tags into items. Every failure is local to its tag or record:
// what cannot be read ends the tag, what the pools cannot supply is skipped, and every record
// taken for an item that is not queued goes back to its pool.
#include <algorithm>

#include "common/util/VCDAlloc.h"
#include "common/vcd/forensic/VCDUnzipper.h"
#include "common/vcd/forensic/VCDUnzipperFormat.h"
#include "common/vcd/stream/VCDFaceTrajectory.h"
#include "common/vcd/stream/VCDLayerRecords.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "common/vcd/stream/VCDTrajectory.h"

// Takes an empty trajectory from the pool, decodes into it, completes it and hands it to a new
// heap entry. The second flag picks the decoder and interpolation variant. A failed decode, a
// failed interpolation and a missing heap entry all meet at the one release below.
void C_VCDUnzipperBase::expandTrajectory(bool second) {
  C_VCDTrajectory* trajectory = m_pool->allocTrajectory();
  if (trajectory == nullptr) {
    if (traceEnabled(0)) tracePrintf("Maximum number of allocated trajectories reached\n");
    return;
  }
  bool ok = second ? m_decoder.getTrajectory2(*trajectory) : m_decoder.getTrajectory(*trajectory);
  if (ok) {
    trajectory->makeTimesAbsolute();
    ok = second ? trajectory->interpolateTrajectory2() : trajectory->interpolate();
  }
  // Only the first variant gets its coordinate width set here.
  if (ok && !second) trajectory->setCoordinateBits(kUnzipTrajectoryCoordinateBits);
  // The entry is appended only after decoding and interpolation succeeded, so a failure leaves no
  // entry without a trajectory in the heap.
  TrajectoryHeap* heap = ok ? m_trajectories.append() : nullptr;
  if (heap == nullptr) {
    // Releasing empties the control-point list back into its allocator.
    m_pool->releaseTrajectory(trajectory);
    return;
  }
  heap->attach(trajectory);
}

// Same path as expandTrajectory, except that only the decode decides whether the trajectory is
// kept.
void C_VCDUnzipperBase::expandFaceTrajectory() {
  C_VCDFaceTrajectory* trajectory = m_pool->allocFaceTrajectory();
  if (trajectory == nullptr) {
    if (traceEnabled(0)) tracePrintf("Maximum number of allocated face trajectories reached\n");
    return;
  }
  const bool ok = m_decoder.getFaceTrajectory(*trajectory);
  if (ok) {
    trajectory->makeTimesAbsolute();
    trajectory->interpolate();  // a face path that cannot be completed keeps what it has
  }
  FaceTrajectoryHeap* heap = ok ? m_faceTrajectories.append() : nullptr;
  if (heap == nullptr) {
    m_pool->releaseFaceTrajectory(trajectory);
    return;
  }
  heap->attach(trajectory);
}

// Turns a list of toggles into mask states. Codes 1, 3, 1 at times 10, 10, 20 give two items: time
// 10 with mask 10 (bits 1 and 3), then time 20 with mask 8 (bit 3 alone).
void C_VCDUnzipperBase::expandAlarmChanges() {
  C_VCDAlarmChanges changes;
  if (!m_decoder.getAlarmChanges(changes)) return;
  const std::uint32_t count = std::min(changes.count, kVcdMaxAlarmChanges);
  // One item per run of entries with the same time, carrying the mask after the run.
  auto add = [this](std::uint32_t time, std::uint32_t mask) {
    ItemAlarm* item = m_pool->allocItemAlarm(time, mask);
    if (item == nullptr) {
      if (traceEnabled(0)) tracePrintf("C_VCDUnzipperBase: not enough alarm items -> skip alarm\n");
      return;
    }
    queue(m_alarmItems, item);
  };
  std::uint32_t mask = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // A new time closes the previous run, which must happen before this entry's toggle changes the
    // mask.
    if (i > 0 && changes.words[i] != changes.words[i - 1]) add(changes.words[i - 1], mask);
    // Each code flips its bit, so a code seen twice in one run cancels out, yet the run still
    // yields an item. Codes wrap at 32: code 33 flips bit 1.
    mask ^= 1u << (changes.codes[i] % 32);
  }
  // The last run has no later entry to close it, so it is added here; an empty list adds nothing.
  if (count > 0) add(changes.words[count - 1], mask);
}

// The payload is one time and one object id followed by other ids up to the end. 16 bytes give two
// items, and a tail of fewer than 4 bytes is ignored.
void C_VCDUnzipperBase::expandObjectPairs(bool merge) {
  C_VCDBitStreamReader reader = m_decoder.getTagPayload();
  std::uint32_t time = 0, objectId = 0, otherId = 0;
  if (!reader.readU32(time) || !reader.readU32(objectId)) return;
  while (reader.readU32(otherId)) {
    Item* item = merge ? static_cast<Item*>(m_pool->allocItemMerge(time, objectId, otherId))
                       : static_cast<Item*>(m_pool->allocItemSplit(time, objectId, otherId));
    if (item == nullptr) {
      if (traceEnabled(0))
        tracePrintf(merge ? "C_VCDUnzipperBase: not enough merge items -> skip merge prop\n"
                          : "C_VCDUnzipperBase: not enough split items -> skip split prop\n");
      // The id has already been consumed, so the loop still reaches the end of the payload when
      // the pool is empty.
      continue;
    }
    queue(merge ? m_mergeItems : m_splitItems, item);
  }
}

void C_VCDUnzipperBase::expandPropertyHistory(bool compressed) {
  // Without a kind of property to expand, the history would only be read (and unzipped) to give
  // nothing.
  if (!m_gates.anyProperty()) return;
  C_VCDBitStreamReader payload = m_decoder.getTagPayload();
  if (!compressed) {
    expandProperties(payload);
    return;
  }
  // Goes in as the capacity of the buffer and is used afterwards as the number of expanded bytes.
  std::uint32_t length = sizeof m_propertyBuffer;
  if (!m_expander.expand(payload.getCurrentPointer(), payload.getRemainingBytes(), m_propertyBuffer,
                         &length)) {
    if (traceEnabled(0)) tracePrintf("Unable to unzip object properties\n");
    return;
  }
  expandProperties(C_VCDBitStreamReader(m_propertyBuffer, length));
}

// Reads object id and start time, then entries of type, length, data and a time step. The step
// follows the data, so it dates the next entry: the first has the start time, and a step of 40
// puts the second 40 * kUnzipTicksPerMillisecond later.
void C_VCDUnzipperBase::expandProperties(C_VCDBitStreamReader reader) {
  std::uint32_t objectId = 0, time = 0;
  if (!reader.readU32(objectId) || !reader.readU32(time)) return;
  std::uint8_t type = 0;
  while (reader.readU8(type)) {
    const std::uint32_t length = readUnzipVarUInt(reader);
    // Checked before the data pointer is passed on, so queueProperty sees only bytes inside the
    // buffer and the skip below cannot fail.
    if (length > reader.getRemainingBytes()) return;
    queueProperty(objectId, type, time, reader.getCurrentPointer(), length);
    // The skip does not depend on what queueProperty did, so an unknown, unwanted or dropped
    // property leaves the cursor right for the next one.
    reader.skipBytes(length);
    time += kUnzipTicksPerMillisecond * readUnzipVarUInt(reader);
  }
}

void C_VCDUnzipperBase::queueProperty(std::uint32_t objectId, std::uint8_t type, std::uint32_t time,
                                      const std::uint8_t* data, std::uint32_t length) {
  bool wanted = false;
  const char* warning = "Warning: could not enqueue object class item\n";
  switch (type) {
    case VCD_ObjectHSVHistogramTag:
      wanted = m_gates.hsv;
      warning = "Warning: could not enqueue hsv prop item\n";
      break;
    case VCD_ObjectHeadPropertiesTag:
      wanted = m_gates.headAttributes;
      warning = "Warning: could not enqueue global pos item\n";
      break;
    case VCD_ObjectClassTag:
      wanted = m_gates.objectClass;
      break;
    case VCD_ObjectMetricSizeTag:
      wanted = m_gates.metricSize;
      break;
    case VCD_ObjectMetricMotionTag:
      wanted = m_gates.metricMotion;
      break;
    default:
      if (traceEnabled(0)) tracePrintf("Unknown object property tag %u\n", static_cast<unsigned>(type));
      return;
  }
  // Tested before allocating, so kinds switched off use up no pool items.
  if (!wanted) return;
  // A property longer than its record holds is not queued either.
  ObjectProperty* property = m_pool->allocProperty(type, time, data, length);
  // The property holds a copy of the data, so the caller's buffer can be reused for the next
  // history.
  ItemObjProp* item = property != nullptr ? m_pool->allocItemObjProp(objectId, property) : nullptr;
  if (item == nullptr) {
    // When only the item is missing, the property must go back here, as nothing else refers to it.
    m_pool->releaseProperty(property);
    if (traceEnabled(0)) tracePrintf("%s", warning);
    return;
  }
  queue(m_objPropItems, item);
}

// Shared loop for tags made of a time and a body, repeated. The read callback must advance this
// same reader, which is why it is passed by reference and captured that way by the callers.
// Records carry no length, so after a failed one the next start is unknown and the loop ends.
template <typename Alloc, typename Release, typename Read, typename MakeItem>
void C_VCDUnzipperBase::expandRecords(C_VCDBitStreamReader& reader, IHeap<Item*>& heap,
                                      const char* exhausted, Alloc alloc, Release release, Read read,
                                      MakeItem makeItem) {
  while (reader.getRemainingBytes() > 0) {
    auto* record = alloc();
    if (record == nullptr) {
      if (exhausted != nullptr && traceEnabled(0)) tracePrintf("%s", exhausted);
      return;
    }
    std::uint32_t time = 0;
    Item* item = nullptr;
    if (reader.readU32(time) && read(*record)) item = makeItem(time, record);
    // Covers a short time, an unreadable body and an exhausted item pool; in each case no item
    // refers to the record yet.
    if (item == nullptr) {
      release(record);
      return;
    }
    // The item refers to the record by now, so the record is not released here when queueing
    // fails.
    if (!queue(heap, item)) return;
  }
}

// One header serves all maps of the tag: it sets up the coder once and is copied into each record
// before that record's cells are decoded.
void C_VCDUnzipperBase::expandPolarMaps() {
  C_VCDBitStreamReader reader = m_decoder.getTagPayload();
  C_VCDCompressedMapHeader header;
  if (!readUnzipMapHeader(reader, true, header)) return;
  if (!m_polarCoder.init(header.grid)) {
    if (traceEnabled(0))
      tracePrintf("CAnnot instantiate C_VCDBlockTrackingMapPolarCoder(%u,%u,...)\n", header.grid.columns,
                  header.grid.rows);
    return;
  }
  expandRecords(
      reader, m_polarMapItems, "Out of motion maps, skip motion\n", [this] { return m_pool->allocPolarMap(); },
      [this](BlockTrackingMapPolar* map) { m_pool->releasePolarMap(map); },
      [&](BlockTrackingMapPolar& map) {
        map.header = header.grid;
        map.w1 = header.firstWidth;
        map.w2 = header.secondWidth;
        map.value = header.value;
        return m_polarCoder.decode(reader, map);
      },
      [this](std::uint32_t time, BlockTrackingMapPolar* map) { return m_pool->allocItemPolarMap(time, map); });
}

// Works like expandPolarMaps, with the other header form and no field widths to copy.
void C_VCDUnzipperBase::expandMotionMaps() {
  C_VCDBitStreamReader reader = m_decoder.getTagPayload();
  C_VCDCompressedMapHeader header;
  if (!readUnzipMapHeader(reader, false, header)) return;
  if (!m_motionCoder.init(header.grid)) {
    if (traceEnabled(0))
      tracePrintf("CAnnot instantiate C_VCDMotionMapCoder(%u,%u,...)\n", header.grid.columns,
                  header.grid.rows);
    return;
  }
  expandRecords(
      reader, m_motionMapItems, "Out of motion maps, skip motion\n", [this] { return m_pool->allocMotionMap(); },
      [this](MotionMapRecord* map) { m_pool->releaseMotionMap(map); },
      [&](MotionMapRecord& map) {
        map.header = header.grid;
        map.byteCells = 0;
        return m_motionCoder.decode(reader, map);
      },
      [this](std::uint32_t time, MotionMapRecord* map) { return m_pool->allocItemMotionMap(time, map); });
}

void C_VCDUnzipperBase::expandHeadProps() {
  C_VCDBitStreamReader reader = m_decoder.getTagPayload();
  // With no exhausted text, running out of records ends the tag silently. A tail shorter than time
  // plus kHeadPropRecordSize fails the read and its record goes back.
  expandRecords(
      reader, m_headPropItems, nullptr, [this] { return m_pool->allocHeadProp(); },
      [this](C_VCDHeadPropRecord* record) { m_pool->releaseHeadProp(record); },
      [&](C_VCDHeadPropRecord& record) { return reader.readBytes(record.bytes, kHeadPropRecordSize); },
      [this](std::uint32_t time, C_VCDHeadPropRecord* record) { return m_pool->allocItemHeadProp(time, record); });
}

void C_VCDUnzipperBase::expandCrowd() {
  C_VCDBitStreamReader reader = m_decoder.getTagPayload();
  expandRecords(
      reader, m_crowdItems, nullptr, [this] { return m_pool->allocCrowd(); },
      [this](C_VCDCrowdRecord* record) { m_pool->releaseCrowd(record); },
      [&](C_VCDCrowdRecord& record) { return readUnzipCrowdRecord(reader, record); },
      [this](std::uint32_t time, C_VCDCrowdRecord* record) { return m_pool->allocItemCrowd(time, record); });
}
