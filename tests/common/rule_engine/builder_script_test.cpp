// The rule-engine builder over whole scripts: both passes, every kind of definition, what pass 2
// writes into the geometry component and what it builds for the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "builder_harness.h"
#include "common/evtmgr/RuleParser.h"
#include "common/evtmgr/RuleScanner.h"
#include "common/rule_engine/CondNode.h"
#include "common/rule_engine/MMgrRuleStates.h"
#include "common/rule_engine/NumNode.h"
#include "common/rule_engine/OperatorNode.h"
#include "common/rule_engine/State.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/config/ZAMConfigTags.h"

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

// One script with every kind of task is checked from three sides: the blocks, task records and
// masks written to the world, the trees the builder keeps for the engine, and the flags for the
// kinds of analysis needed. Adding a definition to the script shifts several of the counts and
// indices below.
TEST(BuilderScript, EveryTaskKindCompilesThroughBothPasses) {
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
  // Events, states and the resolution line produce no block, so only 14 of the definitions appear
  // here.
  EXPECT_EQ(ryl_test::blockTags(world), expected);

  // Task records, external definitions and their masks.
  for (std::uint32_t task = 1; task <= 8; ++task) EXPECT_EQ(world.getTaskType(task), task);
  EXPECT_STREQ(world.getTaskName(3u), "Route task");
  EXPECT_STREQ(world.getTaskName(7u), "Crowd, motion and faces");
  EXPECT_EQ(world.getTaskKind(5u), 1u);  // external event 5
  // The record holds the kind written last: event 2 comes in task 2, object state 2 in task 4 and
  // simple state 2 in task 7.
  EXPECT_EQ(world.getTaskKind(2u), 2u);  // external event 2, then external states numbered 2
  // Number n takes bit n - 1. Object states 1 and 2 are external, which gives 1 + 2 = 3; number 3
  // is not, so bit 2 stays clear. The simple states follow the same pattern. The masks are there
  // only because buildScript calls WriteExternalStateMasks after pass 2.
  EXPECT_EQ(world.objectStateMask(), 0x3u);
  EXPECT_EQ(world.simpleStateMask(), 0x3u);

  // What the engine takes: event trees, states, counter expressions.
  EXPECT_EQ(builder.GetEventCount(), 8u);
  // Three object states and three simple states, external or not.
  EXPECT_EQ(builder.GetStateCount(), 6u);
  // Only counter 3 is calculated from other counters; counters 1 and 2 count events and need no
  // counter state.
  EXPECT_EQ(builder.GetCounterStateCount(), 1u);
  ASSERT_NE(builder.GetCounterState(0), nullptr);
  EXPECT_EQ(builder.GetCounterState(0)->GetKey(), 3u);
  // States are kept in script order, and a key holds the type above bit 16 with the number below,
  // so the first object state is 128 * 65536 + 1.
  EXPECT_EQ(builder.GetState(0)->GetKey(), 128u << 16 | 1);
  EXPECT_TRUE(builder.GetState(0)->isKindOf(&C_StateObjectExternal::s_class));
  EXPECT_TRUE(builder.GetStateByKey(129u << 16 | 3)->isKindOf(&C_StateSimple::s_class));
  EXPECT_FALSE(builder.GetStateByKey(129u << 16 | 3)->isKindOf(&C_StateSimpleExternal::s_class));
  EXPECT_EQ(builder.GetEventDefinition(0)->GetId(), 2u << 16 | 1);
  EXPECT_TRUE(builder.GetEventDefinition(0)->IsExternal());
  // Counters 1 and 2 count events 6 and 7.
  EXPECT_TRUE(builder.GetEventDefinition(5)->IsUsedByCounter());
  EXPECT_TRUE(builder.GetEventDefinition(6)->IsUsedByCounter());
  EXPECT_FALSE(builder.GetEventDefinition(4)->IsUsedByCounter());
  // Operator nodes: changing states (3), where (2), before (2), or (2).
  EXPECT_EQ(builder.GetOperatorNodeCount(), 9u);
  EXPECT_GT(builder.GetConditionMemorySize(), 0u);

  // Analysis kinds.
  EXPECT_TRUE(builder.objects());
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
  // The pointers are equal, so the caller gets the builder's own flags, not a copy, and they last
  // only as long as the builder.
  EXPECT_EQ(GetZamTypes(&builder), static_cast<C_ZamTypes*>(&builder));
  builder.Release();
  EXPECT_EQ(builder.GetEventCount(), 0u);
  EXPECT_EQ(builder.GetStateCount(), 6u);  // states stay for the engine
}

// Pass 1 measures exactly what pass 2 places: the block of condition memory ends up full.
TEST(BuilderScript, ConditionMemoryIsUsedExactly) {
  // The scripts range from every kind of node, through a condition with an implied object
  // reference, down to a single constant.
  const char* scripts[] = {
      kAllTasks,
      "Field #1 := { Point(1,1) Point(9,1) Point(9,9) };\n"
      "external ObjectState #1 := InsideField #1;",
      "SimpleState #1 := true;",
  };
  for (const char* script : scripts) {
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    ASSERT_TRUE(buildScript(builder, &world, script).compiled()) << script;
    const C_MMgrRuleStates* memory = builder.GetConditionMemory();
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(memory->GetCapacity(), builder.GetConditionMemorySize());
    // A node that pass 2 places but pass 1 did not measure, or the reverse, breaks this equality.
    // A change to how a condition is built therefore has to be made for both passes.
    EXPECT_EQ(memory->GetUsed(), memory->GetCapacity());
  }
  // Only geometry: no condition memory at all.
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  ASSERT_TRUE(buildScript(builder, &world, "Line #1 := { Point(1,1) Point(2,2) };").compiled());
  EXPECT_EQ(builder.GetConditionMemorySize(), 0u);
  EXPECT_EQ(builder.GetStateCount(), 0u);
}

// InsideField #2 is written without an object, and the builder adds the reference to it. Pass 1
// has to allow for that additional attribute node although the script does not show it.
TEST(BuilderScript, StateBudgetCountsTheImplicitObjectReference) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  ASSERT_TRUE(buildScript(builder, &world,
                          "Field #2 := { Point(1,1) Point(9,1) Point(9,9) };\n"
                          "external ObjectState #1 := InsideField #2;")
                  .compiled());
  // Three objects are placed: the state, its area test and the implied attribute node. Leaving out
  // the last would make the block too small.
  EXPECT_EQ(builder.GetConditionMemorySize(), C_MMgrRuleStates::Bytes<C_StateObjectExternal>() +
                                                  C_MMgrRuleStates::Bytes<C_InsideArea>() +
                                                  C_MMgrRuleStates::Bytes<C_EventAttributeNode>());
  // The kind is recorded for an external state even when no task header surrounds it.
  EXPECT_EQ(world.getTaskKind(1u), 2u);
  EXPECT_TRUE(builder.GetState(0)->isKindOf(&C_StateObjectExternal::s_class));
}

TEST(BuilderScript, EmptyScriptsCompile) {
  // No text, only a comment, and a task without definitions: all three count as success with
  // nothing to build.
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
TEST(BuilderScript, WithoutWriterNothingIsWritten) {
  C_ParserActionRE builder;
  const ryl_test::BuildResult result =
      buildScript(builder, nullptr, "Line #1 := { Point(1,1) Point(2,2) };\nEvent #1 := CrossedLine #1;");
  EXPECT_TRUE(result.compiled());
  EXPECT_EQ(builder.GetEventCount(), 1u);
  // Neither a Resolution line nor a writer gives a frame size here, so the builder reports 176 by
  // 144.
  EXPECT_EQ(builder.GetFrameMaxX(), 176.0f);
  EXPECT_EQ(builder.GetFrameMaxY(), 144.0f);
}

// Task names and counter texts are kept as their first 63 characters, without double quotes.
TEST(BuilderScript, KeptTextsAreCutTo63Characters) {
  const std::string seventy = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ_-+*/=!?";
  // The text must be longer than 63 characters for the cut to show, and must hold no double quote,
  // which would be dropped and shift the result.
  ASSERT_EQ(seventy.size(), 70u);
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  ASSERT_TRUE(buildScript(builder, &world,
                          "//@Task T:2 V:0 I:3 \"" + seventy + "\" {\n"
                          "Counter #1 := { Appeared Text(\"" + seventy + "\") };\n//@}\n")
                  .compiled());
  // The header has T:2 and I:3, and the name is found under 3.
  EXPECT_EQ(std::string(world.getTaskName(3u)), seventy.substr(0, 63));
  // The task header and the counted event write no block, so the counter's is the only one.
  ASSERT_EQ(world.blocks().size(), 1u);
  C_ZAMConfigDecoder decoder;
  BlockEntry entry;
  // The counter's text is stored inside its block, which has to be decoded before the name can be
  // compared.
  ASSERT_TRUE(ryl_test::readBlock(world.blocks()[0], entry, decoder));
  ZAMConfig_CounterSettingsTag counter;
  ASSERT_TRUE(decodeZAMConfigCounterSettings(entry.payload, counter));
  EXPECT_EQ(std::string(counter.name), seventy.substr(0, 63));
  // Quotes inside the text are removed as well as the enclosing ones.
  EXPECT_EQ(std::string(builder.KeepTaskName("\"a\"b\"")), "ab");
}

// Task names share one buffer: each header's name reaches the writer before the next header
// line is read.
TEST(BuilderScript, ConsecutiveTaskHeadersKeepTheirNames) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  // The second header opens before the first is closed, with nothing in between that could make
  // the builder write the first name.
  ASSERT_TRUE(buildScript(builder, &world,
                          "//@Task T:4 V:0 I:1 \"first\" {\n//@Task T:5 V:0 I:2 \"second\" {\n"
                          "//@}\n//@}\n")
                  .compiled());
  EXPECT_STREQ(world.getTaskName(1u), "first");
  EXPECT_STREQ(world.getTaskName(2u), "second");
  // The number after T is stored as the type under the number after I, so task 1 has type 4.
  EXPECT_EQ(world.getTaskType(1u), 4u);
  EXPECT_EQ(world.getTaskType(2u), 5u);
}

// Init defines the histograms that the configuration already holds, for parses that drive the
// scanner and parser themselves (the editors' checker); Parse clears them with the table.
TEST(BuilderScript, WriterHistogramsServeOnlyParsesWithoutParse) {
  // The script refers to colour 3 without defining it, so the result depends entirely on where the
  // symbol table got its entries.
  const char text[] = "Event #1 := { Appeared where SimilarToColor #3 };";
  FakeGeometryComponent world;
  // Must come before Init, which reads the histograms from the world.
  world.defineColour(3);
  C_ParserActionRE builder;
  char errors[256];
  C_ParserLockGuard lock;
  ASSERT_EQ(builder.Init(errors, sizeof errors, &world), 1);
  yyscan_t scanner = nullptr;
  ASSERT_EQ(yylex_init_extra(text, &scanner), 0);
  // The builder only borrows the scanner: it is set before yyparse and taken away again before the
  // scanner is destroyed, so the builder is not left with a dangling pointer.
  builder.SetScanner(scanner);
  EXPECT_EQ(yyparse(&builder), 0);
  builder.SetScanner(nullptr);
  yylex_destroy(scanner);
  EXPECT_EQ(builder.GetPass(), 1) << errors;
  // Parse returns 0 although the script is refused, because its grammar is correct. An undefined
  // reference shows only in the pass counter, which drops to 0, and in the message, so callers
  // must check the pass too.
  EXPECT_EQ(builder.Parse(text), 0);
  EXPECT_EQ(builder.GetPass(), 0);
  EXPECT_STREQ(errors, "syntax error: identifier '3' is not defined in line 1\n");
}

// The seed scripts of the compile fuzz target are valid scripts.
TEST(BuilderScript, FuzzSeedScriptsCompile) {
  const std::filesystem::path folder =
      std::filesystem::path(RYL_SOURCE_DIR) / "fuzz" / "corpus" / "rule_compile_fuzz";
  int scripts = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    // Binary mode keeps the bytes, line ends included, as they are in the file.
    std::ifstream file(entry.path(), std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    // buildScript hands the text on as a C string, so a zero byte in a seed would end the script
    // there.
    const ryl_test::BuildResult result = buildScript(builder, &world, text.str());
    EXPECT_TRUE(result.compiled()) << entry.path() << ": " << result.errors;
    ++scripts;
  }
  // Without a minimum, an empty folder would let the test pass with no script compiled.
  EXPECT_GE(scripts, 3);
}

}  // namespace
