// The popup: its tabs by algorithm class and settings-sheet offer, the page switches of its
// tabs, the inner page on the tab area, and what closing tells the UI controller.
#include "plugin_ryl/dialogs/Popup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "plugin_ryl/dialogs/PageText.h"
#include "support/settings_harness.h"

namespace {

using settingstest::FakeUi;
using settingstest::Panel;

// Opens the popup for an algorithm version, with or without the settings sheet on offer, and
// follows what it asks of the UI controller. The fake controller logs its calls as words in
// m_ui.calls, and most tests compare that log after opening, switching tabs or closing. The log
// keeps growing, so a test clears it before the step it wants to see alone.
class PopupTest : public ::testing::Test {
 protected:
  Popup& open(std::uint32_t version, bool sheet = true) {
    m_ui.configuration.setVersion(version);
    m_ui.sheetOffered = sheet;
    m_popup = std::make_unique<Popup>(&m_panel, &m_ui);
    return *m_popup;
  }
  std::vector<std::u16string> tabs() {
    std::vector<std::u16string> out;
    CXPTabCtrl& t = m_popup->tabControl();
    for (int i = 0; i < t.GetItemCount(); ++i) {
      char16_t buffer[64] = {};
      // The tab control copies the caption into the caller's buffer, 64 characters with the
      // terminator. The buffer is new for each tab, so no caption can carry over.
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = buffer;
      item.cchTextMax = 64;
      t.GetItem(i, &item);
      out.emplace_back(buffer);
    }
    return out;
  }
  void select(int tab) {
    m_popup->tabControl().SetCurSel(tab);
    // SetCurSel moves the selection without sending TCN_SELCHANGE, so the notification a user's
    // click would cause is built here and sent to the popup.
    NMHDR header{m_popup->tabControl().m_hWnd, static_cast<UINT_PTR>(Popup::kTabControl), TCN_SELCHANGE};
    m_popup->SendMessage(WM_NOTIFY, Popup::kTabControl, reinterpret_cast<LPARAM>(&header));
  }

  Panel m_panel;
  FakeUi m_ui;
  std::unique_ptr<Popup> m_popup;
};

TEST_F(PopupTest, TheTabsFollowTheAlgorithmClassAndTheSettingsSheet) {
  struct Case {
    std::uint32_t version;
    bool sheet;
    std::vector<std::u16string> tabs;
  };
  // The first version loses only its middle tab when no sheet is offered. The last has the Tasks
  // tab alone although the sheet is offered, so the algorithm class decides first.
  const Case cases[] = {
      {0x000D0301u, true, {u"Tasks", u"Metadata Generation", u"Metadata Inspection"}},
      {0x000D0301u, false, {u"Tasks", u"Metadata Inspection"}},
      {0x08000101u, true, {u"Tasks"}},
  };
  for (const Case& c : cases) {
    m_ui.calls.clear();
    Popup& popup = open(c.version, c.sheet);
    ASSERT_NE(popup.m_hWnd, nullptr);
    EXPECT_EQ(tabs(), c.tabs);
    EXPECT_EQ(popup.tabCount(), static_cast<int>(c.tabs.size()));
    // It opens on the Tasks page.
    EXPECT_EQ(popup.tabControl().GetCurSel(), 0);
    EXPECT_EQ(m_ui.calls, std::vector<std::string>{"tasks"});
    // Without this, open would build the next popup before the assignment destroys the old one,
    // and calls from the old one's end could land in the new log.
    m_popup.reset();
  }
}

TEST_F(PopupTest, TheTabsSwitchTheUiControllersPages) {
  open(0x000D0301u);
  select(1);
  select(2);
  select(0);
  // The first entry comes from opening, the other three from the selections.
  EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"tasks", "generation", "inspection", "tasks"}));
  // Without the settings sheet the second tab is the information window.
  m_popup.reset();
  m_ui.calls.clear();
  open(0x000D0301u, false);
  // The same position now means another page, so a tab's position alone does not tell which page
  // to show.
  select(1);
  EXPECT_EQ(m_ui.calls, (std::vector<std::string>{"tasks", "inspection"}));
}

TEST_F(PopupTest, TheInnerPageCoversTheTabAreaAndIsTheChildOfThePopup) {
  Popup& popup = open(0x000D0301u);
  ASSERT_NE(popup.pageWindow(), nullptr);
  EXPECT_EQ(::GetParent(popup.pageWindow()), popup.m_hWnd);
  // Reads the page's own style bit, since IsWindowVisible would also need the popup itself to be
  // shown, and open does not show it.
  EXPECT_NE(::GetWindowLongW(popup.pageWindow(), GWL_STYLE) & WS_VISIBLE, 0);
  const CRect area = pagetext::tabDisplayRect(popup.tabControl());
  CRect page;
  ::GetWindowRect(popup.pageWindow(), &page);
  // GetWindowRect answers in screen coordinates, while the tab area is in the popup's own.
  popup.ScreenToClient(&page);
  EXPECT_EQ(page, area);
  // The popup floats: a window of its own, not a child.
  EXPECT_EQ(::GetWindowLongW(popup.m_hWnd, GWL_STYLE) & WS_CHILD, 0);
}

TEST_F(PopupTest, ClosingReturnsToTasksDropsThePagesAndEndsTheWizard) {
  Popup& popup = open(0x000D0301u);
  // Leaves the Tasks tab first, so that the "tasks" logged on closing is a real switch back.
  select(1);
  m_ui.calls.clear();
  popup.SendMessage(WM_CLOSE, 0, 0);
  EXPECT_EQ(popup.m_hWnd, nullptr);
  ASSERT_GE(m_ui.calls.size(), 4u);
  // Only the first four calls and their order are fixed; others may follow.
  EXPECT_EQ(std::vector<std::string>(m_ui.calls.begin(), m_ui.calls.begin() + 4),
            (std::vector<std::string>{"tasks", "popup forgotten", "parent null", "wizard destroyed"}));
  // The object outlives its window (the controller deletes it) and tells nothing more.
  m_ui.calls.clear();
  m_popup.reset();
  EXPECT_TRUE(m_ui.calls.empty());
}

TEST_F(PopupTest, ADetachedPopupClosesWithoutTheController) {
  Popup& popup = open(0x000D0301u);
  m_ui.calls.clear();
  // From here on the popup has no controller to tell, yet its window must still close.
  popup.detachUi();
  popup.SendMessage(WM_CLOSE, 1, 0);
  EXPECT_EQ(popup.m_hWnd, nullptr);
  EXPECT_TRUE(m_ui.calls.empty());
}

}  // namespace
