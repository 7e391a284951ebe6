// The off-screen context: drawing reaches the target at its own place in one step when the
// context ends, or at once over a printing context.
#include "common/controls/MemDC.h"

#include <gtest/gtest.h>

#include "support/gdi_canvas.h"

namespace {

TEST(CMemDC, DrawingReachesTheTargetAtTheSamePlaceWhenItEnds) {
  test::GdiCanvas canvas(40, 30);
  CDC* target = CDC::FromHandle(canvas.dc());
  {
    controls::CMemDC memory(target, CRect(10, 5, 30, 25));
    ASSERT_TRUE(memory.IsOffscreen());
    memory.FillSolidRect(10, 5, 20, 20, RGB(0, 0, 255));
    memory.FillSolidRect(12, 7, 4, 4, RGB(255, 0, 0));
    EXPECT_EQ(canvas.pixel(12, 7), 0xFFFFFFu);  // nothing on the target yet
  }
  EXPECT_EQ(canvas.pixel(12, 7), 0xFF0000u);
  EXPECT_EQ(canvas.pixel(29, 24), 0x0000FFu);
  EXPECT_EQ(canvas.pixel(30, 24), 0xFFFFFFu);  // outside the area
  EXPECT_EQ(canvas.pixel(9, 5), 0xFFFFFFu);
}

TEST(CMemDC, APrintingContextIsDrawnOnDirectlyAndKept) {
  test::GdiCanvas canvas(20, 20);
  CDC printer;
  printer.Attach(canvas.dc());
  printer.m_bPrinting = TRUE;
  {
    controls::CMemDC memory(&printer, CRect(0, 0, 20, 20));
    EXPECT_FALSE(memory.IsOffscreen());
    EXPECT_TRUE(memory.IsPrinting());
    memory.FillSolidRect(2, 2, 3, 3, RGB(0, 255, 0));
    EXPECT_EQ(canvas.pixel(3, 3), 0x00FF00u);
  }
  // The printer's context lives on and still draws.
  printer.FillSolidRect(8, 8, 2, 2, RGB(255, 0, 0));
  EXPECT_EQ(canvas.pixel(8, 8), 0xFF0000u);
  printer.Detach();
}

TEST(CMemDC, AnEmptyAreaDrawsOnTheTarget) {
  test::GdiCanvas canvas(10, 10);
  {
    controls::CMemDC memory(CDC::FromHandle(canvas.dc()), CRect(4, 4, 4, 4));
    EXPECT_FALSE(memory.IsOffscreen());
    memory.FillSolidRect(1, 1, 2, 2, RGB(0, 0, 255));
  }
  EXPECT_EQ(canvas.pixel(1, 1), 0x0000FFu);
}

}  // namespace
