// BMP and ICO readers, checked against files and pixels of independent tools (ImageMagick,
// Pillow), refusing malformed files; resources embedded at build time and image loading.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/bmp_reader.h"
#include "platform/codepage.h"
#include "platform/gdi_objects.h"
#include "platform/ico_reader.h"
#include "platform/image_objects.h"
#include "platform/modules.h"
#include "platform/resources.h"
#include "resources/platformTests.h"

namespace {

namespace fs = std::filesystem;

// Checks the picture decoders by having the command-line tools write a file and dump their own
// reading of it as raw RGBA, then decoding the same file and comparing the two pixel by pixel.
// Tests that need a tool skip when it is absent, while the malformed cases use byte arrays built
// by hand and need none. The later tests go through the Win32 loading calls, looking at the
// objects behind the returned handles to check size selection, sharing, deletion and last-error
// values. Their resources come from a module registered with the process on first use.
std::vector<std::uint8_t> readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::vector<std::uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs the command through the shell with its output discarded, and is true only for exit status
// 0. Paths are pasted into commands as they stand, so they must contain nothing the shell would
// interpret.
bool run(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

bool haveImageMagick() { return fs::exists("/usr/bin/convert") && run("/usr/bin/convert -version"); }
// The interpreter alone is not enough: the import fails, and with it the command, when the module
// is not installed.
bool havePillow() { return fs::exists("/usr/bin/python3") && run("/usr/bin/python3 -c 'import PIL'"); }

// The depth is a little-endian 16-bit field at offset 28: the 14-byte file header plus 14 bytes
// into the info header. A file too short to hold it gives 0, which matches no expected depth.
int bitsOfBmp(const std::vector<std::uint8_t>& b) { return b.size() > 29 ? b[28] | (b[29] << 8) : 0; }

// Gives each test an empty scratch directory, removed afterwards with everything the tools wrote
// into it.
class Images : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    m_dir = fs::temp_directory_path() / ("ryl_images_" + std::to_string(::getpid()));
    fs::create_directories(m_dir);
  }
  void TearDown() override { fs::remove_all(m_dir); }
  std::string path(const std::string& name) const { return (m_dir / name).string(); }

  // Pixels of our decode against the reference RGBA dump; alpha compared when asked.
  void expectPixels(const platform::Image& image, const std::string& rgbaFile, bool compareAlpha, const std::string& what) {
    const std::vector<std::uint8_t> ref = readAll(rgbaFile);
    // The reference has four bytes per pixel. A fatal assertion leaves only this helper, not the
    // calling test, but it does keep the loop below from indexing past a short or missing dump.
    ASSERT_EQ(ref.size(), image.pixels.size() * 4) << what;
    int mismatches = 0;
    // Stops after five mismatches, so a wholly wrong picture does not flood the log.
    for (std::size_t i = 0; i < image.pixels.size() && mismatches < 5; ++i) {
      const std::uint32_t p = image.pixels[i];
      // Our pixels are 0xAARRGGBB words and the dump is R, G, B, A bytes: 0xFF0A141E must meet
      // 0x0A, 0x14, 0x1E and, if asked, 0xFF.
      const bool same = ((p >> 16) & 0xFF) == ref[4 * i] && ((p >> 8) & 0xFF) == ref[4 * i + 1] &&
                        (p & 0xFF) == ref[4 * i + 2] && (!compareAlpha || (p >> 24) == ref[4 * i + 3]);
      if (!same) {
        ++mismatches;
        ADD_FAILURE() << what << ": pixel " << i << " is " << std::hex << p << ", reference " << int(ref[4 * i]) << ","
                      << int(ref[4 * i + 1]) << "," << int(ref[4 * i + 2]) << "," << int(ref[4 * i + 3]);
      }
    }
  }

  fs::path m_dir;
};

// A 13 x 7 picture (odd width, so rows are padded) with the given number of colours.
std::string pillowSource(const std::string& out, int colors, bool alpha) {
  // Only builds the command; the caller runs it. The colour depends on k alone, which stays below
  // the colour count: with 2 colours, k = 0 gives (0, 40, 9) and k = 1 gives (53, 137, 40). Alpha
  // varies by position instead, so it does not follow the colour.
  return "/usr/bin/python3 -c \"from PIL import Image\nim = Image.new('RGBA', (13, 7))\n"
         "for y in range(7):\n  for x in range(13):\n    k = (x * 7 + y * 3) % " +
         std::to_string(colors) +
         "\n    im.putpixel((x, y), ((k * 53) % 256, (k * 97 + 40) % 256, (k * 31 + 9) % 256, " +
         (alpha ? std::string("(x * 19 + y * 11) % 256") : std::string("255")) + "))\nim.save('" + out + "')\"";
}

TEST_F(Images, BmpFilesOfImageMagickReadAsImageMagickReadsThem) {
  if (!haveImageMagick() || !havePillow()) GTEST_SKIP() << "ImageMagick or Pillow missing";
  // The colour counts fit the palette depths: 2 for one bit, 6 of 16 for four bits, 91 of 256 for
  // eight.
  const struct {
    int bits;
    int colors;
    bool alpha;
    // Ends in the output format prefix, to which the file path is joined without a space.
    const char* options;
  } cases[] = {{1, 2, false, "-type Palette BMP3:"},
               {4, 6, false, "-type Palette BMP3:"},
               {8, 91, false, "-type Palette BMP3:"},
               {24, 91, false, "-alpha off -type TrueColor BMP3:"},
               {32, 91, true, "-type TrueColorAlpha BMP:"}};
  for (const auto& c : cases) {
    const std::string name = "im" + std::to_string(c.bits);
    ASSERT_TRUE(run(pillowSource(path(name + ".png"), c.colors, c.alpha)));
    ASSERT_TRUE(run("/usr/bin/convert " + path(name + ".png") + " " + c.options + path(name + ".bmp")));
    // The reference is made from the BMP and not from the PNG, so whatever the tool changed while
    // writing is the same on both sides.
    ASSERT_TRUE(run("/usr/bin/convert " + path(name + ".bmp") + " -depth 8 rgba:" + path(name + ".rgba")));
    const std::vector<std::uint8_t> file = readAll(path(name + ".bmp"));
    // The tool settles the depth itself; without this check a case could pass while testing a
    // depth another case already covers.
    EXPECT_EQ(bitsOfBmp(file), c.bits) << "the tool wrote another depth";
    platform::DecodedImage decoded;
    ASSERT_TRUE(platform::readBmpFile(file, decoded)) << name;
    EXPECT_EQ(decoded.bitsPerPixel, c.bits);
    EXPECT_EQ(decoded.image.width, 13);
    EXPECT_EQ(decoded.image.height, 7);
    expectPixels(decoded.image, path(name + ".rgba"), true, name);
  }
}

TEST_F(Images, BmpFilesOfPillowReadAsPillowReadsThem) {
  if (!havePillow()) GTEST_SKIP() << "Pillow missing";
  const struct {
    int bits;
    const char* mode;
    bool compareAlpha;
  } cases[] = {{1, "1", true}, {8, "P", true}, {8, "L", true}, {24, "RGB", true}, {32, "RGBA", false}};
  ASSERT_TRUE(run(pillowSource(path("src.png"), 91, true)));
  for (const auto& c : cases) {
    // Named by mode and not by depth, because P and L are both 8-bit and would overwrite each
    // other's files.
    const std::string name = std::string("pil_") + c.mode;
    // One script converts and saves the picture, then reopens the saved file for the dump, so the
    // reference is Pillow's reading of the BMP itself.
    ASSERT_TRUE(run("/usr/bin/python3 -c \"from PIL import Image\nim = Image.open('" + path("src.png") + "').convert('" +
                    c.mode + "')\nim.save('" + path(name + ".bmp") + "')\nopen('" + path(name + ".rgba") +
                    "', 'wb').write(Image.open('" + path(name + ".bmp") + "').convert('RGBA').tobytes())\""));
    const std::vector<std::uint8_t> file = readAll(path(name + ".bmp"));
    EXPECT_EQ(bitsOfBmp(file), c.bits) << name;
    platform::DecodedImage decoded;
    ASSERT_TRUE(platform::readBmpFile(file, decoded)) << name;
    // Pillow reads the alpha bytes of a plain 32-bit file as unused; they are kept here.
    expectPixels(decoded.image, path(name + ".rgba"), c.compareAlpha, name);
  }
}

TEST_F(Images, IconFilesOfPillowAndImageMagickReadWithTheirMasks) {
  if (!havePillow()) GTEST_SKIP() << "Pillow missing";
  const char* modes[] = {"1", "P", "RGB", "RGBA"};
  // Runs parallel to modes: entry i is the depth expected for the icon saved in mode i.
  const int bits[] = {1, 8, 24, 32};
  for (int i = 0; i < 4; ++i) {
    const std::string name = std::string("icon_") + modes[i];
    // 32 x 32 with a transparent border; the sizes 16 and 32 in the file.
    ASSERT_TRUE(run("/usr/bin/python3 -c \"from PIL import Image\nim = Image.new('RGBA', (32, 32), (0, 0, 0, 0))\n"
                    "for y in range(4, 28):\n  for x in range(4, 28):\n    im.putpixel((x, y), (x * 8, y * 8, 200, 255))\n"
                    "im = im if '" + std::string(modes[i]) + "' == 'RGBA' else im.convert('" + modes[i] +
                    "')\nim.save('" + path(name + ".ico") + "', sizes=[(16, 16), (32, 32)], bitmap_format='bmp')\n"
                    "ico = Image.open('" + path(name + ".ico") + "')\nico.size = (32, 32)\nopen('" + path(name + ".rgba") +
                    "', 'wb').write(ico.convert('RGBA').tobytes())\""));
    const std::vector<std::uint8_t> file = readAll(path(name + ".ico"));
    platform::IconImage icon;
    ASSERT_TRUE(platform::readIconFile(file, 32, 32, icon)) << name;
    EXPECT_EQ(icon.bitsPerPixel, bits[i]) << name;
    EXPECT_EQ(icon.color.width, 32);
    // An icon file stores no hot spot, so the reader answers the centre: 32 / 2 = 16 each way.
    EXPECT_EQ(icon.hotspot, (POINT{16, 16}));
    // Alpha is compared as well, so the transparent parts must agree with Pillow's reading and not
    // just the colours.
    expectPixels(icon.color, path(name + ".rgba"), true, name);
    // The same file asked for another size must yield its other image.
    platform::IconImage small;
    ASSERT_TRUE(platform::readIconFile(file, 16, 16, small));
    EXPECT_EQ(small.color.width, 16) << name;
  }
  // Returns rather than skips, because the Pillow half has already run and its result should
  // count.
  if (!haveImageMagick()) return;
  ASSERT_TRUE(run(pillowSource(path("c.png"), 91, true)));
  // The exclamation mark forces exactly 32 x 32; without it the tool would keep the 13 to 7
  // proportions.
  ASSERT_TRUE(run("/usr/bin/convert " + path("c.png") + " -resize 32x32! " + path("c.ico")));
  ASSERT_TRUE(run("/usr/bin/convert " + path("c.ico") + " -depth 8 rgba:" + path("c.rgba")));
  platform::IconImage fromMagick;
  ASSERT_TRUE(platform::readIconFile(readAll(path("c.ico")), 0, 0, fromMagick));
  expectPixels(fromMagick.color, path("c.rgba"), true, "ImageMagick icon");
  // A cursor file is an icon file of type 2 with the hot spot in the entry's planes and bits
  // fields (the tools write no cursor files of their own).
  std::vector<std::uint8_t> cur = readAll(path("c.ico"));
  // The directory takes 6 bytes, so the first entry's planes are at 10 and its bit count at 12.
  // With both overwritten by the hot spot (5, 7), the depth has to come from the image's own
  // header for the pixels still to match.
  cur[2] = 2;
  cur[10] = 5;
  cur[11] = 0;
  cur[12] = 7;
  cur[13] = 0;
  platform::IconImage cursor;
  ASSERT_TRUE(platform::readIconFile(cur, 0, 0, cursor));
  EXPECT_TRUE(cursor.isCursor);
  EXPECT_EQ(cursor.hotspot, (POINT{5, 7}));
  expectPixels(cursor.color, path("c.rgba"), true, "cursor");
}

// A valid 2 x 2, 8-bit file to cut and spoil.
std::vector<std::uint8_t> smallBmp() {
  // Pixel data starts at 14 + 40 + 8 = 62, after a palette of two B, G, R, 0 entries. Each row is
  // two indexes padded to four bytes, which makes 70 bytes in all. The file size and image size
  // fields are left 0, and the reader accepts that.
  std::vector<std::uint8_t> f = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 14 + 40 + 8, 0, 0, 0,  // file header
                                 40, 0, 0, 0, 2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 8, 0, 0, 0, 0, 0,  // size .. compression
                                 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0,   // .. colours used 2
                                 0, 0, 255, 0, 255, 0, 0, 0,                                   // red, blue
                                 0, 1, 0, 0, 1, 0, 0, 0};                                      // two rows
  return f;
}

TEST(BmpReader, ReadsTheSmallFileAndRefusesEachSpoiledForm) {
  platform::DecodedImage decoded;
  ASSERT_TRUE(platform::readBmpFile(smallBmp(), decoded));
  // Rows are stored bottom first: the stored 0, 1 is the lower row, red then blue, and the stored
  // 1, 0 becomes the upper row, blue then red, which comes first here.
  EXPECT_EQ(decoded.image.pixels, (std::vector<std::uint32_t>{0xFF0000FF, 0xFFFF0000, 0xFFFF0000, 0xFF0000FF}));
  // Each entry overwrites one byte of the valid file. Nine colours would need a palette of 36
  // bytes, ending at 90 in a file of 70, and 0x7F in the top byte of the width makes it
  // 0x7F000002.
  const struct {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } spoils[] = {{"magic", 0, 'X'},          {"header size", 14, 39},   {"planes", 26, 2},
                {"bits per pixel", 28, 7},  {"compression", 30, 9},    {"width 0", 18, 0},
                {"colours used", 46, 9},    {"bits offset", 10, 200},  {"huge width", 21, 0x7F}};
  for (const auto& s : spoils) {
    // A fresh copy each time, so a refusal is due to this one change and not to an earlier one.
    std::vector<std::uint8_t> f = smallBmp();
    f[s.at] = s.value;
    // The width fills the four bytes 18 to 21, and all of them must be 0 for the width to be 0.
    if (std::string(s.what) == "width 0") f[19] = f[20] = f[21] = 0;
    EXPECT_FALSE(platform::readBmpFile(f, decoded)) << s.what;
  }
  const std::vector<std::uint8_t> whole = smallBmp();
  // Covers each shorter length from 0 to 69. At 68 only the padding of the last row is lost, and
  // even that is refused.
  for (std::size_t n = 0; n < whole.size(); ++n) {
    EXPECT_FALSE(platform::readBmpFile(std::span(whole.data(), n), decoded)) << "cut at " << n;
  }
}

TEST(BmpReader, RunLengthPicturesAreBoundedAndTruncatedRunsRefused) {
  std::vector<std::uint8_t> f = smallBmp();
  f[30] = 1;                  // RLE8
  // Drops the uncompressed rows, leaving the headers and palette for run-length data to follow.
  f.resize(14 + 40 + 8);
  // Row 0 (the bottom row): a run of 3 (the pixel past the edge is dropped); row 1: an absolute
  // run of 5 that the data does not hold.
  const std::uint8_t data[] = {3, 1, 0, 0, 0, 5, 0, 1, 0};
  // The pair 0, 5 announces five literal pixels, but only three bytes come after it.
  f.insert(f.end(), std::begin(data), std::end(data));
  platform::DecodedImage decoded;
  EXPECT_FALSE(platform::readBmpFile(f, decoded));
  // Cuts the bad data off again; the compression field stays set to RLE8.
  f.resize(14 + 40 + 8);
  const std::uint8_t good[] = {3, 1, 0, 0, 2, 0, 0, 1};
  f.insert(f.end(), std::begin(good), std::end(good));
  ASSERT_TRUE(platform::readBmpFile(f, decoded));
  // The good data is a run of index 1, an end of line, two pixels of index 0 and an end of bitmap.
  // The blue run fills the bottom row, so the red row comes first here.
  EXPECT_EQ(decoded.image.pixels, (std::vector<std::uint32_t>{0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF}));
}

TEST(IcoReader, RefusesDirectoriesAndImagesOutsideTheFile) {
  // The directory and its one entry take 6 + 16 = 22 bytes, so an image at offset 22 would begin
  // exactly where the file ends.
  std::vector<std::uint8_t> f = {0, 0, 1, 0, 1, 0,                          // icon, one image
                                 2, 2, 0, 0, 1, 0, 32, 0, 200, 0, 0, 0, 22, 0, 0, 0};
  platform::IconImage icon;
  EXPECT_FALSE(platform::readIconFile(f, 0, 0, icon));  // 200 bytes claimed, none there
  // That many entries would take 6 + 255 * 16 = 4086 bytes, so the count has to be checked against
  // the file before the entries are read.
  f[4] = 0xFF;                                           // 255 entries claimed
  EXPECT_FALSE(platform::readIconFile(f, 0, 0, icon));
  // This entry is in order, with 4 bytes at offset 22 in a file of 26, so the refusal comes from
  // the image data itself.
  const std::vector<std::uint8_t> png = {0, 0, 1, 0, 1, 0, 2, 2, 0, 0, 1, 0, 32, 0, 4, 0, 0, 0, 22, 0, 0, 0,
                                         0x89, 'P', 'N', 'G'};
  EXPECT_FALSE(platform::readIconFile(png, 0, 0, icon));  // PNG images are not read here
}

// Gives the tests one module handle to load embedded resources from.
class Resources : public ::testing::Test {
 protected:
  static HINSTANCE module() {
    // A function-local static, so the module is registered on the first call and later tests get
    // the same handle.
    static const HINSTANCE m = platform::registerProcessModule("platform_tests.dll", &resources::platformTests());
    return m;
  }
};

TEST_F(Resources, EmbeddedBitmapsAndIconsLoadBySizeIdAndName) {
  const auto bitmap = LoadBitmapW(module(), MAKEINTRESOURCEW(9000));
  auto b = platform::findBitmap(bitmap);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->image.width, 3);
  EXPECT_EQ(b->image.pixels,
            (std::vector<std::uint32_t>{0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF0A141E}));
  // A plain LoadBitmapW makes no DIB section; the file test below asks for one by flag and gets
  // it.
  EXPECT_FALSE(b->dibSection);
  EXPECT_TRUE(DeleteObject(bitmap));
  const HICON icon = LoadIconW(module(), MAKEINTRESOURCEW(1123));
  ASSERT_NE(platform::findIcon(icon), nullptr);
  EXPECT_EQ(platform::findIcon(icon)->color.width, 32);  // the system icon size
  EXPECT_EQ(LoadIconW(module(), MAKEINTRESOURCEW(1123)), icon);  // shared
  // Destroying a shared icon reports success but leaves the object alive, since other holders have
  // the same handle.
  EXPECT_TRUE(DestroyIcon(icon));
  EXPECT_NE(platform::findIcon(icon), nullptr);  // shared icons stay
  // Looked up by name and loaded without LR_SHARED, so this icon belongs to the caller and
  // DestroyIcon really removes it.
  const auto small = static_cast<HICON>(LoadImageW(module(), u"page", IMAGE_ICON, 16, 16, 0));
  ASSERT_NE(platform::findIcon(small), nullptr);
  EXPECT_EQ(platform::findIcon(small)->color.height, 16);
  EXPECT_TRUE(DestroyIcon(small));
  EXPECT_EQ(platform::findIcon(small), nullptr);
  EXPECT_EQ(LoadIconW(module(), MAKEINTRESOURCEW(4242)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // Without a module the id is not found, although the test module has a bitmap under it.
  EXPECT_EQ(LoadBitmapW(nullptr, MAKEINTRESOURCEW(9000)), nullptr);
}

TEST_F(Resources, SystemCursorsAreSharedAndKnownOnly) {
  // A null module selects the system cursors, and repeated loads return the same handle.
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  ASSERT_NE(arrow, nullptr);
  EXPECT_EQ(LoadCursorW(nullptr, IDC_ARROW), arrow);
  EXPECT_NE(LoadCursorW(nullptr, IDC_SIZEWE), arrow);
  EXPECT_EQ(platform::findIcon(LoadCursorW(nullptr, IDC_SIZEWE))->hotspot, (POINT{16, 16}));
  // As with shared icons, this succeeds and the cursor stays usable.
  EXPECT_TRUE(DestroyCursor(arrow));
  EXPECT_NE(platform::findIcon(arrow), nullptr);
  EXPECT_EQ(LoadCursorW(nullptr, MAKEINTRESOURCEW(8000)), nullptr);  // a module cursor id
}

TEST_F(Resources, ImagesLoadFromFilesWithBackslashPaths) {
  const std::string dir = std::string(RYL_SOURCE_DIR) + "/tests/platform/resources";
  // Only the last separator is a backslash, so the loader has to cope with both kinds in one path.
  std::string windowsPath = dir + "\\tiny.bmp";
  const std::u16string wide = platform::utf8ToUtf16(windowsPath);
  const auto bitmap = static_cast<HBITMAP>(LoadImageW(nullptr, wide.c_str(), IMAGE_BITMAP, 0, 0,
                                                      LR_LOADFROMFILE | LR_CREATEDIBSECTION));
  ASSERT_NE(platform::findBitmap(bitmap), nullptr);
  EXPECT_TRUE(platform::findBitmap(bitmap)->dibSection);
  DeleteObject(bitmap);
  const std::u16string icon = platform::utf8ToUtf16(dir + "/tiny.ico");
  const auto h = static_cast<HICON>(LoadImageW(nullptr, icon.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE));
  ASSERT_NE(platform::findIcon(h), nullptr);
  EXPECT_EQ(platform::findIcon(h)->color.width, 16);  // its first image
  DestroyIcon(h);
  EXPECT_EQ(LoadImageW(nullptr, u"/no/such/file.ico", IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  // This file exists, so the error must tell unreadable content apart from a missing file.
  const std::u16string notAnIcon = platform::utf8ToUtf16(dir + "/test_dialog.dlg");
  EXPECT_EQ(LoadImageW(nullptr, notAnIcon.c_str(), IMAGE_ICON, 0, 0, LR_LOADFROMFILE), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_DATA);
}

}  // namespace

TEST_F(Resources, AJoinedTableFindsEveryTablesResourcesTheEarlierFirst) {
  // Static because the resource entries keep bare pointers to these bytes, and nothing here
  // unregisters the module that uses them.
  static const unsigned char first[] = {1};
  static const unsigned char second[] = {2, 2};
  static const platform::ResourceEntry a[] = {{kResourceBitmap, 7, nullptr, first, 1}};
  static const platform::ResourceEntry b[] = {{kResourceBitmap, 7, nullptr, second, 2},
                                              {kResourceDialog, 0, "PAGE", second, 2}};
  const platform::ResourceTable tableA{a, 1};
  const platform::ResourceTable tableB{b, 2};
  // The null table in the middle is passed over, so the joined count is 1 + 2 = 3.
  const platform::ResourceTable* joined = platform::joinResourceTables({&tableA, nullptr, &tableB});
  ASSERT_EQ(joined->count, 3u);
  const HINSTANCE m = platform::registerProcessModule("joined_tables.dll", joined);
  // Id 7 is in both tables, with sizes 1 and 2, so the size shows which entry was found.
  const platform::ResourceEntry* bitmap = platform::findResource(m, MAKEINTRESOURCEW(7), kResourceBitmap);
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->size, 1u);  // the first table's
  // The entry is stored as PAGE, so names match without regard to case.
  EXPECT_NE(platform::findResource(m, u"page", kResourceDialog), nullptr);
}
