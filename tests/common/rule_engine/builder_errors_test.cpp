// Errors of the rule-engine builder: every code it reports, with its text and line, and the
// refusals that make a script fail instead of compiling with silent defaults.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_harness.h"
#include "common/evtmgr/RuleScanner.h"
#include "support/VCDTraceCapture.h"

namespace {

using ryl_test::buildScript;
using ryl_test::FakeGeometryComponent;

// Feeds faulty scripts to the builder and compares its error text and pass counter. A script goes
// through buildScript, which starts pass 2 only when the counter still reads 1 after pass 1; an
// error in pass 1 sets it to 0, so pass 2 stays at -1 and no geometry is written. The scanner test
// calls Init and Parse itself and has to take the parser lock first. The refused-component test is
// the one that gets through pass 1 and fails in pass 2. This valid field is put before or after
// other text where a script needs field 1.
const char kField[] = "Field #1 := { Point(1,1) Point(9,1) Point(9,9) };\n";

// The messages are compared as a whole, so an additional, missing or reordered message fails the
// case as well.
struct ErrorCase {
  std::string script;
  std::string messages;  // the whole error buffer after pass 1
};

TEST(BuilderErrors, MessageOfEveryReportedCode) {
  std::string field17 = "Field #1 := {";
  for (int i = 0; i < 17; ++i) field17 += " Point(" + std::to_string(i) + ",1)";
  std::string route9 = "Route #1 := {";
  for (int i = 0; i < 9; ++i) route9 += " Point(" + std::to_string(i) + ",1) Distance(1)";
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
    // World and builder are new for each case, so symbols and blocks of one script cannot affect
    // the next.
    FakeGeometryComponent world;
    C_ParserActionRE builder;
    const ryl_test::BuildResult result = buildScript(builder, &world, c.script);
    EXPECT_EQ(result.pass1, 0) << c.script;
    // The initial -1 shows that buildScript never started pass 2.
    EXPECT_EQ(result.pass2, -1);
    EXPECT_EQ(result.errors, c.messages) << c.script;
    // Blocks are written in pass 2 only, so a script refused in pass 1 must leave the world
    // untouched.
    EXPECT_TRUE(world.blocks().empty());
  }
}

// A definition whose number is out of range reports that alone and has no further effect.
TEST(BuilderErrors, OutOfRangeNumberEndsTheDefinition) {
  // This script has two faults, the number 40 and a 17th point. The point count alone would be
  // reported, as the table above shows, but here only the number may be.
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
  // A refused detector must not switch on its kind of analysis either, so the flags are read after
  // the build and its messages are ignored.
  buildScript(builder, &world, "MotionDetector #33 := {};\nBestFaceDetector #0 := {};");
  EXPECT_FALSE(builder.motion());
  EXPECT_FALSE(builder.faces());
  EXPECT_FALSE(builder.objects());
}

// After an error the parser picks up again at the next definition, and the errors may be of
// different sorts: a number out of range, an unknown word and an undefined reference, one per
// line.
TEST(BuilderErrors, OnePassReportsAllErrorsInOrder) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  const ryl_test::BuildResult result = buildScript(
      builder, &world, "Event #40 := Appeared;\nbad;\nEvent #2 := CrossedLine #5;\n");
  EXPECT_EQ(result.errors,
            "syntax error: identifier '40 (1-32)' is not within valid range in line 1\n"
            "syntax error: unexpected 'bad' in line 2\n"
            "syntax error: identifier '5' is not defined in line 3\n");
}

TEST(BuilderErrors, DefinitionMustPrecedeItsUse) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  const ryl_test::BuildResult result =
      buildScript(builder, &world, std::string("ObjectState #1 := InsideField #1;\n") + kField);
  EXPECT_EQ(result.errors, "syntax error: identifier '1' is not defined in line 1\n");
}

// Symbols are told apart by number and type together, so line, field, loitering and event can all
// be number 1. Event 16 is the highest number an external event may have.
TEST(BuilderErrors, SameNumberOncePerType) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  EXPECT_TRUE(buildScript(builder, &world,
                          std::string("Line #1 := { Point(1,1) Point(2,2) };\n") + kField +
                              "Loitering #1 := { Radius(1) Time(1) };\nEvent #1 := Appeared;\n"
                              "external Event #16 := Appeared;")
                  .compiled());
}

// A symbol table that is full refuses the script with a message instead of a trace.
TEST(BuilderErrors, FullSymbolTableIsAnError) {
  std::string script;
  // Four types with 32 numbers each give 4 * 32 = 128 symbols, the capacity of the table, without
  // leaving the range 1 to 32.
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
TEST(BuilderErrors, SyntaxErrorsFailThePassWithAMessage) {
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
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the reported word open.
    EXPECT_EQ(result.errors.rfind("syntax error: unexpected '", 0), 0u) << result.errors;
  }
}

// A pass whose text could not be scanned at all fails instead of passing for an empty script.
TEST(BuilderErrors, ScannerThatCannotBeCreatedFailsThePass) {
  C_ParserActionRE builder;
  char errors[64];
  C_ParserLockGuard lock;
  ASSERT_EQ(builder.Init(errors, sizeof errors, nullptr), 1);
  // A null text is a failure, unlike an empty one, which compiles.
  EXPECT_EQ(builder.Parse(nullptr), 1);
  EXPECT_EQ(builder.GetPass(), C_ParserActionRE::kPassFailed);
  // Take every scanner the parser allocator can hold.
  std::vector<yyscan_t> taken;
  // A return of 0 means that a scanner was created. The loop ends when creation fails, or at 64 so
  // that it cannot run on without limit; s is reset to null before each attempt.
  for (yyscan_t s = nullptr; taken.size() < 64 && yylex_init_extra("", &s) == 0; s = nullptr)
    taken.push_back(s);
  // Fewer than 64 shows that the allocator ran out and the loop did not just reach its cap;
  // without this the next Parse might find room.
  ASSERT_LT(taken.size(), 64u);
  // The failed Parse above left the pass at kPassFailed, so it has to be set again before another
  // attempt.
  builder.SetPass(C_ParserActionRE::kPassDeclare);
  EXPECT_EQ(builder.Parse("Event #1 := Appeared;"), 1);
  EXPECT_EQ(builder.GetPass(), C_ParserActionRE::kPassFailed);
  // Destroying the scanners returns their memory, and the same builder then accepts the same text.
  for (yyscan_t s : taken) yylex_destroy(s);
  builder.SetPass(C_ParserActionRE::kPassDeclare);
  EXPECT_EQ(builder.Parse("Event #1 := Appeared;"), 0);
  EXPECT_EQ(builder.GetPass(), C_ParserActionRE::kPassDeclare);
}

// The parentheses are balanced, but 500 levels are more than the parser takes. The word it reports
// is an opening one, so it gave up on the way in, before reaching "true".
TEST(BuilderErrors, DeepNestingFailsCleanly) {
  const std::string script =
      "SimpleState #1 := " + std::string(500, '(') + "true" + std::string(500, ')') + ";";
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  const ryl_test::BuildResult result = buildScript(builder, &world, script);
  EXPECT_EQ(result.pass1, 0);
  EXPECT_EQ(result.errors, "syntax error: unexpected '(' in line 1\n");
}

// With a size of 20 the buffer keeps 19 characters and the terminating zero: "syntax error: ident"
// is exactly 19 long. The rest of the first message and all of the second are lost, yet the pass
// still fails.
TEST(BuilderErrors, ErrorBufferFullDropsLaterMessages) {
  FakeGeometryComponent world;
  C_ParserActionRE builder;
  const ryl_test::BuildResult result =
      buildScript(builder, &world, "Event #40 := Appeared;\nEvent #41 := Appeared;", 20);
  EXPECT_EQ(result.pass1, 0);
  EXPECT_EQ(result.errors, "syntax error: ident");
}

// The world state refuses a component (here: every one): the script does not compile and
// the error buffer names the definition.
TEST(BuilderErrors, RefusedComponentFailsTheCompilation) {
  FakeGeometryComponent world;
  // Has to come before the build, since components are offered to the world during pass 2.
  world.refuseBlocks();
  C_ParserActionRE builder;
  C_VCDTraceCapture trace;
  const ryl_test::BuildResult result =
      buildScript(builder, &world, "\nBestFaceDetector #20 := { };\nCounter #2 := { Appeared };");
  // A refusal does not lower the pass counter. Only the geometry flag shows it, which is why
  // compiled() tests both.
  EXPECT_EQ(result.pass2, 2);
  EXPECT_FALSE(result.geometryOk);
  // Pass 2 carries on after the first refusal, so both definitions are named. The number in the
  // counter's message is 100, not the 2 from the script.
  EXPECT_EQ(result.errors,
            "syntax error: value of bestfacedetector 20 is out of range in line 2\n"
            "syntax error: value of REcounter 100 is out of range in line 3\n");
  EXPECT_TRUE(trace.contains("Error could not create geometry component bestfacedetector 20\n"));
}

}  // namespace
