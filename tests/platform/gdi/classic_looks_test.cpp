// The classic look pixel by pixel: check box and radio button marks, push button faces, the
// selected tab joined to its pane, and the caption bar with its bold title and close box. Each
// expected picture is a table of the Win32 classic pattern, one letter per pixel:
//   w highlight   l 3-D light   f 3-D face   d shadow   k 3-D dark shadow
//   W window      x text        c caption    K window frame   . left alone (the canvas colour)
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/comctl/commctrl.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/system_params.h"
#include "support/control_host.h"
#include "support/gdi_canvas.h"

namespace {

using platform::raster::pixelOf;
using Table = std::vector<std::string>;

constexpr COLORREF kCanvas = RGB(255, 0, 255);

std::uint32_t expectedPixel(char c) {
  switch (c) {
    case 'w': return pixelOf(GetSysColor(COLOR_BTNHIGHLIGHT));
    case 'l': return pixelOf(GetSysColor(COLOR_3DLIGHT));
    case 'f': return pixelOf(GetSysColor(COLOR_BTNFACE));
    case 'd': return pixelOf(GetSysColor(COLOR_BTNSHADOW));
    case 'k': return pixelOf(GetSysColor(COLOR_3DDKSHADOW));
    case 'W': return pixelOf(GetSysColor(COLOR_WINDOW));
    case 'x': return pixelOf(GetSysColor(COLOR_WINDOWTEXT));
    case 'c': return pixelOf(GetSysColor(COLOR_ACTIVECAPTION));
    case 'K': return pixelOf(GetSysColor(COLOR_WINDOWFRAME));
    default: return pixelOf(kCanvas);
  }
}

// Compares the pixels from `origin` with the table; on a difference, prints the table with the
// wrong pixels as '#'.
void expectTable(const std::function<std::uint32_t(int, int)>& pixel, POINT origin, const Table& table) {
  std::ostringstream picture;
  int wrong = 0;
  for (std::size_t y = 0; y < table.size(); ++y) {
    for (std::size_t x = 0; x < table[y].size(); ++x) {
      const bool same = pixel(origin.x + static_cast<int>(x), origin.y + static_cast<int>(y)) == expectedPixel(table[y][x]);
      picture << (same ? table[y][x] : '#');
      wrong += same ? 0 : 1;
    }
    picture << '\n';
  }
  EXPECT_EQ(wrong, 0) << picture.str();
}

void expectCanvas(const test::GdiCanvas& canvas, POINT origin, const Table& table) {
  expectTable([&](int x, int y) { return canvas.pixel(x, y); }, origin, table);
}

TEST(ClassicLooks, TheCheckMarkGoesDownThreeColumnsThenUpFour) {
  test::GdiCanvas canvas(13, 13, kCanvas);
  RECT box{0, 0, 13, 13};
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &box, DFC_BUTTON, DFCS_BUTTONCHECK | DFCS_CHECKED));
  expectCanvas(canvas, POINT{0, 0},
               {"ddddddddddddw",
                "dkkkkkkkkkklw",
                "dkWWWWWWWWWlw",
                "dkWWWWWWWxWlw",
                "dkWWWWWWxxWlw",
                "dkWxWWWxxxWlw",
                "dkWxxWxxxWWlw",
                "dkWxxxxxWWWlw",
                "dkWWxxxWWWWlw",
                "dkWWWxWWWWWlw",
                "dkWWWWWWWWWlw",
                "dlllllllllllw",
                "wwwwwwwwwwwww"});
}

TEST(ClassicLooks, TheRadioButtonIsATwoToneSunkenRing) {
  test::GdiCanvas canvas(13, 13, kCanvas);
  RECT box{0, 0, 13, 13};
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &box, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_CHECKED));
  expectCanvas(canvas, POINT{0, 0},
               {"....dddd.....",
                "..ddkkkkdd...",
                ".dkkWWWWkkw..",
                ".dkWWWWWWlw..",
                "dkWWWxxWWWlw.",
                "dkWWxxxxWWlw.",
                "dkWWxxxxWWlw.",
                "dkWWWxxWWWlw.",
                ".dkWWWWWWlw..",
                ".dllWWWWllw..",
                "..wwllllww...",
                "....wwww.....",
                "............."});
  // Unchecked and disabled: no dot, the field in the 3-D face.
  canvas.fill(kCanvas);
  DrawFrameControl(canvas.dc(), &box, DFC_BUTTON, DFCS_BUTTONRADIO | DFCS_INACTIVE);
  expectCanvas(canvas, POINT{0, 4}, {"dkfffffffflw."});
}

TEST(ClassicLooks, APushButtonFaceHasAWhiteOutermostTopLeftLine) {
  test::GdiCanvas canvas(8, 6, kCanvas);
  RECT r{0, 0, 8, 6};
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH));
  expectCanvas(canvas, POINT{0, 0},
               {"wwwwwwwk",
                "wllllldk",
                "wlffffdk",
                "wlffffdk",
                "wddddddk",
                "kkkkkkkk"});
  ASSERT_TRUE(DrawFrameControl(canvas.dc(), &r, DFC_BUTTON, DFCS_BUTTONPUSH | DFCS_PUSHED));
  expectCanvas(canvas, POINT{0, 0},
               {"kkkkkkkw",
                "kdddddlw",
                "kdfffflw",
                "kdfffflw",
                "kllllllw",
                "wwwwwwww"});
  // The button control draws that face; a default button has a black frame around it.
  test::ControlHost host(RECT{0, 0, 200, 60});
  const HWND plain = host.add(u"Button", u"Apply", BS_PUSHBUTTON, RECT{10, 10, 90, 36}, 1);
  const HWND main = host.add(u"Button", u"OK", BS_DEFPUSHBUTTON, RECT{100, 10, 180, 36}, 2);
  RedrawWindow(host.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  auto at = [](HWND w) {
    return [w](int x, int y) {
      const HDC dc = GetDC(w);
      const std::uint32_t p = pixelOf(GetPixel(dc, x, y));
      ReleaseDC(w, dc);
      return p;
    };
  };
  expectTable(at(plain), POINT{0, 0}, {"wwwww", "wllll", "wlfff"});
  expectTable(at(plain), POINT{77, 23}, {"fdk", "ddk", "kkk"});
  expectTable(at(main), POINT{0, 0}, {"KKKKK", "Kwwww", "Kwlll"});
}

TEST(ClassicLooks, TheSelectedTabOpensIntoItsPane) {
  test::ControlHost host(RECT{0, 0, 200, 100});
  const HWND tabs = host.add(WC_TABCONTROLW, u"", 0, RECT{10, 10, 170, 90}, 3);
  for (const char16_t* name : {u"General", u"Zones"}) {
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = const_cast<LPWSTR>(name);
    SendMessageW(tabs, TCM_INSERTITEMW, 9, reinterpret_cast<LPARAM>(&item));
  }
  SendMessageW(tabs, TCM_SETCURSEL, 0, 0);
  RedrawWindow(tabs, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
  RECT first{};
  RECT second{};
  SendMessageW(tabs, TCM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
  SendMessageW(tabs, TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&second));
  const HDC dc = GetDC(tabs);
  auto column = [&](int x, int from, int to) {
    std::string out;
    for (int y = from; y < to; ++y) {
      const std::uint32_t p = pixelOf(GetPixel(dc, x, y));
      out += p == expectedPixel('w') ? 'w' : p == expectedPixel('f') ? 'f' : p == expectedPixel('d') ? 'd' : '?';
    }
    return out;
  };
  // Down a column beside the selected tab's text (it grows 2 pixels up): its top edge, then the
  // face right through the pane's top line. Beside it, the pane's white line runs under the
  // unselected tab.
  const int paneTop = first.bottom;
  ASSERT_EQ(first.top, 2);
  std::string selected(static_cast<std::size_t>(paneTop + 4), 'f');
  selected[0] = 'w';  // the light line on top ('l' below it is the face colour here)
  EXPECT_EQ(column(first.left + 3, 0, paneTop + 4), selected);
  std::string unselected(static_cast<std::size_t>(paneTop + 4), 'f');
  unselected[2] = 'w';
  unselected[static_cast<std::size_t>(paneTop)] = 'w';
  EXPECT_EQ(column(second.left + 3, 0, paneTop + 4), unselected);
  // The pane's top edge left of nothing and right of the tabs is white.
  EXPECT_EQ(column(second.right + 4, paneTop, paneTop + 2), "wf");
  ReleaseDC(tabs, dc);
}

TEST(ClassicLooks, ACaptionHasABoldTitleAndACloseBox) {
  test::ControlHost host(RECT{0, 0, 10, 10});
  const HWND window = CreateWindowExW(0, u"TestControlHost", u"Settings", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE, 0, 0,
                                      200, 60, nullptr, nullptr, nullptr, nullptr);
  RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  const HDC dc = GetWindowDC(window);
  auto at = [dc](int x, int y) { return pixelOf(GetPixel(dc, x, y)); };
  // A dialog frame of 3 pixels, the caption 18 rows from (3, 3); the close box is 16 x 14,
  // 2 pixels in from the caption's right and top.
  const POINT box{200 - 3 - 2 - 16, 3 + 2};
  expectTable(at, POINT{box.x - 1, box.y - 1},
              {"cccccccccccccccccc",
               "cwwwwwwwwwwwwwwwkc",
               "cwllllllllllllldkc",
               "cwlffffffffffffdkc",
               "cwlffxxffffxxffdkc",
               "cwlfffxxffxxfffdkc",
               "cwlffffxxxxffffdkc",
               "cwlfffffxxfffffdkc",
               "cwlffffxxxxffffdkc",
               "cwlfffxxffxxfffdkc",
               "cwlffxxffffxxffdkc",
               "cwlffffffffffffdkc",
               "cwlffffffffffffdkc",
               "cwddddddddddddddkc",
               "ckkkkkkkkkkkkkkkkc"});
  // The title is drawn in Tahoma 8 bold: its ink ends where the bold text ends.
  const HFONT bold = CreateFontW(-11, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  const HFONT regular = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  const HDC measure = CreateCompatibleDC(nullptr);
  SIZE boldSize{};
  SIZE regularSize{};
  SelectObject(measure, bold);
  GetTextExtentPoint32W(measure, u"Settings", 8, &boldSize);
  SelectObject(measure, regular);
  GetTextExtentPoint32W(measure, u"Settings", 8, &regularSize);
  ASSERT_GT(boldSize.cx, regularSize.cx);
  int lastInk = -1;
  const std::uint32_t titleInk = pixelOf(GetSysColor(COLOR_CAPTIONTEXT));
  for (int x = 3; x < box.x; ++x) {
    for (int y = 3; y < 21; ++y) {
      if (at(x, y) == titleInk) lastInk = x;
    }
  }
  EXPECT_GE(lastInk, 6 + boldSize.cx - 3);
  EXPECT_LT(lastInk, 6 + boldSize.cx);
  ReleaseDC(window, dc);
  // Without a system menu there is no close box.
  const HWND plain = CreateWindowExW(0, u"TestControlHost", u"Settings", WS_POPUP | WS_CAPTION | WS_VISIBLE, 0, 0, 200, 60, nullptr,
                                     nullptr, nullptr, nullptr);
  RedrawWindow(plain, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
  const HDC plainDc = GetWindowDC(plain);
  EXPECT_EQ(pixelOf(GetPixel(plainDc, box.x, box.y)), expectedPixel('c'));
  ReleaseDC(plain, plainDc);
  DeleteDC(measure);
  DeleteObject(bold);
  DeleteObject(regular);
}

}  // namespace
