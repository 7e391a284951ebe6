// The task-geometry editor's overlays of the rule script: one overlay per item with its usage
// mask, new documents applied as changes, commits that keep the stored script within its limit,
// the ids of a kind, and the script it commits compiling in the rule engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/graphics/GO_AreaDetector.h"
#include "common/graphics/GO_CounterDisplay.h"
#include "common/graphics/GO_LineDetector.h"
#include "common/graphics/GO_TrajectoryDetector.h"
#include "support/stand_in_rule_editor.h"
#include "common/graphics/UnitFactors.h"
#include "common/util/TranslationCatalogue.h"
#include "support/editor_host.h"
#include "support/scoped_translations.h"
#include "support/script_compiles.h"

namespace {

using editortest::EditorHost;

const std::string kGeometry =
    "Field #1 := { Point(20, 20) Point(100, 20) Point(100, 90) Point(20, 90) };\n"
    "Field #2 := { Point(150, 30) Point(220, 30) Point(200, 100) };\n"
    "Line #1 := { Point(30, 150) Point(150, 160) Direction(1) };\n"
    "Route #1 := { Point(40, 200) Distance(8) Point(200, 190) Distance(8) MaxGap(20) MinPercentage(60) };\n";
const std::string kUses =
    "external Event #1 := { EnteredField #1 } or { CrossedLine #1 } or { FollowedRoute #1 };\n"
    "Counter #1 := { Event #1 within (0, 1000) Text(\"Entered\") TopLeft(250, 20) };\n";

std::string script() { return editortest::taskScript(kGeometry, kUses); }

TEST(GraphicEditorTest, EveryItemOfTheScriptHasAnOverlay) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(script()));
  EXPECT_EQ(e.overlayCount(), 5);
  ASSERT_NE(e.overlay(overlaykind::Field, 1), nullptr);
  ASSERT_NE(e.overlay(overlaykind::Field, 2), nullptr);
  auto* line = dynamic_cast<GO_LineDetector*>(e.overlay(overlaykind::Line, 1));
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->direction(), 1);
  auto* route = dynamic_cast<GO_TrajectoryDetector*>(e.overlay(overlaykind::Route, 1));
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->corridorWidth(1), 8);
  EXPECT_NE(route->corridor(), nullptr);
  auto* counter = dynamic_cast<GO_CounterDisplay*>(e.overlay(overlaykind::Counter, 1));
  ASSERT_NE(counter, nullptr);
  EXPECT_EQ(std::u16string(counter->label().c_str()), u"Entered");
  // The box is 5 units per byte of the text plus 20 wide.
  EXPECT_EQ(counter->point(1).X - counter->point(0).X, 55.0f);
  // Usage: task 1 uses field 1, the line and the route; field 2 is unused.
  EXPECT_EQ(e.overlay(overlaykind::Field, 1)->usage(), 1u);
  EXPECT_EQ(e.overlay(overlaykind::Field, 2)->usage(), 0u);
  EXPECT_EQ(line->usage(), 1u);
}

TEST(GraphicEditorTest, TheSameDocumentAgainChangesNothing) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(script()));
  e.host().pump();
  GO_DetectorBase* field = e.overlay(overlaykind::Field, 1);
  e.host().window().clearReceived();
  e.editor().applyGeometryChanges(e.document(), false);
  EXPECT_EQ(e.overlay(overlaykind::Field, 1), field);
  for (const MSG& m : e.host().window().received()) EXPECT_NE(m.message, static_cast<UINT>(WM_COMMAND));
}

TEST(GraphicEditorTest, ItemsGoneFromTheScriptLoseTheirOverlays) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(script()));
  e.editor().selectOverlay(overlaykind::Field, 2);
  std::string next = script();
  const std::string second = "Field #2 := { Point(150, 30) Point(220, 30) Point(200, 100) };\n";
  next.erase(next.find(second), second.size());
  ASSERT_TRUE(e.setScript(next));
  EXPECT_EQ(e.overlay(overlaykind::Field, 2), nullptr);
  EXPECT_EQ(e.overlayCount(), 4);
  // The deleted overlay left the selection before it went.
  EXPECT_EQ(e.editor().selectedOverlay(), nullptr);
  // A changed item updates its overlay in place.
  next.replace(next.find("Point(20, 20)"), 13, "Point(25, 22)");
  GO_DetectorBase* field = e.overlay(overlaykind::Field, 1);
  ASSERT_TRUE(e.setScript(next));
  EXPECT_EQ(e.overlay(overlaykind::Field, 1), field);
  EXPECT_EQ(field->point(0).X, 25);
}

// A document that stopped parsing is a change the rule engine refuses: the editor shows what
// the parse collected but answers false, so that the caller puts the document back; a document
// that failed before and still fails is taken as it is.
TEST(GraphicEditorTest, ADocumentThatStoppedParsingIsReportedAsAFailedRefresh) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(script()));
  const std::string broken = script() + "external Event #5 := CrossedLine #9;\n";
  e.document().setScript(broken.c_str(), 0);
  EXPECT_FALSE(e.editor().updateFromConfiguration());
  EXPECT_NE(e.overlay(overlaykind::Field, 1), nullptr);
  EXPECT_TRUE(e.editor().updateFromConfiguration());
  e.document().setScript(script().c_str(), 0);
  EXPECT_TRUE(e.editor().updateFromConfiguration());
}

TEST(GraphicEditorTest, OverlayIdsAscendingWithTheRestZero) {
  EditorHost e;
  FieldGeometry part;
  part.pointCount = 3;
  part.x[1] = 10;
  part.y[2] = 10;
  for (std::uint16_t id : {3, 1, 2, 0}) {
    part.idCopy = id;
    e.editor().createFieldOverlay(part);
  }
  std::uint32_t ids[6] = {9, 9, 9, 9, 9, 9};
  std::int32_t count = 6;
  ASSERT_TRUE(e.editor().getOverlayIds(overlaykind::Field, ids, &count));
  EXPECT_EQ(count, 4);
  // The record of id 0 took the lowest free index then: 0 was taken by id 1, so it is id 4.
  const std::uint32_t expected[6] = {1, 2, 3, 4, 0, 0};
  EXPECT_TRUE(std::equal(ids, ids + 6, expected));
  std::int32_t small = 3;
  EXPECT_FALSE(e.editor().getOverlayIds(overlaykind::Field, ids, &small));
  EXPECT_EQ(small, 3);
}

TEST(GraphicEditorTest, ARouteOfNinePointsIsNotTaken) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(script()));
  auto* route = dynamic_cast<GO_TrajectoryDetector*>(e.overlay(overlaykind::Route, 1));
  RouteGeometry part;
  route->toRouteRecord(part);
  part.pointCount = 9;
  e.editor().updateRouteOverlay(part);
  EXPECT_EQ(route->count(), 2);
}

TEST(GraphicEditorTest, CommitsStayWithinTheStoredScriptLimit) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(script()));
  const std::string before = e.document().scriptText();
  auto* field = e.overlay(overlaykind::Field, 1);
  field->moveBy(3, 4);
  const std::string moved = e.document().scriptText();
  EXPECT_NE(moved.find("Point(23, 24)"), std::string::npos) << moved;
  // No room: the change is refused and the document stays; the overlay keeps its new shape.
  e.owner().room = static_cast<std::uint32_t>(moved.size()) - 1;
  e.owner().room = static_cast<std::uint32_t>(e.document().getStoredScriptSize(1)) - 1;
  field->moveBy(10, 0);
  EXPECT_EQ(std::string(e.document().scriptText()), moved);
  EXPECT_EQ(field->point(0).X, 33);
  EXPECT_NE(before, moved);
}

TEST(GraphicEditorTest, RemovingAnAbsentItemIsReported) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(script()));
  EXPECT_TRUE(e.editor().removeGeometry(2, overlaykind::Field));
  EXPECT_EQ(e.document().findGeometry(2, geometrykind::Field), nullptr);
  EXPECT_FALSE(e.editor().removeGeometry(2, overlaykind::Field));
  EXPECT_FALSE(e.editor().removeGeometry(0, overlaykind::Line));
}

TEST(GraphicEditorTest, WithoutAFactoryOpeningTheRuleEditorOpensNothing) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(script()));
  e.editor().openRuleEditor(1);
  EXPECT_EQ(e.editor().ruleEditor(), nullptr);
  // Edits over the video still reach the document.
  e.overlay(overlaykind::Field, 1)->moveBy(3, 4);
  EXPECT_NE(std::string(e.document().scriptText()).find("Point(23, 24)"), std::string::npos);
}

TEST(GraphicEditorTest, ARefusedDocumentLetsCommitsReachTheRuleEditorAgain) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(script()));
  e.editor().setRuleEditorFactory(&makeStandInRuleEditor);
  e.editor().openRuleEditor(1);
  auto* window = dynamic_cast<StandInRuleEditor*>(e.editor().ruleEditor());
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->owner(), &e.editor());
  EXPECT_EQ(window->resolution(), (std::pair<int, int>{320, 240}));
  ASSERT_EQ(window->texts().size(), 1u);
  EXPECT_TRUE(window->texts()[0].second);
  EXPECT_EQ(window->scrolled(), std::vector<int>{0});
  // A document too large for the limit is not applied, as though it came from elsewhere.
  RuleScriptDocument large(e.document());
  e.owner().room = 10;
  e.editor().applyGeometryChanges(large, false);
  e.owner().room = 2000;
  e.overlay(overlaykind::Field, 1)->moveBy(1, 1);
  ASSERT_EQ(window->texts().size(), 2u);
  EXPECT_FALSE(window->texts()[1].second);
  // Deleting an item takes its statement out of the open editor.
  e.editor().removeGeometry(2, overlaykind::Field);
  EXPECT_EQ(window->removed(), (std::vector<std::pair<int, int>>{{2, 2}}));
}

TEST(GraphicEditorTest, CommittedScriptsCompileAndReadBackEqualRecords) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(script()));
  e.overlay(overlaykind::Field, 1)->moveBy(5, 5);
  e.overlay(overlaykind::Line, 1)->moveBy(-3, 2);
  e.overlay(overlaykind::Route, 1)->moveBy(0, -10);
  e.editor().selectOverlay(overlaykind::Field, 2);
  e.send(WM_LBUTTONDBLCLK, 185, 30);
  e.overlay(overlaykind::Counter, 1)->moveBy(-20, 5);
  const std::string text = e.document().scriptText();
  EXPECT_TRUE(ryl_test::scriptCompiles(text));
  // The checker reads the text back into the records the overlays submitted.
  RuleScriptDocument reread(320, 240);
  reread.setScript(text.c_str(), 0);
  ASSERT_EQ(reread.geometryCount(), e.document().geometryCount());
  for (int i = 0; i < reread.geometryCount(); ++i) EXPECT_TRUE(reread.geometryAt(i)->equals(*e.document().geometryAt(i)));
  const GeometryRecord* field = reread.findGeometry(1, geometrykind::Field);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->field.x[0], 25);
  EXPECT_EQ(reread.findGeometry(1, geometrykind::CounterPosition)->counter.x, 230);
}

TEST(GraphicEditorTest, UnitFactorsFollowTheTranslationExactly) {
  {
    ryl_test::ScopedTranslations imperial({{"Menu", "unitOfMeasurement", "imperial"}});
    ASSERT_TRUE(imperial.loaded);
    GraphicEditor editor;
    EXPECT_EQ(lengthUnitFactor(), 3.28f);
    EXPECT_EQ(speedUnitFactor(), 0.6214f);
    EXPECT_EQ(areaUnitFactor(), 10.764f);
  }
  {
    // Letter case counts: this is metric.
    ryl_test::ScopedTranslations capital({{"Menu", "unitOfMeasurement", "Imperial"}});
    GraphicEditor editor;
    EXPECT_EQ(lengthUnitFactor(), 1.0f);
    EXPECT_EQ(areaUnitFactor(), 1.0f);
  }
}

}  // namespace
