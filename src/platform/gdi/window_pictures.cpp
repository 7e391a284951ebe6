#include "platform/gdi/window_pictures.h"

#include <cairo.h>

#include <vector>

#include "platform/gdi/cairo_canvas.h"
#include "platform/gdi/drawing_state.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/system_params.h"

namespace platform {

namespace {

// Puts the window's pixels into the picture at `at`, inside `clip` (picture coordinates),
// then its visible children over them in the order Win32 paints them: from the top of the
// z-order down, so a later (lower) sibling paints over an earlier one, unless it has
// WS_CLIPSIBLINGS, which keeps it out of the siblings above it. A pixel that a window never
// painted shows what lies below it (its parent and earlier siblings); the root window's show
// white.
void composeInto(Image& out, HWND window, POINT at, const Region& clip, bool root) {
  auto surface = windowSurface(window);
  if (surface == nullptr) return;
  raster::settleAlpha(*surface);
  Region area = clip;
  area.clip(RECT{at.x, at.y, at.x + surface->width, at.y + surface->height});
  for (const RECT& r : area.rects()) {
    for (LONG y = r.top; y < r.bottom; ++y) {
      std::uint32_t* row = out.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(out.width);
      for (LONG x = r.left; x < r.right; ++x) {
        const std::uint32_t p = surface->at(x - at.x, y - at.y);
        if (root || p != raster::kUnpainted) row[x] = p & raster::kColorBits;
      }
    }
  }
  RECT windowRect{};
  GetWindowRect(window, &windowRect);
  RECT client{};
  GetClientRect(window, &client);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  Region clientArea = clip;
  clientArea.clip(offsetBy(client, at.x + origin.x - windowRect.left, at.y + origin.y - windowRect.top));
  std::vector<RECT> above;  // picture rectangles of the visible siblings painted so far
  for (HWND c = GetWindow(window, GW_CHILD); c != nullptr; c = GetWindow(c, GW_HWNDNEXT)) {
    if (!IsWindowVisible(c)) continue;
    RECT r{};
    GetWindowRect(c, &r);
    const POINT childAt{at.x + r.left - windowRect.left, at.y + r.top - windowRect.top};
    Region childClip = clientArea;
    if (GetWindowLongW(c, GWL_STYLE) & WS_CLIPSIBLINGS) {
      for (const RECT& sibling : above) childClip.subtract(sibling);
    }
    composeInto(out, c, childAt, childClip, false);
    above.push_back(offsetBy(RECT{0, 0, r.right - r.left, r.bottom - r.top}, childAt.x, childAt.y));
  }
}

}  // namespace

Image composeWindow(HWND window) {
  Image out;
  auto surface = windowSurface(window);
  if (surface == nullptr) return out;
  out.width = surface->width;
  out.height = surface->height;
  out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
  composeInto(out, window, POINT{0, 0}, Region(RECT{0, 0, out.width, out.height}), true);
  dropDeadWindowSurfaces();
  return out;
}

bool writePng(const Image& image, const std::string& path) {
  if (image.width <= 0 || image.height <= 0) return false;
  Image opaque = image;
  for (std::uint32_t& p : opaque.pixels) p |= 0xFF000000u;
  cairo_surface_t* surface = surfaceOver(opaque, CAIRO_FORMAT_RGB24);
  if (surface == nullptr) return false;
  const bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

bool saveWindowPng(HWND window, const std::string& path) { return writePng(composeWindow(window), path); }

bool saveBitmapPng(HBITMAP bitmap, const std::string& path) {
  auto b = findBitmap(bitmap);
  return b != nullptr && writePng(b->image, path);
}

bool eraseBackground(HWND window, HDC dc, HBRUSH brush) {
  if (brush == nullptr) return false;
  RECT client{};
  GetClientRect(window, &client);
  FillRect(dc, &client, brush);
  return true;
}

namespace {

// The caption bar: the title in the caption font (Tahoma 8 bold) and, for a window with a
// system menu, the close box at the right end (a 16 x 14 button, 2 pixels in).
void paintCaption(HWND window, HDC dc, RECT caption, bool closeBox) {
  static const HFONT captionFont =
      CreateFontW(-MulDiv(8, kScreenDpi, 72), 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
  FillRect(dc, &caption, GetSysColorBrush(COLOR_ACTIVECAPTION));
  if (closeBox) {
    const int width = GetSystemMetrics(SM_CXSIZE) - 2;
    const int height = GetSystemMetrics(SM_CYSIZE) - 4;
    RECT box{caption.right - 2 - width, caption.top + 2, caption.right - 2, caption.top + 2 + height};
    DrawFrameControl(dc, &box, DFC_CAPTION, DFCS_CAPTIONCLOSE);
    caption.right = box.left - 2;
  }
  WCHAR text[256] = {};
  const int n = GetWindowTextW(window, text, 256);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
  const HGDIOBJ old = SelectObject(dc, captionFont);
  caption.left += 3;
  DrawTextW(dc, text, n, &caption, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_END_ELLIPSIS);
  SelectObject(dc, old);
}

}  // namespace

void paintFrame(HWND window) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(window, GWL_STYLE));
  const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(window, GWL_EXSTYLE));
  const HDC dc = GetWindowDC(window);
  if (dc == nullptr) return;
  RECT r{};
  GetWindowRect(window, &r);
  r = RECT{0, 0, r.right - r.left, r.bottom - r.top};
  if (style & (WS_THICKFRAME | WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) {
    DrawEdge(dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST);
    const int extra = GetSystemMetrics((style & WS_THICKFRAME) ? SM_CXFRAME : SM_CXDLGFRAME) - 2;
    for (int i = 0; i < extra; ++i) {
      FrameRect(dc, &r, GetSysColorBrush((style & WS_THICKFRAME) ? COLOR_ACTIVEBORDER : COLOR_BTNFACE));
      InflateRect(&r, -1, -1);
    }
  } else if (style & WS_BORDER) {
    FrameRect(dc, &r, GetSysColorBrush(COLOR_WINDOWFRAME));
    InflateRect(&r, -1, -1);
  }
  if ((style & WS_CAPTION) == WS_CAPTION) {
    const RECT caption{r.left, r.top, r.right, r.top + GetSystemMetrics(SM_CYCAPTION) - 1};
    paintCaption(window, dc, caption, (style & WS_SYSMENU) != 0);
    RECT below{r.left, caption.bottom, r.right, caption.bottom + 1};
    FillRect(dc, &below, GetSysColorBrush(COLOR_BTNFACE));
    r.top = caption.bottom + 1;
  }
  if (exStyle & WS_EX_CLIENTEDGE) DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  if (exStyle & WS_EX_STATICEDGE) DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
  if (style & (WS_VSCROLL | WS_HSCROLL)) paintScrollBars(window, dc);
  ReleaseDC(window, dc);
}

}  // namespace platform
