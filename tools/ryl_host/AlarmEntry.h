// An alarm entry as the plug-in hands it out through the option "alarmStateInfo" (one
// "<alarm>...</alarm>" text), read back into its fields and written as a text line or a JSON
// line.
#pragma once

#include <cstdint>
#include <string>

struct AlarmEntry {
  // Begin and end: whole seconds since 2000-01-01 00:00 UTC and milliseconds.
  std::uint32_t beginSeconds = 0;
  std::uint32_t beginMilliseconds = 0;
  std::uint32_t endSeconds = 0;
  std::uint32_t endMilliseconds = 0;
  std::string info;             // the task's name (UTF-8, XML escapes resolved)
  std::uint32_t id = 0;         // the task id
  std::uint32_t objectId = 0;   // 0: none
  bool hasBox = false;          // the object's box, in 1/255 of the image
  std::uint32_t left = 0, top = 0, right = 0, bottom = 0;
};

// False when the text is not an alarm entry of that form.
bool parseAlarmEntry(const std::string& text, AlarmEntry& out);

// "YYYY-MM-DDThh:mm:ss.mmmZ" of a time in seconds since 2000 and milliseconds.
std::string isoTimeOf(std::uint32_t seconds2000, std::uint32_t milliseconds);

// One line, without its line end:
//   alarm <begin> .. <end> task <id> "<name>"[ object <oid>][ box <l>,<t>,<r>,<b>]
std::string alarmTextLine(const AlarmEntry& entry);
// One JSON object, without its line end: start, end (ISO times), info, id, and oid and bb
// ([left, top, right, bottom]) when the entry has them.
std::string alarmJsonLine(const AlarmEntry& entry);
