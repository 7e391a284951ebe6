#pragma once
// The records of the metadata display: one decoded object of one frame (with its outline, flags,
// class and the anchor of its flag), a face of the current frame, a blinking letter tag, a text
// line item, the dome record with its comparison, and the key of an object's keyed outline node.

#include <cstdint>

#include "common/util/PerfTimer.h"
#include "common/util/Time64.h"
#include "common/vcd/stream/VCDLayerRecords.h"
#include "common/vcd/stream/VCDObjectShape.h"
#include "platform/gdiplus/gdiplus_types.h"

// Object flag bits that the display reads.
constexpr std::uint8_t kObjectDiamond = 0x01;    // box drawn as a diamond, in the selected colour
constexpr std::uint8_t kObjectSelected = 0x02;   // box and outline in the selected colour
constexpr std::uint8_t kObjectTagS = 0x04;
constexpr std::uint8_t kObjectTagT = 0x08;       // also "P" with the auxiliary tag
constexpr std::uint8_t kObjectTagX = 0x10;       // a tag over the object
constexpr std::uint8_t kObjectAuxiliary = 0x20;  // an auxiliary id follows; an "I" tag
constexpr std::uint8_t kObjectAlarm = 0x40;

// Object classes.
constexpr std::uint8_t kClassNone = 0;
constexpr std::uint8_t kClassPerson = 1;
constexpr std::uint8_t kClassFace = 2;
constexpr std::uint8_t kClassCar = 3;
constexpr std::uint8_t kClassGroup = 4;
constexpr std::uint8_t kClassBike = 5;
constexpr std::uint8_t kClassTruck = 6;
constexpr std::uint8_t kClassSmallObject = 7;
constexpr std::uint8_t kClassHead = 8;

// The head age of a fresh head shape.
constexpr std::uint8_t kHeadAgeFresh = 100;

// One object of one frame. The two shapes are kept (and their buffers reused) from frame to
// frame; everything else is reset when the record is taken for another object.
class DisplayObjectRecord {
 public:
  // Shapes empty, the anchor timer started, every other field 0.
  DisplayObjectRecord();
  // Copies every field but the shapes and the timer, and clears picked.
  DisplayObjectRecord& operator=(const DisplayObjectRecord& other);
  // A whole copy, shapes included: what a growing frame slot moves its records with.
  DisplayObjectRecord(const DisplayObjectRecord& other) = default;

  // Every field 0 but the shapes and the timer; the shapes are emptied (invalid, no cells or
  // points, box, centre and base point 0; the buffers stay), so that nothing of the record's
  // earlier object (its outline, box or centre) is used for the new one.
  void reset();
  // The record's outline and box are drawn: a current shape was decoded and it is valid.
  bool hasDrawnShape() const { return hasShape && currentShape.isValid(); }

  void setHead(bool on) {
    head = on;
    headAge = kHeadAgeFresh;
  }
  // The head-age step of an object extension: lowered by 3 while above 1, else the head is off.
  void ageHead();
  bool hasShownAnchor() const { return shownX != 0 || shownY != 0; }
  void copyShownAnchor(const DisplayObjectRecord& other) {
    shownX = other.shownX;
    shownY = other.shownY;
  }
  bool flagBit(std::uint8_t bit) const { return (objectFlags & bit) != 0; }

  bool head = false;       // a head: ObjectClass 8, or a head shape in an extension
  bool faceShape = false;  // an extension shape of class 2 arrived
  bool hasShape = false;   // a current shape was decoded
  std::int32_t anchorX = 0;  // target point of the flag's pole; (0, 0) until computed
  std::int32_t anchorY = 0;
  std::uint32_t objectId = 0;
  std::uint8_t objectFlags = 0;
  std::uint32_t auxiliaryId = 0;
  C_VCDObjectShape currentShape;
  C_VCDObjectShape extensionShape;  // a head or face shape from an extension
  std::uint32_t colour = 0;
  std::uint8_t state = 0;  // 0, 1 or 2: which array of the slot holds the record
  std::uint8_t headAge = 0;
  bool picked = false;
  std::int32_t shownX = 0;  // where the flag stands now; follows the anchor smoothly
  std::int32_t shownY = 0;
  std::uint8_t objectClass = 0;  // the class index (0 not classified)
  std::uint8_t classDetail = 0;  // the attribute's other byte
  PerfTimer anchorTimer;         // since the shown anchor last moved
};

// A face of the current frame (the face map of the display).
struct FaceEntry {
  std::uint32_t objectId = 0;
  std::uint32_t value = 0;   // the record's optional 32-bit value, 0 when absent
  std::uint16_t first = 0;   // the first and the third of the record's three values
  std::uint16_t third = 0;
  std::int16_t x1 = 0;
  std::int16_t y1 = 0;
  std::int16_t x2 = 0;
  std::int16_t y2 = 0;
};

// A letter tag: a rectangle (canvas coordinates) marked at its corners, with a letter.
constexpr std::int32_t kTagCountdown = 7;
constexpr int kTagTextLength = 3;
struct TagItem {
  TagItem(const Rect& area, std::uint32_t argb, const char16_t* letters, Time64 start = 0);

  Rect rect{};
  std::uint32_t colour = 0;
  std::int32_t countdown = kTagCountdown;
  char16_t text[kTagTextLength + 1] = {};
  Time64 startTime = 0;  // the frame time at creation in builder mode, 0 with GDI+
};

// A text placed over the video, followed by the value kept for its key.
constexpr std::uint32_t kLineItemTextSize = 64;
struct LineItem {
  std::uint8_t key = 0;
  std::uint16_t x = 0;
  std::uint16_t y = 0;
  char text[kLineItemTextSize] = {};  // UTF-8, zero-terminated
};

// The dome record as the display keeps and compares it.
struct DomeInfo : C_VCDDomeInfo {
  DomeInfo() = default;
  DomeInfo(const C_VCDDomeInfo& record) : C_VCDDomeInfo(record) {}  // NOLINT: a record is a DomeInfo
  // The same dome state: equal flags, pan, tilt, fourth value and mode, and a focal value in
  // both (the focal values themselves are not compared).
  bool equals(const C_VCDDomeInfo& other) const;
  std::uint16_t pan() const { return values[0]; }
  std::uint16_t tilt() const { return values[1]; }
  std::uint16_t focal() const { return values[2]; }
};

// The key of an object's keyed outline node: four fixed bytes and the id in network byte order.
struct ObjectNodeKey {
  ObjectNodeKey() = default;
  explicit ObjectNodeKey(std::uint32_t objectId);
  std::uint8_t bytes[8] = {0x31, 0x08, 0x2D, 0x0B, 0, 0, 0, 0};
};
