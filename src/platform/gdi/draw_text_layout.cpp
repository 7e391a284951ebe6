/*
 * Lays text out in stages: it is split at line ends, stripped of prefix marks, given blanks for
 * tabs, then wrapped or taken as one line, and last shortened by an ellipsis. Widths are measured
 * after stripping and expanding, so they belong to the text as drawn. No state is kept between
 * calls.
 */
#include <algorithm>

#include "platform/gdi/draw_text.h"
#include "platform/gdi/gdi_types.h"

namespace platform {

namespace {

struct Paragraph {
  std::u16string text;
  int underline = -1;
};

// The pieces are views into the caller's text. What follows the last line end is added even when
// empty, so "a\r\n" gives "a" and "", and an empty text gives one empty line.
std::vector<std::u16string_view> splitLines(std::u16string_view text, bool single) {
  std::vector<std::u16string_view> out;
  if (single) {
    out.push_back(text);
    return out;
  }
  std::size_t begin = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != u'\r' && text[i] != u'\n') continue;
    out.push_back(text.substr(begin, i - begin));
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    begin = i + 1;
  }
  out.push_back(text.substr(begin));
  return out;
}

// The underline index is the output's length so far: "A&&B&C" becomes "A&BC" with index 3. A later
// mark replaces an earlier one, and a lone '&' at the end is dropped.
Paragraph stripPrefixes(std::u16string_view line, unsigned format) {
  Paragraph p;
  if (format & DT_NOPREFIX) {
    p.text.assign(line);
    return p;
  }
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == u'&' && i + 1 < line.size()) {
      ++i;
      if (line[i] != u'&' && !(format & DT_HIDEPREFIX)) p.underline = static_cast<int>(p.text.size());
    } else if (line[i] == u'&') {
      continue;
    }
    p.text.push_back(line[i]);
  }
  return p;
}

std::u16string expandTabs(const ScaledFont& font, const std::u16string& text) {
  const int stop = 8 * std::max(1, font.metrics().averageWidth);
  const int blank = std::max(1, font.advance(u' '));
  std::u16string out;
  int width = 0;
  for (char16_t c : text) {
    if (c != u'\t') {
      out.push_back(c);
      width += font.advance(c);
      continue;
    }
    // Even exactly on a stop a tab moves on to the next. With stops every 48 pixels and blanks of
    // 6, a tab at 36 adds two blanks.
    const int next = (width / stop + 1) * stop;
    while (width < next) {
      out.push_back(u' ');
      width += blank;
    }
  }
  return out;
}

int widthWithoutTrailingBlanks(const ScaledFont& font, std::u16string_view text) {
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == u' ') --end;
  return font.width(text.substr(0, end));
}

// Breaks a paragraph into lines at blanks.
std::vector<TextLine> wrap(const ScaledFont& font, const Paragraph& p, int boxWidth) {
  std::vector<TextLine> lines;
  const std::u16string& s = p.text;
  std::size_t lineStart = 0;
  std::size_t i = 0;
  TextLine current;
  while (i < s.size()) {
    std::size_t end = i;
    while (end < s.size() && s[end] != u' ') ++end;
    while (end < s.size() && s[end] == u' ') ++end;
    const std::u16string_view candidate(s.data() + lineStart, end - lineStart);
    // The test on lineStart keeps an overlong first word from leaving an empty line before it. At
    // 10 pixels a character and a box of 60, "aa bb cc" keeps "aa bb " (60) and breaks before "cc"
    // (80).
    if (end > i && lineStart < i && font.width(candidate) > boxWidth) {
      current.text = s.substr(lineStart, i - lineStart);
      lines.push_back(current);
      lineStart = i;
    }
    i = end;
  }
  current.text = s.substr(lineStart);
  lines.push_back(current);
  // The lines join up to the whole paragraph, blanks included, so a running offset turns its
  // underline index into a line's own.
  std::size_t offset = 0;
  for (TextLine& line : lines) {
    if (p.underline >= static_cast<int>(offset) && p.underline < static_cast<int>(offset + line.text.size())) {
      line.underline = p.underline - static_cast<int>(offset);
    }
    offset += line.text.size();
    line.width = widthWithoutTrailingBlanks(font, line.text);
  }
  return lines;
}

void applyEllipsis(const ScaledFont& font, TextLine& line, int boxWidth, bool atWords) {
  if (line.width <= boxWidth) return;
  static const std::u16string dots = u"...";
  const int room = boxWidth - font.width(dots);
  const std::vector<int> widths = font.prefixWidths(line.text);
  // Both halves of a surrogate pair have the same prefix width, so the cut can't part them. At 5
  // pixels a character and a box of 45, room is 30 and "ab cde fgh" keeps 6.
  std::size_t keep = 0;
  while (keep < line.text.size() && widths[keep + 1] <= room) ++keep;
  if (atWords) {
    // Those 6 characters back up to 3, just after the blank, and dropping it gives "ab...". With
    // no blank to find, the cut stays inside the word.
    std::size_t blank = keep;
    while (blank > 0 && line.text[blank - 1] != u' ') --blank;
    if (blank > 0) keep = blank;
    while (keep > 0 && line.text[keep - 1] == u' ') --keep;
  }
  line.text = line.text.substr(0, keep) + dots;
  line.width = font.width(line.text);
  if (line.underline >= static_cast<int>(keep)) line.underline = -1;
  line.cut = true;
}

}  // namespace

TextLayout layOutText(const ScaledFont& font, std::u16string_view text, int boxWidth, unsigned format) {
  TextLayout layout;
  layout.lineHeight = font.metrics().height() + ((format & DT_EXTERNALLEADING) ? font.metrics().externalLeading : 0);
  const bool single = (format & DT_SINGLELINE) != 0;
  for (std::u16string_view raw : splitLines(text, single)) {
    Paragraph p = stripPrefixes(raw, format);
    if (format & DT_EXPANDTABS) p.text = expandTabs(font, p.text);
    std::vector<TextLine> lines;
    if ((format & DT_WORDBREAK) && !single) {
      lines = wrap(font, p, boxWidth);
    } else {
      TextLine line;
      line.text = p.text;
      line.underline = p.underline;
      line.width = font.width(line.text);
      lines.push_back(std::move(line));
    }
    for (TextLine& line : lines) {
      if (format & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) {
        applyEllipsis(font, line, boxWidth, false);
      } else if (format & DT_WORD_ELLIPSIS) {
        applyEllipsis(font, line, boxWidth, true);
      }
      layout.width = std::max(layout.width, line.width);
      layout.lines.push_back(std::move(line));
    }
  }
  return layout;
}

}  // namespace platform
