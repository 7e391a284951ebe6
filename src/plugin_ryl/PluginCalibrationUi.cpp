/*
 * Gives the calibration pages access to the UI controller by passing their calls on to it. The
 * object keeps nothing but a reference, so the controller must outlive it, and values are read
 * anew at each call. Image size and algorithm come from the controller's model, while the length
 * unit follows the translated texts and the folder does not come from the controller.
 */
#include "plugin_ryl/PluginCalibrationUi.h"

#include <string_view>

#include "common/util/TranslationCatalogue.h"
#include "plugin_ryl/PluginModule.h"
#include "plugin_ryl/PluginUi.h"
#include "plugin_ryl/PluginWizardUi.h"

namespace Ryl {

namespace {

constexpr float kImperialLength = 3.28f;

}  // namespace

C_ZamConfigModel& PluginCalibrationUi::model() { return m_ui.model(); }
int PluginCalibrationUi::imageWidth() const { return m_ui.model().imageWidth(); }
int PluginCalibrationUi::imageHeight() const { return m_ui.model().imageHeight(); }
std::uint32_t PluginCalibrationUi::algorithmId() const { return m_ui.model().version(); }

float PluginCalibrationUi::lengthUnitFactor() const {
  // Only the exact text "imperial" gives 3.28; any other text, "Imperial" included, gives 1.0.
  return std::u16string_view(tr("Menu", u"unitOfMeasurement")) == u"imperial" ? kImperialLength : 1.0f;
}

bool PluginCalibrationUi::isShuttingDown() const { return m_ui.isShuttingDown(); }
DoSelfCalibrationFn PluginCalibrationUi::selfCalibrationFunction() { return m_ui.getSelfCalibrationFunction(); }
std::string PluginCalibrationUi::imageUrl() const { return std::string(m_ui.getImageUrl().c_str()); }
std::string PluginCalibrationUi::language() const { return std::string(m_ui.getLanguage().c_str()); }
std::string PluginCalibrationUi::installFolder() const { return pluginFolder(); }
GraphicPlane* PluginCalibrationUi::editor(std::uint32_t slot) const { return m_ui.editor(slot); }
void PluginCalibrationUi::setPageEditor(std::uint32_t slot) { m_ui.setPageEditor(slot); }
void PluginCalibrationUi::notifyConfigChanged() { m_ui.notifyConfigChanged(); }
// Unlike notifyConfigChanged, this goes to the controller's wizard part and hands its answer back.
bool PluginCalibrationUi::configurationChanged() { return m_ui.wizardUi().configurationChanged(); }
void PluginCalibrationUi::setHelpContext(std::uint32_t context) { m_ui.setHelpContext(context); }
bool PluginCalibrationUi::showHelp() { return m_ui.showHelp(); }
CFont* PluginCalibrationUi::getNormalFont() const { return m_ui.getNormalFont(); }
CFont* PluginCalibrationUi::getBoldFont() const { return m_ui.getBoldFont(); }

}  // namespace Ryl
