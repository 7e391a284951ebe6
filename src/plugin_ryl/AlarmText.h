#pragma once
// The text form of an alarm entry, as the host reads it through the option "alarmStateInfo":
//   <alarm><start>S.mmm</start><end>S.mmm</end><info>NAME</info><id>N</id>
//   [<oid>N</oid>][<bb><ul x="L" y="T"/><lr x="R" y="B"/></bb>]</alarm>
// Seconds count from 2000-01-01 00:00 UTC. The task name is UTF-8 with the XML special
// characters escaped; the object element appears only with an object id, the box only when its
// left or right value is not 0.

#include <string>
#include <string_view>

#include "plugin_ryl/AlarmInfo.h"

// The text of an entry.
std::string formatAlarmText(const C_AlarmInfo& entry);

// UTF-16 text as UTF-8 element content: "&", "<", ">", '"' and "'" become entities, characters
// that XML 1.0 does not allow (control characters other than tab, line feed and carriage return,
// unpaired surrogates) become U+FFFD.
std::string escapeXmlText(std::u16string_view text);
