// The parts of the trajectory body syntax that its decoders and writers share: the flag bits of
// the body header, the box completion and the way a later control point is rebuilt from its
// predecessor and its deltas. The writers run the same rebuilding so that every delta they send
// is taken against the point that the decoder will hold.
#pragma once

#include <cstdint>
#include <type_traits>

#include "common/vcd/stream/VCDTrajectoryControlPoint.h"

// Flags byte of a trajectory body.
constexpr std::uint8_t kVcdTrajectoryPosition = 0x01;     // x, y (and x2, y2) coded
constexpr std::uint8_t kVcdTrajectoryCorner = 0x02;       // left, top coded
constexpr std::uint8_t kVcdTrajectoryMotion = 0x04;       // motion pairs coded (not faces)
constexpr std::uint8_t kVcdTrajectorySize = 0x08;         // width, height coded
constexpr std::uint8_t kVcdTrajectoryOffset = 0x10;       // centre offsets coded
constexpr std::uint8_t kVcdTrajectoryObjectFlags = 0x20;  // object flags coded
constexpr std::uint8_t kVcdTrajectoryFlag6 = 0x40;
constexpr std::uint8_t kVcdTrajectoryFlag7 = 0x80;
// The parameters that the encoders always use: position, size, offset and object flags.
constexpr std::uint8_t kVcdTrajectoryDefaultFlags = 0x39;
// Bits of the associated id of a face.
constexpr std::uint32_t kVcdAssociatedIdMask = 0x7FFFFFFFu;

enum class VCDTrajectoryBody { Trajectory, Trajectory2, Face };

// The deltas of one later control point, as the decoder has them after the sign rule.
struct VCDTrajectoryDeltas {
  std::uint32_t time = 0;
  std::uint8_t gap = 0;
  std::uint16_t x = 0, y = 0, x2 = 0, y2 = 0, left = 0, top = 0;
  std::uint16_t width = 0, height = 0, offsetX = 0, offsetY = 0;
  std::uint16_t motionX = 0, motionY = 0, score = 0, auxValue = 0;
  std::uint32_t extra = 0;
  std::uint8_t motionPresent = 0;
  bool newFlags = false;
  std::uint8_t objectFlags = 0;
  bool newAssociatedId = false;
  std::uint32_t associatedId = 0;
};

inline std::int16_t wrap16(std::int32_t v) { return static_cast<std::int16_t>(v); }

// Completes the box of a point from whichever of centre, corner, size and offset the flags say
// are coded; then right = left + width and bottom = top + height.
template <typename Point>
void completeVCDTrajectoryBox(VCDTrajectoryBody body, std::uint8_t flags, Point& p,
                              std::uint16_t width, std::uint16_t height, std::int16_t offsetX,
                              std::int16_t offsetY) {
  const bool second = body == VCDTrajectoryBody::Trajectory2;
  if (!(flags & kVcdTrajectoryPosition) && (flags & kVcdTrajectoryCorner) &&
      (flags & kVcdTrajectoryOffset)) {
    // Centre from the box.
    if (second) {
      p.x = wrap16((p.left + p.right + offsetX) / 2);
      p.y = wrap16((p.top + p.bottom + offsetY) / 2);
    } else {
      p.x = wrap16((p.left + p.right) / 2 + offsetX);
      p.y = wrap16((p.top + p.bottom) / 2 + offsetY);
    }
  } else if (!(flags & kVcdTrajectoryCorner) && (flags & kVcdTrajectoryPosition) &&
             (flags & kVcdTrajectorySize) && (flags & kVcdTrajectoryOffset)) {
    // Corner from the centre.
    if (second) {
      p.left = wrap16(p.x - (width + offsetX) / 2);
      p.top = wrap16(p.y - (height + offsetY) / 2);
    } else {
      p.left = wrap16(p.x - (width >> 1) - offsetX);
      p.top = wrap16(p.y - (height >> 1) - offsetY);
      if (body == VCDTrajectoryBody::Trajectory) {
        if (p.left < 0 && (width & 1) != 0) p.left = wrap16(p.left - 1);
        if (p.top < 0 && (height & 1) != 0) p.top = wrap16(p.top - 1);
      }
    }
  }
  p.right = wrap16(p.left + width);
  p.bottom = wrap16(p.top + height);
}

// The centre offset that a point's box and position imply: x - trunc((left + right) / 2), or
// for Trajectory2 the doubled 2x - left - right.
template <typename Point>
std::int16_t impliedOffsetX(VCDTrajectoryBody body, const Point& p) {
  return body == VCDTrajectoryBody::Trajectory2 ? wrap16(2 * p.x - p.left - p.right)
                                                : wrap16(p.x - (p.left + p.right) / 2);
}
template <typename Point>
std::int16_t impliedOffsetY(VCDTrajectoryBody body, const Point& p) {
  return body == VCDTrajectoryBody::Trajectory2 ? wrap16(2 * p.y - p.top - p.bottom)
                                                : wrap16(p.y - (p.top + p.bottom) / 2);
}

// Rebuilds a later control point from its predecessor and its deltas.
template <typename Point>
Point applyVCDTrajectoryDeltas(VCDTrajectoryBody body, std::uint8_t flags, const Point& prev,
                               const VCDTrajectoryDeltas& d) {
  Point p{};
  p.objectFlags = d.newFlags ? d.objectFlags : prev.objectFlags;
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  std::int16_t offsetX = 0;
  std::int16_t offsetY = 0;
  if (flags & kVcdTrajectorySize) {
    width = static_cast<std::uint16_t>(d.width + (prev.right - prev.left));
    height = static_cast<std::uint16_t>(d.height + (prev.bottom - prev.top));
  }
  if (flags & kVcdTrajectoryOffset) {
    offsetX = wrap16(static_cast<std::int16_t>(d.offsetX) + impliedOffsetX(body, prev));
    offsetY = wrap16(static_cast<std::int16_t>(d.offsetY) + impliedOffsetY(body, prev));
  }
  p.x = wrap16(prev.x + d.x);
  p.y = wrap16(prev.y + d.y);
  p.left = wrap16(prev.left + d.left);
  p.top = wrap16(prev.top + d.top);
  p.right = prev.right;
  p.bottom = prev.bottom;
  p.time = prev.time + d.time;
  p.gap = d.gap;
  if constexpr (std::is_same_v<Point, C_VCDTrajectoryControlPoint>) {
    p.x2 = wrap16(prev.x2 + d.x2);
    p.y2 = wrap16(prev.y2 + d.y2);
    p.motionX = wrap16(prev.motionX + d.motionX);
    p.motionY = wrap16(prev.motionY + d.motionY);
    p.motionPresent = d.motionPresent;
    p.extra = prev.extra + d.extra;
  } else {
    p.score = static_cast<std::uint16_t>(prev.score + d.score);
    p.auxValue = static_cast<std::uint16_t>(prev.auxValue + d.auxValue);
    p.associatedId = d.newAssociatedId ? d.associatedId : prev.associatedId;
  }
  completeVCDTrajectoryBox(body, flags, p, width, height, offsetX, offsetY);
  return p;
}
