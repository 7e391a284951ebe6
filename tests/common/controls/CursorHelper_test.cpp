// The window cursor: standard and module cursors, the class cursor of the window, and the two
// ways of asking (by id, compared with the current id; by resource, compared with the cursor
// shown).
#include "common/controls/CursorHelper.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "support/control_library_module.h"

namespace {

// Drives a cursor helper with a real window and reads the outcome in three places: the cursor now
// shown, the cursor held by the window's class, and the helper's current id. Each test gets a
// fresh helper and window, but the window class is registered once and outlives them, so a class
// cursor set by one test is still there for the next. SetUp clears the shown cursor, so a null
// cursor later means that nothing was applied. The helper starts without a window; a test that
// needs one hands it over with SetWindow first.
class CursorHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::controlLibraryModule();
    // The static local registers the class once per process, because a second registration under
    // the same name would fail; later set-ups reuse the stored result.
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = DefWindowProcW;
      wc.lpszClassName = u"CursorHelperTestCanvas";
      return RegisterClassExW(&wc) != 0;
    }();
    ASSERT_TRUE(registered);
    m_window = CreateWindowExW(0, u"CursorHelperTestCanvas", u"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ::SetCursor(nullptr);
  }
  void TearDown() override { DestroyWindow(m_window); }

  HCURSOR classCursor() const { return reinterpret_cast<HCURSOR>(GetClassLongPtrW(m_window, GCLP_HCURSOR)); }
  // LoadCursorW gives shared cursors: the same id yields the same handle again, so the tests can
  // compare handles and need not destroy them.
  static HCURSOR system(int id) { return LoadCursorW(nullptr, MAKEINTRESOURCEW(static_cast<WORD>(id))); }
  static HCURSOR module(int id) {
    return LoadCursorW(test::controlLibraryModule(), MAKEINTRESOURCEW(static_cast<WORD>(id)));
  }

  HWND m_window = nullptr;
  CCursorHelper m_helper;
};

TEST_F(CursorHelperTest, EveryModuleCursorLoadsAsOneImage) {
  for (int id = kCursorDraw; id <= kCursorLast; ++id) {
    if (id == kCursorDraw + 1) continue;  // 8001 is not one of them
    ICONINFO info{};
    const HCURSOR cursor = module(id);
    ASSERT_NE(cursor, nullptr) << id;
    ASSERT_TRUE(GetIconInfo(cursor, &info)) << id;
    EXPECT_FALSE(info.fIcon);
    EXPECT_EQ(info.xHotspot, 16u);
    EXPECT_EQ(info.yHotspot, 16u);
    // GetIconInfo hands out copies of both bitmaps that the caller owns; without these deletions
    // each pass would leak two.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
  }
  // The gap has to be real, since a later test uses 8001 as the id that fails to load.
  EXPECT_EQ(module(kCursorDraw + 1), nullptr);
}

TEST_F(CursorHelperTest, AStandardIdShowsTheSystemCursorAndBecomesTheClassCursor) {
  m_helper.SetWindow(m_window);
  m_helper.SetCursor(32644);
  EXPECT_EQ(GetCursor(), system(32644));
  EXPECT_EQ(classCursor(), system(32644));
  EXPECT_EQ(m_helper.GetCurrentId(), 32644);
  // 32640, 32641 and 32648 on are not standard here: they are looked up in the module.
  for (int id : {32640, 32641, 32648, 32649}) EXPECT_FALSE(CCursorHelper::IsStandardId(id)) << id;
  for (int id : {32512, 32516, 32642, 32646}) EXPECT_TRUE(CCursorHelper::IsStandardId(id)) << id;
}

TEST_F(CursorHelperTest, TheSameIdTwiceDoesNothingTheSecondTime) {
  m_helper.SetCursor(CCursorHelper::kArrow);
  ASSERT_EQ(GetCursor(), system(CCursorHelper::kArrow));
  ::SetCursor(system(32515));  // another window changed the cursor meanwhile
  // The check is on the id alone: it equals the current one, so the foreign cursor 32515 stays.
  m_helper.SetCursor(CCursorHelper::kArrow);
  EXPECT_EQ(GetCursor(), system(32515));
}

TEST_F(CursorHelperTest, ModuleCursorsByIdNeedAWindow) {
  m_helper.SetCursor(kCursorDraw);
  EXPECT_EQ(GetCursor(), nullptr);  // nothing loaded yet, so nothing applied
  // The failed attempt must not be recorded, or the same id would be skipped below once the window
  // is known.
  EXPECT_EQ(m_helper.GetCurrentId(), 0);
  m_helper.SetWindow(m_window);
  m_helper.SetCursor(kCursorDraw);
  EXPECT_EQ(GetCursor(), module(kCursorDraw));
  EXPECT_EQ(classCursor(), module(kCursorDraw));
  EXPECT_EQ(m_helper.GetCurrentId(), kCursorDraw);
}

TEST_F(CursorHelperTest, AResourceCursorIsShownUnlessItIsShownAlready) {
  m_helper.SetWindow(m_window);
  m_helper.SetResourceCursor(8009);
  EXPECT_EQ(GetCursor(), module(8009));
  EXPECT_EQ(classCursor(), module(8009));
  ::SetCursor(system(32515));
  // The resource form looks at the cursor shown, so it replaces the foreign one, where SetCursor
  // with an unchanged id would leave it.
  m_helper.SetResourceCursor(0);  // the one loaded last, again
  EXPECT_EQ(GetCursor(), module(8009));
  EXPECT_EQ(m_helper.GetCurrentId(), 0);
}

TEST_F(CursorHelperTest, AMissingResourceEmptiesTheCursorAndChangesNothingShown) {
  m_helper.SetWindow(m_window);
  m_helper.SetResourceCursor(8012);
  ASSERT_EQ(GetCursor(), module(8012));
  m_helper.SetResourceCursor(8001);
  EXPECT_EQ(m_helper.GetLoadedCursor(), nullptr);
  EXPECT_EQ(GetCursor(), module(8012));
  // The failed load left no cursor to reuse, so 0 has nothing to show, and both the cursor and the
  // id stay at 8012.
  m_helper.SetResourceCursor(0);
  EXPECT_EQ(GetCursor(), module(8012));
  EXPECT_EQ(m_helper.GetCurrentId(), 8012);
}

TEST_F(CursorHelperTest, ANegativeResourceIdRestoresTheArrowUnlessItIsTheCurrentId) {
  m_helper.SetWindow(m_window);
  m_helper.SetResourceCursor(8012);
  m_helper.SetResourceCursor(-1);
  EXPECT_EQ(GetCursor(), system(CCursorHelper::kArrow));
  EXPECT_EQ(m_helper.GetCurrentId(), CCursorHelper::kArrow);
  ::SetCursor(module(8012));
  // The current id is already the arrow's, so the cursor put up from outside stays.
  m_helper.SetResourceCursor(-1);
  EXPECT_EQ(GetCursor(), module(8012));
}

TEST_F(CursorHelperTest, TheModuleHasOneSharedInstance) { EXPECT_EQ(&CCursorHelper::shared(), &CCursorHelper::shared()); }

}  // namespace
