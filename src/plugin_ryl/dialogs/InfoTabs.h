#pragma once
// InfoTabs: the information window, page 1 of the property panel ("Metadata Inspection"): the
// picked object's properties and the screen statistics of every decoded object.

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

class InfoTabs : public virtual PanelWindow {
 public:
  virtual void postValue(std::uint32_t channel, std::uint32_t key, std::uint32_t subkey,
                         std::uint32_t kind, float value) = 0;
  virtual void resetObjectPage() = 0;
  virtual void clearCurrentObject() = 0;
  virtual int getCurrentTabKey() const = 0;
};
