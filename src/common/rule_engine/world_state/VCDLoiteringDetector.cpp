/*
 * Keeps an anchor and a deadline per object and moves both whenever the object leaves the radius.
 * evaluateObject picks the measure: a pixel box around the barycentre while neither the anchor nor
 * the object has a world position, otherwise the world distance. While the object stays inside,
 * the slice is left untouched, so the deadline stands still and callers compare it with the
 * current time.
 */
#include "common/rule_engine/world_state/VCDLoiteringDetector.h"

#include <cstring>

#include "common/rule_engine/image_geometry/PlaneHomography.h"
#include "common/rule_engine/image_geometry/WorldDistance.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

namespace {

constexpr float kRadiusToFixed = 655.36f;  // 1/100 m to 16.16 m
constexpr std::int32_t kMaxHalfExtent = 1000;

VCDWorldPosition toWorldPosition(const C_VCDWorldPosition& p) {
  VCDWorldPosition w;
  w.flags = p.flags;
  w.x = static_cast<std::int32_t>(p.words[0]);
  w.y = static_cast<std::int32_t>(p.words[1]);
  w.latitude = static_cast<std::int64_t>(p.wide[0]);
  w.longitude = static_cast<std::int64_t>(p.wide[1]);
  return w;
}

// R / scale limited to -1000..1000, truncated; 0 without a scale.
std::int32_t halfExtent(float radius, std::int32_t scale) {
  if (scale == 0) return 0;
  float e = radius / static_cast<float>(scale);
  if (e < -kMaxHalfExtent) e = -kMaxHalfExtent;
  if (e > kMaxHalfExtent) e = kMaxHalfExtent;
  return static_cast<std::int32_t>(e);
}

std::int16_t clampToI16(std::int64_t v) {
  return static_cast<std::int16_t>(v < -32768 ? -32768 : v > 32767 ? 32767 : v);
}

}  // namespace

C_VCDLoiteringDetector::C_VCDLoiteringDetector(const C_VCDPlaneHomography* homography)
    : m_homography(homography), m_settings() {}

bool C_VCDLoiteringDetector::configure(const std::uint8_t* payload, std::uint32_t length) {
  C_VCDBitStreamReader reader(payload, length);
  return payload != nullptr && decodeZAMConfigLoiteringSettings(reader, m_settings);
}

void C_VCDLoiteringDetector::initObjectState(std::uint8_t* state) {
  if (state == nullptr) return;
  State* s = stateOf<State>(state);
  // A box of -1 contains no barycentre with non-negative coordinates, so the first evaluation in
  // the image sets an anchor.
  s->box[0] = s->box[1] = s->box[2] = s->box[3] = -1;
  std::memset(s->anchor, 0, sizeof s->anchor);
  s->deadline = 0;
}

std::uint32_t C_VCDLoiteringDetector::deadline(const std::uint8_t* state) {
  return stateOf<State>(const_cast<std::uint8_t*>(state))->deadline;
}

void C_VCDLoiteringDetector::evaluateObject(const C_VCDObjectState& object, std::uint8_t* state,
                                            C_EventSink& sink) {
  (void)sink;
  if (state == nullptr) return;
  State* s = stateOf<State>(state);
  const std::uint32_t now = newestEntry(object).time;
  const std::uint8_t anchorFlags = s->anchor[0];  // the record's flag byte comes first
  // A world anchor keeps the object on the world path even when its current position has no flags.
  // If no distance can then be had, that position is copied as the anchor, and the image path
  // applies from the next frame.
  if (anchorFlags == 0 && object.globalPosition.flags == 0) anchorInImage(object, *s, now);
  else anchorInWorld(object, *s, now);
}

void C_VCDLoiteringDetector::anchorInImage(const C_VCDObjectState& object, State& s,
                                           std::uint32_t now) const {
  const C_VCDTrajectoryEntry& e = newestEntry(object);
  if (s.box[0] <= e.baryX && e.baryX <= s.box[2] && s.box[1] <= e.baryY && e.baryY <= s.box[3])
    return;
  // Without a homography or a usable scale the box shrinks to a single point, and any change of
  // the barycentre restarts the deadline.
  std::int32_t dx = 0, dy = 0;
  if (m_homography != nullptr) {
    // The scale is taken at the middle of the box's bottom edge. A radius of 200 is 131072 in
    // 16.16 metres; at a scale of 8192 the half extent is 16 pixels.
    const std::int32_t fx = static_cast<std::int32_t>((std::int64_t{object.left} + object.right) / 2);
    const std::int32_t sx = m_homography->horizontalScale(fx, object.bottom);
    const std::int32_t sy = m_homography->verticalScale(fx, object.bottom);
    if (sx != 0 && sy != 0) {
      const float radius = static_cast<float>(m_settings.radius) * kRadiusToFixed;
      dx = halfExtent(radius, sx);
      dy = halfExtent(radius, sy);
    }
  }
  // The box is stored in 16 bits, so its edges are clamped rather than allowed to wrap.
  s.box[0] = clampToI16(std::int64_t{e.baryX} - dx);
  s.box[1] = clampToI16(std::int64_t{e.baryY} - dy);
  s.box[2] = clampToI16(std::int64_t{e.baryX} + dx);
  s.box[3] = clampToI16(std::int64_t{e.baryY} + dy);
  s.deadline = now + m_settings.time;
}

void C_VCDLoiteringDetector::anchorInWorld(const C_VCDObjectState& object, State& s,
                                           std::uint32_t now) const {
  C_VCDWorldPosition anchor;
  // Copied out because the slice guarantees only 4-byte alignment.
  std::memcpy(&anchor, s.anchor, sizeof anchor);
  // The radius in 16.16 metres, truncated to 1/256 m: 150 gives 384 x 256 = 98304, exactly 1.5 m.
  const std::int64_t limit = ((std::int64_t{m_settings.radius} * 256) / 100) * 256;
  std::int64_t distance = 0;
  if (worldDistance(toWorldPosition(anchor), toWorldPosition(object.globalPosition), distance) &&
      distance <= limit)
    return;
  // Reached when the object is too far away or no distance is available; both start a new
  // loitering period.
  std::memcpy(s.anchor, &object.globalPosition, sizeof s.anchor);
  s.deadline = now + m_settings.time;
}
