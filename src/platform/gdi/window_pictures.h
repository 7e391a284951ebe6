#pragma once
// Pictures of windows and bitmaps: the window tree composed as a person would see it (each
// window's own pixels, its visible children over it in Win32's paint order, clipped to its
// client area; what a window did not paint shows what lies below it), and PNG files of it or of
// any bitmap. Also the default painting of windows: the class background
// on WM_ERASEBKGND and the frame on WM_NCPAINT.

#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/image_objects.h"

namespace platform {

Image composeWindow(HWND window);
// Writes the image as an opaque 8-bit RGB PNG; false when it cannot be written.
bool writePng(const Image& image, const std::string& path);
bool saveWindowPng(HWND window, const std::string& path);
bool saveBitmapPng(HBITMAP bitmap, const std::string& path);

// Fills the client area with the brush (a handle, or COLOR_xxx + 1); false without a brush.
bool eraseBackground(HWND window, HDC dc, HBRUSH brush);
// Borders, edges, the caption and the scroll bars of the window's style, in the classic colours.
void paintFrame(HWND window);
// The window's scroll bars (and the corner between two) into its window device context.
void paintScrollBars(HWND window, HDC windowDc);

}  // namespace platform
