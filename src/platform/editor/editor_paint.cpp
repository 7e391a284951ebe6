/*
 * Paints the visible part of the editor, one display line at a time from the layout's top line
 * down, then fills the rows left below the text. Each row goes down in layers: backgrounds,
 * selection, text, indicators, caret, and last the margins. Horizontal places come from the x
 * table that the layout measured, so text, selection and caret agree with each other. Nothing is
 * kept between two paintings.
 */
#include "platform/editor/editor_paint.h"

#include <algorithm>
#include <string>
#include <vector>

#include "platform/codepage.h"
#include "platform/gdi/gdi.h"

namespace platform::editor {

namespace {

constexpr int kNumberPadding = 3;

// An opaque ExtTextOutW without text fills the rectangle with the background colour, so no brush
// is needed. It leaves that colour set in the DC.
void fill(HDC dc, RECT rect, COLORREF colour) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &rect, nullptr, 0, nullptr);
}

// One display line of a measured document line, drawn at `top`.
class RowPainter {
 public:
  // All but the DC and the current line's data are references to the caller's objects, so a
  // painter must not outlive the call that made it.
  RowPainter(HDC dc, const RECT& client, TextDocument& document, EditorLook& look, const EditorLayout& layout,
             const PaintState& state)
      : m_dc(dc), m_client(client), m_document(document), m_look(look), m_layout(layout), m_state(state) {}

  void paint(const LineLayout& line, std::size_t subline, int top) {
    m_line = &line;
    m_from = line.sublines[subline];
    m_to = line.sublineEnd(subline);
    m_last = subline + 1 == line.sublines.size();
    m_top = top;
    // Moves the display line's first byte to the left edge of the text. With textLeft 17, no
    // scrolling and x[m_from] = 200 the origin is -183, and xAt(m_from) is 17 again.
    m_originX = m_look.textLeft() - m_layout.xOffset() - line.x[static_cast<std::size_t>(m_from)];
    // An empty line has null pointers here; runs() then finds no bytes, so they are not read.
    m_text = line.length > 0 ? m_document.textRange(line.start, line.length) : nullptr;
    m_styles = line.length > 0 ? m_document.styleRange(line.start, line.length) : nullptr;
    backgrounds();
    selection();
    text();
    indicators();
    caret();
  }

 private:
  int xAt(Position offset) const { return m_originX + m_line->x[static_cast<std::size_t>(offset)]; }
  // Drops the indicator bits: with 5 style bits, 0x43 is style 3.
  int styleAt(Position offset) const { return m_styles[offset] & m_look.styleMask(); }
  int bottom() const { return m_top + m_look.lineHeight(); }

  // Calls `run(from, to)` for each run of bytes in [m_from, m_to) that `key` gives one value.
  template <typename Key, typename Run>
  void runs(Key key, Run run) const {
    Position p = m_from;
    while (p < m_to) {
      // A run has at least its first byte, so the loop moves on with each turn.
      Position q = p + 1;
      while (q < m_to && key(q) == key(p)) ++q;
      run(p, q);
      p = q;
    }
  }

  void backgrounds() const {
    const COLORREF back = m_look.style(STYLE_DEFAULT).back;
    fill(m_dc, RECT{m_look.textLeft(), m_top, m_client.right, bottom()}, back);
    runs([&](Position p) { return styleAt(p); },
         [&](Position p, Position q) {
           const COLORREF own = m_look.style(styleAt(p)).back;
           // The whole row already has the default background, so runs of the same colour need no
           // second fill.
           if (own != back) fill(m_dc, RECT{xAt(p), m_top, xAt(q), bottom()}, own);
         });
  }

  void selection() const {
    const Position start = m_line->start;
    // Document positions become offsets in the line. They are negative or too large if the
    // selection goes beyond the line, and are cut to this display line.
    const Position from = std::max(m_state.selectionStart - start, m_from);
    const Position to = std::min(m_state.selectionEnd - start, m_to);
    if (from < to) fill(m_dc, RECT{xAt(from), m_top, xAt(to), bottom()}, kSelectionBack);
    // A selected line end shows as a blank's width of selection after the text.
    const Position end = start + m_line->length;
    // For a line whose text ends at 14, a selection of 12 to 15 includes the line end and gets the
    // blank; 12 to 14 does not. On a wrapped line the blank belongs to its last display line.
    if (m_last && m_state.selectionStart <= end && m_state.selectionEnd > end) {
      fill(m_dc, RECT{xAt(m_line->length), m_top, xAt(m_line->length) + m_look.spaceWidth(), bottom()}, kSelectionBack);
    }
  }

  void text() {
    // Otherwise each character cell would paint over the backgrounds and the selection beneath.
    SetBkMode(m_dc, TRANSPARENT);
    // Style numbers are not negative, so -1 cuts the runs at tabs. A tab draws nothing; its width
    // is already in the x table.
    runs([&](Position p) { return m_text[p] == '\t' ? -1 : styleAt(p); },
         [&](Position p, Position q) {
           if (m_text[p] != '\t') textRun(p, q);
         });
  }

  void textRun(Position from, Position to) {
    const bool utf8 = m_document.utf8();
    m_units.clear();
    m_advances.clear();
    for (Position p = from; p < to;) {
      int bytes = 1;
      char32_t c = static_cast<unsigned char>(m_text[p]);
      if (c < 0x20 || c == 0x7F) {
        c = 0xFFFD;
      } else if (c >= 0x80 && utf8) {
        const auto* s = reinterpret_cast<const unsigned char*>(m_text + p);
        // The decoder gets at most 4 bytes and none past the line's end. An invalid byte is drawn
        // as U+FFFD on its own, and decoding resumes at the next byte.
        const Utf8Sequence sequence = decodeUtf8Sequence(s, s + std::min<Position>(4, m_line->length - p));
        c = sequence.valid ? sequence.codePoint : 0xFFFD;
        bytes = sequence.valid ? sequence.length : 1;
      }
      const int advance = xAt(p + bytes) - xAt(p);
      // ExtTextOutW wants one advance per UTF-16 unit, so the first surrogate carries the width
      // and the second 0. U+1F600 becomes D83D DE00.
      if (c >= 0x10000) {
        m_units.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
        m_units.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
        m_advances.push_back(advance);
        m_advances.push_back(0);
      } else {
        m_units.push_back(static_cast<char16_t>(c));
        m_advances.push_back(advance);
      }
      p += bytes;
    }
    const int style = styleAt(from);
    const StyleLook& look = m_look.style(style);
    const HGDIOBJ old = SelectObject(m_dc, m_look.font(style));
    SetTextColor(m_dc, look.fore);
    // Puts fonts of different size on one baseline: with a line ascent of 14 and a font ascent of
    // 11 the text starts 3 pixels lower.
    const int y = m_top + m_look.ascent() - m_look.metrics(style).metrics().ascent;
    ExtTextOutW(m_dc, xAt(from), y, 0, nullptr, m_units.data(), static_cast<UINT>(m_units.size()), m_advances.data());
    SelectObject(m_dc, old);
  }

  void indicators() const {
    const int bits = m_look.styleBits();
    // The bits above the style number belong to indicators 0, 1, 2 in turn: with 5 style bits,
    // bits 5 to 7; with 8, no indicator is left.
    for (int bit = bits; bit < 8; ++bit) {
      const auto flag = static_cast<unsigned char>(1u << bit);
      const IndicatorLook& indicator = m_look.indicator(bit - bits);
      // The key looks at this one bit, so a mark runs on unbroken where the style changes under
      // it.
      runs([&](Position p) { return (m_styles[p] & flag) != 0; },
           [&](Position p, Position q) {
             if (m_styles[p] & flag) indicatorShape(indicator, xAt(p), xAt(q));
           });
    }
  }

  void indicatorShape(const IndicatorLook& indicator, int left, int right) const {
    if (indicator.style == INDIC_HIDDEN || right <= left) return;
    // The marks lie in the rows under the text's baseline, inside the line.
    const int base = m_top + m_look.ascent();
    const int low = std::min(base + 2, bottom() - 1);
    const HPEN pen = CreatePen(PS_SOLID, 1, indicator.fore);
    const HGDIOBJ old = SelectObject(m_dc, pen);
    if (indicator.style == INDIC_SQUIGGLE) {
      m_points.clear();
      // A zigzag with a point every 2 pixels: from 10 to 15 the points are at x 10, 12 and 14, in
      // the rows base, low, base.
      for (int x = left, i = 0; x <= right; x += 2, ++i) m_points.push_back(POINT{x, i % 2 == 0 ? base : low});
      Polyline(m_dc, m_points.data(), static_cast<int>(m_points.size()));
    } else {
      const int y = std::min(base + 1, bottom() - 1);
      MoveToEx(m_dc, left, y, nullptr);
      LineTo(m_dc, right, y);
      if (indicator.style == INDIC_TT) {
        for (int x = left; x < right; x += 4) {
          MoveToEx(m_dc, x, y, nullptr);
          // LineTo leaves out its end point, so low + 1 is needed to draw the row `low` too.
          LineTo(m_dc, x, low + 1);
        }
      }
    }
    SelectObject(m_dc, old);
    // GDI does not delete a pen that is still selected, so the old one is put back first.
    DeleteObject(pen);
  }

  void caret() const {
    if (!m_state.caretVisible) return;
    const Position offset = m_state.caret - m_line->start;
    // A caret at a wrap point shows at the start of the next display line. With sublines at 0 and
    // 20 and a length of 30, offset 20 is drawn on the second row, and so is 30, because that row
    // is the last.
    if (offset < m_from || offset > m_to || (offset == m_to && !m_last)) return;
    const int x = xAt(offset);
    fill(m_dc, RECT{x, m_top, x + 1, bottom()}, kCaretColour);
  }

  HDC m_dc;
  const RECT& m_client;
  TextDocument& m_document;
  EditorLook& m_look;
  const EditorLayout& m_layout;
  const PaintState& m_state;
  const LineLayout* m_line = nullptr;
  Position m_from = 0;
  Position m_to = 0;
  bool m_last = true;
  int m_top = 0;
  int m_originX = 0;
  const char* m_text = nullptr;
  const unsigned char* m_styles = nullptr;
  std::u16string m_units;
  std::vector<INT> m_advances;
  mutable std::vector<POINT> m_points;
};

// The margins of one row: their background and, on a line's first row, its number.
void paintMargins(HDC dc, EditorLook& look, int top, Position line, bool firstRow) {
  const int height = look.lineHeight();
  const StyleLook& numbers = look.style(STYLE_LINENUMBER);
  int x = 0;
  for (int margin = 0; margin < kMarginCount; ++margin) {
    const int width = std::max(look.marginWidth(margin), 0);
    if (width == 0) continue;
    fill(dc, RECT{x, top, x + width, top + height}, numbers.back);
    if (margin == 0 && firstRow && line >= 0) {
      const std::u16string number = utf8ToUtf16(std::to_string(line + 1));
      const ScaledFont& font = look.metrics(STYLE_LINENUMBER);
      // Right-aligned: in a margin 40 wide at x 0, a number of 14 pixels starts at 23.
      const int textX = x + width - kNumberPadding - font.width(number);
      const HGDIOBJ old = SelectObject(dc, look.font(STYLE_LINENUMBER));
      SetTextColor(dc, numbers.fore);
      SetBkMode(dc, TRANSPARENT);
      // The number stays inside its margin.
      const RECT clip{x, top, x + width, top + height};
      ExtTextOutW(dc, textX, top + look.ascent() - font.metrics().ascent, ETO_CLIPPED, &clip, number.c_str(),
                  static_cast<UINT>(number.size()), nullptr);
      SelectObject(dc, old);
    }
    x += width;
  }
  // The strip between the last margin and the text, which text scrolled sideways may have painted
  // over.
  fill(dc, RECT{x, top, look.textLeft(), top + height}, look.style(STYLE_DEFAULT).back);
}

}  // namespace

void paintEditor(HDC dc, const RECT& client, TextDocument& document, EditorLook& look, EditorLayout& layout,
                 const PaintState& state) {
  const int height = look.lineHeight();
  Position subline = 0;
  // With wrapping, the top row may lie in the middle of a document line; `subline` tells where to
  // begin in it.
  Position line = layout.lineOfDisplayLine(document, look, layout.topLine(), subline);
  RowPainter row(dc, client, document, look, layout, state);
  int top = 0;
  while (top < client.bottom && line < document.lineCount()) {
    // The layout keeps the last measured line, so this reference holds until another line is asked
    // for.
    const LineLayout& measured = layout.layout(document, look, line);
    for (auto k = static_cast<std::size_t>(subline); k < measured.sublines.size() && top < client.bottom; ++k) {
      row.paint(measured, k, top);
      // Comes after the row, so that the margins cover text scrolled to the left beneath them.
      paintMargins(dc, look, top, line, k == 0);
      top += height;
    }
    ++line;
    subline = 0;
  }
  for (; top < client.bottom; top += height) {
    fill(dc, RECT{look.textLeft(), top, client.right, top + height}, look.style(STYLE_DEFAULT).back);
    // Line -1 paints the margin without a number.
    paintMargins(dc, look, top, -1, false);
  }
}

}  // namespace platform::editor
