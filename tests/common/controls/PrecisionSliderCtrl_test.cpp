// The precision slider: the tinted copy of its picture (light and dark control colours, the
// boundary between them, saturated pixels kept) and where it draws it over the control colour.
#include "common/controls/PrecisionSliderCtrl.h"

#include <gtest/gtest.h>

#include "common/controls/ControlResources.h"
#include "platform/image_objects.h"
#include "platform/resources.h"
#include "support/control_page_tools.h"

namespace {

std::uint32_t pixel(const platform::Image& picture, int x, int y) { return picture.at(x, y) & 0xFFFFFFu; }

// Three pixels: a light grey, a dark grey and pure red.
HBITMAP greysAndRed() {
  platform::Image image;
  image.width = 3;
  image.height = 1;
  image.pixels = {0xFFC8C8C8u, 0xFF404040u, 0xFFFF0000u};
  return platform::createBitmap(image, 32, false);
}

std::uint32_t bitmapPixel(HBITMAP bitmap, int x) { return platform::findBitmap(bitmap)->image.at(x, 0) & 0xFFFFFFu; }

TEST(CPrecisionSliderCtrl, TintsTheNearGreyPixelsOfItsPictureByTheControlColour) {
  struct Case {
    COLORREF color;
    std::uint32_t light;  // 0xC8C8C8 tinted
    std::uint32_t dark;   // 0x404040 tinted
  };
  const Case cases[] = {
      // R + G + B = 380: light, each channel multiplied.
      {RGB(200, 100, 80), 0x9C4E3Eu, 0x321914u},
      // 379: dark, each channel lightened toward the colour: t + (255 - t) * (255 - c) / 255.
      {RGB(200, 100, 79), 0xD38574u, 0xF1D8D2u},
  };
  const HBITMAP source = greysAndRed();
  for (const Case& c : cases) {
    CPrecisionSliderCtrl slider;
    slider.SetColor(c.color);
    slider.SetBitmap(source);
    ASSERT_NE(slider.GetTintedBitmap(), nullptr);
    EXPECT_EQ(bitmapPixel(slider.GetTintedBitmap(), 0), c.light);
    EXPECT_EQ(bitmapPixel(slider.GetTintedBitmap(), 1), c.dark);
    EXPECT_EQ(bitmapPixel(slider.GetTintedBitmap(), 2), 0xFF0000u);  // saturated: kept
  }
  EXPECT_NE(platform::findBitmap(source), nullptr);  // the source stays the caller's
  DeleteObject(source);
  CPrecisionSliderCtrl unread;
  unread.SetBitmap(nullptr);
  EXPECT_EQ(unread.GetTintedBitmap(), nullptr);
}

TEST(CPrecisionSliderCtrl, DrawsItsPictureCentredAboveTheTrack) {
  test::ControlPage page(SIZE{200, 50});
  CPrecisionSliderCtrl slider;
  const RECT r{10, 5, 190, 45};
  ASSERT_TRUE(test::attach(page, slider, TRACKBAR_CLASSW, u"", TBS_HORZ | TBS_AUTOTICKS, r, 110));
  slider.SetRange(0, 10);
  slider.SetColor(RGB(0xD5, 0xC6, 0xBD));
  const LPCWSTR name = MAKEINTRESOURCEW(kBitmapPrecision);
  const auto picture = static_cast<HBITMAP>(LoadImageW(AfxFindResourceHandle(name, RT_BITMAP), name, IMAGE_BITMAP, 0, 0, 0));
  ASSERT_NE(picture, nullptr);
  slider.SetBitmap(picture);
  DeleteObject(picture);
  const platform::Image shot = test::repaintedPicture(page);
  EXPECT_TRUE(platform::writePng(shot, test::controlPicturePath("precision_slider")));
  const auto* tinted = &platform::findBitmap(slider.GetTintedBitmap())->image;
  ASSERT_EQ(tinted->width, 30);
  ASSERT_EQ(tinted->height, 8);
  const int x = r.left + (r.right - r.left - 30) / 2;
  const int y = r.top + 4;
  for (int i = 0; i < 30; i += 7) EXPECT_EQ(pixel(shot, x + i, y + 3), tinted->at(i, 3) & 0xFFFFFFu) << i;
  EXPECT_EQ(pixel(shot, r.left + 1, r.bottom - 1), colorrefToDibPixel(RGB(0xD5, 0xC6, 0xBD)));
}

}  // namespace
