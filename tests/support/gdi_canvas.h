#pragma once
// Small memory canvases for pixel tests of the drawing layer: a memory device context with a
// 32-bit DIB section, and the picture as rows of characters (one per pixel, from a palette).

#include <map>
#include <string>
#include <vector>

#include "platform/gdi/gdi.h"

namespace test {

// The header of 32-bit pixels, rows top-down.
inline BITMAPINFO topDownInfo(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  return info;
}

class GdiCanvas {
 public:
  GdiCanvas(int width, int height, COLORREF background = RGB(255, 255, 255)) : m_width(width), m_height(height) {
    BITMAPINFO info = topDownInfo(width, height);
    m_dc = CreateCompatibleDC(nullptr);
    m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
    m_old = SelectObject(m_dc, m_bitmap);
    fill(background);
  }
  ~GdiCanvas() {
    SelectObject(m_dc, m_old);
    DeleteObject(m_bitmap);
    DeleteDC(m_dc);
  }
  GdiCanvas(const GdiCanvas&) = delete;
  GdiCanvas& operator=(const GdiCanvas&) = delete;

  HDC dc() const { return m_dc; }
  HBITMAP bitmap() const { return m_bitmap; }
  // 0x00RRGGBB as the DIB holds it.
  std::uint32_t pixel(int x, int y) const { return m_bits[y * m_width + x]; }

  void fill(COLORREF color) {
    const HBRUSH brush = CreateSolidBrush(color);
    RECT all{0, 0, m_width, m_height};
    FillRect(m_dc, &all, brush);
    DeleteObject(brush);
  }

  // One string per row; pixels named in `names` (0x00RRGGBB) get their letter, others '?'.
  std::vector<std::string> rows(const std::map<std::uint32_t, char>& names) const {
    std::vector<std::string> out;
    for (int y = 0; y < m_height; ++y) {
      std::string row;
      for (int x = 0; x < m_width; ++x) {
        auto it = names.find(pixel(x, y));
        row += it != names.end() ? it->second : '?';
      }
      out.push_back(row);
    }
    return out;
  }
  // '.' for white, '#' for black.
  std::vector<std::string> rows() const { return rows({{0xFFFFFFu, '.'}, {0x000000u, '#'}}); }

 private:
  int m_width;
  int m_height;
  HDC m_dc = nullptr;
  HBITMAP m_bitmap = nullptr;
  HGDIOBJ m_old = nullptr;
  std::uint32_t* m_bits = nullptr;
};

}  // namespace test
