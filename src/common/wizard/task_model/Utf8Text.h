// Measuring and cutting UTF-8 text in the units the editors count: UTF-16 code units (a
// character beyond U+FFFF counts two). A byte that does not start a complete sequence counts as
// one unit of its own, as a converter would turn it into one replacement character.
#pragma once

#include <cstddef>

// UTF-16 units of the first `bytes` bytes of text.
std::size_t utf16Length(const char* text, std::size_t bytes);

// The longest prefix of the first `bytes` bytes that ends on a character boundary and holds at
// most `maxUnits` UTF-16 units and at most `maxBytes` bytes; returns its length in bytes.
std::size_t utf8Prefix(const char* text, std::size_t bytes, std::size_t maxUnits,
                       std::size_t maxBytes);
