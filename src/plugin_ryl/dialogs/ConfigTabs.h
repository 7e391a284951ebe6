#pragma once
// ConfigTabs: the tabbed settings sheet, page 2 of the property panel ("Metadata Generation").

#include <cstdint>

#include "common/controls/PanelWindow.h"

class ConfigTabs : public virtual PanelWindow {
 public:
  // Shows a page of the sheet; false when the current page refuses to be left.
  virtual bool activatePage(std::uint32_t page, bool fromTab) = 0;
  // Applies the changes the current page holds.
  virtual void applyPendingChanges() = 0;
  // Forgets the UI controller.
  virtual void detachUi() = 0;
};
