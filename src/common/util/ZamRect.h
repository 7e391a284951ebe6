#pragma once
// The host's records of a view area, shared by the host interface of the plug-in and the overlay
// canvas that draws into the view. Self-contained, as the host interface that includes it.

#include <cstdint>

// An area of the video image in pixels.
struct ZamRect {
  std::int32_t x;
  std::int32_t y;
  std::int32_t width;
  std::int32_t height;
};

// The host repaints this area of the overlay (image pixels). A non-null repaint callback makes a
// live plug-in object, which shows video; a null one a search object without display.
using ZamRepaintCallback = void (*)(void* user, const ZamRect* area);
