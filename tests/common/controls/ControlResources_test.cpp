// The control library's resources as the module carries them: the bitmaps at their sizes and the
// title panel's template with its two statics.
#include "common/controls/ControlResources.h"

#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/resources.h"
#include "support/control_library_module.h"

namespace {

TEST(ControlResources, BitmapsLoadAtTheirSizes) {
  struct Case {
    WORD id;
    LONG width;
    LONG height;
  };
  // The sizes are in pixels. A fatal check on the handle comes first, because the size query below
  // needs a loaded bitmap.
  for (const Case& c : {Case{kBitmapSwatchOverlay, 26, 24}, Case{kBitmapNoColourFace, 26, 24}, Case{kBitmapPrecision, 30, 8}}) {
    const HBITMAP bitmap = LoadBitmapW(test::controlLibraryModule(), MAKEINTRESOURCEW(c.id));
    ASSERT_NE(bitmap, nullptr) << c.id;
    BITMAP info{};
    // GetObjectW returns the number of bytes it filled in, so a full structure is the sign of
    // success.
    ASSERT_EQ(GetObjectW(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
    EXPECT_EQ(info.bmWidth, c.width) << c.id;
    EXPECT_EQ(info.bmHeight, c.height) << c.id;
    // A bitmap from LoadBitmapW belongs to the caller and has to be deleted.
    DeleteObject(bitmap);
  }
}

TEST(ControlResources, TheTitlePanelTemplateHoldsTitleAndSubtitle) {
  const auto panel = platform::loadDialogTemplate(test::controlLibraryModule(), MAKEINTRESOURCEW(kDialogTitlePanel));
  ASSERT_NE(panel, nullptr);
  EXPECT_EQ(panel->style & (WS_CHILD | DS_SETFONT), WS_CHILD | DS_SETFONT);
  // Measures in a dialog template are dialog units, which depend on the font, not pixels.
  EXPECT_EQ(panel->cx, 209);
  EXPECT_EQ(panel->cy, 74);
  EXPECT_EQ(panel->fontName, u"Tahoma");
  // Fatal, since both items are indexed below, in the order of the template.
  ASSERT_EQ(panel->items.size(), 2u);
  EXPECT_EQ(panel->items[0].id, 10104);
  EXPECT_EQ(panel->items[0].x, 9);
  EXPECT_EQ(panel->items[0].cy, 15);
  EXPECT_EQ(panel->items[1].id, 10105);
  EXPECT_EQ(panel->items[1].cx, 198);
  EXPECT_EQ(panel->items[1].cy, 45);
}

}  // namespace
