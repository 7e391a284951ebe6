/*
 * Answers yes/no and unit questions about an algorithm version or a configuration model, without
 * changing either.
 */
#include "plugin_ryl/dialogs/ConfigurationFacts.h"

#include "common/vcd/config/ZAMCheckerTables.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"

namespace configfacts {

bool threeDCapable(std::uint32_t algorithm) {
  const std::uint16_t family = zamFamily(algorithm);
  return family == zamfamily::Torvex6 || (family == zamfamily::Torvex5 && zamRevision(algorithm) >= 8);
}

float imageShareUnit(const C_ZamConfigModel& model) {
  const SettingsObjectBasedZAM& image = model.records().imageSize;
  // An image of 1920 x 1080 gives 207.36.
  return static_cast<float>(image.imageWidth) * static_cast<float>(image.imageHeight) / 10000.0f;
}

bool useCalibrationFlag(const C_ZamConfigModel& model) { return model.records().tag65.switches[0] != 0; }

// The exact opposite of calibrationTabOffered in ConfigTabs.cpp; change both together, or pages
// and tab will disagree.
bool cameraCalibratesItself(const C_ZamConfigModel& model) {
  return model.seen(zamtag::LensSettings) != 0 && model.records().lens.switches[0] == 0;
}

bool versionHoldsTag(std::uint32_t algorithm, std::uint16_t tag) {
  return zamVersionAllowsAnalysisTag(algorithm, tag, true);
}

}  // namespace configfacts
