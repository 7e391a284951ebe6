// Value records of the rule-language front end: number records, ranges, source locations and
// the semantic value that the scanner and the parser pass to the actions.
#pragma once

#include <cstdint>

// Handles that the parser actions return and receive. In the declaring pass a handle may carry
// a small number (an expression's type); in the building pass it is the address of a node, a
// list or a range. 0 means none.
using T_ParserHandle = std::uintptr_t;

// Kinds of a number record (and the types of number expressions).
enum E_ParserNumberKind : std::uint32_t {
  kNumberUnsigned = 1,    // unsigned integer
  kNumberNegative = 2,    // negative (signed) integer
  kNumberFloat = 3,       // 32-bit float, value holds its bits
  kNumberAngle = 4,       // angle in degrees (float)
  kNumberObjectId = 5,    // object identifier
  kNumberOpenUpper = 19,  // "*" as an upper bound
  kNumberOpenLower = 20,  // "*" as a lower bound
};

// A number of the script: kind and 32 bits of value (integer, or the bits of a float).
struct T_ParserNumber {
  std::uint32_t kind;
  std::uint32_t value;
};

// A range of two number records, as "within" and the counter limits take it.
struct T_ParserRange {
  T_ParserNumber lower;
  T_ParserNumber upper;
};

// A place in the script text. Offsets count characters from 0; lines and columns from 1. The
// "last" triple is the position after a token, the "first" triple where its run of text began.
struct T_ParserLocation {
  std::int32_t first_offset;
  std::int32_t first_line;
  std::int32_t first_column;
  std::int32_t last_offset;
  std::int32_t last_line;
  std::int32_t last_column;
};

// The start of a text: offsets 0, lines and columns 1.
constexpr T_ParserLocation kParserLocationStart = {0, 1, 1, 0, 1, 1};

// Semantic value of a token or a grammar symbol: four words. Numbers carry kind and value in
// words 0 and 1; a task header carries type, version, index and the kept name; nonterminals
// carry an action's handle in word 0 and, where the grammar says so, a second result in word 1.
struct T_ParserValue {
  T_ParserHandle word[4];
};

// Reads the number record that words 0 and 1 of a value carry.
inline T_ParserNumber parserNumberOf(const T_ParserValue& value) {
  return T_ParserNumber{static_cast<std::uint32_t>(value.word[0]),
                        static_cast<std::uint32_t>(value.word[1])};
}
