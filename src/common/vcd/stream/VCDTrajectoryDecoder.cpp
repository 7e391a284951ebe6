/*
 * Decodes the three kinds of trajectory body from a bit stream into a pooled point list. The
 * header yields the field widths and chunk sizes, the first point is stored in plain fields, and
 * every later point is a set of deltas applied to the point before it. Deltas arrive in passes,
 * each adding a few higher bits to the fields, with a flag after each pass telling whether another
 * follows. Missing bits are tolerated in the header and first point, where fields keep their
 * defaults, but a later point is taken whole or not at all. The reads must stay in stream order,
 * since nothing in the stream marks where a field begins.
 */
#include "common/vcd/stream/VCDTrajectoryDecoder.h"

#include <type_traits>

#include "common/util/VCDAlloc.h"
#include "common/vcd/stream/VCDTrajectoryMath.h"
#include "common/vcd/stream/VCDTrajectorySyntax.h"

namespace {

// Coding parameters of one body, as its header gives them.
struct Parameters {
  // With no flags set, none of the optional groups is read, so a header cut before this field
  // leaves a body without them.
  std::uint8_t flags = 0;
  std::uint32_t timeChunk = 1;
  // 0 means that the later points carry no gap bits.
  std::uint32_t gapChunk = 0;
  std::uint32_t positionWidth = 1;
  std::uint32_t positionChunk = 1;
  std::uint32_t sizeWidth = 1;
  std::uint32_t sizeChunk = 1;
  std::uint32_t offsetWidth = 1;
  std::uint32_t offsetChunk = 0;
  std::uint32_t flagsWidth = 1;
  std::uint32_t extraWidth = 1;
  std::uint32_t scoreWidth = 1;
  std::uint32_t scoreChunk = 0;
  std::uint32_t motionChunk = 1;
};

// A field that keeps its value when it cannot be read (header and first point).
template <typename T>
void readOr(C_VCDBitStreamReader& reader, std::uint32_t bits, T& field) {
  std::uint32_t v = 0;
  if (reader.readBits(v, bits)) field = static_cast<T>(v);
}

// A count field n - 1 that reads as 0 when missing.
std::uint32_t readCount(C_VCDBitStreamReader& reader, std::uint32_t bits) {
  std::uint32_t v = 0;
  reader.readBits(v, bits);
  // Storing n - 1 makes a width of 0 impossible: 3 bits give 1 to 8 and 4 bits give 1 to 16. A
  // missing field gives 1.
  return v + 1;
}

// A first-point coordinate of `bits` bits, two's complement when `isSigned`.
void readCoordinate(C_VCDBitStreamReader& reader, std::uint32_t bits, bool isSigned,
                    std::int16_t& field) {
  std::uint32_t v = 0;
  if (!reader.readBits(v, bits)) return;
  const std::uint16_t raw = static_cast<std::uint16_t>(v);
  // With 5 bits, a raw 29 (11101) is -3 when signed and 29 otherwise.
  field = static_cast<std::int16_t>(isSigned ? signExtend(raw, bits) : raw);
}

template <typename Traj>
void readHeader(C_VCDBitStreamReader& reader, VCDTrajectoryBody body, Traj& t, Parameters& c) {
  readOr(reader, 32, t.objectId);
  readOr(reader, 32, t.baseTime);
  readOr(reader, 8, c.flags);
  t.flag7 = (c.flags & kVcdTrajectoryFlag7) ? 1 : 0;
  t.flag6 = (c.flags & kVcdTrajectoryFlag6) ? 1 : 0;
  std::uint32_t timeBits = 0;
  readOr(reader, 5, timeBits);
  // The unit is preceded by its own length less one: a 5-bit 9 announces a 10-bit unit, and 31 the
  // full 32 bits.
  readOr(reader, timeBits + 1, t.timeUnit);
  std::uint32_t unitBits = 0;
  readOr(reader, 4, unitBits);
  readOr(reader, unitBits + 1, t.coordinateUnit);
  readOr(reader, 4, t.tolerance);
  // Resolved at compile time, so other trajectory types need no coordinateBits member. Without the
  // motion flag the value set by reset stays.
  if constexpr (std::is_same_v<Traj, C_VCDTrajectory>) {
    if (c.flags & kVcdTrajectoryMotion) readOr(reader, 3, t.coordinateBits);
  }
  c.timeChunk = readCount(reader, 3);
  readOr(reader, 3, c.gapChunk);
  // Position and corner share one width and chunk size, which are present once if either group is
  // coded.
  if (c.flags & (kVcdTrajectoryPosition | kVcdTrajectoryCorner)) {
    c.positionWidth = readCount(reader, 4);
    c.positionChunk = readCount(reader, 3);
  }
  if (c.flags & kVcdTrajectorySize) {
    c.sizeWidth = readCount(reader, 4);
    c.sizeChunk = readCount(reader, 3);
  }
  if (c.flags & kVcdTrajectoryOffset) {
    c.offsetWidth = readCount(reader, 4);
    readOr(reader, 3, c.offsetChunk);
  }
  if (c.flags & kVcdTrajectoryObjectFlags) c.flagsWidth = readCount(reader, 3);
  if (body == VCDTrajectoryBody::Trajectory2) c.extraWidth = readCount(reader, 5);
  if (body == VCDTrajectoryBody::Face) {
    c.scoreWidth = readCount(reader, 4);
    readOr(reader, 4, c.scoreChunk);
  }
}

template <typename Point>
Point readFirstPoint(C_VCDBitStreamReader& reader, VCDTrajectoryBody body, bool signedXY,
                     Parameters& c) {
  Point p{};
  const std::uint8_t f = c.flags;
  const bool second = body == VCDTrajectoryBody::Trajectory2;
  // Only Trajectory2 stores the first point's corner as signed, whatever signedXY says about the
  // position.
  const bool signedBox = second;
  if (f & kVcdTrajectoryPosition) {
    readCoordinate(reader, c.positionWidth, signedXY, p.x);
    readCoordinate(reader, c.positionWidth, signedXY, p.y);
    if constexpr (std::is_same_v<Point, C_VCDTrajectoryControlPoint>) {
      if (second) {
        readCoordinate(reader, c.positionWidth, true, p.x2);
        readCoordinate(reader, c.positionWidth, true, p.y2);
      }
    }
  }
  if (f & kVcdTrajectoryCorner) {
    readCoordinate(reader, c.positionWidth, signedBox, p.left);
    readCoordinate(reader, c.positionWidth, signedBox, p.top);
  }
  std::uint16_t width = 0;
  std::uint16_t height = 0;
  if (f & kVcdTrajectorySize) {
    readOr(reader, c.sizeWidth, width);
    readOr(reader, c.sizeWidth, height);
  }
  std::int16_t offsetX = 0;
  std::int16_t offsetY = 0;
  if (f & kVcdTrajectoryOffset) {
    readCoordinate(reader, c.offsetWidth, true, offsetX);
    readCoordinate(reader, c.offsetWidth, true, offsetY);
  }
  if (f & kVcdTrajectoryObjectFlags) readOr(reader, c.flagsWidth, p.objectFlags);
  if constexpr (std::is_same_v<Point, C_VCDTrajectoryControlPoint>) {
    if (f & kVcdTrajectoryMotion) {
      readOr(reader, 1, p.motionPresent);
      if (p.motionPresent) {
        const std::uint32_t motionWidth = readCount(reader, 4);
        readCoordinate(reader, motionWidth, true, p.motionX);
        readCoordinate(reader, motionWidth, true, p.motionY);
      }
      // Read even when this point has no motion pair, because a later point may carry one and
      // needs the chunk size. This is why the parameters are passed in modifiable.
      c.motionChunk = readCount(reader, 3);
    }
    if (second) readOr(reader, c.extraWidth, p.extra);
  } else {
    readOr(reader, 31, p.associatedId);
    readOr(reader, c.scoreWidth, p.score);
    readOr(reader, c.scoreWidth, p.auxValue);
  }
  // Has to come last: the size and offset just read are not fields of the point and are handed
  // over here to complete its box.
  completeVCDTrajectoryBox(body, f, p, width, height, offsetX, offsetY);
  return p;
}

// ORs one chunk into a field at the pass's shift; false when the chunk is missing.
template <typename T>
bool readChunk(C_VCDBitStreamReader& reader, std::uint32_t bits, std::uint32_t shift, T& field) {
  std::uint32_t chunk = 0;
  if (!reader.readBits(chunk, bits)) return false;
  // A chunk past the end of the field is consumed but not stored, which keeps the stream in step
  // and avoids an undefined shift. With 7-bit chunks, 44 and then 2 build 44 + 2 * 128 = 300.
  if (shift < 8 * sizeof(T))
    field = static_cast<T>(field | (static_cast<std::uint64_t>(chunk) << shift));
  return true;
}

// Pass r of a later control point: one chunk of every delta whose field still has bits at this
// shift, ORed into the deltas; false when a chunk is missing.
bool readPass(C_VCDBitStreamReader& reader, VCDTrajectoryBody body, const Parameters& c,
              std::uint32_t r, VCDTrajectoryDeltas& d) {
  const std::uint8_t f = c.flags;
  const bool second = body == VCDTrajectoryBody::Trajectory2;
  bool ok = true;
  // Once a pass's shift reaches the width of a field, its chunk is no longer in the stream. A
  // 6-bit position chunk is present at shifts 0, 6 and 12 and absent from the fourth pass on; the
  // two bits of the third chunk that exceed 16 are cut off. Because ok is tested first, nothing
  // more is read after a missing chunk.
  if (r * c.timeChunk < 32) ok = ok && readChunk(reader, c.timeChunk, r * c.timeChunk, d.time);
  if (c.gapChunk != 0 && r * c.gapChunk < 8)
    ok = ok && readChunk(reader, c.gapChunk, r * c.gapChunk, d.gap);
  if (r * c.positionChunk < 16) {
    const std::uint32_t s = r * c.positionChunk;
    if (f & kVcdTrajectoryPosition) {
      ok = ok && readChunk(reader, c.positionChunk, s, d.x) &&
           readChunk(reader, c.positionChunk, s, d.y);
      if (second) {
        ok = ok && readChunk(reader, c.positionChunk, s, d.x2) &&
             readChunk(reader, c.positionChunk, s, d.y2);
      }
    }
    if (f & kVcdTrajectoryCorner) {
      ok = ok && readChunk(reader, c.positionChunk, s, d.left) &&
           readChunk(reader, c.positionChunk, s, d.top);
    }
  }
  if ((f & kVcdTrajectorySize) && r * c.sizeChunk < 16) {
    ok = ok && readChunk(reader, c.sizeChunk, r * c.sizeChunk, d.width) &&
         readChunk(reader, c.sizeChunk, r * c.sizeChunk, d.height);
  }
  if ((f & kVcdTrajectoryOffset) && r * c.offsetChunk < 16) {
    ok = ok && readChunk(reader, c.offsetChunk, r * c.offsetChunk, d.offsetX) &&
         readChunk(reader, c.offsetChunk, r * c.offsetChunk, d.offsetY);
  }
  if (body == VCDTrajectoryBody::Face) {
    if (r * c.scoreChunk < 16) {
      ok = ok && readChunk(reader, c.scoreChunk, r * c.scoreChunk, d.score) &&
           readChunk(reader, c.scoreChunk, r * c.scoreChunk, d.auxValue);
    }
  } else if ((f & kVcdTrajectoryMotion) && d.motionPresent && r * c.motionChunk < 16) {
    ok = ok && readChunk(reader, c.motionChunk, r * c.motionChunk, d.motionX) &&
         readChunk(reader, c.motionChunk, r * c.motionChunk, d.motionY);
  }
  // Unlike the other groups this one has no upper limit on the pass, so its bits are present in
  // every pass and readChunk drops those beyond the field.
  if (second) ok = ok && readChunk(reader, c.extraWidth, r * c.extraWidth, d.extra);
  return ok;
}

// The object flags (and for faces the associated id) after the passes: a bit, then the new
// value when it is 1.
bool readChangedValues(C_VCDBitStreamReader& reader, VCDTrajectoryBody body, const Parameters& c,
                       VCDTrajectoryDeltas& d) {
  if (c.flags & kVcdTrajectoryObjectFlags) {
    bool changed = false;
    if (!reader.readFlag(changed)) return false;
    if (changed && !readChunk(reader, c.flagsWidth, 0, d.objectFlags)) return false;
    // Records that a new value was sent, since a new value of 0 could not be told from no change
    // otherwise.
    d.newFlags = changed;
  }
  if (body == VCDTrajectoryBody::Face) {
    bool changed = false;
    if (!reader.readFlag(changed)) return false;
    if (changed && !readChunk(reader, 31, 0, d.associatedId)) return false;
    d.newAssociatedId = changed;
  }
  return true;
}

// Signed groups are two's complement of all the bits their passes carried.
void extendSigns(const Parameters& c, std::uint32_t passes, VCDTrajectoryDeltas& d) {
  const auto extend = [passes](std::uint16_t& v, std::uint32_t chunk) {
    // With 16 or more bits carried, the top bit of the field is already the sign. Below that the
    // last pass holds it: one 4-bit pass of 1110 means -2, while +8 takes two passes because 1000
    // alone would be -8. The time, gap, score and extra deltas are left as read.
    if (chunk * passes < 16) v = signExtend(v, chunk * passes);
  };
  extend(d.offsetX, c.offsetChunk);
  extend(d.offsetY, c.offsetChunk);
  extend(d.width, c.sizeChunk);
  extend(d.height, c.sizeChunk);
  for (std::uint16_t* v : {&d.x, &d.y, &d.x2, &d.y2, &d.left, &d.top}) extend(*v, c.positionChunk);
  extend(d.motionX, c.motionChunk);
  extend(d.motionY, c.motionChunk);
}

// Reads the deltas of a later control point; false when any field is missing.
bool readDeltas(C_VCDBitStreamReader& reader, VCDTrajectoryBody body, const Parameters& c,
                VCDTrajectoryDeltas& d) {
  // Comes ahead of the passes, once per point, because it decides whether they contain motion
  // chunks. Faces have no such bit.
  if (body != VCDTrajectoryBody::Face && (c.flags & kVcdTrajectoryMotion) &&
      !readChunk(reader, 1, 0, d.motionPresent)) {
    return false;
  }
  std::uint32_t passes = 0;
  // The increment also runs after the final pass, so passes ends as the number of passes read,
  // which extendSigns needs. Each pass consumes at least its flag, so the loop ends when the
  // stream does.
  for (bool more = true; more; ++passes) {
    if (!readPass(reader, body, c, passes, d) || !reader.readFlag(more)) return false;
  }
  if (!readChangedValues(reader, body, c, d)) return false;
  extendSigns(c, passes, d);
  return true;
}

template <typename Traj>
bool decodeBody(C_VCDBitStreamReader& reader, VCDTrajectoryBody body, bool signedXY, Traj& t) {
  using Point = typename Traj::Point;
  t.reset();
  Parameters c;
  readHeader(reader, body, t, c);
  // Must precede the loop, as it supplies both the base for the first deltas and the motion chunk
  // size. Even an empty body yields one point; false here means that the list had no item for it.
  if (!t.points.push_back(readFirstPoint<Point>(reader, body, signedXY, c))) return false;
  // The stream holds no point count, so points are read until the bytes run out.
  while (reader.getRemainingBytes() != 0) {
    // A fresh set for each point, because readChunk ORs into the fields and old bits would mix
    // with the new ones.
    VCDTrajectoryDeltas d;
    if (!readDeltas(reader, body, c, d)) {
      // A body cut inside its last point: that point is lost, the complete ones are the path.
      if (traceEnabled(0)) {
        tracePrintf("ERROR trajectory %u: control point %u incomplete, dropped\n", t.objectId,
                    t.points.size());
      }
      return true;
    }
    // Each point builds on the one decoded just before it, so none can be left out without
    // shifting all that follow.
    const Point p = applyVCDTrajectoryDeltas(body, c.flags, t.points.back(), d);
    if (!t.points.push_back(p)) return false;
  }
  return true;
}

}  // namespace

bool decodeVCDTrajectory(C_VCDBitStreamReader reader, C_VCDTrajectory& trajectory,
                         bool signedCoordinates) {
  // The reader was taken by value, so decoding advances a copy. The signedCoordinates choice
  // affects only x and y of the first point; later deltas are sign-extended either way.
  return decodeBody(reader, VCDTrajectoryBody::Trajectory, signedCoordinates, trajectory);
}

bool decodeVCDTrajectory2(C_VCDBitStreamReader reader, C_VCDTrajectory& trajectory) {
  return decodeBody(reader, VCDTrajectoryBody::Trajectory2, true, trajectory);
}

bool decodeVCDFaceTrajectory(C_VCDBitStreamReader reader, C_VCDFaceTrajectory& trajectory) {
  // Face positions and corners start unsigned, though their deltas are signed.
  return decodeBody(reader, VCDTrajectoryBody::Face, false, trajectory);
}
