#pragma once
// Test helper: switches the process's numeric locale to German (a decimal comma), so tests can
// show that the system's number formatting does not depend on it. The machine need not have the
// locale installed: it is compiled once with localedef into the build folder.

#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace test_locale {

// Sets LC_NUMERIC to a locale whose decimal separator is a comma; false when none can be had.
inline bool setCommaNumericLocale() {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(RYL_BINARY_DIR) / "test-locales";
  const fs::path target = root / "de_DE.UTF-8";
  if (!fs::exists(target)) {
    std::error_code ec;
    fs::create_directories(root, ec);
    // Compile beside the target and rename, so that tests running at once never see half a locale.
    const fs::path staging = root / ("staging-" + std::to_string(getpid()));
    const std::string command = "localedef -i de_DE -f UTF-8 '" + staging.string() +
                                "' >/dev/null 2>&1";
    if (std::system(command.c_str()) == 0 || fs::exists(staging / "LC_NUMERIC")) {
      fs::rename(staging, target, ec);
    }
    fs::remove_all(staging, ec);
  }
  setenv("LOCPATH", root.c_str(), 1);
  const bool ok = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  unsetenv("LOCPATH");
  if (!ok) return false;
  char check[8];
  std::snprintf(check, sizeof check, "%.1f", 0.5);
  return std::string(check) == "0,5";
}

inline void restoreNumericLocale() { std::setlocale(LC_NUMERIC, "C"); }

}  // namespace test_locale
