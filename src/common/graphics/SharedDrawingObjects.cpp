/*
 * Builds GDI+ brushes and pens on demand and lends out raw pointers to one process-wide set. Each
 * accessor takes the mutex, fills its slot if it is empty and returns what the slot holds.
 * Ownership stays here, so a borrowed pointer must not be deleted by its user or kept past the
 * last release or releaseAll. The retain and release calls only count users; retain creates
 * nothing.
 */
#include "common/graphics/SharedDrawingObjects.h"

#include <mutex>
#include <initializer_list>

#include "common/controls/ColorScheme.h"
#include "platform/color.h"
#include "platform/gdiplus/gdiplus.h"

namespace SharedDrawingObjects {

namespace {

constexpr ARGB kLightOutline = 0xFFF0F0F0;
constexpr ARGB kWhiteOutline = 0xFFFFFFFF;
constexpr REAL kHandleOutlineWidth = 0.5f;

struct Objects {
  int users = 0;
  GpSolidFill* normal = nullptr;
  GpSolidFill* selected = nullptr;
  GpPen* outline = nullptr;
  GpPen* polygonSelection = nullptr;
  GpPen* faceSelection = nullptr;
  GpPen* counterSelection = nullptr;
};

std::mutex& lock() {
  static std::mutex m;
  return m;
}

Objects& objects() {
  static Objects o;
  return o;
}

// Takes the slot by reference, so a new pen stays stored for later calls. Width and colour count
// only while the slot is empty: after a request for 2.0, a request for 3.0 still gets the 2.0 pen.
// Call with the lock held.
GpPen* lightPen(GpPen*& pen, float width, ARGB colour = kLightOutline) {
  if (pen == nullptr) GdipCreatePen1(colour, width, UnitWorld, &pen);
  return pen;
}

void deleteAll(Objects& o) {
  if (o.normal != nullptr) GdipDeleteBrush(o.normal);
  if (o.selected != nullptr) GdipDeleteBrush(o.selected);
  for (GpPen* pen : {o.outline, o.polygonSelection, o.faceSelection, o.counterSelection}) {
    if (pen != nullptr) GdipDeletePen(pen);
  }
  // The count survives the reset, because releaseAll can run while users remain and their later
  // releases must still balance.
  const int users = o.users;
  o = Objects{};
  o.users = users;
}

}  // namespace

ARGB schemeColour(int slot) { return colorrefToArgb(ColorScheme::instance(-1)->getColor(slot)); }

HandleObjects handleObjects() {
  std::lock_guard<std::mutex> guard(lock());
  Objects& o = objects();
  if (o.normal == nullptr) GdipCreateSolidFill(schemeColour(kPenGraphicNode), &o.normal);
  if (o.selected == nullptr) GdipCreateSolidFill(schemeColour(kPenGraphicNodeHover), &o.selected);
  lightPen(o.outline, kHandleOutlineWidth);
  return HandleObjects{o.normal, o.selected, o.outline};
}

GpPen* polygonSelectionPen(float width) {
  std::lock_guard<std::mutex> guard(lock());
  return lightPen(objects().polygonSelection, width);
}

GpPen* faceSelectionPen(float width) {
  std::lock_guard<std::mutex> guard(lock());
  return lightPen(objects().faceSelection, width);
}

GpPen* counterSelectionPen(float width) {
  std::lock_guard<std::mutex> guard(lock());
  return lightPen(objects().counterSelection, width, kWhiteOutline);
}

void retain() {
  std::lock_guard<std::mutex> guard(lock());
  ++objects().users;
}

void release() {
  std::lock_guard<std::mutex> guard(lock());
  Objects& o = objects();
  // A surplus release at zero changes nothing. From two users, the first release leaves one and
  // the second deletes the objects.
  if (o.users > 0 && --o.users == 0) deleteAll(o);
}

void releaseAll() {
  std::lock_guard<std::mutex> guard(lock());
  deleteAll(objects());
}

}  // namespace SharedDrawingObjects
