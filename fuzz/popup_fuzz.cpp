// The popup as the plug-in's UI controller uses it: its tabs for every algorithm class and
// settings-sheet offer, the three page windows made in its inner page and switched by its tabs
// (the settings window activated and left, the information window shown and hidden), the
// user's input on the settings window's current page, the pending-changes question answered or
// not, and the popup closed by its close box, by the controller or destroyed outright. Besides
// crashes, leaks and hangs it checks that the tabs follow the algorithm class and that closing
// takes the controller back to its tasks and the page windows with the popup.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "SettingsFuzzSupport.h"
#include "common/util/MessageIds.h"
#include "plugin_ryl/dialogs/InfoTabs.h"
#include "plugin_ryl/dialogs/Popup.h"

namespace {

constexpr std::size_t kLargestInput = 512;
constexpr int kLargestScript = 40;

// The UI controller's part in the popup: its page windows in the popup's inner page, switched
// as the plug-in's controller switches them. Windows it drops go at the next safe point, never
// inside their own messages.
class PopupUi : public settingstest::FakeUi {
 public:
  void showTasksPage() override {
    FakeUi::showTasksPage();
    leaveGeneration();
    hideInspection();
    current = panelpage::kTasks;
  }
  void showMetadataGenerationPage() override {
    FakeUi::showMetadataGenerationPage();
    if (!sheet) return;
    hideInspection();
    current = page = panelpage::kGeneration;
    sheet->ShowWindow(SW_SHOW);
    sheet->activatePage(false, true);
    sheet->PostMessage(WM_COMMAND, kCmdReloadConfiguration, 0);
  }
  void showMetadataInspectionPage() override {
    FakeUi::showMetadataInspectionPage();
    if (!info || !leaveGeneration()) return;
    current = page = panelpage::kInspection;
    info->ShowWindow(SW_SHOW);
    info->SendMessage(kMsgPageShown, 1, 0);
  }
  void setPropertyPanelParent(HWND parent) override {
    FakeUi::setPropertyPanelParent(parent);
    drop();
    current = panelpage::kTasks;
    if (parent == nullptr) return;
    CWnd* panel = CWnd::FromHandle(parent);
    info = std::make_unique<InfoTabs>(panel, this);
    info->ShowWindow(SW_HIDE);
    sheet = std::make_unique<ConfigTabs>(panel, this);
    sheet->ShowWindow(SW_HIDE);
  }
  void forgetPopup() override {
    FakeUi::forgetPopup();
    forgotten = true;
  }

  // The windows dropped since the last call go.
  void collect() { dropped.clear(); }
  void drop() {
    if (info) info->detachUi();
    if (sheet) sheet->detachUi();
    if (info) dropped.push_back(std::move(info));
    if (sheet) dropped.push_back(std::move(sheet));
  }

  std::unique_ptr<InfoTabs> info;
  std::unique_ptr<ConfigTabs> sheet;
  std::vector<std::unique_ptr<CDialog>> dropped;
  std::uint32_t current = panelpage::kTasks;
  bool forgotten = false;

 private:
  // Leaving the settings window resolves its page's pending changes; false when it stays.
  bool leaveGeneration() {
    if (current != panelpage::kGeneration || !sheet) return true;
    if (!sheet->activatePage(false, false)) return false;
    sheet->ShowWindow(SW_HIDE);
    return true;
  }
  void hideInspection() {
    if (current != panelpage::kInspection || !info) return;
    info->SendMessage(kMsgPageShown, 0, 0);
    info->ShowWindow(SW_HIDE);
  }
};

// The tabs a popup shows for an algorithm class and the settings-sheet offer.
int expectedTabs(std::uint32_t version, bool sheet) {
  if ((version >> 16) == Popup::kSearchClass) return 1;
  return sheet ? 3 : 2;
}

void run(FuzzByteReader& in) {
  settingstest::Panel panel;
  PopupUi ui;
  settingsfuzz::configure(in, ui);
  if ((in.next() & 7) == 0) ui.configuration.setVersion(0x08000001);  // the search plug-in
  ui.sheetOffered = (in.next() & 3) != 0;
  C_BlockEditor blocks(true);
  settingsfuzz::loadEditors(ui, blocks);
  auto popup = std::make_unique<Popup>(&panel, &ui);
  if (popup->m_hWnd == nullptr) return;
  if (popup->tabCount() != expectedTabs(ui.configuration.version(), ui.sheetOffered)) __builtin_trap();
  ui.setPropertyPanelParent(popup->pageWindow());
  bool open = true;
  bool attached = true;
  for (int step = 0; step < kLargestScript && in.more() && open; ++step) {
    ui.collect();
    switch (in.next() % 8) {
      case 0: {
        const int tab = in.next() % popup->tabCount();
        popup->tabControl().SetCurSel(tab);
        NMHDR header{popup->tabControl().m_hWnd, static_cast<UINT_PTR>(Popup::kTabControl), TCN_SELCHANGE};
        popup->SendMessage(WM_NOTIFY, Popup::kTabControl, reinterpret_cast<LPARAM>(&header));
        break;
      }
      case 1: settingsfuzz::queueAnswer(in); break;
      case 2:
        if (ui.current == panelpage::kGeneration && ui.sheet) {
          if (CConfigDialog* page = ui.sheet->page(ui.sheet->currentPage())) settingsfuzz::userInput(page->m_hWnd, in, panel);
        }
        break;
      case 3: panel.paint(); break;
      case 4:
        if (ui.info) {
          const std::uint32_t channel = in.next() % 5;
          const std::uint32_t key = in.next() % 8;
          const std::uint32_t kind = in.next() % 6;
          ui.info->postValue(channel, key, 0, kind, static_cast<float>(in.next()));
        }
        break;
      case 5: {
        // Closed by its close box (WM_CLOSE, wParam 0), by the controller (wParam 1, after its
        // pending changes were applied) or destroyed outright.
        const std::uint8_t how = in.next() % 3;
        if (how == 1 && ui.sheet && ui.current == panelpage::kGeneration) ui.sheet->applyPendingChanges();
        if (how < 2) {
          popup->SendMessage(WM_CLOSE, how, 0);
        } else {
          popup->DestroyWindow();
        }
        panel.pump();
        if (popup->m_hWnd != nullptr) __builtin_trap();  // the popup stayed
        // The controller, while the popup knows it, is back on its tasks without the popup and
        // its page windows.
        if (attached && (!ui.forgotten || ui.info || ui.sheet || ui.current != panelpage::kTasks)) __builtin_trap();
        open = false;
        break;
      }
      case 6:
        if ((in.next() & 7) == 0) {
          popup->detachUi();
          attached = false;
        }
        break;
      default: ui.configuration.records().lens.switches[0] = settingsfuzz::flag(in); break;
    }
    panel.pump();
  }
  ui.drop();
  ui.collect();
  popup.reset();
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
