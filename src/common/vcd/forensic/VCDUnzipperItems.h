// The timed items into which the unzipper expands a condensed recording, the object-property
// records that some of them carry, and the visitor over them.
//
// Every item has a stream time (90 kHz ticks) and a sort time by which the heaps merge it;
// items and what they point to live in the unzipper's pools and go back there only through a
// visit (or, for control points, through their trajectory heap).
#pragma once

#include <cstdint>
#include <cstring>

#include "common/util/Time64.h"
#include "common/vcd/stream/VCDTrajectoryControlPoint.h"

struct BlockTrackingMapPolar;
struct MotionMapRecord;
class ItemVisitor;

// Sort-time offsets: a control point sorts before everything else of its time; an empty item
// two seconds after its time.
constexpr std::uint32_t kItemControlPointLead = 500;
constexpr std::uint32_t kItemEmptyDelay = 180000;

// Sizes of the records behind the item pointers.
constexpr std::uint32_t kHeadPropRecordSize = 16;
constexpr std::uint32_t kCrowdRecordEntries = 3;

// The head-property record: 16 bytes as recorded.
struct C_VCDHeadPropRecord {
  std::uint8_t bytes[kHeadPropRecordSize] = {};
};

// The crowd record: the entry count as recorded, then a present flag and a level (0..127, 0
// where the flag is 0) for each of the first three entries.
struct C_VCDCrowdRecord {
  std::uint8_t count = 0;
  std::uint8_t present[kCrowdRecordEntries] = {};
  std::uint8_t level[kCrowdRecordEntries] = {};
};
static_assert(sizeof(C_VCDCrowdRecord) == 7, "crowd record layout");

class Item {
 public:
  virtual ~Item() = default;
  // Calls the visit of the item's own class.
  virtual void accept(ItemVisitor& visitor) = 0;

  std::uint32_t getTime() const { return m_time; }
  std::uint32_t getSortTime() const { return m_sortTime; }

 protected:
  Item(std::uint32_t time, std::uint32_t sortTime) : m_time(time), m_sortTime(sortTime) {}
  Item(const Item&) = default;
  Item& operator=(const Item&) = default;
  void setTimes(std::uint32_t time, std::uint32_t sortTime) {
    m_time = time;
    m_sortTime = sortTime;
  }

 private:
  std::uint32_t m_time;
  std::uint32_t m_sortTime;
};

// Earlier by sort time, with wrap-around: a is before b when a.sortTime - b.sortTime is
// negative as a signed 32-bit number.
struct ItemCompare {
  // The key an item sorts by, and the order of keys (wrap-around).
  static std::uint32_t key(const Item* item) { return item->getSortTime(); }
  static bool less(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b) < 0; }
  bool operator()(const Item* a, const Item* b) const { return less(key(a), key(b)); }
};

// One recorded property of one object: the type and data of the object attribute of the same
// type, and the time the property describes.
class ObjectProperty {
 public:
  virtual ~ObjectProperty() = default;
  virtual const std::uint8_t* getData() const = 0;

  std::uint8_t getType() const { return m_type; }
  std::uint32_t getLength() const { return m_length; }
  std::uint32_t getTime() const { return m_time; }

 protected:
  ObjectProperty(std::uint8_t type, std::uint32_t length, std::uint32_t time)
      : m_type(type), m_length(length), m_time(time) {}

 private:
  std::uint8_t m_type;
  std::uint32_t m_length;
  std::uint32_t m_time;
};

// A property with up to N data bytes inline.
template <std::uint32_t N>
class ObjectPropertyN final : public ObjectProperty {
 public:
  static constexpr std::uint32_t kCapacity = N;

  // The caller has checked that length is at most N.
  ObjectPropertyN(std::uint8_t type, std::uint32_t time, const std::uint8_t* data,
                  std::uint32_t length)
      : ObjectProperty(type, length <= N ? length : N, time) {
    std::memcpy(m_data, data, getLength());
  }
  const std::uint8_t* getData() const override { return m_data; }

 private:
  std::uint8_t m_data[N];
};

// Property records by capacity: HSV colour histograms, head properties, and the small ones
// (object class, metric motion, metric size).
using ObjectPropertyHsv = ObjectPropertyN<84>;
using ObjectPropertyGlobalPos = ObjectPropertyN<33>;
using ObjectPropertyClass = ObjectPropertyN<4>;

class ItemPolarMap final : public Item {
 public:
  ItemPolarMap(std::uint32_t time, BlockTrackingMapPolar* map) : Item(time, time), m_map(map) {}
  void accept(ItemVisitor& visitor) override;
  BlockTrackingMapPolar* getMap() const { return m_map; }

 private:
  BlockTrackingMapPolar* m_map;
};

class ItemHeadProp final : public Item {
 public:
  ItemHeadProp(std::uint32_t time, C_VCDHeadPropRecord* record) : Item(time, time), m_record(record) {}
  void accept(ItemVisitor& visitor) override;
  C_VCDHeadPropRecord* getRecord() const { return m_record; }

 private:
  C_VCDHeadPropRecord* m_record;
};

class ItemMotionMap final : public Item {
 public:
  ItemMotionMap(std::uint32_t time, MotionMapRecord* map) : Item(time, time), m_map(map) {}
  void accept(ItemVisitor& visitor) override;
  MotionMapRecord* getMap() const { return m_map; }

 private:
  MotionMapRecord* m_map;
};

class ItemCrowd final : public Item {
 public:
  ItemCrowd(std::uint32_t time, C_VCDCrowdRecord* record) : Item(time, time), m_record(record) {}
  void accept(ItemVisitor& visitor) override;
  C_VCDCrowdRecord* getRecord() const { return m_record; }

 private:
  C_VCDCrowdRecord* m_record;
};

class ItemAlarm final : public Item {
 public:
  ItemAlarm(std::uint32_t time, std::uint32_t mask) : Item(time, time), m_mask(mask) {}
  void accept(ItemVisitor& visitor) override;
  std::uint32_t getMask() const { return m_mask; }

 private:
  std::uint32_t m_mask;
};

// A split or merge: the object and the other object it split from or merged with.
class ItemObjectPair : public Item {
 public:
  std::uint32_t getObjectId() const { return m_objectId; }
  std::uint32_t getOtherId() const { return m_otherId; }

 protected:
  ItemObjectPair(std::uint32_t time, std::uint32_t objectId, std::uint32_t otherId)
      : Item(time, time), m_objectId(objectId), m_otherId(otherId) {}

 private:
  std::uint32_t m_objectId;
  std::uint32_t m_otherId;
};

class ItemSplit final : public ItemObjectPair {
 public:
  ItemSplit(std::uint32_t time, std::uint32_t objectId, std::uint32_t otherId)
      : ItemObjectPair(time, objectId, otherId) {}
  void accept(ItemVisitor& visitor) override;
};

class ItemMerge final : public ItemObjectPair {
 public:
  ItemMerge(std::uint32_t time, std::uint32_t objectId, std::uint32_t otherId)
      : ItemObjectPair(time, objectId, otherId) {}
  void accept(ItemVisitor& visitor) override;
};

// An object property; its time is the property's.
class ItemObjProp final : public Item {
 public:
  ItemObjProp(std::uint32_t objectId, ObjectProperty* property)
      : Item(property->getTime(), property->getTime()), m_objectId(objectId), m_property(property) {}
  void accept(ItemVisitor& visitor) override;
  std::uint32_t getObjectId() const { return m_objectId; }
  ObjectProperty* getProperty() const { return m_property; }

 private:
  std::uint32_t m_objectId;
  ObjectProperty* m_property;
};

// The current control point of a trajectory heap and the object id of its trajectory.
template <typename Point>
class ItemTrajectoryPoint : public Item {
 public:
  const Point* getControlPoint() const { return m_point; }
  std::uint32_t getObjectId() const { return m_objectId; }
  bool isSkipped() const { return m_skip != 0; }

  // Takes the point's time (sorting kItemControlPointLead earlier), the point, the id and the
  // skip flag.
  void set(const Point* point, std::uint32_t objectId, bool skip) {
    setTimes(point->time, point->time - kItemControlPointLead);
    m_point = point;
    m_objectId = objectId;
    m_skip = skip ? 1 : 0;
  }

 protected:
  ItemTrajectoryPoint() : Item(0, 0) {}

 private:
  const Point* m_point = nullptr;
  std::uint32_t m_objectId = 0;
  std::uint8_t m_skip = 0;
};

class ItemControlPoint final : public ItemTrajectoryPoint<C_VCDTrajectoryControlPoint> {
 public:
  void accept(ItemVisitor& visitor) override;
};

class ItemFaceControlPoint final : public ItemTrajectoryPoint<C_VCDFaceTrajectoryControlPoint> {
 public:
  void accept(ItemVisitor& visitor) override;
};

// The time reference of a batch: RTP time and UTC time of the last SyncInfo tag; it takes the
// time of the batch's earliest item and sorts just before it.
class ItemSyncInfo final : public Item {
 public:
  ItemSyncInfo(std::uint32_t time, std::uint32_t sortTime, std::uint32_t rtpTime, Time64 utcTime)
      : Item(time, sortTime), m_rtpTime(rtpTime), m_utcTime(utcTime) {}
  void accept(ItemVisitor& visitor) override;
  std::uint32_t getRtpTime() const { return m_rtpTime; }
  Time64 getUtcTime() const { return m_utcTime; }

 private:
  std::uint32_t m_rtpTime;
  Time64 m_utcTime;
};

// A frame marker (none is ever created: its pool holds no items).
class ItemEmpty final : public Item {
 public:
  explicit ItemEmpty(std::uint32_t time) : Item(time, time + kItemEmptyDelay) {}
  void accept(ItemVisitor& visitor) override;
};

// One visit per item class.
class ItemVisitor {
 public:
  virtual void visitPolarMap(ItemPolarMap* item) = 0;
  virtual void visitHeadProp(ItemHeadProp* item) = 0;
  virtual void visitMotionMap(ItemMotionMap* item) = 0;
  virtual void visitCrowd(ItemCrowd* item) = 0;
  virtual void visitAlarm(ItemAlarm* item) = 0;
  virtual void visitSplit(ItemSplit* item) = 0;
  virtual void visitMerge(ItemMerge* item) = 0;
  virtual void visitObjProp(ItemObjProp* item) = 0;
  virtual void visitControlPoint(ItemControlPoint* item) = 0;
  virtual void visitFaceControlPoint(ItemFaceControlPoint* item) = 0;
  virtual void visitSyncInfo(ItemSyncInfo* item) = 0;
  virtual void visitEmpty(ItemEmpty* item) = 0;
  virtual ~ItemVisitor() = default;
};

inline void ItemPolarMap::accept(ItemVisitor& visitor) { visitor.visitPolarMap(this); }
inline void ItemHeadProp::accept(ItemVisitor& visitor) { visitor.visitHeadProp(this); }
inline void ItemMotionMap::accept(ItemVisitor& visitor) { visitor.visitMotionMap(this); }
inline void ItemCrowd::accept(ItemVisitor& visitor) { visitor.visitCrowd(this); }
inline void ItemAlarm::accept(ItemVisitor& visitor) { visitor.visitAlarm(this); }
inline void ItemSplit::accept(ItemVisitor& visitor) { visitor.visitSplit(this); }
inline void ItemMerge::accept(ItemVisitor& visitor) { visitor.visitMerge(this); }
inline void ItemObjProp::accept(ItemVisitor& visitor) { visitor.visitObjProp(this); }
inline void ItemControlPoint::accept(ItemVisitor& visitor) { visitor.visitControlPoint(this); }
inline void ItemFaceControlPoint::accept(ItemVisitor& visitor) {
  visitor.visitFaceControlPoint(this);
}
inline void ItemSyncInfo::accept(ItemVisitor& visitor) { visitor.visitSyncInfo(this); }
inline void ItemEmpty::accept(ItemVisitor& visitor) { visitor.visitEmpty(this); }
