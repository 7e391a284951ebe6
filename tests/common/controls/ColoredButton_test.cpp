// The coloured buttons: the skin's frames by state and its nine-slice drawing against Pillow,
// the theme states, the classic look, bad skins, the caption's colours, and the repaints of a
// radio group; with the pictures of every kind in its states, classic, themed and skinned.
#include "common/controls/ColoredButton.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/controls/ColorScheme.h"
#include "platform/system_params.h"
#include "platform/themes/uxtheme.h"
#include "support/control_page.h"
#include "support/python_reference.h"

namespace {

namespace fs = std::filesystem;

// Ends in a slash because the bitmap's name is appended to it directly when the request for Pillow
// is built.
const std::string kFixtures = std::string(RYL_SOURCE_DIR) + "/tests/common/controls/fixtures/";
// A cursor position off the buttons. The widest page here is 8 + 12 * 92 = 1112 pixels, so 2000
// lies well past its width.
constexpr POINT kAway{2000, 2000};

// The skin folder of the scheme for the life of the object.
class SkinFolder {
 public:
  // The old folder is read in the initialiser list, before the body replaces it. The tests create
  // this object ahead of their buttons, which already have their skin when place() returns.
  explicit SkinFolder(const std::string& folder) : m_before(ColorScheme::instance(-1)->styleDirectory()) {
    ColorScheme::instance(-1)->setStyleDirectory(folder);
  }
  // Runs on an early return from a failed ASSERT or a skip as well, so the folder of one test does
  // not reach the next through the shared scheme.
  ~SkinFolder() { ColorScheme::instance(-1)->setStyleDirectory(m_before); }

 private:
  // A copy of its own, so setting another folder in the scheme cannot change what is put back.
  std::string m_before;
};

// Collects the pixels row by row from the top left, with right and bottom excluded, so in a
// rectangle 60 wide index 61 is x 1, y 1. The top byte is masked off, which lets the result be
// compared with plain colour values.
std::vector<std::uint32_t> area(const platform::Image& image, const RECT& r) {
  std::vector<std::uint32_t> out;
  for (LONG y = r.top; y < r.bottom; ++y) {
    for (LONG x = r.left; x < r.right; ++x) out.push_back(image.at(x, y) & 0xFFFFFFu);
  }
  return out;
}

// Compares the three colour channels one by one and leaves room for rounding between two scalers:
// 808080 against 7F8181 passes, 808080 against 828080 does not.
bool withinOneLevel(std::uint32_t a, std::uint32_t b) {
  for (int shift : {0, 8, 16}) {
    // The channels become signed before the subtraction; unsigned, 0x7F minus 0x80 would wrap to a
    // huge value instead of -1.
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    if (d > 1 || d < -1) return false;
  }
  return true;
}

// The frame's nine-slice rendering by Pillow, as rows of pixels.
std::vector<std::uint32_t> pillowNineSlice(int frame, int width, int height, int left, int top, int right, int bottom,
                                           bool& available) {
  // The arguments go as one line of words. Frame 1 at 60 x 40 with the usual margins ends in
  // "pushbutton.bmp 5 1 60 40 8 9 8 9".
  std::ostringstream request;
  request << kFixtures << "pushbutton.bmp 5 " << frame << ' ' << width << ' ' << height << ' ' << left << ' ' << top
          << ' ' << right << ' ' << bottom;
  const testref::PythonReference reference =
      testref::runPythonReference(testref::sourcePath("tests/common/controls/references/nine_slice_reference.py"), request.str());
  // A missing interpreter and a run that did not succeed both give false here, and the callers
  // then skip their pixel comparison.
  available = reference.available && reference.ok;
  std::vector<std::uint32_t> out;
  // Words are split at any white space, so the line breaks between rows do not matter. Each is
  // read as a hexadecimal number, and std::stoul throws on a word that is none.
  std::istringstream words(reference.output);
  std::string word;
  while (words >> word) out.push_back(static_cast<std::uint32_t>(std::stoul(word, nullptr, 16)));
  return out;
}

// Writes a 24-bit BMP of one colour.
void writeBmp(const std::string& path, int width, int height) {
  // BMP rows are padded to a multiple of four bytes: 15 pixels take 45 bytes and become 48, 40
  // pixels take 120 and stay 120.
  const int stride = (width * 3 + 3) & ~3;
  // 54 is the 14-byte file header plus the 40-byte info header. A 32 x 120 picture has 96 * 120 =
  // 11520 bytes of pixels, so 11574 in all.
  const std::uint32_t size = 54u + static_cast<std::uint32_t>(stride * height);
  // The fill gives the pixels their grey, 808080; the header fields are written over it
  // afterwards.
  std::vector<unsigned char> bytes(size, 0x80);
  // Stores the value lowest byte first, as BMP wants it, whatever the byte order of the machine:
  // 54 becomes 36 00 00 00 in hexadecimal.
  auto put32 = [&](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  bytes[0] = 'B';
  bytes[1] = 'M';
  put32(2, size);
  // The pixels start right behind the two headers, so there is no palette between them.
  put32(10, 54);
  put32(14, 40);
  put32(18, static_cast<std::uint32_t>(width));
  put32(22, static_cast<std::uint32_t>(height));
  // One plane and 24 bits per pixel, two 16-bit fields written as low byte, then high byte.
  bytes[26] = 1;
  bytes[27] = 0;
  bytes[28] = 24;
  bytes[29] = 0;
  // Clears the rest of the info header, which would otherwise keep the 0x80 fill. Zero as the
  // compression field means plain uncompressed rows.
  for (std::size_t i = 30; i < 54; ++i) bytes[i] = 0;
  // The stream is a temporary, closed at the end of this statement, so the file is complete when a
  // button loads it next.
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
}

class ColoredButtonTest : public ::testing::Test {
 protected:
  // The visual styles and the cursor position outlive a test, so both are put back here; gtest
  // calls this after a failed ASSERT too.
  void TearDown() override {
    platform::setVisualStyles(false);
    SetCursorPos(kAway.x, kAway.y);
  }
  // Paints one button with the cursor over it or away.
  static void paintWithCursor(test::ControlPage& page, CWnd& button, bool hot) {
    CRect r;
    // The rectangle is in screen coordinates, which is what SetCursorPos takes; a client rectangle
    // would miss the button.
    button.GetWindowRect(&r);
    if (hot) {
      SetCursorPos(r.CenterPoint().x, r.CenterPoint().y);
    } else {
      SetCursorPos(kAway.x, kAway.y);
    }
    // RDW_UPDATENOW paints before the call returns, so the cursor has to be in place by now for
    // the hot state to be drawn or not.
    button.RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    page.pump();
  }
};

TEST_F(ColoredButtonTest, TheSkinShowsTheFrameOfTheStateSlicedAsPillowSlicesIt) {
  SkinFolder folder(kFixtures);
  test::ControlPage page(SIZE{400, 80});
  // The frame is the zero-based index in the skin, one less than the theme state: hot is frame 1
  // and PBS_HOT is 2. The text serves the failure trace.
  struct Cell {
    const char* state;
    int frame;
  };
  const Cell cells[] = {{"normal", 0}, {"hot", 1}, {"pressed", 2}, {"disabled", 3}, {"defaulted", 4}};
  std::vector<CColoredButton> buttons(5);
  for (int i = 0; i < 5; ++i) {
    // Buttons of 60 x 40 at a pitch of 70, with left edges at 10, 80, 150, 220 and 290. The same
    // rectangles are cut out of the picture below.
    page.place(buttons[static_cast<std::size_t>(i)], u"Button", u"", BS_PUSHBUTTON, RECT{10 + 70 * i, 10, 70 + 70 * i, 50}, 100 + i);
    ASSERT_NE(buttons[static_cast<std::size_t>(i)].skin(), nullptr);
  }
  // Focus alone has to bring up the defaulted frame, as the button has the plain BS_PUSHBUTTON
  // style. BM_SETSTATE likewise shows the pressed look without a click.
  buttons[4].SetFocus();
  buttons[2].SendMessage(BM_SETSTATE, TRUE);
  buttons[3].EnableWindow(FALSE);
  page.pump();
  // Button 1 is painted with the cursor over it and the cursor leaves for the next one. The
  // picture is taken after the loop, so the hot pixels have to last until then.
  for (int i = 0; i < 5; ++i) paintWithCursor(page, buttons[static_cast<std::size_t>(i)], i == 1);
  const platform::Image picture = page.picture();
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(cells[i].state);
    // The cursor has long left button 1, yet hot is expected: state() has to tell the state last
    // painted, not one worked out anew.
    EXPECT_EQ(buttons[static_cast<std::size_t>(i)].state(), i == 3 ? PBS_DISABLED : cells[i].frame + 1);
    bool available = false;
    // The margins 8 and 9 stay unscaled at the edges. Of 60 x 40 pixels that leaves a centre of 60
    // - 16 = 44 by 40 - 18 = 22 to stretch.
    const std::vector<std::uint32_t> expected = pillowNineSlice(cells[i].frame, 60, 40, 8, 9, 8, 9, available);
    if (!available) GTEST_SKIP() << "python3 or Pillow is not installed";
    const std::vector<std::uint32_t> ours = area(picture, RECT{10 + 70 * i, 10, 70 + 70 * i, 50});
    // A fatal check, because the loop below indexes both vectors by the same number.
    ASSERT_EQ(ours.size(), expected.size());
    for (std::size_t p = 0; p < ours.size(); ++p) {
      ASSERT_TRUE(withinOneLevel(ours[p], expected[p])) << "pixel " << p % 60 << "," << p / 60 << ": " << std::hex
                                                        << ours[p] << " against " << expected[p];
    }
  }
}

TEST_F(ColoredButtonTest, ANarrowButtonLosesTheCentreColumnOfTheSkin) {
  SkinFolder folder(kFixtures);
  test::ControlPage page(SIZE{100, 80});
  CColoredButton button;
  // 20 pixels wide is still more than the two side margins of 8 + 8 = 16, and the centre column is
  // dropped all the same. The height of 40 keeps its margins of 9.
  page.place(button, u"Button", u"", BS_PUSHBUTTON, RECT{10, 10, 30, 50}, 100);
  paintWithCursor(page, button, false);
  bool available = false;
  // 20 pixels: the left margin grows to 10, the right takes the other 10.
  const std::vector<std::uint32_t> expected = pillowNineSlice(0, 20, 40, 10, 9, 10, 9, available);
  if (!available) GTEST_SKIP() << "python3 or Pillow is not installed";
  const std::vector<std::uint32_t> ours = area(page.picture(), RECT{10, 10, 30, 50});
  ASSERT_EQ(ours.size(), expected.size());
  for (std::size_t p = 0; p < ours.size(); ++p) EXPECT_TRUE(withinOneLevel(ours[p], expected[p])) << p;
}

TEST_F(ColoredButtonTest, ACheckedPushLikeButtonShowsThePressedFrameWithinTheFiveFrames) {
  SkinFolder folder(kFixtures);
  test::ControlPage page(SIZE{100, 80});
  CColoredButton button;
  page.place(button, u"Button", u"", BS_AUTOCHECKBOX | BS_PUSHLIKE, RECT{10, 10, 70, 50}, 100);
  button.SetCheck(BST_CHECKED);
  paintWithCursor(page, button, true);  // hot and checked would be 2 + 4 = 6, past the frames
  // Checked counts as pressed here and wins over the cursor. PBS_PRESSED is 3, hence frame 2 in
  // the request below.
  EXPECT_EQ(button.state(), PBS_PRESSED);
  bool available = false;
  const std::vector<std::uint32_t> expected = pillowNineSlice(2, 60, 40, 8, 9, 8, 9, available);
  if (!available) GTEST_SKIP() << "python3 or Pillow is not installed";
  const std::vector<std::uint32_t> ours = area(page.picture(), RECT{10, 10, 70, 50});
  for (std::size_t p = 0; p < ours.size(); ++p) ASSERT_TRUE(withinOneLevel(ours[p], expected[p])) << p;
}

TEST_F(ColoredButtonTest, ThemeStatesAddFourTimesTheCheckBits) {
  // Switched on before the page and its controls exist, so they are created and painted in the
  // themed look.
  platform::setVisualStyles(true);
  test::ControlPage page(SIZE{300, 60});
  CColoredCheckBox check;
  CColoredRadioButton radio;
  CColoredCheckBox mixed;
  page.place(check, u"Button", u"Fixed", BS_AUTOCHECKBOX, RECT{10, 10, 90, 30}, 100);
  page.place(radio, u"Button", u"Metres", BS_AUTORADIOBUTTON, RECT{100, 10, 180, 30}, 101);
  page.place(mixed, u"Button", u"Both", BS_AUTO3STATE, RECT{190, 10, 270, 30}, 102);
  // The check value is 0, 1 or 2 and the base state 1 normal, 2 hot, 3 pressed, 4 disabled. State
  // is base + 4 * check: 2 + 4 = 6 for the first box, 1 + 4 = 5 for the radio button, 4 + 8 = 12
  // for the mixed one.
  check.SetCheck(BST_CHECKED);
  radio.SetCheck(BST_CHECKED);
  mixed.SetCheck(BST_INDETERMINATE);
  paintWithCursor(page, check, true);
  EXPECT_EQ(check.state(), CBS_CHECKEDNORMAL + 1);  // 6: checked and hot
  paintWithCursor(page, radio, false);
  EXPECT_EQ(radio.state(), RBS_CHECKEDNORMAL);
  mixed.EnableWindow(FALSE);
  paintWithCursor(page, mixed, false);
  EXPECT_EQ(mixed.state(), CBS_MIXEDNORMAL + 3);  // 12: mixed and disabled
}

TEST_F(ColoredButtonTest, UnusableSkinsLeaveTheClassicFace) {
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("ryl_skins_" + std::to_string(::getpid()));
  fs::create_directories(folder);
  const std::string skin = (folder / "pushbutton.bmp").string();
  struct Case {
    const char* name;
    std::function<void()> make;
  };
  // The height holds five frames one above the other: 15 x 100 gives frames of 15 x 20, one pixel
  // too narrow, and 40 x 85 gives 40 x 17, one too low. The malformed file begins with the right
  // two letters, so a look at the signature is not enough to refuse it.
  const Case cases[] = {
      {"missing", [&] { fs::remove(skin); }},
      {"malformed", [&] { std::ofstream(skin, std::ios::binary) << "BM this is no bitmap"; }},
      {"frames under 16 x 18", [&] { writeBmp(skin, 15, 100); }},
      {"frames lower than 18", [&] { writeBmp(skin, 40, 85); }},
  };
  SkinFolder scheme(folder.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The file must be changed before the button is placed, since the skin is there, or refused,
    // as soon as place() returns. Each round therefore has a new page and button.
    c.make();
    test::ControlPage page(SIZE{100, 60});
    CColoredButton button;
    page.place(button, u"Button", u"OK", BS_PUSHBUTTON, RECT{10, 10, 80, 40}, 100);
    EXPECT_EQ(button.skin(), nullptr);
    paintWithCursor(page, button, false);
    // The classic push button: a white outermost top-left line, the system face within.
    EXPECT_EQ(page.pixel(10, 10), 0xFFFFFFu);
    EXPECT_EQ(page.pixel(14, 14), colorrefToDibPixel(GetSysColor(COLOR_BTNFACE)));
  }
  // The counterpart to the cases above: the same folder and file name do yield a skin, so the
  // refusals came from the file and not from a wrong path.
  writeBmp(skin, 32, 120);  // frames of 32 x 24: usable
  test::ControlPage page(SIZE{100, 60});
  CColoredButton button;
  page.place(button, u"Button", u"OK", BS_PUSHBUTTON, RECT{10, 10, 80, 40}, 100);
  EXPECT_NE(button.skin(), nullptr);
  fs::remove_all(folder);
}

TEST_F(ColoredButtonTest, CaptionsTakeTheSchemeColoursAndTheBoxSitsOnTheColourAround) {
  test::ControlPage page(SIZE{300, 60});
  CColoredCheckBox enabled;
  CColoredCheckBox disabled;
  page.place(enabled, u"Button", u"HHHH", BS_AUTOCHECKBOX, RECT{10, 10, 110, 30}, 100);
  page.place(disabled, u"Button", u"HHHH", BS_AUTOCHECKBOX, RECT{150, 10, 250, 30}, 101);
  // A colour set by hand for both boxes, so that the ground found around the caption can be told
  // from the scheme's own.
  const COLORREF around = RGB(200, 220, 240);
  enabled.SetBkColor(around);
  disabled.SetBkColor(around);
  EXPECT_EQ(enabled.m_textColor, ColorScheme::instance(-1)->getColor(kForeButton));
  EXPECT_EQ(enabled.m_faceColor, ColorScheme::instance(-1)->getColor(kBackButton));
  disabled.EnableWindow(FALSE);
  page.paint();
  const platform::Image picture = page.picture();
  // Counts exact matches, each comparison adding 0 or 1. Blended pixels at the edges of letters do
  // not count, which is why the tests below ask for more than 20 and not for an exact number.
  auto count = [&](const RECT& r, std::uint32_t colour) {
    int n = 0;
    for (const std::uint32_t p : area(picture, r)) n += p == colour;
    return n;
  };
  // Starts 16 pixels right of the button's edge, past the box, so that the lines of the box are
  // not counted as caption.
  EXPECT_GT(count(RECT{26, 10, 110, 30}, colorrefToDibPixel(enabled.m_textColor)), 20);
  EXPECT_GT(count(RECT{166, 10, 250, 30}, colorrefToDibPixel(CColoredButton::kDisabledTextColor)), 20);
  EXPECT_EQ(count(RECT{166, 10, 250, 30}, colorrefToDibPixel(enabled.m_textColor)), 0);
  // Near the top right corner, inside the button but beyond the short caption, where the colour
  // around must show.
  EXPECT_EQ(page.pixel(105, 12), colorrefToDibPixel(around));
}

// A caption too long for one line: cut to one line, or wrapped at word breaks in a button made
// multi-line, its lines centred in the button's height.
TEST_F(ColoredButtonTest, AMultiLineButtonWrapsItsCaptionAndCentresItsLines) {
  test::ControlPage page(SIZE{300, 120});
  CColoredRadioButton single;
  CColoredRadioButton wrapped;
  const char16_t* caption = u"Limit to objects which show a head in the current frame";
  // Both buttons are 180 x 40 and differ in BS_MULTILINE alone, so a difference in the rows of
  // text comes from that style.
  page.place(single, u"Button", caption, BS_AUTORADIOBUTTON, RECT{10, 10, 190, 50}, 100);
  page.place(wrapped, u"Button", caption, BS_AUTORADIOBUTTON | BS_MULTILINE, RECT{10, 60, 190, 100}, 101);
  page.paint();
  const platform::Image picture = page.picture();
  const std::uint32_t ink = colorrefToDibPixel(single.m_textColor) & 0xFFFFFFu;
  // The first and last rows of the caption area that hold text.
  auto inkRows = [&](LONG top) {
    LONG first = -1;
    LONG last = -1;
    for (LONG y = top; y < top + 40; ++y) {
      // Begins 16 pixels in, past the round mark. One pixel of ink settles a row, hence the break.
      for (LONG x = 26; x < 190; ++x) {
        if ((picture.at(x, y) & 0xFFFFFFu) != ink) continue;
        if (first < 0) first = y;
        last = y;
        break;
      }
    }
    // Rows are counted from the button's own top, which makes the two buttons comparable.
    return std::pair<LONG, LONG>{first - top, last - top};
  };
  const auto [singleTop, singleBottom] = inkRows(10);
  const auto [wrappedTop, wrappedBottom] = inkRows(60);
  EXPECT_LT(singleBottom - singleTop, 13);  // one line
  EXPECT_GT(wrappedBottom - wrappedTop, 13);  // two
  // The rows of the button are 0 to 39, so the gap below is 39 minus the last row: text in rows 7
  // to 32 leaves 7 above and 39 - 32 = 7 below. Three rows of play allow for letters with and
  // without tails.
  EXPECT_NEAR(wrappedTop, 40 - 1 - wrappedBottom, 3);  // as far from the top as from the bottom
}

TEST_F(ColoredButtonTest, CheckingARadioButtonRepaintsTheOthersOfItsGroup) {
  test::ControlPage page(SIZE{300, 100});
  CColoredRadioButton radios[3];
  CColoredRadioButton outside;
  for (int i = 0; i < 3; ++i) {
    // WS_GROUP on the first button opens the group, which runs until the next control with that
    // style, the one placed below.
    page.place(radios[i], u"Button", u"Unit", BS_AUTORADIOBUTTON | (i == 0 ? WS_GROUP : 0u), RECT{10, 10 + 20 * i, 110, 28 + 20 * i}, 100 + i);
  }
  page.place(outside, u"Button", u"Other", BS_AUTORADIOBUTTON | WS_GROUP, RECT{150, 10, 250, 28}, 200);
  // Painting empties the update regions, so what is found dirty later stems from SetRadioCheck.
  page.paint();
  radios[1].SetRadioCheck(BST_CHECKED);
  RECT dirty{};
  // None of these was checked before, so the neighbours are invalidated for belonging to the group
  // and not for losing a mark. Passing FALSE asks for the region without erasing.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(GetUpdateRect(radios[i].m_hWnd, &dirty, FALSE)) << i;
  EXPECT_FALSE(GetUpdateRect(outside.m_hWnd, &dirty, FALSE));
  EXPECT_EQ(radios[1].GetCheck(), BST_CHECKED);
  page.paint();
  radios[1].SetRadioCheck(BST_UNCHECKED);  // unchecking repaints nothing
  EXPECT_FALSE(GetUpdateRect(radios[0].m_hWnd, &dirty, FALSE));
}

TEST_F(ColoredButtonTest, EnablingRepaintsAtOnce) {
  test::ControlPage page(SIZE{200, 60});
  CColoredButton button;
  page.place(button, u"Button", u"Apply", BS_PUSHBUTTON, RECT{10, 10, 90, 36}, 100);
  page.paint();
  button.EnableWindow(FALSE);
  RECT dirty{};
  // Asked without pumping messages in between: EnableWindow itself has to leave the button
  // invalid, as the paint above had cleared it.
  EXPECT_TRUE(GetUpdateRect(button.m_hWnd, &dirty, FALSE));
  EXPECT_FALSE(button.IsWindowEnabled());
  EXPECT_TRUE(button.IsKindOf(RUNTIME_CLASS(CColoredButton)));
}

// ---- Pictures ----

enum class Look { Classic, Themed, Skinned };

// The state is compared as text in pictureRow, which also knows "hot-checked". A word it does not
// know leaves the button as placed, just as "normal" does.
struct PictureCell {
  const char16_t* text;
  DWORD style;
  int kind;
  const char* state;  // normal, hot, pressed, checked, disabled, focused
};

// Paints one row of buttons in the given look and returns its picture. Styles and skin folder are
// set before the buttons are made; the folder goes back on return, while the visual styles stay as
// set until the next row or TearDown.
platform::Image pictureRow(Look look, const std::vector<PictureCell>& cells) {
  platform::setVisualStyles(look == Look::Themed);
  SkinFolder folder(look == Look::Skinned ? kFixtures : std::string());
  constexpr int kWidth = 84;
  constexpr int kHeight = 26;
  // Twelve cells make 8 + 12 * 92 = 1112 pixels by 26 + 16 = 42. The caller cuts cells out with
  // the same numbers, so a change here must be made there too.
  test::ControlPage page(SIZE{8 + static_cast<int>(cells.size()) * (kWidth + 8), kHeight + 16},
                         ColorScheme::instance(-1)->getColor(kBackBody));
  // Held by pointer so that the objects keep their addresses when the vector grows; their windows
  // are already attached by then.
  std::vector<std::unique_ptr<CColoredButton>> buttons;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const PictureCell& c = cells[i];
    auto button = std::make_unique<CColoredButton>(c.kind);
    const int left = 8 + static_cast<int>(i) * (kWidth + 8);
    page.place(*button, u"Button", c.text, c.style, RECT{left, 8, left + kWidth, 8 + kHeight}, 100 + static_cast<int>(i));
    const std::string state = c.state;
    if (state == "pressed") button->SendMessage(BM_SETSTATE, TRUE);
    if (state == "checked" || state == "hot-checked") button->SendMessage(BM_SETCHECK, BST_CHECKED);
    if (state == "disabled") button->EnableWindow(FALSE);
    if (state == "focused") button->SetFocus();
    buttons.push_back(std::move(button));
  }
  // Handles what the set-up has posted before the cursor starts to move from cell to cell.
  page.pump();
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const std::string state = cells[i].state;
    CRect r;
    buttons[i]->GetWindowRect(&r);
    const bool hot = state == "hot" || state == "hot-checked";
    // Messages are not pumped between the cells, so a button painted hot is not repainted as
    // normal when the cursor moves on.
    SetCursorPos(hot ? r.CenterPoint().x : kAway.x, hot ? r.CenterPoint().y : kAway.y);
    buttons[i]->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  }
  SetCursorPos(kAway.x, kAway.y);
  return page.picture();
}

TEST_F(ColoredButtonTest, PicturesOfEveryKindInItsStatesClassicThemedAndSkinned) {
  // The positions matter to the checks below: 0 to 4 are push buttons, 5 to 8 check boxes and 9 to
  // 11 radio buttons, each run beginning with its normal state.
  const std::vector<PictureCell> cells = {
      {u"Apply", BS_PUSHBUTTON, 1, "normal"},      {u"Apply", BS_PUSHBUTTON, 1, "hot"},
      {u"Apply", BS_PUSHBUTTON, 1, "pressed"},     {u"Apply", BS_PUSHBUTTON, 1, "disabled"},
      {u"Apply", BS_PUSHBUTTON, 1, "focused"},     {u"Fixed", BS_AUTOCHECKBOX, 3, "normal"},
      {u"Fixed", BS_AUTOCHECKBOX, 3, "checked"},   {u"Fixed", BS_AUTOCHECKBOX, 3, "hot-checked"},
      {u"Fixed", BS_AUTOCHECKBOX, 3, "disabled"},  {u"Metres", BS_AUTORADIOBUTTON, 2, "normal"},
      {u"Metres", BS_AUTORADIOBUTTON, 2, "checked"}, {u"Metres", BS_AUTORADIOBUTTON, 2, "disabled"},
  };
  std::vector<platform::Image> rows;
  for (const Look look : {Look::Classic, Look::Themed, Look::Skinned}) rows.push_back(pictureRow(look, cells));
  const platform::Image picture = test::stackPictures(rows);
  // Written before the comparisons, so the picture is there to look at when one of them fails.
  EXPECT_TRUE(platform::writePng(picture, test::controlPicturePath("coloured_buttons")));
  // Each state differs from the normal one of its kind, except that the classic look shows
  // neither the cursor over a button nor the focus.
  for (std::size_t look = 0; look < rows.size(); ++look) {
    // Cell i starts at 8 + i * 92, the 84 of its width plus the gap of 8; cell 7 spans 652 to 736.
    // Rows 8 to 34 are its 26 pixels of height.
    auto cell = [&](int i) { return area(rows[look], RECT{8 + i * 92, 8, 8 + i * 92 + 84, 34}); };
    const bool classicPush = look == 0;
    for (int i : {1, 2, 3, 4}) {
      if (classicPush && (i == 1 || i == 4)) {
        EXPECT_EQ(cell(i), cell(0)) << i;
      } else {
        EXPECT_NE(cell(i), cell(0)) << look << " " << i;
      }
    }
    for (int i : {6, 7, 8}) EXPECT_NE(cell(i), cell(5)) << look << " " << i;
    for (int i : {10, 11}) EXPECT_NE(cell(i), cell(9)) << look << " " << i;
  }
  // The hot mark shows in the themed look only.
  EXPECT_EQ(area(rows[0], RECT{8 + 7 * 92, 8, 8 + 7 * 92 + 84, 34}), area(rows[0], RECT{8 + 6 * 92, 8, 8 + 6 * 92 + 84, 34}));
  // Cells 7 and 6 are both checked and differ in the cursor alone, theme states 6 and 5.
  EXPECT_NE(area(rows[1], RECT{8 + 7 * 92, 8, 8 + 7 * 92 + 84, 34}), area(rows[1], RECT{8 + 6 * 92, 8, 8 + 6 * 92 + 84, 34}));
  // The skinned row shows the skin's frames, the others do not.
  EXPECT_NE(area(rows[2], RECT{8, 8, 92, 34}), area(rows[0], RECT{8, 8, 92, 34}));
}

}  // namespace
