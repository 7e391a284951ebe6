// Paths drawn again with the same pen are blended through the coverage kept from an earlier
// drawing: the pixels must be exactly those of a path drawn for the first time, over any
// picture, with any pen, transform, clip and smoothing, and an edited path must not be drawn
// with its old coverage.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/gdiplus/gdiplus.h"

namespace {

// Strokes each path into separate pictures and compares their raw pixels for exact equality. A
// StrokeCase holds the pen and graphics settings, and the helper applies them alike to every
// picture of one comparison, so the only difference is whether the path object was drawn before.
// The first test takes a new path for each comparison; the second passes one path through a series
// of comparisons, so their order matters. Each test has one seeded generator, and the backgrounds
// and paths draw from it in turn, so adding a case changes the random input of the cases after it.
constexpr int kWidth = 160;
constexpr int kHeight = 120;

// A bitmap over premultiplied pixels of the test's own, so that they are compared as drawn.
struct Picture {
  // The bitmap draws straight into this object's copy of the background, with rows of 160 * 4 =
  // 640 bytes. The vector must therefore not be resized while the bitmap exists.
  explicit Picture(const std::vector<std::uint32_t>& background) : pixels(background) {
    GdipCreateBitmapFromScan0(kWidth, kHeight, kWidth * 4, PixelFormat32bppPARGB,
                              reinterpret_cast<BYTE*>(pixels.data()), &bitmap);
    GdipGetImageGraphicsContext(bitmap, &graphics);
  }
  ~Picture() {
    // The graphics goes before the bitmap it draws on, and the pixels outlive both, since members
    // are destroyed after this body.
    GdipDeleteGraphics(graphics);
    GdipDisposeImage(bitmap);
  }
  // A copy would delete the same handles a second time, and its bitmap would still point at the
  // other object's pixels.
  Picture(const Picture&) = delete;
  Picture& operator=(const Picture&) = delete;

  std::vector<std::uint32_t> pixels;
  GpBitmap* bitmap = nullptr;
  GpGraphics* graphics = nullptr;
};

std::vector<std::uint32_t> noise(std::mt19937& random, int kind) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(kWidth) * kHeight);
  for (std::uint32_t& p : out) {
    // Kind 0 is fully transparent, 1 opaque, and any other value gives each pixel its own alpha.
    const std::uint32_t a = kind == 0 ? 0u : kind == 1 ? 255u : random() & 0xFFu;
    // A premultiplied channel may not exceed its alpha: with a = 128 the remainder by 129 gives 0
    // to 128.
    const auto channel = [&] { return a == 0 ? 0u : static_cast<std::uint32_t>(random() % (a + 1)); };
    p = a << 24 | channel() << 16 | channel() << 8 | channel();
  }
  return out;
}

struct StrokeCase {
  ARGB color;
  REAL width;
  std::vector<REAL> dashes;
  REAL scale;
  REAL angle;
  int clip;  // 0 none, 1 whole pixels, 2 cutting pixels, 3 whole pixels given backwards, 4 outside
  SmoothingMode smoothing;
};

void setUp(GpGraphics* g, const StrokeCase& c) {
  GdipSetSmoothingMode(g, c.smoothing);
  GdipResetWorldTransform(g);
  GdipScaleWorldTransform(g, c.scale, c.scale, MatrixOrderAppend);
  GdipRotateWorldTransform(g, c.angle, MatrixOrderAppend);
  GdipResetClip(g);
  if (c.clip == 1) GdipSetClipRectI(g, 7, 5, 120, 90, CombineModeReplace);
  if (c.clip == 2) GdipSetClipRect(g, 7.5f, 5.25f, 120.0f, 90.0f, CombineModeReplace);
  // From (127, 95) back by 120 and 90 this spans x 7 to 127 and y 5 to 95, the same area as clip
  // 1.
  if (c.clip == 3) GdipSetClipRectI(g, 127, 95, -120, -90, CombineModeReplace);
  if (c.clip == 4) GdipSetClipRectI(g, kWidth + 20, 5, 50, 50, CombineModeReplace);
}

// The caller deletes the pen. Its width is in world units, so 0.25 at scale 4 strokes one device
// pixel wide; an empty dash list leaves it solid.
GpPen* penFor(const StrokeCase& c) {
  GpPen* pen = nullptr;
  GdipCreatePen1(c.color, c.width, UnitWorld, &pen);
  if (!c.dashes.empty()) GdipSetPenDashArray(pen, c.dashes.data(), static_cast<INT>(c.dashes.size()));
  return pen;
}

GpPath* randomPath(std::mt19937& random, bool rectilinear) {
  // The range runs 10 past both edges, so some strokes are cut by the picture's border.
  std::uniform_real_distribution<float> x(-10.0f, kWidth + 10.0f);
  std::uniform_real_distribution<float> y(-10.0f, kHeight + 10.0f);
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  if (rectilinear) {
    GdipAddPathRectangle(path, x(random) / 2, y(random) / 2, x(random) / 2, y(random) / 2);
    return path;
  }
  // Gives 2 to 7 points, within the array of 8.
  const int n = 2 + static_cast<int>(random() % 6);
  PointF points[8];
  for (int i = 0; i < n; ++i) points[i] = PointF{x(random), y(random)};
  GdipAddPathLine2(path, points, n);
  if (random() % 2 == 0) GdipClosePathFigure(path);
  if (random() % 3 == 0) GdipAddPathEllipse(path, x(random) / 2, y(random) / 2, 30.0f, 20.0f);
  return path;
}

// What the path looks like drawn for the first time (a copy keeps nothing) and drawn again after
// two drawings elsewhere (kept coverage), over the same picture.
void expectKeptDrawingIsTheFirstOne(GpPath* path, const StrokeCase& c, const std::vector<std::uint32_t>& background,
                                    const char* what) {
  GpPen* pen = penFor(c);
  GpPath* fresh = nullptr;
  // The path may already hold coverage from an earlier call with the same object, so only a clone
  // can serve as the first-time reference.
  GdipClonePath(path, &fresh);
  Picture first(background);
  setUp(first.graphics, c);
  // A failed ASSERT returns from this helper only; the calling test goes on with its next case.
  ASSERT_EQ(GdipDrawPath(first.graphics, pen, fresh), Ok);

  Picture elsewhere(background);
  setUp(elsewhere.graphics, c);
  GdipDrawPath(elsewhere.graphics, pen, path);
  GdipDrawPath(elsewhere.graphics, pen, path);
  Picture again(background);
  setUp(again.graphics, c);
  ASSERT_EQ(GdipDrawPath(again.graphics, pen, path), Ok);

  int differing = 0;
  // Counting first gives one failure message for a case instead of up to 19200.
  for (std::size_t i = 0; i < first.pixels.size(); ++i) differing += first.pixels[i] != again.pixels[i] ? 1 : 0;
  EXPECT_EQ(differing, 0) << what << ": colour " << std::hex << c.color << std::dec << " width " << c.width
                          << " dashes " << c.dashes.size() << " scale " << c.scale << " angle " << c.angle << " clip "
                          << c.clip << " smoothing " << c.smoothing;
  GdipDeletePath(fresh);
  GdipDeletePen(pen);
}

TEST(KeptStrokes, APathDrawnAgainLooksExactlyAsDrawnTheFirstTime) {
  std::mt19937 random(7);
  const StrokeCase table[] = {
      {0xFF008040, 0.25f, {}, 4.0f, 0.0f, 0, SmoothingModeAntiAlias},       // an editor outline
      {0xFF008040, 0.25f, {3.0f, 3.0f}, 4.0f, 0.0f, 1, SmoothingModeAntiAlias},  // dashed, band clip
      {0xFFF0F0F0, 0.75f, {}, 4.0f, 0.0f, 0, SmoothingModeAntiAlias},       // a halo
      {0x80E30014, 1.5f, {}, 1.0f, 0.0f, 0, SmoothingModeAntiAlias},        // translucent
      {0x40336699, 3.0f, {2.0f, 1.0f}, 1.5f, 30.0f, 1, SmoothingModeAntiAlias},
      {0xFF000000, 1.0f, {}, 1.0f, 0.0f, 0, SmoothingModeNone},
      {0x90FFFFFF, 2.0f, {1.0f, 2.0f, 3.0f, 1.0f}, 2.0f, -12.0f, 0, SmoothingModeHighQuality},
      {0x01010101, 5.0f, {}, 1.0f, 0.0f, 1, SmoothingModeAntiAlias},
      {0xFF123456, 1.0f, {}, 1.0f, 0.0f, 2, SmoothingModeAntiAlias},  // a clip across pixels: cairo's own
      {0x00000000, 2.0f, {}, 1.0f, 0.0f, 0, SmoothingModeAntiAlias},
  };
  // Ten cases over three backgrounds and two path shapes make 60 comparisons.
  for (const StrokeCase& c : table) {
    for (int kind = 0; kind < 3; ++kind) {
      const std::vector<std::uint32_t> background = noise(random, kind);
      for (bool rectilinear : {false, true}) {
        GpPath* path = randomPath(random, rectilinear);
        expectKeptDrawingIsTheFirstOne(path, c, background, rectilinear ? "rectangle" : "figure");
        GdipDeletePath(path);
      }
    }
  }
  // And pens, colours and set-ups drawn at random.
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (int i = 0; i < 150; ++i) {
    StrokeCase c{static_cast<ARGB>(random()), 0.2f + 4 * unit(random), {}, 0.5f + 3 * unit(random),
                 i % 4 == 0 ? 360 * unit(random) : 0.0f, static_cast<int>(random() % 5),
                 i % 7 == 0 ? SmoothingModeNone : SmoothingModeAntiAlias};
    // Only every third pen keeps its random alpha, and those meet the transparent background, as
    // both choices follow i % 3. Translucent pens over the other backgrounds come from the table
    // above.
    if (i % 3 != 0) c.color |= 0xFF000000u;
    if (i % 2 == 0) c.dashes = {0.5f + 4 * unit(random), 0.5f + 4 * unit(random)};
    const std::vector<std::uint32_t> background = noise(random, i % 3);
    GpPath* path = randomPath(random, i % 5 == 0);
    expectKeptDrawingIsTheFirstOne(path, c, background, "random");
    GdipDeletePath(path);
  }
}

TEST(KeptStrokes, AnEditedPathOrAnotherPenIsNotDrawnWithTheOldCoverage) {
  std::mt19937 random(11);
  const std::vector<std::uint32_t> background = noise(random, 2);
  const StrokeCase thin{0xFF008040, 1.0f, {}, 1.0f, 0.0f, 0, SmoothingModeAntiAlias};
  const StrokeCase wide{0xFF008040, 3.0f, {2.0f, 2.0f}, 1.0f, 0.0f, 0, SmoothingModeAntiAlias};
  GpPath* path = nullptr;
  GdipCreatePath(FillModeAlternate, &path);
  GdipAddPathLine(path, 10.5f, 10.0f, 150.0f, 30.0f);
  GdipAddPathLine(path, 150.0f, 30.0f, 40.0f, 110.0f);
  expectKeptDrawingIsTheFirstOne(path, thin, background, "as made");
  expectKeptDrawingIsTheFirstOne(path, wide, background, "another pen");
  // Returning to the thin pen checks that the dashed stroke drawn in between has not taken its
  // place.
  expectKeptDrawingIsTheFirstOne(path, thin, background, "the first pen again");
  GdipAddPathLine(path, 40.0f, 110.0f, 5.0f, 60.0f);
  expectKeptDrawingIsTheFirstOne(path, thin, background, "a line added");
  // Closing passes no new coordinates, yet the stroke gains the edge from (5, 60) back to (10.5,
  // 10).
  GdipClosePathFigure(path);
  expectKeptDrawingIsTheFirstOne(path, thin, background, "closed");
  // Each point lies at most 1.5 from where the path first had it, so old coverage would look
  // nearly right and only the exact comparison tells them apart.
  PointF moved[3] = {{12.0f, 10.0f}, {150.0f, 31.0f}, {41.0f, 110.0f}};
  GdipResetPath(path);
  GdipAddPathLine2(path, moved, 3);
  expectKeptDrawingIsTheFirstOne(path, thin, background, "moved");
  GdipDeletePath(path);
}

}  // namespace
