// Arbitrary configurations into every settings page that the settings window offers for them:
// each page loads the configuration and is applied as it stands. An Apply either refuses (the page shows a
// message) or stores values that load again as they were: a second page made from the stored
// configuration shows no pending changes, and applying it writes the very same blocks. Besides
// crashes, leaks and hangs this catches values that a page shows one way and stores another.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SettingsFuzzSupport.h"

namespace {

using settingsfuzz::applyPage;
using settingsfuzz::openPage;

constexpr std::size_t kLargestInput = 3 * 2028 + 64;

void checkPage(SettingsPageKind kind, SettingsPageMakers::Maker maker, const std::uint8_t* data, std::size_t size) {
  settingstest::Panel panel;
  settingstest::FakeUi ui;
  if (!ui.configuration.setConfiguration(data, static_cast<std::uint32_t>(size))) return;
  ui.configuration.decodeIfPending();
  if (!settingsfuzz::offered(kind, ui)) return;
  C_BlockEditor blocks(true);
  settingsfuzz::loadEditors(ui, blocks);
  CConfigDialog* first = openPage(maker, panel, ui);
  if (first == nullptr) return;
  std::vector<std::uint8_t> stored;
  const bool applied = applyPage(*first, ui, stored);
  first->DestroyWindow();
  if (!applied) return;
  CConfigDialog* second = openPage(maker, panel, ui);
  if (second == nullptr) __builtin_trap();  // what one page stored, the next cannot show
  if (second->hasPendingChanges()) __builtin_trap();
  std::vector<std::uint8_t> again;
  if (!applyPage(*second, ui, again) || again != stored) __builtin_trap();
  second->DestroyWindow();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestInput) return 0;
  static const SettingsPageMakers makers = defaultSettingsPageMakers();
  for (std::size_t k = 0; k < makers.makers.size(); ++k) {
    if (makers.makers[k] != nullptr) checkPage(static_cast<SettingsPageKind>(k), makers.makers[k], data, size);
  }
  return 0;
}
