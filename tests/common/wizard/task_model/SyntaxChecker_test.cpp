#include "common/wizard/task_model/SyntaxChecker.h"

#include <gtest/gtest.h>

#include <string>

#include "common/wizard/task_model/RuleScriptDocument.h"
#include "support/CommaLocale.h"
#include "support/recording_syntax_callback.h"

namespace {

using ryl_test::RecordingSyntaxCallback;

struct Parsed {
  RecordingSyntaxCallback callback;
  RuleScriptDocument document{176, 144};
  int result = -1;

  explicit Parsed(const std::string& script, int checkRoutes = 0) {
    document.setSyntaxCallback(&callback);
    result = document.setScript(script.c_str(), checkRoutes);
  }
};

std::string task(int index, const std::string& name, const std::string& body) {
  return "//@Task T:1 V:0 I:" + std::to_string(index) + " \"" + name + "\" {\n" + body + "\n//@}\n";
}

std::string lines(int count, int firstId = 1) {
  std::string script;
  for (int i = 0; i < count; ++i) {
    script += "Line #" + std::to_string(firstId + i) + " := { Point(10, 10) Point(20, 20) };\n";
  }
  return script;
}

class CountingRouteValidator : public RouteValidator {
 public:
  bool isValidRoute(const GeometryRecord& route) override {
    ++calls;
    return route.route.pointCount != 3;
  }
  int calls = 0;
};

}  // namespace

TEST(SyntaxChecker, LineInPixelsGivesOneRecordAndNoMessage) {
  Parsed p("Line #1 := { Point(10, 10) Point(20, 20) };");
  EXPECT_EQ(p.result, 0);
  ASSERT_EQ(p.document.geometryCount(), 1);
  const GeometryRecord& line = *p.document.geometryAt(0);
  EXPECT_EQ(line.kind, geometrykind::Line);
  EXPECT_EQ(line.id, 1);
  EXPECT_EQ(line.line.x[0], 10);
  EXPECT_EQ(line.line.y[1], 20);
  EXPECT_EQ(line.span.first_offset, 0);
  EXPECT_EQ(line.span.last_offset, 42);  // the ";"
  EXPECT_TRUE(p.callback.messages.empty()) << p.callback.allMessages();
  EXPECT_TRUE(p.callback.results.empty());
}

TEST(SyntaxChecker, FieldAndRouteOptionsFillTheirRecords) {
  Parsed p("Field #2 := { Point(1, 2) Point(50, 3) Point(10, 40) DebounceTime(1.25) "
           "ObjectSet(BoundingBox) SetRelation(Covering) };\n"
           "Route #3 := { Point(0, 5) Distance(3) Point(10, 6) Distance(200) Direction(2) "
           "MinPercentage(60) MaxGap(15) };");
  EXPECT_EQ(p.result, 0) << p.callback.allMessages();
  const GeometryRecord* field = p.document.findGeometry(2, geometrykind::Field);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->field.pointCount, 3);
  EXPECT_EQ(field->field.debounceTime, 1250u);
  EXPECT_EQ(field->field.flags, kFieldBoundingBox | kFieldCovering);
  const GeometryRecord* route = p.document.findGeometry(3, geometrykind::Route);
  ASSERT_NE(route, nullptr);
  EXPECT_EQ(route->route.pointCount, 2);
  EXPECT_EQ(route->route.distance[0], 3);
  EXPECT_EQ(route->route.distance[1], 176);  // held at the frame's width
  EXPECT_EQ(route->route.direction, 2);
  EXPECT_EQ(route->route.minPercentage, 60);
  EXPECT_EQ(route->route.maxGap, 15);
}

TEST(SyntaxChecker, OverfullDefinitionsAreNotAdded) {
  std::string field = "Field #1 := {";
  for (int i = 0; i < 17; ++i) field += " Point(" + std::to_string(i) + ", 1)";
  Parsed fieldParse(field + " };");
  EXPECT_EQ(fieldParse.document.geometryCount(), 0);

  std::string route = "Route #1 := {";
  for (int i = 0; i < 9; ++i) route += " Point(" + std::to_string(i) + ", 1) Distance(2)";
  Parsed routeParse(route + " };");
  EXPECT_EQ(routeParse.document.geometryCount(), 0);
  EXPECT_TRUE(routeParse.callback.said("Too many points defined (maximum number of points: 8).\n"))
      << routeParse.callback.allMessages();
}

TEST(SyntaxChecker, PointOutsideTheFrameIsReportedAndItsGeometryDropped) {
  Parsed p("Line #1 := { Point(200, 10) Point(20, 20) };\nLine #2 := { Point(1, 1) Point(2, 2) };");
  EXPECT_EQ(p.result, 0);
  EXPECT_EQ(p.document.geometryCount(), 1);
  EXPECT_NE(p.document.findGeometry(2, geometrykind::Line), nullptr);
  ASSERT_EQ(p.callback.messages.size(), 1u);
  EXPECT_EQ(p.callback.messages[0].text,
            "[1,14-1,28]: Point (200,10) has not valid range (Valid range: (0,0) - (176,144)).\n");
  ASSERT_FALSE(p.callback.results.empty());
  EXPECT_EQ(p.callback.results[0].text, "Point(200,10)");
}

TEST(SyntaxChecker, RangeMessageIgnoresACommaLocale) {
  if (!test_locale::setCommaNumericLocale()) GTEST_SKIP() << "no decimal-comma locale";
  Parsed p("Line #1 := { Point(200.5, 10) Point(20, 20) };");
  test_locale::restoreNumericLocale();
  EXPECT_TRUE(p.callback.said("Point (200.5,10) has not valid range")) << p.callback.allMessages();
}

TEST(SyntaxChecker, GeometryTableAndDuplicatesAreReported) {
  Parsed full(lines(20));
  EXPECT_EQ(full.document.geometryCount(), 19);
  EXPECT_TRUE(full.callback.said("maximum number of geometry objects exceeded.")) << full.callback.allMessages();

  Parsed twice(lines(1, 3) + lines(1, 3));
  EXPECT_EQ(twice.document.geometryCount(), 1);
  EXPECT_EQ(twice.result, 1);  // the rule language refuses the redefinition
  EXPECT_TRUE(twice.callback.said("redefined")) << twice.callback.allMessages();
}

TEST(SyntaxChecker, NinthTaskIsReportedAndStaysInTheText) {
  std::string script;
  for (int i = 1; i <= 9; ++i) script += task(i, "T" + std::to_string(i), "external Event #" + std::to_string(i) + " := Appeared;");
  Parsed p(script);
  EXPECT_EQ(p.result, 0) << p.callback.allMessages();
  EXPECT_EQ(p.document.taskCount(), 8);
  EXPECT_TRUE(p.callback.said("Too many tasks (max. 8)\n"));
  EXPECT_NE(std::string(p.document.scriptText()).find("\"T9\""), std::string::npos);
}

TEST(SyntaxChecker, TaskIsEnabledOnlyByAnExternalDefinition) {
  Parsed p(task(1, "on", "external Event #1 := Appeared;") + task(2, "off", "Event #2 := Appeared;") +
           task(3, "commented", "/*\nexternal Event #3 := Appeared;\n*/"));
  ASSERT_EQ(p.document.taskCount(), 3);
  EXPECT_EQ(p.document.taskAt(0).enabled(), 1);
  EXPECT_EQ(p.document.taskAt(1).enabled(), 0);
  EXPECT_EQ(p.document.taskAt(2).enabled(), 0);
  EXPECT_EQ(std::string(p.document.taskAt(2).body().c_str()), "external Event #3 := Appeared;");
  EXPECT_EQ(std::string(p.document.taskAt(0).name().c_str()), "on");
  const TextSpan& span = p.document.taskAt(0).span();
  EXPECT_EQ(span.first_offset, 0);
  EXPECT_EQ(std::string(p.document.scriptText()).substr(static_cast<std::size_t>(span.last_offset) - 4, 4), "//@}");
}

TEST(SyntaxChecker, LongTaskNameIsReportedAndCutOnACharacterBoundary) {
  Parsed ascii(task(1, std::string(31, 'n'), "external Event #1 := Appeared;"));
  ASSERT_EQ(ascii.document.taskCount(), 1);
  EXPECT_EQ(std::string(ascii.document.taskAt(0).name().c_str()), std::string(30, 'n'));
  ASSERT_TRUE(ascii.callback.said("Task name is too long (max. 30 characters).\n"));
  EXPECT_EQ(ascii.callback.messages[0].text.substr(0, 14), "[1,21-1,54]: T");

  // 29 letters and three euro signs: the name keeps the letters and one euro sign.
  const std::string euro = "\xE2\x82\xAC";
  Parsed wide(task(1, std::string(29, 'a') + euro + euro + euro, "external Event #1 := Appeared;"));
  ASSERT_EQ(wide.document.taskCount(), 1);
  EXPECT_EQ(std::string(wide.document.taskAt(0).name().c_str()), std::string(29, 'a') + euro);

  Parsed thirty(task(1, std::string(27, 'a') + euro + euro + euro, "external Event #1 := Appeared;"));
  EXPECT_TRUE(thirty.callback.messages.empty()) << thirty.callback.allMessages();
}

TEST(SyntaxChecker, IdsInUseAndRequiredLevel) {
  Parsed p("Line #1 := { Point(1, 1) Point(2, 2) };\n"
           "ColorHistogram #4 := { HSV(0, 50, 50, 10) HSV(30, 50, 50, 20) };\n"
           "Loitering #5 := { Radius(2.5) Time(10) };\n" +
           task(1, "t", "external ObjectState #2 := InsideField #1;\nSimpleState #3 := true;\n"
                        "external Event #6 := CrossedLine #1;\nexternal Counter #7 := { Event #6 };"));
  EXPECT_EQ(p.result, 1) << "the field reference is undefined: " << p.callback.allMessages();
  const IdMaskSet& ids = p.document.idMasks();
  EXPECT_EQ(ids.triple(0).mask(RuleScriptDocument::kObjectStateIds).value(), 1u << 1);
  EXPECT_EQ(ids.triple(0).mask(RuleScriptDocument::kSimpleStateIds).value(), 1u << 2);
  EXPECT_EQ(ids.triple(0).mask(RuleScriptDocument::kEventIds).value(), 1u << 5);
  EXPECT_EQ(ids.triple(1).mask(RuleScriptDocument::kLoiteringIds).value(), 1u << 4);
  EXPECT_EQ(ids.triple(1).mask(RuleScriptDocument::kCounterIds).value(), 1u << 6);
  EXPECT_EQ(ids.triple(1).mask(RuleScriptDocument::kColourHistogramIds).value(), 1u << 3);
  EXPECT_EQ(p.document.requiredLevel(), kColourRequiredLevel);
}

TEST(SyntaxChecker, ColourRangesAreMarkedAndTheLastMessageDelivered) {
  Parsed p("ColorHistogram #1 := { HSV(400, 50, 50, 10) HSV(30, 150, 120, 300) Similarity(150) };");
  std::string marked;
  for (const auto& r : p.callback.results) marked += r.text + "|";
  EXPECT_EQ(marked, "400|150|300|120||150.000000|Similarity|");
  // Later messages of a statement replace earlier ones; the rule language's own check of the
  // similarity follows the checker's.
  ASSERT_EQ(p.callback.messages.size(), 1u);
  EXPECT_EQ(p.callback.messages[0].text,
            "[1,68-1,83]: similarity not within 0-100\nsyntax error: value of Similarity is out of "
            "range in line 1\n");
  Parsed weights("ColorHistogram #1 := { HSV(0, 50, 50, 200) HSV(30, 50, 50, 100) };");
  EXPECT_EQ(weights.result, 0);
  EXPECT_TRUE(weights.callback.said("sum of weights (300) in histogram not within 0-255\n"))
      << weights.callback.allMessages();
}

TEST(SyntaxChecker, CheckRoutesValidatesEveryRoute) {
  CountingRouteValidator validator;
  RecordingSyntaxCallback callback;
  RuleScriptDocument document(176, 144);
  document.setSyntaxCallback(&callback);
  document.setRouteValidator(&validator);
  const std::string script =
      "Route #1 := { Point(0, 5) Distance(3) Point(10, 6) Distance(3) };\n"
      "Route #2 := { Point(0, 5) Distance(3) Point(10, 6) Distance(3) Point(20, 6) Distance(3) };\n"
      "Route #3 := { Point(1, 5) Distance(3) Point(10, 6) Distance(3) };";
  EXPECT_EQ(document.setScript(script.c_str(), 1), 0);
  EXPECT_EQ(validator.calls, 3);
  EXPECT_EQ(document.geometryCount(), 2);
  EXPECT_EQ(document.findGeometry(2, geometrykind::Route), nullptr);
  EXPECT_TRUE(callback.said("Invalid route!\n"));
  validator.calls = 0;
  document.setScript(script.c_str(), 0);
  EXPECT_EQ(validator.calls, 0);
  EXPECT_EQ(document.geometryCount(), 3);
}

TEST(SyntaxChecker, CounterPositionsAndCrowdFieldsBecomeRecords) {
  Parsed p("CrowdDensityEstimator #1 := { CrowdDensityField #2 };\n"
           "Counter #1 := { Appeared Text(\"Visitors\") TopLeft(12, 34) };\n"
           "Counter #2 := { Appeared Text(\"" + std::string(31, 'c') + "\") TopLeft(1, 2) };\n"
           "Counter #3 := { Disappeared };");
  EXPECT_EQ(p.result, 0) << p.callback.allMessages();
  const GeometryRecord* crowd = p.document.findGeometry(2, geometrykind::CrowdField);
  ASSERT_NE(crowd, nullptr);
  const GeometryRecord* first = p.document.findGeometry(1, geometrykind::CounterPosition);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->counter.x, 12);
  EXPECT_EQ(first->counter.y, 34);
  EXPECT_STREQ(first->counter.text, "Visitors");
  const std::string script = p.document.scriptText();
  EXPECT_EQ(script.substr(static_cast<std::size_t>(first->span.first_offset),
                          static_cast<std::size_t>(first->span.last_offset - first->span.first_offset + 1)),
            "TopLeft(12, 34)");
  const GeometryRecord* second = p.document.findGeometry(2, geometrykind::CounterPosition);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::string(second->counter.text), std::string(30, 'c'));
  EXPECT_TRUE(p.callback.said("Counter Text() is too long (max. 30 characters).\n"));
  EXPECT_EQ(p.document.findGeometry(3, geometrykind::CounterPosition), nullptr);
}

TEST(SyntaxChecker, ResolutionSetsTheFrameAndItsSpan) {
  const std::string statement = "Resolution := { Min(-1, -1) Max(1, 1) };";
  Parsed p(statement + "\nLine #1 := { Point(0, 0) Point(1, 1) };");
  EXPECT_EQ(p.result, 0) << p.callback.allMessages();
  EXPECT_TRUE(p.document.hasResolution());
  EXPECT_EQ(p.document.resolutionSpan().last_offset, static_cast<int>(statement.size()));
  EXPECT_EQ(p.document.frame().getLeft(), -1);
  EXPECT_EQ(p.document.frame().getRight(), 1);
  const GeometryRecord* line = p.document.findGeometry(1, geometrykind::Line);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->line.x[0], 88);
  EXPECT_EQ(line->line.y[0], 72);
  EXPECT_EQ(line->line.x[1], 176);

  Parsed invalid("Resolution := { Min(5, 5) Max(1, 1) };\nLine #1 := { Point(0, 0) Point(1, 1) };");
  EXPECT_FALSE(invalid.document.hasResolution());
  EXPECT_TRUE(invalid.callback.said("Resolution invalid\n")) << invalid.callback.allMessages();
}

TEST(SyntaxChecker, DegenerateFrameFailsTheParseInEitherOrder) {
  for (const char* statement : {"Resolution := { Min(10, 10) Max(10, 10) };",
                                "Resolution := { Max(10, 10) Min(10, 10) };"}) {
    Parsed p(statement);
    EXPECT_EQ(p.result, 1) << statement;
    EXPECT_FALSE(p.document.hasResolution());
    ASSERT_EQ(p.callback.messages.size(), 1u) << p.callback.allMessages();
    EXPECT_EQ(p.callback.messages[0].text.rfind("[1,1-1,43]: Resolution invalid\n", 0), 0u)
        << p.callback.allMessages();
  }
}

TEST(SyntaxChecker, SyntaxErrorFailsTheParseAndNamesItsLine) {
  Parsed p("Line #1 := { Point(1, 1) Point(2, 2) };\nLine #2 := { Point(1 1) };\nLine #3 := { Point(1, 1) Point(2, 2) };");
  EXPECT_EQ(p.result, 1);
  EXPECT_TRUE(p.callback.said("syntax error in line 2\n")) << p.callback.allMessages();
  EXPECT_NE(p.document.findGeometry(1, geometrykind::Line), nullptr);
  EXPECT_NE(p.document.findGeometry(3, geometrykind::Line), nullptr);
}

TEST(SyntaxChecker, UsesOfGeometryAreCountedPerTask) {
  Parsed p(lines(1) + "Field #2 := { Point(1, 2) Point(50, 3) Point(10, 40) };\n" +
           task(1, "a", "external Event #1 := CrossedLine #1;\nexternal ObjectState #1 := InsideField #2;") +
           task(3, "b", "external Event #2 := { EnteredField #2 where ObjectsInField #2 within (1, 5) };") +
           "external Event #3 := CrossedLine #1;");
  EXPECT_EQ(p.result, 0) << p.callback.allMessages();
  EXPECT_EQ(p.document.getGeometryRefMask(1, geometrykind::Line), (1u << 0) | (1u << 8));
  EXPECT_EQ(p.document.getGeometryRefMask(2, geometrykind::Field), (1u << 0) | (1u << 2));
  EXPECT_EQ(p.document.useCount(1, 3), 2);  // field 2 twice by task 3
  EXPECT_EQ(p.document.useCount(0, 1), 1);
}

TEST(SyntaxChecker, FramesBeyondIntegerRangeAreHeldAtItsEdges) {
  Parsed p("Resolution := { Min(-4294967296, 0) Max(4294967296, 100) };\n"
           "Line #1 := { Point(0, 200) Point(1, 1) };\n"
           "Route #2 := { Point(0, 5) Distance(3) Point(10, 6) Distance(4294967296) };");
  EXPECT_TRUE(p.callback.said("(Valid range: (-2147483648,0) - (2147483647,100))")) << p.callback.allMessages();
  EXPECT_NE(p.document.findGeometry(2, geometrykind::Route), nullptr);
}

TEST(SyntaxChecker, CounterTextOfThirtyWideCharactersIsKeptWhole) {
  std::string greek;
  for (int i = 0; i < 30; ++i) greek += "\xCE\xB1";  // 30 characters, 60 bytes
  std::string euro;
  for (int i = 0; i < 25; ++i) euro += "\xE2\x82\xAC";  // 25 characters, 75 bytes
  Parsed p("Counter #1 := { Appeared Text(\"" + greek + "\") TopLeft(1, 2) };\n"
           "Counter #2 := { Appeared Text(\"" + euro + "\") TopLeft(1, 2) };");
  EXPECT_TRUE(p.callback.messages.empty()) << p.callback.allMessages();
  ASSERT_NE(p.document.findGeometry(1, geometrykind::CounterPosition), nullptr);
  EXPECT_EQ(std::string(p.document.findGeometry(1, geometrykind::CounterPosition)->counter.text), greek);
  ASSERT_NE(p.document.findGeometry(2, geometrykind::CounterPosition), nullptr);
  EXPECT_EQ(std::string(p.document.findGeometry(2, geometrykind::CounterPosition)->counter.text), euro);
}
