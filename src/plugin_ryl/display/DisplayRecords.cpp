/*
 * Implements how a display record lives from frame to frame: it is emptied for a new object,
 * copied without its shapes, and its head mark fades by steps. The smaller helpers fill a tag's
 * text, compare two dome states and write an object id into a node key.
 */
#include "plugin_ryl/display/DisplayRecords.h"

namespace {

// The shape's meaning gone, its buffers kept: no cells, no points, every point at 0, invalid.
void empty(C_VCDObjectShape& shape) {
  shape.valid = 0;
  shape.cellCount = 0;
  shape.pointCount = 0;
  shape.cellWriter.rewind();
  shape.area = 0;
  shape.centre = shape.boxMin = shape.boxMax = shape.startPoint = shape.lastPoint = shape.basePoint = VCDPoint{};
}

}  // namespace

DisplayObjectRecord::DisplayObjectRecord() { reset(); }

void DisplayObjectRecord::reset() {
  head = faceShape = hasShape = false;
  anchorX = anchorY = 0;
  objectId = 0;
  objectFlags = 0;
  auxiliaryId = 0;
  colour = 0;
  state = 0;
  headAge = 0;
  picked = false;
  shownX = shownY = 0;
  objectClass = classDetail = 0;
  // The shapes keep their buffers, not their meaning: a record of another object must not be
  // drawn, trailed or picked with the outline of the one before.
  empty(currentShape);
  empty(extensionShape);
}

DisplayObjectRecord& DisplayObjectRecord::operator=(const DisplayObjectRecord& other) {
  if (this == &other) return *this;
  head = other.head;
  faceShape = other.faceShape;
  // The flag is copied but the shape is not, so hasDrawnShape() afterwards judges the target's own
  // currentShape.
  hasShape = other.hasShape;
  anchorX = other.anchorX;
  anchorY = other.anchorY;
  objectId = other.objectId;
  objectFlags = other.objectFlags;
  auxiliaryId = other.auxiliaryId;
  colour = other.colour;
  state = other.state;
  headAge = other.headAge;
  picked = false;
  shownX = other.shownX;
  shownY = other.shownY;
  objectClass = other.objectClass;
  classDetail = other.classDetail;
  return *this;
}

void DisplayObjectRecord::ageHead() {
  if (headAge > 1) {
    // From 100 the age reaches 1 after 33 calls and the 34th turns the head off. Steps of 3 from
    // 100 land exactly on 1, so the cast sees no negative value.
    headAge = static_cast<std::uint8_t>(headAge - 3);
  } else {
    head = false;
  }
}

TagItem::TagItem(const Rect& area, std::uint32_t argb, const char16_t* letters, Time64 start)
    : rect(area), colour(argb), startTime(start) {
  // At most three characters are taken; the fourth stays zero and ends the text.
  for (int i = 0; letters != nullptr && i < kTagTextLength && letters[i] != 0; ++i) text[i] = letters[i];
}

bool DomeInfo::equals(const C_VCDDomeInfo& other) const {
  // A focal value of 0 on either side makes the records unequal, even a record compared with
  // itself.
  return flags == other.flags && values[0] == other.values[0] && values[1] == other.values[1] &&
         fourth == other.fourth && mode == other.mode && values[2] != 0 && other.values[2] != 0;
}

ObjectNodeKey::ObjectNodeKey(std::uint32_t objectId) {
  // Highest byte first: id 0x01020304 fills bytes 4 to 7 with 01, 02, 03, 04.
  bytes[4] = static_cast<std::uint8_t>(objectId >> 24);
  bytes[5] = static_cast<std::uint8_t>(objectId >> 16);
  bytes[6] = static_cast<std::uint8_t>(objectId >> 8);
  bytes[7] = static_cast<std::uint8_t>(objectId);
}
