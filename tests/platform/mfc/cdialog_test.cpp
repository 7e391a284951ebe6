// A modeless page with a message map, as the settings and wizard pages are made: creation with
// OnInitDialog and data exchange inside, and the exact notifications of a click, typed text, a
// focus move, Enter and Escape through the keyboard hook of a foreign message loop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/modal_fakes.h"
#include "platform/modules.h"
#include "platform/mfc/afxwin.h"
#include "resources/mfcTests.h"
#include "support/control_host.h"
#include "support/mfc_keyboard_hook.h"

namespace {

// Drives a dialog page built from template 200 with simulated clicks and keys, and checks which
// notifications reach its handlers and in what order. Each handler appends a line to the page's
// log. The fixture creates the page inside a host window, pumps, and empties the log, so a test
// sees only what it provokes. A test then acts and calls takeLog, which hands over the lines and
// clears them for the next step. The last test runs a page modally instead, ended by a driver
// callback.
constexpr int kHeight = 1045;
constexpr int kWidth = 1046;
constexpr int kCombo = 1212;
constexpr int kFixed = 1101;
constexpr int kList = 1300;
constexpr int kSlider = 1400;
constexpr int kReset = 1102;

// The message box test expects this name as the caption of its box.
CWinApp g_application(u"Ryl tests");

// The static initialiser runs its lambda once per process, so the fixture and the modal test can
// both call this without registering the module twice. It has to come before a page is created,
// because the page's template is looked up by number.
void initModule() {
  static const bool done = [] {
    AfxWinInit(platform::registerProcessModule("mfc_tests.dll", &resources::mfcTests()), nullptr, nullptr, 0);
    return true;
  }();
  (void)done;
}

class CTestPage : public CDialog {
 public:
  // DoModal takes its template from this number, while the fixture passes 200 to Create itself.
  CTestPage() : CDialog(200) {}
  // Reports the deletion through a flag outside the object, since a test cannot ask a deleted
  // page. The flag must outlive the page.
  ~CTestPage() override {
    if (m_destroyed != nullptr) *m_destroyed = true;
  }

  CEdit m_height;
  CEdit m_width;
  CComboBox m_combo;
  CButton m_fixed;
  CListBox m_list;
  CSliderCtrl m_slider;
  std::vector<std::string> log;
  bool initialised = false;
  bool attachedInInit = false;
  bool* m_destroyed = nullptr;
  // Decides who frees the page: when true, PostNcDestroy deletes it with its window; when false,
  // the creator does.
  bool deleteOnDestroy = false;
  std::function<void()> onHeightKillFocus;
  std::function<BOOL(MSG*)> preTranslate;

  // The test's hook is asked first. TRUE consumes the message before CDialog can turn it into
  // navigation or a command; FALSE, or an empty hook, leaves it to the base class.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (preTranslate && preTranslate(msg)) return TRUE;
    return CDialog::PreTranslateMessage(msg);
  }

 protected:
  // The DDX_Control calls tie each member to its control's window, so they must precede the text
  // write, which needs m_height attached.
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kHeight, m_height);
    DDX_Control(pDX, kWidth, m_width);
    DDX_Control(pDX, kCombo, m_combo);
    DDX_Control(pDX, kFixed, m_fixed);
    DDX_Control(pDX, kList, m_list);
    DDX_Control(pDX, kSlider, m_slider);
    // Texts written during the exchange notify nobody.
    m_height.SetWindowText(u"1.8");
  }
  // The base call runs DoDataExchange, so it must come first: before it, the combo and list
  // members have no window to take the strings.
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    // The lookup is stored here because a check made after Create could not tell whether the
    // control was already attached at this point.
    attachedInInit = CWnd::FromHandlePermanent(::GetDlgItem(m_hWnd, kHeight)) == &m_height;
    m_combo.AddString(u"Low");
    m_combo.AddString(u"High");
    m_list.AddString(u"Person");
    m_list.AddString(u"Car");
    initialised = true;
    log.push_back("OnInitDialog");
    return TRUE;
  }
  // Neither this nor OnCancel calls its base version, which would end the dialog, so one page can
  // take several Enter and Escape presses.
  void OnOK() override { log.push_back("OnOK"); }
  void OnCancel() override { log.push_back("OnCancel"); }
  // Deleting comes last, as no member may be touched afterwards. This requires a page allocated
  // with new.
  void PostNcDestroy() override {
    CDialog::PostNcDestroy();
    if (deleteOnDestroy) delete this;
  }
  afx_msg void OnHeightUpdate() { log.push_back("EN_UPDATE height"); }
  afx_msg void OnHeightChange() { log.push_back("EN_CHANGE height"); }
  afx_msg void OnHeightSetFocus() { log.push_back("EN_SETFOCUS height"); }
  // The line is logged before the callback runs, so a nested second call would show up as a second
  // entry.
  afx_msg void OnHeightKillFocus() {
    log.push_back("EN_KILLFOCUS height");
    if (onHeightKillFocus) onHeightKillFocus();
  }
  afx_msg void OnWidthSetFocus() { log.push_back("EN_SETFOCUS width"); }
  afx_msg void OnWidthKillFocus() { log.push_back("EN_KILLFOCUS width"); }
  afx_msg void OnReset() { log.push_back("BN_CLICKED reset"); }
  afx_msg void OnFixed() { log.push_back("BN_CLICKED fixed"); }
  // The selection is read inside the handler, so the logged index shows that the combo had already
  // changed when it notified.
  afx_msg void OnComboChange() { log.push_back("CBN_SELCHANGE combo " + std::to_string(m_combo.GetCurSel())); }
  afx_msg void OnListChange() { log.push_back("LBN_SELCHANGE list " + std::to_string(m_list.GetCurSel())); }
  // The bar is compared by window handle, so scrolling from another control, or with no control,
  // logs nothing.
  afx_msg void OnHScroll(UINT code, UINT, CScrollBar* bar) {
    if (bar != nullptr && bar->m_hWnd == m_slider.m_hWnd) log.push_back("WM_HSCROLL slider " + std::to_string(code));
  }

  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTestPage, CDialog)
  ON_EN_UPDATE(kHeight, &CTestPage::OnHeightUpdate)
  ON_EN_CHANGE(kHeight, &CTestPage::OnHeightChange)
  ON_EN_SETFOCUS(kHeight, &CTestPage::OnHeightSetFocus)
  ON_EN_KILLFOCUS(kHeight, &CTestPage::OnHeightKillFocus)
  ON_EN_SETFOCUS(kWidth, &CTestPage::OnWidthSetFocus)
  ON_EN_KILLFOCUS(kWidth, &CTestPage::OnWidthKillFocus)
  ON_BN_CLICKED(kReset, &CTestPage::OnReset)
  ON_BN_CLICKED(kFixed, &CTestPage::OnFixed)
  ON_CBN_SELCHANGE(kCombo, &CTestPage::OnComboChange)
  ON_LBN_SELCHANGE(kList, &CTestPage::OnListChange)
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

class CDialogPage : public ::testing::Test {
 protected:
  void SetUp() override {
    initModule();
    platform::resetModalFakes();
    m_page = new CTestPage;
    ASSERT_TRUE(m_page->Create(200, CWnd::FromHandle(host.handle())));
    m_page->ShowWindow(SW_SHOW);
    host.pump();
    m_page->log.clear();
  }
  // A test may already have destroyed the window, so the handle is checked first. The host is a
  // fixture member and outlives this call, so the page goes before its parent.
  void TearDown() override {
    if (m_page->m_hWnd != nullptr) m_page->DestroyWindow();
    if (!m_page->deleteOnDestroy) delete m_page;
    platform::resetModalFakes();
  }
  // Copies and empties the log in one step, so every comparison covers just what happened since
  // the previous call.
  std::vector<std::string> takeLog() {
    std::vector<std::string> out = m_page->log;
    m_page->log.clear();
    return out;
  }
  using Log = std::vector<std::string>;

  test::ControlHost host{RECT{0, 0, 400, 300}};
  test::MfcKeyboardHook hook;
  CTestPage* m_page = nullptr;
};

TEST_F(CDialogPage, CreateRunsOnInitDialogAndTheDataExchangeInside) {
  EXPECT_TRUE(m_page->initialised);
  EXPECT_TRUE(m_page->attachedInInit);
  EXPECT_EQ(m_page->m_combo.GetCount(), 2);
  EXPECT_EQ(CWnd::FromHandlePermanent(::GetDlgItem(m_page->m_hWnd, kList)), &m_page->m_list);
  CString text;
  m_page->m_height.GetWindowText(text);
  EXPECT_EQ(text, u"1.8");  // written during the exchange, without a change notification
  EXPECT_EQ(m_page->GetDefID(), MAKELONG(IDOK, DC_HASDEFID));
  RECT client{};
  m_page->GetClientRect(&client);
  // The dialog font's base units work out at 6 by 13 pixels: 212 * 6 / 4 = 318 and 120 * 13 / 8 =
  // 195.
  EXPECT_EQ(client, (RECT{0, 0, 318, 195}));  // 212 x 120 dialog units
}

TEST_F(CDialogPage, AClickOnAButtonCommitsTheFieldFirst) {
  m_page->m_height.SetFocus();
  takeLog();
  auto input = host.input();
  input.click(m_page->GetDlgItem(kReset)->m_hWnd, POINT{5, 5});
  EXPECT_EQ(takeLog(), (Log{"EN_KILLFOCUS height", "BN_CLICKED reset"}));
  // The focus has already left the height field, so this click brings no further kill-focus line.
  input.click(m_page->m_fixed.m_hWnd, POINT{5, 5});
  EXPECT_EQ(takeLog(), (Log{"BN_CLICKED fixed"}));
  EXPECT_EQ(m_page->m_fixed.GetCheck(), BST_CHECKED);
}

TEST_F(CDialogPage, TypedTextNotifiesUpdateThenChangePerCharacter) {
  m_page->m_height.SetFocus();
  // Selects the whole "1.8", so the first typed character replaces it and the text ends as "25".
  // Two characters give two update and change pairs.
  m_page->m_height.SetSel(0, -1);
  takeLog();
  host.input().type(u"25");
  EXPECT_EQ(takeLog(), (Log{"EN_UPDATE height", "EN_CHANGE height", "EN_UPDATE height", "EN_CHANGE height"}));
  CString text;
  m_page->m_height.GetWindowText(text);
  EXPECT_EQ(text, u"25");
  EXPECT_GT(test::MfcKeyboardHook::claimed(), 0);  // the keys went through the page's dialog interface
}

TEST_F(CDialogPage, TabMovesTheFocusKillBeforeSetAndSelectsTheField) {
  m_page->m_height.SetFocus();
  // Three characters, so the selection expected after Tab runs from 0 to 3.
  m_page->m_width.SetWindowText(u"640");
  takeLog();
  host.input().key(VK_TAB);
  EXPECT_EQ(takeLog(), (Log{"EN_KILLFOCUS height", "EN_SETFOCUS width"}));
  EXPECT_EQ(CWnd::GetFocus(), &m_page->m_width);
  int start = -1;
  int end = -1;
  m_page->m_width.GetSel(start, end);
  EXPECT_EQ(start, 0);
  EXPECT_EQ(end, 3);
  // The second argument reverses Tab, taking the focus back to the height field.
  host.input().key(VK_TAB, true);
  EXPECT_EQ(takeLog(), (Log{"EN_KILLFOCUS width", "EN_SETFOCUS height"}));
}

TEST_F(CDialogPage, EnterGoesToTheDefaultButtonAndEscapeToOnCancel) {
  m_page->m_height.SetFocus();
  takeLog();
  host.input().key(VK_RETURN);
  EXPECT_EQ(takeLog(), (Log{"OnOK"}));
  host.input().key(VK_ESCAPE);
  EXPECT_EQ(takeLog(), (Log{"OnCancel"}));
  // Enter follows the dialog's current default id, so the same key now produces the reset button's
  // command rather than OnOK.
  m_page->SetDefID(kReset);
  host.input().key(VK_RETURN);
  EXPECT_EQ(takeLog(), (Log{"BN_CLICKED reset"}));
  m_page->GetDlgItem(kReset)->EnableWindow(FALSE);
  host.input().key(VK_RETURN);
  EXPECT_TRUE(takeLog().empty());  // a disabled default button takes Enter and does nothing
  EXPECT_TRUE(m_page->IsWindowVisible());  // Enter and Escape never end a page that overrides them
}

TEST_F(CDialogPage, SetTextNotifiesAtOnceWhileProgrammaticSelectionsDoNot) {
  m_page->m_height.SetWindowText(u"3");
  EXPECT_EQ(takeLog(), (Log{"EN_UPDATE height", "EN_CHANGE height"}));
  m_page->m_fixed.SetCheck(BST_CHECKED);
  m_page->m_combo.SetCurSel(1);
  // Leaves the combo without a selection, so the Down key at the end moves it from -1 to 0.
  m_page->m_combo.SetCurSel(-1);
  m_page->m_list.SetCurSel(0);
  m_page->m_list.SetCurSel(-1);
  m_page->m_slider.SetPos(30);
  EXPECT_TRUE(takeLog().empty());
  // The user's changes do notify, after the change.
  host.input().click(m_page->m_list.m_hWnd, POINT{5, 3});
  host.input().click(m_page->m_slider.m_hWnd, POINT{140, 12});
  m_page->m_combo.SetFocus();
  // Drops the lines from the two clicks and the focus move, leaving only the key press to be
  // compared.
  takeLog();
  host.input().key(VK_DOWN);
  EXPECT_EQ(takeLog(), (Log{"CBN_SELCHANGE combo 0"}));
}

TEST_F(CDialogPage, UserSelectionsReportTheNewState) {
  // A height of 20 falls on the second row, index 1. Just the last line is compared, because the
  // click may log others before it.
  host.input().click(m_page->m_list.m_hWnd, POINT{5, 20});
  Log log = takeLog();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.back(), "LBN_SELCHANGE list 1");
  m_page->m_slider.SetFocus();
  takeLog();
  host.input().key(VK_RIGHT);
  // One key press sends two scroll codes: TB_LINEDOWN (1) for the step, then TB_ENDTRACK (8) when
  // it finishes. The position goes from 0 to 1.
  EXPECT_EQ(takeLog(), (Log{"WM_HSCROLL slider 1", "WM_HSCROLL slider 8"}));
  EXPECT_EQ(m_page->m_slider.GetPos(), 1);
}

TEST_F(CDialogPage, AMessageBoxInTheKillFocusHandlerDoesNotReenterIt) {
  int calls = 0;
  m_page->onHeightKillFocus = [&] {
    ++calls;
    AfxMessageBox(u"The height must lie between 0.5 and 10.", MB_OK);
  };
  // The answer has to be queued before the click, because the box opens and closes while the click
  // is still being handled.
  platform::queueMessageBoxAnswer(IDOK);
  m_page->m_height.SetFocus();
  takeLog();
  host.input().click(m_page->GetDlgItem(kReset)->m_hWnd, POINT{5, 5});
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(takeLog(), (Log{"EN_KILLFOCUS height", "BN_CLICKED reset"}));
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Ryl tests");
}

TEST_F(CDialogPage, APageCanClaimKeysBeforeItsDialogInterface) {
  // The page keeps Escape for itself and drops digits typed into the width field.
  m_page->preTranslate = [this](MSG* msg) -> BOOL {
    if (msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE) {
      m_page->log.push_back("page Escape");
      return TRUE;
    }
    // Filters WM_CHAR, the message that inserts text, and only for the width field's window. Of
    // "4x2" the 4 and the 2 are consumed and "x" gets through.
    return msg->message == WM_CHAR && msg->hwnd == m_page->m_width.m_hWnd && msg->wParam >= '0' && msg->wParam <= '9';
  };
  m_page->m_width.SetFocus();
  takeLog();
  host.input().key(VK_ESCAPE);
  EXPECT_EQ(takeLog(), (Log{"page Escape"}));  // OnCancel never saw it
  host.input().type(u"4x2");
  CString text;
  m_page->m_width.GetWindowText(text);
  EXPECT_EQ(text, u"x");
  m_page->m_height.SetFocus();
  m_page->m_height.SetSel(0, -1);
  host.input().type(u"7");
  m_page->m_height.GetWindowText(text);
  EXPECT_EQ(text, u"7");  // other fields keep their digits
}

TEST_F(CDialogPage, ThePageDeletesItselfAfterItsLastMessage) {
  bool destroyed = false;
  m_page->m_destroyed = &destroyed;
  m_page->deleteOnDestroy = true;
  // Destroying the host destroys the child page too, whose PostNcDestroy then deletes the object.
  // From here m_page dangles until it is replaced below.
  DestroyWindow(host.handle());  // the page dies with its parent
  EXPECT_TRUE(destroyed);
  // The replacement has no window and its deleteOnDestroy is false, so the teardown skips
  // DestroyWindow and simply deletes it.
  m_page = new CTestPage;  // for TearDown
}

TEST(CDialogModal, DoModalRunsItsOwnLoopUntilEndDialog) {
  initModule();
  test::ControlHost host;
  CTestPage page;
  int turns = 0;
  // Must be installed before DoModal, which returns only once the dialog has ended. The driver
  // ends it with 7, and that becomes DoModal's result.
  platform::setModalDriver([&](HWND dialog) {
    ++turns;
    CWnd* object = CWnd::FromHandlePermanent(dialog);
    EXPECT_EQ(object, &page);
    // The cast relies on the permanent map holding the page itself, which the line above checks.
    static_cast<CDialog*>(object)->EndDialog(7);
    return true;
  });
  EXPECT_EQ(page.DoModal(), 7);
  EXPECT_EQ(turns, 1);
  EXPECT_TRUE(page.initialised);
  EXPECT_EQ(page.m_hWnd, nullptr);  // detached when its window went
  // The driver refers to locals of this test, so it is removed before they go out of scope.
  platform::setModalDriver({});
  EXPECT_EQ(CDialog().DoModal(), -1);  // no template
}

}  // namespace
