/*
 * Feeds scripts through RuleScriptDocument and checks what the syntax checker leaves behind:
 * geometry records, tasks, id masks, use counts and the messages sent to a recording callback. Two
 * kinds of trouble are kept apart throughout. Some findings are reported while the parse still
 * returns 0 and at most drop the item concerned; others make it return 1, as the rule engine would
 * refuse the script. Message positions are written as line and column from 1, with an end column
 * one past the last character, whereas spans in the records are offsets from 0.
 */
#include "common/wizard/task_model/SyntaxChecker.h"

#include <gtest/gtest.h>

#include <string>

#include "common/wizard/task_model/RuleScriptDocument.h"
#include "support/CommaLocale.h"
#include "support/recording_syntax_callback.h"

namespace {

using ryl_test::RecordingSyntaxCallback;

// Runs one script on a 176 by 144 document and keeps the outcome for the checks. The callback is
// declared before the document that points to it, so it is built first and destroyed last. It must
// be set before setScript, since messages are delivered during the parse.
struct Parsed {
  RecordingSyntaxCallback callback;
  RuleScriptDocument document{176, 144};
  int result = -1;

  explicit Parsed(const std::string& script, int checkRoutes = 0) {
    document.setSyntaxCallback(&callback);
    result = document.setScript(script.c_str(), checkRoutes);
  }
};

// Unlike a bare block, this one ends with a line feed, so that blocks and statements can be joined
// directly.
std::string task(int index, const std::string& name, const std::string& body) {
  return "//@Task T:1 V:0 I:" + std::to_string(index) + " \"" + name + "\" {\n" + body + "\n//@}\n";
}

// The lines share their points and differ in their number alone; passing the same first number
// twice gives a redefinition.
std::string lines(int count, int firstId = 1) {
  std::string script;
  for (int i = 0; i < count; ++i) {
    script += "Line #" + std::to_string(firstId + i) + " := { Point(10, 10) Point(20, 20) };\n";
  }
  return script;
}


}  // namespace

// The statement has 43 characters, so the span from 0 to 42 includes the semicolon. A correct
// script must leave the callback untouched, with neither messages nor marked results.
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
           "Route #3 := { Point(0, 5) Distance(3) Point(170, 6) Distance(200) Direction(2) "
           "MinPercentage(60) MaxGap(15) };");
  EXPECT_EQ(p.result, 0) << p.callback.allMessages();
  const GeometryRecord* field = p.document.findGeometry(2, geometrykind::Field);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->field.pointCount, 3);
  // The debounce time is stored in thousandths as a whole number: 1.25 becomes 1250.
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

// Seventeen field points and nine route points are too many. The whole definition is dropped, not
// shortened, because a geometry missing its last points would have another shape than the one
// written.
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
  // The point starts in column 14 and is 14 characters long, so the end column is 28. The marked
  // result below is put together from the values, which is why it lacks the blank that the script
  // has after the comma.
  EXPECT_EQ(p.callback.messages[0].text,
            "[1,14-1,28]: Point (200,10) has not valid range (Valid range: (0,0) - (176,144)).\n");
  ASSERT_FALSE(p.callback.results.empty());
  EXPECT_EQ(p.callback.results[0].text, "Point(200,10)");
}

// Under a decimal-comma locale, number formatting that follows the locale would print 200,5 and
// make the coordinate pair unreadable. The old locale is restored before the check, so that a
// failure does not carry it into other tests.
TEST(SyntaxChecker, RangeMessageIgnoresACommaLocale) {
  if (!test_locale::setCommaNumericLocale()) GTEST_SKIP() << "no decimal-comma locale";
  Parsed p("Line #1 := { Point(200.5, 10) Point(20, 20) };");
  test_locale::restoreNumericLocale();
  EXPECT_TRUE(p.callback.said("Point (200.5,10) has not valid range")) << p.callback.allMessages();
}

TEST(SyntaxChecker, GeometryTableAndDuplicatesAreReported) {
  // Twenty lines are one more than the table takes; the first 19 stay and the last is reported.
  Parsed full(lines(20));
  EXPECT_EQ(full.document.geometryCount(), 19);
  EXPECT_TRUE(full.callback.said("maximum number of geometry objects exceeded.")) << full.callback.allMessages();

  Parsed twice(lines(1, 3) + lines(1, 3));
  EXPECT_EQ(twice.document.geometryCount(), 1);
  EXPECT_EQ(twice.result, 1);  // the rule language refuses the redefinition
  EXPECT_TRUE(twice.callback.said("redefined")) << twice.callback.allMessages();
}

// The task table holds eight. The ninth task is valid rule language, so the parse still succeeds,
// and its text is kept even though no table entry describes it.
TEST(SyntaxChecker, NinthTaskIsReportedAndStaysInTheText) {
  std::string script;
  for (int i = 1; i <= 9; ++i) script += task(i, "T" + std::to_string(i), "external Event #" + std::to_string(i) + " := Appeared;");
  Parsed p(script);
  EXPECT_EQ(p.result, 0) << p.callback.allMessages();
  EXPECT_EQ(p.document.taskCount(), 8);
  EXPECT_TRUE(p.callback.said("Too many tasks (max. 8)\n"));
  EXPECT_NE(std::string(p.document.scriptText()).find("\"T9\""), std::string::npos);
}

// Three tasks that differ in one respect: an external event, the same without the keyword, and an
// external event inside a block comment. The first alone counts as enabled. For the third, the
// body is handed out without the comment marks.
TEST(SyntaxChecker, TaskIsEnabledOnlyByAnExternalDefinition) {
  Parsed p(task(1, "on", "external Event #1 := Appeared;") + task(2, "off", "Event #2 := Appeared;") +
           task(3, "commented", "/*\nexternal Event #3 := Appeared;\n*/"));
  ASSERT_EQ(p.document.taskCount(), 3);
  EXPECT_EQ(p.document.taskAt(0).enabled(), 1);
  EXPECT_EQ(p.document.taskAt(1).enabled(), 0);
  EXPECT_EQ(p.document.taskAt(2).enabled(), 0);
  EXPECT_EQ(std::string(p.document.taskAt(2).body().c_str()), "external Event #3 := Appeared;");
  EXPECT_EQ(std::string(p.document.taskAt(0).name().c_str()), "on");
  // A task's span ends one past the closing brace, so the four characters before its last offset
  // are the end mark. A geometry span differs: its last offset is that of the semicolon itself.
  const TextSpan& span = p.document.taskAt(0).span();
  EXPECT_EQ(span.first_offset, 0);
  EXPECT_EQ(std::string(p.document.scriptText()).substr(static_cast<std::size_t>(span.last_offset) - 4, 4), "//@}");
}

// The limit of 30 counts characters, not bytes. Cutting 31 letters leaves 30, and the message
// covers the quoted name from column 21 up to 54: 31 letters and two quotes.
TEST(SyntaxChecker, LongTaskNameIsReportedAndCutOnACharacterBoundary) {
  Parsed ascii(task(1, std::string(31, 'n'), "external Event #1 := Appeared;"));
  ASSERT_EQ(ascii.document.taskCount(), 1);
  EXPECT_EQ(std::string(ascii.document.taskAt(0).name().c_str()), std::string(30, 'n'));
  ASSERT_TRUE(ascii.callback.said("Task name is too long (max. 30 characters).\n"));
  EXPECT_EQ(ascii.callback.messages[0].text.substr(0, 14), "[1,21-1,54]: T");

  // 29 letters and three euro signs: the name keeps the letters and one euro sign.
  const std::string euro = "\xE2\x82\xAC";
  // This name has 32 characters in 38 bytes, since a euro sign takes three. The 30 that are kept
  // occupy 32 bytes; a cut after 30 bytes would fall inside the first euro sign.
  Parsed wide(task(1, std::string(29, 'a') + euro + euro + euro, "external Event #1 := Appeared;"));
  ASSERT_EQ(wide.document.taskCount(), 1);
  EXPECT_EQ(std::string(wide.document.taskAt(0).name().c_str()), std::string(29, 'a') + euro);

  // Thirty characters in 36 bytes are within the limit, so nothing is reported.
  Parsed thirty(task(1, std::string(27, 'a') + euro + euro + euro, "external Event #1 := Appeared;"));
  EXPECT_TRUE(thirty.callback.messages.empty()) << thirty.callback.allMessages();
}

// Number n of a kind sets bit n - 1 in that kind's mask, for example event 6 sets bit 5. The masks
// are filled even though the script refers to an undefined field and fails, and definitions
// outside the task count like those inside.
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
  // The colour histogram raises the level that the script needs.
  EXPECT_EQ(p.document.requiredLevel(), kColourRequiredLevel);
}

// A colour that the world state cannot put into a bin, or that overflows its bin, fails the parse
// as the rule engine refuses it; the statement's message is that of its first error.
TEST(SyntaxChecker, ColourRangesAreMarkedAndTheFirstMessageDelivered) {
  // Puts several wrong values into one statement. Each is marked for the callback in the order
  // found, together with the word it belongs to, but the statement gives a single message, that of
  // hue 400.
  Parsed p("ColorHistogram #1 := { HSV(400, 50, 50, 10) HSV(30, 150, 120, 300) Similarity(150) };");
  EXPECT_EQ(p.result, 1);
  std::string marked;
  for (const auto& r : p.callback.results) marked += r.text + "|";
  EXPECT_EQ(marked, "400|HSV|150|300|120|HSV||150.000000|Similarity|");
  ASSERT_EQ(p.callback.messages.size(), 1u);
  EXPECT_EQ(p.callback.messages[0].text, "[1,24-1,44]: hue value 400 not within 0-360\n");

  // The weight is left out here; the hue is checked all the same.
  Parsed single("ColorHistogram #1 := { HSV(400,0,100) };");
  EXPECT_EQ(single.result, 1);
  EXPECT_TRUE(single.callback.said("hue value 400 not within 0-360\n")) << single.callback.allMessages();

  // Weights of different bins may sum beyond 255; one bin may not.
  Parsed weights("ColorHistogram #1 := { HSV(0, 50, 50, 200) HSV(30, 50, 50, 100) };");
  // Hues 0 and 30 fall into different bins, so the sum of 300 is worth a message but does not
  // break the script. With hues 0 and 5 below, both weights land in one bin and the same sum fails
  // the parse.
  EXPECT_EQ(weights.result, 0);
  EXPECT_TRUE(weights.callback.said("sum of weights (300) in histogram not within 0-255\n"))
      << weights.callback.allMessages();
  Parsed oneBin("ColorHistogram #1 := { HSV(0, 50, 50, 200) HSV(5, 50, 50, 100) };");
  EXPECT_EQ(oneBin.result, 1);
  ASSERT_EQ(oneBin.callback.messages.size(), 1u);
  // The sum has to follow directly behind the position, so that the message opens with this
  // finding and not with some other text.
  EXPECT_EQ(oneBin.callback.messages[0].text.find("sum of weights (300) in histogram not within 0-255\n"),
            oneBin.callback.messages[0].text.find("]: ") + 3);
}

// Route 2 has a corridor of no width at its first point, and route 3 turns back on itself with a
// corridor too wide for the turn. Both fail the parse whatever the flag says; checkRoutes decides
// whether their records are dropped (1) or kept (0). Routes 1 and 4 show that the neighbours are
// unaffected.
TEST(SyntaxChecker, RouteWhoseCorridorCannotBeBuiltFailsTheParse) {
  const std::string script =
      "Route #1 := { Point(0, 5) Distance(3) Point(10, 6) Distance(3) };\n"
      "Route #2 := { Point(0, 5) Distance(0) Point(10, 6) Distance(3) };\n"
      "Route #3 := { Point(10, 70) Distance(60) Point(170, 70) Distance(60) Point(10, 72) Distance(60) };\n"
      "Route #4 := { Point(1, 5) Distance(3) Point(10, 6) Distance(3) };";
  for (const int checkRoutes : {1, 0}) {
    Parsed p(script, checkRoutes);
    EXPECT_EQ(p.result, 1) << checkRoutes;
    EXPECT_NE(p.document.findGeometry(1, geometrykind::Route), nullptr);
    EXPECT_NE(p.document.findGeometry(4, geometrykind::Route), nullptr);
    EXPECT_EQ(p.document.findGeometry(2, geometrykind::Route) != nullptr, checkRoutes == 0);
    EXPECT_EQ(p.document.findGeometry(3, geometrykind::Route) != nullptr, checkRoutes == 0);
    ASSERT_EQ(p.callback.messages.size(), 2u) << p.callback.allMessages();
    EXPECT_EQ(p.callback.messages[0].text, "Invalid route!\n");
    EXPECT_EQ(p.callback.messages[1].text, "Invalid route!\n");
  }
}

// The crowd record carries the number of the field, 2, not that of its estimator, 1. A counter
// gets a position record under its own number if it has a TopLeft; counter 3 has none and so gets
// no record.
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
  // The span covers the TopLeft option alone and not the whole counter statement; both offsets are
  // inclusive, hence the + 1 for the length.
  EXPECT_EQ(script.substr(static_cast<std::size_t>(first->span.first_offset),
                          static_cast<std::size_t>(first->span.last_offset - first->span.first_offset + 1)),
            "TopLeft(12, 34)");
  // The text of 31 letters is shortened to 30 and reported, while the record itself is kept.
  const GeometryRecord* second = p.document.findGeometry(2, geometrykind::CounterPosition);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(std::string(second->counter.text), std::string(30, 'c'));
  EXPECT_TRUE(p.callback.said("Counter Text() is too long (max. 30 characters).\n"));
  EXPECT_EQ(p.document.findGeometry(3, geometrykind::CounterPosition), nullptr);
}

// Coordinates are read in the script's own frame and stored in pixels. With a frame from -1 to 1,
// x = 0 lies halfway and becomes 88 of 176, y = 0 becomes 72 of 144, and x = 1 reaches the right
// edge at 176.
TEST(SyntaxChecker, ResolutionSetsTheFrameAndItsSpan) {
  const std::string statement = "Resolution := { Min(-1, -1) Max(1, 1) };";
  Parsed p(statement + "\nLine #1 := { Point(0, 0) Point(1, 1) };");
  EXPECT_EQ(p.result, 0) << p.callback.allMessages();
  EXPECT_TRUE(p.document.hasResolution());
  // Equal to the statement's length, so this span ends one past the semicolon, as a task's span
  // does past its brace.
  EXPECT_EQ(p.document.resolutionSpan().last_offset, static_cast<int>(statement.size()));
  EXPECT_EQ(p.document.frame().getLeft(), -1);
  EXPECT_EQ(p.document.frame().getRight(), 1);
  const GeometryRecord* line = p.document.findGeometry(1, geometrykind::Line);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->line.x[0], 88);
  EXPECT_EQ(line->line.y[0], 72);
  EXPECT_EQ(line->line.x[1], 176);

  // Here the minimum lies above the maximum; the frame is reported and not taken over.
  Parsed invalid("Resolution := { Min(5, 5) Max(1, 1) };\nLine #1 := { Point(0, 0) Point(1, 1) };");
  EXPECT_FALSE(invalid.document.hasResolution());
  EXPECT_TRUE(invalid.callback.said("Resolution invalid\n")) << invalid.callback.allMessages();
}

// Equal corners give a frame without extent, on which no coordinate could be scaled. Both orders
// are tried because the check must not depend on which corner is read last.
TEST(SyntaxChecker, DegenerateFrameFailsTheParseInEitherOrder) {
  for (const char* statement : {"Resolution := { Min(10, 10) Max(10, 10) };",
                                "Resolution := { Max(10, 10) Min(10, 10) };"}) {
    Parsed p(statement);
    EXPECT_EQ(p.result, 1) << statement;
    EXPECT_FALSE(p.document.hasResolution());
    ASSERT_EQ(p.callback.messages.size(), 1u) << p.callback.allMessages();
    // rfind with start 0 can match at the beginning alone, so this asks whether the message starts
    // with the given text. The statement has 42 characters, which puts the end column at 43.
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

// Uses are kept as one bit per task: task 1 is bit 0 and task 3 is bit 2, by index and not by
// position in the text. A use outside the tasks, like event 3 at the end, goes to bit 8, past the
// bits of tasks 1 to 8.
TEST(SyntaxChecker, UsesOfGeometryAreCountedPerTask) {
  Parsed p(lines(1) + "Field #2 := { Point(1, 2) Point(50, 3) Point(10, 40) };\n" +
           task(1, "a", "external Event #1 := CrossedLine #1;\nexternal ObjectState #1 := InsideField #2;") +
           task(3, "b", "external Event #2 := { EnteredField #2 where ObjectsInField #2 within (1, 5) };") +
           "external Event #3 := CrossedLine #1;");
  EXPECT_EQ(p.result, 0) << p.callback.allMessages();
  EXPECT_EQ(p.document.getGeometryRefMask(1, geometrykind::Line), (1u << 0) | (1u << 8));
  EXPECT_EQ(p.document.getGeometryRefMask(2, geometrykind::Field), (1u << 0) | (1u << 2));
  // The first argument is the position in the geometry table, so 1 is field 2; the second is the
  // task's index. EnteredField and ObjectsInField count separately, although the mask shows a
  // single bit.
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

// Both texts are within the 30 characters allowed although they take 60 and 75 bytes. The record's
// buffer has to hold the full byte length, otherwise the text would be cut or end in half a
// character.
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

// A failed parse always tells why, also where the parser ended without a statement to end (the
// end of the text, nesting beyond its stack), and a message found before a syntax error in the
// same statement is delivered first.
TEST(SyntaxChecker, FailedParseAlwaysDeliversItsMessage) {
  // Three hundred nested parentheses make the parser give up in the middle of an expression,
  // before any statement has ended.
  std::string deep = "external ObjectState #1 := ";
  deep += std::string(300, '(') + "true" + std::string(300, ')') + ";";
  const struct {
    std::string script;
    std::string first;
  } cases[] = {
      {"Resolution := { Min(0,0) Max(176,144) };\nfoo\n", "[2,1-2,4]: syntax error in line 2\n"},
      {"Line #1 := { Point(1, 1) Point(2, 2) };\nfoo\n", "[2,1-2,4]: syntax error in line 2\n"},
      {deep, "syntax error in line 1\n"},
      {"ColorHistogram #1 := { HSV(400, 50, 50, 10) } foo;", "hue value 400 not within 0-360\n"},
  };
  for (const auto& c : cases) {
    Parsed p(c.script);
    EXPECT_EQ(p.result, 1) << c.script;
    ASSERT_FALSE(p.callback.messages.empty()) << c.script;
    // Looks for the text anywhere in the first message, since some cases state the position and
    // others leave it out.
    EXPECT_NE(p.callback.messages[0].text.find(c.first), std::string::npos) << p.callback.allMessages();
  }
  // The hue error is found before the stray word, and the syntax error must not replace it: both
  // arrive, in the order found.
  Parsed last("ColorHistogram #1 := { HSV(400, 50, 50, 10) } foo;");
  ASSERT_EQ(last.callback.messages.size(), 2u) << last.callback.allMessages();
  EXPECT_NE(last.callback.messages[1].text.find("syntax error in line 1\n"), std::string::npos);
}

// The world state holds 512 bytes of state per object and numbers crowd estimators up to 16:
// a script beyond them fails as the rule engine fails to write it.
TEST(SyntaxChecker, ComponentsBeyondTheWorldStatesBudgetFailTheParse) {
  const auto loiterings = [](int count) {
    std::string script;
    for (int i = 1; i <= count; ++i) {
      script += "Loitering #" + std::to_string(i) + " := { Radius(2) Time(10) };\n";
    }
    return script;
  };
  EXPECT_EQ(Parsed(loiterings(8)).result, 0);
  Parsed nine(loiterings(9));
  EXPECT_EQ(nine.result, 1);
  EXPECT_TRUE(nine.callback.said("Error could not create geometry component loitering detector 9\n"))
      << nine.callback.allMessages();

  // Mixes three detectors with four fields, four lines and four routes. Three detectors fit easily
  // on their own, so the failure shows that the kinds of geometry draw on one shared budget.
  std::string mix = loiterings(3);
  for (int i = 1; i <= 4; ++i) {
    const std::string n = std::to_string(i);
    const std::string y = std::to_string(10 * i);
    mix += "Field #" + n + " := { Point(1, " + y + ") Point(50, " + y + ") Point(10, " + std::to_string(10 * i + 5) + ") };\n";
    mix += "Line #" + n + " := { Point(1, " + y + ") Point(50, " + y + ") };\n";
    mix += "Route #" + n + " := { Point(1, " + y + ") Distance(3) Point(150, " + y + ") Distance(3) };\n";
  }
  Parsed full(mix);
  EXPECT_EQ(full.result, 1);
  EXPECT_TRUE(full.callback.said("Error could not create geometry component")) << full.callback.allMessages();

  // The number decides here and not the count: a single estimator numbered 17 is refused.
  EXPECT_EQ(Parsed("CrowdDensityEstimator #16 := { CrowdDensityField #1 };").result, 0);
  EXPECT_EQ(Parsed("CrowdDensityEstimator #17 := { CrowdDensityField #1 };").result, 1);
}

// A 6.x script without a frame of its own is read in the normalised space, which is no image
// size: its routes are built at the size of the analysed image, as the world state builds them.
TEST(SyntaxChecker, RoutesOfANormalisedScriptAreBuiltAtTheImagesSize) {
  const char* script = "Route #1 := { Point(32700, 100) Distance(1000) Point(32700, 30000) Distance(1000) };";
  RuleScriptDocument d(704, 576);
  // Sets the space in which coordinates are read, while the image keeps its 704 by 576. The point
  // at x = 32700 then lies near pixel 702, and the corridor of 1000 shrinks to some 21 pixels.
  d.setResolution(32768, 32768);
  EXPECT_EQ(d.imageWidth(), 704);
  EXPECT_EQ(d.setScript(script, 0), 0);  // corners within 16 bits at 704 x 576
  // Without a frame of its own this document takes the coordinates as pixels. From x = 32700 even
  // half of the 1000 leads past 32767, the largest 16-bit value, so the corridor cannot be built.
  RuleScriptDocument huge(32767, 32767);
  EXPECT_EQ(huge.setScript(script, 0), 1);  // at that size the corridor leaves the 16-bit corners
}
