// The user's input on the settings pages: a configuration built from the input, a page of one of
// the kinds the settings window offers for it, then a script of pasting and typing into its fields,
// clicks, slider moves and selections, the editors' notices, refreshes (also after the
// configuration changed under the page), Cancel and Apply, with message boxes answered or not.
// Besides crashes, leaks and hangs it checks what the user relies on: a refused Apply stores
// nothing; an Apply that goes through leaves nothing pending, and what it stored a fresh page
// shows with nothing pending and applies again to the very same blocks. (After the configuration
// changed under edits not applied, the page kept the user's controls and stored what they say
// over the new values: there a fresh page may store its own reading once, and the next one
// stores that again.)
#include <cstddef>
#include <cstdint>
#include <vector>

#include "SettingsFuzzSupport.h"

namespace {

using settingsfuzz::applyPage;
using settingsfuzz::openPage;

constexpr std::size_t kLargestInput = 512;
constexpr int kLargestScript = 48;

// The blocks the model writes now; empty when it cannot write them.
std::vector<std::uint8_t> blocksNow(settingstest::FakeUi& ui) {
  if (!ui.configuration.encode()) return {};
  return configModelBlocks(ui.configuration);
}

// The settings window's refresh of the page: the calibration and global settings pages reload,
// the others are notified by the window.
void refresh(CConfigDialog& page, SettingsPageKind kind, settingstest::Panel& panel) {
  if (kind == SettingsPageKind::kCalibration || kind == SettingsPageKind::kGlobalSettings) {
    page.reload();
  } else {
    page.notify(&panel);
  }
  panel.pump();
}

// The host configures other values while the page is open.
void reconfigure(FuzzByteReader& in, settingstest::FakeUi& ui) {
  ZamModelRecords& r = ui.configuration.records();
  r.analysisFlags.flags = in.next();
  r.tag64.secondValue = settingsfuzz::u16(in);
  r.tag69.value = settingsfuzz::u16(in);
  r.tag70 = in.next();
}

// A fresh page over what was stored: nothing pending, and applied as it stands it stores the
// blocks it returns (false when it cannot be applied).
bool reapply(SettingsPageMakers::Maker maker, settingstest::Panel& panel, settingstest::FakeUi& ui,
             std::vector<std::uint8_t>& again) {
  CConfigDialog* fresh = openPage(maker, panel, ui);
  if (fresh == nullptr) __builtin_trap();
  if (fresh->hasPendingChanges()) __builtin_trap();  // what the page stored, a fresh page shows otherwise
  const bool applied = applyPage(*fresh, ui, again);
  fresh->DestroyWindow();
  panel.pump();
  return applied;
}

// Apply as the settings window applies a page, with what must hold after it.
void applyAndCheck(CConfigDialog& page, SettingsPageMakers::Maker maker, settingstest::Panel& panel,
                   settingstest::FakeUi& ui, bool& reconfigured) {
  const std::vector<std::uint8_t> before = blocksNow(ui);
  std::vector<std::uint8_t> stored;
  CString message;
  if (!page.validateAndStore(message)) {
    if (message.IsEmpty()) __builtin_trap();  // refused without saying why
    if (!before.empty() && blocksNow(ui) != before) __builtin_trap();  // a refused Apply stored something
    return;
  }
  page.update();
  panel.pump();
  if (page.hasPendingChanges()) __builtin_trap();  // applied, yet Apply is still offered
  ui.configuration.setEncodePending();
  if (!ui.configuration.encode()) return;
  stored = configModelBlocks(ui.configuration);
  std::vector<std::uint8_t> again;
  if (!reapply(maker, panel, ui, again)) __builtin_trap();
  if (again != stored) {
    if (!reconfigured) __builtin_trap();
    std::vector<std::uint8_t> third;
    if (!reapply(maker, panel, ui, third) || third != again) __builtin_trap();
  }
  reconfigured = false;
  // The page the user works on becomes current again.
  page.activate(true);
  panel.pump();
}

void run(FuzzByteReader& in) {
  settingstest::Panel panel;
  settingstest::FakeUi ui;
  settingsfuzz::configure(in, ui);
  C_BlockEditor blocks(true);
  settingsfuzz::loadEditors(ui, blocks);
  static const SettingsPageMakers makers = defaultSettingsPageMakers();
  const auto kind = static_cast<SettingsPageKind>(in.next() % static_cast<std::uint8_t>(SettingsPageKind::kCount));
  const SettingsPageMakers::Maker maker = makers[kind];
  if (maker == nullptr || !settingsfuzz::offered(kind, ui)) return;
  CConfigDialog* page = openPage(maker, panel, ui);
  if (page == nullptr) return;
  const HWND window = page->m_hWnd;
  bool reconfigured = false;
  for (int step = 0; step < kLargestScript && in.more() && ::IsWindow(window); ++step) {
    switch (in.next() % 12) {
      case 6: settingsfuzz::queueAnswer(in); break;
      case 7: refresh(*page, kind, panel); break;
      case 8:
        reconfigure(in, ui);
        reconfigured = true;
        refresh(*page, kind, panel);
        break;
      case 9: applyAndCheck(*page, maker, panel, ui, reconfigured); break;
      case 10: page->OnCancel(); break;
      case 11:
        page->notify(&ui.sizes);  // the object-size editor's squares moved
        break;
      default: settingsfuzz::userInput(window, in, panel); break;
    }
    panel.pump();
  }
  if (::IsWindow(window)) page->DestroyWindow();
  panel.pump();
  platform::resetModalFakes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestInput) return 0;
  FuzzByteReader in{data, size};
  run(in);
  return 0;
}
