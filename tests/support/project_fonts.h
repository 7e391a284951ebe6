#pragma once
// Including this makes the process use the project's own faces alone (those of the font
// substitution table, platform/gdi/fonts.h) instead of the machine's fonts, before any font is
// looked up.

#include <cstdlib>

namespace test {

inline const bool kProjectFonts = [] {
  setenv("RYL_PROJECT_FONTS", "only", 1);
  return true;
}();

}  // namespace test
