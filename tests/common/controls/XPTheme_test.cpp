// Themed drawing: the classic-look rule of the registry and the system version, the library
// bound by name (and what happens when it or a function is missing), the themed background one
// pixel beyond its rectangle, and the visual-styles test.
#include "common/controls/XPTheme.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/gdi/draw_recorder.h"
#include "platform/modules.h"
#include "platform/os_version.h"
#include "platform/registry.h"
#include "support/gdi_canvas.h"
#include "support/control_host.h"

namespace {

constexpr char kAppearance[] = "HKEY_CURRENT_USER\\Control Panel\\Appearance";

template <typename F>
void* exported(F* function) {
  // Functions of different signatures must fit one table of plain pointers. C++ supports this cast
  // only conditionally, and it works where code and data pointers have the same size.
  return reinterpret_cast<void*>(function);
}

// The visual-styles module as the platform registers it, less the functions named.
void registerVisualStyles(const std::vector<std::string>& without = {}) {
  platform::ReplacementModule module;
  module.fileName = "UXTHEME.DLL";
  // The names are compared exactly, case included, so a misspelt entry in `without` leaves the
  // full table registered and the test would run against a complete library.
  const std::pair<std::string, void*> all[] = {
      {"OpenThemeData", exported(&OpenThemeData)},     {"CloseThemeData", exported(&CloseThemeData)},
      {"IsThemeActive", exported(&IsThemeActive)},     {"IsAppThemed", exported(&IsAppThemed)},
      {"DrawThemeBackground", exported(&DrawThemeBackground)}, {"DrawThemeEdge", exported(&DrawThemeEdge)},
      {"DrawThemeIcon", exported(&DrawThemeIcon)},     {"DrawThemeText", exported(&DrawThemeText)},
      {"GetThemeBackgroundContentRect", exported(&GetThemeBackgroundContentRect)}};
  for (const auto& symbol : all) {
    if (std::find(without.begin(), without.end(), symbol.first) == without.end()) module.symbols.push_back(symbol);
  }
  platform::registerReplacementModule(module);
}

class XPThemeTest : public ::testing::Test {
 protected:
  // The registry is cleared first so that the look set here is the only value under the key. A
  // name other than the classic one lets themes load, and tests that need another state change it
  // themselves.
  void SetUp() override {
    platform::registryClear();
    platform::registrySetString(kAppearance, "Current", "Windows XP");
    platform::setVisualStyles(true);
  }
  // Version, registry and module table belong to the process, not to the fixture. The tests change
  // them, so the full function table and version 5.1 are put back for whatever runs next.
  void TearDown() override {
    platform::setVisualStyles(false);
    platform::registryClear();
    platform::setOsVersion(5, 1, 2600);
    registerVisualStyles();
  }
  test::ControlHost m_host;
};

// First in this file: the version is read once per process.
TEST_F(XPThemeTest, OnVersionFiveZeroTheThemeMayOpenWhileTheTestSaysNoVisualStyles) {
  platform::setOsVersion(5, 0, 2195);
  CXPTheme theme;
  theme.Open(m_host.handle());
  EXPECT_TRUE(theme.isOpen());
  // The major version sits in the high word and the minor in the low word: 5 << 16 | 0 gives
  // 0x50000. The build number 2195 does not enter.
  EXPECT_EQ(GetOSVersion(), 0x50000u);
  EXPECT_FALSE(IsThemingSupported());
  EXPECT_FALSE(IsThemingActive());
}

TEST_F(XPThemeTest, TheClassicLookForbidsLoadingInItsExactWordsOnly) {
  platform::registrySetString(kAppearance, "Current", "Windows Standard");
  {
    CXPTheme theme;
    theme.Open(m_host.handle());
    EXPECT_FALSE(theme.isAllowed());
    EXPECT_FALSE(theme.isOpen());
    EXPECT_EQ(theme.library(), nullptr);
    // Nothing is loaded at all: the registry rule is applied before the library is bound, so a
    // forbidden theme has no module to give back.
    EXPECT_EQ(GetModuleHandleA("UXTHEME.DLL"), nullptr);
  }
  // The comparison respects case, so the lower-case spelling counts as some other look and the
  // theme opens.
  platform::registrySetString(kAppearance, "Current", "windows standard");
  CXPTheme theme;
  theme.Open(m_host.handle());
  EXPECT_TRUE(theme.isAllowed());
  EXPECT_TRUE(theme.isBound());
  EXPECT_TRUE(theme.isOpen());
  EXPECT_EQ(theme.window(), m_host.handle());
}

TEST_F(XPThemeTest, WithoutTheAppearanceKeyThemesAreForbiddenAndWithoutTheValueAllowed) {
  platform::registryClear();
  EXPECT_FALSE(CXPTheme::IsThemeAllowed());
  // Writing another value creates the key without "Current". A missing key forbids themes, while a
  // key whose value is missing or cannot be read allows them.
  platform::registrySetString(kAppearance, "Other", "x");
  EXPECT_TRUE(CXPTheme::IsThemeAllowed());
  platform::registrySetString(kAppearance, "Current", std::string(150, 'W'));  // too long to be read
  EXPECT_TRUE(CXPTheme::IsThemeAllowed());
  // The answer changes within one test, so this check asks for the version afresh, unlike the one
  // kept for the process.
  platform::setOsVersion(4, 0, 1381);
  EXPECT_FALSE(CXPTheme::IsThemeAllowed());
}

TEST_F(XPThemeTest, AMissingFunctionOrLibraryLeavesNothingBoundAndNothingDrawn) {
  // Binding is all or nothing: one absent function out of nine drops the library again, even
  // though theme loading itself stays allowed.
  registerVisualStyles({"DrawThemeIcon"});
  {
    CXPTheme theme;
    theme.Open(m_host.handle());
    EXPECT_TRUE(theme.isAllowed());
    EXPECT_FALSE(theme.isBound());
    EXPECT_FALSE(theme.isOpen());
    EXPECT_EQ(theme.library(), nullptr);
    test::GdiCanvas canvas(20, 20);
    const RECT r{4, 4, 16, 16};
    // Drawing on an unbound theme must be harmless: the call returns without touching the canvas,
    // whose pixels stay white, and the edge call below answers 0.
    theme.DrawBackground(canvas.dc(), &r, BP_PUSHBUTTON, PBS_NORMAL, nullptr);
    EXPECT_EQ(canvas.pixel(4, 4), 0xFFFFFFu);
    RECT edge = r;
    EXPECT_EQ(theme.DrawEdge(canvas.dc(), &edge, EDGE_RAISED, BF_RECT, BP_PUSHBUTTON, PBS_NORMAL, nullptr), 0);
  }
  // The free function looks up the library without a theme object, so a missing function and then
  // a missing module must each give false instead of a call through null.
  registerVisualStyles({"IsThemeActive"});
  EXPECT_FALSE(IsAppThemeActive());
  ASSERT_TRUE(platform::unregisterReplacementModule("UXTHEME.DLL"));
  CXPTheme theme;
  theme.Open(m_host.handle());
  EXPECT_FALSE(theme.isBound());
  EXPECT_FALSE(IsAppThemeActive());
}

TEST_F(XPThemeTest, TheClassicModeOpensNoTheme) {
  platform::setVisualStyles(false);
  CXPTheme theme;
  theme.Open(m_host.handle());
  // Binding and opening are separate steps: the functions are all found, but with visual styles
  // off no theme handle is obtained.
  EXPECT_TRUE(theme.isBound());
  EXPECT_FALSE(theme.isOpen());
  EXPECT_FALSE(IsAppThemeActive());
  platform::setVisualStyles(true);
  EXPECT_TRUE(IsAppThemeActive());
}

TEST_F(XPThemeTest, TheBackgroundReachesOnePixelBeyondItsRectangle) {
  CXPTheme theme;
  theme.Open(m_host.handle());
  ASSERT_TRUE(theme.isOpen());
  // Magenta is used so that a pixel left alone cannot be mistaken for a themed one.
  test::GdiCanvas canvas(40, 30, RGB(255, 0, 255));
  const RECT r{10, 10, 30, 20};
  platform::DrawRecorder recorder;
  theme.DrawBackground(canvas.dc(), &r, BP_PUSHBUTTON, PBS_HOT, nullptr);
  const auto calls = recorder.callsNamed("DrawThemeBackground");
  ASSERT_EQ(calls.size(), 1u);
  // The rectangle follows the theme, the part and the state.
  EXPECT_EQ(calls[0].integer(4), 9);
  // The rectangle 10, 10, 30, 20 grows by one on each side to 9, 9, 31, 21. The recorder flattens
  // it into arguments 4 to 7.
  EXPECT_EQ(calls[0].integer(5), 9);
  EXPECT_EQ(calls[0].integer(6), 31);
  EXPECT_EQ(calls[0].integer(7), 21);
  EXPECT_EQ(canvas.pixel(9, 14), 0x003C74u);   // the themed border
  EXPECT_EQ(canvas.pixel(8, 14), 0xFF00FFu);   // untouched beyond it
}

TEST_F(XPThemeTest, ReopeningGoesBackThroughEmptyToOpenAndReleaseClearsTheFlags) {
  CXPTheme theme;
  theme.Open(m_host.handle());
  ASSERT_TRUE(theme.isOpen());
  const HWND other = m_host.add(u"Button", u"x", BS_PUSHBUTTON, RECT{0, 0, 10, 10}, 5);
  theme.Reopen(other);
  EXPECT_TRUE(theme.isOpen());
  EXPECT_EQ(theme.window(), other);
  // Without an argument the window of the last opening is used again, so the theme stays with the
  // second window.
  theme.Reopen();
  EXPECT_EQ(theme.window(), other);
  theme.OpenTheme(m_host.handle());
  EXPECT_EQ(theme.window(), m_host.handle());
  theme.Release();
  EXPECT_FALSE(theme.isBound());
  EXPECT_FALSE(theme.isOpen());
  // The flag tells the outcome of the last opening, not the present registry rule: it is false
  // after a release although the registry still allows themes.
  EXPECT_FALSE(theme.isAllowed());
  EXPECT_EQ(theme.library(), nullptr);
}

}  // namespace
