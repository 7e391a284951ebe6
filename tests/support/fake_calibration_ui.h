// The UI controller as the calibration pages see it, for their tests: the model and the editor
// table of the test's own controller, a 704 x 576 image, and the self-calibration library that
// the test hands it (the stand-in registered as "SelfCalibrationLib.dll", or none).
#pragma once

#include <array>
#include <string>
#include <vector>

#include "common/config_model/ZamConfigModel.h"
#include "platform/harness/self_calibration_library.h"
#include "platform/modules.h"
#include "plugin_ryl/calibration/CalibrationUiIfc.h"

namespace calibrationtest {

class FakeCalibrationUi : public CalibrationUiIfc {
 public:
  FakeCalibrationUi(C_ZamConfigModel& model, const std::array<GraphicPlane*, 32>& editors)
      : m_model(model), m_editors(editors) {}

  // ---- What the test sets ----
  int width = 704;
  int height = 576;
  float lengthFactor = 1.0f;
  std::uint32_t flags = 0;
  bool shuttingDown = false;
  DoSelfCalibrationFn library = nullptr;
  std::string url = "http://camera/image.jpg";
  CFont* normalFont = nullptr;
  CFont* boldFont = nullptr;
  bool callbackSucceeds = true;

  // ---- What the pages did ----
  int configChanges = 0;
  int callbacks = 0;
  int helpShown = 0;
  std::vector<std::uint32_t> pageEditors;

  // Registers the stand-in library and takes its entry point.
  void useTestLibrary() {
    platform::selfcalibration::registerTestLibrary();
    HMODULE module = LoadLibraryA("/opt/ryl/SelfCalibrationLib.dll");
    library = reinterpret_cast<DoSelfCalibrationFn>(GetProcAddress(module, "doSelfCalibration"));
  }

  C_ZamConfigModel& model() override { return m_model; }
  int imageWidth() const override { return width; }
  int imageHeight() const override { return height; }
  std::uint32_t algorithmId() const override { return m_model.version(); }
  float lengthUnitFactor() const override { return lengthFactor; }
  std::uint32_t displayFlags() const override { return flags; }
  bool isShuttingDown() const override { return shuttingDown; }
  DoSelfCalibrationFn selfCalibrationFunction() override { return library; }
  std::string imageUrl() const override { return url; }
  std::string language() const override { return "en"; }
  std::string installFolder() const override { return "/opt/ryl"; }
  GraphicPlane* editor(std::uint32_t slot) const override { return slot < m_editors.size() ? m_editors[slot] : nullptr; }
  void setPageEditor(std::uint32_t slot) override { pageEditors.push_back(slot); }
  void notifyConfigChanged() override { ++configChanges; }
  bool configurationChanged() override { return ++callbacks, callbackSucceeds; }
  void setHelpContext(std::uint32_t) override {}
  bool showHelp() override { return ++helpShown, true; }
  CFont* getNormalFont() const override { return normalFont; }
  CFont* getBoldFont() const override { return boldFont; }

 private:
  C_ZamConfigModel& m_model;
  const std::array<GraphicPlane*, 32>& m_editors;
};

}  // namespace calibrationtest
