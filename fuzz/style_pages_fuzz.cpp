// Style files loaded, then the windows painted with what they set: the settings window on each
// of its pages, the information window on its tabs and the popup (one of them for each input,
// chosen by its length), made after the file was read, since controls take their colours when
// they are made. An input can hold two files, the second writing over the first.
// Besides crashes, leaks and hangs it checks the scheme's promise: a file that is refused
// changes no slot, no font and not the style folder.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "FuzzInputFile.h"
#include "SettingsFuzzSupport.h"
#include "common/controls/ColorScheme.h"
#include "plugin_ryl/dialogs/InfoTabs.h"
#include "plugin_ryl/dialogs/Popup.h"

namespace {

constexpr std::size_t kLargestInput = 4096;

// Every slot of the scheme, the fonts and the style folder.
struct SchemeState {
  std::array<COLORREF, kSchemeSlotCount> colours{};
  std::array<FontEntry, kSchemeSlotCount - kFontDefault> fonts{};
  std::string folder;

  static SchemeState of(const ColorScheme& scheme) {
    SchemeState state;
    for (int slot = 0; slot < kSchemeSlotCount; ++slot) state.colours[static_cast<std::size_t>(slot)] = scheme.getColor(slot);
    for (int slot = kFontDefault; slot < kSchemeSlotCount; ++slot) {
      state.fonts[static_cast<std::size_t>(slot - kFontDefault)] = scheme.getFont(slot);
    }
    state.folder = scheme.styleDirectory();
    return state;
  }
  bool operator==(const SchemeState& other) const {
    for (std::size_t i = 0; i < fonts.size(); ++i) {
      if (fonts[i].face != other.fonts[i].face || fonts[i].size != other.fonts[i].size) return false;
    }
    return colours == other.colours && folder == other.folder;
  }
};

// Loads the bytes as a style file: a file that is refused must leave the scheme as it was.
void load(const std::uint8_t* data, std::size_t size) {
  // The path has no folder, so the style folder comes from the file alone.
  static const std::string path = "style_pages_fuzz_input.xml";
  if (!writeFuzzInputFile(path.c_str(), data, size)) return;
  ColorScheme& scheme = *ColorScheme::instance(-1);
  const SchemeState before = SchemeState::of(scheme);
  if (!scheme.loadStyleFile(path.c_str()) && !(SchemeState::of(scheme) == before)) __builtin_trap();
}

// The window `which` chooses made now and painted: a page of the settings window (0 to 5), the
// information window on each of its tabs (6) or the popup (7).
void paintWindow(std::uint32_t version, int which) {
  settingstest::Panel panel;
  settingstest::FakeUi ui;
  ZamModelRecords& r = ui.configuration.records();
  for (std::uint16_t tag : {zamtag::AnalysisFlags, zamtag::Tag64, zamtag::Tag69, zamtag::Tag70, zamtag::Tag71,
                            zamtag::Tag37, zamtag::DeviceCapabilities, zamtag::CameraParameters})
    ui.present(tag);
  r.capabilities.words[0] = (1u << 29) | (1u << 27) | (1u << 30);  // crowd fields, faces, stabilization
  r.tag64 = {10, 20000, 0, 0, 0};
  ui.configuration.setVersion(version);
  ui.configuration.imageFormat().setImageSize(704, 576);
  ui.fields = {1, 2};
  C_BlockEditor blocks(true);
  settingsfuzz::loadEditors(ui, blocks);
  if (which < 6) {
    ConfigTabs sheet(&panel, &ui);
    sheet.MoveWindow(0, 0, 330, 500, TRUE);
    sheet.ShowWindow(SW_SHOW);
    sheet.tabControl().SetCurSel(which % std::max(1, sheet.tabControl().GetItemCount()));
    sheet.activatePage(true, true);
    panel.paint();
  } else if (which == 6) {
    InfoTabs info(&panel, &ui);
    info.MoveWindow(0, 0, 330, 500, TRUE);
    info.ShowWindow(SW_SHOW);
    for (int tab = 0; tab < info.tabControl().GetItemCount(); ++tab) {
      info.tabControl().SetCurSel(tab);
      NMHDR header{info.tabControl().m_hWnd, static_cast<UINT_PTR>(InfoTabs::kTabControl), TCN_SELCHANGE};
      info.SendMessage(WM_NOTIFY, InfoTabs::kTabControl, reinterpret_cast<LPARAM>(&header));
      info.postValue(kInfoChannelStatistics, 0, 0, kInfoKindArea, 3.0f);
      panel.paint();
    }
  } else {
    Popup popup(&panel, &ui);
    if (popup.m_hWnd != nullptr) {
      ::RedrawWindow(popup.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
      (void)platform::composeWindow(popup.m_hWnd);
    }
  }
  panel.pump();
  platform::resetModalFakes();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestInput) return 0;
  // Each input starts from the built-in scheme. An input whose first byte is 1 holds two files,
  // the second writing over slots the first set; any other input is one file.
  ColorScheme::instance(-1)->applyBuiltInScheme(0);
  ColorScheme::instance(-1)->setStyleDirectory("");
  if (size > 0 && data[0] == 1) {
    const std::size_t half = (size - 1) / 2;
    load(data + 1, half);
    load(data + 1 + half, size - 1 - half);
  } else {
    load(data, size);
  }
  // Every window in turn, whichever the file: the input's length chooses.
  paintWindow(size % 16 < 8 ? 0x000A0F04u : 0x00070001u, static_cast<int>(size % 8));
  return 0;
}
