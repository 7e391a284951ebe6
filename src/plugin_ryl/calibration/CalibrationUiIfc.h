#pragma once
// CalibrationUiIfc: the plug-in's UI controller as the two calibration pages see it (the settings
// window's calibration page and the task wizard's): the configuration model they store the
// camera in, the image size and the algorithm, the unit of lengths, the self-calibration library
// with what its call passes on, the notifications of a changed configuration, help and fonts.

#include <cstdint>
#include <string>

#include "plugin_ryl/calibration/SelfCalibrationData.h"

class C_ZamConfigModel;
class CFont;
class GraphicPlane;

class CalibrationUiIfc {
 public:
  virtual C_ZamConfigModel& model() = 0;
  // The video's size in pixels.
  virtual int imageWidth() const = 0;
  virtual int imageHeight() const = 0;
  // The configuration version id: class in the high 16 bits.
  virtual std::uint32_t algorithmId() const = 0;
  // Metres to the unit shown (1, or 3.28 with the imperial unit of measurement).
  virtual float lengthUnitFactor() const = 0;
  // The display-flags word (bit 31: the calibration's quality display).
  virtual std::uint32_t displayFlags() const = 0;
  virtual bool isShuttingDown() const = 0;

  // The entry point of the self-calibration library, or null (no image URL, no library).
  virtual DoSelfCalibrationFn selfCalibrationFunction() = 0;
  virtual std::string imageUrl() const = 0;
  virtual std::string language() const = 0;
  virtual std::string installFolder() const = 0;

  // The editor of a slot of the editor table (1 the calibration editor, 0 the task geometry's).
  virtual GraphicPlane* editor(std::uint32_t slot) const = 0;
  virtual void setPageEditor(std::uint32_t slot) = 0;
  // A page wrote the model: the plug-in rebuilds its configuration and the host is told.
  virtual void notifyConfigChanged() = 0;
  // The graphic editor's configuration callback (the plug-in re-checks the task script): false
  // when none is set or it refused.
  virtual bool configurationChanged() = 0;
  virtual void setHelpContext(std::uint32_t context) = 0;
  virtual bool showHelp() = 0;
  virtual CFont* getNormalFont() const = 0;
  virtual CFont* getBoldFont() const = 0;

 protected:
  ~CalibrationUiIfc() = default;
};
