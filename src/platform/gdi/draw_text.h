#pragma once
// Line layout of DrawText, apart from drawing so that measuring and drawing agree:
// - '&' marks the next character as the underlined prefix and "&&" is one '&', unless
//   DT_NOPREFIX; DT_HIDEPREFIX removes the marks without underlining.
// - Without DT_SINGLELINE, CR LF, LF and CR end lines.
// - DT_WORDBREAK breaks after blanks: a line keeps words while its width *with* the blanks
//   after its last word stays within the rectangle (so the trailing blank of a broken line
//   counts against the width); a word wider than the rectangle stands alone on its line. The
//   width of a broken line leaves its trailing blanks out.
// - DT_END_ELLIPSIS (and DT_PATH_ELLIPSIS) cuts a line that is too wide to the most characters
//   that fit with "..." after them; DT_WORD_ELLIPSIS cuts at the last blank that leaves room.
// - DT_EXPANDTABS moves a tab to the next multiple of 8 average character widths.

#include <string>
#include <string_view>
#include <vector>

#include "platform/gdi/fonts.h"

namespace platform {

struct TextLine {
  std::u16string text;  // as drawn: prefixes removed, ellipsis applied
  int width = 0;
  int underline = -1;   // index in `text` of the prefix character, -1 for none
  bool cut = false;     // shortened by an ellipsis
};

struct TextLayout {
  std::vector<TextLine> lines;
  int width = 0;       // widest line
  int lineHeight = 0;
  int height() const { return lineHeight * static_cast<int>(lines.size()); }
};

TextLayout layOutText(const ScaledFont& font, std::u16string_view text, int boxWidth, unsigned format);

}  // namespace platform
