// The face marker: its width limits and place in the picture, the scaled silhouette and its
// inside test (against Shapely), handle drags and moves, and its scene-graph rendering.
#include "common/graphics/GO_Face.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <sstream>
#include <vector>

#include "common/controls/CursorHelper.h"
#include "common/graphics/GraphicCanvas.h"
#include "support/fake_scene_graph.h"
#include "support/overlay_host.h"
#include "support/python_reference.h"

namespace {

// Sets the size inside the constructor's argument, so the face already finds it when it works out
// its width limits and place.
GraphicCanvas& canvasOf(GraphicCanvas& canvas, int w, int h) {
  canvas.setLogicalSize(w, h);
  return canvas;
}

// For a picture 176 wide the limits are 176 x 11 / 256 = 7.56, rounded to 8, and 176 x 48 / 256 =
// 33. The requested 50 and 3 are therefore held to 33 and 8.
TEST(GO_Face, WidthsAreHeldBetweenElevenAndFortyEightOf256OfThePicture) {
  GraphicCanvas canvas(nullptr, nullptr);
  const PointF centre{88, 72};
  GO_Face face(&canvasOf(canvas, 176, 144), &centre, 50, 0x12345678);
  EXPECT_EQ(face.minWidth(), 8);
  EXPECT_EQ(face.maxWidth(), 33);
  EXPECT_EQ(face.width(), 33);
  EXPECT_EQ(face.baseColour(), 0xFFE0E026u);
  face.setShape(&centre, 3);
  EXPECT_EQ(face.width(), 8);
  // Limits set by hand replace the derived ones, and the 3 requested next becomes 10. Passing -1
  // for both brings the derived ones back.
  face.setWidthLimits(10, 20);
  face.setShape(&centre, 3);
  EXPECT_EQ(face.width(), 10);
  face.setWidthLimits(-1, -1);
  EXPECT_EQ(face.minWidth(), 8);
  EXPECT_EQ(face.maxWidth(), 33);
}

TEST(GO_Face, TheMarkerStaysInsideThePicture) {
  GraphicCanvas canvas(nullptr, nullptr);
  const PointF corner{2, 50};
  GO_Face face(&canvasOf(canvas, 176, 144), &corner, 20, 0);
  PointF c{};
  face.centre(&c);
  EXPECT_FLOAT_EQ(c.X, 14.0f);  // h = 10, 4 from the edge
  // Half of width 20 is 10, so x stops at 176 - 10 - 4 = 162. The box's half height, 1440 / 94, is
  // cut to 15 by integer division, so y stops at 144 - 15 - 2 = 127.
  const PointF low{170, 143};
  face.setShape(&low, 20);
  face.centre(&c);
  EXPECT_FLOAT_EQ(c.X, 176.0f - 10 - 4);
  EXPECT_FLOAT_EQ(c.Y, 144.0f - 15 - 2);  // the box is 10 x 144 / 94 on either side
  EXPECT_FLOAT_EQ(face.leftHandle().X, c.X - 10);
  EXPECT_FLOAT_EQ(face.rightHandle().Y, c.Y);
}

TEST(GO_Face, TheMarkerReachesTheLowerPartOfATallPicture) {
  // The vertical limit is the face's own box, whatever the picture's height.
  GraphicCanvas canvas(nullptr, nullptr);
  const PointF low{352, 500};
  GO_Face face(&canvasOf(canvas, 704, 576), &low, 80, 0);
  PointF c{};
  face.centre(&c);
  EXPECT_FLOAT_EQ(c.Y, 500.0f);
  // The half height here is 40 x 144 / 94, cut to 61, which puts the lowest centre at 576 - 61 - 2
  // = 513. That is why 500 above was kept and 560 is not.
  const PointF lower{352, 560};
  face.setShape(&lower, 80);
  face.centre(&c);
  EXPECT_FLOAT_EQ(c.Y, 576.0f - 40 * 144 / 94 - 2);
}

TEST(GO_Face, AtWidthEightyTheTemplateIsScaledOneToOne) {
  GraphicCanvas canvas(nullptr, nullptr);
  const PointF centre{352, 288};
  GO_Face face(&canvasOf(canvas, 704, 576), &centre, 80, 0);
  EXPECT_NEAR(face.silhouette()[29].X, 352 + 6.731f, 1e-3f);
  EXPECT_NEAR(face.silhouette()[29].Y, 288 - 71.833f, 1e-3f);
  // The silhouette's rectangle is wider than the nominal width: it reaches more than 47 left of
  // the centre, where half the width is 40.
  EXPECT_LT(face.rect().X, 352 - 47);
}

TEST(GO_Face, HandlesResizeSymmetricallyAndTheRestMoves) {
  GraphicCanvas canvas(nullptr, nullptr);
  const PointF centre{352, 288};
  GO_Face face(&canvasOf(canvas, 704, 576), &centre, 80, 0);
  // The left handle sits at 352 - 40 = 312, level with the centre, so this point is 1 below it.
  const PointF onLeft{312, 289};
  face.hover(&onLeft);
  ASSERT_EQ(face.activeHandle(), 0);
  // Hovering also changes the cursor held by the shared helper, a state that outlives this face.
  EXPECT_EQ(CCursorHelper::shared().GetCurrentId(), 32644);
  face.moveBy(-5, 0);
  EXPECT_EQ(face.width(), 85);  // 5 wider, not 10
  PointF c{};
  face.centre(&c);
  EXPECT_FLOAT_EQ(c.X, 352.0f);
  const PointF middle{352, 300};
  face.hover(&middle);
  EXPECT_EQ(face.activeHandle(), -1);
  // With no handle active the whole face moves. Half of 85 is taken as 42, so the centre stops at
  // 704 - 42 - 4 = 658. Holding the centre does not keep the whole rectangle inside the picture:
  // its top ends at -4.
  face.moveBy(10000, -10000);  // held at the picture's edges
  face.centre(&c);
  EXPECT_FLOAT_EQ(c.X, 704.0f - 42 - 4);
  EXPECT_EQ(face.rect().Y, -4);
  EXPECT_LE(face.rect().X + face.rect().Width, 704 + 5);
}

TEST(GO_Face, DistanceToTheBoxAndWhatCountsAsInside) {
  GraphicCanvas canvas(nullptr, nullptr);
  const PointF centre{88, 72};
  GO_Face face(&canvasOf(canvas, 176, 144), &centre, 30, 0);
  std::int32_t inside = 0;
  // Half of 30 is 15, so the box spans x 73 to 103 and, with a half height of 22, y 50 to 94. The
  // point (0, 0) is above that span as well as left of it, and gets 99 instead of a measured
  // distance.
  EXPECT_EQ(face.distanceTo(0, 0, &inside), 99);  // beside neither side
  EXPECT_EQ(inside, 0);
  EXPECT_EQ(face.distanceTo(60, 72, &inside), 13);  // 13 left of the box (its left side at 73)
  EXPECT_EQ(inside, 0);
  // The centre is 15 from both sides. The distance stays positive inside, so only the separate
  // count tells inside from outside.
  EXPECT_EQ(face.distanceTo(88, 72, &inside), 15);  // inside: the nearer side, counted
  EXPECT_EQ(inside, 1);
}

TEST(GO_Face, TheSilhouettesInsideIsShapelysOnceDrawn) {
  overlaytest::OverlayHost host(704, 576, 704, 576);
  host.bind();
  const PointF centre{352, 288};
  GO_Face face(&host.canvas(), &centre, 120, 0);
  face.drawGdiplus(host.canvas().graphics());  // the drawing context makes the test exact
  std::mt19937 random(165);
  // The probes reach 72 to either side of the centre and 110 above and below it, while half the
  // face's width is 60, so the sample holds points inside and outside.
  std::uniform_real_distribution<float> x(280, 424);
  std::uniform_real_distribution<float> y(178, 398);
  std::vector<PointF> probes;
  std::ostringstream input;
  // Nine significant digits are enough to carry a float through text unchanged; the default six
  // could shift the outline that the reference tests.
  input.precision(9);
  input << "inside " << kFacePoints;
  for (int i = 0; i < kFacePoints; ++i) input << ' ' << face.silhouette()[i].X << ' ' << face.silhouette()[i].Y;
  for (int i = 0; i < 300; ++i) {
    // distanceTo takes whole coordinates, so the probes are rounded first and both sides judge the
    // same point.
    probes.push_back(PointF{std::round(x(random)), std::round(y(random))});
    input << ' ' << probes.back().X << ' ' << probes.back().Y;
  }
  input << '\n';
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/common/graphics/shapes_reference.py"), input.str());
  std::istringstream expected(reference.output);
  int insideCount = 0;
  for (const PointF& p : probes) {
    int in = 0;
    ASSERT_TRUE(expected >> in);
    // The reference answers 2 for a point that it calls neither in nor out; distanceTo has no such
    // answer to compare.
    if (in == 2) continue;
    std::int32_t counted = 0;
    face.distanceTo(static_cast<std::int32_t>(p.X), static_cast<std::int32_t>(p.Y), &counted);
    EXPECT_EQ(counted, in) << p.X << "," << p.Y;
    insideCount += in;
  }
  // Guards against a sample that agrees only because nearly every probe lies outside.
  EXPECT_GT(insideCount, 50);
}

TEST(GO_Face, WithABuilderItEmitsItsReversedOutlineEvenWhenAskedForGdiplus) {
  GraphicCanvas canvas(nullptr, nullptr);
  const PointF centre{88, 72};
  GO_Face face(&canvasOf(canvas, 176, 144), &centre, 30, 0);
  face.setFilled(true);
  face.setFillColour(0x40102030);
  fakesg::FakeBuilder builder(SG::kBuilder4Id);
  face.draw(nullptr);  // no builder yet: GDI+ without a graphics draws nothing
  EXPECT_TRUE(builder.calls.empty());
  EXPECT_EQ(face.setBuilder(&builder), &builder);
  face.setState(kShapeSelected);
  // The same call as before, but the builder now receives the drawing although the graphics is
  // still null.
  face.draw(nullptr);
  ASSERT_GE(builder.calls.size(), 3u);
  EXPECT_EQ(builder.calls[1].name, "fillPolygon");
  ASSERT_EQ(builder.calls[1].points.size(), 71u);
  EXPECT_FLOAT_EQ(builder.calls[1].points[0].X, face.silhouette()[70].X);  // reversed
  int outlines = 0;
  // The outlines have 72 points, one more than the fill, and that size sets them apart from any
  // other polyline.
  for (const auto& c : builder.calls) outlines += c.name == "polyline" && c.points.size() == 72u;
  EXPECT_EQ(outlines, 2);  // the light one under the selected outline, then the outline
  EXPECT_EQ(builder.count("triangleStrip"), 2);  // the two handles
  EXPECT_EQ(builder.outstandingReferences(), 0);
  const std::unique_ptr<GraphicObject> copy = face.clone();
  auto* clone = dynamic_cast<GO_Face*>(copy.get());
  ASSERT_NE(clone, nullptr);
  // The copy keeps the silhouette's points but neither the builder nor the width, which reads 0
  // until a shape is set.
  EXPECT_EQ(clone->builder(), nullptr);
  EXPECT_EQ(clone->width(), 0);
  EXPECT_FLOAT_EQ(clone->silhouette()[3].X, face.silhouette()[3].X);
}

TEST(GO_Face, WithoutACanvasOrWithWildWidthsItStaysFinite) {
  const PointF centre{5, 5};
  GO_Face lone(nullptr, &centre, -100, 0);
  // Steps at the limits of a 32-bit integer, with no canvas to hold the face; the test asks only
  // that these calls return.
  lone.moveBy(2147483647, -2147483647);
  lone.hover(&centre);
  GO_Face none(nullptr, nullptr, 2147483647, 0);
  EXPECT_EQ(none.width(), 0);
  EXPECT_TRUE(std::isfinite(none.silhouette()[0].X));
}

}  // namespace
