// The colour page: clicks on the wheel into the five slots, the precision and brightness sliders,
// Clear and the Delete key, a stored list read back (a black colour a colour like any other, more
// than five groups cut to five), the wheel's pixels as the control library renders them, each
// slot's swatch in its bin's colour, and the pictures of the page.
#include "plugin_ryl/wizards/dialog/SelectColorPage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/wizard_pages.h"

namespace {

using D = CSelectColorDialog;
using pagetest::PageRig;
using pagetest::wizard;

std::string colourWizard() {
  return wizard("<element type=\"selectcolor\" id=\"col\"></element>",
                "(p.col ? (p.col '\\n') : '') 'external ObjectState #1 := true' (p.col ? (' and SimilarToColor #' "
                "p.col['i']) : '') ';\\n' 'external Event #1 := OnSet ObjectState #1;\\n'",
                "Colour");
}

// The client pixel of the middle of a wheel field (ring 0 innermost, hue sector 0 to 11).
POINT field(int ring, int hue) {
  constexpr double kPi = 3.14159265358979323846;
  const double size = CColorTracker::kDefaultSize;
  const double outer = ((ring + 1) * size / 4 - CColorTracker::kDefaultMargin) / 2.0;
  const double inner = ring == 0 ? 0.0 : (ring * size / 4 - CColorTracker::kDefaultMargin) / 2.0;
  const double radius = (outer + inner) / 2.0;
  const double angle = (hue * 30.0 + 15.0) * kPi / 180.0;
  return POINT{static_cast<LONG>(std::lround(CColorTracker::kDefaultX + size / 2 + radius * std::cos(angle))),
               static_cast<LONG>(std::lround(CColorTracker::kDefaultY + size / 2 + radius * std::sin(angle)))};
}

class ColourRig : public PageRig {
 public:
  explicit ColourRig(const std::string& script = "") : PageRig(colourWizard(), script) {}
  D& colourPage() { return *page<D>("p.col"); }
  void clickWheel(POINT p) { colourPage().clickAt(p.x, p.y); }
  void slide(int id, int position, UINT message, UINT code = SB_ENDSCROLL) {
    ::SendMessageW(item("p.col", id), TBM_SETPOS, TRUE, position);
    ::SendMessageW(colourPage().m_hWnd, message, MAKEWPARAM(code, 0), reinterpret_cast<LPARAM>(item("p.col", id)));
  }
  bool slotEnabled(int i) { return enabled("p.col", D::kSlotIds[i]); }
  // Every slot's swatch is the display colour of the bin its list entry holds.
  void expectSwatchesOfTheirBins() {
    const ColorList& list = colourPage().colours();
    for (int i = 0; i < D::kSlots; ++i) {
      if (static_cast<unsigned int>(i) >= list.count()) {
        EXPECT_EQ(colourPage().slot(i).m_fillColor, 0u) << i;
        continue;
      }
      std::uint8_t r = 0, g = 0, b = 0;
      ASSERT_TRUE(m_ui.convert.binToRgb(list.entry(static_cast<unsigned int>(i)).bin, r, g, b));
      EXPECT_EQ(colourPage().slot(i).m_fillColor, RGB(r, g, b)) << i;
    }
  }
};

TEST(SelectColorPage, TheFirstClickTurnsTheConditionOnAndFillsSlotZero) {
  ColourRig rig;
  rig.start();
  EXPECT_EQ(rig.colourPage().valueLevel(), 3);
  // No precision yet: the slots wait for the first colour.
  EXPECT_FALSE(rig.slotEnabled(0));
  EXPECT_FALSE(rig.enabled("p.col", D::kIdClear));
  rig.picture("selectcolor_fresh");
  rig.clickWheel(field(3, 0));
  EXPECT_EQ(rig.parameter("p.col", "pr"), "2");
  EXPECT_EQ(::SendMessageW(rig.item("p.col", D::kIdPrecision), TBM_GETPOS, 0, 0), 2);
  ASSERT_EQ(rig.colourPage().colours().count(), 1u);
  const ColorEntry first = rig.colourPage().colours().entry(0);
  char expected[5];
  std::snprintf(expected, sizeof expected, "%02x%02x", first.bin, 0x19);
  EXPECT_EQ(rig.parameter("p.col", "c"), expected);
  EXPECT_TRUE(rig.slotEnabled(1));
  EXPECT_NE(rig.task().find("SimilarToColor #"), std::string::npos) << rig.task();
  EXPECT_TRUE(rig.scriptCompiles());
  // Into the next slots: five colours at most, weights by place.
  for (int i = 1; i < 5; ++i) {
    rig.click("p.col", D::kSlotIds[i]);
    rig.clickWheel(field(i % 4, 2 * i));
  }
  EXPECT_EQ(rig.colourPage().colours().count(), 5u);
  EXPECT_EQ(rig.parameter("p.col", "c").size(), 20u);
  EXPECT_EQ(rig.colourPage().colours().entry(4).weight, 5);
  rig.expectSwatchesOfTheirBins();
  rig.picture("selectcolor_new");
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectColorPage, OffTheRingsOrOutsideTheSquareAClickChangesNothing) {
  ColourRig rig;
  rig.start();
  rig.clickWheel(field(2, 5));
  const std::string stored = rig.parameter("p.col", "c");
  const std::string task = rig.task();
  rig.click("p.col", D::kSlotIds[1]);
  for (const POINT p : {POINT{36, 26}, POINT{240, 230}, POINT{300, 100}, POINT{5, 5}}) rig.clickWheel(p);
  EXPECT_EQ(rig.parameter("p.col", "c"), stored);
  EXPECT_EQ(rig.task(), task);
}

TEST(SelectColorPage, ClearMovesTheLaterColoursLeftAndTheLastOneFreesTheId) {
  ColourRig rig;
  rig.start();
  rig.clickWheel(field(3, 0));
  rig.click("p.col", D::kSlotIds[1]);
  rig.clickWheel(field(3, 4));
  rig.click("p.col", D::kSlotIds[2]);
  rig.clickWheel(field(3, 8));
  const ColorEntry second = rig.colourPage().colours().entry(1);
  const ColorEntry third = rig.colourPage().colours().entry(2);
  rig.click("p.col", D::kSlotIds[0]);
  wizardtest::Keyboard keyboard;
  // The Delete key clears, wherever the focus is on the page.
  ::SetFocus(rig.item("p.col", D::kIdPrecision));
  rig.key(VK_DELETE);
  ASSERT_EQ(rig.colourPage().colours().count(), 2u);
  EXPECT_EQ(rig.colourPage().colours().entry(0).bin, second.bin);
  EXPECT_EQ(rig.colourPage().colours().entry(0).weight, 20);
  EXPECT_EQ(rig.colourPage().colours().entry(1).bin, third.bin);
  EXPECT_EQ(rig.colourPage().colours().entry(1).weight, 15);
  EXPECT_TRUE(rig.slotEnabled(2));
  EXPECT_FALSE(rig.slotEnabled(3));
  EXPECT_FALSE(rig.slotEnabled(4));
  rig.expectSwatchesOfTheirBins();
  rig.click("p.col", D::kSlotIds[0]);
  rig.click("p.col", D::kIdClear);
  rig.click("p.col", D::kSlotIds[0]);
  rig.click("p.col", D::kIdClear);
  EXPECT_EQ(rig.parameter("p.col", "c"), "");
  EXPECT_EQ(rig.parameter("p.col", "i"), "");
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectColorPage, PrecisionZeroSwitchesTheConditionOffAndBrightnessSnapsToItsBand) {
  ColourRig rig;
  rig.start();
  rig.clickWheel(field(3, 0));
  rig.slide(D::kIdPrecision, 0, WM_HSCROLL);
  EXPECT_EQ(rig.parameter("p.col", "pr"), "");
  EXPECT_EQ(rig.parameter("p.col", "i"), "");
  for (int i = 0; i < D::kSlots; ++i) EXPECT_FALSE(rig.slotEnabled(i)) << i;
  EXPECT_FALSE(rig.enabled("p.col", D::kIdClear));
  EXPECT_EQ(rig.task().find("SimilarToColor"), std::string::npos) << rig.task();
  EXPECT_TRUE(rig.scriptCompiles());
  rig.slide(D::kIdPrecision, 3, WM_HSCROLL);
  EXPECT_EQ(rig.parameter("p.col", "pr"), "3");
  EXPECT_TRUE(rig.slotEnabled(0));
  EXPECT_TRUE(rig.slotEnabled(1));
  EXPECT_FALSE(rig.slotEnabled(2));
  rig.slide(D::kIdBrightness, 45, WM_VSCROLL);
  EXPECT_EQ(::SendMessageW(rig.item("p.col", D::kIdBrightness), TBM_GETPOS, 0, 0), 50);
  EXPECT_EQ(rig.colourPage().valueLevel(), 1);
  EXPECT_EQ(rig.colourPage().wheel().level(), 1);
}

TEST(SelectColorPage, AStoredBlackIsAColourAndMoreThanFiveGroupsFillFiveSlots) {
  // Bin 0x00 is black at the darkest level: it holds its slot, and the colours after it theirs.
  ColourRig rig("//@Task T:23 V:0 I:1 \"Task\" {\n//[p.col=(c:00192e145d0f8f0a0105ff05,pr:3);]\n//@}\n");
  rig.start(1);
  ASSERT_EQ(rig.colourPage().colours().count(), 5u);
  EXPECT_EQ(rig.colourPage().colours().entry(0).bin, 0x00);
  EXPECT_TRUE(rig.colourPage().slot(4).GetCheck());
  EXPECT_FALSE(rig.colourPage().slot(0).GetCheck());
  for (int i = 0; i < D::kSlots; ++i) EXPECT_TRUE(rig.slotEnabled(i)) << i;
  EXPECT_EQ(::SendMessageW(rig.item("p.col", D::kIdPrecision), TBM_GETPOS, 0, 0), 3);
  rig.expectSwatchesOfTheirBins();
  rig.picture("selectcolor_edited");
  // The wheel as the control library renders it for the level shown.
  CColorTracker reference;
  reference.Render(rig.colourPage().wheel().level(), 0, nullptr);
  std::vector<std::uint32_t> mine, theirs;
  int w1 = 0, h1 = 0, w2 = 0, h2 = 0;
  ASSERT_TRUE(platform::gdiplusBitmapPixels(rig.colourPage().wheel().image(), mine, w1, h1));
  ASSERT_TRUE(platform::gdiplusBitmapPixels(reference.image(), theirs, w2, h2));
  ASSERT_EQ(mine.size(), theirs.size());
  std::size_t differing = 0;
  for (std::size_t i = 0; i < mine.size(); ++i) differing += mine[i] != theirs[i] ? 1 : 0;
  EXPECT_EQ(differing, 0u) << w1 << "x" << h1 << " " << w2 << "x" << h2;
  // ... and on the page, where the picture shows it.
  const platform::Image shot = rig.picture("selectcolor_wheel");
  const POINT p = field(3, 0);
  RECT frame{};
  ::GetWindowRect(rig.colourPage().m_hWnd, &frame);
  POINT origin{0, 0};
  ::ClientToScreen(rig.colourPage().m_hWnd, &origin);
  POINT panel{0, 0};
  ::ClientToScreen(rig.m_panel.m_hWnd, &panel);
  const std::uint32_t onPage = shot.at(origin.x - panel.x + p.x, origin.y - panel.y + p.y) & 0xFFFFFFu;
  const std::uint32_t inWheel =
      theirs[static_cast<std::size_t>((p.y - CColorTracker::kDefaultY) * w2 + (p.x - CColorTracker::kDefaultX))] & 0xFFFFFFu;
  EXPECT_EQ(onPage, inWheel);
}

// The page shows what the task holds and writes what it shows: a stored precision that is no
// slider position writes no histogram, so the page shows none and keeps none.
TEST(SelectColorPage, AStoredPrecisionOffTheSliderShowsAndKeepsNoCondition) {
  ColourRig rig("//@Task T:23 V:0 I:1 \"Task\" {\n//[p.col=(c:0519,pr:9);]\nexternal ObjectState #1 := true;\n//@}\n");
  rig.start(1);
  EXPECT_EQ(::SendMessageW(rig.item("p.col", D::kIdPrecision), TBM_GETPOS, 0, 0), 0);
  for (int i = 0; i < D::kSlots; ++i) EXPECT_FALSE(rig.slotEnabled(i)) << i;
  EXPECT_EQ(rig.parameter("p.col", "pr"), "");
  EXPECT_EQ(rig.parameter("p.col", "c"), "0519");  // kept for when the condition is switched on
  EXPECT_EQ(rig.task().find("ColorHistogram"), std::string::npos) << rig.task();
  // Switched on again, the colour is written.
  rig.slide(D::kIdPrecision, 4, WM_HSCROLL);
  EXPECT_EQ(rig.parameter("p.col", "pr"), "4");
  EXPECT_NE(rig.task().find("ColorHistogram #1:= { HSV(0,19,37,25)  Similarity(90) Outlier(75) };"), std::string::npos)
      << rig.task();
}

// Hand-edited groups that are no colour of the wheel (a bin beyond 191, digits that are no hex)
// are dropped with the element's message; they never become another colour in the task.
TEST(SelectColorPage, StoredGroupsOffTheWheelAreDroppedWithTheElementsMessage) {
  ColourRig rig("//@Task T:23 V:0 I:1 \"Task\" {\n//[p.col=(c:1319c019zz19,pr:2);]\nexternal ObjectState #1 := true;\n//@}\n");
  wizardtest::takeMessages();
  rig.start(1);
  EXPECT_EQ(wizardtest::takeMessages(),
            std::vector<std::string>{"Error: The color list holds a color that is not on the color wheel."});
  ASSERT_EQ(rig.colourPage().colours().count(), 1u);
  EXPECT_EQ(rig.parameter("p.col", "c"), "1319");
  EXPECT_NE(rig.task().find("ColorHistogram #1:= { HSV(30,0,100,25)  Similarity(75) Outlier(75) };"), std::string::npos)
      << rig.task();
  EXPECT_TRUE(rig.slotEnabled(1));
  EXPECT_FALSE(rig.slotEnabled(2));
}

TEST(SelectColorPage, EnterAndEscapeGoToTheSession) {
  wizardtest::Keyboard keyboard;
  ColourRig rig;
  rig.start();
  ::SetFocus(rig.item("p.col", D::kSlotIds[0]));
  rig.key(VK_ESCAPE);
  EXPECT_EQ(rig.m_ui.sessionsDestroyed, 1);
  EXPECT_EQ(rig.task(), "");
}

}  // namespace
