#pragma once
// CColorTracker: the colour wheel of the colour selection page, a windowless picker. It renders
// the system's quantised HSV colours (one colour bin per field: 12 hue sectors of 30 degrees by
// 4 saturation rings, at one of 4 brightness levels) into an image, draws the image at a fixed
// place, and turns a point into the colour bin under it. While rendering it can ask the world
// state whether each colour, added to the colours already chosen, would pass a task's colour
// filter, and hatches the colours that would not.
// The hit test answers with the field drawn under the point: the same rings and sector borders
// as the rendered image, so that a click picks the colour the user sees there.

#include "common/controls/GdiplusObjects.h"
#include "common/rule_engine/colour/ColorList.h"

class C_VCDGeometryComponentIfc;

class CColorTracker {
 public:
  static constexpr int kDefaultSize = 224;
  static constexpr int kDefaultX = 26;
  static constexpr int kDefaultY = 16;
  static constexpr int kDefaultMargin = 16;

  CColorTracker();
  CColorTracker(int x, int y, int size, int margin);
  virtual ~CColorTracker();
  CColorTracker(const CColorTracker&) = delete;
  CColorTracker& operator=(const CColorTracker&) = delete;

  // The world state that checks the colour filter (not owned); null for no check.
  void setColorChecker(C_VCDGeometryComponentIfc* checker) { m_checker = checker; }
  // Renders the wheel at a brightness level (0 to 3; others are held to it). A filter index n
  // above 0 checks each field against colour filter n - 1 with the chosen colours (may be
  // null; entries whose bin is no colour bin are left out).
  void Render(int level, int filterIndex, const ColorList* chosen);
  // Draws the wheel image at its place, at its own size; nothing before the first render.
  void Draw(HDC dc) const;
  // The colour drawn under the point (the pixel at the point, measured at its centre) at the
  // level rendered last: weight 1 and the bin's colour on the rings, all zero off them. The
  // middle ring is grey whatever the hue and answers with hue 0.
  ColorEntry HitTest(int x, int y) const;

  int level() const { return m_level; }
  // The wheel image, null before the first render.
  GpBitmap* image() const { return static_cast<GpBitmap*>(m_image.get()); }

 private:
  // The diameter of a ring's pie; the pies are centred in the image.
  int ringDiameter(int ring) const { return (ring + 1) * m_size / 4 - m_margin; }
  bool fieldPasses(unsigned int hue, unsigned int ring, int filterIndex, const ColorList* chosen) const;

  C_VCDGeometryComponentIfc* m_checker = nullptr;
  int m_size = kDefaultSize;
  int m_x = kDefaultX;
  int m_y = kDefaultY;
  int m_margin = kDefaultMargin;
  int m_level = 0;
  gdiplus::Bitmap m_image;
};
