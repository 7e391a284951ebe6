#pragma once
// The drawing layer's part of a device context: selected objects, current position, origins
// and clip, and where its pixels are (a window's surface, a selected bitmap, or nowhere for the
// screen). Looked up through the context's checked handle; made at the first drawing call.

#include <memory>
#include <optional>

#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi_types.h"
#include "platform/image_objects.h"
#include "platform/region.h"

namespace platform {

struct DrawingState {
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
  HFONT font = nullptr;
  HBITMAP bitmap = nullptr;  // memory contexts: the selected bitmap
  POINT position{};
  POINT windowOrigin{};
  POINT viewportOrigin{};
  UINT textAlign = TA_LEFT | TA_TOP;
  std::optional<Region> clip;  // device coordinates
  // The sized font of `font`, kept while the same font stays selected.
  HFONT sizedFor = nullptr;
  std::shared_ptr<ScaledFont> sized;
};

// Where one drawing call puts its pixels.
struct DrawTarget {
  std::shared_ptr<DeviceContextObject> dc;
  DrawingState* state = nullptr;
  std::shared_ptr<Image> image;  // null: the context draws nowhere (screen)
  POINT offset{};                // image position of device point (0, 0)
  RECT bounds{};                 // device area the context may draw into
  bool monochrome = false;
  // A 1-bit DIB section: colours drawn or copied into it become the nearer of black and white
  // (a 1-bit compatible bitmap instead takes the source's background colour as white).
  bool monochromeDib = false;
  // The clip in image coordinates (bounds and selected clip); empty when nothing can be drawn.
  Region clipInImage() const;
  // Logical to device coordinates.
  POINT toDevice(POINT logical) const;
  RECT toDevice(const RECT& logical) const;
  // Logical to image coordinates.
  POINT toImage(POINT logical) const;
  RECT toImage(const RECT& logical) const;
};

// The context behind a handle with its drawing state and pixels; false (ERROR_INVALID_HANDLE)
// for a handle that names no live device context.
bool resolveTarget(HDC dc, DrawTarget& target);
// The drawing state only (made when missing); null for a dead handle.
DrawingState* drawingStateOf(const std::shared_ptr<DeviceContextObject>& dc);

// The pixels of a window (its whole window rectangle), made or resized to the window's size;
// null for a dead window.
std::shared_ptr<Image> windowSurface(HWND window);
// Forgets the surfaces of windows that no longer exist.
void dropDeadWindowSurfaces();

// MoveToEx, SetWindowOrgEx, SetViewportOrgEx and their getters: one point of the state.
BOOL setStatePoint(HDC dc, POINT DrawingState::*member, int x, int y, LPPOINT previous);
BOOL getStatePoint(HDC dc, POINT DrawingState::*member, LPPOINT point);

// The stock objects a new context starts with.
HPEN defaultPen();
HBRUSH defaultBrush();
HFONT defaultFont();
HBITMAP defaultBitmap();

}  // namespace platform
