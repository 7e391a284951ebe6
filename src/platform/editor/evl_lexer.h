#pragma once
// The "evl" lexer: colours task scripts of the rule language. It cuts the text where the rule
// language's scanner cuts it into tokens, and gives each token and each piece between tokens a
// style:
//   0  white space                     6  a string, quotes included
//   1  a block comment                 7  a string that a line end breaks off
//   2  a line comment                  10 an operator or any other single character
//   3  a block comment opened by "/**" 11 a word that is not a keyword
//   4  a number or a "#" reference     15 a line comment holding a task header ("@Task ... {")
//   5  a keyword (keyword set 0)          or a task end ("@}")
// With folding on, a task block (a header line to its end line) is one fold level deeper than
// the text around it; the header line carries the header flag.
//
// Styling runs line by line and keeps the state at each line end (inside a block comment or
// not, and the task depth), so that after an edit it starts at the edited line and stops at the
// first later line whose end state is what it was before.

#include <bitset>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/editor/text_document.h"

namespace platform::editor {

namespace evl {
constexpr unsigned char kDefault = 0;
constexpr unsigned char kComment = 1;
constexpr unsigned char kLineComment = 2;
constexpr unsigned char kDocComment = 3;
constexpr unsigned char kNumber = 4;
constexpr unsigned char kKeyword = 5;
constexpr unsigned char kString = 6;
constexpr unsigned char kOpenString = 7;
constexpr unsigned char kOperator = 10;
constexpr unsigned char kIdentifier = 11;
constexpr unsigned char kTaskAnnotation = 15;
}  // namespace evl

class EvlLexer {
 public:
  EvlLexer();

  // Keyword set 0: words separated by blanks.
  void setKeywords(std::string_view list);
  bool isKeyword(std::string_view word) const;
  void setFolding(bool on) { m_folding = on; }
  bool folding() const { return m_folding; }

  // Forgets every line's state (all lines are styled again).
  void reset(Position lineCount);
  // Follows an edit of the document's line index.
  void linesChanged(const LineChange& change);

  // Styles whole lines from `fromLine` into the bits of `mask`, at least up to the position
  // `to`; once past `quietFrom` (-1: never), it stops after a line whose end state equals the
  // state stored for it. Returns the position up to which the text is styled.
  Position colourise(TextDocument& document, unsigned char mask, Position fromLine, Position to, Position quietFrom);

  // The fold level of a line (SC_FOLDLEVELBASE when folding is off or the line is not styled).
  int foldLevel(Position line) const;

 private:
  struct LineState {
    unsigned char inside = kUnknown;  // state at the line end: kOutside, kInBlock, kInDocBlock
    int depth = 0;                    // task depth after the line
    int level = 0;                    // fold level of the line
  };
  static constexpr unsigned char kOutside = 0;
  static constexpr unsigned char kInBlock = 1;
  static constexpr unsigned char kInDocBlock = 2;
  static constexpr unsigned char kUnknown = 0xFF;

  struct LineResult {
    unsigned char inside = kOutside;
    int headers = 0;  // task headers on the line
    int ends = 0;     // task ends on the line
  };
  LineResult styleLine(const char* text, Position length, unsigned char* styles, unsigned char mask,
                       unsigned char inside) const;
  class LineText;
  struct Token {
    Position end;
    unsigned char style;
  };
  Token token(const LineText& line, Position p, LineResult& result) const;

  std::string m_keywordText;
  std::vector<std::string_view> m_keywords;  // sorted, into m_keywordText
  static constexpr std::size_t kLongKeyword = 63;
  std::bitset<kLongKeyword + 1> m_keywordLengths;  // lengths that keywords have (63: 63 or more)
  bool m_folding = false;
  std::vector<LineState> m_lines;
};

}  // namespace platform::editor
