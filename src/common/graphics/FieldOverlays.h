#pragma once
// What the two area overlays (fields and crowd fields) share: their records and their text in
// the rule language.

#include <cstddef>
#include <cstdint>

#include "common/wizard/task_model/GeometryRecord.h"
#include "platform/gdiplus/gdiplus_types.h"

// The area part of a record (FieldGeometry) from the overlay's points. With `atLeastThree` a
// polygon of fewer than 3 points is written with 3, the missing entries repeating the entry that
// follows the last node (points[count], the copy of node 0).
void fillAreaPart(FieldGeometry& part, const PointF* points, std::int32_t count, bool atLeastThree);

// "Field #<id> := { Point(x, y) ... };" with a line break and tab before every even point after
// the first; the number of characters written. A text that does not fit the buffer is refused:
// the buffer then holds an empty text (when it has room for one) and the result is 0.
std::uint32_t writeAreaRuleText(std::int32_t id, const PointF* points, std::int32_t count, char* buffer,
                                std::uint32_t size);
