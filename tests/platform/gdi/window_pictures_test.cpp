// Painting of the window tree and pictures of it: class backgrounds, frames, paint handlers, the
// children composed in Win32's paint order, PNG files.
#include "platform/gdi/window_pictures.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/system_params.h"
#include "support/recording_window.h"

namespace {

namespace raster = platform::raster;

constexpr char16_t kRedClass[] = u"GdiTestRed";
constexpr char16_t kBlueClass[] = u"GdiTestBlue";
constexpr char16_t kFaceClass[] = u"GdiTestFace";

class WindowPictures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto reg = [](const char16_t* name, HBRUSH brush) {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = test::recordingProcedure;
      wc.lpszClassName = name;
      wc.hbrBackground = brush;
      RegisterClassExW(&wc);
    };
    reg(kRedClass, CreateSolidBrush(RGB(255, 0, 0)));
    reg(kBlueClass, CreateSolidBrush(RGB(0, 0, 255)));
    reg(kFaceClass, reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(COLOR_BTNFACE + 1)));
    test::registerRecordingClasses();
  }
  void SetUp() override { test::resetWindows(); }
  void TearDown() override { test::resetWindows(); }

  static HWND make(const char16_t* cls, HWND parent, DWORD style, RECT r, DWORD exStyle = 0) {
    return test::makeWindow(parent, style | WS_VISIBLE, r, 0, exStyle, cls);
  }
  static std::uint32_t at(const platform::Image& image, int x, int y) { return image.at(x, y); }
  // The window's paint handler paints a black 2 x 2 corner and nothing else.
  static void paintsBlackCorner(HWND window) {
    test::onMessage(window, WM_PAINT, [](HWND w, UINT, WPARAM, LPARAM) -> std::optional<LRESULT> {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(w, &ps);
      RECT r{0, 0, 2, 2};
      FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      EndPaint(w, &ps);
      return 0;
    });
  }
};

TEST_F(WindowPictures, SiblingsComposeInWin32PaintOrderFromTheTopOfTheZOrderDown) {
  const HWND top = make(kRedClass, nullptr, WS_POPUP, RECT{0, 0, 40, 30});
  // A new child goes below its older siblings, as dialog controls do (tab order is z-order).
  const HWND upper = make(kBlueClass, top, WS_CHILD, RECT{5, 5, 25, 25});
  const HWND lower = make(kFaceClass, top, WS_CHILD, RECT{15, 10, 35, 20});
  ASSERT_EQ(GetWindow(top, GW_CHILD), upper);
  UpdateWindow(top);
  const platform::Image picture = platform::composeWindow(top);
  ASSERT_EQ(picture.width, 40);
  ASSERT_EQ(picture.height, 30);
  EXPECT_EQ(at(picture, 1, 1), 0xFF0000u);
  EXPECT_EQ(at(picture, 6, 6), 0x0000FFu);
  // Without WS_CLIPSIBLINGS the upper window paints first and the lower one over it.
  const std::uint32_t face = raster::pixelOf(GetSysColor(COLOR_BTNFACE));
  EXPECT_EQ(at(picture, 16, 11), face);
  EXPECT_EQ(at(picture, 30, 15), face);
  EXPECT_EQ(at(picture, 30, 25), 0xFF0000u);
  // WS_CLIPSIBLINGS keeps the lower one out of the upper one's area.
  SetWindowLongW(lower, GWL_STYLE, GetWindowLongW(lower, GWL_STYLE) | WS_CLIPSIBLINGS);
  EXPECT_EQ(at(platform::composeWindow(top), 16, 11), 0x0000FFu);
  EXPECT_EQ(at(platform::composeWindow(top), 30, 15), face);
  SetWindowPos(lower, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  EXPECT_EQ(at(platform::composeWindow(top), 16, 11), 0x0000FFu);  // now the upper paints last
}

TEST_F(WindowPictures, WhatAWindowDoesNotPaintShowsItsParent) {
  const HWND top = make(kRedClass, nullptr, WS_POPUP, RECT{0, 0, 40, 30});
  // A window without a background that paints only a 2 x 2 corner.
  const HWND child = make(test::kRecordingClass, top, WS_CHILD, RECT{5, 5, 25, 25});
  paintsBlackCorner(child);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  const platform::Image picture = platform::composeWindow(top);
  EXPECT_EQ(at(picture, 5, 5), 0x000000u);
  EXPECT_EQ(at(picture, 10, 10), 0xFF0000u);
  // Pixels a window never painted read as white.
  const HDC dc = GetDC(child);
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 255, 255));
  ReleaseDC(child, dc);
  // The root window's own unpainted pixels are white in the picture.
  const HWND bare = make(test::kRecordingClass, nullptr, WS_POPUP, RECT{0, 0, 4, 4});
  EXPECT_EQ(at(platform::composeWindow(bare), 1, 1), 0xFFFFFFu);
}

TEST_F(WindowPictures, HiddenChildrenAreLeftOutAndChildrenAreClippedToTheClientArea) {
  const HWND top = make(kRedClass, nullptr, WS_POPUP, RECT{0, 0, 20, 20});
  const HWND hidden = test::makeWindow(top, WS_CHILD, RECT{0, 0, 10, 10}, 0, 0, kBlueClass);
  const HWND outside = make(kBlueClass, top, WS_CHILD, RECT{15, 15, 40, 40});
  (void)hidden;
  (void)outside;
  UpdateWindow(top);
  const platform::Image picture = platform::composeWindow(top);
  EXPECT_EQ(at(picture, 2, 2), 0xFF0000u);
  EXPECT_EQ(at(picture, 19, 19), 0x0000FFu);
}

TEST_F(WindowPictures, PaintHandlersDrawIntoTheClientArea) {
  const HWND top = make(kRedClass, nullptr, WS_POPUP | WS_BORDER, RECT{0, 0, 12, 12});
  paintsBlackCorner(top);
  RedrawWindow(top, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  const platform::Image picture = platform::composeWindow(top);
  // One pixel of border in the frame colour, then the client area from (1, 1).
  EXPECT_EQ(at(picture, 0, 0), raster::pixelOf(GetSysColor(COLOR_WINDOWFRAME)));
  EXPECT_EQ(at(picture, 1, 1), 0x000000u);
  EXPECT_EQ(at(picture, 2, 2), 0x000000u);
  EXPECT_EQ(at(picture, 3, 3), 0xFF0000u);
}

TEST_F(WindowPictures, PngFilesHoldThePicture) {
  const HWND top = make(kBlueClass, nullptr, WS_POPUP, RECT{0, 0, 8, 6});
  UpdateWindow(top);
  const std::string path = testing::TempDir() + "window_picture.png";
  ASSERT_TRUE(platform::saveWindowPng(top, path));
  cairo_surface_t* png = cairo_image_surface_create_from_png(path.c_str());
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(png), 8);
  EXPECT_EQ(cairo_image_surface_get_height(png), 6);
  const auto* data = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(png));
  EXPECT_EQ(data[0] & 0xFFFFFFu, 0x0000FFu);
  cairo_surface_destroy(png);
  EXPECT_FALSE(platform::saveWindowPng(reinterpret_cast<HWND>(0x1234), path));
  EXPECT_FALSE(platform::saveBitmapPng(nullptr, path));
}

TEST_F(WindowPictures, BitmapsSaveAsPng) {
  const HDC dc = CreateCompatibleDC(nullptr);
  const HBITMAP bitmap = CreateCompatibleBitmap(GetDC(nullptr), 3, 2);
  SelectObject(dc, bitmap);
  PatBlt(dc, 0, 0, 3, 2, WHITENESS);
  const std::string path = testing::TempDir() + "bitmap_picture.png";
  EXPECT_TRUE(platform::saveBitmapPng(bitmap, path));
  DeleteDC(dc);
  DeleteObject(bitmap);
}

}  // namespace
