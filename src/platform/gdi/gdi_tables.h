#pragma once
// The drawing layer's own object kinds (pens and regions) beside the brushes, fonts and bitmaps
// of platform/gdi_objects.h and platform/image_objects.h, and the conversions between font
// objects and LOGFONT.

#include <memory>

#include "platform/gdi/fonts.h"
#include "platform/gdi/gdi_types.h"
#include "platform/region.h"

namespace platform {

struct PenObject {
  int style = PS_SOLID;
  int width = 0;
  COLORREF color = 0;
  bool stock = false;
};

struct RegionObject {
  Region region;
};

std::shared_ptr<PenObject> findPen(HPEN pen);
std::shared_ptr<RegionObject> findRegion(HRGN region);
HRGN addRegion(Region region);

LOGFONTW logFontOf(const FontObject& font);
std::shared_ptr<FontObject> fontObjectOf(const LOGFONTW& logFont);
// The sized font of a font handle (the default font for a dead one).
std::shared_ptr<ScaledFont> scaledFontOf(HFONT font);
FontRequest fontRequestOf(const FontObject& font);

// NULLREGION, SIMPLEREGION or COMPLEXREGION.
int regionType(const Region& region);
Region intersect(const Region& a, const Region& b);

}  // namespace platform
