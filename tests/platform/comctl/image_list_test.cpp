// Image lists: strips cut into images, masks from a colour, icons, and drawing through blits.
#include <gtest/gtest.h>

#include "platform/comctl/commctrl.h"
#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/gdi.h"
#include "platform/image_objects.h"

namespace {

constexpr COLORREF kMagenta = RGB(255, 0, 255);

// A strip of two 4 x 4 images: the first red with a magenta (transparent) corner pixel, the
// second blue.
HBITMAP strip() {
  std::uint32_t pixels[4 * 8];
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) pixels[y * 8 + x] = x < 4 ? 0x00FF0000u : 0x000000FFu;
  }
  pixels[0] = 0x00FF00FFu;
  return CreateBitmap(8, 4, 1, 32, pixels);
}

// A 32-bit memory context of 8 x 8 pixels filled with green.
struct Canvas {
  Canvas() {
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateBitmap(8, 8, 1, 32, nullptr);
    old = SelectObject(dc, bitmap);
    const HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
    RECT all{0, 0, 8, 8};
    FillRect(dc, &all, green);
    DeleteObject(green);
  }
  ~Canvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

TEST(ImageList, AMaskedStripDrawsTransparentlyThroughBlits) {
  const HIMAGELIST list = ImageList_Create(4, 4, ILC_COLOR32 | ILC_MASK, 2, 1);
  ASSERT_NE(list, nullptr);
  const HBITMAP source = strip();
  EXPECT_EQ(ImageList_AddMasked(list, source, kMagenta), 0);
  EXPECT_EQ(ImageList_GetImageCount(list), 2);
  Canvas canvas;
  platform::DrawRecorder recorder;
  ASSERT_TRUE(ImageList_Draw(list, 0, canvas.dc, 2, 2, ILD_TRANSPARENT));
  const auto blits = recorder.callsNamed("StretchBlt");  // BitBlt is recorded as the unstretched StretchBlt
  ASSERT_EQ(blits.size(), 2u);
  EXPECT_EQ(static_cast<DWORD>(blits[0].integer(10)), SRCAND);
  EXPECT_EQ(static_cast<DWORD>(blits[1].integer(10)), SRCPAINT);
  EXPECT_EQ(GetPixel(canvas.dc, 2, 2), RGB(0, 255, 0));  // the masked corner shows the background
  EXPECT_EQ(GetPixel(canvas.dc, 3, 2), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(canvas.dc, 1, 1), RGB(0, 255, 0));  // outside the image
  ASSERT_TRUE(ImageList_Draw(list, 1, canvas.dc, 0, 0, ILD_NORMAL));
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 255));
  // The source's masked pixels turned black.
  BITMAPINFO info{};
  info.bmiHeader = BITMAPINFOHEADER{sizeof(BITMAPINFOHEADER), 8, -4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::uint32_t rows[32] = {};
  GetDIBits(canvas.dc, source, 0, 4, rows, &info, DIB_RGB_COLORS);
  EXPECT_EQ(rows[0] & 0x00FFFFFFu, 0u);
  DeleteObject(source);
  EXPECT_TRUE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Destroy(list));
  EXPECT_FALSE(ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_NORMAL));
}

TEST(ImageList, IconsBadIndexesAndSizes) {
  EXPECT_EQ(ImageList_Create(0, 4, ILC_COLOR32, 1, 1), nullptr);
  const HIMAGELIST list = ImageList_Create(2, 2, ILC_COLOR32 | ILC_MASK, 1, 1);
  platform::Image color;
  color.width = color.height = 2;
  color.pixels = {0xFF112233u, 0x00000000u, 0xFF445566u, 0xFF778899u};
  const HICON icon = platform::createIcon(color, {0, 1, 0, 0}, POINT{1, 1}, true, false);
  EXPECT_EQ(ImageList_AddIcon(list, icon), 0);
  EXPECT_EQ(ImageList_ReplaceIcon(list, 5, icon), -1);
  Canvas canvas;
  ASSERT_TRUE(ImageList_Draw(list, 0, canvas.dc, 0, 0, ILD_TRANSPARENT));
  EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0x11, 0x22, 0x33));
  EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(0, 255, 0));  // transparent icon pixel
  EXPECT_FALSE(ImageList_Draw(list, 1, canvas.dc, 0, 0, ILD_NORMAL));
  EXPECT_TRUE(ImageList_Remove(list, -1));
  EXPECT_EQ(ImageList_GetImageCount(list), 0);
  int cx = 0;
  int cy = 0;
  EXPECT_TRUE(ImageList_GetIconSize(list, &cx, &cy));
  EXPECT_EQ(cx, 2);
  DestroyIcon(icon);
  ImageList_Destroy(list);
}

}  // namespace
