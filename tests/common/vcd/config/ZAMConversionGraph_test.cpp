/*
 * Exercises a graph whose nodes are configuration versions and whose edges are converter steps. A
 * search, by findConversionPath or canConvertTo, leaves marks in the graph, and a later convert
 * follows those marks, so the search has to come first. Most tests use the ready-made graph from
 * the fixture; the last two build a small graph by hand, where steps that log their calls reveal
 * the order of checks and conversions. Failures are judged by comparing the blocks with a copy
 * taken beforehand.
 */
#include "common/vcd/config/ZAMConversionGraph.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "support/zam_versions.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMConversionGraph_Wrapper.h"
#include "support/VCDTraceCapture.h"
#include "support/VCDAllocSpy.h"

using namespace zamtest;

namespace {

// The 62 versions in the order in which the wrapper numbers its nodes. The first test compares
// them index by index, so reordering entries breaks it; another test uses the list as its set of
// targets.
const std::uint32_t kNodeOrder[] = {
    0xB0C20F0A, 0xB0C20F0B, 0x000A0F03, 0x000A0F08, 0x00080F06, 0x00080F07, 0xB0C20309, 0x000A0302,
    0x000A0F04, 0x00080305, 0xB0C20208, 0xB0C20508, 0xB0C20004, 0xB0C20005, 0xB0C20006, 0xB0C20007,
    0xB0C20008, 0xB0C20106, 0xB0C20108, 0xB0C20206, 0xB0C20506, 0xB0C20009, 0xB0C20107, 0xB0C20109,
    0xB0C20407, 0xB0C20409, 0xB0C20307, 0x00010001, 0x00020001, 0x00010002, 0x00010003, 0x00030001,
    0x00070001, 0x00060001, 0x00070002, 0x00070003, 0x00070102, 0x00070103, 0x000A0001, 0x000A0101,
    0x00070303, 0x000A0301, 0x00070403, 0x000A0401, 0x000A0002, 0x000A0102, 0x000A0402, 0x00080001,
    0x00080002, 0x00080003, 0x00080102, 0x00080103, 0x00080004, 0x00080104, 0x00080303, 0x00080304,
    0x00080403, 0x00080404, 0x00080005, 0x00080105, 0x00080405, 0x000D0F01};

// Reads back the marks of the latest canConvertTo search. The buffer is sized for the full count
// and then cut to the number of versions actually written.
std::vector<std::uint32_t> marked(C_ZAMConversionGraph& graph) {
  std::vector<std::uint32_t> versions(graph.getConvertibleVersionCount());
  versions.resize(graph.getConvertibleVersions(versions.data(), static_cast<std::uint32_t>(versions.size())));
  return versions;
}

class ZAMConversionGraph : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture object per test, so marks left by one test cannot influence
  // the next.
  std::unique_ptr<C_ZAMConversionGraph_Wrapper> graph{make_ZAMConversionGraph_Wrapper()};
};

// A step that records what ran into a shared log and may fail or change the block first.
class LoggingStep : public C_ZAMConfigVersionManager {
 public:
  // The step keeps a reference to the log, so the log must be declared before the step and outlive
  // it.
  LoggingStep(std::string name, std::uint32_t from, std::uint32_t to, std::vector<std::string>& log)
      : m_name(std::move(name)), m_from(from), m_to(to), m_log(log) {}
  // Accepts exactly one pair of versions, which lets a test see addConverter refuse a step
  // registered for a different pair.
  bool findConversionPath(std::uint32_t from, std::uint32_t to) override { return from == m_from && to == m_to; }
  bool check(C_ZAMConfiguration&) override {
    // Logged before the result is decided, so a failing check shows up in the log as well.
    m_log.push_back("check " + m_name);
    return !failing;
  }
  bool convert(C_ZAMConfiguration& configuration) override {
    m_log.push_back("convert " + m_name);
    C_ZAMSplitConfig* split = C_ZAMConfigChameleon::splitConfigOf(configuration);
    // The changes are made before the failure is reported. A failing step thus leaves a
    // half-converted block behind, which the graph has to undo.
    split->container(0).setVersion(m_to);
    split->getBlock(2)[100] = 0xEE;  // a change that must not survive a failed conversion
    return !failing;
  }
  bool failing = false;

 private:
  std::string m_name;
  std::uint32_t m_from, m_to;
  std::vector<std::string>& m_log;
};

}  // namespace

TEST_F(ZAMConversionGraph, WrapperHoldsEveryVersionAndConverterInOrder) {
  ASSERT_NE(graph, nullptr);
  EXPECT_EQ(graph->edgeCount(), 48u);
  ASSERT_EQ(graph->nodeCount(), std::size(kNodeOrder));
  for (std::uint32_t i = 0; i < graph->nodeCount(); ++i) EXPECT_EQ(graph->nodeVersion(i), kNodeOrder[i]) << i;
  // Succeeds on the complete graph; a later test shows the same call failing while nodes lack a
  // checker.
  EXPECT_TRUE(graph->setDeviceCapabilities(0x001F001F));
}

TEST_F(ZAMConversionGraph, WrapperAllocationFailureGivesNull) {
  C_VCDAllocSpy spy;
  // The fixture has already built its own graph by now, so the failing allocations hit just the
  // call below.
  spy.failAll();
  EXPECT_EQ(make_ZAMConversionGraph_Wrapper(), nullptr);
}

TEST_F(ZAMConversionGraph, MarksFollowTheNewestInEdge) {
  // From 0x00010001 to 0x00070001 there are two ways; the one through 1.2 and 1.3 wins, whose
  // last step writes a fresh rule-script block (version 0x08000001).
  ASSERT_TRUE(graph->findConversionPath(0x00010001, 0x00070001));
  C_ZAMSplitConfig split = representativeConfig(0x00010001);
  C_ZAMConfigChameleon view(split);
  ASSERT_TRUE(graph->convert(view));
  EXPECT_EQ(versionOf(split.getBlock(0)), 0x00070001u);
  // Both routes end at the same version in block 0, so the version of block 1 is what tells which
  // route ran.
  EXPECT_EQ(versionOf(split.getBlock(1)), 0x08000001u);

  EXPECT_TRUE(graph->findConversionPath(0x000A0302, 0x000A0F04));
  EXPECT_FALSE(graph->findConversionPath(0x000A0F04, 0x000A0302));
  EXPECT_FALSE(graph->findConversionPath(0x12345678, 0x000A0F04));
}

TEST_F(ZAMConversionGraph, CanConvertToMarksExactlyTheVersionsThatReachIt) {
  ASSERT_TRUE(graph->canConvertTo(0xB0C20F0B));
  // The target itself is among the eight marked versions, and they come out in node order.
  EXPECT_EQ(marked(*graph), (std::vector<std::uint32_t>{0xB0C20F0A, 0xB0C20F0B, 0xB0C20309, 0xB0C20208,
                                                        0xB0C20508, 0xB0C20206, 0xB0C20506, 0xB0C20307}));
  std::uint32_t two[2];
  // The capacity argument limits the number of versions written: eight are marked, yet two or none
  // are returned.
  EXPECT_EQ(graph->getConvertibleVersions(two, 2), 2u);
  EXPECT_EQ(graph->getConvertibleVersions(two, 0), 0u);
  EXPECT_FALSE(graph->canConvertTo(0x00090001));

  // motion 4 to 9 PAL and NTSC cannot get there.
  C_ZAMSplitConfig split = representativeConfig(0xB0C20009);
  C_ZAMConfigChameleon view(split);
  C_VCDTraceCapture trace;
  // 0xB0C20009 is a known node outside the marked set, so the message speaks of a missing path,
  // not of a missing node.
  EXPECT_FALSE(graph->convert(view));
  EXPECT_TRUE(trace.contains("no conversion path exists from version b0c20009\n"));
}

TEST_F(ZAMConversionGraph, ReachesEveryTargetFromEveryVersionItLists) {
  std::size_t conversions = 0;
  for (const std::uint32_t target : kNodeOrder) {
    ASSERT_TRUE(graph->canConvertTo(target));
    // The list is a copy evaluated once, so the searches inside the loop may change the marks
    // without disturbing the iteration.
    for (const std::uint32_t from : marked(*graph)) {
      C_ZAMSplitConfig split = representativeConfig(from);
      C_ZAMConfigChameleon view(split);
      ASSERT_TRUE(graph->findConversionPath(from, target));
      EXPECT_TRUE(graph->convert(view)) << std::hex << from << " -> " << target;
      EXPECT_EQ(split.getVersion(), target) << std::hex << from << " -> " << target;
      EXPECT_TRUE(graph->check(view)) << std::hex << from << " -> " << target;
      ++conversions;
    }
  }
  // 62 versions reaching themselves plus 48 single edges make 110; a larger total shows that paths
  // of several steps ran too.
  EXPECT_GT(conversions, 62u + 48u);
}

TEST_F(ZAMConversionGraph, SameVersionRunsOnlyItsChecker) {
  C_ZAMSplitConfig split = representativeConfig(0xB0C20F0B);
  appendEntry(split.getBlock(0), 79, {1});
  C_ZAMConfigChameleon view(split);
  ASSERT_TRUE(graph->canConvertTo(0xB0C20F0B));
  ASSERT_TRUE(graph->convert(view));
  EXPECT_EQ(split.getVersion(), 0xB0C20F0Bu);
  // No step is needed between equal versions, so the vanished tag 79 proves that the version's
  // checker still ran and edited the block.
  EXPECT_FALSE(hasTag(split.getBlock(0), 79));
}

TEST_F(ZAMConversionGraph, UnknownVersionFailsEvenAsItsOwnTarget) {
  C_ZAMSplitConfig split;
  startBlock(split.getBlock(0), 0x00090001);
  C_ZAMConfigChameleon view(split);
  graph->canConvertTo(0x00090001);
  C_VCDTraceCapture trace;
  EXPECT_FALSE(graph->convert(view));
  EXPECT_TRUE(trace.contains("no conversion node for version 00090001 found\n"));
  EXPECT_FALSE(graph->check(view));
}

TEST_F(ZAMConversionGraph, FailedConversionLeavesTheConfigurationIntact) {
  // A 5.9 configuration whose script cannot be read: the step into 6.1 fails.
  C_ZAMSplitConfig split = representativeConfig(0x000A0302);
  C_ZAMConfigChameleon view(split);
  // Passing here, before the script is damaged, ties the later failure to the script.
  ASSERT_TRUE(graph->check(view));
  ZamScriptRecord broken = plainScript("x");
  broken.encoding = 7;
  // The old entry goes first, so the broken record does not sit behind a readable one. The
  // temporary vector lives until the end of this statement, long enough for the call.
  removeConfigTags(split.getBlock(1), kZamBlockSize, std::vector<std::uint16_t>{17}.data(), 1);
  appendEncoded(split.getBlock(1), [&](C_ZAMConfigEncoder& e) { return e.encodeScriptTag(broken); });
  // Copied after the damage: the failed conversion must restore exactly this state, broken script
  // included.
  const C_ZAMSplitConfig before = split;
  ASSERT_TRUE(graph->findConversionPath(0x000A0302, 0x000A0F04));
  EXPECT_FALSE(graph->convert(view));
  for (unsigned c = 0; c < 3; ++c) {
    EXPECT_EQ(std::memcmp(split.getBlock(c), before.getBlock(c), kZamBlockSize), 0) << c;
  }
}

TEST_F(ZAMConversionGraph, ChecksBeforeTheFirstStepAndAfterEveryStep) {
  std::vector<std::string> log;
  LoggingStep checkA("A", 0, 0, log), checkB("B", 0, 0, log), checkC("C", 0, 0, log);
  LoggingStep ab("AB", 0x00010001, 0x00010002, log), bc("BC", 0x00010002, 0x00010003, log);
  C_ZAMConversionGraph graph;
  ASSERT_TRUE(graph.addConverter(0x00010001, 0x00010002, &ab));
  ASSERT_TRUE(graph.addConverter(0x00010002, 0x00010003, &bc));
  EXPECT_FALSE(graph.addConverter(0x00010001, 0x00010003, &ab));  // not this converter's step
  EXPECT_FALSE(graph.addConverter(0x00010001, 0x00010002, nullptr));
  EXPECT_FALSE(graph.setDeviceCapabilities(0));  // nodes without checker
  // addConverter has already created the nodes, so these calls supply the checkers that were
  // missing above.
  graph.addConversionNode(0x00010001, &checkA);
  graph.addConversionNode(0x00010002, &checkB);
  graph.addConversionNode(0x00010003, &checkC);
  ASSERT_TRUE(graph.findConversionPath(0x00010001, 0x00010003));

  C_ZAMSplitConfig split;
  startBlock(split.getBlock(0), 0x00010001);
  ASSERT_TRUE(graph.convert(split));
  EXPECT_EQ(log, (std::vector<std::string>{"check A", "convert AB", "check B", "convert BC", "check C"}));
  EXPECT_EQ(split.getVersion(), 0x00010003u);

  // A failing step or check leaves the configuration as it was.
  for (LoggingStep* failing : {&bc, &checkC, &checkA}) {
    // The three rounds fail at different depths: bc after one finished step, checkC after both
    // steps, checkA before the first. The marks from the single search above serve them all.
    failing->failing = true;
    C_ZAMSplitConfig again;
    startBlock(again.getBlock(0), 0x00010001);
    const C_ZAMSplitConfig before = again;
    EXPECT_FALSE(graph.convert(again));
    EXPECT_EQ(std::memcmp(again.getBlock(0), before.getBlock(0), kZamBlockSize), 0);
    // Steps write 0xEE here even when they fail, so a zero shows that the write was undone.
    EXPECT_EQ(again.getBlock(2)[100], 0);
    failing->failing = false;
  }
}

TEST_F(ZAMConversionGraph, CapacityIsBounded) {
  std::vector<std::string> log;
  // The graph is handed raw pointers, so the owning vector is declared before it and is destroyed
  // after it.
  std::vector<std::unique_ptr<LoggingStep>> steps;
  C_ZAMConversionGraph graph;
  for (std::uint32_t i = 0; i < 64; ++i) EXPECT_TRUE(graph.addConversionNode(0x00010000 + i, nullptr));
  EXPECT_FALSE(graph.addConversionNode(0x00020000, nullptr));
  for (std::uint32_t i = 0; i < 64; ++i) {
    // The modulo closes the ring: step 63 leads from 0x0001003F back to 0x00010000.
    steps.push_back(std::make_unique<LoggingStep>("s", 0x00010000 + i, 0x00010000 + (i + 1) % 64, log));
    EXPECT_TRUE(graph.addConverter(0x00010000 + i, 0x00010000 + (i + 1) % 64, steps.back().get()));
  }
  // The pair matches what this step accepts, so a mismatch cannot be the cause of the refusal.
  steps.push_back(std::make_unique<LoggingStep>("s", 0x00010000, 0x00010001, log));
  EXPECT_FALSE(graph.addConverter(0x00010000, 0x00010001, steps.back().get()));
  // The edges form a ring: the marks lead round it, and a conversion along them stops.
  ASSERT_TRUE(graph.canConvertTo(0x00010000));
  C_ZAMSplitConfig split;
  startBlock(split.getBlock(0), 0x00010005);
  EXPECT_FALSE(graph.convert(split));
}
