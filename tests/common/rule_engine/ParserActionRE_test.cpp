// The rule-engine builder: scripts of every task kind through both passes, the condition
// memory they take, and the errors it reports with their texts and lines, including the
// refusals that make a script fail instead of compiling with silent defaults.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "builder_harness.h"
#include "common/evtmgr/RuleParser.h"
#include "common/evtmgr/RuleScanner.h"
#include "common/rule_engine/CondNode.h"
#include "common/rule_engine/MMgrRuleStates.h"
#include "common/rule_engine/NumNode.h"
#include "common/rule_engine/OperatorNode.h"
#include "common/rule_engine/State.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "support/VCDTraceCapture.h"

namespace {

using ryl_test::BlockEntry;
using ryl_test::buildScript;
using ryl_test::FakeGeometryComponent;

// A script with a task of every kind, as the task model writes them.
const char kAllTasks[] =
    "Resolution := { Min(0,0) Max(352,288) };\n"
    "//@Task T:1 V:0 I:1 \"Field task\" {\n"
    "//[ wizard answers\n"
    "Field #1 := { Point(0, 0) Point(352, 0) Point(352, 288) Point(0, 288) "
    "ObjectSet(BoundingBox) SetRelation(Covering) DebounceTime(0.5) };\n"
    "external ObjectState #1 := InsideField #1 and HasClass(Person Car);\n"
    "external Event #1 := OnSet ObjectState #1;\n"
    "//@}\n"
    "//@Task T:2 V:0 I:2 \"Line task\" {\n"
    "Line #1 := { Point(10, 20) Point(300, 20) Direction(1) DebounceTime(2) };\n"
    "external Event #2 := { CrossedLine #1 where Velocity within (1.5, *) };\n"
    "//@}\n"
    "//@Task T:3 V:0 I:3 \"Route task\" {\n"
    "Route #1 := { Point(10, 10) Distance(5) Point(100, 100) Distance(10.5) Point(200, 10) "
    "Distance(5) MaxGap(20) MinPercentage(60) Direction(1) };\n"
    "external Event #3 := FollowedRoute #1;\n"
    "//@}\n"
    "//@Task T:4 V:0 I:4 \"Loitering\" {\n"
    "Loitering #1 := { Radius(2.5) Time (10) };\n"
    "external ObjectState #2 := InsideField #1 and IsLoitering #1;\n"
    "//@}\n"
    "//@Task T:5 V:0 I:5 \"Colour\" {\n"
    "ColorHistogram #1 := { HSV(0, 100, 100) HSV(120, 50, 50, 3) Similarity(80) Outlier(5) };\n"
    "external Event #4 := { EnteredField #1 where SimilarToColor #1 };\n"
    "//@}\n"
    "//@Task T:6 V:0 I:6 \"Flow\" {\n"
    "FlowDetector #1 := {};\n"
    "FlowDetector #2 := { Direction(350, 10) Direction(170, 190) Velocity(1, 20) Activity(5, 50) "
    "Field #1 };\n"
    "FlowDetector #3 := { CounterFlow(10, 45) Velocity(*, *) Field #1 };\n"
    "external SimpleState #1 := DetectedFlow #2 or DetectedFlow #3;\n"
    "//@}\n"
    "//@Task T:7 V:0 I:7 \"Crowd, motion and faces\" {\n"
    "CrowdDensityEstimator #1 := { Activity(2, 3) CrowdDensityField #1 SmoothingTime(2) };\n"
    "MotionDetector #1 := { Activity(1, 90) Size(0.5, 50) Field #1 };\n"
    "BestFaceDetector #1 := { MinConfidence(50) MinScore(25) Size(1, 10) Field #1 };\n"
    "external SimpleState #2 := EstimatedCrowdDensity #1 or DetectedMotion #1 or SignalTooDark;\n"
    "external Event #5 := BestFace #1;\n"
    "//@}\n"
    "//@Task T:8 V:0 I:8 \"Counting\" {\n"
    "Event #6 := { Appeared before (0, 10) Disappeared where InsideField #1 (first.oid) };\n"
    "Event #7 := { Merged not before Split } or Removed;\n"
    "external Counter #1 := { Event #6 within (0, 100) Mode(Wraparound) Text(\"Visitors\") "
    "TopLeft(10, 10) RGB(255, 0, 0) TimeInterval(60) };\n"
    "Counter #2 := { Event #7 };\n"
    "external Counter #3 := { Counter #1 + Counter #2 - ObjectsInField #1 };\n"
    "SimpleState #3 := Counter #3 == 5 and ObjectsOnScreen != 0 and not false;\n"
    "ObjectState #3 := Direction within (-10, 10) and HasDirection and ObjectState #1;\n"
    "external Event #8 := OnChange SimpleState #3 or OnClear ObjectState #3;\n"
    "//@}\n";

const char kField[] = "Field #1 := { Point(1,1) Point(9,1) Point(9,9) };\n";

// One script that must fail and what it reports. Messages are compared as a whole, so an extra or
// missing message fails the case too.
struct ErrorCase {
  std::string script;
  std::string messages;  // the whole error buffer after pass 1
};

// Runs one large script through both passes and compares what reached the writer and what the
// builder kept for the engine. The expected counts are tied to kAllTasks, so a change to that
// script means recounting them.
TEST(ParserActionRE, EveryTaskKindCompilesThroughBothPasses) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  const ryl_test::BuildResult result = buildScript(builder, &world, kAllTasks);
  EXPECT_TRUE(result.compiled()) << result.errors;
  EXPECT_EQ(result.errors, "");

  // One block per geometry, detector and counter definition, in script order.
  const std::vector<std::uint16_t> expected = {
      zamtag::ImageArea, zamtag::LineSettings, zamtag::TrackSettings, zamtag::LoiteringSettings,
      zamtag::ColorSettings, zamtag::FlowDetector, zamtag::FlowDetector, zamtag::FlowDetector,
      zamtag::CrowdDensityEstimator, zamtag::MotionDetectorSettings, zamtag::BestFaceDetector,
      zamtag::CounterSettings, zamtag::CounterSettings, zamtag::CounterSettings};
  // Resolution, events and states produce no block, so the fourteen entries are the geometries,
  // detectors and counters alone.
  EXPECT_EQ(ryl_test::blockTags(world), expected);

  // Task records, external definitions and their masks.
  for (std::uint32_t task = 1; task <= 8; ++task) EXPECT_EQ(world.getTaskType(task), task);
  EXPECT_STREQ(world.getTaskName(3u), "Route task");
  EXPECT_STREQ(world.getTaskName(7u), "Crowd, motion and faces");
  // An external event is recorded as kind 1 and an external state as kind 2. When they share a
  // number, the later definition replaces the earlier kind.
  EXPECT_EQ(world.getTaskKind(5u), 1u);  // external event 5
  EXPECT_EQ(world.getTaskKind(2u), 2u);  // external event 2, then external states numbered 2
  // State n sets bit n - 1, so external states 1 and 2 give 0x3. Number 3 is missing from both
  // masks because neither ObjectState #3 nor SimpleState #3 is external.
  EXPECT_EQ(world.objectStateMask(), 0x3u);
  EXPECT_EQ(world.simpleStateMask(), 0x3u);

  // What the engine takes: event trees, states, counter expressions.
  EXPECT_EQ(builder.GetEventCount(), 8u);
  // Three object states and three simple states, whether external or not.
  EXPECT_EQ(builder.GetStateCount(), 6u);
  // Only Counter #3, which is calculated from other counters, needs a counter state. Counters 1
  // and 2 count events and add none.
  EXPECT_EQ(builder.GetCounterStateCount(), 1u);
  ASSERT_NE(builder.GetCounterState(0), nullptr);
  EXPECT_EQ(builder.GetCounterState(0)->GetKey(), 3u);
  // A state key has the type in its upper 16 bits and the number in the lower ones: 128 for object
  // states and 129 for simple states, so ObjectState #1 is 0x800001.
  EXPECT_EQ(builder.GetState(0)->GetKey(), 128u << 16 | 1);
  EXPECT_TRUE(builder.GetState(0)->isKindOf(&C_StateObjectExternal::s_class));
  EXPECT_TRUE(builder.GetStateByKey(129u << 16 | 3)->isKindOf(&C_StateSimple::s_class));
  // The class depends on the word external in the script: SimpleState #3 is written without it and
  // gets the plain class.
  EXPECT_FALSE(builder.GetStateByKey(129u << 16 | 3)->isKindOf(&C_StateSimpleExternal::s_class));
  EXPECT_EQ(builder.GetEventDefinition(0)->GetId(), 2u << 16 | 1);
  EXPECT_TRUE(builder.GetEventDefinition(0)->IsExternal());
  // Counters 1 and 2 count events 6 and 7.
  EXPECT_TRUE(builder.GetEventDefinition(5)->IsUsedByCounter());
  // Indexes start at zero, so 6 is Event #7. Index 4 is Event #5, which no counter names.
  EXPECT_TRUE(builder.GetEventDefinition(6)->IsUsedByCounter());
  EXPECT_FALSE(builder.GetEventDefinition(4)->IsUsedByCounter());
  // Operator nodes: changing states (3), where (2), before (2), or (2).
  EXPECT_EQ(builder.GetOperatorNodeCount(), 9u);
  EXPECT_GT(builder.GetConditionMemorySize(), 0u);

  // Analysis kinds.
  EXPECT_TRUE(builder.objects());
  // The flags add up over the script: the only flow detectors are in task 6, yet this is still set
  // after tasks 7 and 8.
  EXPECT_TRUE(builder.flow());
  EXPECT_TRUE(builder.motion());
  EXPECT_TRUE(builder.colour());
  EXPECT_TRUE(builder.crowdDensity());
  EXPECT_TRUE(builder.faces());
  EXPECT_TRUE(builder.objectClasses());
  EXPECT_TRUE(builder.objectSize());
  EXPECT_TRUE(builder.velocity());
  EXPECT_TRUE(builder.loitering());
  EXPECT_FALSE(builder.flag6());
  // The cast can shift the address when C_ZamTypes is not the first base, so the comparison uses
  // the base pointer and not the address of the builder itself.
  EXPECT_EQ(GetZamTypes(&builder), static_cast<C_ZamTypes*>(&builder));
  // Release drops the event definitions but not the states, so anything needed from the event
  // trees has to be read before this call.
  builder.Release();
  EXPECT_EQ(builder.GetEventCount(), 0u);
  EXPECT_EQ(builder.GetStateCount(), 6u);  // states stay for the engine
}

// Pass 1 measures exactly what pass 2 places: the block of condition memory ends up full.
TEST(ParserActionRE, ConditionMemoryIsUsedExactly) {
  const char* scripts[] = {
      kAllTasks,
      "Field #1 := { Point(1,1) Point(9,1) Point(9,9) };\n"
      "external ObjectState #1 := InsideField #1;",
      "SimpleState #1 := true;",
  };
  // Each script gets its own world and builder, so the memory figures of one script do not mix
  // with those of another.
  for (const char* script : scripts) {
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    ASSERT_TRUE(buildScript(builder, &world, script).compiled()) << script;
    const C_MMgrRuleStates* memory = builder.GetConditionMemory();
    ASSERT_NE(memory, nullptr);
    // Equality is a check in both directions: a first pass that measured too little would leave
    // pass 2 without room for a node, and one that measured too much would leave bytes unused.
    EXPECT_EQ(memory->GetCapacity(), builder.GetConditionMemorySize());
    EXPECT_EQ(memory->GetUsed(), memory->GetCapacity());
  }
  // Only geometry: no condition memory at all.
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  ASSERT_TRUE(buildScript(builder, &world, "Line #1 := { Point(1,1) Point(2,2) };").compiled());
  EXPECT_EQ(builder.GetConditionMemorySize(), 0u);
  EXPECT_EQ(builder.GetStateCount(), 0u);
}

TEST(ParserActionRE, StateBudgetCountsTheImplicitObjectReference) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  // InsideField is written without an explicit (first.oid), so the builder adds the attribute node
  // itself. Pass 1 has to budget for that node although the script does not mention it.
  ASSERT_TRUE(buildScript(builder, &world,
                          "Field #2 := { Point(1,1) Point(9,1) Point(9,9) };\n"
                          "external ObjectState #1 := InsideField #2;")
                  .compiled());
  // One external state, one inside test and one event attribute node. Without the third term, pass
  // 2 would run out of room while placing the implicit reference.
  EXPECT_EQ(builder.GetConditionMemorySize(), C_MMgrRuleStates::Bytes<C_StateObjectExternal>() +
                                                  C_MMgrRuleStates::Bytes<C_InsideArea>() +
                                                  C_MMgrRuleStates::Bytes<C_EventAttributeNode>());
  // The field is numbered 2 and the state 1, so the kind recorded under 1 can only come from the
  // external state.
  EXPECT_EQ(world.getTaskKind(1u), 2u);
  EXPECT_TRUE(builder.GetState(0)->isKindOf(&C_StateObjectExternal::s_class));
}

TEST(ParserActionRE, EmptyScriptsCompile) {
  // No text at all, only a comment, and a task without content: each has to count as a compiled
  // script and not as a failed one.
  for (const char* script : {"", "// nothing\n", "//@Task T:1 V:0 I:1 \"a\" {\n//@}\n"}) {
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    const ryl_test::BuildResult result = buildScript(builder, &world, script);
    EXPECT_TRUE(result.compiled()) << script;
    EXPECT_EQ(builder.GetEventCount(), 0u);
    EXPECT_TRUE(world.blocks().empty());
  }
}

// Without a writer pass 2 builds the trees but writes nothing and does not fail.
TEST(ParserActionRE, WithoutWriterNothingIsWritten) {
  C_ParserActionRE builder;
  // The null writer also means that no image size is supplied. The script has no Resolution
  // statement either, so the frame checked below is the builder's default of 176 by 144.
  const ryl_test::BuildResult result =
      buildScript(builder, nullptr, "Line #1 := { Point(1,1) Point(2,2) };\nEvent #1 := CrossedLine #1;");
  EXPECT_TRUE(result.compiled());
  EXPECT_EQ(builder.GetEventCount(), 1u);
  EXPECT_EQ(builder.GetFrameMaxX(), 176.0f);
  EXPECT_EQ(builder.GetFrameMaxY(), 144.0f);
}

// Task names and counter texts are kept as their first 63 characters, without double quotes.
TEST(ParserActionRE, KeptTextsAreCutTo63Characters) {
  // The characters at the cut differ, so a result that is one character too long or too short
  // cannot pass by chance.
  const std::string seventy = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-+*/=!?";
  ASSERT_EQ(seventy.size(), 70u);
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  ASSERT_TRUE(buildScript(builder, &world,
                          "//@Task T:2 V:0 I:3 \"" + seventy + "\" {\n"
                          "Counter #1 := { Appeared Text(\"" + seventy + "\") };\n//@}\n")
                  .compiled());
  EXPECT_EQ(std::string(world.getTaskName(3u)), seventy.substr(0, 63));
  ASSERT_EQ(world.blocks().size(), 1u);
  C_ZAMConfigDecoder decoder;
  BlockEntry entry;
  // The counter text is checked after decoding the block the writer received, so the cut is tested
  // in the written configuration and not just inside the builder.
  ASSERT_TRUE(ryl_test::readBlock(world.blocks()[0], entry, decoder));
  ZAMConfig_CounterSettingsTag counter;
  ASSERT_TRUE(decodeZAMConfigCounterSettings(entry.payload, counter));
  EXPECT_EQ(std::string(counter.name), seventy.substr(0, 63));
  // Quotes are dropped wherever they stand, not just at the ends: the five characters \"a\"b\"
  // leave ab.
  EXPECT_EQ(std::string(builder.KeepTaskName("\"a\"b\"")), "ab");
}

// Task names share one buffer: each header's name reaches the writer before the next header
// line is read.
TEST(ParserActionRE, ConsecutiveTaskHeadersKeepTheirNames) {
  // The second header comes before the first task is closed, so no statement or closing line lies
  // between the two names. If the first name were only passed on later, both records would show
  // the second name.
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  ASSERT_TRUE(buildScript(builder, &world,
                          "//@Task T:4 V:0 I:1 \"first\" {\n//@Task T:5 V:0 I:2 \"second\" {\n"
                          "//@}\n//@}\n")
                  .compiled());
  EXPECT_STREQ(world.getTaskName(1u), "first");
  EXPECT_STREQ(world.getTaskName(2u), "second");
  EXPECT_EQ(world.getTaskType(1u), 4u);
  EXPECT_EQ(world.getTaskType(2u), 5u);
}

// Init defines the histograms that the configuration already holds, for parses that drive the
// scanner and parser themselves (the editors' checker); Parse clears them with the table.
TEST(ParserActionRE, WriterHistogramsServeOnlyParsesWithoutParse) {
  // The text uses histogram 3 without defining it, so whether it parses depends on what the symbol
  // table already holds.
  const char text[] = "Event #1 := { Appeared where SimilarToColor #3 };";
  FakeGeometryComponent world;
  // Has to happen before Init, because Init is what takes the writer's histograms into the table.
  world.defineColour(3);
  C_ParserActionRE builder;
  char errors[256];
  // This test creates the scanner and runs the parser by itself instead of through buildScript, so
  // it holds the parser lock for that whole time.
  C_ParserLockGuard lock;
  ASSERT_EQ(builder.Init(errors, sizeof errors, &world), 1);
  yyscan_t scanner = nullptr;
  ASSERT_EQ(yylex_init_extra(text, &scanner), 0);
  // yyparse receives only the builder, so the builder has to know the scanner before the parse
  // starts. It is set back to null before the scanner is destroyed, so that no stale pointer stays
  // behind.
  builder.SetScanner(scanner);
  EXPECT_EQ(yyparse(&builder), 0);
  builder.SetScanner(nullptr);
  yylex_destroy(scanner);
  EXPECT_EQ(builder.GetPass(), 1) << errors;
  // Parse returns 0 although the identifier is undefined, since the text itself was parsed to its
  // end. The failure shows in GetPass falling to 0 and in the message, so a caller must check more
  // than the return value.
  EXPECT_EQ(builder.Parse(text), 0);
  EXPECT_EQ(builder.GetPass(), 0);
  EXPECT_STREQ(errors, "syntax error: identifier '3' is not defined in line 1\n");
}

// The seed scripts of the compile fuzz target are valid scripts.
TEST(ParserActionRE, FuzzSeedScriptsCompile) {
  const std::filesystem::path folder =
      std::filesystem::path(RYL_SOURCE_DIR) / "fuzz" / "corpus" / "rule_compile_fuzz";
  int scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Binary mode hands the script to the scanner with its line endings unchanged on each
    // platform.
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    const ryl_test::BuildResult result = buildScript(builder, &world, text.str());
    // The path is part of the failure output because the order in which a directory is listed is
    // not specified.
    EXPECT_TRUE(result.compiled()) << entry.path() << ": " << result.errors;
    ++scripts;
  }
  // An empty folder would run the loop zero times and pass, so a minimum number of scripts is
  // required.
  EXPECT_GE(scripts, 3);
}

// Each case fails in pass 1, and the whole error text is compared. Several scripts start on a
// second line to show that the message names the line of the mistake and not the start of the
// script.
TEST(ParserActionRE, MessageOfEveryReportedCode) {
  // Generated because the point count matters and not the points: 17 points are too many for a
  // field, and the 9 points below are too many for a route.
  std::string field17 = "Field #1 := {";
  for (int i = 0; i < 17; ++i) field17 += " Point(" + std::to_string(i) + ",1)";
  std::string route9 = "Route #1 := {";
  for (int i = 0; i < 9; ++i) route9 += " Point(" + std::to_string(i) + ",1) Distance(1)";
  // The numbers in a message can differ from the script: before (5, 1) is reported as 5000 because
  // the bound is scaled by 1000 first. Histogram weights are checked as a sum, so 200 and 100 are
  // each accepted but fail together. One mistake can also give two messages, as Velocity in a
  // simple state does: the object reference is wrong, and so the expected attribute is missing.
  const ErrorCase cases[] = {
      {"Line #1 := { Point(1,1) Point(2,2) };\nLine #1 := { Point(1,1) Point(2,2) };",
       "syntax error: identifier '1' is redefined in line 2\n"},
      {"\nexternal ObjectState #1 := InsideField #2;",
       "syntax error: identifier '2' is not defined in line 2\n"},
      {"Event #33 := Appeared;", "syntax error: identifier '33 (1-32)' is not within valid range in line 1\n"},
      {"Event #0 := Appeared;", "syntax error: identifier '0 (1-32)' is not within valid range in line 1\n"},
      {"external Event #17 := Appeared;",
       "syntax error: identifier '17 (1-16)' is not within valid range in line 1\n"},
      {field17 + " };", "syntax error: number of area is out of range in line 1\n"},
      {route9 + " };", "syntax error: number of trajectory is out of range in line 1\n"},
      {"SimpleState #1 := InsideField #1 (" + std::string(40, 'a') + ");",
       "syntax error: identifier '" + std::string(40, 'a') + "' is too long in line 1\n"
       "syntax error: unexpected '" + std::string(40, 'a') + "' in line 1\n"},
      // Exactly 32 characters are too many; the word is reported on its own line.
      {"Line #1 := { Point(1,1) Point(2,2) };\nSimpleState #1 := " + std::string(32, 'b') + ";",
       "syntax error: identifier '" + std::string(32, 'b') + "' is too long in line 2\n"
       "syntax error: unexpected '" + std::string(32, 'b') + "' in line 2\n"},
      {std::string(kField) + "ObjectState #1 := InsideField #1 (second.oid);",
       "syntax error: atrribute 'oid' is wrong in line 2\n"},
      {"Event #1 := { Appeared before (5, 1) Disappeared };",
       "syntax error: invalid value '5000' in line 1\n"},
      {"SimpleState #1 := ObjectsOnScreen within (5, 1);", "syntax error: empty interval in line 1\n"},
      {"SimpleState #1 := Velocity == 1;",
       "syntax error: atrribute 'oid' is wrong in line 1\n"
       "syntax error: expected attribute of type OBJID in line 1\n"},
      {"Event #1 := { Merged where first.oid == 1 };", "syntax error: incompatible types in line 1!\n"},
      {"ColorHistogram #1 := { HSV(1,2,3) Similarity(150) };",
       "syntax error: value of Similarity is out of range in line 1\n"},
      {"ColorHistogram #1 := { HSV(400,2,3) };", "syntax error: value of HSV is out of range in line 1\n"},
      {"ColorHistogram #1 := { HSV(1,2,3,200) HSV(1,2,3,100) };",
       "syntax error: value of sum of HSV weights is out of range in line 1\n"},
      {"Counter #1 := { Appeared };\nCounter #1 := { Disappeared };",
       "syntax error: counter '1' is redefined in line 2\n"},
      {"Counter #40 := { Appeared };", "syntax error: value of Counter is out of range in line 1\n"},
      {"Counter #1 := { Counter #2 };", "syntax error: identifier '2' is not defined in line 1\n"},
      {"Event #1 := Appeared\nEvent #2 := Merged;", "syntax error: unexpected 'Event' in line 2\n"},
      {"Event #1 := Appeared", "syntax error: before EOF\n"},
  };
  for (const ErrorCase& c : cases) {
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    const ryl_test::BuildResult result = buildScript(builder, &world, c.script);
    // A pass 1 result of 0 ends the build, so pass2 stays at -1 and nothing reaches the writer.
    EXPECT_EQ(result.pass1, 0) << c.script;
    EXPECT_EQ(result.pass2, -1);
    EXPECT_EQ(result.errors, c.messages) << c.script;
    EXPECT_TRUE(world.blocks().empty());
  }
}

// A value that a record's wire field cannot carry is refused, never wrapped: debounce times of
// lines, fields and routes are 16 bits of 1/256 s (just under 256 s), direction, gap and
// percentage options one byte each.
TEST(ParserActionRE, ValuesBeyondTheirWireFieldAreRefused) {
  // A debounce time is stored as seconds times 256. 256.00 gives 65536, one more than 16 bits
  // hold, and 300 gives 76800. Unchecked, 256 seconds would wrap to 0. A one-byte option ends at
  // 255, so 256 is the first value refused, and -1 is refused at the other end.
  const ErrorCase cases[] = {
      {"Line #1 := { Point(1,1) Point(2,2) DebounceTime(300) };",
       "syntax error: value of DebounceTime is out of range in line 1\n"},
      {"\nField #1 := { Point(1,1) Point(9,1) Point(9,9) DebounceTime(256.00) };",
       "syntax error: value of DebounceTime is out of range in line 2\n"},
      {"Line #1 := { Point(1,1) Point(2,2) Direction(300) };",
       "syntax error: value of Direction is out of range in line 1\n"},
      {"Line #1 := { Point(1,1) Point(2,2) Direction(-1) };",
       "syntax error: value of Direction is out of range in line 1\n"},
      {"Route #1 := { Point(1,1) Distance(1) Point(2,2) Distance(1) MaxGap(256) };",
       "syntax error: value of MaxGap is out of range in line 1\n"},
      {"Route #1 := { Point(1,1) Distance(1) Point(2,2) Distance(1) MinPercentage(1000) };",
       "syntax error: value of MinPercentage is out of range in line 1\n"},
      {"CrowdDensityEstimator #1 := { CrowdDensityField #256 };",
       "syntax error: value of CrowdDensityField is out of range in line 1\n"},
  };
  for (const ErrorCase& c : cases) {
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    const ryl_test::BuildResult result = buildScript(builder, &world, c.script);
    EXPECT_FALSE(result.compiled()) << c.script;
    EXPECT_EQ(result.errors, c.messages) << c.script;
    EXPECT_TRUE(world.blocks().empty());
  }
  // The largest values that fit compile; a crowd estimator's time is 32 bits of ticks.
  for (const char* script :
       {"Line #1 := { Point(1,1) Point(2,2) DebounceTime(255.99) Direction(255) };",
        "Route #1 := { Point(1,1) Distance(1) Point(2,2) Distance(1) MaxGap(255) MinPercentage(255) };",
        "CrowdDensityEstimator #1 := { Activity(1, 2) CrowdDensityField #1 DebounceTime(300) };"}) {
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    const ryl_test::BuildResult result = buildScript(builder, &world, script);
    EXPECT_TRUE(result.compiled()) << script << result.errors;
  }
}

// Points are mapped over the frame's extent; a frame without one is refused, whichever corner
// the statement gives first.
TEST(ParserActionRE, FrameWithoutExtentIsRefused) {
  // Losing one axis is enough: the last frame is 50 wide but has no height. The first case gives
  // only Min, and its 176 meets the default right edge, which leaves no width.
  const ErrorCase cases[] = {
      {"Resolution := { Min(176, 10) };\nLine #1 := { Point(1,1) Point(2,2) };",
       "syntax error: value of Resolution is out of range in line 1\n"},
      {"Resolution := { Max(200, 0) Min(0, 144) };\nLine #1 := { Point(1,1) Point(2,2) };",
       "syntax error: value of Resolution is out of range in line 1\n"},
      // A degenerate frame in either order of its corners (the system's writers put Min first).
      {"Resolution := { Min(10, 10) Max(10, 10) };\nLine #1 := { Point(1,1) Point(2,2) };",
       "syntax error: value of Resolution is out of range in line 1\n"},
      {"Resolution := { Max(10, 10) Min(10, 10) };\nLine #1 := { Point(1,1) Point(2,2) };",
       "syntax error: value of Resolution is out of range in line 1\n"},
      {"Resolution := { Min(0, 10) Max(50, 10) };\nLine #1 := { Point(1,1) Point(2,2) };",
       "syntax error: value of Resolution is out of range in line 1\n"},
  };
  for (const ErrorCase& c : cases) {
    FakeGeometryComponent world;
    // The writer offers no usable image size, so the frame depends on the script and the builder's
    // defaults alone. It has to be set before the build starts.
    world.setImageSize(0, 0);
    C_ParserActionRE builder;
    const ryl_test::BuildResult result = buildScript(builder, &world, c.script);
    EXPECT_FALSE(result.compiled()) << c.script;
    EXPECT_EQ(result.errors, c.messages) << c.script;
  }
}

// Trees of "or", "and", "+" and "-" are walked recursively when they are built, evaluated and
// deleted; a definition with more operators than the stated limit is refused.
TEST(ParserActionRE, OperatorChainsBeyondTheLimitAreRefused) {
  // Joins the given number of terms, so n terms contain n - 1 operators: three terms of true with
  // or give true or true or true. The closing semicolon is added last.
  const auto chain = [](const char* head, const char* term, const char* joint, std::uint32_t terms) {
    std::string text = head;
    for (std::uint32_t i = 0; i < terms; ++i) text += (i ? joint : "") + std::string(term);
    return text + ";";
  };
  // Taken from the builder and not written as a number, so the test follows a change of the limit.
  const std::uint32_t limit = C_ParserActionRE::kMaxOperatorsPerDefinition;
  const std::string counters = "Counter #1 := { Appeared };\n";
  struct Chain {
    std::string head, term, joint;
  };
  const Chain chains[] = {
      {"Event #1 := ", "Appeared", " or "},
      {"SimpleState #1 := ", "true", " or "},
      {"SimpleState #1 := ", "false", " and "},
      {counters + "Counter #2 := { ", "Counter #1", " + "},
  };
  for (const Chain& c : chains) {
    // One term more than the limit gives exactly limit operators, the longest chain that is
    // accepted. The next line adds one operator to that.
    std::string accepted = chain(c.head.c_str(), c.term.c_str(), c.joint.c_str(), limit + 1);
    std::string refused = chain(c.head.c_str(), c.term.c_str(), c.joint.c_str(), limit + 2);
    // A counter definition opens a brace in its head, so the closing one is inserted just before
    // the final semicolon.
    if (c.head.find("Counter #2") != std::string::npos) {
      accepted.insert(accepted.size() - 1, " }");
      refused.insert(refused.size() - 1, " }");
    }
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    EXPECT_TRUE(buildScript(builder, &world, accepted).compiled()) << c.joint;
    // The refused script gets a new world and builder, so nothing is left over from the accepted
    // one.
    FakeGeometryComponent world2;
    C_ParserActionRE builder2;
    const ryl_test::BuildResult result = buildScript(builder2, &world2, refused);
    EXPECT_FALSE(result.compiled()) << c.joint;
    EXPECT_EQ(result.errors, "syntax error: number of operators is out of range in line " +
                                 std::string(c.head.find("Counter #2") != std::string::npos ? "2" : "1") +
                                 "\n")
        << c.joint;
  }
  // The limit is per definition.
  std::string two = chain("SimpleState #1 := ", "true", " or ", limit + 1) + "\n" +
                    chain("SimpleState #2 := ", "true", " or ", limit + 1);
  // Both definitions are at the limit and together have twice as many operators, so this fails if
  // the operator count is not reset between them.
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  EXPECT_TRUE(buildScript(builder, &world, two).compiled());
}

// A definition whose number is out of range reports that alone and has no further effect.
TEST(ParserActionRE, OutOfRangeNumberEndsTheDefinition) {
  // The field has two mistakes, number 40 and 17 points. With a valid number the points would be
  // reported as well, so a single message shows that the rest of the definition is skipped.
  std::string field17 = "Field #40 := {";
  for (int i = 0; i < 17; ++i) field17 += " Point(" + std::to_string(i) + ",1)";
  const ErrorCase cases[] = {
      {field17 + " };", "syntax error: identifier '40 (1-32)' is not within valid range in line 1\n"},
      {"Loitering #0 := { Radius(1000) Time(47722) };",
       "syntax error: identifier '0 (1-32)' is not within valid range in line 1\n"},
  };
  for (const ErrorCase& c : cases) {
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    EXPECT_EQ(buildScript(builder, &world, c.script).errors, c.messages) << c.script;
  }
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  // Both numbers are outside 1 to 32. The refused definitions must not switch on an analysis kind
  // either, so the flags are checked and not just the errors.
  buildScript(builder, &world, "MotionDetector #33 := {};\nBestFaceDetector #0 := {};");
  EXPECT_FALSE(builder.motion());
  EXPECT_FALSE(builder.faces());
  EXPECT_FALSE(builder.objects());
}

TEST(ParserActionRE, OnePassReportsAllErrorsInOrder) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  // After each mistake the parser picks up again behind the semicolon, so the three lines give
  // three messages in script order. The third also shows that names are still checked after a
  // syntax error.
  const ryl_test::BuildResult result = buildScript(
      builder, &world, "Event #40 := Appeared;\nbad;\nEvent #2 := CrossedLine #5;\n");
  EXPECT_EQ(result.errors,
            "syntax error: identifier '40 (1-32)' is not within valid range in line 1\n"
            "syntax error: unexpected 'bad' in line 2\n"
            "syntax error: identifier '5' is not defined in line 3\n");
}

TEST(ParserActionRE, DefinitionMustPrecedeItsUse) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  // The field is defined on the next line, but pass 1 checks names as it reads, from top to
  // bottom, and does not go back.
  const ryl_test::BuildResult result =
      buildScript(builder, &world, std::string("ObjectState #1 := InsideField #1;\n") + kField);
  EXPECT_EQ(result.errors, "syntax error: identifier '1' is not defined in line 1\n");
}

TEST(ParserActionRE, SameNumberOncePerType) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  // Number 1 is used by a line, a field, a loitering definition and an event without a clash, so
  // the symbol table tells entries apart by type and number together. Event #16 is the highest
  // number an external event may have.
  EXPECT_TRUE(buildScript(builder, &world,
                          std::string("Line #1 := { Point(1,1) Point(2,2) };\n") + kField +
                              "Loitering #1 := { Radius(1) Time(1) };\nEvent #1 := Appeared;\n"
                              "external Event #16 := Appeared;")
                  .compiled());
}

// A symbol table that is full refuses the script with a message instead of a trace.
TEST(ParserActionRE, FullSymbolTableIsAnError) {
  std::string script;
  // Numbers end at 32, so a single type cannot fill the table. Four types with 32 numbers each
  // give 128 entries on 128 lines.
  for (int n = 1; n <= 32; ++n) {
    script += "Line #" + std::to_string(n) + " := { Point(1,1) Point(2,2) };\n";
    script += "Loitering #" + std::to_string(n) + " := { Radius(1) Time(1) };\n";
    script += "Event #" + std::to_string(n) + " := Appeared;\n";
    script += "SimpleState #" + std::to_string(n) + " := true;\n";
  }
  {
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    EXPECT_TRUE(buildScript(builder, &world, script).compiled());  // exactly 128 entries
  }
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  const ryl_test::BuildResult result =
      buildScript(builder, &world, script + "MotionDetector #1 := {};\n");
  EXPECT_EQ(result.pass1, 0);
  EXPECT_EQ(result.errors, "syntax error: number of identifiers is out of range in line 129\n");
}

// Pass 1 can fail without an error text of its own only through the parser; every such
// failure now leaves a message, so the engine never keeps a silently half-built script.
TEST(ParserActionRE, SyntaxErrorsFailThePassWithAMessage) {
  // The third script consists of statements that are valid by themselves, but Resolution is not
  // accepted after another definition.
  const char* scripts[] = {
      "Line #1 := { bad };",
      "Event #1 := \"text\";",
      "Event #1 := Appeared; Resolution := { Max(1,1) };",
      "select",
  };
  for (const char* script : scripts) {
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    const ryl_test::BuildResult result = buildScript(builder, &world, script);
    EXPECT_EQ(result.pass1, 0) << script;
    // A search from the back that starts at position 0 can only match there, so this checks that
    // the text begins with the phrase. The word that follows differs from script to script.
    EXPECT_EQ(result.errors.rfind("syntax error: unexpected '", 0), 0u) << result.errors;
  }
}

// A pass whose text could not be scanned at all fails instead of passing for an empty script.
TEST(ParserActionRE, ScannerThatCannotBeCreatedFailsThePass) {
  // Covers two ways to end up without a scanner, no text at all and an exhausted parser allocator,
  // and then shows that the builder recovers.
  C_ParserActionRE builder;
  char errors[64];
  C_ParserLockGuard lock;
  ASSERT_EQ(builder.Init(errors, sizeof errors, nullptr), 1);
  // A result of 1 means the parse did not run properly, in contrast to script errors, which can
  // leave the result at 0. The pass is marked as failed as well, so both indications agree.
  EXPECT_EQ(builder.Parse(nullptr), 1);
  EXPECT_EQ(builder.GetPass(), C_ParserActionRE::kPassFailed);
  // Take every scanner the parser allocator can hold.
  std::vector<yyscan_t> taken;
  // s is set back to null for each round, so a scanner is stored only after a successful creation.
  // The bound of 64 keeps the loop finite if creation does not fail.
  for (yyscan_t s = nullptr; taken.size() < 64 && yylex_init_extra("", &s) == 0; s = nullptr)
    taken.push_back(s);
  // Shows that the loop ended because no further scanner could be created and not because it
  // reached its bound. Otherwise the next Parse would not be tested under exhaustion.
  ASSERT_LT(taken.size(), 64u);
  // The earlier failure left the pass at kPassFailed. Without this reset, the check after the next
  // Parse would pass even if that call had not changed anything.
  builder.SetPass(C_ParserActionRE::kPassDeclare);
  EXPECT_EQ(builder.Parse("Event #1 := Appeared;"), 1);
  EXPECT_EQ(builder.GetPass(), C_ParserActionRE::kPassFailed);
  // Frees the allocator again, so the last Parse can show that running out of scanners is not a
  // lasting state of the builder.
  for (yyscan_t s : taken) yylex_destroy(s);
  builder.SetPass(C_ParserActionRE::kPassDeclare);
  EXPECT_EQ(builder.Parse("Event #1 := Appeared;"), 0);
  EXPECT_EQ(builder.GetPass(), C_ParserActionRE::kPassDeclare);
}

TEST(ParserActionRE, DeepNestingFailsCleanly) {
  // The parentheses are balanced, so the script is refused for its depth alone. The message names
  // an opening parenthesis, which shows that the parser gives up on the way in, before it reaches
  // true.
  const std::string script =
      "SimpleState #1 := " + std::string(500, '(') + "true" + std::string(500, ')') + ";";
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  const ryl_test::BuildResult result = buildScript(builder, &world, script);
  EXPECT_EQ(result.pass1, 0);
  EXPECT_EQ(result.errors, "syntax error: unexpected '(' in line 1\n");
}

TEST(ParserActionRE, ErrorBufferFullDropsLaterMessages) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  // The buffer of 20 bytes holds 19 characters and the terminator, which cuts the first message
  // after ident. The second message is lost, but the pass still fails, so a short buffer cannot
  // hide an error.
  const ryl_test::BuildResult result =
      buildScript(builder, &world, "Event #40 := Appeared;\nEvent #41 := Appeared;", 20);
  EXPECT_EQ(result.pass1, 0);
  EXPECT_EQ(result.errors, "syntax error: ident");
}

// The world state refuses a component (here: every one): the script does not compile and
// the error buffer names the definition.
TEST(ParserActionRE, RefusedComponentFailsTheCompilation) {
  FakeGeometryComponent world;
  // Set before the build, so that each block offered in pass 2 is turned down while pass 1 has
  // nothing to complain about.
  world.refuseBlocks();
  C_ParserActionRE builder;
  C_VCDTraceCapture trace;
  const ryl_test::BuildResult result =
      buildScript(builder, &world, "\nBestFaceDetector #20 := { };\nCounter #2 := { Appeared };");
  // Pass 2 runs to its end and keeps its number, so this value alone does not reveal the refusal.
  // geometryOk carries it, and a caller has to look at both.
  EXPECT_EQ(result.pass2, 2);
  EXPECT_FALSE(result.geometryOk);
  // Both definitions are reported, so the first refusal does not stop the pass. The lines are 2
  // and 3 because the script starts with an empty line. The counter appears under the number 100
  // and not under its script number 2.
  EXPECT_EQ(result.errors,
            "syntax error: value of bestfacedetector 20 is out of range in line 2\n"
            "syntax error: value of REcounter 100 is out of range in line 3\n");
  EXPECT_TRUE(trace.contains("Error could not create geometry component bestfacedetector 20\n"));
}

}  // namespace
