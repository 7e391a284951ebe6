#include "common/graphics/FieldOverlays.h"

#include <cstdio>

#include "common/graphics/Geometry2D.h"

namespace {

// Appends a formatted piece at `used`; false (nothing kept) when it does not fit.
template <typename... Args>
bool appendPiece(char* buffer, std::uint32_t size, std::uint32_t& used, const char* format, Args... args) {
  const int n = std::snprintf(buffer + used, size - used, format, args...);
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
      const PointF& p = points[i < n ? i : n];
      x = static_cast<std::uint16_t>(truncateToInt(p.X));
      y = static_cast<std::uint16_t>(truncateToInt(p.Y));
    }
    part.x[i] = x;
    part.y[i] = y;
  }
}

std::uint32_t writeAreaRuleText(std::int32_t id, const PointF* points, std::int32_t count, char* buffer,
                                std::uint32_t size) {
  if (buffer == nullptr || size == 0) return 0;
  std::uint32_t used = 0;
  bool fits = appendPiece(buffer, size, used, "Field #%d := {", id);
  for (std::int32_t i = 0; fits && i < count; ++i) {
    if (i > 0 && i % 2 == 0) fits = appendPiece(buffer, size, used, "\r\n\t");
    if (fits) fits = appendPiece(buffer, size, used, " Point(%d, %d)", truncateToInt(points[i].X), truncateToInt(points[i].Y));
  }
  if (fits) fits = appendPiece(buffer, size, used, " };");
  if (!fits) {
    buffer[0] = '\0';
    return 0;
  }
  return used;
}
