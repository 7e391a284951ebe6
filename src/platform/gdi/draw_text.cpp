// DrawText and DrawTextEx.
#include "platform/gdi/draw_text.h"

#include <algorithm>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/gdi/text_paint.h"

using namespace platform;

namespace {

// A negative length means the text is terminated and gets counted; any other length is taken as
// given, with no search for a terminator.
std::size_t lengthOf(LPCWSTR text, int length) {
  if (text == nullptr) return 0;
  if (length >= 0) return static_cast<std::size_t>(length);
  std::size_t n = 0;
  while (text[n] != 0) ++n;
  return n;
}

// Writes the shortened single line back; only when it fits where the caller's text was (its
// length and terminator), so a caller's buffer is never overrun.
void modifyString(LPWSTR buffer, std::size_t length, const TextLayout& layout) {
  if (buffer == nullptr || layout.lines.size() != 1 || !layout.lines[0].cut) return;
  const std::u16string& text = layout.lines[0].text;
  if (text.size() > length) return;
  std::copy(text.begin(), text.end(), buffer);
  buffer[text.size()] = 0;
}

void drawLines(const DrawTarget& t, const ScaledFont& font, const TextLayout& layout, const RECT& box, int top, UINT format) {
  if (t.image == nullptr) return;
  // The clip is in image coordinates, so the box is converted before it narrows the clip.
  Region clip = t.clipInImage();
  if (!(format & DT_NOCLIP)) clip.clip(t.toImage(box));
  const TextStyle style = textStyleOf(t);
  int y = top;
  for (const TextLine& line : layout.lines) {
    int x = box.left;
    if (format & DT_CENTER) {
      // A 30-wide line in a box from 0 to 100 starts at 35. DT_CENTER wins when DT_RIGHT is set
      // too.
      x = box.left + (box.right - box.left - line.width) / 2;
    } else if (format & DT_RIGHT) {
      x = box.right - line.width;
    }
    const POINT at = t.toImage(POINT{x, y});
    paintTextRun(t, clip, font, at, line.text, style);
    if (line.underline >= 0 && !(format & DT_HIDEPREFIX)) {
      const std::vector<int> widths = font.prefixWidths(line.text);
      const auto u = static_cast<std::size_t>(line.underline);
      // One pixel row, just below the baseline: text at 20 with an ascent of 12 is underlined in
      // row 33.
      const LONG uy = at.y + font.metrics().ascent + 1;
      raster::fillRect(*t.image, RECT{at.x + widths[u], uy, at.x + widths[u + 1], uy + 1}, &clip, style.color);
    }
    y += layout.lineHeight;
  }
}

int drawText(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
  DrawTarget t;
  // Null text passes only with length 0 and is then handled as an empty string.
  if (rect == nullptr || (text == nullptr && length != 0)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  if (!resolveTarget(dc, t)) return 0;
  const std::size_t n = lengthOf(text, length);
  const std::u16string_view all(text != nullptr ? text : u"", n);
  // Recorded before DT_CALCRECT can overwrite *rect, so the record shows the caller's own values.
  recordCall("DrawText", dc, all, *rect, format);
  RECT box = *rect;
  if (params != nullptr) {
    box.left += params->iLeftMargin;
    box.right -= params->iRightMargin;
    params->uiLengthDrawn = static_cast<UINT>(n);
  }
  auto font = selectedFont(t);
  const TextLayout layout = layOutText(*font, all, box.right - box.left, format);
  // Must follow the layout, which reads the same buffer. The lines hold their own strings, so
  // drawing is unaffected by the overwrite, and a DT_CALCRECT call shortens the text as well.
  if (format & DT_MODIFYSTRING) modifyString(const_cast<LPWSTR>(text), n, layout);
  const int height = layout.height();
  if (format & DT_CALCRECT) {
    // The layout width excludes the margins, so they are added back: 50 with margins of 3 and 4
    // gives a rectangle 57 wide.
    rect->right = rect->left + layout.width + (params != nullptr ? params->iLeftMargin + params->iRightMargin : 0);
    rect->bottom = rect->top + height;
    return height;
  }
  int top = box.top;
  if (format & DT_SINGLELINE) {
    const int leftover = (box.bottom - box.top) - height;
    if (format & DT_VCENTER) {
      // Text 13 high in a box of 20 leaves 7: 4 go above and 3 below.
      top = box.top + (leftover + 1) / 2;  // an odd pixel left over goes above the text
    } else if (format & DT_BOTTOM) {
      top = box.bottom - height;
    }
  }
  drawLines(t, *font, layout, box, top, format);
  // For text moved down in its box the result runs from the box top to the text's bottom, 4 + 13 =
  // 17 in that case.
  if ((format & DT_SINGLELINE) && (format & (DT_VCENTER | DT_BOTTOM))) return top - box.top + height;
  return height;
}

}  // namespace

int DrawTextW(HDC dc, LPCWSTR text, int length, LPRECT rect, UINT format) {
  return drawText(dc, text, length, rect, format, nullptr);
}

int DrawTextExW(HDC dc, LPWSTR text, int length, LPRECT rect, UINT format, LPDRAWTEXTPARAMS params) {
  return drawText(dc, text, length, rect, format, params);
}
