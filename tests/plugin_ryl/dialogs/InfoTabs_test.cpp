// The information window: its tabs for the object, the screen and each field, kept in step with
// the geometry; the routing of posted values (from other threads too, under the window's lock);
// the tab shown after a refresh; what a selection by hand tells the task-geometry editor and the
// help; and the key of the current tab.
#include "plugin_ryl/dialogs/InfoTabs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "common/util/MessageIds.h"
#include "plugin_ryl/dialogs/DetectorStatistics.h"
#include "plugin_ryl/dialogs/ObjectPropertyDialog.h"
#include "support/settings_harness.h"

namespace {

using settingstest::FakeUi;
using settingstest::Panel;

// Adds every bin of the normal and the alarm row of the page's area histogram, so one posted area
// value counts as one, whichever bin or row it lands in.
std::uint32_t counted(DetectorStatistics* page) {
  const HistoData* h = page->areaHistogram();
  return std::accumulate(h->sourceNormal.begin(), h->sourceNormal.end(), 0u) +
         std::accumulate(h->sourceAlarm.begin(), h->sourceAlarm.end(), 0u);
}

// Each test opens the window with its own field list and then drives it through the same messages
// that a host and a user would cause, reading results from the tab control, the pages or the fake
// UI.
class InfoTabsTest : public ::testing::Test {
 protected:
  // The window was given pointers to the panel and the UI, so it has to go while both still exist.
  ~InfoTabsTest() override { m_window.reset(); }
  InfoTabs& open(std::vector<int> fields = {}) {
    // The fields and the page must be set before the window is built, because the tests read the
    // tabs straight after open() without a refresh.
    m_ui.fields = std::move(fields);
    m_ui.page = panelpage::kInspection;
    m_window = std::make_unique<InfoTabs>(&m_panel, &m_ui);
    m_window->MoveWindow(0, 0, 330, 500, TRUE);
    m_window->ShowWindow(SW_SHOW);
    return *m_window;
  }
  std::vector<std::u16string> tabs() {
    std::vector<std::u16string> out;
    CXPTabCtrl& t = m_window->tabControl();
    for (int i = 0; i < t.GetItemCount(); ++i) {
      // The tab control copies the text into this buffer, so it must be renewed for each tab.
      // Zeroed, it reads as an empty string if nothing is copied.
      char16_t buffer[64] = {};
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = buffer;
      item.cchTextMax = 64;
      t.GetItem(i, &item);
      out.emplace_back(buffer);
    }
    return out;
  }
  void refresh(std::vector<int> fields) {
    m_ui.fields = std::move(fields);
    // SendMessage returns after the handler has run, so a test can check the tabs on its next
    // line.
    m_window->SendMessage(WM_COMMAND, kCmdReloadConfiguration, 0);
  }
  void selectByHand(int tab) {
    m_window->tabControl().SetCurSel(tab);
    // SetCurSel changes the selection without sending TCN_SELCHANGE, so the notification that a
    // mouse click would cause is built and sent here. Without it the window would not learn of the
    // change.
    NMHDR header{m_window->tabControl().m_hWnd, static_cast<UINT_PTR>(InfoTabs::kTabControl), TCN_SELCHANGE};
    m_window->SendMessage(WM_NOTIFY, InfoTabs::kTabControl, reinterpret_cast<LPARAM>(&header));
  }

  Panel m_panel;
  FakeUi m_ui;
  // Declared last, so that it would also be destroyed before the members it points to.
  std::unique_ptr<InfoTabs> m_window;
};

TEST_F(InfoTabsTest, FieldTabsFollowTheGeometryAndKeepTheirPages) {
  InfoTabs& window = open({1, 2, 3});
  EXPECT_EQ(tabs(), (std::vector<std::u16string>{u"Object", u"Screen", u"Field 1", u"Field 2", u"Field 3"}));
  EXPECT_EQ(window.tabControl().GetCurSel(), 1);  // the screen
  // Slot 0 is the object and slot 1 the screen, so fields start at slot 2 and slot 4 belongs to
  // field 3.
  DetectorStatistics* third = window.statisticsPage(4);
  window.postValue(kInfoChannelStatistics, 3, 0, kInfoKindArea, 2.0f);
  refresh({3});
  EXPECT_EQ(tabs(), (std::vector<std::u16string>{u"Object", u"Screen", u"Field 3"}));
  // Field 3 moves from slot 4 to slot 2 with the same page object. Its histogram therefore still
  // holds the value posted before the refresh, and the next post brings the count to 2.
  EXPECT_EQ(window.statisticsPage(2), third);
  window.postValue(kInfoChannelStatistics, 3, 1, kInfoKindArea, 2.0f);
  EXPECT_EQ(counted(third), 2u);
  // A new field comes last, whatever its id.
  refresh({0, 3});
  // Tabs that stay keep their order and new ones are appended: 3 had a tab already, so 0 follows
  // it although the list names 0 first.
  EXPECT_EQ(window.fieldTabs(), (std::vector<int>{3, 0}));
}

TEST_F(InfoTabsTest, ValuesWithoutTheirPageAreDropped) {
  InfoTabs& window = open({5});
  // There is no tab for field 6, so this value is dropped. The next one has key 0, which stands
  // for the screen, and is the one that slot 1 counts.
  window.postValue(kInfoChannelStatistics, 6, 0, kInfoKindArea, 1.0f);
  window.postValue(kInfoChannelStatistics, 0, 0, kInfoKindArea, 1.0f);
  // A speed value for an existing field must not show up in the area histogram, hence the 0
  // expected for slot 2.
  window.postValue(kInfoChannelStatistics, 5, 0, kInfoKindSpeed, 1.0f);
  window.postValue(7, 0, 0, kInfoKindArea, 1.0f);
  EXPECT_EQ(counted(window.statisticsPage(1)), 1u);
  EXPECT_EQ(counted(window.statisticsPage(2)), 0u);
  window.postValue(kInfoChannelObject, 9, 0, kInfoKindArea, 3.0f);
  // Kind 6 is not one the object page keeps, so one value remains from the two posts.
  window.postValue(kInfoChannelObject, 9, 0, 6, 3.0f);
  EXPECT_EQ(window.objectPage()->valueCount(0), 1);
}

TEST_F(InfoTabsTest, APickedObjectBringsTheObjectTabAndClearsTheFieldSelection) {
  InfoTabs& window = open({1, 2});
  m_ui.selectedKind = kGeometryKindField;
  m_ui.selectedId = 2;
  refresh({1, 2});
  // Field 2 is the second field, so its slot is 2 + 1 = 3, while the tab key is the field's id, 2.
  EXPECT_EQ(window.tabControl().GetCurSel(), 3);
  EXPECT_EQ(window.getCurrentTabKey(), 2);
  // Field 2 is still selected here. The picked object takes precedence, and the field selection is
  // cleared so that the two cannot compete at the next refresh. The object tab's key is -1.
  m_ui.selectedObject = true;
  refresh({1, 2});
  EXPECT_EQ(window.tabControl().GetCurSel(), 0);
  EXPECT_EQ(m_ui.selectedId, 0);
  EXPECT_EQ(window.getCurrentTabKey(), -1);
  EXPECT_TRUE(window.objectPage()->IsWindowVisible());
}

TEST_F(InfoTabsTest, ASelectionByHandTellsTheGeometryEditorAndTheHelp) {
  InfoTabs& window = open({4});
  selectByHand(2);
  EXPECT_EQ(m_ui.selectedId, 4);
  EXPECT_EQ(m_ui.helpContexts.back(), helpcontext::kStatistics);
  EXPECT_TRUE(window.statisticsPage(2)->IsWindowVisible());
  EXPECT_FALSE(window.statisticsPage(1)->IsWindowVisible());
  selectByHand(1);
  // The screen belongs to no field, so choosing it clears the editor's selection and gives key 0.
  EXPECT_EQ(m_ui.selectedId, 0);
  EXPECT_EQ(window.getCurrentTabKey(), 0);
  selectByHand(0);
  EXPECT_EQ(m_ui.helpContexts.back(), helpcontext::kObjectProperties);
  EXPECT_FALSE(window.statisticsPage(1)->IsWindowVisible());
}

TEST_F(InfoTabsTest, LiveValuesRefreshTheShownPage) {
  InfoTabs& window = open();
  selectByHand(0);
  window.postValue(kInfoChannelObject, 1, 0, kInfoKindSpeed, 10.0f);
  window.SendMessage(WM_COMMAND, kCmdLiveValues, 0);
  // The posted 10 is shown multiplied by 3.6, with two decimals: 36.00.
  EXPECT_EQ(settingstest::text(*window.objectPage(), ObjectPropertyDialog::kSpeedField), u"36.00");
}

// The geometry can name a field twice (the editor's list is outside input): the field gets one
// tab, whether it is new or already had a tab, and the other tabs stay as they were.
TEST_F(InfoTabsTest, AFieldNamedTwiceGetsOneTab) {
  InfoTabs& window = open({5, 5});
  EXPECT_EQ(window.fieldTabs(), (std::vector<int>{5}));
  refresh({2, 5, 2, 7, 7});
  // Field 5 keeps its place in front, then 2 and 7 follow in the order in which the list first
  // names them.
  EXPECT_EQ(window.fieldTabs(), (std::vector<int>{5, 2, 7}));
  refresh({7, 7, 5, 5});
  // Field 2 loses its tab. The remaining two keep their old order, although the list now names 7
  // before 5.
  EXPECT_EQ(window.fieldTabs(), (std::vector<int>{5, 7}));
  EXPECT_EQ(tabs(), (std::vector<std::u16string>{u"Object", u"Screen", u"Field 5", u"Field 7"}));
  window.postValue(kInfoChannelStatistics, 7, 0, kInfoKindArea, 1.0f);
  EXPECT_EQ(counted(window.statisticsPage(3)), 1u);
}

TEST_F(InfoTabsTest, TheFieldTabsStopAtTheTablesCapacity) {
  // Ids 1 to 40 are more than the window has room for, so the surplus fields must get no tab.
  std::vector<int> many(40);
  std::iota(many.begin(), many.end(), 1);
  InfoTabs& window = open(many);
  EXPECT_EQ(window.fieldTabs().size(), static_cast<std::size_t>(InfoTabs::kMaxFieldTabs));
  EXPECT_EQ(window.tabControl().GetItemCount(), InfoTabs::kSlots);
}

TEST_F(InfoTabsTest, DetachedTheWindowStillTakesValuesButAsksTheUiNothing) {
  InfoTabs& window = open({1});
  window.detachUi();
  // Counted after detaching, so a help request made later would show as a difference.
  const std::size_t asked = m_ui.helpContexts.size();
  selectByHand(2);
  // An empty field list would remove the tab of field 1 if the window still asked the UI. The tab
  // staying shows that it does not.
  refresh({});
  EXPECT_EQ(m_ui.helpContexts.size(), asked);
  EXPECT_EQ(window.fieldTabs(), (std::vector<int>{1}));
  window.postValue(kInfoChannelStatistics, 1, 0, kInfoKindArea, 1.0f);
  EXPECT_EQ(counted(window.statisticsPage(2)), 1u);
}

// Values come from a host thread while the window's thread changes the fields and paints.
TEST_F(InfoTabsTest, ValuesFromAnotherThreadMeetRefreshesAndPaintingUnderTheLock) {
  InfoTabs& window = open({1, 2});
  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int i = 0; !done.load(); ++i) {
      // Keys 0 to 2 cover the screen and fields 1 and 2. Field 1 comes and goes with the refreshes
      // below, so some values arrive while its tab is being added or removed.
      const auto key = static_cast<std::uint32_t>(i % 3);
      window.postValue(kInfoChannelStatistics, key, static_cast<std::uint32_t>(i & 1), static_cast<std::uint32_t>(i % 4),
                       static_cast<float>(i % 50));
      window.postValue(kInfoChannelObject, 1, 0, static_cast<std::uint32_t>(i % 5), static_cast<float>(i % 40));
      (void)window.getCurrentTabKey();
      // Clears the object page from the host thread now and then, so that a reset also meets
      // painting.
      if (i % 64 == 0) window.resetObjectPage();
    }
  });
  for (int round = 0; round < 40; ++round) {
    refresh(round % 2 == 0 ? std::vector<int>{1, 2, 3} : std::vector<int>{2});
    // Slots 0 to 2 exist in both field lists, so the selection is valid in every round.
    selectByHand(round % 3);
    window.SendMessage(WM_COMMAND, kCmdLiveValues, 0);
    m_panel.paint();
  }
  // The host thread loops until it sees this flag, so it must be set before join(), which would
  // otherwise wait forever.
  done = true;
  host.join();
  m_panel.pump();
  // The last round is 39, an odd one, so the list that remains is {2}.
  EXPECT_EQ(window.fieldTabs(), (std::vector<int>{2}));
}

}  // namespace
