#pragma once
// Text runs in the selected font of a device context, shared by TextOut, ExtTextOut,
// TabbedTextOut and DrawText.

#include <memory>
#include <string_view>

#include "platform/gdi/drawing_state.h"
#include "platform/gdi/fonts.h"

namespace platform {

struct TextStyle {
  std::uint32_t color = 0;
  bool opaque = false;  // fill the cells with the background colour first
  std::uint32_t background = 0;
  bool underline = false;
  bool strikeOut = false;
};

// The sized font selected into the context.
std::shared_ptr<ScaledFont> selectedFont(const DrawTarget& t);
// The text colours of the context (text colour, background colour and mode, font decoration).
TextStyle textStyleOf(const DrawTarget& t);
// Draws the run with the top-left corner of its first cell at `at` (image coordinates);
// `advances`, when given, replaces the font's advances (one per code unit).
void paintTextRun(const DrawTarget& t, const Region& clip, const ScaledFont& font, POINT at, std::u16string_view text,
                  const TextStyle& style, const INT* advances = nullptr);

}  // namespace platform
