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

// The coding parameters of one body as the writer uses them: widths clamped to their fields.
struct Coding {
  std::uint8_t flags = 0;
  std::uint32_t tw = 1, gw = 0, pc = 1, sc = 1, oc = 0, mc = 1, qc = 0, ew = 1;
  // First-point widths: position and corner, size, offset, score.
  std::uint32_t pw = 1, sw = 1, ow = 1, qw = 1;
};

template <typename Point>
constexpr bool kIsFace = std::is_same_v<Point, C_VCDFaceTrajectoryControlPoint>;

// Writes the fields of a body through one writer and remembers the first failure. Whole
// fields go through the writer's checked writes, so a value that does not fit its field fails
// the body instead of arriving wrapped; only the chunks of a delta are cut on purpose.
class FieldWriter {
 public:
  explicit FieldWriter(C_VCDBitStreamWriter& out) : m_out(out) {}
  void bits(std::uint32_t value, std::uint32_t n) {
    if (m_ok && n != 0) m_ok = m_out.writeBits(value, n);
  }
  void signedBits(std::int32_t value, std::uint32_t n) {
    if (m_ok) m_ok = m_out.writeSignedBits(value, n);
  }
  // The chunk of `value` at `shift`, `n` bits wide.
  void chunk(std::uint32_t value, std::uint32_t shift, std::uint32_t n) {
    if (m_ok && n != 0) m_ok = m_out.writeBitsMasked(shift < 32 ? value >> shift : 0, n);
  }
  void fail() { m_ok = false; }
  bool ok() const { return m_ok; }

 private:
  C_VCDBitStreamWriter& m_out;
  bool m_ok = true;
};

// One body: the header, the first point in absolute values and every later point as deltas to
// the point that the decoder will have rebuilt before it.
template <typename Traj>
class BodyWriter {
 public:
  using Point = typename Traj::Point;

  BodyWriter(C_VCDBitStreamWriter& out, const Traj& t, Body body)
      : m_t(t), m_body(body), m_face(body == Body::Face), m_second(body == Body::Trajectory2),
        m_w(out) {}

  bool write(const C_VCDTrajectoryCoding& given) {
    if (m_t.points.empty() || m_t.tolerance > 15) return false;
    chooseWidths(given);
    if (!firstPointFits()) return false;
    writeHeader();
    writeFirstPoint();
    bool isFirst = true;
    for (const Point& p : m_t.points) {
      if (isFirst) {
        isFirst = false;
        continue;
      }
      if (!writeLaterPoint(p)) return false;
    }
    return m_w.ok();
  }

 private:
  const Point& first() const { return m_t.points.front(); }

  // The first point's coordinates exactly as the body sends them: position (and the second
  // pair), then the corner, when the flags code them.
  int codedCoordinates(std::uint8_t flags, std::int16_t (&coded)[6]) const {
    int n = 0;
    if (flags & kVcdTrajectoryPosition) {
      coded[n++] = first().x;
      coded[n++] = first().y;
      if constexpr (!kIsFace<Point>) {
        if (m_second) {
          coded[n++] = first().x2;
          coded[n++] = first().y2;
        }
      }
    }
    if (flags & kVcdTrajectoryCorner) {
      coded[n++] = first().left;
      coded[n++] = first().top;
    }
    return n;
  }

  // What the fields need beyond the width choice: the first-point fields that the body sends
  // unsigned (a face's position; the corner of Trajectory and FaceTrajectory) hold no negative
  // value, and a time of its own can be folded into the base time. A Trajectory body's position
  // is sent as two's complement, for the decoders whose signed-coordinates flag is on.
  bool firstPointFits() const {
    const Point& p = first();
    const std::uint8_t f = m_c.flags;
    if (m_face && (f & kVcdTrajectoryPosition) && (p.x < 0 || p.y < 0)) return false;
    if (!m_second && (f & kVcdTrajectoryCorner) && (p.left < 0 || p.top < 0)) return false;
    if constexpr (kIsFace<Point>) {
      for (const Point& q : m_t.points) {
        if (q.associatedId > kVcdAssociatedIdMask) return false;
      }
    }
    // Later times are sent relative to the first one, so none may lie before it.
    for (const Point& q : m_t.points) {
      if (q.time < p.time) return false;
    }
    return foldedBaseTime() <= 0xFFFFFFFFull;
  }

  // The decoder starts the first point at time 0, so a time of its own goes into the base time:
  // baseTime + timeUnit * time is the same absolute time.
  std::uint64_t foldedBaseTime() const {
    return std::uint64_t{m_t.baseTime} + std::uint64_t{m_t.timeUnit} * first().time;
  }

  void chooseWidths(const C_VCDTrajectoryCoding& given) {
    m_c.flags = static_cast<std::uint8_t>((given.flags & 0x3F) |
                                          (m_t.flag7 ? kVcdTrajectoryFlag7 : 0) |
                                          (m_t.flag6 ? kVcdTrajectoryFlag6 : 0));
    m_c.tw = clampWidth(given.timeChunk, 1, 8);
    m_c.gw = clampWidth(given.gapChunk, 0, 7);
    m_c.pc = clampWidth(given.positionChunk, 1, 8);
    m_c.sc = clampWidth(given.sizeChunk, 1, 8);
    m_c.oc = clampWidth(given.offsetChunk, 0, 7);
    m_c.mc = clampWidth(given.motionChunk, 1, 8);
    m_c.qc = clampWidth(given.scoreChunk, 0, 15);

    std::int16_t coded[6] = {};
    const int n = codedCoordinates(m_c.flags, coded);
    m_c.pw = 1;
    for (int i = 0; i < n; ++i) m_c.pw = std::max(m_c.pw, twosComplementWidth({coded[i]}));
    const Point& p = first();
    m_c.sw = std::max<std::uint32_t>(bitLength(std::max(width(p), height(p))), 1);
    m_c.ow = twosComplementWidth({impliedOffsetX(m_body, p), impliedOffsetY(m_body, p)});
    if constexpr (kIsFace<Point>) {
      m_c.qw = std::max<std::uint32_t>(bitLength(std::max(p.score, p.auxValue)), 1);
    } else {
      m_c.ew = given.extraWidth != 0 ? clampWidth(given.extraWidth, 1, 32) : 1;
      m_c.ew = std::max<std::uint32_t>(m_c.ew, bitLength(p.extra));
    }
  }

  static std::uint16_t width(const Point& p) { return static_cast<std::uint16_t>(p.right - p.left); }
  static std::uint16_t height(const Point& p) { return static_cast<std::uint16_t>(p.bottom - p.top); }

  void writeHeader() {
    const std::uint8_t f = m_c.flags;
    m_w.bits(m_t.objectId, 32);
    m_w.bits(static_cast<std::uint32_t>(foldedBaseTime()), 32);
    m_w.bits(f, 8);
    const std::uint32_t timeBits = floorLog2(m_t.timeUnit);
    m_w.bits(timeBits, 5);
    m_w.bits(m_t.timeUnit, timeBits + 1);
    const std::uint32_t unitBits = floorLog2(m_t.coordinateUnit);
    m_w.bits(unitBits, 4);
    m_w.bits(m_t.coordinateUnit, unitBits + 1);
    m_w.bits(m_t.tolerance, 4);
    if constexpr (!kIsFace<Point>) {
      if (f & kVcdTrajectoryMotion) m_w.bits(m_t.coordinateBits, 3);
    }
    m_w.bits(m_c.tw - 1, 3);
    m_w.bits(m_c.gw, 3);
    if (f & (kVcdTrajectoryPosition | kVcdTrajectoryCorner)) {
      m_w.bits(m_c.pw - 1, 4);
      m_w.bits(m_c.pc - 1, 3);
    }
    if (f & kVcdTrajectorySize) {
      m_w.bits(m_c.sw - 1, 4);
      m_w.bits(m_c.sc - 1, 3);
    }
    if (f & kVcdTrajectoryOffset) {
      m_w.bits(m_c.ow - 1, 4);
      m_w.bits(m_c.oc, 3);
    }
    if (f & kVcdTrajectoryObjectFlags) m_w.bits(8 - 1, 3);
    if (m_second) m_w.bits(m_c.ew - 1, 5);
    if (m_face) {
      m_w.bits(m_c.qw - 1, 4);
      m_w.bits(m_c.qc, 4);
    }
  }

  // A first-point coordinate: two's complement where the body sends it so, else unsigned
  // (firstPointFits has refused negative values there).
  void coordinate(std::int16_t v, bool isSigned) {
    if (isSigned) {
      m_w.signedBits(v, m_c.pw);
    } else {
      m_w.bits(static_cast<std::uint16_t>(v), m_c.pw);
    }
  }

  // The first point, and the point the decoder rebuilds from it: the first point itself, its
  // time counted from the folded base time and its box completed as the decoder completes it.
  void writeFirstPoint() {
    const std::uint8_t f = m_c.flags;
    const Point& p = first();
    Point& d = m_rebuilt;
    d = Point{};
    d.time = p.time;
    if (f & kVcdTrajectoryPosition) {
      coordinate(p.x, !m_face);
      coordinate(p.y, !m_face);
      d.x = p.x;
      d.y = p.y;
      if constexpr (!kIsFace<Point>) {
        if (m_second) {
          coordinate(p.x2, true);
          coordinate(p.y2, true);
          d.x2 = p.x2;
          d.y2 = p.y2;
        }
      }
    }
    if (f & kVcdTrajectoryCorner) {
      coordinate(p.left, m_second);
      coordinate(p.top, m_second);
      d.left = p.left;
      d.top = p.top;
    }
    const std::uint16_t sentWidth = (f & kVcdTrajectorySize) ? width(p) : 0;
    const std::uint16_t sentHeight = (f & kVcdTrajectorySize) ? height(p) : 0;
    if (f & kVcdTrajectorySize) {
      m_w.bits(sentWidth, m_c.sw);
      m_w.bits(sentHeight, m_c.sw);
    }
    std::int16_t sentOffsetX = 0;
    std::int16_t sentOffsetY = 0;
    if (f & kVcdTrajectoryOffset) {
      sentOffsetX = impliedOffsetX(m_body, p);
      sentOffsetY = impliedOffsetY(m_body, p);
      m_w.signedBits(sentOffsetX, m_c.ow);
      m_w.signedBits(sentOffsetY, m_c.ow);
    }
    if (f & kVcdTrajectoryObjectFlags) {
      m_w.bits(p.objectFlags, 8);
      d.objectFlags = p.objectFlags;
    }
    writeFirstPointExtras(p, d);
    completeVCDTrajectoryBox(m_body, f, d, sentWidth, sentHeight, sentOffsetX, sentOffsetY);
  }

  // Motion pair, motion chunk width and extra value (Trajectory, Trajectory2), or the
  // associated id, score and auxiliary value (FaceTrajectory).
  void writeFirstPointExtras(const Point& p, Point& d) {
    if constexpr (!kIsFace<Point>) {
      if (m_c.flags & kVcdTrajectoryMotion) {
        m_w.bits(p.motionPresent ? 1 : 0, 1);
        if (p.motionPresent) {
          const std::uint32_t mw = twosComplementWidth({p.motionX, p.motionY});
          m_w.bits(mw - 1, 4);
          m_w.signedBits(p.motionX, mw);
          m_w.signedBits(p.motionY, mw);
          d.motionPresent = 1;
          d.motionX = p.motionX;
          d.motionY = p.motionY;
        }
        m_w.bits(m_c.mc - 1, 3);
      }
      if (m_second) {
        m_w.bits(p.extra, m_c.ew);
        d.extra = p.extra;
      }
    } else {
      m_w.bits(p.associatedId, 31);
      m_w.bits(p.score, m_c.qw);
      m_w.bits(p.auxValue, m_c.qw);
      d.associatedId = p.associatedId;
      d.score = p.score;
      d.auxValue = p.auxValue;
    }
  }

  static std::uint16_t diff(std::int16_t a, std::int16_t b) {
    return static_cast<std::uint16_t>(static_cast<std::uint16_t>(a) - static_cast<std::uint16_t>(b));
  }

  // The deltas that take the rebuilt predecessor to `p`, in the form the decoder adds back.
  VCDTrajectoryDeltas deltasTo(const Point& p) const {
    const std::uint8_t f = m_c.flags;
    const Point& d = m_rebuilt;
    VCDTrajectoryDeltas delta;
    delta.time = p.time - d.time;
    delta.gap = p.gap;
    if (f & kVcdTrajectoryPosition) {
      delta.x = diff(p.x, d.x);
      delta.y = diff(p.y, d.y);
      if constexpr (!kIsFace<Point>) {
        if (m_second) {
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
      delta.width = static_cast<std::uint16_t>(width(p) - width(d));
      delta.height = static_cast<std::uint16_t>(height(p) - height(d));
    }
    if (f & kVcdTrajectoryOffset) {
      delta.offsetX = diff(impliedOffsetX(m_body, p), impliedOffsetX(m_body, d));
      delta.offsetY = diff(impliedOffsetY(m_body, p), impliedOffsetY(m_body, d));
    }
    if constexpr (!kIsFace<Point>) {
      if ((f & kVcdTrajectoryMotion) && p.motionPresent) {
        delta.motionPresent = 1;
        delta.motionX = diff(p.motionX, d.motionX);
        delta.motionY = diff(p.motionY, d.motionY);
      }
      if (m_second) delta.extra = p.extra - d.extra;
    } else {
      delta.score = static_cast<std::uint16_t>(p.score - d.score);
      delta.auxValue = static_cast<std::uint16_t>(p.auxValue - d.auxValue);
      delta.associatedId = p.associatedId;
      delta.newAssociatedId = delta.associatedId != d.associatedId;
    }
    if (f & kVcdTrajectoryObjectFlags) {
      delta.objectFlags = p.objectFlags;
      delta.newFlags = p.objectFlags != d.objectFlags;
    }
    return delta;
  }

  // Passes until every delta is complete; 0 when a group whose chunk width is 0 would have to
  // carry something other than zeros.
  std::uint32_t passesFor(const VCDTrajectoryDeltas& delta) const {
    if ((m_c.gw == 0 && delta.gap != 0) || (m_c.oc == 0 && (delta.offsetX | delta.offsetY) != 0) ||
        (m_face && m_c.qc == 0 && (delta.score | delta.auxValue) != 0)) {
      return 0;
    }
    std::uint32_t passes = 1;
    const auto need = [&passes](std::uint32_t n) { passes = std::max(passes, n); };
    need(passesUnsigned(delta.time, m_c.tw));
    if (m_c.gw != 0) need(passesUnsigned(delta.gap, m_c.gw));
    for (std::uint16_t v : {delta.x, delta.y, delta.x2, delta.y2, delta.left, delta.top}) {
      need(passesSigned(v, m_c.pc));
    }
    need(passesSigned(delta.width, m_c.sc));
    need(passesSigned(delta.height, m_c.sc));
    if (m_c.oc != 0) {
      need(passesSigned(delta.offsetX, m_c.oc));
      need(passesSigned(delta.offsetY, m_c.oc));
    }
    need(passesSigned(delta.motionX, m_c.mc));
    need(passesSigned(delta.motionY, m_c.mc));
    if (m_face && m_c.qc != 0) {
      need(passesUnsigned(delta.score, m_c.qc));
      need(passesUnsigned(delta.auxValue, m_c.qc));
    }
    if (m_second) need(passesUnsigned(delta.extra, m_c.ew));
    return passes;
  }

  // Pass r of a later point: one chunk of every delta whose field still has bits at this shift,
  // then the continuation bit.
  void writePass(const VCDTrajectoryDeltas& delta, std::uint32_t r, std::uint32_t passes) {
    const std::uint8_t f = m_c.flags;
    if (r * m_c.tw < 32) m_w.chunk(delta.time, r * m_c.tw, m_c.tw);
    if (m_c.gw != 0 && r * m_c.gw < 8) m_w.chunk(delta.gap, r * m_c.gw, m_c.gw);
    if (r * m_c.pc < 16) {
      const std::uint32_t s = r * m_c.pc;
      if (f & kVcdTrajectoryPosition) {
        m_w.chunk(delta.x, s, m_c.pc);
        m_w.chunk(delta.y, s, m_c.pc);
        if (m_second) {
          m_w.chunk(delta.x2, s, m_c.pc);
          m_w.chunk(delta.y2, s, m_c.pc);
        }
      }
      if (f & kVcdTrajectoryCorner) {
        m_w.chunk(delta.left, s, m_c.pc);
        m_w.chunk(delta.top, s, m_c.pc);
      }
    }
    if ((f & kVcdTrajectorySize) && r * m_c.sc < 16) {
      m_w.chunk(delta.width, r * m_c.sc, m_c.sc);
      m_w.chunk(delta.height, r * m_c.sc, m_c.sc);
    }
    if ((f & kVcdTrajectoryOffset) && r * m_c.oc < 16) {
      m_w.chunk(delta.offsetX, r * m_c.oc, m_c.oc);
      m_w.chunk(delta.offsetY, r * m_c.oc, m_c.oc);
    }
    if (m_face) {
      if (r * m_c.qc < 16) {
        m_w.chunk(delta.score, r * m_c.qc, m_c.qc);
        m_w.chunk(delta.auxValue, r * m_c.qc, m_c.qc);
      }
    } else if ((f & kVcdTrajectoryMotion) && delta.motionPresent && r * m_c.mc < 16) {
      m_w.chunk(delta.motionX, r * m_c.mc, m_c.mc);
      m_w.chunk(delta.motionY, r * m_c.mc, m_c.mc);
    }
    if (m_second) m_w.chunk(delta.extra, r * m_c.ew, m_c.ew);
    m_w.bits(r + 1 < passes ? 1 : 0, 1);
  }

  bool writeLaterPoint(const Point& p) {
    const std::uint8_t f = m_c.flags;
    const VCDTrajectoryDeltas delta = deltasTo(p);
    const std::uint32_t passes = passesFor(delta);
    if (passes == 0) return false;
    if (!m_face && (f & kVcdTrajectoryMotion)) m_w.bits(delta.motionPresent, 1);
    for (std::uint32_t r = 0; r < passes; ++r) writePass(delta, r, passes);
    if (f & kVcdTrajectoryObjectFlags) {
      m_w.bits(delta.newFlags ? 1 : 0, 1);
      if (delta.newFlags) m_w.bits(delta.objectFlags, 8);
    }
    if (m_face) {
      m_w.bits(delta.newAssociatedId ? 1 : 0, 1);
      if (delta.newAssociatedId) m_w.bits(delta.associatedId, 31);
    }
    m_rebuilt = applyVCDTrajectoryDeltas(m_body, f, m_rebuilt, delta);
    return m_w.ok();
  }

  const Traj& m_t;
  const Body m_body;
  const bool m_face;
  const bool m_second;
  FieldWriter m_w;
  Coding m_c;
  Point m_rebuilt{};
};

template <typename Traj>
bool writeBody(C_VCDBitStreamWriter* writer, const Traj& t, Body body,
               const C_VCDTrajectoryCoding& given) {
  if (writer == nullptr) return false;
  BodyWriter<Traj> bodyWriter(*writer, t, body);
  return bodyWriter.write(given) && writer->alignToByte(true);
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
