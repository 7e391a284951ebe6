#pragma once
// PluginCalibrationUi: the UI controller as the two calibration pages see it
// (CalibrationUiIfc): the model, its image size and algorithm, the unit of lengths, the
// self-calibration library with the image URL, language and plug-in folder its call passes on,
// the editors, the notifications of a changed configuration, help and fonts.

#include "plugin_ryl/calibration/CalibrationUiIfc.h"

namespace Ryl {

class PluginUi;

class PluginCalibrationUi final : public CalibrationUiIfc {
 public:
  explicit PluginCalibrationUi(PluginUi& ui) : m_ui(ui) {}

  C_ZamConfigModel& model() override;
  int imageWidth() const override;
  int imageHeight() const override;
  std::uint32_t algorithmId() const override;
  float lengthUnitFactor() const override;
  // The controller's display-flags word: cleared, and set by nothing.
  std::uint32_t displayFlags() const override { return 0; }
  bool isShuttingDown() const override;
  DoSelfCalibrationFn selfCalibrationFunction() override;
  std::string imageUrl() const override;
  std::string language() const override;
  std::string installFolder() const override;
  GraphicPlane* editor(std::uint32_t slot) const override;
  void setPageEditor(std::uint32_t slot) override;
  void notifyConfigChanged() override;
  bool configurationChanged() override;
  void setHelpContext(std::uint32_t context) override;
  bool showHelp() override;
  CFont* getNormalFont() const override;
  CFont* getBoldFont() const override;

 private:
  PluginUi& m_ui;
};

}  // namespace Ryl
