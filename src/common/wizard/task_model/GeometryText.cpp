/*
 * Turns a geometry record, or a frame's edges, into rule-language text in a buffer of the caller.
 * One writer per kind sends its pieces through a bounded output object, which remembers the first
 * failure and ignores what follows. The writers therefore check nothing themselves, and the final
 * call alone decides between the length and the failure result.
 */
#include "common/wizard/task_model/GeometryText.h"

#include <cstdarg>
#include <cstddef>

#include "platform/crt.h"

namespace {

// Bounded text in the caller's buffer; a piece that does not fit fails the whole text.
class GeometryTextOut {
 public:
  // A null buffer or a size of 0 or less becomes a room of 0, which starts the object in the
  // failed state, so nothing is ever written through the pointer.
  GeometryTextOut(char* buffer, int size)
      : m_buffer(buffer), m_size(buffer != nullptr && size > 0 ? static_cast<std::size_t>(size) : 0) {
    if (m_size > 0) m_buffer[0] = '\0';
  }

  void append(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    if (!m_ok) return;
    va_list args;
    va_start(args, format);
    const std::size_t room = m_size - m_length;
    const int n = platform::vformatClassic(m_buffer + m_length, room, format, args);
    va_end(args);
    // The terminator needs a byte too, so a room of 10 takes at most 9 characters. This keeps
    // m_length below m_size, and the subtraction for the room cannot wrap.
    if (n < 0 || static_cast<std::size_t>(n) >= room) {
      m_ok = false;
      return;
    }
    m_length += static_cast<std::size_t>(n);
  }

  // The length written, or `size` with an empty text after any failure.
  int finish(int size) {
    // A successful length is at most size - 1, so it cannot be confused with the failure result.
    if (m_ok && m_size > 0) return static_cast<int>(m_length);
    if (m_size > 0) m_buffer[0] = '\0';
    return size;
  }
  void fail() { m_ok = false; }

 private:
  char* m_buffer;
  std::size_t m_size;
  std::size_t m_length = 0;
  // Initialised from m_size, so it must stay declared after it.
  bool m_ok = m_size > 0;
};

// Decimals of frame coordinates: three, or as many as the frame's precision keeps, so that a
// coordinate read back converts to the same pixel.
int frameDecimals(const CoordinateScaler& frame) {
  int decimals = 0;
  // Counts the powers of ten: a precision of 10000 gives 4 decimals, while 100 gives 2, which is
  // raised to 3.
  for (int p = frame.getPrecision(); p >= 10; p /= 10) ++decimals;
  return decimals < 3 ? 3 : decimals;
}

void appendPoint(GeometryTextOut& out, std::uint16_t x, std::uint16_t y, const CoordinateScaler* frame) {
  if (frame == nullptr) {
    out.append(" Point(%d, %d)", x, y);
    return;
  }
  const int d = frameDecimals(*frame);
  out.append(" Point(%.*f, %.*f)", d, static_cast<double>(frame->toScriptX(x)), d,
             static_cast<double>(frame->toScriptY(y)));
}

// Seconds with two decimals, or three when the milliseconds need them, so that no
// millisecond is lost when the text is read again.
void appendDebounce(GeometryTextOut& out, std::uint32_t milliseconds) {
  // A time of 0 is expressed by leaving the statement out.
  if (milliseconds == 0) return;
  const double seconds = milliseconds / 1000.0;
  // 1500 ms gives 1.50 and 1505 ms gives 1.505.
  out.append(" DebounceTime(%.*f)", milliseconds % 10 == 0 ? 2 : 3, seconds);
}

void appendOption(GeometryTextOut& out, const char* name, unsigned int value) {
  if (value != 0) out.append(" %s(%u)", name, value);
}

void writeLine(GeometryTextOut& out, const GeometryRecord& r, const CoordinateScaler* frame) {
  out.append("Line #%u := {", r.id);
  for (unsigned int i = 0; i < kLinePoints; ++i) appendPoint(out, r.line.x[i], r.line.y[i], frame);
  appendDebounce(out, r.line.debounceTime);
  appendOption(out, "Direction", r.line.direction);
  out.append(" };");
}

void writeField(GeometryTextOut& out, const GeometryRecord& r, const CoordinateScaler* frame) {
  out.append("Field #%u := {", r.id);
  // The count is held to the array size, so a record with a larger pointCount is not read past its
  // arrays.
  const unsigned int count = r.field.pointCount < kFieldMaxPoints ? r.field.pointCount : kFieldMaxPoints;
  for (unsigned int i = 0; i < count; ++i) appendPoint(out, r.field.x[i], r.field.y[i], frame);
  appendDebounce(out, r.field.debounceTime);
  if (r.field.flags & kFieldBoundingBox) {
    out.append(" ObjectSet(BoundingBox)");
    // The relation is written only along with the bounding box; the covering flag alone leaves no
    // trace in the text.
    if (r.field.flags & kFieldCovering) out.append(" SetRelation(Covering)");
  }
  if (r.field.flags & kFieldFootPoint) out.append(" ObjectSet(FootPoint)");
  out.append(" };");
}

void writeRoute(GeometryTextOut& out, const GeometryRecord& r, const CoordinateScaler* frame) {
  out.append("Route #%u := {", r.id);
  const unsigned int count = r.route.pointCount < kRouteMaxPoints ? r.route.pointCount : kRouteMaxPoints;
  for (unsigned int i = 0; i < count; ++i) {
    // Breaks the line before the third, fifth and seventh point, so each line holds at most two
    // points with their distances.
    if (i == 2 || i == 4 || i == 6) out.append("\n\t");
    appendPoint(out, r.route.x[i], r.route.y[i], frame);
    if (frame == nullptr) {
      out.append(" Distance(%d)", r.route.distance[i]);
    } else {
      // A distance is a length but is converted like an x position, so the frame's left edge is
      // taken off again: with a left edge of 100, a converted value of 350 gives 250.
      const double distance = static_cast<double>(frame->toScriptX(r.route.distance[i])) - frame->getLeft();
      out.append(" Distance(%.*f)", frameDecimals(*frame), distance);
    }
  }
  // A route's debounce time stands between its points and its options.
  appendDebounce(out, r.route.debounceTime);
  appendOption(out, "Direction", r.route.direction);
  appendOption(out, "MinPercentage", r.route.minPercentage);
  appendOption(out, "MaxGap", r.route.maxGap);
  out.append(" };");
}

// Only the corner is written, without number or braces; the counter's text and debounce time are
// not part of the result.
void writeCounterPosition(GeometryTextOut& out, const GeometryRecord& r, const CoordinateScaler* frame) {
  if (frame == nullptr) {
    out.append("TopLeft(%d,%d)", r.counter.x, r.counter.y);
    return;
  }
  const int d = frameDecimals(*frame);
  out.append("TopLeft(%.*f,%.*f)", d, static_cast<double>(frame->toScriptX(r.counter.x)), d,
             static_cast<double>(frame->toScriptY(r.counter.y)));
}

}  // namespace

int generateGeometryText(const GeometryRecord& record, char* buffer, int size,
                         const CoordinateScaler* frame) {
  GeometryTextOut out(buffer, size);
  switch (record.kind) {
    case geometrykind::Line: writeLine(out, record, frame); break;
    case geometrykind::Field: writeField(out, record, frame); break;
    case geometrykind::Route: writeRoute(out, record, frame); break;
    case geometrykind::CounterPosition: writeCounterPosition(out, record, frame); break;
    // A crowd field ends here as well; failing the output makes finish return the size with an
    // empty text.
    default: out.fail(); break;
  }
  return out.finish(size);
}

int formatResolutionLine(const CoordinateScaler& frame, char* buffer, int size) {
  GeometryTextOut out(buffer, size);
  out.append("Resolution := { Min(%d, %d) Max(%d, %d) };\n", frame.getLeft(), frame.getTop(),
             frame.getRight(), frame.getBottom());
  return out.finish(size);
}
