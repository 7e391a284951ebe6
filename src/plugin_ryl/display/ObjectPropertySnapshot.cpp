/*
 * Answers for one object's speed, area, direction, aspect ratio, colours and box, from values
 * frozen by capture() or live from the geometry component. The constructor, or setSource followed
 * by selectObject, chooses what is looked at. m_captured switches the property getters from live
 * reads to the stored values, while the box getters read the source each time. Live reads look the
 * object up by id on each call, so no object pointer is kept between calls.
 */
#include "plugin_ryl/display/ObjectPropertySnapshot.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>

#include "common/rule_engine/VCDGeometryComponentIfc.h"

namespace {

using HasProperty = bool (C_VCDGeometryComponentIfc::*)(const C_VCDObjectState*);
using GetProperty = float (C_VCDGeometryComponentIfc::*)(const C_VCDObjectState*);

// The captured value when captured, else the live one of a valid snapshot.
bool readProperty(bool captured, bool has, float value, bool valid, C_VCDGeometryComponentIfc* source,
                  std::uint32_t objectId, HasProperty hasLive, GetProperty getLive, float& out) {
  // Once captured, a missing property answers false and does not fall back to the live one, so
  // captured and live values never mix. `out` is left untouched whenever the result is false.
  if (captured) {
    if (has) out = value;
    return has;
  }
  if (!valid || source == nullptr) return false;
  const C_VCDObjectState* object = source->findObject(objectId);
  if (object == nullptr || !(source->*hasLive)(object)) return false;
  out = (source->*getLive)(object);
  return true;
}

// trunc(value x scale + 0.5), the integer values taken to double; a box too large for 32 bits is
// held at the limits.
std::int32_t scaled(double value, float scale) {
  const double v = value * static_cast<double>(scale) + 0.5;
  // The test is negated so that a NaN ends here too; casting a NaN or an out-of-range value to a
  // 32-bit integer is undefined. In range, 10 at scale 1.25 makes 13.0 and returns 13.
  if (!(v > -2147483648.0)) return std::numeric_limits<std::int32_t>::min();
  if (!(v < 2147483647.0)) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(v);
}

}  // namespace

// Valid means only that there is a source; whether it knows the object is found out at each read.
ObjectPropertySnapshot::ObjectPropertySnapshot(std::uint32_t objectId, C_VCDGeometryComponentIfc* source)
    : m_objectId(objectId), m_source(source), m_valid(source != nullptr) {}

ObjectPropertySnapshot& ObjectPropertySnapshot::operator=(const ObjectPropertySnapshot& other) {
  if (this == &other) return *this;
  m_peaksOnly = other.m_peaksOnly;
  m_objectId = other.m_objectId;
  m_valid = other.m_valid;
  m_source = other.m_source;
  m_captured = other.m_captured;
  m_scaleX = other.m_scaleX;
  m_scaleY = other.m_scaleY;
  // Without a capture the getters do not read the stored properties, and the next capture() sets
  // the flags anew, so the old ones may stay here.
  if (other.m_captured) {
    m_hasSpeed = other.m_hasSpeed;
    m_speed = other.m_speed;
    m_hasArea = other.m_hasArea;
    m_area = other.m_area;
    m_hasDirection = other.m_hasDirection;
    m_direction = other.m_direction;
    m_hasAspectRatio = other.m_hasAspectRatio;
    m_aspectRatio = other.m_aspectRatio;
    m_hasColours = other.m_hasColours;
    m_colours = other.m_colours;
  }
  return *this;
}

void ObjectPropertySnapshot::clear() {
  m_objectId = 0;
  m_valid = m_captured = m_peaksOnly = false;
  m_hasSpeed = m_hasArea = m_hasDirection = m_hasAspectRatio = m_hasColours = false;
  m_speed = m_area = m_direction = m_aspectRatio = 0.0f;
  m_scaleX = m_scaleY = 1.0f;
  m_colours.clear();
}

// Choosing another object drops the capture and also puts both scales back to 1 and m_peaksOnly to
// false, so setScale has to come after it. Selecting the same id again keeps all of these. clear()
// leaves m_source alone, which lets the new id become valid at once.
void ObjectPropertySnapshot::selectObject(std::uint32_t objectId) {
  if (objectId != m_objectId) clear();
  m_objectId = objectId;
  if (m_source != nullptr) m_valid = true;
}

// Stored values belong to the source they were read from, so a change of source ends the capture.
// A non-null source does not make the snapshot valid by itself; selectObject does that.
void ObjectPropertySnapshot::setSource(C_VCDGeometryComponentIfc* source) {
  m_source = source;
  m_captured = false;
  if (source == nullptr) m_valid = false;
}

// Both sides must be valid, so two cleared snapshots, each with id 0, do not count as the same
// object.
bool ObjectPropertySnapshot::isSameObject(const ObjectPropertySnapshot& other) const {
  return m_valid && other.m_valid && m_objectId == other.m_objectId;
}

bool ObjectPropertySnapshot::capture() {
  if (!m_valid || m_source == nullptr) return false;
  const C_VCDObjectState* object = m_source->findObject(m_objectId);
  // Nothing has been written yet at this point, so an earlier capture survives when the object can
  // no longer be found.
  if (object == nullptr) return false;
  m_captured = true;
  // A property that the world state no longer has must not keep a value of an earlier capture.
  m_hasSpeed = m_hasDirection = m_hasColours = false;
  if (m_source->hasVelocity(object)) {
    m_hasSpeed = true;
    m_speed = m_source->getVelocity(object);
  }
  if (m_source->hasDirection(object)) {
    m_hasDirection = true;
    m_direction = m_source->getDirection(object);
  }
  m_hasArea = true;
  m_area = m_source->getObjectSize(object);
  m_hasAspectRatio = m_source->hasAspectRatio(object);
  if (m_hasAspectRatio) m_aspectRatio = m_source->getAspectRatio(object);
  if (m_source->hasColor(object)) {
    const std::uint8_t* bins = m_source->getHistogram(object);
    // The colours count as present only when there are bins to copy; the source saying it has
    // colour is not enough.
    if (bins != nullptr) {
      m_hasColours = true;
      std::memcpy(m_colours.data(), bins, kColorBinCount);
    }
  }
  return true;
}

// Asks the live source even after a capture, so the answer can differ from what the getters
// return.
bool ObjectPropertySnapshot::hasAllProperties() const {
  if (!m_valid || m_source == nullptr) return false;
  const C_VCDObjectState* object = m_source->findObject(m_objectId);
  return object != nullptr && m_source->hasVelocity(object) && m_source->hasObjectSize(object) &&
         m_source->hasDirection(object) && m_source->hasAspectRatio(object) && m_source->hasColor(object);
}

bool ObjectPropertySnapshot::getSpeed(float& out) const {
  return readProperty(m_captured, m_hasSpeed, m_speed, m_valid, m_source, m_objectId,
                      &C_VCDGeometryComponentIfc::hasVelocity, &C_VCDGeometryComponentIfc::getVelocity, out);
}

bool ObjectPropertySnapshot::getArea(float& out) const {
  return readProperty(m_captured, m_hasArea, m_area, m_valid, m_source, m_objectId,
                      &C_VCDGeometryComponentIfc::hasObjectSize, &C_VCDGeometryComponentIfc::getObjectSize, out);
}

bool ObjectPropertySnapshot::getDirection(float& out) const {
  return readProperty(m_captured, m_hasDirection, m_direction, m_valid, m_source, m_objectId,
                      &C_VCDGeometryComponentIfc::hasDirection, &C_VCDGeometryComponentIfc::getDirection, out);
}

bool ObjectPropertySnapshot::getAspectRatio(float& out) const {
  return readProperty(m_captured, m_hasAspectRatio, m_aspectRatio, m_valid, m_source, m_objectId,
                      &C_VCDGeometryComponentIfc::hasAspectRatio, &C_VCDGeometryComponentIfc::getAspectRatio, out);
}

bool ObjectPropertySnapshot::histogram(HsvHistogram& out) const {
  if (m_captured) {
    if (m_hasColours) out = m_colours;
    return m_hasColours;
  }
  if (!m_valid || m_source == nullptr) return false;
  const C_VCDObjectState* object = m_source->findObject(m_objectId);
  if (object == nullptr || !m_source->hasColor(object)) return false;
  const std::uint8_t* bins = m_source->getHistogram(object);
  if (bins == nullptr) return false;
  std::memcpy(out.data(), bins, kColorBinCount);
  return true;
}

bool ObjectPropertySnapshot::getHistogram(HsvHistogram& out) const { return histogram(out); }

std::uint32_t ObjectPropertySnapshot::getColors(ColorList& out, int maxCount, int minWeight) const {
  HsvHistogram copy;
  if (!histogram(copy)) return 0;
  // Normalising and reducing to peaks change only the local copy, so a captured histogram stays as
  // it was and can be read again.
  copy.normalize();
  if (m_peaksOnly) copy.collapseToPeaks();
  // Negative limits are raised to 0 before the cast; -1 would otherwise turn into 4294967295.
  out.fromHistogram(copy, static_cast<unsigned int>(std::max(maxCount, 0)),
                    static_cast<unsigned int>(std::max(minWeight, 0)));
  return out.count();
}

void ObjectPropertySnapshot::setScale(float sx, float sy) {
  m_scaleX = sx;
  m_scaleY = sy;
}

std::int32_t ObjectPropertySnapshot::getBoxX() const {
  const C_VCDObjectState* object = m_source != nullptr ? m_source->findObject(m_objectId) : nullptr;
  return object != nullptr ? scaled(m_source->getLeft(object), m_scaleX) : 0;
}

std::int32_t ObjectPropertySnapshot::getBoxY() const {
  const C_VCDObjectState* object = m_source != nullptr ? m_source->findObject(m_objectId) : nullptr;
  return object != nullptr ? scaled(m_source->getTop(object), m_scaleY) : 0;
}

// The difference is scaled, not each edge, so x plus width can miss the scaled right edge by one.
// For edges 1 and 4 at scale 0.5 the width is 2 and x is 1, while the right edge alone would scale
// to 2. Subtracting in double avoids integer overflow.
std::int32_t ObjectPropertySnapshot::getBoxWidth() const {
  const C_VCDObjectState* object = m_source != nullptr ? m_source->findObject(m_objectId) : nullptr;
  if (object == nullptr) return 0;
  return scaled(static_cast<double>(m_source->getRight(object)) - m_source->getLeft(object), m_scaleX);
}

std::int32_t ObjectPropertySnapshot::getBoxHeight() const {
  const C_VCDObjectState* object = m_source != nullptr ? m_source->findObject(m_objectId) : nullptr;
  if (object == nullptr) return 0;
  return scaled(static_cast<double>(m_source->getBottom(object)) - m_source->getTop(object), m_scaleY);
}

namespace {

// A bin's smoothed value held to the byte it is stored in.
std::uint8_t heldByte(std::uint32_t value) { return static_cast<std::uint8_t>(std::min<std::uint32_t>(value, 255)); }

}  // namespace

// Spreads each coloured bin into its neighbours in hue, saturation and value. All reads go to the
// copy, so bins already written do not feed later ones. Away from the edges, a lone bin of 60
// stays at 6 x 60 / 6 = 60 and adds 10 to each coloured neighbour.
void ObjectPropertySnapshot::smoothHistogram(const HsvHistogram& in, HsvHistogram& out) {
  const HsvHistogram source = in;  // `out` may be `in`
  const auto bin = [&source](unsigned int hue, unsigned int saturation, unsigned int value) -> std::uint32_t {
    return source.at(makeColorBin(hue % kColorHueCount, saturation, value));
  };
  constexpr unsigned int top = kColorSaturationLevels - 1;
  constexpr unsigned int brightest = kColorValueLevels - 1;
  for (unsigned int h = 0; h < kColorHueCount; ++h) {
    // Hue is a circle, so hue 0 has the last hue before it; adding the count first keeps the
    // unsigned subtraction from going below 0.
    const unsigned int before = (h + kColorHueCount - 1) % kColorHueCount;
    for (unsigned int sat = 1; sat <= top; ++sat) {
      for (unsigned int v = 0; v <= brightest; ++v) {
        // Saturation and value do not wrap: at either end of the value range and at the top
        // saturation, the bin itself stands in for the missing neighbour. Saturation 0 is read
        // here as a neighbour but written only by the loop further down.
        const std::uint32_t sum = bin(h, std::min(sat + 1, top), v) + 6 * bin(h, sat, v) + bin(h, sat - 1, v) +
                                  bin(h, sat, std::min(v + 1, brightest)) + bin(before, sat, v) + bin(h + 1, sat, v) +
                                  bin(h, sat, v == 0 ? 0 : v - 1);
        out.at(h, sat, v) = heldByte(sum / 6);
      }
    }
  }
  // Hue means nothing at saturation 0, so the greys of one brightness are gathered under hue 0 and
  // the other hues are emptied. Sums above 255 are held at 255.
  for (unsigned int v = 0; v <= brightest; ++v) {
    std::uint32_t greys = 6;
    for (unsigned int h = 0; h < kColorHueCount; ++h) greys += bin(h, 0, v);
    out.at(0, 0, v) = heldByte(greys);
    for (unsigned int h = 1; h < kColorHueCount; ++h) out.at(h, 0, v) = 0;
  }
}
