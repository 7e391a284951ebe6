#pragma once
// The text form of an alarm entry, as the host reads it through the option "alarmStateInfo":
//   <alarm><start>S.mmm</start><end>S.mmm</end><info>NAME</info><id>N</id>
//   [<oid>N</oid>][<bb><ul x="L" y="T"/><lr x="R" y="B"/></bb>]</alarm>
// Seconds count from 2000-01-01 00:00 UTC. The task name is UTF-8 with the XML special
// characters escaped; the object element appears only with an object id, the box only when its
// left or right value is not 0.

#include <cstddef>
#include <string>
#include <string_view>

#include "plugin_ryl/AlarmInfo.h"

// Writes the text of an entry whose task name is `name` (the record's own text is not read)
// into the buffer, terminated, when it fits with its terminator; otherwise the buffer is left
// empty (first byte 0, when there is room for it). Returns the length of the whole text either
// way. Allocates nothing, so the option handler can answer on the hot path.
std::size_t writeAlarmText(const C_AlarmInfo& entry, std::u16string_view name, char* buffer,
                           std::size_t capacity);

// The text of an entry, with the record's own text as the name.
std::string formatAlarmText(const C_AlarmInfo& entry);

// UTF-16 text as UTF-8 element content: "&", "<", ">", '"' and "'" become entities, characters
// that XML 1.0 does not allow (control characters other than tab, line feed and carriage return,
// unpaired surrogates) become U+FFFD.
std::string escapeXmlText(std::u16string_view text);
