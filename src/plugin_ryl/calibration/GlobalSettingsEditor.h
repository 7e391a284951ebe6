#pragma once
// GlobalSettingsEditor: the editor plane of the object-size limits on the calibrated ground.
//
// GlobalSettingsEditor is the interface the plug-in core drives; StandInGlobalSettingsEditor
// keeps what it is told and draws nothing.

#include <cstdint>

#include "common/graphics/GraphicPlane.h"

namespace Ryl {
class PluginUi;
}

class GlobalSettingsEditor : public GraphicPlane {
 public:
  virtual void attach(Ryl::PluginUi* ui) = 0;
  // Square metres.
  virtual void setMinObjectArea(float area) = 0;
  virtual void setMaxObjectArea(float area) = 0;
  // The two 32-bit values of the global-settings record (tag 9).
  virtual void setGlobalValues(std::uint32_t first, std::uint32_t second) = 0;
};

class StandInGlobalSettingsEditor : public GlobalSettingsEditor {
 public:
  void attach(Ryl::PluginUi* ui) override { m_ui = ui; }
  void setMinObjectArea(float area) override { m_minArea = area; }
  void setMaxObjectArea(float area) override { m_maxArea = area; }
  void setGlobalValues(std::uint32_t, std::uint32_t) override {}

  float minObjectArea() const { return m_minArea; }
  float maxObjectArea() const { return m_maxArea; }

 private:
  Ryl::PluginUi* m_ui = nullptr;
  float m_minArea = 0.0f;
  float m_maxArea = 0.0f;
};
