// Writers of rule-script text from task records and geometry records. Each formats into the
// caller's buffer with snprintf semantics (never more than `room` bytes, the text ended by a
// zero byte) and returns the number of characters written.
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
// (1, 2, 6, 40 or 42), "*/" in the same case, "//@}".
std::size_t writeTaskText(const ZamTaskRecord& record, char* buffer, std::size_t room);
// "Line #id := { Point(..) Point(..) [Direction(..)] [DebounceTime(..)] };"
std::size_t writeLineText(const LineSettings& line, const ZamScriptFrame& frame, char* buffer,
                          std::size_t room);
// "Field #id := { Point(..)... [DebounceTime(..)] [ObjectSet(..)] ... };"
std::size_t writeFieldText(const ImageArea& field, const ZamScriptFrame& frame, char* buffer,
                           std::size_t room);
// "Route #id := { Point(..) Distance(..)... [Direction(..)] [MinPercentage(..)] [MaxGap(..)]
// [DebounceTime(..)] };"
std::size_t writeRouteText(const TrackSettings& route, const ZamScriptFrame& frame, char* buffer,
                           std::size_t room);
