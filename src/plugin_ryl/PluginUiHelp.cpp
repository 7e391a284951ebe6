// The UI controller's help: the help file of the algorithm and language, the page of the help
// context, and showing it.
#include "common/util/TranslationCatalogue.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/PluginModule.h"
#include "plugin_ryl/PluginUi.h"

namespace Ryl {

namespace {

constexpr std::uint32_t kSearchClass = 0x08000000u;
constexpr char16_t kHelpPageSeparator[] = u"::/";

}  // namespace

void PluginUi::setAlgorithm(std::uint32_t algorithm) {
  m_model.setVersion(algorithm);
  setHelpAlgorithm(algorithm);
}

void PluginUi::setHelpAlgorithm(std::uint32_t algorithm) {
  m_help.setAlgorithm(algorithm);
  const char* module = helpModuleOf(algorithm);
  if (module == nullptr) return;
  m_helpModule = module;
  chooseHelpFile();
}

void PluginUi::chooseHelpFile() {
  // Formed from this object's own folder and language: objects made at once on several threads
  // never see each other's path.
  if (m_helpModule == nullptr) return;
  m_helpFile = cwstring(helpFilePath(m_installDir.c_str(), m_helpModule, m_language.c_str()).c_str()).copy();
}

void PluginUi::setHelpContext(std::uint32_t context) {
  m_help.setContext(context);
  if ((m_model.version() & 0xFFFF0000u) == kSearchClass) return;
  m_helpPage = m_help.currentPage();
}

void PluginUi::setHelpPage(const cwstring& name) {
  m_help.setContext(kHelpNamedPage);
  m_help.setPageName(name);
  m_helpPage = name.copy();
}

bool PluginUi::showHelp() {
  const HWND owner = hasPanelWindow() ? m_panelParent : nullptr;
  const cwstring target = m_helpPage.empty() ? m_helpFile : m_helpFile + cwstring(kHelpPageSeparator) + m_helpPage;
  if (HtmlHelpW(owner, target.c_str(), HH_DISPLAY_TOPIC, 0) != nullptr) return true;
  if (HtmlHelpW(owner, m_helpFile.c_str(), HH_DISPLAY_TOPIC, 0) != nullptr) return true;
  if (owner != nullptr)
    MessageBoxW(owner, tr("MainMenu", u"No helpfile found for this page."), tr("MainMenu", u"Error"), MB_OK);
  return false;
}

}  // namespace Ryl
