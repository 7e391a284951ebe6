// The world state's answers to the rule engine's conditions, the detectors and the plug-in: which
// primitives exist, how an object relates to them, object attributes, states and the script's
// analysis kinds.
#include <cmath>
#include <cstring>

#include "common/rule_engine/colour/HSVHistogramConversion.h"
#include "common/rule_engine/image_geometry/PlaneHomography.h"
#include "common/rule_engine/world_state/VCDCrowdDensityEstimator.h"
#include "common/rule_engine/world_state/VCDFlowDetector.h"
#include "common/rule_engine/world_state/VCDHSVDetector.h"
#include "common/rule_engine/world_state/VCDLoiteringDetector.h"
#include "common/rule_engine/world_state/VCDMotionDetector.h"
#include "common/rule_engine/world_state/VCDRegionDetector.h"
#include "common/rule_engine/world_state/VCDWorldState.h"
#include "common/util/VCDAlloc.h"

namespace {

// Answers queries from tables indexed by primitive id, starting at 1, and from the object and face
// records. Verdicts on areas, colours and loitering per object are not computed here: each
// primitive has an offset into the object's state block, stateSlice finds the bytes and the
// detector class interprets them. An unknown id or a null object gives false, zero or null, not an
// error. Setting a simple or object state raises an event only when the bit really flips. Analysis
// kinds requested by the script conditions are remembered apart, so that setZamTypes can add them
// to each new set.
constexpr double kRadiansToDegrees = 57.29746936176985;  // 180 / 3.1415
constexpr double kVelocityScale = 0.0858306884765625;
constexpr double kScaleSquared = 1.0 / 4294967296.0;  // two 16.16 scales

// Shared walk behind the first and next methods. With ids 2 and 5 in use, after = 0 gives 2, then
// 2 gives 5, then 5 gives 0, which ends the walk and can never be a valid id.
template <class Table>
std::uint32_t nextId(const Table& table, std::uint32_t after, std::uint32_t maxId) {
  // maxId itself is tested, so a table needs maxId + 1 slots; slot 0 stays out of the walk.
  for (std::uint32_t id = after + 1; id <= maxId; ++id)
    if (table[id].primitive != nullptr) return id;
  return 0;
}

template <class Table>
bool exists(const Table& table, std::uint32_t id, std::uint32_t maxId) {
  // The range test must come first, since it guards the table access.
  return id >= 1 && id <= maxId && table[id].primitive != nullptr;
}

// Flags are numbered from 1: mask 0x5 holds flags 1 and 3. The range test also keeps the shift
// within 0..31, outside of which it would be undefined.
bool bit(std::uint32_t mask, std::uint32_t n) { return n >= 1 && n <= 32 && ((mask >> (n - 1)) & 1u) != 0; }

// The calibration's scale at the object's foot point (box centre x, box bottom).
std::int64_t footX(const C_VCDObjectState& r) { return (std::int64_t{r.left} + r.right) / 2; }

}  // namespace

// ------------------------------------------------------------------ areas

std::uint32_t C_VCDWorldState::firstArea() { return nextId(m_areas, 0, kWorldStateMaxAreaId); }
std::uint32_t C_VCDWorldState::nextArea(std::uint32_t id) {
  // Without this guard an id of 0xFFFFFFFF would wrap to 0 inside nextId and start the walk again
  // at slot 0. The other next methods have the same guard.
  return id >= kWorldStateMaxAreaId ? 0 : nextId(m_areas, id, kWorldStateMaxAreaId);
}
bool C_VCDWorldState::areaExists(std::uint32_t id) { return exists(m_areas, id, kWorldStateMaxAreaId); }

bool C_VCDWorldState::isPointInArea(std::uint32_t id, std::int32_t x, std::int32_t y) {
  // areaExists comes first because the primitive pointer is null for an unused id. The box tests
  // below follow the same pattern.
  return areaExists(id) &&
         C_VCDRegionDetector::isPointInside(x, y, m_areas[id].primitive->field()) == kFieldInside;
}

bool C_VCDWorldState::isBoxIntersectingArea(std::uint32_t id, std::int32_t left, std::int32_t top,
                                            std::int32_t right, std::int32_t bottom) {
  return areaExists(id) && C_VCDRegionDetector::isBoxIntersecting(
                               left, top, right, bottom, m_areas[id].primitive->field()) == kFieldInside;
}

// Stricter counterpart of isBoxIntersectingArea: both ask the region detector about the same
// field, this one for cover instead of overlap.
bool C_VCDWorldState::isBoxCoveredByArea(std::uint32_t id, std::int32_t left, std::int32_t top,
                                         std::int32_t right, std::int32_t bottom) {
  return areaExists(id) && C_VCDRegionDetector::isBoxCovered(
                               left, top, right, bottom, m_areas[id].primitive->field()) == kFieldInside;
}

bool C_VCDWorldState::getAreaValue(std::uint32_t id, std::uint32_t* out) {
  // On failure *out is left as it was, so the caller must look at the result before using it.
  if (!areaExists(id) || out == nullptr) return false;
  *out = m_areas[id].primitive->debounceTime();
  return true;
}

std::uint32_t C_VCDWorldState::getAreaParameter(std::uint32_t id) {
  // 0 may mean an empty area as well as an unknown id; areaExists tells them apart.
  return areaExists(id) ? m_areas[id].primitive->objectsInside() : 0;
}

std::uint8_t C_VCDWorldState::getAreaFlag(std::uint32_t id) {
  return areaExists(id) ? m_areas[id].primitive->flags() : 0;
}

// Finds a primitive's bytes in a record's state block. A negative offset means that the primitive
// has no bytes there, and a record may have no block at all; both give null, which the callers
// take as "no".
const std::uint8_t* C_VCDWorldState::stateSlice(const C_VCDObjectState* record, std::int32_t offset) {
  if (offset < 0) return nullptr;
  const std::uint8_t* block = stateBlock(record);
  return block != nullptr ? block + offset : nullptr;
}

bool C_VCDWorldState::isObjectInArea(std::uint32_t id, const C_VCDObjectState* object) {
  // The pointer comes from the caller, so the object map must confirm that it holds the record
  // before its state is read.
  if (!areaExists(id) || !m_objects.holds(object)) return false;
  const std::uint8_t* s = stateSlice(object, m_areas[id].stateOffset);
  // Reads the result kept in the object's state, whereas isPointInArea and the box tests work on
  // coordinates given by the caller.
  return s != nullptr && C_VCDRegionDetector::reportedResult(s) == kFieldInside;
}

// Same as isObjectInArea but checked against the face map; faces use the same state offset of the
// area.
bool C_VCDWorldState::isFaceInArea(std::uint32_t id, const C_VCDObjectState* face) {
  if (!areaExists(id) || !m_faces.holds(face)) return false;
  const std::uint8_t* s = stateSlice(face, m_areas[id].stateOffset);
  return s != nullptr && C_VCDRegionDetector::reportedResult(s) == kFieldInside;
}

bool C_VCDWorldState::isLoitering(std::uint32_t id, const C_VCDObjectState* object) {
  if (!exists(m_loitering, id, kWorldStateMaxLoiteringId)) return false;
  const std::uint8_t* s = stateSlice(object, m_loitering[id].stateOffset);
  if (s == nullptr) return false;
  // The signed difference survives the wrap of the 32-bit clock: time 0x10 with deadline
  // 0xFFFFFFF0 gives +32, so the deadline has passed, where a plain comparison would say no. It
  // holds while the two are less than 2^31 ticks apart. Reaching the deadline exactly counts as
  // loitering.
  return static_cast<std::int32_t>(newestEntry(*object).time - C_VCDLoiteringDetector::deadline(s)) >= 0;
}

// ------------------------------------------------------------------ colours

std::uint32_t C_VCDWorldState::firstColour() { return nextId(m_colours, 0, kWorldStateMaxColourId); }
std::uint32_t C_VCDWorldState::nextColour(std::uint32_t id) {
  return id >= kWorldStateMaxColourId ? 0 : nextId(m_colours, id, kWorldStateMaxColourId);
}
bool C_VCDWorldState::colourExists(std::uint32_t id) { return exists(m_colours, id, kWorldStateMaxColourId); }

bool C_VCDWorldState::isObjectOfColour(std::uint32_t id, const C_VCDObjectState* object) {
  if (!colourExists(id)) return false;
  const std::uint8_t* s = stateSlice(object, m_colours[id].stateOffset);
  return s != nullptr && C_VCDHSVDetector::matches(s);
}

bool C_VCDWorldState::isSimilarToColour(std::uint32_t index, const std::uint8_t* histogram) {
  // The index counts from 0 and colour ids from 1, so index 0 asks for colour 1. Testing the index
  // before adding 1 also keeps 0xFFFFFFFF from wrapping to id 0.
  if (histogram == nullptr || index >= kWorldStateMaxColourId || !colourExists(index + 1)) return false;
  const C_VCDHSVDetector& d = *m_colours[index + 1].primitive;
  // A distance equal to the threshold still counts as similar.
  return d.distance(histogram) <= d.threshold();
}

bool C_VCDWorldState::hsvToBin(std::uint32_t hue, std::uint32_t saturation, std::uint32_t value,
                               std::uint32_t& bin) {
  // Without a conversion object the answer is false and bin is not written; binToHsv behaves
  // alike.
  return m_colourConversion != nullptr && m_colourConversion->hsvToBin(hue, saturation, value, bin);
}

bool C_VCDWorldState::binToHsv(std::uint32_t bin, std::uint32_t& hue, std::uint32_t& saturation,
                               std::uint32_t& value) {
  return m_colourConversion != nullptr && m_colourConversion->binToHsv(bin, hue, saturation, value);
}

// ------------------------------------------------------------------ frame detectors

std::uint32_t C_VCDWorldState::firstMotion() { return nextId(m_motions, 0, kWorldStateMaxMotionId); }
std::uint32_t C_VCDWorldState::nextMotion(std::uint32_t id) {
  return id >= kWorldStateMaxMotionId ? 0 : nextId(m_motions, id, kWorldStateMaxMotionId);
}
bool C_VCDWorldState::motionExists(std::uint32_t id) { return exists(m_motions, id, kWorldStateMaxMotionId); }
bool C_VCDWorldState::motionState(std::uint32_t id) {
  return motionExists(id) && m_motions[id].primitive->detected();
}

std::uint32_t C_VCDWorldState::firstFlow() { return nextId(m_flows, 0, kWorldStateMaxFlowId); }
std::uint32_t C_VCDWorldState::nextFlow(std::uint32_t id) {
  return id >= kWorldStateMaxFlowId ? 0 : nextId(m_flows, id, kWorldStateMaxFlowId);
}
bool C_VCDWorldState::flowExists(std::uint32_t id) { return exists(m_flows, id, kWorldStateMaxFlowId); }
bool C_VCDWorldState::flowState(std::uint32_t id) {
  return flowExists(id) && m_flows[id].primitive->detected();
}

bool C_VCDWorldState::getFlowValues(std::uint32_t id, std::uint32_t* out, std::uint32_t count) {
  // The count must be exactly 8, because the copy below always writes eight 32-bit sums, 32 bytes.
  if (count != 8 || out == nullptr || !flowExists(id)) return false;
  std::memcpy(out, m_flows[id].primitive->directionSums(), 8 * sizeof(std::uint32_t));
  return true;
}

std::uint32_t C_VCDWorldState::firstCrowd() { return nextId(m_crowds, 0, kWorldStateMaxCrowdId); }
std::uint32_t C_VCDWorldState::nextCrowd(std::uint32_t id) {
  return id >= kWorldStateMaxCrowdId ? 0 : nextId(m_crowds, id, kWorldStateMaxCrowdId);
}
bool C_VCDWorldState::crowdExists(std::uint32_t id) { return exists(m_crowds, id, kWorldStateMaxCrowdId); }
bool C_VCDWorldState::crowdState(std::uint32_t id) {
  return crowdExists(id) && m_crowds[id].primitive->alarm();
}
std::uint8_t C_VCDWorldState::crowdLevel(std::uint32_t id) {
  // Only the low byte is passed on. 0 stands for an unknown id as well as for level 0.
  return crowdExists(id) ? static_cast<std::uint8_t>(m_crowds[id].primitive->reportedLevel() & 0xFF) : 0;
}

// ------------------------------------------------------------------ states

void C_VCDWorldState::setSimpleState(std::uint32_t n, bool on) {
  // Setting a state to the value it already has does nothing, so a repeated call raises no second
  // event.
  if (n < 1 || n > 32 || bit(m_simpleStates, n) == on) return;
  m_simpleStates = on ? (m_simpleStates | (1u << (n - 1))) : (m_simpleStates & ~(1u << (n - 1)));
  // The state number is added to the base event id, so state 3 raises base + 3. The bit is stored
  // first, so whoever handles the event reads the new state. No object is involved, hence the zero
  // id and box.
  raiseObjectEvent(m_frameTime, kWorldStateSimpleStateEvent + n, 0, 0, 0, 0, 0, 0);
}

bool C_VCDWorldState::getSimpleState(std::uint32_t n) { return bit(m_simpleStates, n); }

void C_VCDWorldState::setObjectState(C_VCDObjectState* object, std::uint32_t n, bool on) {
  // Only records that this world state owns are changed; ownsRecord runs before the record is
  // read.
  if (!ownsRecord(object) || n < 1 || n > 32 || bit(object->objectStateBits, n) == on) return;
  const std::uint32_t b = 1u << (n - 1);
  object->objectStateBits = on ? (object->objectStateBits | b) : (object->objectStateBits & ~b);
  // Carries the time of the object's newest entry and its box, unlike setSimpleState, which uses
  // the frame time.
  raiseObjectEvent(newestEntry(*object).time, kWorldStateObjectStateEvent + n, object->objectId, 0,
                   object->left, object->top, object->right, object->bottom);
}

bool C_VCDWorldState::getObjectState(const C_VCDObjectState* object, std::uint32_t n) {
  return object != nullptr && bit(object->objectStateBits, n);
}

bool C_VCDWorldState::getPreviousObjectState(const C_VCDObjectState* object, std::uint32_t n) {
  if (object == nullptr) return false;
  // With fewer than two trajectory entries there is no previous state, so the current bits are
  // returned and a new object shows no change.
  return bit(object->trajectoryCount >= 2 ? object->previousObjectStateBits : object->objectStateBits, n);
}

bool C_VCDWorldState::getVideoError(std::uint32_t n) { return bit(m_streamAlarmFlags, n); }

// ------------------------------------------------------------------ object attributes

std::uint32_t C_VCDWorldState::getObjectId(const C_VCDObjectState* object) {
  return object != nullptr ? object->objectId : 0;
}

float C_VCDWorldState::getDirection(const C_VCDObjectState* object) {
  if (object == nullptr) return 0.0f;
  // Dx is negated, so a sum of -10 with Dy 0 gives 0 degrees and +10 gives about 180. Whether the
  // object moves at all is for hasDirection to tell, not for this angle.
  double degrees = std::atan2(static_cast<double>(object->sumDy), -static_cast<double>(object->sumDx)) *
                   kRadiansToDegrees;
  // atan2 gives a negative angle for negative Dy; -90 becomes 270, so that results run from 0 to
  // about 360.
  if (degrees < 0) degrees += 360.0;
  return static_cast<float>(degrees);
}

float C_VCDWorldState::getVelocity(const C_VCDObjectState* object) {
  if (object == nullptr) return 0.0f;
  // A metric velocity in the record wins over the estimate; it is kept in 64ths, so 160 gives 2.5.
  if (object->metricVelocityPresent != 0) return static_cast<float>(object->metricVelocity) / 64.0f;
  // Guards the division at the end; no duration means no estimate.
  if (object->sumDuration == 0) return 0.0f;
  const std::int32_t x = static_cast<std::int32_t>(footX(*object));
  // Both scales are taken at the foot point, the middle of the bottom edge. m_homography must be
  // set by the time an estimate is needed.
  const double h = m_homography->horizontalScale(x, object->bottom);
  const double d = m_homography->depthScale(x, object->bottom);
  const double vx = object->sumDx * h;
  // Vertical image movement is scaled as depth, whereas getObjectSize scales height with
  // verticalScale.
  const double vy = object->sumDy * d;
  return static_cast<float>(std::sqrt(vx * vx + vy * vy) * kVelocityScale / object->sumDuration);
}

float C_VCDWorldState::getAspectRatio(const C_VCDObjectState* object) {
  if (object == nullptr) return 0.0f;
  // Edges are inclusive, hence the + 1: left 10 and right 19 make a width of 10, and with a height
  // of 40 the ratio is 4.0. The 64-bit arithmetic keeps extreme coordinates from overflowing.
  const std::int64_t width = std::int64_t{object->right} - object->left + 1;
  const std::int64_t height = std::int64_t{object->bottom} - object->top + 1;
  return width == 0 ? 0.0f : static_cast<float>(static_cast<double>(height) / static_cast<double>(width));
}

float C_VCDWorldState::getObjectSize(const C_VCDObjectState* object) {
  if (object == nullptr) return 0.0f;
  // As with velocity, the metric value wins; it is kept in hundredths, so 250 gives 2.5.
  if (object->metricAreaPresent != 0) return static_cast<float>(object->metricArea) / 100.0f;
  const std::int32_t x = static_cast<std::int32_t>(footX(*object));
  const double h = m_homography->horizontalScale(x, object->bottom);
  const double v = m_homography->verticalScale(x, object->bottom);
  // Each scale carries a factor of 65536, so their product must be divided by 2^32. With both
  // scales at 65536, which is 1.0, the result is boxArea itself.
  return static_cast<float>(object->boxArea * h * v * kScaleSquared);
}

std::uint32_t C_VCDWorldState::getResolution(const C_VCDObjectState* object) {
  if (object == nullptr) return 0;
  const std::int64_t r = (std::int64_t{object->bottom} - object->top + 1) *
                         (std::int64_t{object->right} - object->left + 1);
  // Box area in coordinate units, edges included: 10 by 40 gives 400. The product is formed in 64
  // bits and then cut to the lower 32.
  return static_cast<std::uint32_t>(r);
}

float C_VCDWorldState::getCertainty(const C_VCDObjectState* object) {
  // Maps 0..255 to percent: 255 gives 100 and 51 gives 20.
  return object != nullptr ? static_cast<float>(object->classConfidence) * 100.0f / 255.0f : 0.0f;
}

std::int32_t C_VCDWorldState::getFaceWidth(const C_VCDObjectState* object) {
  return object != nullptr ? object->faceWidth : 0;
}
std::int32_t C_VCDWorldState::getMaxFaceWidth(const C_VCDObjectState* object) {
  return object != nullptr ? object->maxFaceWidth : 0;
}
const std::uint8_t* C_VCDWorldState::getHistogram(const C_VCDObjectState* object) {
  return object != nullptr ? object->hsvHistogram : nullptr;
}

bool C_VCDWorldState::hasDirection(const C_VCDObjectState* o) { return o != nullptr && o->moving != 0; }
bool C_VCDWorldState::hasVelocity(const C_VCDObjectState* o) {
  // A metric velocity is enough even when the object is not marked as moving, in line with the
  // order in getVelocity.
  return o != nullptr && (o->metricVelocityPresent != 0 || o->moving != 0);
}
bool C_VCDWorldState::hasAspectRatio(const C_VCDObjectState* o) { return o != nullptr && o->trajectoryCount != 0; }
// True only with a metric area; getObjectSize still returns an estimate when this is false.
bool C_VCDWorldState::hasObjectSize(const C_VCDObjectState* o) { return o != nullptr && o->metricAreaPresent != 0; }
bool C_VCDWorldState::hasColor(const C_VCDObjectState* o) { return o != nullptr && o->hsvStamp != 0; }
bool C_VCDWorldState::hasFace(const C_VCDObjectState* o) { return o != nullptr && o->faceWidth != 0; }
bool C_VCDWorldState::hadFace(const C_VCDObjectState* o) { return o != nullptr && o->maxFaceWidth != 0; }

bool C_VCDWorldState::hasClass(const C_VCDObjectState* o, std::uint32_t mask) {
  if (o == nullptr) return false;
  // An object without a class matches only the empty mask, and one with a class never does. Class
  // bit 4 matches mask 6 but not mask 3.
  return o->classBit == 0 ? mask == 0 : (o->classBit & mask) != 0;
}

bool C_VCDWorldState::hadClass(const C_VCDObjectState* o, std::uint32_t mask) {
  if (o == nullptr) return false;
  // Same rule as hasClass, applied to the accumulated classes, so an earlier class still matches
  // after the current one has changed.
  return o->accumulatedClassBits == 0 ? mask == 0 : (o->accumulatedClassBits & mask) != 0;
}

std::int32_t C_VCDWorldState::getLeft(const C_VCDObjectState* o) { return o != nullptr ? o->left : 0; }
std::int32_t C_VCDWorldState::getRight(const C_VCDObjectState* o) { return o != nullptr ? o->right : 0; }
std::int32_t C_VCDWorldState::getTop(const C_VCDObjectState* o) { return o != nullptr ? o->top : 0; }
std::int32_t C_VCDWorldState::getBottom(const C_VCDObjectState* o) { return o != nullptr ? o->bottom : 0; }

// ------------------------------------------------------------------ script

// The face-attribute conditions read the face widths, which arrive with the face-property
// records (analysis kind 6); the class conditions read the classes (analysis kind 7). The
// requests are kept until the next configuration reset, so that the kinds of the compiled script
// that setZamTypes brings keep them.
void C_VCDWorldState::requestFaces() {
  // Recorded twice: m_requestedTypes outlives the next setZamTypes, while the flag set below takes
  // effect at once.
  m_requestedTypes.setFlag(kZamFlag6);
  setFlag(kZamFlag6);
}

void C_VCDWorldState::requestClasses() {
  m_requestedTypes.setFlag(kZamObjectClasses);
  setFlag(kZamObjectClasses);
}

void C_VCDWorldState::setZamTypes(const I_ZamTypes& types) {
  // Overwrites the current flags, so the requested kinds must be added afterwards; the loop only
  // sets flags and never clears one.
  copyFrom(types);
  for (int i = 0; i < kZamTypeCount; ++i) {
    const E_ZamType t = static_cast<E_ZamType>(i);
    if (m_requestedTypes.flag(t) != 0) setFlag(t);
  }
}

void C_VCDWorldState::setScriptText(const char* text) {
  // Cleared up front, so a null text counts as empty and not as refused.
  m_scriptTextRefused = 0;
  if (text == nullptr) {
    m_scriptText[0] = '\0';
  } else {
    const std::size_t length = std::strlen(text);
    // Strictly less, to leave room for the terminator: the longest text kept has
    // kWorldStateStoredBytes - 1 characters, and length + 1 then fills the buffer exactly.
    if (length < kWorldStateStoredBytes) {
      std::memcpy(m_scriptText, text, length + 1);
    } else {
      // A script that does not fit is not kept at all: a stale or cut text would describe
      // tasks that are not the ones running.
      tracePrintf("setScriptText: script text of %u characters does not fit %u bytes\n",
                  static_cast<unsigned>(length), kWorldStateStoredBytes);
      m_scriptText[0] = '\0';
      m_scriptTextRefused = 1;
    }
  }
  // Keeps the buffer terminated on every path, at worst rewriting the terminator of a text of
  // maximum length.
  m_scriptText[kWorldStateStoredBytes - 1] = '\0';
}
