#pragma once
// WizardFolder: the scan of the wizard folder into a WizardList. Every "*.xml" file is read in
// ascending name order, so that when two files have the same type the one whose name sorts last
// is always the one listed. A file that cannot be read, or has no "wizard" element, is skipped;
// a wizard that the running algorithm or the configuration does not offer is left out.

#include <memory>

#include "common/util/cstring.h"
#include "plugin_ryl/wizards/dialog/WizardList.h"

class WizardUiIfc;

class WizardFolder {
 public:
  // `folder` without a trailing separator; `ui` is read for the algorithm, the changed-tags
  // map and the camera-calibration flags (not owned).
  WizardFolder(const cstring& folder, const WizardUiIfc* ui);

  // A new list (never null; empty for an empty folder text), with the script icons of type 0.
  std::unique_ptr<WizardList> scan() const;
  // Reads one wizard file: false when it cannot be read or has no "wizard" element.
  static bool readEntry(const char* path, const char* folder, WizardListEntry& entry);
  // Whether the entry is offered for the algorithm and the configuration.
  bool isOffered(const WizardListEntry& entry) const;

  // The longest name kept (longer names are cut).
  static constexpr unsigned int kMaxNameLength = 126;

 private:
  cstring m_folder;
  const WizardUiIfc* m_ui;
};

// The icon file "<folder>/<name>-<size>.ico" loaded at its size; null when it is missing, broken,
// or `name` is not a plain file name (a separator or ".." would reach outside the folder).
HICON loadWizardIcon(const char* folder, const char* name, int size);
