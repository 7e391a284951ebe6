/*
 * Connects a device context handle with its drawing state and the pixels it draws into. Window
 * pixels live in one process-wide map keyed by handle value and guarded by a mutex; memory
 * contexts use their selected bitmap instead. A drawing call first has resolveTarget fill a
 * DrawTarget, whose methods then carry logical points to device and on to image coordinates and
 * give the clip in that last system.
 */
#include "platform/gdi/drawing_state.h"

#include <algorithm>
#include <map>
#include <mutex>

#include "platform/gdi/gdi.h"
#include "platform/gdi/raster.h"
#include "platform/window.h"

namespace platform {

namespace {

// The mutex guards the map and the resizing done in windowSurface; it is released before a caller
// draws into the image it got.
struct SurfaceStore {
  std::mutex mutex;
  std::map<UINT_PTR, std::shared_ptr<Image>> surfaces;
};

SurfaceStore& surfaceStore() {
  static SurfaceStore store;
  return store;
}

// Keeps the top left part that both sizes share and fills the rest with kUnpainted. From 100x50 to
// 80x60, 80 pixels of each of the 50 rows are copied and ten new rows stay unpainted. Rows are
// copied singly because the two images differ in row length.
void resizeKeeping(Image& image, int width, int height) {
  raster::settleAlpha(image);
  Image resized;
  resized.width = width;
  resized.height = height;
  resized.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), raster::kUnpainted);
  const int w = std::min(width, image.width);
  const int h = std::min(height, image.height);
  for (int y = 0; y < h; ++y) {
    std::copy_n(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width, w,
                resized.pixels.begin() + static_cast<std::ptrdiff_t>(y) * width);
  }
  image = std::move(resized);
}

// Client area position inside the window rectangle.
POINT clientOffset(HWND window) {
  RECT windowRect{};
  GetWindowRect(window, &windowRect);
  POINT origin{0, 0};
  ClientToScreen(window, &origin);
  // A window at (100, 50) whose client area starts at screen (104, 73) gives (4, 23).
  return POINT{origin.x - windowRect.left, origin.y - windowRect.top};
}

}  // namespace

std::shared_ptr<Image> windowSurface(HWND window) {
  RECT r{};
  if (!IsWindow(window) || !GetWindowRect(window, &r)) return nullptr;
  const int width = std::max<LONG>(0, r.right - r.left);
  const int height = std::max<LONG>(0, r.bottom - r.top);
  SurfaceStore& store = surfaceStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  if (store.surfaces.find(handleValue(window)) == store.surfaces.end()) {
    // A new window: forget the pixels of the windows that died since.
    std::erase_if(store.surfaces, [](const auto& entry) { return !IsWindow(handleFromValue<HWND>(entry.first)); });
  }
  auto& surface = store.surfaces[handleValue(window)];
  if (surface == nullptr) surface = std::make_shared<Image>();
  // The image is resized in place, so pointers handed out earlier see the new size too.
  if (surface->width != width || surface->height != height) resizeKeeping(*surface, width, height);
  return surface;
}

void dropDeadWindowSurfaces() {
  SurfaceStore& store = surfaceStore();
  std::lock_guard<std::mutex> lock(store.mutex);
  for (auto it = store.surfaces.begin(); it != store.surfaces.end();) {
    it = IsWindow(handleFromValue<HWND>(it->first)) ? std::next(it) : store.surfaces.erase(it);
  }
}

// The returned pointer is owned by the context and lasts no longer than it. DrawTarget therefore
// holds the context beside the state.
DrawingState* drawingStateOf(const std::shared_ptr<DeviceContextObject>& dc) {
  if (dc == nullptr) return nullptr;
  if (dc->drawing == nullptr) {
    auto state = std::make_shared<DrawingState>();
    state->pen = defaultPen();
    state->brush = defaultBrush();
    state->font = defaultFont();
    if (dc->kind == DeviceContextObject::Kind::Memory) state->bitmap = defaultBitmap();
    dc->drawing = std::move(state);
  }
  return dc->drawing.get();
}

BOOL setStatePoint(HDC dc, POINT DrawingState::*member, int x, int y, LPPOINT previous) {
  DrawingState* s = drawingStateOf(findDeviceContext(dc));
  if (s == nullptr) return FALSE;
  if (previous != nullptr) *previous = s->*member;
  s->*member = POINT{x, y};
  return TRUE;
}

BOOL getStatePoint(HDC dc, POINT DrawingState::*member, LPPOINT point) {
  DrawingState* s = drawingStateOf(findDeviceContext(dc));
  if (s == nullptr || point == nullptr) return FALSE;
  *point = s->*member;
  return TRUE;
}

// Expects a fresh target: fields that a kind of context doesn't use are left as they were. True
// doesn't promise pixels; the image can still be null, as for the screen.
bool resolveTarget(HDC handle, DrawTarget& t) {
  t.dc = findDeviceContext(handle);
  if (t.dc == nullptr) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  t.state = drawingStateOf(t.dc);
  using Kind = DeviceContextObject::Kind;
  switch (t.dc->kind) {
    case Kind::Memory: {
      auto bitmap = findBitmapToDraw(t.state->bitmap);
      if (bitmap != nullptr) {
        // Shares ownership of the whole bitmap object while pointing at its image, so the bitmap
        // lives as long as the target.
        t.image = std::shared_ptr<Image>(bitmap, &bitmap->image);
        t.monochrome = bitmap->bitsPerPixel == 1;
        t.monochromeDib = t.monochrome && bitmap->dibSection;
        t.bounds = RECT{0, 0, bitmap->image.width, bitmap->image.height};
      }
      break;
    }
    case Kind::Screen:
      break;
    case Kind::Window:
      t.image = windowSurface(t.dc->window);
      if (t.image != nullptr) t.bounds = RECT{0, 0, t.image->width, t.image->height};
      break;
    case Kind::Client:
    case Kind::Paint: {
      t.image = windowSurface(t.dc->window);
      RECT client{};
      GetClientRect(t.dc->window, &client);
      t.offset = clientOffset(t.dc->window);
      t.bounds = client;
      break;
    }
  }
  return true;
}

Region DrawTarget::clipInImage() const {
  Region out;
  if (image == nullptr) return out;
  if (state->clip.has_value()) {
    out = *state->clip;
    out.clip(bounds);
  } else {
    out.add(bounds);
  }
  // The clip and bounds are in device coordinates and must be combined before this shift. With
  // offset (4, 23), a 200x100 client area becomes (4, 23, 204, 123).
  out.offset(offset.x, offset.y);
  out.clip(RECT{0, 0, image->width, image->height});
  return out;
}

// A pure shift, so sizes don't change: logical x 10 with window origin 4 and viewport origin 20 is
// device x 26.
POINT DrawTarget::toDevice(POINT p) const {
  return POINT{p.x - state->windowOrigin.x + state->viewportOrigin.x, p.y - state->windowOrigin.y + state->viewportOrigin.y};
}

RECT DrawTarget::toDevice(const RECT& r) const {
  const POINT a = toDevice(POINT{r.left, r.top});
  const POINT b = toDevice(POINT{r.right, r.bottom});
  return RECT{a.x, a.y, b.x, b.y};
}

POINT DrawTarget::toImage(POINT p) const {
  const POINT d = toDevice(p);
  return POINT{d.x + offset.x, d.y + offset.y};
}

RECT DrawTarget::toImage(const RECT& r) const { return offsetBy(toDevice(r), offset.x, offset.y); }

}  // namespace platform
