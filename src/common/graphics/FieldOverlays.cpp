/*
 * Converts an overlay's nodes into two forms: the fixed-size coordinate arrays of a FieldGeometry
 * and a definition in the rule language. Both cut the float coordinates to integers with
 * truncateToInt, and neither keeps state between calls.
 */
#include "common/graphics/FieldOverlays.h"

#include <cstdio>

#include "common/graphics/Geometry2D.h"

namespace {

// Takes the result of a snprintf at `used`: false (nothing kept) when the piece did not fit.
bool took(int n, std::uint32_t size, std::uint32_t& used) {
  // snprintf returns the length without the terminator, so a piece needs one byte more: with 10
  // bytes left, 9 characters pass and 10 are refused. This keeps used below size, and size - used
  // cannot wrap.
  if (n < 0 || static_cast<std::uint32_t>(n) >= size - used) return false;
  used += static_cast<std::uint32_t>(n);
  return true;
}

}  // namespace

void fillAreaPart(FieldGeometry& part, const PointF* points, std::int32_t count, bool atLeastThree) {
  const std::int32_t n = count < 0 ? 0 : (count > static_cast<std::int32_t>(kFieldMaxPoints)
                                              ? static_cast<std::int32_t>(kFieldMaxPoints) : count);
  const std::int32_t written = atLeastThree && n < static_cast<std::int32_t>(kFieldMinPoints)
                                   ? static_cast<std::int32_t>(kFieldMinPoints) : n;
  part.pointCount = static_cast<std::uint8_t>(written);
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(kFieldMaxPoints); ++i) {
    std::uint16_t x = 0;
    std::uint16_t y = 0;
    if (i < written) {
      // With n = 2 and written = 3, entry 2 reads points[2]; when padding, the caller's array must
      // therefore hold one entry past its count.
      const PointF& p = points[i < n ? i : n];
      x = static_cast<std::uint16_t>(truncateToInt(p.X));
      y = static_cast<std::uint16_t>(truncateToInt(p.Y));
    }
    // Slots past the written points are set to 0, so a reused record keeps no old coordinates.
    part.x[i] = x;
    part.y[i] = y;
  }
}

std::uint32_t writeAreaRuleText(std::int32_t id, const PointF* points, std::int32_t count, char* buffer,
                                std::uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  std::uint32_t used = 0;
  bool fits = took(std::snprintf(buffer, size, "Field #%d := {", id), size, used);
  for (std::int32_t i = 0; fits && i < count; ++i) {
    if (i > 0 && i % 2 == 0) fits = took(std::snprintf(buffer + used, size - used, "\r\n\t"), size, used);
    if (fits) {
      fits = took(std::snprintf(buffer + used, size - used, " Point(%d, %d)", truncateToInt(points[i].X),
                                truncateToInt(points[i].Y)),
                  size, used);
    }
  }
  if (fits) fits = took(std::snprintf(buffer + used, size - used, " };"), size, used);
  // A half-written definition is never left behind.
  if (!fits) {
    buffer[0] = '\0';
    return 0;
  }
  return used;
}
