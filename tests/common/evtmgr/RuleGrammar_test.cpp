// The rule-language grammar, through an action object that records every action it receives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/evtmgr/ParserLock.h"
#include "common/evtmgr/RuleScanner.h"
#include "recording_actions.h"

namespace {

using Calls = std::vector<std::string>;

// Feeds rule texts to the grammar and checks which actions it calls, in what order and with which
// arguments. The recorder turns every action into a string such as "CreateLine(1,h6,h7,h11)" and
// collects syntax errors separately. In the full call lists a handle's number is the place of the
// call that returned it, so h6 comes from the sixth call, and 0 stands for no handle. The guard is
// a member declared before the recorder, so it lives through the whole test, including the extra
// recorders that tests create locally.
class RuleGrammar : public ::testing::Test {
 protected:
  int parse(const std::string& text) { return actions.parse(text.c_str()); }

  C_ParserLockGuard lock;
  RecordingActions actions;
};

TEST_F(RuleGrammar, EmptyTextsAndTaskMarkers) {
  for (const char* text : {"", "  // only a comment\n/* and a block */\n"}) {
    // A new recorder for each text keeps the calls of the previous one out of the comparison.
    RecordingActions a;
    EXPECT_EQ(a.parse(text), 0);
    EXPECT_EQ(a.calls, Calls{"EmptyScript()"}) << text;
  }
  // A task marker counts as a statement without a definition: it passes 0 on, yet FirstStatement
  // still returns h2, which the closing marker's NextStatement continues.
  EXPECT_EQ(parse("//@Task T:4 V:1 I:2 \"Guard\" {\n//@}\n"), 0);
  EXPECT_EQ(actions.calls, (Calls{"BeginTask(1,4,1,2,Guard)", "FirstStatement(0)", "EndTask(2)",
                                  "NextStatement(h2,0)", "EndScript(h4)"}));
}

// One script through every stage, with the handles that flow from action to action.
TEST_F(RuleGrammar, FrameAndLineInOrder) {
  EXPECT_EQ(parse("Resolution := { Min(0,0) Max(352,288) };\n"
                  "Line #1 := { Point(10, 20) Point(30.5, 40) DebounceTime(0.5) Direction(1) };\n"),
            0);
  // Shows how lists are built: the first AddLineOption gets 0 as its list, and the next one gets
  // the h9 that the first returned. CreateLine then takes both points, h6 and h7, and the finished
  // option list h11. The debounce time of 0.5 seconds arrives as 500 milliseconds.
  EXPECT_EQ(actions.calls,
            (Calls{"SetResolutionMin(0,0)", "FirstResolutionItem(h1)", "SetResolutionMax(352,288)",
                   "NextResolutionItem(h2,h3)", "SetResolution(h4)", "AddPoint(10,20)",
                   "AddPoint(30.5,40)", "SetDebounceTime(500)", "AddLineOption(0,h8)",
                   "SetDirection(1)", "AddLineOption(h9,h10)", "CreateLine(1,h6,h7,h11)",
                   "AddGeometryDefinition(h12)", "FirstStatement(h13)", "EndScript(h14)"}));
  // A result of 0 is not enough, because the parser also returns 0 after recovering from a bad
  // statement.
  EXPECT_TRUE(actions.syntaxErrors.empty());
}

struct ValidityCase {
  const char* text;
  bool valid;
};

TEST_F(RuleGrammar, ShapesOfDefinitions) {
  // Pairs of near-identical texts mark the limits: a line takes exactly two points, a field at
  // least three, and a route at least two with a distance after each. A color histogram needs a
  // color, and a resolution must come before the other definitions.
  const ValidityCase cases[] = {
      {"Line #1 := { Point(1,1) Point(2,2) };", true},
      {"Line #1 := { Point(1,1) };", false},
      {"Line #1 := { Point(1,1) Point(2,2) Point(3,3) };", false},
      {"Field #1 := { Point(1,1) Point(2,2) Point(3,3) ObjectSet(BoundingBox) "
       "SetRelation(Covering) "
       "DebounceTime(1) PTZ(1,2,3) };",
       true},
      {"Field #1 := { Point(1,1) Point(2,2) };", false},
      {"Route #1 := { Point(1,1) Distance(2.5) Point(2,2) Distance(1) MaxGap(10) MinPercentage(50) "
       "Direction(2) };",
       true},
      // A route's debounce time stands between its points and its options.
      {"Route #1 := { Point(1,1) Distance(2) Point(2,2) Distance(1) DebounceTime(1.5) "
       "Direction(1) MaxGap(10) };",
       true},
      {"Route #1 := { Point(1,1) Distance(2) Point(2,2) Distance(1) Direction(1) "
       "DebounceTime(1.5) };",
       false},
      {"Route #1 := { Point(1,1) Distance(2) };", false},
      {"Route #1 := { Point(1,1) Distance(2) Point(2,2) };", false},
      {"FlowDetector #1 := {};", true},
      {"FlowDetector #1 := { Direction(10, 20) Direction(30, 40) Velocity(1, *) Activity(*, 50) "
       "Field #2 };",
       true},
      {"FlowDetector #1 := { CounterFlow(2, 30) Field #2 };", true},
      {"MotionDetector #1 := { Activity(1, 2) Size(0.5, *) Field #1 };", true},
      {"BestFaceDetector #1 := { MinConfidence(50) MinScore(*) Size(1, 2) };", true},
      {"CrowdDensityEstimator #1 := { Activity(1, 3) CrowdDensityField #2 SmoothingTime(2) };",
       true},
      {"CrowdDensityEstimator #1 := { DebounceTime(2) };", true},
      {"ColorHistogram #1 := { HSV(1,2,3) HSV(4,5,6,7) Similarity(80) Outlier(5) };", true},
      {"ColorHistogram #1 := { Similarity(80) };", false},
      {"Loitering #1 := { Radius(2) Time(3) };", true},
      {"Resolution := { Max(1,1) };\nLine #1 := { Point(1,1) Point(2,2) };", true},
      {"Line #1 := { Point(1,1) Point(2,2) };\nResolution := { Max(1,1) };", false},
      // A frame alone is a script without definitions.
      {"Resolution := { Max(1,1) };", true},
      {"Event #1 := Appeared", false},
      {"external Counter #1 := { Event #1 within (1, *) };", true},
      {"Counter #1 := { Appeared Text(\"\") };", false},
      {"SimpleState #1 := select;", false},
      {"ObjectState #1 := Velocity = 1;", false},
      {"Event #1 := { Appeared where };", false},
      {"Event #1 := { Appeared };", true},
  };
  for (const ValidityCase& c : cases) {
    RecordingActions a;
    a.parse(c.text);
    // Validity is read from the recorded errors rather than from the result of parse, which can be
    // 0 in spite of an error. The text is printed to identify the failing case.
    EXPECT_EQ(a.syntaxErrors.empty(), c.valid) << c.text;
  }
}

TEST_F(RuleGrammar, NumberRecordsAndBounds) {
  EXPECT_EQ(parse("FlowDetector #3 := { Velocity(*, *) Activity(2, 5.5) };"
                  "MotionDetector #1 := { Size(-1, 2) };"
                  "BestFaceDetector #1 := { MinConfidence(*) MinScore(0.25) };"
                  "FlowDetector #4 := { CounterFlow(5, 2.5) };"),
            0);
  // Number records appear as kind:value, with 1 for integers, 2 for negative ones and 3 for
  // floats. A star has no value and its kind depends on its place: 20 as a lower bound or a
  // minimum, 19 as an upper bound.
  for (const char* call :
       {"SetVelocityRange(20:0,19:0)", "SetActivityRange(1:2,3:5.5)", "CreateFlowDetector(3)",
        "SetSizeRange(2:-1,1:2)", "SetMinConfidence(20:0)", "SetMinScore(3:0.25)",
        "CreateCounterFlowDetector(4,1:5,3:2.5)"}) {
    EXPECT_TRUE(actions.called(call)) << call;
  }
}

TEST_F(RuleGrammar, DetectorValues) {
  EXPECT_EQ(
      parse("Loitering #2 := { Radius(1.5) Time (2.25) };"
            "ColorHistogram #1 := { HSV(10,20,30) HSV(1,2,3,4) Similarity(80.5) Outlier(1000) };"
            "CrowdDensityEstimator #1 := { CrowdDensityField #3 SmoothingTime(2) };"),
      0);
  // Values arrive already converted. Radius 1.5 becomes 150 hundredths, time 2.25 becomes 2250
  // milliseconds and similarity 80.5 becomes 8050. Outlier 1000 would be 100000 hundredths and is
  // held at 65535. An HSV color with three values gets 1 as its fourth.
  for (const char* call :
       {"CreateLoitering(2,150,2250)", "SetHistogramColorHsv(10,20,30,1)", "BeginColorList(h4)",
        "SetHistogramColorHsv(1,2,3,4)", "AddHistogramColor(h5,h6)", "SetHistogramOption(316,8050)",
        "SetHistogramOption(317,65535)", "CreateColorHistogram(1,h7,h11)",
        "SetCrowdDensityField(3)", "SetSmoothingTime(2000)", "CreateCrowdDensityEstimator(1)"}) {
    EXPECT_TRUE(actions.called(call)) << call;
  }
}

TEST_F(RuleGrammar, EventsAndExternalFlag) {
  EXPECT_EQ(parse("external Event #1 := Appeared;\nEvent #2 := CrossedLine #3 or BestFace #4;\n"
                  "Event #3 := OnSet ObjectState #5;\nEvent #4 := Merged;"),
            0);
  EXPECT_TRUE(actions.called("CreateObjectEvent(9)"));
  // The last argument is the external flag: 1 here, and 0 for event 2, which lacks the keyword.
  EXPECT_TRUE(actions.called("CreateEvent(2,1,h1,1)"));
  // Both sides of "or" are built first, as h5 and h6; their union h7 is what CreateEvent receives
  // below.
  EXPECT_TRUE(actions.called("CreateOrEvent(h5,h6)"));
  EXPECT_TRUE(actions.called("CreateEvent(2,2,h7,0)"));
  // The 128 is the same number that CreateState receives for an ObjectState definition.
  EXPECT_TRUE(actions.called("CreateStateChangeEvent(1,128,5)"));
  EXPECT_TRUE(actions.called("CreateObjectEvent(6)"));
}

TEST_F(RuleGrammar, BeforeBlocks) {
  // The interval arrives in milliseconds, so 10 becomes 10000, and an open end becomes 4294967295.
  // "not" only sets the fourth argument to 1. Leaving the interval out gives 0 and 0, the same as
  // an explicit (0, 0) would.
  const struct {
    const char* text;
    const char* call;
  } cases[] = {
      {"Event #1 := { Appeared before (0, 10) Disappeared };",
       "CreateBeforeEvent(h1,0,10000,0,h2,0,0)"},
      {"Event #1 := { Appeared not before (0.5, *) Disappeared };",
       "CreateBeforeEvent(h1,500,4294967295,1,h2,0,0)"},
      {"Event #1 := { Appeared before Disappeared };", "CreateBeforeEvent(h1,0,0,0,h2,0,0)"},
  };
  for (const auto& c : cases) {
    RecordingActions a;
    EXPECT_EQ(a.parse(c.text), 0);
    EXPECT_TRUE(a.called(c.call)) << c.text;
  }
  // The scope of the where part comes between the second event and the condition.
  EXPECT_EQ(parse("Event #1 := { Merged before Disappeared where InsideField #2 (second.oid) };"),
            0);
  // The tuple types are taken from the two events, 6 and 10, and the count is 2 before the
  // condition is built. "second.oid" then becomes reference 2, and the condition h7 fills the slot
  // that is 0 in the cases without a where part.
  EXPECT_EQ(actions.calls,
            (Calls{"CreateObjectEvent(6)", "CreateObjectEvent(10)", "SetFirstTupleType(te6)",
                   "SetSecondTupleType(te10)", "SetTupleCount(2)", "CreateAttributeRef(2,oid)",
                   "CreateInsideAreaExpr(2,h6)", "CreateBeforeEvent(h1,0,0,0,h2,h7,0)",
                   "CreateEvent(2,1,h8,0)", "AddEventDefinition(h9)", "FirstStatement(h10)",
                   "EndScript(h11)"}));
}

TEST_F(RuleGrammar, WhereBlocksAndStateScopes) {
  EXPECT_EQ(parse("Event #1 := { EnteredField #1 where HasClass(Person Car) };\n"
                  "ObjectState #2 := InsideField #1;"),
            0);
  // With a single event the second tuple type is 0 and the count is 1. An object state sets its
  // scope too, before its condition is read. The two class names reach the action as one number,
  // 5, and InsideField without an attribute in parentheses passes 0 as its reference.
  EXPECT_EQ(actions.calls,
            (Calls{"CreateBasicEvent(16,1)", "SetTupleCount(1)", "SetFirstTupleType(te16)",
                   "SetSecondTupleType(0)", "CreateHasClassExpr(5)", "CreateWhereEvent(h1,h5,0)",
                   "CreateEvent(2,1,h6,0)", "AddEventDefinition(h7)", "FirstStatement(h8)",
                   "SetFirstTupleType(ts128)", "SetSecondTupleType(0)", "SetTupleCount(1)",
                   "CreateInsideAreaExpr(1,0)", "CreateState(128,2,h13,0)",
                   "AddStateDefinition(h14)", "NextStatement(h9,h15)", "EndScript(h16)"}));
}

TEST_F(RuleGrammar, PrecedenceAndGrouping) {
  EXPECT_EQ(parse("SimpleState #1 := true and false or true;"), 0);
  // "and" binds tighter than "or", so h4 and h5 are joined first and the result h6 goes into the
  // "or". Numbering starts at h4 because calls outside this filter took the first three handles.
  EXPECT_EQ(
      actions.callsTo("Create"),
      (Calls{"CreateConstCondition(1)", "CreateConstCondition(0)", "CreateAndCondition(h4,h5)",
             "CreateConstCondition(1)", "CreateOrCondition(h6,h7)", "CreateState(129,1,h8,0)"}));
  RecordingActions notAnd;
  EXPECT_EQ(notAnd.parse("SimpleState #1 := not true and false;"), 0);
  // "not" applies to the first constant only; if it covered the whole "and", CreateNotCondition
  // would come last, just before CreateState.
  EXPECT_EQ(notAnd.callsTo("Create"),
            (Calls{"CreateConstCondition(1)", "CreateNotCondition(h4)", "CreateConstCondition(0)",
                   "CreateAndCondition(h5,h6)", "CreateState(129,1,h7,0)"}));
  RecordingActions sums;
  EXPECT_EQ(sums.parse("SimpleState #1 := (1 - 2) + 3 == Counter #2 + ObjectsOnScreen;"), 0);
  // Parentheses cause no call of their own; they only show in the order. Both sums are complete,
  // as h8 and h11, before the comparison joins them.
  EXPECT_EQ(sums.callsTo("Create"),
            (Calls{"CreateConstExpr(1:1)", "CreateConstExpr(1:2)", "CreateSubExpr(h4,h5)",
                   "CreateConstExpr(1:3)", "CreateAddExpr(h6,h7)", "CreateCounterExpr(135,2)",
                   "CreateStateExpr(133,0)", "CreateAddExpr(h9,h10)", "CreateEqualExpr(h8,h11)",
                   "CreateState(129,1,h12,0)"}));
  RecordingActions chain;
  EXPECT_EQ(chain.parse("SimpleState #1 := 1 - 2 + 3 != 0;"), 0);
  // Equal operators group from the left: 1 - 2 is built as h6 and then 3 is added, giving 2.
  // Grouping from the right would give 1 - (2 + 3) = -4.
  EXPECT_TRUE(chain.called("CreateSubExpr(h4,h5)"));
  EXPECT_TRUE(chain.called("CreateAddExpr(h6,h7)"));
}

TEST_F(RuleGrammar, ConditionAtoms) {
  // One long "and" chain covers many kinds of condition in a single parse. The range (350, 10) has
  // its lower bound above its upper one, and the grammar passes it on unchanged.
  EXPECT_EQ(parse("ObjectState #1 := InsideField #1 (oid) and IsLoitering #2 and SimilarToColor #3 "
                  "(first.oid) and ObjectState #4 and SimpleState #4 and HasFace and "
                  "HadClass(Face) and DetectedFlow #5 and DetectedMotion #6 and "
                  "EstimatedCrowdDensity #7 and SignalLoss and ObjectsInField #8 within (1, *) and "
                  "Direction (oid) within (350, 10) and Certainty != 2.5;"),
            0);
  // A plain "oid" becomes reference 0 and "first.oid" becomes 1; conditions written without an
  // attribute pass 0 instead of a handle.
  for (const char* call :
       {"CreateAttributeRef(0,oid)", "CreateInsideAreaExpr(1,h4)", "CreateIsLoiteringExpr(2,0)",
        "CreateAttributeRef(1,oid)", "CreateObjectStateExpr(4,0)", "CreateSimpleStateExpr(4)",
        "CreateHasAttributeExpr(5,0)", "CreateHadClassExpr(128)", "CreateDetectedFlowExpr(5)",
        "CreateDetectedMotionExpr(6)", "CreateCrowdDensityExpr(7)", "CreateVideoErrorExpr(7)",
        "CreateStateExpr(132,8)", "CreateRange(1:1,19:0)", "CreateRange(1:350,1:10)",
        "CreateConstExpr(3:2.5)"}) {
    EXPECT_TRUE(actions.called(call)) << call;
  }
  // The counts cover what single calls cannot: the two "within" conditions are ObjectsInField and
  // Direction, and the two attributes are Direction and Certainty.
  EXPECT_EQ(actions.callsTo("CreateWithinExpr").size(), 2u);
  EXPECT_EQ(actions.callsTo("CreateAttributeExpr").size(), 2u);
  EXPECT_EQ(actions.callsTo("CreateNotEqualExpr").size(), 1u);
}

TEST_F(RuleGrammar, Counters) {
  EXPECT_EQ(
      parse("external Counter #1 := { Event #2 within (0, 10) Mode(Wraparound) Text(\"People\") "
            "TopLeft(1.5, 2) RGB(1, 2, 300) TimeInterval(5) };\n"
            "Counter #2 := { Counter #1 + Counter #3 };"),
      0);
  // The color value 300 keeps only its low byte, 300 - 256 = 44. The time interval stays 5 and is
  // not turned into milliseconds, unlike the debounce times. The last argument of SetCounterState
  // is 1 for the external counter, while the counter built from an expression passes 0.
  for (const char* call :
       {"CreateBasicEvent(2,2)", "BeginCounterOptions()", "CreateRange(1:0,1:10)",
        "CreateLimitOption(h3)", "SetCounterMode(1)", "SetCounterText(People)",
        "SetCounterPosition(1.5,2)", "SetCounterColor(1,2,44)", "SetTimeInterval(5)",
        "SetCounterState(1,h1,1)", "CreateCounterExpr(135,1)", "CreateCounterExpr(135,3)",
        "SetCounterExpr(2,h30,0)"}) {
    EXPECT_TRUE(actions.called(call)) << call;
  }
  // The first script writes six options, and its "within" limit is one of them. The second script
  // has none, so it adds nothing to these totals.
  EXPECT_EQ(actions.callsTo("CounterOption").size(), 6u);
  EXPECT_EQ(actions.callsTo("CounterDisplayOption").size(), 3u);
  EXPECT_EQ(actions.callsTo("AddCounterOption").size(), 6u);
}

TEST_F(RuleGrammar, BadStatementIsSkippedToItsSemicolon) {
  // The error is dropped at the semicolon of the first line, so the second statement is parsed
  // normally and the result is still 0.
  EXPECT_EQ(parse("Line #1 := { bad stuff };\nEvent #2 := Appeared;\n"), 0);
  ASSERT_EQ(actions.syntaxErrors.size(), 1u);
  EXPECT_EQ(actions.syntaxErrors[0].rfind("1:", 0), 0u) << actions.syntaxErrors[0];
  EXPECT_NE(actions.syntaxErrors[0].find("syntax error"), std::string::npos);
  EXPECT_EQ(actions.callsTo("SyntaxErrorAt"), Calls{"SyntaxErrorAt(1)"});
  EXPECT_TRUE(actions.called("CreateEvent(2,2,h3,0)"));
  // No line may be created from the statement that was skipped.
  EXPECT_FALSE(actions.callsTo("CreateLine").size());
}

TEST_F(RuleGrammar, SyntaxErrorIsReportedAtTheUnexpectedToken) {
  parse("Event #1 := Appeared\n  Line #2 := { Point(1,1) Point(2,2) };");
  ASSERT_FALSE(actions.syntaxErrors.empty());
  EXPECT_EQ(actions.syntaxErrors[0].substr(0, 4), "2:3 ");
  EXPECT_NE(actions.syntaxErrors[0].find("unexpected LINE"), std::string::npos);
}

TEST_F(RuleGrammar, DeepNestingRunsOutOfStackCleanly) {
  const std::string deepParens =
      "SimpleState #1 := " + std::string(300, '(') + "true" + std::string(300, ')') + ";";
  // A Bison parser returns 2 when its stack cannot grow further, as opposed to 1 for a syntax
  // error it could not recover from.
  EXPECT_EQ(parse(deepParens), 2);
  ASSERT_FALSE(actions.syntaxErrors.empty());
  EXPECT_NE(actions.syntaxErrors.back().find("memory exhausted"), std::string::npos);

  // A chain of "not" fills the stack without any parentheses, because no "not" can be reduced
  // before its operand has been read.
  std::string deepNots = "SimpleState #1 := ";
  for (int i = 0; i < 300; ++i) deepNots += "not ";
  RecordingActions a;
  EXPECT_EQ(a.parse((deepNots + "true;").c_str()), 2);
  // Nesting within the stacks parses.
  RecordingActions b;
  // Sixty levels must still work, so the limit cannot be lowered beneath that unnoticed.
  EXPECT_EQ(
      b.parse(("SimpleState #1 := " + std::string(60, '(') + "true" + std::string(60, ')') + ";")
                  .c_str()),
      0);
  EXPECT_TRUE(b.syntaxErrors.empty());
}

// Actions see the location of the rule being reduced in the global parse position.
class PositionActions : public RecordingActions {
 public:
  std::vector<int> eventLines;
  // Reads the position during the call, since it changes with later rules, and then forwards to
  // the recorder so that call strings and handle numbers stay as usual.
  T_ParserHandle CreateEvent(std::uint32_t k, std::uint32_t n, T_ParserHandle x,
                             std::uint32_t e) override {
    eventLines.push_back(ParserGlobalPosition().first_line);
    return RecordingActions::CreateEvent(k, n, x, e);
  }
};

TEST_F(RuleGrammar, ActionsSeeTheirRulesFirstLine) {
  PositionActions a;
  EXPECT_EQ(a.parse("\n\nEvent #1 :=\n Appeared;\n\n  external Event #2 := Merged;\n\n"
                    "Event #3 := Split;"),
            0);
  // The third definition starts at "Event", not at the end of the statement before it.
  EXPECT_EQ(a.eventLines, (std::vector<int>{3, 6, 8}));
}

}  // namespace
