// Arbitrary configurations into every settings page that the settings window can make: each page
// loads the configuration and is applied as it stands. An Apply either refuses (the page shows a
// message) or stores values that load again as they were: a second page made from the stored
// configuration shows no pending changes, and applying it writes the very same blocks. Besides
// crashes, leaks and hangs this catches values that a page shows one way and stores another.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "ConfigModelBlocks.h"
#include "common/graphics/BlockEditor.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"
#include "plugin_ryl/dialogs/ConfigTabs.h"
#include "support/settings_harness.h"

namespace {

constexpr std::size_t kLargestInput = 3 * 2028 + 64;

// Makes the page over the configuration of `ui`; null when the page is not made.
CConfigDialog* open(SettingsPageMakers::Maker maker, settingstest::Panel& panel, settingstest::FakeUi& ui) {
  CConfigDialog* page = CConfigDialog::createPage(maker(&panel, &ui), &panel);
  if (page == nullptr) return nullptr;
  page->ShowWindow(SW_SHOW);
  page->activate(true);
  panel.pump();
  return page;
}

// Applies the page; the blocks it stored, or nothing when it refused or the model could not
// write them.
bool apply(CConfigDialog& page, settingstest::FakeUi& ui, std::vector<std::uint8_t>& blocks) {
  CString message;
  if (!page.validateAndStore(message)) return false;
  page.update();
  ui.configuration.setEncodePending();
  if (!ui.configuration.encode()) return false;
  blocks = configModelBlocks(ui.configuration);
  return true;
}

void checkPage(SettingsPageMakers::Maker maker, const std::uint8_t* data, std::size_t size) {
  settingstest::Panel panel;
  settingstest::FakeUi ui;
  if (!ui.configuration.setConfiguration(data, static_cast<std::uint32_t>(size))) return;
  ui.configuration.decodeIfPending();
  // The editors over the video hold what the plug-in core loads from the configuration: the
  // crowd-field and mask overlays and the cell mask.
  ZamModelRecords& records = ui.configuration.records();
  ui.updateCrowdFieldOverlays(records.crowdFields);
  ui.updateMaskOverlays(records.masks.polygons);
  C_BlockEditor blocks(true);
  if (blocks.setGrid(ui.configuration.imageFormat())) {
    blocks.setMask(records.camera.imageWidth, records.camera.imageHeight, records.camera.mask);
    ui.editors[settingsslot::kBlocks] = &blocks;
  }
  CConfigDialog* first = open(maker, panel, ui);
  if (first == nullptr) return;
  std::vector<std::uint8_t> stored;
  const bool applied = apply(*first, ui, stored);
  first->DestroyWindow();
  if (!applied) return;
  CConfigDialog* second = open(maker, panel, ui);
  if (second == nullptr) __builtin_trap();  // what one page stored, the next cannot show
  if (second->hasPendingChanges()) __builtin_trap();
  std::vector<std::uint8_t> again;
  if (!apply(*second, ui, again) || again != stored) __builtin_trap();
  second->DestroyWindow();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestInput) return 0;
  static const SettingsPageMakers makers = defaultSettingsPageMakers();
  for (SettingsPageMakers::Maker maker : makers.makers)
    if (maker != nullptr) checkPage(maker, data, size);
  return 0;
}
