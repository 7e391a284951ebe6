// Bitmaps: 24-bit pixel bytes, strides and row order on both sides, GDI bitmaps taken over,
// lock states and bad sizes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/gdiplus/gdiplus.h"
#include "platform/harness/fake_host_window.h"
#include "support/gdi_canvas.h"

namespace {

TEST(GdiplusImage, Rgb24PixelsAreStoredBlueGreenRedWithAlignedStride) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(5, 2, 0, PixelFormat24bppRGB, nullptr, &bitmap), Ok);
  GdipBitmapSetPixel(bitmap, 1, 0, 0xFF00FB34);  // RGB 0, 251, 52
  BitmapData data{};
  ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead | ImageLockModeWrite, PixelFormat24bppRGB, &data), Ok);
  EXPECT_EQ(data.Stride, 16);  // 15 bytes padded to 4
  EXPECT_EQ(data.Width, 5u);
  const auto* row = static_cast<const BYTE*>(data.Scan0);
  EXPECT_EQ(row[3], 0x34);
  EXPECT_EQ(row[4], 0xFB);
  EXPECT_EQ(row[5], 0x00);
  // Written through the lock record and unlocked: the pixel changes.
  static_cast<BYTE*>(data.Scan0)[data.Stride + 0] = 0x10;  // row 1, pixel 0, blue
  EXPECT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), WrongState);
  ASSERT_EQ(GdipBitmapUnlockBits(bitmap, &data), Ok);
  EXPECT_EQ(GdipBitmapUnlockBits(bitmap, &data), WrongState);
  ARGB c = 0;
  GdipBitmapGetPixel(bitmap, 0, 1, &c);
  EXPECT_EQ(c, 0xFF000010u);
  GdipDisposeImage(bitmap);
}

TEST(GdiplusImage, Scan0BitmapsShareTheCallersRowsInStrideOrder) {
  // A bottom-up buffer: the first row of the picture is the last in memory (negative stride).
  const INT stride = 8;  // 2 pixels * 3 bytes, padded
  std::vector<BYTE> buffer(static_cast<std::size_t>(stride) * 3, 0);
  // Plot as the chart renderer does: row r at origin + (height - 1 - r) * stride from the
  // buffer start, i.e. picture row 0 at the top of the buffer when the stride is positive.
  BYTE* origin = buffer.data();
  origin[(3 - 1 - 0) * stride + 3] = 0x34;  // plotted row 0 = picture row 2 with a positive stride
  GpBitmap* up = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 3, stride, PixelFormat24bppRGB, origin, &up), Ok);
  ARGB c = 0;
  GdipBitmapGetPixel(up, 1, 2, &c);
  EXPECT_EQ(c, 0xFF000034u);
  GpBitmap* down = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(2, 3, -stride, PixelFormat24bppRGB, origin + 2 * stride, &down), Ok);
  GdipBitmapGetPixel(down, 1, 0, &c);
  EXPECT_EQ(c, 0xFF000034u);
  // Drawing on the bitmap writes the caller's memory.
  GpGraphics* g = nullptr;
  GdipGetImageGraphicsContext(down, &g);
  GpSolidFill* red = nullptr;
  GdipCreateSolidFill(0xFFFF0000, &red);
  GdipFillRectangleI(g, red, 0, 2, 1, 1);
  EXPECT_EQ(buffer[2], 0xFF);  // picture row 2 is the first row in memory; bytes B, G, R
  EXPECT_EQ(buffer[0], 0x00);
  GdipDeleteBrush(red);
  GdipDeleteGraphics(g);
  GdipDisposeImage(up);
  GdipDisposeImage(down);
}

TEST(GdiplusImage, BitmapsFromGdiAreOpaqueCopiesReadTopDown) {
  test::GdiCanvas canvas(2, 2, RGB(0, 0, 0));
  SetPixel(canvas.dc(), 1, 0, RGB(255, 251, 52));
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromHBITMAP(canvas.bitmap(), nullptr, &bitmap), Ok);
  BitmapData data{};
  ASSERT_EQ(GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat24bppRGB, &data), Ok);
  EXPECT_GT(data.Stride, 0);
  const auto* top = static_cast<const BYTE*>(data.Scan0);
  EXPECT_EQ(top[3], 52);
  EXPECT_EQ(top[4], 251);
  EXPECT_EQ(top[5], 255);
  GdipBitmapUnlockBits(bitmap, &data);
  ARGB c = 0;
  GdipBitmapGetPixel(bitmap, 0, 0, &c);
  EXPECT_EQ(c, 0xFF000000u);
  GdipDisposeImage(bitmap);
}

TEST(GdiplusImage, StraightColoursArePremultipliedInside) {
  GpBitmap* bitmap = nullptr;
  GdipCreateBitmapFromScan0(1, 1, 0, PixelFormat32bppARGB, nullptr, &bitmap);
  GdipBitmapSetPixel(bitmap, 0, 0, 0x80FF0000);
  BitmapData data{};
  GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppPARGB, &data);
  EXPECT_EQ(*static_cast<const std::uint32_t*>(data.Scan0), 0x80800000u);
  GdipBitmapUnlockBits(bitmap, &data);
  GdipBitmapLockBits(bitmap, nullptr, ImageLockModeRead, PixelFormat32bppARGB, &data);
  EXPECT_EQ(*static_cast<const std::uint32_t*>(data.Scan0), 0x80FF0000u);
  GdipBitmapUnlockBits(bitmap, &data);
  GdipDisposeImage(bitmap);
}

// A 2 x 2 picture with a green top-left pixel, and a 6 x 6 bitmap with a graphics to draw it on.
class PictureOnBitmap : public ::testing::Test {
 protected:
  void SetUp() override {
    GdipCreateBitmapFromScan0(2, 2, 0, PixelFormat32bppARGB, nullptr, &source);
    GdipBitmapSetPixel(source, 0, 0, 0xFF00FF00);
    GdipCreateBitmapFromScan0(6, 6, 0, PixelFormat32bppARGB, nullptr, &target);
    GdipGetImageGraphicsContext(target, &g);
  }
  void TearDown() override {
    GdipDeleteGraphics(g);
    GdipDisposeImage(source);
    GdipDisposeImage(target);
  }
  GpBitmap* source = nullptr;
  GpBitmap* target = nullptr;
  GpGraphics* g = nullptr;
};

TEST_F(PictureOnBitmap, DrawImagePlacesThePictureAtItsSize) {
  ASSERT_EQ(GdipDrawImageI(g, source, 3, 2), Ok);
  ARGB c = 0;
  GdipBitmapGetPixel(target, 3, 2, &c);
  EXPECT_EQ(c, 0xFF00FF00u);
  GdipBitmapGetPixel(target, 2, 2, &c);
  EXPECT_EQ(c, 0u);
  UINT w = 0;
  GdipGetImageWidth(source, &w);
  EXPECT_EQ(w, 2u);
}

// A transform that squeezes the world to a line leaves the drawing layer's context in error: the
// picture draws nothing, and nothing of the call stays behind (the leak check of the sanitizer
// builds sees every pattern the call made).
TEST_F(PictureOnBitmap, AnImageThroughATransformThatCannotBeUsedDrawsNothingAndKeepsNothing) {
  for (const REAL sx : {0.0f, 1.0f}) {
    GdipResetWorldTransform(g);
    ASSERT_EQ(GdipScaleWorldTransform(g, sx, 1.0f - sx, MatrixOrderPrepend), Ok);
    for (int i = 0; i < 100; ++i) EXPECT_EQ(GdipDrawImageI(g, source, 1, 1), Ok);
  }
  for (INT y = 0; y < 6; ++y) {
    for (INT x = 0; x < 6; ++x) {
      ARGB c = 1;
      GdipBitmapGetPixel(target, x, y, &c);
      EXPECT_EQ(c, 0u) << x << "," << y;
    }
  }
}

TEST(GdiplusImage, BadSizesAndFormatsFail) {
  GpBitmap* bitmap = nullptr;
  EXPECT_EQ(GdipCreateBitmapFromScan0(0, 5, 0, PixelFormat24bppRGB, nullptr, &bitmap), InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromScan0(-3, 5, 0, PixelFormat24bppRGB, nullptr, &bitmap), InvalidParameter);
  EXPECT_EQ(GdipCreateBitmapFromScan0(100000, 100000, 0, PixelFormat24bppRGB, nullptr, &bitmap), OutOfMemory);
  EXPECT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, 0x12345, nullptr, &bitmap), InvalidParameter);
  BYTE small[8];
  EXPECT_EQ(GdipCreateBitmapFromScan0(4, 1, 8, PixelFormat24bppRGB, small, &bitmap), InvalidParameter);  // 12 > 8
  EXPECT_EQ(GdipCreateBitmapFromHBITMAP(nullptr, nullptr, &bitmap), InvalidParameter);
  ASSERT_EQ(GdipCreateBitmapFromScan0(4, 4, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  BitmapData data{};
  const GpRect outside{2, 2, 4, 4};
  EXPECT_EQ(GdipBitmapLockBits(bitmap, &outside, ImageLockModeRead, PixelFormat32bppARGB, &data), InvalidParameter);
  ARGB c;
  EXPECT_EQ(GdipBitmapGetPixel(bitmap, 4, 0, &c), InvalidParameter);
  EXPECT_EQ(GdipDisposeImage(bitmap), Ok);
  EXPECT_EQ(GdipDisposeImage(bitmap), InvalidParameter);
  GpGraphics* g = nullptr;
  EXPECT_EQ(GdipGetImageGraphicsContext(bitmap, &g), InvalidParameter);
}

}  // namespace

TEST(GdiplusImage, PngOfABitmapIsItsOpaquePixels) {
  GpBitmap* bitmap = nullptr;
  ASSERT_EQ(GdipCreateBitmapFromScan0(3, 2, 0, PixelFormat32bppARGB, nullptr, &bitmap), Ok);
  GdipBitmapSetPixel(bitmap, 2, 1, 0xFF10E080);
  const std::string path = ::testing::TempDir() + "gdiplus_bitmap.png";
  ASSERT_TRUE(platform::saveGdiplusBitmapPng(bitmap, path));
  GdipDisposeImage(bitmap);
  // The PNG's header names its size.
  std::FILE* file = std::fopen(path.c_str(), "rb");
  ASSERT_NE(file, nullptr);
  unsigned char header[24] = {};
  EXPECT_EQ(std::fread(header, 1, sizeof header, file), sizeof header);
  std::fclose(file);
  std::remove(path.c_str());
  EXPECT_EQ(std::memcmp(header + 1, "PNG", 3), 0);
  EXPECT_EQ(header[19], 3);  // width
  EXPECT_EQ(header[23], 2);  // height
  EXPECT_FALSE(platform::saveGdiplusBitmapPng(bitmap, path));  // disposed
}

TEST(GdiplusImage, FakeHostOffersABackBufferAndNotesInvalidations) {
  struct Area {
    int x, y, width, height;
  };
  platform::FakeHostWindow host(40, 30);
  GpBitmap* back = host.backBuffer();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(host.backBuffer(), back);
  UINT w = 0;
  GdipGetImageWidth(back, &w);
  EXPECT_EQ(w, 40u);
  ARGB c = 1;
  GdipBitmapGetPixel(back, 5, 5, &c);
  EXPECT_EQ(c, 0u);  // transparent until something is drawn
  const Area area{4, 5, 10, 20};
  platform::FakeHostWindow::invalidateCallback<Area>(&host, &area);
  ASSERT_EQ(host.repaints().size(), 1u);
  EXPECT_EQ(host.repaints()[0].left, 4);
  EXPECT_EQ(host.repaints()[0].bottom, 25);
  const std::string path = ::testing::TempDir() + "fake_host_back_buffer.png";
  EXPECT_TRUE(host.saveBackBufferPng(path, 0x204060));
  std::remove(path.c_str());
}
