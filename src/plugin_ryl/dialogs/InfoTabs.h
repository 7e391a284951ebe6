#pragma once
// The information window, page 1 of the property panel ("Metadata Inspection"): the picked
// object's properties and the statistics of the whole screen and of each field.
//
// InfoTabsPage is what the UI controller holds of the window. Values are posted from the host's
// threads (under the plug-in object's main lock) while the window lives on the user-interface
// thread: the window's lock serialises them.

#include <cstdint>

#include "common/controls/PanelWindow.h"

// Channels and kinds of postValue.
constexpr std::uint32_t kInfoChannelStatistics = 2;
constexpr std::uint32_t kInfoChannelObject = 3;
constexpr std::uint32_t kInfoKindArea = 0;
constexpr std::uint32_t kInfoKindAspectRatio = 1;
constexpr std::uint32_t kInfoKindDirection = 2;
constexpr std::uint32_t kInfoKindSpeed = 3;
constexpr std::uint32_t kInfoKindColorCount = 4;

class InfoTabsPage : public virtual PanelWindow {
 public:
  // One measured value: channel 2 the screen (key 0) or a field (its id), channel 3 the picked
  // object; `alarm` non-zero for an object in alarm.
  virtual void postValue(std::uint32_t channel, std::uint32_t key, std::uint32_t alarm, std::uint32_t kind,
                         float value) = 0;
  // The picked object changed or went: the object page forgets its values.
  virtual void resetObjectPage() = 0;
  // -1 for the object tab or none, 0 for the screen, the field id for a field tab.
  virtual int getCurrentTabKey() const = 0;
  // Forgets the UI controller.
  virtual void detachUi() = 0;
};
