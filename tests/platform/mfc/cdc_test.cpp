// The GDI wrappers: drawing through CDC lands in the pixels, selections hand back the previous
// object as a temporary, temporaries stay one object per handle, and a CPaintDC paints a
// window's invalid area from its message map.
#include <gtest/gtest.h>

#include "platform/gdi/window_pictures.h"
#include "platform/mfc/afxwin.h"
#include "support/control_host.h"

namespace {

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory context over a 20 x 20 bitmap.
class CDCTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    CClientDC screen(nullptr);
    ASSERT_TRUE(bitmap.CreateCompatibleBitmap(&screen, 20, 20));
    previous = dc.SelectObject(&bitmap);
  }
  void TearDown() override { dc.SelectObject(previous); }

  CDC dc;
  CBitmap bitmap;
  CBitmap* previous = nullptr;
};

TEST_F(CDCTest, FilledAndFramedRectanglesLandInThePixels) {
  dc.FillSolidRect(0, 0, 20, 20, kRed);
  EXPECT_EQ(dc.GetBkColor(), kRed);  // the fill leaves the background colour set to it
  dc.Draw3dRect(CRect(2, 2, 12, 12), kWhite, kBlack);
  EXPECT_EQ(dc.GetPixel(2, 2), kWhite);    // top-left corner
  EXPECT_EQ(dc.GetPixel(10, 2), kWhite);   // top edge
  EXPECT_EQ(dc.GetPixel(11, 2), kBlack);   // the right edge owns the top-right corner
  EXPECT_EQ(dc.GetPixel(2, 11), kBlack);   // the bottom edge owns the bottom-left corner
  EXPECT_EQ(dc.GetPixel(11, 11), kBlack);
  EXPECT_EQ(dc.GetPixel(6, 6), kRed);      // inside stays
  EXPECT_EQ(dc.GetPixel(12, 12), kRed);    // the rectangle's right and bottom are outside

  CBrush blue(RGB(0, 0, 255));
  dc.FillRect(CRect(14, 14, 16, 16), &blue);
  EXPECT_EQ(dc.GetPixel(15, 15), RGB(0, 0, 255));
  EXPECT_EQ(dc.GetPixel(16, 16), kRed);
}

TEST_F(CDCTest, SelectionsGiveThePreviousObjectAsATemporaryOfItsHandle) {
  CPen red(PS_SOLID, 1, kRed);
  CPen blue(PS_SOLID, 1, RGB(0, 0, 255));
  CPen* stock = dc.SelectObject(&red);
  ASSERT_NE(stock, nullptr);
  EXPECT_NE(stock->m_hObject, red.m_hObject);
  CPen* back = dc.SelectObject(&blue);
  EXPECT_EQ(back->m_hObject, red.m_hObject);
  EXPECT_NE(back, &red);  // a temporary, not the caller's object
  EXPECT_EQ(CPen::FromHandle(static_cast<HPEN>(red.m_hObject)), back);
  dc.SelectObject(stock);

  dc.MoveTo(0, 5);
  dc.SelectObject(&red);
  dc.LineTo(20, 5);
  dc.SelectObject(stock);
  EXPECT_EQ(dc.GetPixel(10, 5), kRed);

  EXPECT_EQ(CDC::FromHandle(dc.m_hDC), CDC::FromHandle(dc.m_hDC));
  EXPECT_NE(CDC::FromHandle(dc.m_hDC), &dc);
}

TEST_F(CDCTest, ObjectsOwnTheirHandlesUnlessDetached) {
  HGDIOBJ kept = nullptr;
  {
    CBrush brush(kRed);
    kept = brush.m_hObject;
    EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
  }
  EXPECT_EQ(GetObjectType(kept), 0u);  // deleted with its object
  {
    CBrush brush(kRed);
    kept = brush.Detach();
  }
  EXPECT_EQ(GetObjectType(kept), static_cast<DWORD>(OBJ_BRUSH));
  DeleteObject(kept);

  CFont font;
  ASSERT_TRUE(font.CreatePointFont(90, u"Tahoma"));
  LOGFONTW lf{};
  EXPECT_EQ(font.GetLogFont(&lf), static_cast<int>(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -12);  // 9 points at 96 dpi
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Tahoma");

  CRgn a;
  CRgn b;
  CRgn both;
  a.CreateRectRgn(0, 0, 10, 10);
  b.CreateRectRgn(5, 5, 15, 15);
  both.CreateRectRgn(0, 0, 0, 0);
  EXPECT_EQ(both.CombineRgn(&a, &b, RGN_AND), SIMPLEREGION);
  CRect box;
  both.GetRgnBox(&box);
  EXPECT_EQ(box, CRect(5, 5, 10, 10));
  EXPECT_TRUE(both.PtInRegion(7, 7));
  EXPECT_FALSE(both.PtInRegion(3, 3));
}

// A window that paints its client area in its message map.
class CSwatchWnd : public CWnd {
 public:
  int paints = 0;

 protected:
  afx_msg void OnPaint() {
    CPaintDC dc(this);
    ++paints;
    CRect client;
    GetClientRect(&client);
    dc.FillSolidRect(&client, kRed);
    dc.Draw3dRect(&client, kWhite, kBlack);
  }
  afx_msg BOOL OnEraseBkgnd(CDC*) { return TRUE; }
  DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSwatchWnd, CWnd)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

TEST(CPaintDC, PaintsTheWindowFromItsMessageMapAndValidatesIt) {
  test::ControlHost host(RECT{0, 0, 100, 100});
  CSwatchWnd swatch;
  ASSERT_TRUE(swatch.Create(nullptr, u"", WS_CHILD | WS_VISIBLE, CRect(10, 10, 40, 30), CWnd::FromHandle(host.handle()), 7));
  swatch.UpdateWindow();
  EXPECT_EQ(swatch.paints, 1);
  host.pump();
  EXPECT_EQ(swatch.paints, 1);  // validated: no second paint
  const platform::Image picture = platform::composeWindow(host.handle());
  const auto rgb = [&](int x, int y) { return picture.at(x, y) & 0xFFFFFFu; };
  const std::uint32_t red = rgb(20, 20);
  EXPECT_EQ(rgb(10, 10), 0xFFFFFFu);  // the white top-left of the frame
  EXPECT_EQ(rgb(39, 29), 0u);         // the black bottom-right
  EXPECT_NE(red, rgb(5, 5));          // the host's face around it differs
  EXPECT_EQ(red, rgb(30, 15));
  swatch.DestroyWindow();
}

}  // namespace
