/*
 * Compares geometry records and changes them as whole values. Equality settles kind and id first
 * and then runs the one comparison that belongs to the kind, so leftovers in the record's other
 * parts do not count. The span takes no part: an item that only moved within the script still
 * compares equal.
 */
#include "common/wizard/task_model/GeometryRecord.h"

#include <algorithm>
#include <cstring>

namespace {

// The count is cut to N, so a point count beyond the array cannot lead the comparison past its
// end.
template <typename T, unsigned int N>
bool sameArray(const T (&a)[N], const T (&b)[N], unsigned int count) {
  return std::equal(a, a + std::min(count, N), b);
}

bool sameColour(const std::int32_t (&a)[3], const std::int32_t (&b)[3]) { return sameArray(a, b, 3); }

bool sameLine(const LineGeometry& a, const LineGeometry& b) {
  return a.idCopy == b.idCopy && a.debounceTime == b.debounceTime && sameColour(a.colour, b.colour) &&
         a.direction == b.direction && sameArray(a.x, b.x, kLinePoints) &&
         sameArray(a.y, b.y, kLinePoints);
}

bool sameField(const FieldGeometry& a, const FieldGeometry& b) {
  // The point counts are compared before the arrays, so a's count serves for both sides; points
  // beyond it are ignored.
  return a.idCopy == b.idCopy && a.debounceTime == b.debounceTime && sameColour(a.colour, b.colour) &&
         a.flags == b.flags && a.pointCount == b.pointCount && sameArray(a.x, b.x, a.pointCount) &&
         sameArray(a.y, b.y, a.pointCount);
}

bool sameRoute(const RouteGeometry& a, const RouteGeometry& b) {
  return a.idCopy == b.idCopy && a.debounceTime == b.debounceTime && sameColour(a.colour, b.colour) &&
         a.minPercentage == b.minPercentage && a.maxGap == b.maxGap && a.direction == b.direction &&
         a.pointCount == b.pointCount && sameArray(a.x, b.x, a.pointCount) &&
         sameArray(a.y, b.y, a.pointCount) && sameArray(a.distance, b.distance, a.pointCount);
}

bool sameCounter(const CounterGeometry& a, const CounterGeometry& b) {
  // All bytes of the text buffer count, also those after the terminator.
  return a.idCopy == b.idCopy && a.debounceTime == b.debounceTime && a.x == b.x && a.y == b.y &&
         std::memcmp(a.text, b.text, kCounterTextSize) == 0;
}

}  // namespace

bool GeometryRecord::equals(const GeometryRecord& other) const {
  if (kind != other.kind || id != other.id) return false;
  switch (kind) {
    case geometrykind::Line: return sameLine(line, other.line);
    case geometrykind::Field: return sameField(field, other.field);
    case geometrykind::Route: return sameRoute(route, other.route);
    case geometrykind::CounterPosition: return sameCounter(counter, other.counter);
    default: return false;
  }
}

// Every copy is written whatever the kind, because the comparisons check idCopy as well as id; a
// stale copy would make equal records differ.
void GeometryRecord::setId(std::uint16_t value) {
  id = value;
  line.idCopy = value;
  field.idCopy = value;
  route.idCopy = value;
  counter.idCopy = value;
  crowdField.idCopy = value;
}

void GeometryRecord::assignContent(const GeometryRecord& other) {
  // The assignment below overwrites the whole record, so the span is saved first.
  const TextSpan kept = span;
  *this = other;
  span = kept;
}
