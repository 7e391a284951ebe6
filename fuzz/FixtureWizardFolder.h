// For the targets that scan the wizard folder at every step (the task list refreshes rescan
// it): the fixture wizards without their icons, copied once into "ryl_wizard" below a folder of
// the working folder (the runner gives each target a folder of its own), so that a scan reads
// the same wizard files without decoding an icon each time. The plug-in folder to hand the UI.
#pragma once

#include <filesystem>
#include <string>
#include <system_error>

#include "support/wizard_harness.h"

inline const std::string& fixtureWizardsWithoutIcons() {
  static const std::string folder = [] {
    namespace fs = std::filesystem;
    const fs::path root = fs::current_path() / "wizards_without_icons";
    std::error_code error;
    fs::create_directories(root / "ryl_wizard", error);
    for (const auto& file : fs::directory_iterator(fs::path(wizardtest::fixtures()) / "ryl_wizard", error)) {
      if (file.path().extension() == ".xml")
        fs::copy_file(file.path(), root / "ryl_wizard" / file.path().filename(), fs::copy_options::overwrite_existing, error);
    }
    return root.string();
  }();
  return folder;
}
