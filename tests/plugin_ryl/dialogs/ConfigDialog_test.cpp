// The settings page base: the answers of its page operations, its title, its keyboard hook
// (installed while the page is current, one at a time, gone with the page's window) and what
// the hook hands to the application object.
#include "plugin_ryl/dialogs/ConfigDialog.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/settings_harness.h"

namespace {

using settingstest::Panel;

// The application object of the test module: records what the hook shows it and claims the
// keys it is told to.
class RecordingApp : public CWinApp {
 public:
  RecordingApp() : CWinApp(u"settings page tests") {}
  BOOL PreTranslateMessage(MSG* msg) override {
    seen.push_back(msg->message);
    return claim ? TRUE : FALSE;
  }
  std::vector<UINT> seen;
  bool claim = false;
};

RecordingApp& app() {
  static RecordingApp application;
  return application;
}

// A page of the base on the popup's empty template, created as the sheet creates pages.
CConfigDialog* makePage(CWnd& parent) {
  return CConfigDialog::createPage(new CConfigDialog(1030, &parent), &parent);
}

LRESULT hook(MSG& msg, WPARAM removal) {
  return CConfigDialog::keyboardHookProc(HC_ACTION, removal, reinterpret_cast<LPARAM>(&msg));
}

class ConfigDialogTest : public ::testing::Test {
 protected:
  ConfigDialogTest() {
    app().seen.clear();
    app().claim = false;
  }
  Panel m_panel;
};

TEST_F(ConfigDialogTest, TheBaseAcceptsItsValuesAndHoldsNoChanges) {
  CConfigDialog* page = makePage(m_panel);
  ASSERT_NE(page, nullptr);
  CString message(u"kept");
  EXPECT_TRUE(page->validateAndStore(message));
  EXPECT_EQ(message.str(), u"kept");
  EXPECT_FALSE(page->hasPendingChanges());
  page->update();
  page->reload();
  page->DestroyWindow();  // deletes the page
}

TEST_F(ConfigDialogTest, TheTitleIsAnIndependentCopyEachWay) {
  CConfigDialog* page = makePage(m_panel);
  EXPECT_TRUE(page->getPageTitle().empty());
  char16_t text[] = u"Global Settings";
  page->setPageTitle(cwstring(text));  // borrowed: the page must keep a copy of its own
  text[0] = u'X';
  const cwstring first = page->getPageTitle();
  const cwstring second = page->getPageTitle();
  EXPECT_EQ(std::u16string(first.c_str()), u"Global Settings");
  EXPECT_NE(first.c_str(), second.c_str());
  page->DestroyWindow();
}

TEST_F(ConfigDialogTest, OneHookWhileAPageIsCurrentAndNoneAfter) {
  CConfigDialog* page = makePage(m_panel);
  EXPECT_FALSE(CConfigDialog::isKeyboardHookInstalled());
  page->activate(true);
  page->activate(true);
  EXPECT_TRUE(CConfigDialog::isKeyboardHookInstalled());
  ::PostMessageW(m_panel.m_hWnd, WM_KEYUP, VK_TAB, 0);
  m_panel.pump();
  EXPECT_EQ(app().seen.size(), 1u);  // one hook saw it once
  page->activate(false);
  EXPECT_FALSE(CConfigDialog::isKeyboardHookInstalled());
  ::PostMessageW(m_panel.m_hWnd, WM_KEYUP, VK_TAB, 0);
  m_panel.pump();
  EXPECT_EQ(app().seen.size(), 1u);
  page->DestroyWindow();
}

TEST_F(ConfigDialogTest, TheHookGoesWithThePageThatInstalledIt) {
  CConfigDialog* page = makePage(m_panel);
  page->activate(true);
  page->DestroyWindow();
  EXPECT_FALSE(CConfigDialog::isKeyboardHookInstalled());
}

TEST_F(ConfigDialogTest, OnlyRemovedKeyMessagesReachTheApplication) {
  struct Case {
    UINT message;
    WPARAM removal;
    bool shown;
  } cases[] = {
      {WM_KEYDOWN, PM_REMOVE, true},   {WM_KEYUP, PM_REMOVE, true},      {WM_CHAR, PM_REMOVE, true},
      {WM_SYSKEYDOWN, PM_REMOVE, true}, {WM_UNICHAR, PM_REMOVE, true},   {WM_KEYDOWN, PM_NOREMOVE, false},
      {0x10A, PM_REMOVE, false},       {WM_MOUSEMOVE, PM_REMOVE, false}, {WM_LBUTTONDOWN, PM_REMOVE, false},
  };
  for (const Case& c : cases) {
    app().seen.clear();
    MSG msg{m_panel.m_hWnd, c.message, 7, 9, 0, {}};
    hook(msg, c.removal);
    EXPECT_EQ(app().seen.size(), c.shown ? 1u : 0u) << std::hex << c.message;
    EXPECT_EQ(msg.message, c.message);  // unclaimed: unchanged
  }
}

TEST_F(ConfigDialogTest, AClaimedKeyReachesTheHostAsAnEmptyMessage) {
  app().claim = true;
  MSG msg{m_panel.m_hWnd, WM_KEYDOWN, VK_RETURN, 0x1C0001, 0, {}};
  hook(msg, PM_REMOVE);
  EXPECT_EQ(msg.message, 0u);
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(msg.lParam, 0);
  MSG peeked{m_panel.m_hWnd, WM_KEYDOWN, VK_RETURN, 0x1C0001, 0, {}};
  hook(peeked, PM_NOREMOVE);
  EXPECT_EQ(peeked.message, static_cast<UINT>(WM_KEYDOWN));
}

TEST_F(ConfigDialogTest, EnterAndEscapeLeaveABasePageAsItWas) {
  CConfigDialog* page = makePage(m_panel);
  page->ShowWindow(SW_SHOW);
  ::SendMessageW(page->m_hWnd, WM_COMMAND, IDOK, 0);
  ::SendMessageW(page->m_hWnd, WM_COMMAND, IDCANCEL, 0);
  m_panel.pump();
  EXPECT_TRUE(::IsWindow(page->m_hWnd));
  EXPECT_TRUE(page->IsWindowVisible());
  page->DestroyWindow();
}

TEST_F(ConfigDialogTest, APageWithoutItsTemplateIsNotMade) {
  EXPECT_EQ(CConfigDialog::createPage(new CConfigDialog(4711, &m_panel), &m_panel), nullptr);
  EXPECT_EQ(CConfigDialog::createPage(nullptr, &m_panel), nullptr);
}

}  // namespace
