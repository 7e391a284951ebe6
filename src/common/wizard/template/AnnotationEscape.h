#pragma once
// Escaping of the texts inside a value annotation, the comment line "//[...]" that records a
// wizard-built task's answers in front of its script.
//
// The line's structure rests on a few characters (";" after an entry, "=" after a path, "(" and
// ")" around a list, "," between pairs, ":" inside a pair, "[" and "]" around the entries), and
// the rule language ends or reads into the comment at others (a line break ends it, "@" starts a
// task marker, "*" before "/" closes the block comment of a disabled task). Those characters,
// every other control character and the escape character "%" itself are written as "%" and two
// upper-case hexadecimal digits, so that a key or value comes back exactly as written and never
// becomes script text. Reading decodes only those sequences and keeps any other text as it
// stands, so annotations written before escaping existed (which hold none of the characters)
// read the same.

#include "common/util/cstring.h"

// The text with every character of the set above escaped; the text itself (sharing its buffer)
// when it holds none.
cstring escapeAnnotationText(const cstring& text);

// The text with every "%XX" that escapeAnnotationText writes decoded; the text itself when it
// holds none.
cstring unescapeAnnotationText(const cstring& text);
