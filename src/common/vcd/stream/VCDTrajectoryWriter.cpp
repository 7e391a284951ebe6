#include "common/vcd/stream/VCDTrajectoryWriter.h"

#include <algorithm>
#include <initializer_list>
#include <type_traits>

#include "common/vcd/stream/VCDTrajectoryMath.h"
#include "common/vcd/stream/VCDTrajectorySyntax.h"

namespace {

using Body = VCDTrajectoryBody;

std::uint32_t clampWidth(std::uint32_t v, std::uint32_t low, std::uint32_t high) {
  return v < low ? low : (v > high ? high : v);
}

// The smallest width that holds every value in two's complement: the index of the highest set
// bit of the OR of v XOR 2v, plus 1.
std::uint32_t twosComplementWidth(std::initializer_list<std::int16_t> values) {
  std::uint32_t all = 0;
  for (std::int16_t v : values) {
    const std::uint32_t u = static_cast<std::uint16_t>(v);
    all |= (u ^ (u << 1)) & 0xFFFF;
  }
  return floorLog2(all) + 1;
}

std::uint32_t passesUnsigned(std::uint32_t value, std::uint32_t chunk) {
  const std::uint32_t bits = bitLength(value);
  return bits == 0 ? 0 : (bits + chunk - 1) / chunk;
}

// Passes after which a signed 16-bit delta comes back from the sign rule.
std::uint32_t passesSigned(std::uint16_t value, std::uint32_t chunk) {
  if (value == 0) return 0;
  const std::uint32_t bits = signedBitLength(static_cast<std::int16_t>(value));
  return std::min((bits + chunk - 1) / chunk, (16 + chunk - 1) / chunk);
}

struct Coding {
  std::uint8_t flags;
  std::uint32_t tw, gw, pc, sc, oc, mc, qc, ew;
};

template <typename Point>
constexpr bool kIsFace = std::is_same_v<Point, C_VCDFaceTrajectoryControlPoint>;

class BodyWriter {
 public:
  BodyWriter(C_VCDBitStreamWriter& out) : m_out(out) {}
  void bits(std::uint32_t value, std::uint32_t n) {
    if (m_ok && n != 0) m_ok = m_out.writeBitsMasked(value, n);
  }
  // The chunk of `value` at `shift`, `n` bits wide.
  void chunk(std::uint32_t value, std::uint32_t shift, std::uint32_t n) {
    bits(shift < 32 ? value >> shift : 0, n);
  }
  bool ok() const { return m_ok; }
  void fail() { m_ok = false; }

 private:
  C_VCDBitStreamWriter& m_out;
  bool m_ok = true;
};

// What the decoder reads back from a first-point coordinate of `width` bits.
std::int16_t readBack(std::int16_t v, std::uint32_t width, bool isSigned) {
  const std::uint16_t bitsSent =
      static_cast<std::uint16_t>(static_cast<std::uint16_t>(v) & ((1u << width) - 1));
  return static_cast<std::int16_t>(isSigned ? signExtend(bitsSent, width) : bitsSent);
}

template <typename Traj>
bool writeBody(C_VCDBitStreamWriter* writer, const Traj& t, Body body,
               const C_VCDTrajectoryCoding& given) {
  using Point = typename Traj::Point;
  if (writer == nullptr || t.points.empty() || t.tolerance > 15) return false;
  const bool face = body == Body::Face;
  const bool second = body == Body::Trajectory2;
  const Point& first = t.points.front();

  Coding c{};
  c.flags = static_cast<std::uint8_t>((given.flags & 0x3F) | (t.flag7 ? kVcdTrajectoryFlag7 : 0) |
                                      (t.flag6 ? kVcdTrajectoryFlag6 : 0));
  c.tw = clampWidth(given.timeChunk, 1, 8);
  c.gw = clampWidth(given.gapChunk, 0, 7);
  c.pc = clampWidth(given.positionChunk, 1, 8);
  c.sc = clampWidth(given.sizeChunk, 1, 8);
  c.oc = clampWidth(given.offsetChunk, 0, 7);
  c.mc = clampWidth(given.motionChunk, 1, 8);
  c.qc = clampWidth(given.scoreChunk, 0, 15);
  const std::uint8_t f = c.flags;

  // First-point widths.
  const std::uint16_t width = static_cast<std::uint16_t>(first.right - first.left);
  const std::uint16_t height = static_cast<std::uint16_t>(first.bottom - first.top);
  const std::int16_t offsetX = impliedOffsetX(body, first);
  const std::int16_t offsetY = impliedOffsetY(body, first);
  std::uint32_t positionOr = 0;
  std::uint32_t pw = 1;
  {
    std::int16_t coded[6] = {};
    int n = 0;
    if (f & kVcdTrajectoryPosition) {
      coded[n++] = first.x;
      coded[n++] = first.y;
      if constexpr (!kIsFace<Point>) {
        if (second) {
          coded[n++] = first.x2;
          coded[n++] = first.y2;
        }
      }
    }
    if (f & kVcdTrajectoryCorner) {
      coded[n++] = first.left;
      coded[n++] = first.top;
    }
    for (int i = 0; i < n; ++i) positionOr = std::max(positionOr, twosComplementWidth({coded[i]}));
    pw = std::max<std::uint32_t>(positionOr, 1);
  }
  const std::uint32_t sw = std::max<std::uint32_t>(bitLength(std::max(width, height)), 1);
  const std::uint32_t ow = twosComplementWidth({offsetX, offsetY});
  std::uint32_t qw = 1;
  if constexpr (kIsFace<Point>) {
    qw = std::max<std::uint32_t>(bitLength(std::max(first.score, first.auxValue)), 1);
  } else {
    c.ew = given.extraWidth != 0 ? clampWidth(given.extraWidth, 1, 32) : 1;
    c.ew = std::max<std::uint32_t>(c.ew, bitLength(first.extra));
  }

  BodyWriter w(*writer);
  // Header.
  w.bits(t.objectId, 32);
  w.bits(t.baseTime, 32);
  w.bits(f, 8);
  const std::uint32_t timeBits = floorLog2(t.timeUnit);
  w.bits(timeBits, 5);
  w.bits(t.timeUnit, timeBits + 1);
  const std::uint32_t unitBits = floorLog2(static_cast<std::uint32_t>(t.coordinateUnit));
  w.bits(unitBits, 4);
  w.bits(t.coordinateUnit, unitBits + 1);
  w.bits(t.tolerance, 4);
  if constexpr (!kIsFace<Point>) {
    if (f & kVcdTrajectoryMotion) {
      if (t.coordinateBits > 7) return false;
      w.bits(t.coordinateBits, 3);
    }
  }
  w.bits(c.tw - 1, 3);
  w.bits(c.gw, 3);
  if (f & (kVcdTrajectoryPosition | kVcdTrajectoryCorner)) {
    w.bits(pw - 1, 4);
    w.bits(c.pc - 1, 3);
  }
  if (f & kVcdTrajectorySize) {
    w.bits(sw - 1, 4);
    w.bits(c.sc - 1, 3);
  }
  if (f & kVcdTrajectoryOffset) {
    w.bits(ow - 1, 4);
    w.bits(c.oc, 3);
  }
  if (f & kVcdTrajectoryObjectFlags) w.bits(8 - 1, 3);
  if (second) w.bits(c.ew - 1, 5);
  if (face) {
    w.bits(qw - 1, 4);
    w.bits(c.qc, 4);
  }

  // First point, and the point the decoder will rebuild from it.
  Point d{};
  const bool signedBox = second;
  if (f & kVcdTrajectoryPosition) {
    w.bits(static_cast<std::uint16_t>(first.x), pw);
    w.bits(static_cast<std::uint16_t>(first.y), pw);
    d.x = readBack(first.x, pw, !face);
    d.y = readBack(first.y, pw, !face);
    if constexpr (!kIsFace<Point>) {
      if (second) {
        w.bits(static_cast<std::uint16_t>(first.x2), pw);
        w.bits(static_cast<std::uint16_t>(first.y2), pw);
        d.x2 = readBack(first.x2, pw, true);
        d.y2 = readBack(first.y2, pw, true);
      }
    }
  }
  if (f & kVcdTrajectoryCorner) {
    w.bits(static_cast<std::uint16_t>(first.left), pw);
    w.bits(static_cast<std::uint16_t>(first.top), pw);
    d.left = readBack(first.left, pw, signedBox);
    d.top = readBack(first.top, pw, signedBox);
  }
  std::uint16_t sentWidth = 0;
  std::uint16_t sentHeight = 0;
  if (f & kVcdTrajectorySize) {
    w.bits(width, sw);
    w.bits(height, sw);
    sentWidth = width;
    sentHeight = height;
  }
  std::int16_t sentOffsetX = 0;
  std::int16_t sentOffsetY = 0;
  if (f & kVcdTrajectoryOffset) {
    w.bits(static_cast<std::uint16_t>(offsetX), ow);
    w.bits(static_cast<std::uint16_t>(offsetY), ow);
    sentOffsetX = offsetX;
    sentOffsetY = offsetY;
  }
  if (f & kVcdTrajectoryObjectFlags) {
    w.bits(first.objectFlags, 8);
    d.objectFlags = first.objectFlags;
  }
  if constexpr (!kIsFace<Point>) {
    if (f & kVcdTrajectoryMotion) {
      w.bits(first.motionPresent ? 1 : 0, 1);
      if (first.motionPresent) {
        const std::uint32_t mw = twosComplementWidth({first.motionX, first.motionY});
        w.bits(mw - 1, 4);
        w.bits(static_cast<std::uint16_t>(first.motionX), mw);
        w.bits(static_cast<std::uint16_t>(first.motionY), mw);
        d.motionPresent = 1;
        d.motionX = first.motionX;
        d.motionY = first.motionY;
      }
      w.bits(c.mc - 1, 3);
    }
    if (second) {
      w.bits(first.extra, c.ew);
      d.extra = first.extra;
    }
  } else {
    d.associatedId = first.associatedId & kVcdAssociatedIdMask;
    w.bits(d.associatedId, 31);
    w.bits(first.score, qw);
    w.bits(first.auxValue, qw);
    d.score = first.score;
    d.auxValue = first.auxValue;
  }
  completeVCDTrajectoryBox(body, f, d, sentWidth, sentHeight, sentOffsetX, sentOffsetY);

  // Later points as deltas to what the decoder holds.
  bool isFirst = true;
  for (const Point& p : t.points) {
    if (isFirst) {
      isFirst = false;
      continue;
    }
    VCDTrajectoryDeltas delta;
    delta.time = p.time - d.time;
    delta.gap = p.gap;
    const auto diff = [](std::int16_t a, std::int16_t b) {
      return static_cast<std::uint16_t>(static_cast<std::uint16_t>(a) -
                                        static_cast<std::uint16_t>(b));
    };
    if (f & kVcdTrajectoryPosition) {
      delta.x = diff(p.x, d.x);
      delta.y = diff(p.y, d.y);
      if constexpr (!kIsFace<Point>) {
        if (second) {
          delta.x2 = diff(p.x2, d.x2);
          delta.y2 = diff(p.y2, d.y2);
        }
      }
    }
    if (f & kVcdTrajectoryCorner) {
      delta.left = diff(p.left, d.left);
      delta.top = diff(p.top, d.top);
    }
    if (f & kVcdTrajectorySize) {
      delta.width = static_cast<std::uint16_t>((p.right - p.left) - (d.right - d.left));
      delta.height = static_cast<std::uint16_t>((p.bottom - p.top) - (d.bottom - d.top));
    }
    if (f & kVcdTrajectoryOffset) {
      delta.offsetX = diff(impliedOffsetX(body, p), impliedOffsetX(body, d));
      delta.offsetY = diff(impliedOffsetY(body, p), impliedOffsetY(body, d));
    }
    if constexpr (!kIsFace<Point>) {
      if ((f & kVcdTrajectoryMotion) && p.motionPresent) {
        delta.motionPresent = 1;
        delta.motionX = diff(p.motionX, d.motionX);
        delta.motionY = diff(p.motionY, d.motionY);
      }
      if (second) delta.extra = p.extra - d.extra;
    } else {
      delta.score = static_cast<std::uint16_t>(p.score - d.score);
      delta.auxValue = static_cast<std::uint16_t>(p.auxValue - d.auxValue);
      delta.associatedId = p.associatedId & kVcdAssociatedIdMask;
      delta.newAssociatedId = delta.associatedId != d.associatedId;
    }
    if (f & kVcdTrajectoryObjectFlags) {
      delta.objectFlags = p.objectFlags;
      delta.newFlags = p.objectFlags != d.objectFlags;
    }

    // A group with chunk width 0 can only carry zeros.
    if ((c.gw == 0 && delta.gap != 0) || (c.oc == 0 && (delta.offsetX | delta.offsetY) != 0) ||
        (face && c.qc == 0 && (delta.score | delta.auxValue) != 0)) {
      return false;
    }
    std::uint32_t passes = 1;
    const auto need = [&passes](std::uint32_t n) { passes = std::max(passes, n); };
    need(passesUnsigned(delta.time, c.tw));
    if (c.gw != 0) need(passesUnsigned(delta.gap, c.gw));
    for (std::uint16_t v : {delta.x, delta.y, delta.x2, delta.y2, delta.left, delta.top}) {
      need(passesSigned(v, c.pc));
    }
    need(passesSigned(delta.width, c.sc));
    need(passesSigned(delta.height, c.sc));
    if (c.oc != 0) {
      need(passesSigned(delta.offsetX, c.oc));
      need(passesSigned(delta.offsetY, c.oc));
    }
    need(passesSigned(delta.motionX, c.mc));
    need(passesSigned(delta.motionY, c.mc));
    if (face && c.qc != 0) {
      need(passesUnsigned(delta.score, c.qc));
      need(passesUnsigned(delta.auxValue, c.qc));
    }
    if (second) need(passesUnsigned(delta.extra, c.ew));

    if (!face && (f & kVcdTrajectoryMotion)) w.bits(delta.motionPresent, 1);
    for (std::uint32_t r = 0; r < passes; ++r) {
      if (r * c.tw < 32) w.chunk(delta.time, r * c.tw, c.tw);
      if (c.gw != 0 && r * c.gw < 8) w.chunk(delta.gap, r * c.gw, c.gw);
      if (r * c.pc < 16) {
        const std::uint32_t s = r * c.pc;
        if (f & kVcdTrajectoryPosition) {
          w.chunk(delta.x, s, c.pc);
          w.chunk(delta.y, s, c.pc);
          if (second) {
            w.chunk(delta.x2, s, c.pc);
            w.chunk(delta.y2, s, c.pc);
          }
        }
        if (f & kVcdTrajectoryCorner) {
          w.chunk(delta.left, s, c.pc);
          w.chunk(delta.top, s, c.pc);
        }
      }
      if ((f & kVcdTrajectorySize) && r * c.sc < 16) {
        w.chunk(delta.width, r * c.sc, c.sc);
        w.chunk(delta.height, r * c.sc, c.sc);
      }
      if ((f & kVcdTrajectoryOffset) && r * c.oc < 16) {
        w.chunk(delta.offsetX, r * c.oc, c.oc);
        w.chunk(delta.offsetY, r * c.oc, c.oc);
      }
      if (face) {
        if (r * c.qc < 16) {
          w.chunk(delta.score, r * c.qc, c.qc);
          w.chunk(delta.auxValue, r * c.qc, c.qc);
        }
      } else if ((f & kVcdTrajectoryMotion) && delta.motionPresent && r * c.mc < 16) {
        w.chunk(delta.motionX, r * c.mc, c.mc);
        w.chunk(delta.motionY, r * c.mc, c.mc);
      }
      if (second) w.chunk(delta.extra, r * c.ew, c.ew);
      w.bits(r + 1 < passes ? 1 : 0, 1);
    }
    if (f & kVcdTrajectoryObjectFlags) {
      w.bits(delta.newFlags ? 1 : 0, 1);
      if (delta.newFlags) w.bits(delta.objectFlags, 8);
    }
    if (face) {
      w.bits(delta.newAssociatedId ? 1 : 0, 1);
      if (delta.newAssociatedId) w.bits(delta.associatedId, 31);
    }
    if (!w.ok()) return false;
    d = applyVCDTrajectoryDeltas(body, f, d, delta);
  }
  return w.ok() && writer->alignToByte(true);
}

// Chunk width that covers at least three quarters of the lengths in one pass: the smallest L
// that floor(6 n / 8) of the n lengths do not exceed, at most 7.
std::uint32_t threeQuarterWidth(const std::uint32_t* histogram, std::uint32_t n) {
  const std::uint32_t want = 6 * n / 8;
  std::uint32_t covered = 0;
  for (std::uint32_t length = 0; length < 7; ++length) {
    covered += histogram[length];
    if (covered >= want) return length;
  }
  return 7;
}

struct GroupLengths {
  std::uint32_t histogram[34] = {};
  std::uint32_t count = 0;
  void add(std::uint32_t length) {
    ++histogram[length > 33 ? 33 : length];
    ++count;
  }
  std::uint32_t width() const { return threeQuarterWidth(histogram, count); }
};

std::uint32_t signedLength(std::initializer_list<std::int32_t> deltas) {
  std::uint32_t longest = 0;
  for (std::int32_t v : deltas)
    longest = std::max(longest, signedBitLength(static_cast<std::int16_t>(v)));
  return longest;
}

template <typename Traj>
C_VCDTrajectoryCoding chooseCoding(const Traj& t, Body body) {
  using Point = typename Traj::Point;
  const bool second = body == Body::Trajectory2;
  C_VCDTrajectoryCoding coding;
  coding.flags = kVcdTrajectoryDefaultFlags;
  GroupLengths time, position, motion, size, offset, gap, score, extra;
  bool anyGap = false;
  bool anyScore = false;
  bool anyMotion = false;
  std::uint32_t later = 0;
  const Point* previous = nullptr;
  for (const Point& p : t.points) {
    if constexpr (!kIsFace<Point>) {
      if (p.motionPresent) anyMotion = true;
    }
    if (previous == nullptr) {
      previous = &p;
      continue;
    }
    const Point& q = *previous;
    ++later;
    time.add(bitLength((p.time - q.time) & 0xFFFF));
    gap.add(bitLength(p.gap));
    anyGap = anyGap || p.gap != 0;
    std::uint32_t pos = signedLength({p.x - q.x, p.y - q.y});
    size.add(signedLength(
        {(p.right - p.left) - (q.right - q.left), (p.bottom - p.top) - (q.bottom - q.top)}));
    offset.add(signedLength({impliedOffsetX(body, p) - impliedOffsetX(body, q),
                             impliedOffsetY(body, p) - impliedOffsetY(body, q)}));
    if constexpr (!kIsFace<Point>) {
      if (second) pos = std::max(pos, signedLength({p.x2 - q.x2, p.y2 - q.y2}));
      if (p.motionPresent) motion.add(signedLength({p.motionX - q.motionX, p.motionY - q.motionY}));
      extra.add(bitLength(p.extra - q.extra));
    } else {
      const std::uint32_t ds = static_cast<std::uint16_t>(p.score - q.score);
      const std::uint32_t da = static_cast<std::uint16_t>(p.auxValue - q.auxValue);
      score.add(bitLength(std::max(ds, da)));
      anyScore = anyScore || ds != 0 || da != 0;
    }
    position.add(pos);
    previous = &p;
  }
  if (anyMotion && body != Body::Face) coding.flags |= kVcdTrajectoryMotion;
  coding.timeChunk = static_cast<std::uint8_t>(time.width());
  coding.positionChunk = static_cast<std::uint8_t>(position.width());
  coding.motionChunk = static_cast<std::uint8_t>(motion.width());
  coding.sizeChunk = static_cast<std::uint8_t>(size.width());
  coding.offsetChunk = static_cast<std::uint8_t>(offset.width());
  coding.gapChunk = static_cast<std::uint8_t>(gap.width());
  if (coding.gapChunk == 0 && anyGap) coding.gapChunk = 1;
  if (coding.offsetChunk == 0 && later != 0) coding.offsetChunk = 1;
  coding.scoreChunk = static_cast<std::uint8_t>(score.width());
  if (coding.scoreChunk == 0 && anyScore) coding.scoreChunk = 1;
  coding.extraWidth = static_cast<std::uint8_t>(std::max<std::uint32_t>(extra.width(), 1));
  return coding;
}

}  // namespace

bool writeVCDTrajectory(C_VCDBitStreamWriter* writer, const C_VCDTrajectory& trajectory,
                        const C_VCDTrajectoryCoding& coding) {
  return writeBody(writer, trajectory, Body::Trajectory, coding);
}

bool writeVCDTrajectory2(C_VCDBitStreamWriter* writer, const C_VCDTrajectory& trajectory,
                         const C_VCDTrajectoryCoding& coding) {
  return writeBody(writer, trajectory, Body::Trajectory2, coding);
}

bool writeVCDFaceTrajectory(C_VCDBitStreamWriter* writer, const C_VCDFaceTrajectory& trajectory,
                            const C_VCDTrajectoryCoding& coding) {
  return writeBody(writer, trajectory, Body::Face, coding);
}

C_VCDTrajectoryCoding chooseVCDTrajectoryCoding(const C_VCDTrajectory& trajectory,
                                                bool trajectory2) {
  return chooseCoding(trajectory, trajectory2 ? Body::Trajectory2 : Body::Trajectory);
}

C_VCDTrajectoryCoding chooseVCDFaceTrajectoryCoding(const C_VCDFaceTrajectory& trajectory) {
  return chooseCoding(trajectory, Body::Face);
}

bool encodeVCDTrajectory(C_VCDBitStreamWriter* writer, const C_VCDTrajectory& trajectory) {
  return writeVCDTrajectory(writer, trajectory, chooseVCDTrajectoryCoding(trajectory, false));
}

bool encodeVCDTrajectory2(C_VCDBitStreamWriter* writer, const C_VCDTrajectory& trajectory) {
  return writeVCDTrajectory2(writer, trajectory, chooseVCDTrajectoryCoding(trajectory, true));
}

bool encodeVCDFaceTrajectory(C_VCDBitStreamWriter* writer, const C_VCDFaceTrajectory& trajectory) {
  return writeVCDFaceTrajectory(writer, trajectory, chooseVCDFaceTrajectoryCoding(trajectory));
}
