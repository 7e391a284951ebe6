// Icons, DrawState embossing, GrayString and the drawing-call record of GDI.
#include <gtest/gtest.h>

#include "platform/gdi/draw_recorder.h"
#include "platform/gdi/raster.h"
#include "platform/resources.h"
#include "platform/system_params.h"
#include "support/gdi_canvas.h"

namespace {

namespace raster = platform::raster;
using Rows = std::vector<std::string>;

// A 3 x 1 icon: an opaque black pixel, a transparent one (mask keeps the screen), an
// alpha-blended half white one.
HICON makeIcon() {
  platform::Image color;
  color.width = 3;
  color.height = 1;
  // The top byte is alpha: 0xFF opaque, 0x80 about half. The mask below has one entry per pixel,
  // where 1 keeps the screen.
  color.pixels = {0xFF000000u, 0x00000000u, 0x80FFFFFFu};
  return platform::createIcon(color, {0, 1, 0}, POINT{1, 0}, true, false);
}

TEST(GdiIcons, DrawIconExHonoursMaskAndAlpha) {
  test::GdiCanvas canvas(3, 1, RGB(0, 0, 255));
  const HICON icon = makeIcon();
  // Width and height 0 without DI_DEFAULTSIZE mean the icon's own size, here 3 x 1.
  ASSERT_TRUE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));
  EXPECT_EQ(canvas.pixel(0, 0), 0x000000u);
  EXPECT_EQ(canvas.pixel(1, 0), 0x0000FFu);
  // White at alpha 128 of 255 over blue: red and green rise from 0 to 0x80, while blue is 0xFF in
  // both and stays.
  EXPECT_EQ(canvas.pixel(2, 0), 0x8080FFu);
  DestroyIcon(icon);
  EXPECT_FALSE(DrawIconEx(canvas.dc(), 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL));  // destroyed
}

TEST(GdiIcons, IconInfoGivesNewMaskAndColourBitmaps) {
  const HICON icon = makeIcon();
  ICONINFO info{};
  ASSERT_TRUE(GetIconInfo(icon, &info));
  EXPECT_TRUE(info.fIcon);
  // The hotspot is the x of the POINT given in makeIcon.
  EXPECT_EQ(info.xHotspot, 1u);
  BITMAP bm{};
  ASSERT_EQ(GetObjectW(info.hbmMask, sizeof bm, &bm), static_cast<int>(sizeof bm));
  EXPECT_EQ(bm.bmBitsPixel, 1);
  EXPECT_EQ(bm.bmWidth, 3);
  // GetIconInfo hands both bitmaps to the caller, who deletes them apart from the icon.
  EXPECT_TRUE(DeleteObject(info.hbmMask));
  EXPECT_TRUE(DeleteObject(info.hbmColor));
  DestroyIcon(icon);
}

TEST(GdiIcons, MonochromeCopiesAreBlackAndWhite) {
  platform::Image color;
  color.width = 2;
  color.height = 1;
  color.pixels = {0xFF202020u, 0xFFE0E0E0u};
  const HICON icon = platform::createIcon(color, {0, 0}, POINT{}, true, false);
  // The dark grey 0x20 is expected to turn black and the light grey 0xE0 white. The copy is an
  // icon of its own and needs its own DestroyIcon.
  const HICON mono = static_cast<HICON>(CopyImage(icon, IMAGE_ICON, 0, 0, LR_MONOCHROME));
  ASSERT_NE(mono, nullptr);
  // A red background, so the white pixel has to come from the icon and not from the canvas.
  test::GdiCanvas canvas(2, 1, RGB(255, 0, 0));
  DrawIconEx(canvas.dc(), 0, 0, mono, 0, 0, 0, nullptr, DI_NORMAL);
  EXPECT_EQ(canvas.rows(), (Rows{"#."}));
  DestroyIcon(mono);
  DestroyIcon(icon);
  // The handle is already destroyed here, and copying it must fail with null.
  EXPECT_EQ(CopyImage(icon, IMAGE_ICON, 0, 0, 0), nullptr);
}

TEST(GdiIcons, DisabledStateEmbossesHighlightBelowShadow) {
  // A bitmap with one black pixel at (1, 1): the shadow lands there, the highlight at (2, 2).
  test::GdiCanvas source(3, 3);
  SetPixel(source.dc(), 1, 1, RGB(0, 0, 0));
  test::GdiCanvas target(4, 4, GetSysColor(COLOR_BTNFACE));
  HBITMAP bitmap = source.bitmap();
  // DST_BITMAP takes the bitmap handle through the data parameter, and the zero size means that of
  // the bitmap. The white source pixels leave the button face as it is.
  ASSERT_TRUE(DrawStateW(target.dc(), nullptr, nullptr, reinterpret_cast<LPARAM>(bitmap), 0, 0, 0, 0, 0,
                         DST_BITMAP | DSS_DISABLED));
  // The keys are read from the system colours at run time, so the three have to differ: a map
  // keeps only the first of equal keys.
  const std::map<std::uint32_t, char> names{{raster::pixelOf(GetSysColor(COLOR_BTNFACE)), '.'},
                                            {raster::pixelOf(GetSysColor(COLOR_BTNHIGHLIGHT)), 'h'},
                                            {raster::pixelOf(GetSysColor(COLOR_BTNSHADOW)), 's'}};
  EXPECT_EQ(target.rows(names), (Rows{"....", ".s..", "..h.", "...."}));
}

TEST(GdiIcons, GrayStringDrawsInTheGreyTextColourAndRestoresTheColour) {
  test::GdiCanvas canvas(40, 20);
  SetTextColor(canvas.dc(), RGB(1, 2, 3));
  COLORREF seen = 0;
  // The callback is a plain function pointer, so the lambda can't capture; the address of the
  // result travels through the LPARAM instead.
  struct Data {
    COLORREF* seen;
  } data{&seen};
  auto proc = [](HDC dc, LPARAM p, int) -> BOOL {
    *reinterpret_cast<Data*>(p)->seen = GetTextColor(dc);
    // GrayStringW reports failure if its callback returns FALSE.
    return TRUE;
  };
  ASSERT_TRUE(GrayStringW(canvas.dc(), nullptr, proc, reinterpret_cast<LPARAM>(&data), 0, 0, 0, 0, 0));
  EXPECT_EQ(seen, GetSysColor(COLOR_GRAYTEXT));
  // The colour set before the call, chosen unlike the default black, must be back afterwards.
  EXPECT_EQ(GetTextColor(canvas.dc()), RGB(1, 2, 3));
}

TEST(GdiIcons, DrawingCallsAreRecordedWithExactArguments) {
  test::GdiCanvas canvas(10, 10);
  platform::DrawRecorder recorder;
  const HBRUSH brush = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  RECT r{1, 2, 3, 4};
  FillRect(canvas.dc(), &r, brush);
  MoveToEx(canvas.dc(), 5, 6, nullptr);
  LineTo(canvas.dc(), 7, 8);
  TextOutW(canvas.dc(), 0, 0, u"Hi", 2);
  const auto calls = recorder.calls();
  // Four calls give three records: MoveToEx adds none, but its point appears as the start of the
  // line.
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[0].name, "FillRect");
  // Argument 0 is the device context, 1 to 4 are the rectangle's sides and 5 is the brush handle
  // as a number.
  EXPECT_EQ(calls[0].integer(1), 1);
  EXPECT_EQ(calls[0].integer(4), 4);
  EXPECT_EQ(calls[0].integer(5), static_cast<long long>(reinterpret_cast<std::uintptr_t>(brush)));
  // The text is compared from the first comma on, because the context handle before it has no
  // fixed value. The start 5, 6 comes before the end 7, 8.
  EXPECT_EQ(calls[1].text().substr(calls[1].text().find(',')), ", 5, 6, 7, 8)");
  EXPECT_EQ(calls[2].string(3), u"Hi");
}

}  // namespace
