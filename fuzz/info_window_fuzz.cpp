// The information window as the plug-in core feeds it: field lists from the task geometry (with
// repeats, more fields than there are tabs, ids of any size) on each refresh, posted values of
// every channel, key and kind with any float (NaN, infinities, denormals, huge and negative
// values), tabs chosen by hand and by the picked object, live-value repaints, showing and hiding,
// help and a late detach. Besides crashes, leaks and hangs it checks the window's tables: one
// tab per field, no field twice, only fields of the last list, and the tab control showing
// "Object", "Screen" and the field tabs.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <vector>

#include "FuzzByteReader.h"
#include "common/util/MessageIds.h"
#include "plugin_ryl/dialogs/InfoTabs.h"
#include "support/settings_harness.h"

namespace {

constexpr std::size_t kLargestInput = 1024;
constexpr int kLargestScript = 96;

// A float of any bit pattern: half of them from a list of the values that matter.
float value(FuzzByteReader& in) {
  static const float kValues[] = {0.0f, -0.0f, 1.0f, -1.0f, 359.99f, 360.0f, 1e30f, -1e30f, 1e-40f,
                                  std::bit_cast<float>(0x7FC00000u), std::bit_cast<float>(0xFFC00001u),
                                  std::bit_cast<float>(0x7F800000u), std::bit_cast<float>(0xFF800000u)};
  const std::uint8_t choice = in.next();
  if (choice < 128) return kValues[choice % std::size(kValues)];
  return std::bit_cast<float>(static_cast<std::uint32_t>(in.wide()));
}

// Field ids as the geometry lists them: small ids with repeats, now and then a large one.
std::vector<int> fields(FuzzByteReader& in) {
  std::vector<int> ids;
  for (std::uint8_t n = in.next() % 40; n > 0; --n) {
    const std::uint8_t id = in.next();
    ids.push_back(id < 240 ? id % 20 : in.wide());
  }
  return ids;
}

class Session {
 public:
  explicit Session(FuzzByteReader& in) : m_in(in) {
    m_ui.page = panelpage::kInspection;
    m_ui.fields = fields(in);
    m_window = std::make_unique<InfoTabs>(&m_panel, &m_ui);
    m_window->MoveWindow(0, 0, 330, 500, TRUE);
    m_window->ShowWindow(SW_SHOW);
    m_last = m_ui.fields;
    check();
  }
  ~Session() {
    m_window.reset();
    m_panel.pump();
    platform::resetModalFakes();
  }

  void run() {
    for (int step = 0; step < kLargestScript && m_in.more(); ++step) {
      switch (m_in.next() % 12) {
        case 0:
          m_ui.fields = fields(m_in);
          m_window->SendMessage(WM_COMMAND, kCmdReloadConfiguration, 0);
          if (m_attached) m_last = m_ui.fields;
          break;
        case 1: {
          const std::uint32_t channel = m_in.next() % 5;
          const std::uint8_t keyByte = m_in.next();
          const std::uint32_t key = keyByte < 240 ? keyByte % 24u : static_cast<std::uint32_t>(m_in.wide());
          const std::uint32_t alarm = m_in.next() % 3;
          const std::uint32_t kind = m_in.next() % 7;
          m_window->postValue(channel, key, alarm, kind, value(m_in));
          break;
        }
        case 2: {
          const int tab = static_cast<int>(m_in.next() % 36) - 1;
          m_window->tabControl().SetCurSel(tab);
          NMHDR header{m_window->tabControl().m_hWnd, static_cast<UINT_PTR>(InfoTabs::kTabControl), TCN_SELCHANGE};
          m_window->SendMessage(WM_NOTIFY, InfoTabs::kTabControl, reinterpret_cast<LPARAM>(&header));
          break;
        }
        case 3: m_window->SendMessage(WM_COMMAND, kCmdLiveValues, 0); break;
        case 4: m_window->SendMessage(kMsgPageShown, m_in.next() & 1, 0); break;
        case 5:
          m_ui.selectedObject = (m_in.next() & 1) != 0;
          m_ui.selectedKind = kGeometryKindField;
          m_ui.selectedId = m_in.next() % 20;
          break;
        case 6: m_window->resetObjectPage(); break;
        case 7: (void)m_window->getCurrentTabKey(); break;
        case 8: m_panel.paint(); break;
        case 9: {
          HELPINFO help{};
          help.cbSize = sizeof help;
          m_window->SendMessage(WM_HELP, 0, reinterpret_cast<LPARAM>(&help));
          break;
        }
        case 10:
          if ((m_in.next() & 15) == 0) {
            m_window->detachUi();
            m_attached = false;
          }
          break;
        default: m_ui.colors = ColorList{}; break;
      }
      m_panel.pump();
      check();
    }
  }

 private:
  void check() {
    const std::vector<int> tabs = m_window->fieldTabs();
    const std::set<int> distinct(tabs.begin(), tabs.end());
    if (distinct.size() != tabs.size()) __builtin_trap();  // a field with two tabs
    if (tabs.size() > static_cast<std::size_t>(InfoTabs::kMaxFieldTabs)) __builtin_trap();
    for (int id : tabs) {
      if (std::find(m_last.begin(), m_last.end(), id) == m_last.end()) __builtin_trap();  // a field gone
    }
    if (m_window->tabControl().GetItemCount() != 2 + static_cast<int>(tabs.size())) __builtin_trap();
  }

  FuzzByteReader& m_in;
  settingstest::Panel m_panel;
  settingstest::FakeUi m_ui;
  std::unique_ptr<InfoTabs> m_window;
  std::vector<int> m_last;
  bool m_attached = true;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kLargestInput) return 0;
  FuzzByteReader in{data, size};
  Session(in).run();
  return 0;
}
