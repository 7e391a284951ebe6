// The dialog manager: templates in dialog units, creation, the default button, keyboard
// navigation through the message-hook route, control colours and modal loops.
#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi_objects.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"
#include "platform/modules.h"
#include "platform/resources.h"
#include "platform/system_params.h"
#include "resources/platformTests.h"
#include "support/fake_controls.h"

namespace {

using test::recorded;
using Log = std::vector<std::pair<HWND, UINT>>;

// Both ends of the button range coincide with standard ids: kApply has the value of IDOK (1) and
// kCancel that of IDCANCEL (2). Enter in a dialog without a default id therefore yields the same
// number as pressing Apply.
constexpr int kEdit = 11;
constexpr int kOne = 12;
constexpr int kTwo = 13;
constexpr int kThree = 14;
constexpr int kApply = 1;
constexpr int kReset = 1102;
constexpr int kCancel = 2;

std::vector<int> commands;  // WM_COMMAND ids the dialog got, in order

// Logs the message before looking for a handler, so a test sees it in recorded() whatever the
// answer. A handler stored for this window is tried before one stored under nullptr, and the first
// one found decides: if it gives no answer the result is 0, without a second lookup.
INT_PTR testDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  recorded().push_back(test::Recorded{dialog, message, wParam, lParam});
  if (message == WM_COMMAND) commands.push_back(LOWORD(wParam));
  for (HWND key : {dialog, static_cast<HWND>(nullptr)}) {
    auto it = test::handlers().find({key, message});
    if (it != test::handlers().end()) {
      // The handler is copied out of the map before the call, so it stays valid even if it changes
      // or clears the handlers while running.
      auto handler = it->second;
      if (auto answer = handler(dialog, message, wParam, lParam)) return *answer;
      return 0;
    }
  }
  // TRUE for WM_INITDIALOG leaves the initial focus to the dialog manager; FALSE for the rest asks
  // for default handling.
  return message == WM_INITDIALOG ? TRUE : FALSE;
}

HINSTANCE testModule() {
  // A function-local static registers the module once, on the first call, and later tests reuse
  // the same handle.
  static const HINSTANCE module = platform::registerProcessModule("platform_tests.dll", &resources::platformTests());
  return module;
}

// The hook a modeless dialog in a foreign message loop relies on: key messages that the dialog
// claims reach the loop as message 0.
HWND hookedDialog = nullptr;
// A hook procedure gets no context pointer, so the hook handle and the dialog it serves have to
// live at namespace scope. TearDown resets both, because they outlast a single test.
HHOOK dialogHook = nullptr;
LRESULT dialogKeyboardHook(int code, WPARAM removal, LPARAM lParam) {
  auto* msg = reinterpret_cast<MSG*>(lParam);
  // Only PM_REMOVE counts: a message merely peeked at stays queued and would otherwise be
  // processed a second time when it is taken out. The null test comes before IsDialogMessageW,
  // which has already handled the key when it returns true.
  if (code >= 0 && removal == PM_REMOVE && msg->message >= WM_KEYFIRST && msg->message <= WM_KEYLAST &&
      hookedDialog != nullptr && IsDialogMessageW(hookedDialog, msg)) {
    // Blanked to WM_NULL because the dialog has consumed the key; left as it was, the loop would
    // translate and dispatch it again.
    msg->message = 0;
    msg->wParam = 0;
    msg->lParam = 0;
  }
  return CallNextHookEx(dialogHook, code, removal, lParam);
}

class Dialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetWindows();
    test::registerFakeControls();
    commands.clear();
    // The owner of the dialogs the tests make; the modal tests watch it being disabled and enabled
    // again.
    m_host = test::makeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 800, 700});
    SetActiveWindow(m_host);
  }
  void TearDown() override {
    // The hook goes before the windows do, so it cannot be called for a dialog that is being torn
    // down.
    if (dialogHook != nullptr) UnhookWindowsHookEx(dialogHook);
    dialogHook = nullptr;
    hookedDialog = nullptr;
    // A driver may capture locals of the test by reference, so it must not survive into the next
    // one.
    platform::setModalDriver({});
    test::resetWindows();
  }
  // Shows the dialog and drains the queue before hooking and clearing the logs, so tests start
  // with creation traffic left out. Each call overwrites dialogHook; a test that creates several
  // dialogs has to unhook the previous one first.
  HWND create() {
    const HWND dialog = CreateDialogParamW(testModule(), MAKEINTRESOURCEW(100), m_host, testDialogProcedure, 77);
    ShowWindow(dialog, SW_SHOW);
    platform::pumpMessages();
    hookedDialog = dialog;
    dialogHook = SetWindowsHookExW(WH_GETMESSAGE, dialogKeyboardHook, nullptr, GetCurrentThreadId());
    recorded().clear();
    commands.clear();
    return dialog;
  }
  HWND m_host = nullptr;
};

TEST_F(Dialogs, TemplatesAreLaidOutWithThePinnedBaseUnits) {
  const HWND dialog = create();
  ASSERT_NE(dialog, nullptr);
  RECT client;
  GetClientRect(dialog, &client);
  // Horizontal units scale by 6/4 and vertical ones by 13/8: 212 * 6 / 4 = 318 and 296 * 13 / 8 =
  // 481.
  EXPECT_EQ(client, (RECT{0, 0, 318, 481}));  // 212 x 296 units at 6 x 13
  RECT edit;
  GetWindowRect(GetDlgItem(dialog, kEdit), &edit);
  // GetWindowRect answers in screen coordinates; the rectangle is mapped as two points into the
  // dialog's client area.
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&edit), 2);
  EXPECT_EQ(edit, (RECT{90, 8, 240, 31}));  // (60, 5, 100 x 14) units
  // The same control given by its edges, since MapDialogRect converts the four values separately.
  // The bottom edge shows rounding to nearest: 19 * 13 / 8 = 30.875 becomes 31, and 5 * 13 / 8 =
  // 8.125 becomes 8.
  RECT units{60, 5, 160, 19};
  ASSERT_TRUE(MapDialogRect(dialog, &units));
  EXPECT_EQ(units, edit);
  const auto font = reinterpret_cast<HFONT>(SendMessageW(dialog, WM_GETFONT, 0, 0));
  auto record = platform::findFont(font);
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->face, u"Tahoma");
  EXPECT_EQ(record->height, -11);  // -MulDiv(8, 96, 72)
  EXPECT_EQ(SendDlgItemMessageW(dialog, kEdit, WM_GETFONT, 0, 0), 0);  // the fake edit keeps none
  DestroyWindow(dialog);
  EXPECT_EQ(platform::findFont(font), nullptr);  // the dialog's own font dies with it
}

TEST_F(Dialogs, InitDialogRunsInsideCreationAfterTheControlsAndFont) {
  bool controlsThere = false;
  // Registered under nullptr because the dialog's handle is not known until CreateDialogParamW
  // returns, and the message arrives before that. wParam carries the control due to get the focus,
  // lParam the creation parameter.
  test::onMessage(nullptr, WM_INITDIALOG, [&](HWND d, UINT, WPARAM wp, LPARAM lp) {
    controlsThere = GetDlgItem(d, kCancel) != nullptr && reinterpret_cast<HWND>(wp) == GetDlgItem(d, kEdit) && lp == 77;
    return std::optional<LRESULT>(TRUE);
  });
  recorded().clear();
  const HWND dialog = CreateDialogParamW(testModule(), MAKEINTRESOURCEW(100), m_host, testDialogProcedure, 77);
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(controlsThere);
  std::vector<UINT> toDialog;
  for (const auto& r : recorded()) {
    if (r.window == dialog && (r.message == WM_SETFONT || r.message == WM_INITDIALOG)) toDialog.push_back(r.message);
  }
  EXPECT_EQ(toDialog, (std::vector<UINT>{WM_SETFONT, WM_INITDIALOG}));
}

TEST_F(Dialogs, SetDefIdRestylesTheOldAndNewDefaultButtons) {
  const HWND dialog = create();
  const HWND apply = GetDlgItem(dialog, kApply);
  const HWND reset = GetDlgItem(dialog, kReset);
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(kApply, DC_HASDEFID));  // from the template
  // Makes Apply the default explicitly before the log is cleared, so that the messages checked
  // below come from the change to Reset alone.
  SendMessageW(dialog, DM_SETDEFID, kApply, 0);
  recorded().clear();
  SendMessageW(dialog, DM_SETDEFID, kReset, 0);
  std::vector<std::pair<HWND, WPARAM>> styles;
  for (const auto& r : recorded()) {
    if (r.message == BM_SETSTYLE) styles.emplace_back(r.window, r.wParam);
  }
  // The order matters too: the old default loses its look before the new one gains it.
  EXPECT_EQ(styles, (std::vector<std::pair<HWND, WPARAM>>{{apply, BS_PUSHBUTTON}, {reset, BS_DEFPUSHBUTTON}}));
  EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(kReset, DC_HASDEFID));
}

// One row of the Enter test: prepare runs with the focus on the edit, and expected lists the
// command ids that Enter alone must produce.
struct EnterCase {
  const char* name;
  std::function<void(HWND dialog)> prepare;
  std::vector<int> expected;
};

TEST_F(Dialogs, EnterAndEscapeThroughTheHookRoute) {
  const EnterCase cases[] = {
      {"template default", [](HWND) {}, {kApply}},
      {"default id Reset", [](HWND d) { SendMessageW(d, DM_SETDEFID, kReset, 0); }, {kReset}},
      {"default disabled", [](HWND d) { EnableWindow(GetDlgItem(d, kApply), FALSE); }, {}},
      {"no default id", [](HWND d) { SendMessageW(d, DM_SETDEFID, 0, 0); }, {IDOK}},
      {"tab onto a push button",
       [](HWND d) {
         SetFocus(GetDlgItem(d, kReset));
         SendMessageW(d, WM_NEXTDLGCTL, 0, 0);  // as Tab: on to Cancel, which takes the default look
       },
       {kCancel}},
      {"focus alone", [](HWND d) { SetFocus(GetDlgItem(d, kReset)); }, {kApply}},
  };
  for (const EnterCase& c : cases) {
    const HWND dialog = create();
    // Starts from a control that is no button, so Enter depends on the default id unless prepare
    // moves the focus.
    SetFocus(GetDlgItem(dialog, kEdit));
    c.prepare(dialog);
    commands.clear();
    platform::InputScript().key(VK_RETURN);
    EXPECT_EQ(commands, c.expected) << c.name;
    // The focused button takes Enter through its default look only; the stored default id is still
    // Apply.
    if (std::string(c.name) == "tab onto a push button") {
      EXPECT_EQ(SendMessageW(dialog, DM_GETDEFID, 0, 0), MAKELONG(kApply, DC_HASDEFID)) << c.name;
    }
    // The dialog procedure merely notes commands and does not close the dialog, so the same window
    // can take Escape next.
    commands.clear();
    platform::InputScript().key(VK_ESCAPE);
    EXPECT_EQ(commands, std::vector<int>{IDCANCEL}) << c.name;
    // The next create() overwrites the handle, and TearDown would then remove only the last hook.
    UnhookWindowsHookEx(dialogHook);
    dialogHook = nullptr;
    DestroyWindow(dialog);
  }
}

TEST_F(Dialogs, ClaimedKeysReachTheLoopAsNullMessages) {
  const HWND dialog = create();
  SetFocus(GetDlgItem(dialog, kEdit));
  platform::injectKey(VK_TAB, true);
  MSG msg;
  // Taking the message out runs the hook, so the focus has already moved when PeekMessageW
  // returns. The call still reports a message, just an empty one.
  ASSERT_TRUE(PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, 0u);
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(GetFocus(), GetDlgItem(dialog, kOne));
}

TEST_F(Dialogs, TabWalksTabStopsInZOrderAndArrowsStayInTheGroup) {
  const HWND dialog = create();
  auto id = [&] { return GetDlgCtrlID(GetFocus()); };
  SetFocus(GetDlgItem(dialog, kEdit));
  platform::InputScript script;
  std::vector<int> order;
  // Five presses for five stops: the fifth shows the wrap back to the edit.
  for (int i = 0; i < 5; ++i) {
    script.key(VK_TAB);
    order.push_back(id());
  }
  EXPECT_EQ(order, (std::vector<int>{kOne, kApply, kReset, kCancel, kEdit}));  // wraps; Two and Three are no stops
  script.key(VK_TAB, true);
  EXPECT_EQ(id(), kCancel);
  SetFocus(GetDlgItem(dialog, kOne));
  order.clear();
  for (int i = 0; i < 3; ++i) {
    script.key(VK_DOWN);
    order.push_back(id());
  }
  EXPECT_EQ(order, (std::vector<int>{kTwo, kThree, kOne}));  // wraps inside the group
  EXPECT_EQ(IsDlgButtonChecked(dialog, kTwo), static_cast<UINT>(BST_CHECKED));  // an arrow clicks a radio button
  // From One, the first of the group, Up wraps backwards to Three.
  script.key(VK_UP);
  EXPECT_EQ(id(), kThree);
  EnableWindow(GetDlgItem(dialog, kTwo), FALSE);
  SetFocus(GetDlgItem(dialog, kOne));
  script.key(VK_DOWN);
  EXPECT_EQ(id(), kThree);  // disabled controls are skipped
}

TEST_F(Dialogs, TabIntoAnEditSelectsItsText) {
  const HWND dialog = create();
  // Cancel is the last stop, so a single Tab wraps to the edit. The log is cleared afterwards to
  // drop what this focus change caused.
  SetFocus(GetDlgItem(dialog, kCancel));
  recorded().clear();
  platform::InputScript().key(VK_TAB);
  EXPECT_EQ(GetDlgCtrlID(GetFocus()), kEdit);
  bool selected = false;
  for (const auto& r : recorded()) {
    // EM_SETSEL with 0 and -1 selects the whole text.
    selected = selected || (r.message == EM_SETSEL && r.wParam == 0 && r.lParam == -1);
  }
  EXPECT_TRUE(selected);
}

TEST_F(Dialogs, ControlColorRequestsGoToTheParent) {
  const HWND dialog = create();
  const HWND label = GetDlgItem(dialog, 10);
  const HBRUSH own = CreateSolidBrush(RGB(1, 2, 3));
  const HDC dc = GetDC(label);
  // lParam names the control that asks; a request from another control gets 0, which is no brush.
  test::onMessage(dialog, WM_CTLCOLORSTATIC, [&](HWND, UINT, WPARAM, LPARAM lp) {
    return reinterpret_cast<HWND>(lp) == label ? std::optional<LRESULT>(reinterpret_cast<LRESULT>(own))
                                               : std::optional<LRESULT>(0);
  });
  EXPECT_EQ(platform::controlColorBrush(label, dc, WM_CTLCOLORSTATIC), own);
  // Without a handler the dialog procedure answers FALSE, so the default brush is used. It is
  // checked by colour, as its handle is not known here.
  test::handlers().clear();
  COLORREF color = 0;
  ASSERT_TRUE(platform::brushColor(platform::controlColorBrush(label, dc, WM_CTLCOLORSTATIC), color));
  EXPECT_EQ(color, GetSysColor(COLOR_3DFACE));
  ReleaseDC(label, dc);
  DeleteObject(own);
}

TEST_F(Dialogs, DialogsPaintTheirBackgroundWithTheBrushWmCtlColorDlgAnswers) {
  const HWND dialog = create();
  const HDC dc = GetDC(dialog);
  // Away from every control: the 3-D face of the default answer.
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(GetPixel(dc, 300, 200), GetSysColor(COLOR_BTNFACE));
  const HBRUSH page = CreateSolidBrush(RGB(40, 90, 160));
  int asked = 0;
  test::onMessage(dialog, WM_CTLCOLORDLG, [&](HWND d, UINT, WPARAM wp, LPARAM lp) {
    ++asked;
    EXPECT_EQ(reinterpret_cast<HWND>(lp), d);
    EXPECT_NE(wp, 0u);
    return std::optional<LRESULT>(reinterpret_cast<LRESULT>(page));
  });
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  // One erase asks exactly once.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(GetPixel(dc, 300, 200), RGB(40, 90, 160));
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(40, 90, 160));
  // An answer that is no brush falls back to the face.
  test::handlers().clear();
  // 0x1234 stands for a handle that belongs to no brush, unlike the plain 0 of an unanswered
  // message.
  test::onMessage(dialog, WM_CTLCOLORDLG, [](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(0x1234); });
  RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  EXPECT_EQ(GetPixel(dc, 300, 200), GetSysColor(COLOR_BTNFACE));
  ReleaseDC(dialog, dc);
  DeleteObject(page);
}

TEST_F(Dialogs, ModalLoopReturnsTheEndDialogResultWithTheOwnerDisabledMeanwhile) {
  bool ownerWasDisabled = false;
  // Stands in for the user: DialogBoxParamW does not return until the dialog ends, so the keys
  // have to be injected from inside the modal loop.
  platform::setModalDriver([&](HWND dialog) {
    ownerWasDisabled = !IsWindowEnabled(m_host);
    SetFocus(GetDlgItem(dialog, kEdit));
    platform::injectKey(VK_RETURN, true);  // Enter: the dialog procedure ends the dialog
    platform::injectKey(VK_RETURN, false);
    return true;
  });
  test::onMessage(nullptr, WM_COMMAND, [](HWND d, UINT, WPARAM wp, LPARAM) {
    // The added 1000 makes the result 1001 for Apply, which can be told apart from the bare id and
    // from the failure value -1.
    EndDialog(d, LOWORD(wp) + 1000);
    return std::optional<LRESULT>(TRUE);
  });
  const std::size_t before = platform::liveWindowCount();
  EXPECT_EQ(DialogBoxParamW(testModule(), MAKEINTRESOURCEW(100), m_host, testDialogProcedure, 0), kApply + 1000);
  EXPECT_TRUE(ownerWasDisabled);
  EXPECT_TRUE(IsWindowEnabled(m_host));
  EXPECT_EQ(platform::liveWindowCount(), before);
}

TEST_F(Dialogs, AnUnansweredModalDialogFailsInsteadOfBlocking) {
  const std::size_t before = platform::liveWindowCount();
  // No modal driver is set here, so nothing could ever end the dialog; the call gives up with -1
  // and ERROR_TIMEOUT, and still enables the owner and destroys the windows.
  EXPECT_EQ(DialogBoxParamW(testModule(), MAKEINTRESOURCEW(100), m_host, testDialogProcedure, 0), -1);
  EXPECT_EQ(GetLastError(), ERROR_TIMEOUT);
  EXPECT_TRUE(IsWindowEnabled(m_host));
  EXPECT_EQ(platform::liveWindowCount(), before);
  test::onMessage(nullptr, WM_INITDIALOG, [](HWND d, UINT, WPARAM, LPARAM) {
    EndDialog(d, 5);  // ended before its loop starts
    return std::optional<LRESULT>(TRUE);
  });
  // Needs no driver, because the result is already there before the loop would wait for input.
  EXPECT_EQ(DialogBoxParamW(testModule(), MAKEINTRESOURCEW(100), m_host, testDialogProcedure, 0), 5);
}

TEST_F(Dialogs, AControlOfAnUnknownClassFailsTheDialogUnlessAskedNotTo) {
  platform::DialogTemplate t;
  std::string error;
  ASSERT_TRUE(platform::parseDialogTemplate(
      "DIALOG 1, 0, 0, 50, 50\nSTYLE WS_POPUP\nBEGIN\n CONTROL \"\", 1, \"NoSuchControl\", 0, 0, 0, 10, 10\n"
      " PUSHBUTTON \"x\", 2, 0, 20, 10, 10\nEND\n",
      t, &error))
      << error;
  const std::size_t before = platform::liveWindowCount();
  // One control that cannot be created fails the whole dialog, and the unchanged window count
  // shows that nothing half-built remains.
  EXPECT_EQ(CreateDialogIndirectParamW(nullptr, &t, m_host, testDialogProcedure, 0), nullptr);
  EXPECT_EQ(platform::liveWindowCount(), before);
  t.style |= DS_NOFAILCREATE;
  // Index 1 is the push button with id 2. It gets a class that can be created, while item 0 keeps
  // the unknown one and is left out.
  t.items[1].className = u"TestButton";
  const HWND dialog = CreateDialogIndirectParamW(nullptr, &t, m_host, testDialogProcedure, 0);
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(GetDlgItem(dialog, 1), nullptr);
  EXPECT_NE(GetDlgItem(dialog, 2), nullptr);
}

TEST(DialogTemplate, ShortControlStatementsExpandToTheirClassesAndStyles) {
  platform::DialogTemplate t;
  std::string error;
  ASSERT_TRUE(platform::parseDialogTemplate(R"(// comment
DIALOGEX 10041, 0, 0, 209, 74
STYLE WS_CHILD | DS_SETFONT
CAPTION "A ""quoted"" \"title\""
FONT 8, "Tahoma", 400, 0, 0x1
BEGIN
  LTEXT "1234567890m1234567890|1234567890", 10104, 9, 5, 180, 15
  LTEXT "Static", 10105, 7, 19, 198, 45, NOT WS_GROUP
  DEFPUSHBUTTON "OK", IDOK, 119, 276, 50, 14
  EDITTEXT 1200, -3, 0, 40, 12, ES_AUTOHSCROLL | ES_RIGHT, WS_EX_CLIENTEDGE
  CONTROL "", IDC_STATIC, "msctls_trackbar32", TBS_AUTOTICKS | 0x10, 1, 2, 3, 4
END
)",
                                          t, &error))
      << error;
  EXPECT_EQ(t.style, WS_CHILD | DS_SETFONT);
  // Both ways of writing a quote inside text, doubled and with a backslash, give one quote
  // character.
  EXPECT_EQ(t.caption, u"A \"quoted\" \"title\"");
  EXPECT_EQ(t.fontName, u"Tahoma");
  EXPECT_EQ(t.pointSize, 8);
  EXPECT_EQ(t.cx, 209);
  // ASSERT rather than EXPECT, since the checks below index into the items.
  ASSERT_EQ(t.items.size(), 5u);
  EXPECT_EQ(t.items[0].className, u"Static");
  EXPECT_EQ(t.items[0].style, WS_CHILD | WS_VISIBLE | SS_LEFT | WS_GROUP);
  // NOT takes away a style the statement brings by default, here the WS_GROUP seen on item 0.
  EXPECT_EQ(t.items[1].style, WS_CHILD | WS_VISIBLE | SS_LEFT);
  EXPECT_EQ(t.items[2].id, IDOK);
  EXPECT_EQ(t.items[2].style, WS_CHILD | WS_VISIBLE | BS_DEFPUSHBUTTON | WS_TABSTOP);
  EXPECT_EQ(t.items[3].className, u"Edit");
  EXPECT_EQ(t.items[3].x, -3);
  // Styles written in the statement are added to the EDITTEXT defaults instead of replacing them.
  EXPECT_EQ(t.items[3].style, WS_CHILD | WS_VISIBLE | ES_LEFT | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL | ES_RIGHT);
  EXPECT_EQ(t.items[3].exStyle, WS_EX_CLIENTEDGE);
  // IDC_STATIC is -1, which becomes 0xFFFF as a 16-bit id.
  EXPECT_EQ(t.items[4].id, 0xFFFF);
  // The general CONTROL form adds only WS_CHILD and WS_VISIBLE, with no tab stop or group; named
  // and numeric styles may be mixed.
  EXPECT_EQ(t.items[4].style, WS_CHILD | WS_VISIBLE | TBS_AUTOTICKS | 0x10u);
}

TEST(DialogTemplate, MalformedTextIsRefusedWithTheLine) {
  // Each fault is a fragment looked for in the message, not the full wording. The range rows
  // overstep 16 bits: 40000 is above the signed limit 32767, and 70000 above the unsigned limit
  // 65535.
  const struct {
    const char* text;
    const char* fault;
  } cases[] = {
      {"", "DIALOGEX expected"},
      {"DIALOGEX 1, 0, 0, 10\nBEGIN\nEND\n", "',' expected"},
      {"DIALOGEX 1, 0, 0, 10, 10\nSTYLE WS_NOPE\nBEGIN\nEND\n", "unknown style"},
      {"DIALOGEX 1, 0, 0, 10, 10\nBEGIN\n LTEXT \"open, 1, 0, 0, 1, 1\nEND\n", "unterminated text"},
      {"DIALOGEX 1, 0, 0, 10, 10\nBEGIN\n LTEXT \"a\", 1, 0, 0, 40000, 1\nEND\n", "coordinate out of range"},
      {"DIALOGEX 1, 0, 0, 10, 10\nBEGIN\n LTEXT \"a\", 70000, 0, 0, 1, 1\nEND\n", "id out of range"},
      {"DIALOGEX 1, 0, 0, 10, 10\nBEGIN\n SLIDER 1, 0, 0, 1, 1\nEND\n", "unknown control"},
      {"DIALOGEX 1, 0, 0, 10, 10\nBEGIN\n", "END expected"},
      {"DIALOGEX 1, 0, 0, 10, 10\nBEGIN\nEND\nEND\n", "text after END"},
  };
  for (const auto& c : cases) {
    platform::DialogTemplate t;
    // A marker to prove that a failed parse leaves the caller's template as it was.
    t.caption = u"untouched";
    std::string error;
    EXPECT_FALSE(platform::parseDialogTemplate(c.text, t, &error)) << c.text;
    EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    // Searching backwards from position 0 can match only at the very start, so this is a prefix
    // test.
    EXPECT_EQ(error.rfind("line ", 0), 0u) << error;
    EXPECT_EQ(t.caption, u"untouched");
  }
}

}  // namespace
