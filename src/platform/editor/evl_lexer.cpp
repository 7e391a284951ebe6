/*
 * Colours text line by line and derives fold levels from task annotations in line comments.
 * colourise walks the document's lines and hands each to styleLine, which first finishes a block
 * comment left open by the line before, then asks token for one piece after another and paints it
 * through LineText. What a line passes on, its comment state and task depth, is stored per line in
 * m_lines. linesChanged must keep that table in step with edits, because colourise resumes from
 * the stored states and compares new ones with them to stop early.
 */
#include "platform/editor/evl_lexer.h"

#include <algorithm>
#include <cstring>

#include "platform/editor/scintilla.h"

namespace platform::editor {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool isWordChar(char c) { return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// One line of text with its style bytes; a line's line end characters stand at its end.
class EvlLexer::LineText {
 public:
  LineText(const char* text, Position length, unsigned char* styles, unsigned char mask)
      : m_text(text), m_length(length), m_styles(styles), m_mask(mask) {
    // Line end characters are cut from the content but not from the length: "ab\r\n" has length 4
    // and content end 2.
    m_contentEnd = length;
    while (m_contentEnd > 0 && (text[m_contentEnd - 1] == '\n' || text[m_contentEnd - 1] == '\r')) --m_contentEnd;
  }

  Position length() const { return m_length; }
  Position contentEnd() const { return m_contentEnd; }
  // Reading past the end gives '\0', which is no digit, blank or word character, so callers can
  // look ahead and scan without bounds checks.
  char at(Position p) const { return p < m_length ? m_text[p] : '\0'; }
  bool startsWith(Position p, const char* word) const {
    const auto n = static_cast<Position>(std::strlen(word));
    return p + n <= m_length && std::memcmp(m_text + p, word, static_cast<std::size_t>(n)) == 0;
  }
  std::string_view view(Position from, Position to) const {
    return std::string_view(m_text + from, static_cast<std::size_t>(to - from));
  }
  // Only the bits in the mask change. With mask 0x1F, a byte 0xE5 painted with style 2 becomes
  // 0xE2.
  void paint(Position from, Position to, unsigned char style) const {
    const auto keep = static_cast<unsigned char>(~m_mask);
    const auto put = static_cast<unsigned char>(style & m_mask);
    for (Position i = from; i < to; ++i) m_styles[i] = static_cast<unsigned char>((m_styles[i] & keep) | put);
  }

  // End of a block comment whose text starts at `from`: after its "*/", or the line's end.
  Position blockCommentEnd(Position from, bool& closed) const {
    for (Position p = from; p + 1 < m_length; ++p) {
      if (m_text[p] == '*' && m_text[p + 1] == '/') {
        closed = true;
        return p + 2;
      }
    }
    closed = false;
    return m_length;
  }

  // Counts the task headers ("@Task" ... "{") and task ends ("@}") of a line comment's text.
  void countAnnotations(Position from, int& headers, int& ends) const {
    // A header counts only once its '{' is found on the same line. Until then "@}" is not looked
    // for, as the scan is inside the header.
    bool inHeader = false;
    Position p = from;
    while (p < m_contentEnd) {
      if (!inHeader) {
        // Only an '@' can start an annotation.
        const void* at = std::memchr(m_text + p, '@', static_cast<std::size_t>(m_contentEnd - p));
        if (at == nullptr) return;
        p = static_cast<const char*>(at) - m_text;
        if (startsWith(p, "@Task")) {
          inHeader = true;
          p += 5;
        } else if (startsWith(p, "@}")) {
          ++ends;
          p += 2;
        } else {
          ++p;
        }
        continue;
      }
      if (m_text[p] == '"') {
        // A quoted task name is skipped whole, braces and all.
        const void* close = std::memchr(m_text + p + 1, '"', static_cast<std::size_t>(m_contentEnd - p - 1));
        // With no closing quote only the quote itself is skipped, so a later '{' still completes
        // the header.
        p = close != nullptr ? static_cast<const char*>(close) - m_text + 1 : p + 1;
      } else if (m_text[p] == '{') {
        ++headers;
        inHeader = false;
        ++p;
      } else {
        ++p;
      }
    }
  }

  // Digits from `p`, then a fraction when a '.' and a digit follow.
  Position numberEnd(Position p) const {
    while (isDigit(at(p))) ++p;
    // The dot belongs to the number only before a digit: "3.14" is one number, while "3." is a
    // number and then an operator.
    if (at(p) == '.' && isDigit(at(p + 1))) {
      p += 2;
      while (isDigit(at(p))) ++p;
    }
    return p;
  }

  Position wordEnd(Position p) const {
    while (p < m_length && isWordChar(m_text[p])) ++p;
    return p;
  }

 private:
  const char* m_text;
  Position m_length;
  Position m_contentEnd = 0;
  unsigned char* m_styles;
  unsigned char m_mask;
};

namespace {

bool allDigits(std::string_view word) {
  return std::all_of(word.begin(), word.end(), [](char c) { return isDigit(c); });
}

bool isHexNumber(std::string_view word) {
  // Exactly four hex digits must follow the prefix: "0x00FF" is a number, but "0x1F" goes on to
  // the keyword test as a word.
  return word.size() == 6 && word[0] == '0' && (word[1] == 'x' || word[1] == 'X') &&
         std::all_of(word.begin() + 2, word.end(), [](char c) { return isHexDigit(c); });
}

bool isTwoCharOperator(char a, char b) {
  return (a == ':' && b == '=') || (a == '=' && b == '=') || (a == '!' && b == '=') || (a == '|' && b == '|') ||
         (a == '&' && b == '&');
}

}  // namespace

EvlLexer::EvlLexer() = default;

void EvlLexer::setKeywords(std::string_view list) {
  // The keywords are views into this copy, so it must not change without the list being rebuilt,
  // as happens here.
  m_keywordText.assign(list);
  m_keywords.clear();
  m_keywordLengths.reset();
  const std::string_view text(m_keywordText);
  std::size_t p = 0;
  while (p < text.size()) {
    while (p < text.size() && isBlank(text[p])) ++p;
    std::size_t end = p;
    while (end < text.size() && !isBlank(text[end])) ++end;
    if (end > p) {
      m_keywords.push_back(text.substr(p, end - p));
      // A word of 5 letters sets bit 5; those of 63 or more share the last bit, so the length test
      // can let a word through but never rejects a keyword.
      m_keywordLengths.set(std::min<std::size_t>(end - p, kLongKeyword));
    }
    p = end;
  }
  // isKeyword uses a binary search, which needs this order.
  std::sort(m_keywords.begin(), m_keywords.end());
}

bool EvlLexer::isKeyword(std::string_view word) const {
  // Most words have a length that no keyword has.
  if (!m_keywordLengths.test(std::min<std::size_t>(word.size(), kLongKeyword))) return false;
  return std::binary_search(m_keywords.begin(), m_keywords.end(), word);
}

void EvlLexer::reset(Position lineCount) { m_lines.assign(static_cast<std::size_t>(lineCount), LineState{}); }

void EvlLexer::linesChanged(const LineChange& change) {
  // Entry i holds line i's end state; the lines from change.first on were replaced.
  const auto first = static_cast<std::size_t>(std::min<Position>(change.first, static_cast<Position>(m_lines.size())));
  const auto removed = std::min(static_cast<std::size_t>(change.removed), m_lines.size() - first);
  m_lines.erase(m_lines.begin() + static_cast<std::ptrdiff_t>(first),
                m_lines.begin() + static_cast<std::ptrdiff_t>(first + removed));
  // With 10 entries, first 3, one removed and two added, entries 3 and 4 become unknown and the
  // old entry 4 moves to 5 with its state kept, ready for the early stop.
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(first), static_cast<std::size_t>(change.added), LineState{});
  // The line before the first replaced one changed as well (its end moved).
  if (first > 0) m_lines[first - 1].inside = kUnknown;
}

// The token (or blank run, or comment) that starts at p: where it ends and its style. A block
// comment that the line does not close leaves `result.inside` set.
EvlLexer::Token EvlLexer::token(const LineText& line, Position p, LineResult& result) const {
  // Each branch returns an end beyond the start, which keeps the loop in styleLine moving. The
  // order matters: comments and signed numbers must be tried before the operator fallback at the
  // end.
  const char c = line.at(p);
  const char next = line.at(p + 1);
  if (isBlank(c)) {
    Position end = p + 1;
    while (end < line.length() && isBlank(line.at(end))) ++end;
    return {end, evl::kDefault};
  }
  if (c == '/' && next == '/') {
    line.countAnnotations(p + 2, result.headers, result.ends);
    const bool annotated = result.headers > 0 || result.ends > 0;
    // The comment stops before the line end characters, which then form a blank run of their own
    // in the default style.
    return {std::max(line.contentEnd(), p + 2), annotated ? evl::kTaskAnnotation : evl::kLineComment};
  }
  if (c == '/' && next == '*') {
    const bool doc = line.at(p + 2) == '*' && line.at(p + 3) != '/';
    bool closed = false;
    const Position end = line.blockCommentEnd(p + 2, closed);
    if (!closed) result.inside = doc ? kInDocBlock : kInBlock;
    return {end, doc ? evl::kDocComment : evl::kComment};
  }
  if (c == '"') {
    // A backslash has no special meaning: the next quote ends the string. An open string stops at
    // the content end, and the next line starts outside it.
    Position end = p + 1;
    while (end < line.contentEnd() && line.at(end) != '"') ++end;
    const bool closed = end < line.contentEnd();
    return {closed ? end + 1 : end, closed ? evl::kString : evl::kOpenString};
  }
  if (c == '#' && isDigit(next)) {
    Position end = p + 1;
    while (isDigit(line.at(end))) ++end;
    return {end, evl::kNumber};
  }
  // The sign is taken whatever stands before it, so "a-1" gives the word "a" and the number "-1".
  if ((c == '+' || c == '-') && isDigit(next)) return {line.numberEnd(p + 1), evl::kNumber};
  if (isWordChar(c)) {
    const Position end = line.wordEnd(p);
    const std::string_view word = line.view(p, end);
    // numberEnd runs again from the start to take in a fraction, which the word's end excludes:
    // "12.5" has the word "12".
    if (allDigits(word)) return {line.numberEnd(p), evl::kNumber};
    if (isHexNumber(word)) return {end, evl::kNumber};
    return {end, isKeyword(word) ? evl::kKeyword : evl::kIdentifier};
  }
  return {isTwoCharOperator(c, next) ? p + 2 : p + 1, evl::kOperator};
}

EvlLexer::LineResult EvlLexer::styleLine(const char* text, Position length, unsigned char* styles, unsigned char mask,
                                          unsigned char inside) const {
  const LineText line(text, length, styles, mask);
  LineResult result;
  Position p = 0;
  if (inside != kOutside) {
    bool closed = false;
    const Position end = line.blockCommentEnd(0, closed);
    line.paint(0, end, inside == kInDocBlock ? evl::kDocComment : evl::kComment);
    if (!closed) {
      // The kind of comment is passed on unchanged, so later lines of a documentation comment keep
      // its style.
      result.inside = inside;
      return result;
    }
    p = end;
  }
  while (p < length) {
    const Token t = token(line, p, result);
    line.paint(p, t.end, t.style);
    p = t.end;
  }
  return result;
}

Position EvlLexer::colourise(TextDocument& document, unsigned char mask, Position fromLine, Position to,
                             Position quietFrom) {
  const Position lineCount = document.lineCount();
  if (static_cast<Position>(m_lines.size()) != lineCount) m_lines.resize(static_cast<std::size_t>(lineCount));
  // The clamp needs a document of at least one line.
  Position line = std::clamp<Position>(fromLine, 0, lineCount - 1);
  // Start after a line whose end state is known.
  while (line > 0 && m_lines[static_cast<std::size_t>(line - 1)].inside == kUnknown) --line;
  unsigned char inside = line > 0 ? m_lines[static_cast<std::size_t>(line - 1)].inside : kOutside;
  int depth = line > 0 ? m_lines[static_cast<std::size_t>(line - 1)].depth : 0;
  Position styledTo = document.lineStart(line);
  while (line < lineCount) {
    const Position start = document.lineStart(line);
    const Position end = line + 1 < lineCount ? document.lineStart(line + 1) : document.length();
    const Position length = end - start;
    // An empty line, such as the last one after a final line break, has nothing to style and just
    // passes the comment state on.
    const LineResult r = length > 0 ? styleLine(document.textRange(start, length), length,
                                                document.styleRange(start, length), mask, inside)
                                     : LineResult{inside, 0, 0};
    LineState& state = m_lines[static_cast<std::size_t>(line)];
    const LineState before = state;
    state.inside = r.inside;
    // The level uses the depth before the line. A header at depth 0 gets the base level with the
    // header flag, its body and its "@}" line get base + 1, and the line after is back at the
    // base.
    state.level = SC_FOLDLEVELBASE + depth + (r.headers > 0 ? SC_FOLDLEVELHEADERFLAG : 0);
    // An end without a header must not push the depth below zero, or the levels after it would
    // drop under the base.
    state.depth = std::max(0, depth + r.headers - r.ends);
    inside = r.inside;
    depth = state.depth;
    styledTo = end;
    ++line;
    // The depth is compared too: a new header may leave the colours below alone yet shifts their
    // fold levels. An unknown old state never matches, so lines not yet styled do not stop the
    // run.
    if (end >= to && quietFrom >= 0 && end > quietFrom && before.inside == state.inside && before.depth == state.depth) {
      break;
    }
  }
  return line >= lineCount ? document.length() : styledTo;
}

int EvlLexer::foldLevel(Position line) const {
  // colourise stores levels even with folding off, so switching folding on needs no new styling.
  if (!m_folding || line < 0 || line >= static_cast<Position>(m_lines.size())) return SC_FOLDLEVELBASE;
  const LineState& state = m_lines[static_cast<std::size_t>(line)];
  return state.inside == kUnknown ? SC_FOLDLEVELBASE : state.level;
}

}  // namespace platform::editor
