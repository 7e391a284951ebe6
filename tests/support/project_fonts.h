#pragma once
// Including this makes the test process use the project's own font configuration
// (tests/support/fonts.conf) instead of the machine's, before any font is looked up.

#include <cstdlib>

namespace test {

inline const bool kProjectFonts = [] {
  setenv("FONTCONFIG_FILE", RYL_SOURCE_DIR "/tests/support/fonts.conf", 1);
  return true;
}();

}  // namespace test
