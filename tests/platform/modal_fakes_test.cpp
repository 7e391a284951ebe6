// Message boxes, file dialogs and help answer from a queue and fail when unanswered.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/controls/controls.h"
#include "platform/dialog_template.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/modal_fakes.h"
#include "support/recording_window.h"

namespace {

// Gives a test an empty answer queue and an owner window, and checks afterwards that what was
// queued was also consumed. A test therefore has to queue exactly as many answers as the dialogs
// it opens will take.
class ModalFakes : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetWindows();
    platform::resetModalFakes();
    m_owner = test::makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 10, 10});
  }
  void TearDown() override {
    // The reset returns the number of answers still queued. A dialog that should have opened but
    // did not is caught here, even if the test body noticed nothing.
    EXPECT_EQ(platform::resetModalFakes(), 0u) << "answers left unused";
    test::resetWindows();
  }
  HWND m_owner = nullptr;
};

TEST_F(ModalFakes, MessageBoxesAnswerFromTheQueueAndRecordTheirArguments) {
  // The queued answer comes back when the box has that button, otherwise 0. MB_YESNO with IDOK
  // queued gives 0, because such a box has no OK button.
  const struct {
    UINT type;
    int queued;
    int expected;
  } cases[] = {{MB_OK, IDOK, IDOK},         {MB_YESNO, IDYES, IDYES}, {MB_YESNO, IDNO, IDNO},
               {MB_YESNO, IDOK, 0},         {MB_OK, 0, 0},            {MB_OKCANCEL | MB_ICONERROR, IDCANCEL, IDCANCEL}};
  for (const auto& c : cases) {
    platform::queueMessageBoxAnswer(c.queued);
    EXPECT_EQ(MessageBoxW(m_owner, u"Really?", u"Error", c.type), c.expected) << c.type << " " << c.queued;
  }
  const auto records = platform::messageBoxRecords();
  ASSERT_EQ(records.size(), std::size(cases));
  EXPECT_EQ(records[0].owner, m_owner);
  EXPECT_EQ(records[0].text, u"Really?");
  EXPECT_EQ(records[0].caption, u"Error");
  EXPECT_EQ(records[3].answer, 0);  // an answer that is no button of the box fails it
}

TEST_F(ModalFakes, AnUnansweredRequestFailsAtOnce) {
  EXPECT_EQ(MessageBoxW(nullptr, u"x", u"y", MB_OK), 0);
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  WCHAR file[32] = {};
  request.lpstrFile = file;
  // Counted in characters, not bytes, so it matches the 32 elements of the array.
  request.nMaxFile = 32;
  EXPECT_FALSE(GetOpenFileNameW(&request));
  // This code tells a failed dialog from a cancelled one, where the extended error is 0.
  EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);
  EXPECT_EQ(HtmlHelpW(nullptr, u"help.chm::/page.html", HH_DISPLAY_TOPIC, 0), nullptr);
  // The help request is recorded although it failed.
  EXPECT_EQ(platform::helpRecords().size(), 1u);
}

TEST_F(ModalFakes, AnOpenBoxRunsPostedMessagesOnlyWhenAsked) {
  int reentered = 0;
  test::onMessage(m_owner, WM_USER, [&](HWND, UINT, WPARAM, LPARAM) { return ++reentered, std::optional<LRESULT>(0); });
  // One post serves both halves: the first box leaves the message in the queue, and the second
  // box, opened with pumping on, finds it there.
  PostMessageW(m_owner, WM_USER, 0, 0);
  platform::queueMessageBoxAnswer(IDOK);
  MessageBoxW(m_owner, u"a", u"b", MB_OK);
  EXPECT_EQ(reentered, 0);
  platform::setMessageBoxPumping(true);
  platform::queueMessageBoxAnswer(IDOK);
  MessageBoxW(m_owner, u"a", u"b", MB_OK);
  EXPECT_EQ(reentered, 1);  // the box's own loop ran the posted message inside the call
}

// A modeless dialog with an edit (11) and a push button (1), as a page whose field checks its
// value when it loses the focus and asks in a message box.
struct AskingPage {
  static constexpr int kField = 11;
  static constexpr int kButton = 1;
  static inline int killFocusCount = 0;
  // Starts as true, and the focus below as null, so that the test fails if WM_APP was not handled
  // inside the box.
  static inline bool ownerEnabledInBox = true;
  static inline HWND focusInBox = nullptr;
  static inline HWND activeInBox = nullptr;
  static inline HWND boxOwner = nullptr;

  // Works in two steps. Losing the focus posts WM_APP and then opens the box, which blocks this
  // call; the box's loop delivers WM_APP back to this procedure, which notes the enabled, focus
  // and active state while the box is still open.
  static INT_PTR procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) return TRUE;
    if (message == WM_COMMAND && LOWORD(wParam) == kField && HIWORD(wParam) == EN_KILLFOCUS) {
      ++killFocusCount;
      // Has to be posted, and before the box opens. A sent message would run before the box
      // exists, and one posted after MessageBoxW would run when the box has already closed.
      PostMessageW(dialog, WM_APP, 0, 0);  // runs inside the box's own loop
      // Queued here rather than in the test, so that every notification brings its own answer. An
      // unwanted second notification then shows as a count of 2 and a second record, not as an
      // unanswered box.
      platform::queueMessageBoxAnswer(IDYES);
      MessageBoxW(dialog, u"The time is above 120 s.\nDo you want to correct the settings now?", u"Note", MB_YESNO);
      return TRUE;
    }
    if (message == WM_APP) {
      ownerEnabledInBox = IsWindowEnabled(dialog) != FALSE;
      focusInBox = GetFocus();
      activeInBox = GetActiveWindow();
      // Works because the focus is on the box window itself; a child control inside the box would
      // have a parent but no owner.
      boxOwner = GetWindow(focusInBox, GW_OWNER);
      return TRUE;
    }
    return FALSE;
  }

  HWND create(HWND owner) {
    platform::DialogTemplate t;
    // WS_POPUP makes the window passed to create an owner and not a parent, so the dialog is a
    // top-level window that can be activated and disabled by itself.
    t.style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_VISIBLE;
    // Template sizes are dialog units, which scale with the font named below, not pixels.
    t.cx = 200;
    t.cy = 100;
    t.fontName = u"Tahoma";
    t.pointSize = 8;
    t.items.push_back({u"Edit", u"200", kField, WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 10, 10, 60, 14});
    t.items.push_back({u"Button", u"Apply", kButton, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 10, 40, 50, 14});
    // The counter is static and outlives a page, so it is cleared before the new dialog can send
    // its first notification.
    killFocusCount = 0;
    return CreateDialogIndirectParamW(nullptr, &t, owner, procedure, 0);
  }
};

TEST_F(ModalFakes, AMessageBoxOpenedOnLosingTheFocusDisablesItsOwnerAndTakesTheFocusUntilItCloses) {
  AskingPage page;
  const HWND dialog = page.create(m_owner);
  ASSERT_NE(dialog, nullptr);
  const HWND field = GetDlgItem(dialog, AskingPage::kField);
  const HWND button = GetDlgItem(dialog, AskingPage::kButton);
  // The field must hold the focus before the click, or there is no loss of focus to report.
  SetFocus(field);
  platform::pumpMessages();
  platform::setMessageBoxPumping(true);
  // The click moves the focus to the button, the field reports the loss, and the box opens and
  // closes inside this call. The checks below therefore see the state after the box, except for
  // the values noted by WM_APP.
  platform::InputScript().click(button, POINT{5, 5});
  // The field heard once that it lost the focus: the box taking the focus did not re-enter.
  EXPECT_EQ(AskingPage::killFocusCount, 1);
  EXPECT_FALSE(AskingPage::ownerEnabledInBox);
  // Stops the test here, since with two null handles the comparison of active and focused window
  // below would hold without any box.
  ASSERT_NE(AskingPage::focusInBox, nullptr);
  EXPECT_NE(AskingPage::focusInBox, field);
  EXPECT_NE(AskingPage::focusInBox, button);
  EXPECT_EQ(AskingPage::activeInBox, AskingPage::focusInBox);  // the box itself
  EXPECT_EQ(AskingPage::boxOwner, dialog);
  EXPECT_FALSE(IsWindow(AskingPage::focusInBox));  // closed again
  // Afterwards the owner is enabled and active again, and the focus is where the click put it.
  EXPECT_TRUE(IsWindowEnabled(dialog));
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetFocus(), button);
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].answer, IDYES);
}

// The box is given a child control as its owner. What gets disabled is the dialog around it, so
// the user cannot reach the other controls either.
TEST_F(ModalFakes, AMessageBoxOwnedByAControlDisablesTheControlsTopLevelWindow) {
  AskingPage page;
  const HWND dialog = page.create(m_owner);
  const HWND field = GetDlgItem(dialog, AskingPage::kField);
  SetFocus(field);
  test::onMessage(m_owner, WM_APP, [](HWND, UINT, WPARAM, LPARAM) { return std::optional<LRESULT>(0); });
  platform::setMessageBoxPumping(true);
  // Starts as true so that a handler that never ran fails the check below.
  bool enabledInside = true;
  test::onMessage(m_owner, WM_APP + 1, [&](HWND, UINT, WPARAM, LPARAM) {
    enabledInside = IsWindowEnabled(dialog) != FALSE;
    return std::optional<LRESULT>(0);
  });
  // Posted before the box opens, so that the box's own loop delivers it while the dialog is
  // disabled.
  PostMessageW(m_owner, WM_APP + 1, 0, 0);
  platform::queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(MessageBoxW(field, u"Note", u"Note", MB_OK), IDOK);
  EXPECT_FALSE(enabledInside);
  EXPECT_TRUE(IsWindowEnabled(dialog));
  EXPECT_EQ(GetFocus(), field);  // the dialog's activation brings it back
}

// Adds real files to the fixture, because the prompts depend on what is on disk: there.evl exists
// and missing.evl does not.
class FileDialogPrompts : public ModalFakes {
 protected:
  void SetUp() override {
    // Must run as well, since it clears the fakes and creates the owner that run passes on.
    ModalFakes::SetUp();
    m_folder = std::filesystem::path(testing::TempDir()) / "file_dialog_prompts";
    std::filesystem::create_directories(m_folder);
    std::ofstream(m_folder / "there.evl") << "Task #1 { }";
    // A file left by an earlier run would turn the missing file into an existing one.
    std::filesystem::remove(m_folder / "missing.evl");
  }
  // Widens byte by byte, which presumes that the folder's path is ASCII.
  std::u16string path(const char* name) const {
    const std::string text = (m_folder / name).string();
    return std::u16string(text.begin(), text.end());
  }
  // Starts from a fresh request and an empty name, so that flags, offsets or a path from the
  // previous call cannot leak into this one. Request and buffer are members, which lets chosen
  // read the result after the call.
  BOOL run(bool save, DWORD flags) {
    m_request = OPENFILENAMEW{};
    m_request.lStructSize = sizeof m_request;
    m_request.hwndOwner = m_owner;
    m_request.lpstrFile = m_file;
    m_request.nMaxFile = 512;
    m_request.Flags = flags;
    m_file[0] = 0;
    return save ? GetSaveFileNameW(&m_request) : GetOpenFileNameW(&m_request);
  }
  std::u16string chosen() const { return std::u16string(m_file); }

  std::filesystem::path m_folder;
  OPENFILENAMEW m_request{};
  WCHAR m_file[512] = {};
};

TEST_F(FileDialogPrompts, OpeningAMissingFileUnderFileMustExistWarnsAndKeepsTheDialogOpen) {
  // Both answers belong to one dialog. The first is refused with a warning that takes the IDOK,
  // then the dialog goes on to the second.
  platform::queueFileDialogAnswer({false, path("missing.evl"), false, 0});
  platform::queueFileDialogAnswer({false, path("there.evl"), false, 0});
  platform::queueMessageBoxAnswer(IDOK);
  ASSERT_TRUE(run(false, OFN_FILEMUSTEXIST | OFN_EXPLORER));
  EXPECT_EQ(chosen(), path("there.evl"));
  auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"missing.evl\nFile not found.\nCheck the file name and try again.");
  EXPECT_EQ(boxes[0].caption, u"Open");
  // With no further choice the dialog fails as an unanswered one; without the flag a missing
  // file is taken.
  platform::queueFileDialogAnswer({false, path("missing.evl"), false, 0});
  platform::queueMessageBoxAnswer(IDOK);
  // The warning uses up the only path, so the dialog asks for another choice and finds the queue
  // empty.
  EXPECT_FALSE(run(false, OFN_FILEMUSTEXIST));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);
  platform::queueFileDialogAnswer({false, path("missing.evl"), false, 0});
  EXPECT_TRUE(run(false, 0));
  // One warning from each of the two runs with the flag, none from the run without it.
  EXPECT_EQ(platform::messageBoxRecords().size(), 2u);
}

TEST_F(FileDialogPrompts, SavingOverAnExistingFileUnderOverwritePromptAsksFirst) {
  // "No" keeps the dialog open for another choice; "Yes" takes the existing file.
  platform::queueFileDialogAnswer({false, path("there.evl"), false, 0});
  // Taken after the "No". This file does not exist, so no second question follows and one box
  // answer is enough.
  platform::queueFileDialogAnswer({false, path("missing.evl"), false, 0});
  platform::queueMessageBoxAnswer(IDNO);
  ASSERT_TRUE(run(true, OFN_OVERWRITEPROMPT));
  EXPECT_EQ(chosen(), path("missing.evl"));
  platform::queueFileDialogAnswer({false, path("there.evl"), false, 0});
  platform::queueMessageBoxAnswer(IDYES);
  ASSERT_TRUE(run(true, OFN_OVERWRITEPROMPT));
  EXPECT_EQ(chosen(), path("there.evl"));
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, u"there.evl already exists.\nDo you want to replace it?");
  EXPECT_EQ(boxes[0].caption, u"Save As");
  // The mask drops the icon and default button bits, leaving the set of buttons to compare.
  EXPECT_EQ(boxes[0].type & MB_TYPEMASK, MB_YESNO);
  // Without the flag, and for a new file, nothing is asked.
  platform::queueFileDialogAnswer({false, path("there.evl"), false, 0});
  EXPECT_TRUE(run(true, 0));
  platform::queueFileDialogAnswer({false, path("missing.evl"), false, 0});
  // The name was chosen before, but the dialog just returns a path and creates nothing, so the
  // file is still new and no question comes.
  EXPECT_TRUE(run(true, OFN_OVERWRITEPROMPT));
  EXPECT_EQ(platform::messageBoxRecords().size(), 2u);
}

TEST_F(ModalFakes, FileDialogsDeliverThePathWithOffsetsAndTheDefaultExtension) {
  // The third field comes back as OFN_READONLY and the fourth as the filter index. The path has no
  // extension, so the default one is added.
  platform::queueFileDialogAnswer({false, u"C:\\scripts\\task", true, 2});
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = m_owner;
  // The buffer works both ways: it brings in the suggested name and takes the chosen path.
  WCHAR file[64] = u"start.evl";
  WCHAR title[16];
  request.lpstrFile = file;
  request.nMaxFile = 64;
  request.lpstrFileTitle = title;
  request.nMaxFileTitle = 16;
  // Pairs of description and pattern, each ended by a zero; the literal's own terminator adds the
  // second zero that ends the list. The record shows the same list with bars between the parts.
  request.lpstrFilter = u"Scripts (*.evl)\0*.evl\0All\0*.*\0";
  request.lpstrDefExt = u"evl";
  request.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  ASSERT_TRUE(GetSaveFileNameW(&request));
  EXPECT_EQ(std::u16string(file), u"C:\\scripts\\task.evl");
  EXPECT_EQ(std::u16string(title), u"task.evl");
  // "C:\scripts\" is 11 characters long, so the name starts at 11; "task." adds 5, so the
  // extension starts at 16.
  EXPECT_EQ(request.nFileOffset, 11);
  EXPECT_EQ(request.nFileExtension, 16);
  EXPECT_EQ(request.nFilterIndex, 2u);
  EXPECT_TRUE(request.Flags & OFN_READONLY);
  const auto records = platform::fileDialogRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].save);
  EXPECT_EQ(records[0].filter, u"Scripts (*.evl)|*.evl|All|*.*");
  EXPECT_EQ(records[0].initialFile, u"start.evl");
  // The record keeps the flags as they were passed in, without the OFN_READONLY that the call
  // added to the request.
  EXPECT_EQ(records[0].flags, OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);

  // The first field set to true stands for a cancel; the path is then of no interest.
  platform::queueFileDialogAnswer({true, u"", false, 0});
  EXPECT_FALSE(GetOpenFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), 0u);  // a cancel is no error
  platform::queueFileDialogAnswer({false, u"/a/very/long/path/that/does/not/fit.evl", false, 0});
  request.nMaxFile = 10;
  EXPECT_FALSE(GetOpenFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  // The path has 39 characters and needs a terminator, which makes 40. The size is returned in the
  // first element of the buffer.
  EXPECT_EQ(file[0], 40);  // the size needed
}

TEST_F(ModalFakes, HelpCanFailTheTopicTheFileOrBoth) {
  // Answers are taken in order: the call for the topic fails and the following one for the whole
  // file opens, as for a caller that falls back from one to the other.
  platform::queueHelpAnswer(false);
  platform::queueHelpAnswer(true);
  EXPECT_EQ(HtmlHelpW(m_owner, u"plugin_ryl_en.chm::/Tracking.html", HH_DISPLAY_TOPIC, 0), nullptr);
  const HWND viewer = HtmlHelpW(m_owner, u"plugin_ryl_en.chm", HH_DISPLAY_TOPIC, 0);
  EXPECT_TRUE(IsWindow(viewer));
  const auto records = platform::helpRecords();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].target, u"plugin_ryl_en.chm::/Tracking.html");
  EXPECT_FALSE(records[0].opened);
  EXPECT_TRUE(records[1].opened);
  EXPECT_EQ(records[1].caller, m_owner);
}

}  // namespace
