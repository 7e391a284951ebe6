// The visual-styles library: bound by name through the module table, classic by default, a
// themed mode that draws the parts.
#include <gtest/gtest.h>

#include "platform/builtins.h"
#include "platform/gdi/draw_recorder.h"
#include "platform/modules.h"
#include "platform/os_version.h"
#include "platform/themes/uxtheme.h"
#include "support/recording_window.h"

namespace {

// Styles are switched for the whole process, so every test must hand back classic mode. TearDown
// turns them off while the test's windows still exist and then removes the windows, so the next
// test starts with none.
class Themes : public ::testing::Test {
 protected:
  void SetUp() override { test::resetWindows(); }
  void TearDown() override {
    platform::setVisualStyles(false);
    test::resetWindows();
  }
};

using OpenThemeDataProc = HTHEME (*)(HWND, LPCWSTR);
using IsThemeActiveProc = BOOL (*)();

TEST_F(Themes, TheLibraryIsBoundByNameWithEveryFunction) {
  // No such file is needed: the module table answers for the library's name. This call gives a
  // full path in lower case and a later test the bare name in capitals, and both must find the
  // same entry.
  const HMODULE uxtheme = LoadLibraryW(u"C:\\Windows\\System32\\uxtheme.dll");
  ASSERT_NE(uxtheme, nullptr);
  for (const char* name : {"OpenThemeData", "CloseThemeData", "IsThemeActive", "IsAppThemed", "DrawThemeBackground",
                           "DrawThemeEdge", "DrawThemeIcon", "DrawThemeText", "GetThemeBackgroundContentRect"}) {
    EXPECT_NE(GetProcAddress(uxtheme, name), nullptr) << name;
  }
  // A function the library does not offer gives null, so a caller can probe for it.
  EXPECT_EQ(GetProcAddress(uxtheme, "DrawThemeParentBackground"), nullptr);
  const auto isThemeActive = reinterpret_cast<IsThemeActiveProc>(GetProcAddress(uxtheme, "IsThemeActive"));
  const auto openThemeData = reinterpret_cast<OpenThemeDataProc>(GetProcAddress(uxtheme, "OpenThemeData"));
  const HWND window = test::makeWindow(nullptr, WS_OVERLAPPED, RECT{0, 0, 100, 100});
  EXPECT_FALSE(isThemeActive());  // classic by default
  EXPECT_EQ(openThemeData(window, u"Button"), nullptr);
  EXPECT_TRUE(FreeLibrary(uxtheme));
}

TEST_F(Themes, TheThemedModeOpensKnownClassesAndDrawsTheirParts) {
  const HWND window = test::makeWindow(nullptr, WS_OVERLAPPED | WS_VISIBLE, RECT{0, 0, 100, 100});
  test::recorded().clear();
  platform::setVisualStyles(true);
  EXPECT_EQ(test::recordedOf({WM_THEMECHANGED}, window).size(), 1u);  // the change is announced
  EXPECT_TRUE(IsThemeActive());
  EXPECT_TRUE(IsAppThemed());
  // Null is also the answer in themed mode when no class in the list is known, so callers need
  // their classic drawing in both modes.
  EXPECT_EQ(OpenThemeData(window, u"Scrollbar"), nullptr);
  const HTHEME theme = OpenThemeData(window, u"Window; button");  // the first known class of the list
  ASSERT_NE(theme, nullptr);
  const HDC dc = GetDC(window);
  const RECT face{10, 10, 60, 40};
  platform::DrawRecorder recorder;
  EXPECT_EQ(DrawThemeBackground(theme, dc, BP_PUSHBUTTON, PBS_HOT, &face, nullptr), S_OK);
  EXPECT_EQ(recorder.callsNamed("DrawThemeBackground").size(), 1u);
  EXPECT_EQ(recorder.callsNamed("RoundRect").size(), 1u);
  // (35, 25) is the middle of the face, which spans 10 to 60 across and 10 to 40 down.
  EXPECT_EQ(GetPixel(dc, 35, 25), RGB(255, 255, 255));  // the hot face
  // The clip ends at x = 30, inside the face. The pixel at x = 20 must change, while the one at x
  // = 40 keeps the white of the hot drawing above, so the two drawings must stay in this order.
  const RECT clip{0, 0, 30, 100};
  recorder.clear();
  EXPECT_EQ(DrawThemeBackground(theme, dc, BP_PUSHBUTTON, PBS_PRESSED, &face, &clip), S_OK);
  EXPECT_EQ(GetPixel(dc, 20, 25), RGB(226, 225, 218));  // pressed inside the clip
  EXPECT_EQ(GetPixel(dc, 40, 25), RGB(255, 255, 255));  // left as it was outside
  RECT content{};
  EXPECT_EQ(GetThemeBackgroundContentRect(theme, dc, BP_PUSHBUTTON, PBS_NORMAL, &face, &content), S_OK);
  // The content lies 3 pixels inside the face on each side: 10 + 3 = 13, 60 - 3 = 57, 40 - 3 = 37.
  EXPECT_EQ(content, (RECT{13, 13, 57, 37}));
  RECT inner{};
  EXPECT_EQ(DrawThemeEdge(theme, dc, BP_PUSHBUTTON, PBS_NORMAL, &face, EDGE_SUNKEN, BF_RECT, &inner), S_OK);
  // A sunken edge takes 2 pixels on each side, so 10 becomes 12 and 60 becomes 58.
  EXPECT_EQ(inner, (RECT{12, 12, 58, 38}));
  EXPECT_EQ(DrawThemeText(theme, dc, BP_PUSHBUTTON, PBS_DISABLED, u"OK", 2, DT_CENTER, 0, &face), S_OK);
  ReleaseDC(window, dc);
  EXPECT_EQ(CloseThemeData(theme), S_OK);
  // A closed handle is refused from here on, both for closing again and for drawing.
  EXPECT_EQ(CloseThemeData(theme), E_HANDLE);
  EXPECT_EQ(DrawThemeBackground(theme, dc, 1, 1, &face, nullptr), E_HANDLE);
}

TEST_F(Themes, AMissingLibraryFailsToLoad) {
  ASSERT_TRUE(platform::unregisterReplacementModule("UXTHEME.DLL"));
  EXPECT_EQ(LoadLibraryA("UXTHEME.DLL"), nullptr);
  // The table outlives the test, so the removed library has to go back in for the tests that
  // follow. The loop registers all built-in modules again, including those still present.
  for (auto& module : platform::builtInReplacementModules()) platform::registerReplacementModule(module);
  const HMODULE again = LoadLibraryA("UXTHEME.DLL");
  EXPECT_NE(again, nullptr);
  FreeLibrary(again);
}

TEST_F(Themes, TheOsVersionIsAFixedAnswerThatTestsSet) {
  OSVERSIONINFOW info{};
  // The caller states the size of its structure before the call. A size that fits no known layout,
  // such as the 4 below, makes the call fail.
  info.dwOSVersionInfoSize = sizeof info;
  ASSERT_TRUE(GetVersionExW(&info));
  EXPECT_EQ(info.dwMajorVersion, 5u);
  EXPECT_EQ(info.dwMinorVersion, 1u);
  platform::setOsVersion(5, 0, 2195);
  GetVersionExW(&info);
  EXPECT_EQ(info.dwMinorVersion, 0u);
  // The version is process-wide too, so 5.1 is put back before the last check.
  platform::setOsVersion(5, 1, 2600);
  info.dwOSVersionInfoSize = 4;
  EXPECT_FALSE(GetVersionExW(&info));
}

}  // namespace
