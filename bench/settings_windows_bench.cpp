// The settings window and the information window: opening the settings window on a
// configuration that offers six pages (each page made, loaded and laid out), and one value
// posted to the information window from the metadata's thread, which takes the window's lock.
#include <benchmark/benchmark.h>

#include <memory>

#include "common/util/MessageIds.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"
#include "plugin_ryl/dialogs/ConfigTabs.h"
#include "plugin_ryl/dialogs/InfoTabs.h"
#include "support/settings_harness.h"

namespace {

// The pages of the library; a kind without its page yet is a blank page of the base.
CConfigDialog* blankPage(CWnd* panel, SettingsUiIfc*) { return new CConfigDialog(1030, panel); }

SettingsPageMakers sixPages() {
  SettingsPageMakers makers = defaultSettingsPageMakers();
  for (auto& maker : makers.makers)
    if (maker == nullptr) maker = blankPage;
  return makers;
}

// The variant with masks, tracking, idle/removed objects and crowd fields.
void offerSixPages(settingstest::FakeUi& ui) {
  ZamModelRecords& r = ui.configuration.records();
  for (std::uint16_t tag : {zamtag::AnalysisFlags, zamtag::Tag24, zamtag::DeviceCapabilities, zamtag::Tag64,
                            zamtag::Tag69, zamtag::Tag71, zamtag::Tag70, zamtag::Tag37, zamtag::Tag65,
                            zamtag::SettingsObjectBasedZAM})
    ui.present(tag);
  ui.configuration.setVersion(0xA0F04);
  r.capabilities.words[0] = (1u << 30) | (1u << 27) | (1u << 29);
  r.analysisFlags.flags = 0xF0;
  r.analysisFlags.firstExtra = 0;
  r.tag24 = {11, 48};
  r.tag64 = {10, 20000, 0, 0, 0};
  r.tag69.switches[0] = 1;
  r.tag69.value = 10;
  r.imageSize = {704, 576};
}

void BM_SettingsWindowWithSixPages(benchmark::State& state) {
  settingstest::Panel panel;
  settingstest::FakeUi ui;
  offerSixPages(ui);
  const SettingsPageMakers makers = sixPages();
  int tabs = 0;
  for (auto _ : state) {
    auto sheet = std::make_unique<ConfigTabs>(&panel, &ui, makers);
    sheet->ShowWindow(SW_SHOW);
    tabs = sheet->tabControl().GetItemCount();
    benchmark::DoNotOptimize(sheet.get());
  }
  if (tabs != 6) state.SkipWithError("the configuration does not offer six pages");
  state.SetLabel(std::to_string(tabs) + " tabs");
}
BENCHMARK(BM_SettingsWindowWithSixPages)->Unit(benchmark::kMillisecond);

void BM_PostValueUnderTheLock(benchmark::State& state) {
  settingstest::Panel panel;
  settingstest::FakeUi ui;
  ui.fields = {1, 2};
  ui.page = panelpage::kInspection;
  InfoTabs window(&panel, &ui);
  window.ShowWindow(SW_SHOW);
  float value = 0.5f;
  std::uint32_t n = 0;
  for (auto _ : state) {
    // The screen, a field and the object in turn, in and out of alarm.
    const std::uint32_t channel = (n % 3 == 2) ? kInfoChannelObject : kInfoChannelStatistics;
    window.postValue(channel, n % 3, n & 1u, kInfoKindArea, value);
    value = value < 20.0f ? value + 0.37f : 0.5f;
    ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PostValueUnderTheLock)->Unit(benchmark::kNanosecond);

}  // namespace
