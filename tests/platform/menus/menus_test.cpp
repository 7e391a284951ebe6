// Menus and the scripted popup menu: items and their states, the recorded tree, choices by id
// and text, returned or posted commands.
#include <gtest/gtest.h>

#include "platform/harness/pump.h"
#include "platform/menus/menus.h"
#include "support/recording_window.h"

namespace {

using platform::MenuChoice;

// Builds a fresh owner window and a four-item menu for each test: Cut (210), a grey Copy (211), a
// separator and a popup whose submenu holds 31 and 32. Choices are queued first and consumed by
// TrackPopupMenu, so no user is needed.
class Menus : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetWindows();
    platform::resetMenuFake();
    m_owner = test::makeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 300, 200});
    m_menu = CreatePopupMenu();
    m_sub = CreatePopupMenu();
    AppendMenuW(m_sub, MF_STRING | MF_CHECKED, 31, u"&Grid");
    AppendMenuW(m_sub, MF_STRING, 32, u"Trails");
    AppendMenuW(m_menu, MF_STRING, 210, u"Cu&t");
    AppendMenuW(m_menu, MF_STRING | MF_GRAYED | MF_DISABLED, 211, u"Copy");
    AppendMenuW(m_menu, MF_SEPARATOR, 0, nullptr);
    // With MF_POPUP the id argument carries the submenu's handle. The submenu then belongs to
    // m_menu and is destroyed with it, so TearDown does not destroy m_sub itself.
    AppendMenuW(m_menu, MF_POPUP, reinterpret_cast<UINT_PTR>(m_sub), u"Show");
    // Drops whatever the setup recorded, so that the tests see only messages they cause.
    test::recorded().clear();
  }
  void TearDown() override {
    // Some tests destroy the menu themselves, so its handle may already be dead here.
    if (IsMenu(m_menu)) DestroyMenu(m_menu);
    EXPECT_EQ(platform::resetMenuFake(), 0u);  // no choice left unused
    test::resetWindows();
  }
  // Collects the WM_COMMAND parameters that reached the owner, in order of arrival. Posted
  // commands show up only after pumpMessages has run.
  std::vector<WPARAM> commands() const {
    std::vector<WPARAM> out;
    for (const auto& r : test::recorded()) {
      if (r.message == WM_COMMAND && r.window == m_owner) out.push_back(r.wParam);
    }
    return out;
  }
  HWND m_owner = nullptr;
  HMENU m_menu = nullptr;
  HMENU m_sub = nullptr;
};

TEST_F(Menus, ReturnCmdAnswersTheCommandAndPostsNothing) {
  // The choice must be queued before the menu opens. Item 32 sits in the submenu, so the search by
  // id has to go below the top level.
  platform::queueMenuChoice(MenuChoice::byId(32));
  EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, 40, 50, 0, m_owner, nullptr), 32);
  platform::pumpMessages();
  EXPECT_TRUE(commands().empty());
  const auto requests = platform::menuRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].owner, m_owner);
  EXPECT_EQ(requests[0].at, (POINT{40, 50}));
  EXPECT_EQ(requests[0].flags, TPM_RETURNCMD | TPM_RIGHTBUTTON);
  ASSERT_EQ(requests[0].items.size(), 4u);
  // MF_STRING is 0, so a recorded text item shows only its state bits.
  EXPECT_EQ(requests[0].items[1].flags, MF_GRAYED | MF_DISABLED);
  EXPECT_EQ(requests[0].items[2].flags, MF_SEPARATOR);
  ASSERT_EQ(requests[0].items[3].popup.size(), 2u);
  EXPECT_EQ(requests[0].items[3].popup[0].text, u"&Grid");
  EXPECT_EQ(requests[0].items[3].popup[0].flags, MF_CHECKED);
}

TEST_F(Menus, WithoutReturnCmdTheCommandArrivesLaterAsAPostedMessage) {
  platform::queueMenuChoice(MenuChoice::byText(u"Cut"));  // the '&' marks do not count
  EXPECT_TRUE(TrackPopupMenu(m_menu, TPM_CENTERALIGN, 0, 0, 0, m_owner, nullptr));
  EXPECT_TRUE(commands().empty());  // not yet: it was posted
  // Destroying the menu between posting and pumping shows that the message already carries the id
  // it needs.
  DestroyMenu(m_menu);               // the command does not need the menu any more
  platform::pumpMessages();
  // The low word is the item id, and a high word of 0 marks a command that came from a menu.
  EXPECT_EQ(commands(), (std::vector<WPARAM>{MAKEWPARAM(210, 0)}));
}

TEST_F(Menus, GreyItemsCancelsAndMissingAnswersGiveNoCommand) {
  platform::queueMenuChoice(MenuChoice::byId(211));
  EXPECT_EQ(TrackPopupMenu(m_menu, TPM_RETURNCMD, 0, 0, 0, m_owner, nullptr), 0);
  platform::queueMenuChoice(MenuChoice::cancel());
  EXPECT_FALSE(TrackPopupMenu(m_menu, 0, 0, 0, 0, m_owner, nullptr));
  EXPECT_FALSE(TrackPopupMenu(m_menu, 0, 0, 0, 0, m_owner, nullptr));  // nothing queued: closes at once
  platform::pumpMessages();
  EXPECT_TRUE(commands().empty());
  // This is a copy of the three requests so far. The answered flag tells a queued choice that gave
  // no command, grey or cancelled, from a menu that found no choice waiting.
  const auto requests = platform::menuRequests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_TRUE(requests[0].answered);
  EXPECT_TRUE(requests[1].answered);
  EXPECT_FALSE(requests[2].answered);
  EXPECT_FALSE(TrackPopupMenu(m_menu, 0, 0, 0, 0, reinterpret_cast<HWND>(0x1234), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_WINDOW_HANDLE);
}

TEST_F(Menus, ItemStatesAnswerTheirPreviousValues) {
  // MF_ENABLED and MF_UNCHECKED are both 0, so an unknown id needs another answer, and -1 cannot
  // be mistaken for a previous state.
  EXPECT_EQ(EnableMenuItem(m_menu, 210, MF_GRAYED), MF_ENABLED);
  EXPECT_EQ(EnableMenuItem(m_menu, 210, MF_ENABLED), MF_GRAYED);
  EXPECT_EQ(EnableMenuItem(m_menu, 999, MF_GRAYED), static_cast<UINT>(-1));
  EXPECT_EQ(CheckMenuItem(m_menu, 32, MF_CHECKED), MF_UNCHECKED);  // found in the submenu
  EXPECT_EQ(GetMenuState(m_menu, 32, MF_BYCOMMAND), MF_CHECKED);
  EXPECT_EQ(GetMenuItemCount(m_menu), 4);
  // A popup entry has no command id, so its position answers -1 and its submenu is reached through
  // GetSubMenu.
  EXPECT_EQ(GetMenuItemID(m_menu, 3), static_cast<UINT>(-1));
  EXPECT_EQ(GetSubMenu(m_menu, 3), m_sub);
  WCHAR text[8] = {};
  // The length counts the '&' mark but not the terminating null.
  EXPECT_EQ(GetMenuStringW(m_menu, 0, text, 8, MF_BYPOSITION), 4);
  EXPECT_EQ(std::u16string(text), u"Cu&t");
  // Inserting at position 0 moves the others down by one; the later deletion by id undoes that.
  EXPECT_TRUE(InsertMenuW(m_menu, 0, MF_BYPOSITION | MF_STRING, 200, u"First"));
  EXPECT_EQ(GetMenuItemID(m_menu, 0), 200u);
  EXPECT_TRUE(DeleteMenu(m_menu, 200, MF_BYCOMMAND));
  EXPECT_FALSE(AppendMenuW(m_menu, MF_POPUP, 0x4242, u"Bad"));  // not a menu
}

TEST_F(Menus, DestroyingAMenuDestroysItsSubmenus) {
  const std::size_t before = platform::liveMenuCount();
  EXPECT_TRUE(DestroyMenu(m_menu));
  EXPECT_FALSE(IsMenu(m_sub));
  // Two menus disappear with one call: the parent and the submenu attached to it.
  EXPECT_EQ(platform::liveMenuCount(), before - 2);
  EXPECT_FALSE(DestroyMenu(m_menu));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_MENU_HANDLE);
  EXPECT_FALSE(AppendMenuW(m_menu, MF_STRING, 1, u"x"));
}

}  // namespace
