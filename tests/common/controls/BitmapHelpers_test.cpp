// The bitmap helpers: recoloured copies against Pillow, the colour-keyed blit against
// ImageMagick's -transparent, the embossed blit, the per-pixel tints and the area copy.
#include "common/controls/BitmapHelpers.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/controls/PixelTints.h"
#include "platform/codepage.h"
#include "platform/gdi/window_pictures.h"
#include "platform/resources.h"
#include "platform/system_params.h"
#include "support/gdi_canvas.h"
#include "support/python_reference.h"

namespace {

const std::string kFixture = std::string(RYL_SOURCE_DIR) + "/tests/common/controls/fixtures/recolour.bmp";
// These are in 0x00RRGGBB order, while a COLORREF keeps red in the low byte, so they pass through
// dibPixelToColorref before GDI gets them. kA and kB differ in blue alone.
constexpr std::uint32_t kA = 0x102030;
constexpr std::uint32_t kB = 0x102040;
constexpr std::uint32_t kC = 0x804020;

// The caller owns the handle and deletes it. LR_CREATEDIBSECTION keeps the file's own pixels
// instead of converting them to the screen's format.
HBITMAP loadFixture() {
  return static_cast<HBITMAP>(LoadImageW(nullptr, platform::utf8ToUtf16(kFixture).c_str(), IMAGE_BITMAP, 0, 0,
                                         LR_LOADFROMFILE | LR_CREATEDIBSECTION));
}

// The pixels of a bitmap, 0x00RRGGBB, rows from the top.
std::vector<std::uint32_t> pixelsOf(HBITMAP bitmap, int& width) {
  BITMAP info{};
  GetObjectW(bitmap, sizeof info, &info);
  width = info.bmWidth;
  BITMAPINFO header{};
  header.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  header.bmiHeader.biWidth = info.bmWidth;
  // A negative height makes GetDIBits write the top row first. At 32 bits a row needs no padding,
  // so width * height elements are exactly enough.
  header.bmiHeader.biHeight = -info.bmHeight;
  header.bmiHeader.biPlanes = 1;
  header.bmiHeader.biBitCount = 32;
  std::vector<std::uint32_t> out(static_cast<std::size_t>(info.bmWidth) * static_cast<std::size_t>(info.bmHeight));
  const HDC dc = CreateCompatibleDC(nullptr);
  GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), out.data(), &header, DIB_RGB_COLORS);
  DeleteDC(dc);
  // The top byte of a 32-bit DIB pixel carries no colour, so it is cleared to keep it out of the
  // comparisons.
  for (std::uint32_t& p : out) p &= 0xFFFFFFu;
  return out;
}

// The buffer holds six digits and the terminator, which relies on the top byte being clear, as
// pixelsOf leaves it. The line is compared as text with the reference's output, so digit case and
// single spaces matter.
std::string hexLine(const std::vector<std::uint32_t>& pixels) {
  std::string line;
  char text[8];
  for (std::uint32_t p : pixels) {
    std::snprintf(text, sizeof text, "%06X", p);
    if (!line.empty()) line += ' ';
    line += text;
  }
  return line;
}

TEST(BitmapHelpers, RecolouredCopiesMatchPillow) {
  const HBITMAP source = loadFixture();
  ASSERT_NE(source, nullptr);
  int width = 0;
  const std::vector<std::uint32_t> before = pixelsOf(source, width);
  // The first two entries form a chain: a pixel of kA becomes kB and then kC, so both colours end
  // as kC.
  ColorReplacements chain;
  AddColorReplacement(chain, kA, kB);
  AddColorReplacement(chain, kB, kC);
  AddColorReplacement(chain, 0xFF0000, 0x00FF00);
  const COLORREF tint = RGB(250, 200, 100);
  // The order here has to follow the commands in the request below, because the output lines are
  // joined and compared as one string.
  const HBITMAP results[] = {ReplaceBitmapColors(source, chain), TintBitmap(source, tint, false), TintBitmap(source, tint, true)};
  std::string ours;
  for (const HBITMAP result : results) {
    ASSERT_NE(result, nullptr);
    ours += hexLine(pixelsOf(result, width)) + '\n';
    DeleteObject(result);
  }
  EXPECT_EQ(pixelsOf(source, width), before);  // the source stays as it was
  DeleteObject(source);
  // The same work in the script's words: the chain as hexadecimal pairs, and the tint 250, 200,
  // 100 as FAC864.
  const std::string request = "image " + kFixture + "\nreplace 102030=102040 102040=804020 FF0000=00FF00\n" +
                              "tint FAC864 normal\ntint FAC864 light\n";
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/controls/references/recolour_reference.py"),
                           request);
  EXPECT_EQ(ours, reference.output);
}

TEST(BitmapHelpers, ReplacementsWalkTheKeysInAscendingOrder) {
  test::GdiCanvas canvas(3, 1);
  SetPixel(canvas.dc(), 0, 0, dibPixelToColorref(kA));
  SetPixel(canvas.dc(), 1, 0, dibPixelToColorref(kB));
  SetPixel(canvas.dc(), 2, 0, dibPixelToColorref(kC));
  struct Case {
    ColorReplacements map;
    std::vector<std::uint32_t> expected;
  };
  // In the second case the walk meets key A first, turning A into C. Key B then turns B into A,
  // and that A stays because its key has already been passed. The entries are written with B
  // first, so the order of insertion does not count.
  const Case cases[] = {
      {{{kA, kB}, {kB, kC}}, {kC, kC, kC}},  // A -> B, then B -> C
      {{{kB, kA}, {kA, kC}}, {kC, kA, kC}},  // B -> A comes after the key A
      {{{kA, kA}}, {kA, kB, kC}},            // a key to itself changes nothing
      {{}, {kA, kB, kC}},
  };
  for (const Case& c : cases) {
    const HBITMAP copy = ReplaceBitmapColors(canvas.bitmap(), c.map);
    ASSERT_NE(copy, nullptr);
    int width = 0;
    EXPECT_EQ(pixelsOf(copy, width), c.expected);
    DeleteObject(copy);
  }
  // Adding a colour that maps to itself stores nothing, whereas the third case above had to put
  // such an entry into the map directly.
  ColorReplacements map;
  AddColorReplacement(map, kA, kA);
  EXPECT_TRUE(map.empty());
  EXPECT_EQ(ReplaceBitmapColors(nullptr, map), nullptr);
  EXPECT_EQ(TintBitmap(nullptr, RGB(1, 2, 3), true), nullptr);
}

TEST(BitmapHelpers, TintsLeaveSaturatedPixelsAndFollowTheirLimits) {
  using namespace pixeltint;
  const COLORREF tint = RGB(200, 100, 50);
  // Per channel the product is scaled by 255: 255 * 200 / 255 = 200, or C8, and likewise 64 and 32
  // for 100 and 50.
  EXPECT_EQ(multiply(0xFFFFFF, tint), 0xC86432u);  // white becomes the tint
  EXPECT_EQ(lightTint(0x000000, tint), 0xFFFFFFu);  // black becomes white
  EXPECT_EQ(lightTint(0xFFFFFF, tint), 0xC86432u);
  EXPECT_EQ(greyTint(0xFF0000, tint), 0xFF0000u);
  // 16 apart: tinted by the icon button's tint (limit 17), not by the narrow one (16).
  EXPECT_EQ(greyTint(0x807060, tint), multiply(0x807060, tint));
  EXPECT_EQ(greyTintNarrow(0x807060, tint), 0x807060u);
  // The channels 0x80, 0x71 and 0x6A have neighbours 15 and 7 apart, under the limit of 16. Red
  // and blue are 22 apart and the pixel is still tinted, so that distance does not decide.
  EXPECT_EQ(greyTintNarrow(0x80716A, tint), multiply(0x80716A, tint));
  // Black gives the tint itself, where a plain product would give black.
  EXPECT_EQ(floorMultiply(0x000000, tint), 0xC86432u);
  EXPECT_EQ(floorMultiply(0xFFFFFF, RGB(10, 20, 30)), 0x0A141Eu);
  EXPECT_EQ(floorMultiply(0x808080, RGB(255, 0, 100)), 0xFF0064u);
}

// Tests the very path that magickTransparent runs; a convert elsewhere on the search path does not
// count.
bool haveImageMagick() { return access("/usr/bin/convert", X_OK) == 0; }

// The target after a colour-keyed blit, as ImageMagick composes it: the source with its key
// colour made transparent, over the target.
std::vector<std::uint32_t> magickTransparent(const std::string& target, const std::string& source, COLORREF key, int x,
                                             int y, std::size_t count) {
  char colour[16];
  std::snprintf(colour, sizeof colour, "#%02X%02X%02X", GetRValue(key), GetGValue(key), GetBValue(key));
  const std::string out = target + ".rgb";
  // The escaped parentheses limit -transparent to the source, so target pixels of the key colour
  // stay opaque. The rgb: output is bare triples without a header, read back three bytes at a
  // time.
  const std::string command = "/usr/bin/convert '" + target + "' \\( '" + source + "' -transparent '" + colour +
                              "' \\) -geometry +" + std::to_string(x) + "+" + std::to_string(y) +
                              " -composite -depth 8 rgb:'" + out + "'";
  std::vector<std::uint32_t> pixels;
  // A failed command returns an empty vector, which the caller notices by its size.
  if (std::system(command.c_str()) != 0) return pixels;
  std::ifstream in(out, std::ios::binary);
  unsigned char rgb[3];
  while (pixels.size() < count && in.read(reinterpret_cast<char*>(rgb), 3)) {
    pixels.push_back(static_cast<std::uint32_t>(rgb[0]) << 16 | static_cast<std::uint32_t>(rgb[1]) << 8 | rgb[2]);
  }
  std::remove(out.c_str());
  return pixels;
}

TEST(BitmapHelpers, TheColourKeyedBlitMatchesImageMagick) {
  if (!haveImageMagick()) GTEST_SKIP() << "ImageMagick is not installed";
  const HBITMAP source = loadFixture();
  ASSERT_NE(source, nullptr);
  test::GdiCanvas canvas(20, 12);
  // The largest values, 19 * 12 = 228 and 11 * 20 = 220, fit a byte, and no two pixels share a
  // colour, so a blit that lands one pixel off shows up.
  for (int y = 0; y < 12; ++y) {
    for (int x = 0; x < 20; ++x) SetPixel(canvas.dc(), x, y, RGB(static_cast<BYTE>(x * 12), static_cast<BYTE>(y * 20), 90));
  }
  // The process id keeps test programs running side by side from overwriting each other's file.
  const std::string target = "/tmp/ryl_blit_target_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(platform::saveBitmapPng(canvas.bitmap(), target));
  for (const COLORREF key : {RGB(255, 255, 255), dibPixelToColorref(kA), RGB(1, 2, 3)}) {
    // A fresh copy for each key, so that one blit does not show through in the next comparison.
    test::GdiCanvas copy(20, 12);
    BitBlt(copy.dc(), 0, 0, 20, 12, canvas.dc(), 0, 0, SRCCOPY);
    DrawTransparentBitmap(copy.dc(), 5, 3, 12, 8, source, 0, 0, key, nullptr);
    const std::vector<std::uint32_t> expected = magickTransparent(target, kFixture, key, 5, 3, 240);
    // 20 * 12 pixels. This must stop the test before the loops index the vector, which is short
    // when the command failed.
    ASSERT_EQ(expected.size(), 240u);
    for (int y = 0; y < 12; ++y) {
      for (int x = 0; x < 20; ++x) {
        ASSERT_EQ(copy.pixel(x, y), expected[static_cast<std::size_t>(y * 20 + x)]) << x << "," << y << " key " << key;
      }
    }
  }
  std::remove(target.c_str());
  DeleteObject(source);
}

TEST(BitmapHelpers, ABitmapAllOfTheKeyColourLeavesTheTarget) {
  test::GdiCanvas source(4, 4, RGB(10, 20, 30));
  test::GdiCanvas target(6, 6, RGB(200, 0, 0));
  DrawTransparentBitmap(target.dc(), 1, 1, 4, 4, source.bitmap(), 0, 0, RGB(10, 20, 30), nullptr);
  for (int i = 0; i < 36; ++i) EXPECT_EQ(target.pixel(i % 6, i / 6), 0xC80000u);
}

TEST(BitmapHelpers, TheDisabledBlitEmbossesTheDarkPixels) {
  test::GdiCanvas source(6, 6);
  // The right and bottom edges are exclusive, so the block covers pixels 1 and 2 each way. Blitted
  // to (2, 2) it lands on 3 and 4. Its highlight lands on 4 and 5, but the shadow covers 4,
  // leaving 5 visible.
  RECT dark{1, 1, 3, 3};
  FillRect(source.dc(), &dark, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  test::GdiCanvas target(10, 10, RGB(0, 0, 200));
  DrawDisabledBitmap(target.dc(), 2, 2, 6, 6, source.bitmap(), 0, 0);
  const std::uint32_t face = colorrefToDibPixel(GetSysColor(COLOR_BTNFACE));
  const std::uint32_t shadow = colorrefToDibPixel(GetSysColor(COLOR_BTNSHADOW));
  const std::uint32_t highlight = colorrefToDibPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
  EXPECT_EQ(target.pixel(0, 0), 0x0000C8u);  // outside: untouched
  EXPECT_EQ(target.pixel(2, 2), face);
  EXPECT_EQ(target.pixel(3, 3), shadow);
  EXPECT_EQ(target.pixel(4, 4), shadow);
  EXPECT_EQ(target.pixel(5, 5), highlight);  // the highlight one pixel down-right
  EXPECT_EQ(target.pixel(7, 7), face);
}

// A 16 x 16 tool picture in the classic colours: a light grey ground, a 0xD4D0C8 face with a
// white highlight and a mid-grey shadow, a black outline and a dark blue mark.
void paintToolPicture(test::GdiCanvas& c) {
  // The order of painting matters, since each box covers part of the ones before it: the face
  // leaves a one-pixel black frame of the outline, and the highlight and shadow take the face's
  // first and last rows.
  c.fill(RGB(0xC0, 0xC0, 0xC0));
  auto box = [&](int l, int t, int r, int b, COLORREF colour) {
    const RECT area{l, t, r, b};
    const HBRUSH brush = CreateSolidBrush(colour);
    FillRect(c.dc(), &area, brush);
    DeleteObject(brush);
  };
  box(2, 2, 14, 14, RGB(0, 0, 0));           // outline
  box(3, 3, 13, 13, RGB(0xD4, 0xD0, 0xC8));  // face
  box(3, 3, 13, 4, RGB(255, 255, 255));      // highlight
  box(3, 12, 13, 13, RGB(0x80, 0x80, 0x80));  // shadow
  box(6, 6, 10, 10, RGB(0, 0, 0x80));        // mark
}

TEST(BitmapHelpers, TheDisabledBlitEmbossesTheDarkColoursAndLeavesTheLightGreys) {
  test::GdiCanvas tool(16, 16);
  paintToolPicture(tool);
  test::GdiCanvas target(16, 16, RGB(0, 0, 200));
  DrawDisabledBitmap(target.dc(), 0, 0, 16, 16, tool.bitmap(), 0, 0);
  const std::uint32_t face = colorrefToDibPixel(GetSysColor(COLOR_BTNFACE));
  const std::uint32_t shadow = colorrefToDibPixel(GetSysColor(COLOR_BTNSHADOW));
  const std::uint32_t highlight = colorrefToDibPixel(GetSysColor(COLOR_BTNHIGHLIGHT));
  // Each colour by the nearer of black and white: the dark ones emboss, the light ones vanish.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      const auto dark = [&](int px, int py) {
        // The neighbour up and to the left lies at -1 in the first row and column; outside the
        // tool there is nothing dark to cast a highlight.
        if (px < 0 || py < 0) return false;
        const std::uint32_t p = tool.pixel(px, py);
        // Of the colours painted above, these two are nearer to black. The shadow's 0x80 is 128
        // from black and 127 from white, so it counts as light.
        return p == 0x000000u || p == 0x000080u;
      };
      // The shadow wins where both apply. The outline's corner (2, 2) is dark and gives shadow;
      // (3, 3) is light, but its neighbour (2, 2) is dark, so it gives highlight.
      const std::uint32_t expected = dark(x, y) ? shadow : dark(x - 1, y - 1) ? highlight : face;
      EXPECT_EQ(target.pixel(x, y), expected) << x << "," << y;
    }
  }
  // The picture: the tool as it is and as a disabled button shows it, eight times enlarged.
  platform::Image picture;
  // Two panels of 128 pixels and a gap of 8 make 264; the right panel starts at 136. The gap keeps
  // the white of the fill.
  picture.width = 2 * 16 * 8 + 8;
  picture.height = 16 * 8;
  picture.pixels.assign(static_cast<std::size_t>(picture.width * picture.height), 0xFFFFFFFFu);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < 16 * 8; ++x) {
      // Dividing by 8 repeats each source pixel as an 8 x 8 block. The alpha byte is set because
      // the canvas pixels are plain colours.
      picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = 0xFF000000u | tool.pixel(x / 8, y / 8);
      picture.pixels[static_cast<std::size_t>(y * picture.width + x + 16 * 8 + 8)] = 0xFF000000u | target.pixel(x / 8, y / 8);
    }
  }
  const std::filesystem::path folder = std::filesystem::path(RYL_BINARY_DIR) / "screenshots" / "controls-lib";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(platform::writePng(picture, (folder / "disabled_bitmap.png").string()));
}

TEST(BitmapHelpers, AnAreaOfAContextIsChangedInPlace) {
  test::GdiCanvas canvas(8, 8, RGB(100, 100, 100));
  {
    // Coordinates count from the area's corner: (0, 0) is (2, 3) on the canvas and (3, 1) is (5,
    // 4). The inner block ends the object's life before the canvas is read.
    ContextPixels area(canvas.dc(), RECT{2, 3, 6, 5});
    ASSERT_TRUE(area.valid());
    EXPECT_EQ(area.width(), 4);
    EXPECT_EQ(area.at(0, 0) & 0xFFFFFFu, 0x646464u);
    area.at(0, 0) = 0x00FF00;
    area.at(3, 1) = 0x0000FF;
  }
  EXPECT_EQ(canvas.pixel(2, 3), 0x00FF00u);
  EXPECT_EQ(canvas.pixel(5, 4), 0x0000FFu);
  EXPECT_EQ(canvas.pixel(6, 4), 0x646464u);
  {
    ContextPixels area(canvas.dc(), RECT{0, 0, 2, 2});
    area.at(0, 0) = 0;
    // After discard() the change does not reach the canvas, which keeps its grey when the object
    // goes.
    area.discard();
  }
  EXPECT_EQ(canvas.pixel(0, 0), 0x646464u);
  // Left and right are both 3, so the area has no width and is not valid.
  EXPECT_FALSE(ContextPixels(canvas.dc(), RECT{3, 3, 3, 9}).valid());
}

}  // namespace
