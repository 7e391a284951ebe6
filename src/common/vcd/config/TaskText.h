// Writers of rule-script text from task records and geometry records, in the form the rule
// language compiles. Each formats into the caller's buffer (never more than `room` bytes, the
// text ended by a zero byte, numbers with "." whatever the locale) and returns the number of
// characters written. A record that the language cannot express (a number outside its range, a
// point count or debounce time its record cannot carry, a name that would break the header
// line, a task type without text) or a text that does not fit is refused: 0 and an empty text.
#pragma once

#include <cstddef>

#include "common/vcd/config/TaskRecord.h"
#include "common/vcd/config/ZAMConfigRecords.h"

// The script frame into which normalised (32768) coordinates are converted:
// value * (max - min) / 32768.
struct ZamScriptFrame {
  double minX = 0.0;
  double minY = 0.0;
  double maxX = 32768.0;
  double maxY = 32768.0;
};

// The task block of a record: header, "/*" when its flags have no bit 1, the lines of its type
// (1, 2, 6, 40 or 42), "*/" in the same case, "//@}". A detector task takes at most two flow
// directions, one activity and one size, in that order; further options are left out (traced).
std::size_t writeTaskText(const ZamTaskRecord& record, char* buffer, std::size_t room);
// "Line #id := { Point(..) Point(..) [Direction(..)] [DebounceTime(..)] };"
std::size_t writeLineText(const LineSettings& line, const ZamScriptFrame& frame, char* buffer,
                          std::size_t room);
// "Field #id := { Point(..)... [DebounceTime(..)] [ObjectSet(BoundingBox) [SetRelation(Covering)]
// | ObjectSet(FootPoint)] };"
std::size_t writeFieldText(const ImageArea& field, const ZamScriptFrame& frame, char* buffer,
                           std::size_t room);
// "Route #id := { Point(..) Distance(..)... [DebounceTime(..)] [Direction(..)]
// [MinPercentage(..)] [MaxGap(..)] };"
std::size_t writeRouteText(const TrackSettings& route, const ZamScriptFrame& frame, char* buffer,
                           std::size_t room);
