// The settings window with its own pages over a configuration built from the input: tabs chosen
// by click and by digit key, the window shown and left as the plug-in shows and leaves it,
// refreshes, the user's input on the current page, and the pending-changes question answered
// Yes, No, OK or not at all. Besides crashes, leaks and hangs it checks what the window
// promises: the current page is one of its pages; after every switch, refused or not, the tab
// selected is the current page's; and choosing the page that is current and shown again
// changes nothing on it (its pending state, its fields' texts, its buttons' states).
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "SettingsFuzzSupport.h"
#include "common/util/MessageIds.h"

namespace {

constexpr std::size_t kLargestInput = 512;
constexpr int kLargestScript = 40;

// What a page shows: whether it holds changes, the texts of its fields and the states of its
// buttons.
struct PageState {
  bool pending = false;
  std::vector<std::u16string> texts;
  std::vector<LRESULT> checks;
  bool operator==(const PageState&) const = default;
};

PageState stateOf(CConfigDialog& page) {
  PageState state;
  state.pending = page.hasPendingChanges();
  for (HWND edit : settingsfuzz::controlsOf(page.m_hWnd, u"Edit")) {
    char16_t text[128] = {};
    ::GetWindowTextW(edit, text, 128);
    state.texts.emplace_back(text);
  }
  for (HWND button : settingsfuzz::controlsOf(page.m_hWnd, u"Button")) {
    state.checks.push_back(::SendMessageW(button, BM_GETCHECK, 0, 0));
  }
  return state;
}

class Session {
 public:
  explicit Session(FuzzByteReader& in) : m_in(in) {
    settingsfuzz::configure(in, m_ui);
    settingsfuzz::loadEditors(m_ui, m_blocks);
    m_sheet = std::make_unique<ConfigTabs>(&m_panel, &m_ui);
    m_sheet->MoveWindow(0, 0, 330, 500, TRUE);
    m_sheet->ShowWindow(SW_SHOW);
  }
  ~Session() {
    m_sheet.reset();
    m_panel.pump();
    platform::resetModalFakes();
  }

  void run() {
    for (int step = 0; step < kLargestScript && m_in.more(); ++step) {
      switch (m_in.next() % 10) {
        case 0: select(m_in.next() % std::max(1, m_sheet->tabControl().GetItemCount())); break;
        case 1: digit(m_in.next() % 6); break;
        case 2: show(); break;
        case 3: leave(); break;
        case 4: refresh(); break;
        case 5: settingsfuzz::queueAnswer(m_in); break;
        case 6: selectAgain(); break;
        case 7: m_sheet->applyPendingChanges(); break;
        default:
          if (CConfigDialog* page = m_sheet->page(m_sheet->currentPage())) {
            settingsfuzz::userInput(page->m_hWnd, m_in, m_panel);
          }
          break;
      }
      m_panel.pump();
      check();
    }
  }

 private:
  void select(int tab) {
    m_sheet->tabControl().SetCurSel(tab);
    NMHDR header{m_sheet->tabControl().m_hWnd, static_cast<UINT_PTR>(ConfigTabs::kTabControl), TCN_SELCHANGE};
    m_sheet->SendMessage(WM_NOTIFY, ConfigTabs::kTabControl, reinterpret_cast<LPARAM>(&header));
    m_shown = true;
    checkRefused();
  }
  void digit(int n) {
    MSG key{m_sheet->tabControl().m_hWnd, WM_KEYDOWN, static_cast<WPARAM>('1' + n), 0, 0, {}};
    m_sheet->PreTranslateMessage(&key);
    m_shown = true;
    checkRefused();
  }
  void show() {
    m_ui.page = panelpage::kGeneration;
    m_sheet->activatePage(false, true);
    m_shown = true;
    checkRefused();
  }
  void leave() {
    if (m_sheet->activatePage(false, false)) {
      m_shown = false;
      m_ui.page = panelpage::kTasks;
    }
    checkRefused();
  }
  void refresh() {
    if ((m_in.next() & 1) != 0) m_ui.configuration.records().lens.switches[0] = settingsfuzz::flag(m_in);
    m_sheet->SendMessage(WM_COMMAND, kCmdReloadConfiguration, 0);
  }
  // The page that is current and shown, chosen again by its tab: nothing on it changes.
  void selectAgain() {
    CConfigDialog* page = m_sheet->page(m_sheet->currentPage());
    const int tab = m_sheet->tabControl().GetCurSel();
    if (!m_shown || page == nullptr || m_sheet->pageOfTab(tab) != m_sheet->currentPage()) return;
    const PageState before = stateOf(*page);
    select(tab);
    if (stateOf(*page) != before) __builtin_trap();
  }
  // After any switch, the tab selected is the current page's when the page has a tab: a switch
  // that went through made the selected page current, one that was refused put the selection
  // back.
  void checkRefused() {
    const int current = m_sheet->currentPage();
    const int selected = m_sheet->tabControl().GetCurSel();
    if (current >= 0 && selected >= 0 && m_sheet->tabOfPage(current) >= 0 && m_sheet->pageOfTab(selected) != current)
      __builtin_trap();
  }
  void check() {
    const int current = m_sheet->currentPage();
    if (current < -1 || current >= m_sheet->pageCount()) __builtin_trap();
  }

  FuzzByteReader& m_in;
  settingstest::Panel m_panel;
  settingstest::FakeUi m_ui;
  C_BlockEditor m_blocks{true};
  std::unique_ptr<ConfigTabs> m_sheet;
  bool m_shown = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestInput) return 0;
  FuzzByteReader in{data, size};
  Session(in).run();
  return 0;
}
