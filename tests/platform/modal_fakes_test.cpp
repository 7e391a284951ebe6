// Message boxes, file dialogs and help answer from a queue and fail when unanswered.
#include <gtest/gtest.h>

#include "platform/harness/pump.h"
#include "platform/modal_fakes.h"
#include "support/recording_window.h"

namespace {

class ModalFakes : public ::testing::Test {
 protected:
  void SetUp() override {
    test::resetWindows();
    platform::resetModalFakes();
    m_owner = test::makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 10, 10});
  }
  void TearDown() override {
    EXPECT_EQ(platform::resetModalFakes(), 0u) << "answers left unused";
    test::resetWindows();
  }
  HWND m_owner = nullptr;
};

TEST_F(ModalFakes, MessageBoxesAnswerFromTheQueueAndRecordTheirArguments) {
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
  request.nMaxFile = 32;
  EXPECT_FALSE(GetOpenFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE);
  EXPECT_EQ(HtmlHelpW(nullptr, u"help.chm::/page.html", HH_DISPLAY_TOPIC, 0), nullptr);
  EXPECT_EQ(platform::helpRecords().size(), 1u);
}

TEST_F(ModalFakes, AnOpenBoxRunsPostedMessagesOnlyWhenAsked) {
  int reentered = 0;
  test::onMessage(m_owner, WM_USER, [&](HWND, UINT, WPARAM, LPARAM) { return ++reentered, std::optional<LRESULT>(0); });
  PostMessageW(m_owner, WM_USER, 0, 0);
  platform::queueMessageBoxAnswer(IDOK);
  MessageBoxW(m_owner, u"a", u"b", MB_OK);
  EXPECT_EQ(reentered, 0);
  platform::setMessageBoxPumping(true);
  platform::queueMessageBoxAnswer(IDOK);
  MessageBoxW(m_owner, u"a", u"b", MB_OK);
  EXPECT_EQ(reentered, 1);  // the box's own loop ran the posted message inside the call
}

TEST_F(ModalFakes, FileDialogsDeliverThePathWithOffsetsAndTheDefaultExtension) {
  platform::queueFileDialogAnswer({false, u"C:\\scripts\\task", true, 2});
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = m_owner;
  WCHAR file[64] = u"start.evl";
  WCHAR title[16];
  request.lpstrFile = file;
  request.nMaxFile = 64;
  request.lpstrFileTitle = title;
  request.nMaxFileTitle = 16;
  request.lpstrFilter = u"Scripts (*.evl)\0*.evl\0All\0*.*\0";
  request.lpstrDefExt = u"evl";
  request.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
  ASSERT_TRUE(GetSaveFileNameW(&request));
  EXPECT_EQ(std::u16string(file), u"C:\\scripts\\task.evl");
  EXPECT_EQ(std::u16string(title), u"task.evl");
  EXPECT_EQ(request.nFileOffset, 11);
  EXPECT_EQ(request.nFileExtension, 16);
  EXPECT_EQ(request.nFilterIndex, 2u);
  EXPECT_TRUE(request.Flags & OFN_READONLY);
  const auto records = platform::fileDialogRecords();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].save);
  EXPECT_EQ(records[0].filter, u"Scripts (*.evl)|*.evl|All|*.*");
  EXPECT_EQ(records[0].initialFile, u"start.evl");
  EXPECT_EQ(records[0].flags, OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY);

  platform::queueFileDialogAnswer({true, u"", false, 0});
  EXPECT_FALSE(GetOpenFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), 0u);  // a cancel is no error
  platform::queueFileDialogAnswer({false, u"/a/very/long/path/that/does/not/fit.evl", false, 0});
  request.nMaxFile = 10;
  EXPECT_FALSE(GetOpenFileNameW(&request));
  EXPECT_EQ(CommDlgExtendedError(), FNERR_BUFFERTOOSMALL);
  EXPECT_EQ(file[0], 40);  // the size needed
}

TEST_F(ModalFakes, HelpCanFailTheTopicTheFileOrBoth) {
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
