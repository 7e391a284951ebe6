// What the settings fuzz targets share: a configuration model filled from the input (one of the
// algorithms the settings window serves, a choice of the tags the pages read, and the values of
// their records), the settings pages opened and applied as the settings window does it, the
// blocks a model writes, and the controls of a window by kind, with the user's input on them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "ConfigModelBlocks.h"
#include "FuzzByteReader.h"
#include "common/graphics/BlockEditor.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"
#include "plugin_ryl/dialogs/ConfigTabs.h"
#include "support/settings_harness.h"

namespace settingsfuzz {

// The algorithms of the settings window's page sets: the first generation, the older and the
// mask variants of the fifth, the 3D-capable ones, the sixth, flow and motion.
constexpr std::uint32_t kAlgorithms[] = {0x00070001, 0x00070003, 0x000A0004, 0x000A0F04,
                                         0x000A0F08, 0x000D0F01, 0x00080F06, 0xB0C20F0A};
// The tags the pages read; bit i of the input's tag word marks kTags[i] present.
constexpr std::uint16_t kTags[] = {zamtag::AnalysisFlags, zamtag::Tag24,  zamtag::DeviceCapabilities,
                                   zamtag::Tag64,         zamtag::Tag65,  zamtag::Tag69,
                                   zamtag::Tag70,         zamtag::Tag71,  zamtag::Tag37,
                                   zamtag::Tag39,         zamtag::Tag72,  zamtag::FlowSettings,
                                   zamtag::LensSettings,  zamtag::CameraParameters, zamtag::CameraParametersV1,
                                   zamtag::SettingsObjectBasedZAM};

inline std::uint16_t u16(FuzzByteReader& in) {
  const auto high = static_cast<std::uint16_t>(in.next() << 8);
  return static_cast<std::uint16_t>(high | in.next());
}
inline std::uint8_t flag(FuzzByteReader& in) { return static_cast<std::uint8_t>(in.next() & 1); }

// Fills the model of `ui` from the input; the values are the records' own, any of them.
inline void configure(FuzzByteReader& in, settingstest::FakeUi& ui) {
  C_ZamConfigModel& model = ui.configuration;
  model.setVersion(kAlgorithms[in.next() % std::size(kAlgorithms)]);
  model.imageFormat().setImageSize(704, 576);
  const auto tags = static_cast<std::uint32_t>(in.wide());
  for (std::size_t i = 0; i < std::size(kTags); ++i) {
    if ((tags >> i) & 1u) ui.present(kTags[i]);
  }
  ZamModelRecords& r = model.records();
  r.analysisFlags.flags = in.next();
  r.analysisFlags.value = u16(in);
  r.analysisFlags.firstExtra = in.next();
  r.analysisFlags.secondExtra = in.next();
  r.analysisFlags.thirdExtra = in.next();
  r.tag24 = {in.next(), in.next()};
  r.capabilities.words[0] = static_cast<std::uint32_t>(in.wide());
  r.tag64 = {u16(in), u16(in), u16(in), u16(in), flag(in)};
  r.tag65.switches[0] = flag(in);
  r.tag65.switches[1] = flag(in);
  r.tag65.pose[0] = static_cast<std::uint32_t>(in.wide());
  r.tag65.pose[2] = static_cast<std::uint32_t>(in.wide());
  for (std::uint8_t& s : r.tag69.switches) s = flag(in);
  r.tag69.hasOptional = flag(in);
  r.tag69.value = u16(in);
  for (std::uint16_t& v : r.tag69.optional) v = u16(in);
  r.tag70 = in.next();
  r.tag71 = flag(in);
  r.tag37 = in.next();
  r.tag39 = in.next();
  r.tag72 = in.next();
  r.flow = {in.next(), flag(in), u16(in), flag(in), u16(in)};
  r.lens.switches[0] = flag(in);
  r.camera.firstExtra = u16(in);
  r.camera.secondExtra = u16(in);
  // The image as the pages know it: the common sizes, or any.
  const std::uint8_t size = in.next();
  r.imageSize = size < 128 ? SettingsObjectBasedZAM{704, 576} : SettingsObjectBasedZAM{u16(in), u16(in)};
}

// The editors over the video as the plug-in core loads them from the configuration: the
// crowd-field and mask overlays and the cell mask, in `blocks`, which `ui` holds when its grid
// fits the version.
inline void loadEditors(settingstest::FakeUi& ui, C_BlockEditor& blocks) {
  ZamModelRecords& records = ui.configuration.records();
  ui.updateCrowdFieldOverlays(records.crowdFields);
  ui.updateMaskOverlays(records.masks.polygons);
  if (blocks.setGrid(ui.configuration.imageFormat())) {
    blocks.setMask(records.camera.imageWidth, records.camera.imageHeight, records.camera.mask);
    ui.editors[settingsslot::kBlocks] = &blocks;
  }
}

// Whether the settings window offers a page of that kind for the configuration of `ui` (a page
// it does not offer, such as the calibration of a camera that calibrates itself, no user sees).
inline bool offered(SettingsPageKind kind, settingstest::FakeUi& ui) {
  const SettingsPageOffer offer = settingsPagesOffered(ui);
  switch (kind) {
    case SettingsPageKind::kCalibration: return calibrationTabOffered(ui);
    case SettingsPageKind::kSensitiveArea: return !offer.masks;
    case SettingsPageKind::kMasks: return offer.masks;
    case SettingsPageKind::kTracking: return offer.tracking;
    case SettingsPageKind::kIdleRemoved: return offer.idleRemoved;
    case SettingsPageKind::kCrowdFields: return offer.crowdFields;
    default: return true;
  }
}

// Makes the page over the configuration of `ui`, shown and current as the settings window makes
// it; null when no window could be made.
inline CConfigDialog* openPage(SettingsPageMakers::Maker maker, settingstest::Panel& panel, settingstest::FakeUi& ui) {
  CConfigDialog* page = CConfigDialog::createPage(maker(&panel, &ui), &panel);
  if (page == nullptr) return nullptr;
  page->ShowWindow(SW_SHOW);
  page->activate(true);
  panel.pump();
  return page;
}

// Applies the page as the settings window does (validateAndStore, then update) and encodes the
// model: the blocks it stored, or false when the page refused or the model could not write them.
inline bool applyPage(CConfigDialog& page, settingstest::FakeUi& ui, std::vector<std::uint8_t>& blocks) {
  CString message;
  if (!page.validateAndStore(message)) return false;
  page.update();
  ui.configuration.setEncodePending();
  if (!ui.configuration.encode()) return false;
  blocks = configModelBlocks(ui.configuration);
  return true;
}

// The child controls of a window whose class is `className` ("Edit", "Button", ...; compared
// without case, as window classes are), in order.
inline std::vector<HWND> controlsOf(HWND window, std::u16string_view className) {
  const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
  std::vector<HWND> out;
  for (HWND child = ::GetWindow(window, GW_CHILD); child != nullptr; child = ::GetWindow(child, GW_HWNDNEXT)) {
    char16_t name[64] = {};
    ::GetClassNameW(child, name, 64);
    const std::u16string_view found(name);
    if (found.size() == className.size() &&
        std::equal(found.begin(), found.end(), className.begin(), [&](char16_t a, char16_t b) { return lower(a) == lower(b); }))
      out.push_back(child);
  }
  return out;
}

// One of the controls, chosen by the input; null when there is none.
inline HWND pick(const std::vector<HWND>& controls, FuzzByteReader& in) {
  return controls.empty() ? nullptr : controls[in.next() % controls.size()];
}

// A text as a user pastes or types it: numbers of every kind the fields meet (and texts that
// are none), or the input's own characters.
inline std::u16string text(FuzzByteReader& in) {
  static const char16_t* const kTexts[] = {
      u"0",   u"0.1",  u"7",     u"10",   u"30",    u"64800", u"64801", u"70000", u"500",  u"600",   u"600.01",
      u"620", u"655.35", u"700", u"-5",   u"-",     u".",     u"2,5",   u"2.5",   u"nan",  u"inf",   u"-inf",
      u"0x1A", u"1e1", u"Ab",    u"",     u" 12 ",  u"1.2.3", u"99999999999999999999", u"0.005", u"4055.04"};
  const std::uint8_t choice = in.next();
  if (choice < 224) return kTexts[choice % std::size(kTexts)];
  std::u16string typed;
  for (std::uint8_t n = in.next() % 12; n > 0; --n) typed.push_back(static_cast<char16_t>(in.next()));
  return typed;
}

// Queues an answer for the next message box: OK, Yes, No, Cancel, or none (the box then cannot
// be shown and answers 0).
inline void queueAnswer(FuzzByteReader& in) {
  static constexpr int kAnswers[] = {IDOK, IDYES, IDNO, IDCANCEL};
  const std::uint8_t choice = in.next() % 5;
  if (choice < 4) platform::queueMessageBoxAnswer(kAnswers[choice]);
}

// The user's input on one control of the window: a paste (WM_SETTEXT) or typing into an edit,
// a click, a slider moved, a list or combo selection. Message boxes it shows take the answers
// queued before.
inline void userInput(HWND window, FuzzByteReader& in, settingstest::Panel& panel) {
  switch (in.next() % 6) {
    case 0:
      if (HWND edit = pick(controlsOf(window, u"Edit"), in)) ::SetWindowTextW(edit, text(in).c_str());
      break;
    case 1:
      if (HWND edit = pick(controlsOf(window, u"Edit"), in)) {
        ::SetFocus(edit);
        ::SendMessageW(edit, EM_SETSEL, 0, -1);
        panel.input().type(text(in));
        if ((in.next() & 3) == 0) panel.input().key(VK_RETURN);
      }
      break;
    case 2:
      if (HWND button = pick(controlsOf(window, u"Button"), in)) ::SendMessageW(button, BM_CLICK, 0, 0);
      break;
    case 3:
      if (HWND slider = pick(controlsOf(window, u"msctls_trackbar32"), in)) {
        const int position = in.next() % 12;
        ::SendMessageW(slider, TBM_SETPOS, TRUE, position);
        ::SendMessageW(window, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, position), reinterpret_cast<LPARAM>(slider));
      }
      break;
    case 4:
      if (HWND combo = pick(controlsOf(window, u"ComboBox"), in)) {
        ::SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(static_cast<int>(in.next() % 6) - 1), 0);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(combo), CBN_SELCHANGE), reinterpret_cast<LPARAM>(combo));
      }
      break;
    default:
      if (HWND list = pick(controlsOf(window, u"ListBox"), in)) {
        ::SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(static_cast<int>(in.next() % 6) - 1), 0);
        ::SendMessageW(window, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(list), LBN_SELCHANGE), reinterpret_cast<LPARAM>(list));
      }
      break;
  }
  panel.pump();
}

}  // namespace settingsfuzz
