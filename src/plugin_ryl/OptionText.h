#pragma once
// The small text forms of the named options: numbers read from a value and written into the
// host's buffer, and lists joined by "|". Numbers are read and written without the process
// locale.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/util/OptionValue.h"

inline constexpr char kOptionSeparator = '|';

// A signed decimal number at the start of the text (leading blanks skipped, as "%d" reads it).
std::optional<std::int32_t> scanDecimal(std::string_view text);
// An unsigned decimal number, as "%llu" reads it (a window handle).
std::optional<std::uint64_t> scanUnsigned(std::string_view text);
// "0x" and one to eight hexadecimal digits, as "0x%08x" reads it.
std::optional<std::uint32_t> scanHexWord(std::string_view text);

// Appends the text when it fits whole with the terminator; otherwise the buffer stays as it was
// and the result is false.
bool appendNumber(OptionValue& out, std::int32_t value);
bool appendHexNumber(OptionValue& out, std::uint32_t value);  // "0x%08x"

// Appends the pieces joined by "|", stopping before the first piece (with its separator) that
// does not fit whole.
void appendJoined(OptionValue& out, const std::vector<std::string>& pieces);

// The pieces of a "|"-joined list (an empty text gives none).
std::vector<std::string_view> splitJoined(std::string_view text);
