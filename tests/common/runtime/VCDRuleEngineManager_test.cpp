// The rule-engine manager over a real world state: blocks and their scripts accepted and
// refused, the stored copy of the last block, what a refused script leaves behind, and the
// optional task registry.
#include "common/runtime/VCDRuleEngineManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/pipeline/EventKinds.h"
#include "common/rule_engine/RuleEngine.h"
#include "common/rule_engine/rule_fixtures.h"
#include "support/script_block.h"
#include "support/world_state_stream.h"
#include "support/VCDAllocSpy.h"

namespace {

using scriptblock::blockWithScript;
using scriptblock::plainScript;
using scriptblock::zippedScript;
using testbytes::Bytes;
using wstest::ConfigBlock;

// The tests share a 176 by 144 script frame. Field 1 is the square from (0,0) to (80,80), so
// (20,20) lies inside and (120,100) outside. The script also leaves a mark that outlasts its text:
// once it is built, the world state has area 1, which the tests use to tell whether a script took
// effect.
const char* const kFieldScript =
    "Resolution := { Min(0,0) Max(176,144) };\n"
    "Field #1 := { Point(0,0) Point(80,0) Point(80,80) Point(0,80) };\n"
    "external Event #1 := EnteredField #1;\n";

// Each test drives one manager over one world state and one sink, mostly through configure(), and
// then looks at three results: whether an engine runs, what the stored packet holds and what the
// error text says. Which of the three change tells how far a refused block got.
class VCDRuleEngineManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(manager.Create()); }
  // World state and sink go in as plain pointers, the same ones each time, so a second call in a
  // test replaces the first configuration instead of setting up a separate one.
  bool configure(const Bytes& block) {
    return manager.configure(block.data(), static_cast<std::uint32_t>(block.size()), &world, &sink);
  }
  // The bytes are copied out because configPacket() gives a reference: a "before" value has to
  // survive the configure() call that follows it.
  Bytes stored() const {
    const C_VCDTagPacket2048& p = manager.configPacket();
    return Bytes(p.getData(), p.getData() + p.getLength());
  }

  // Members are destroyed in reverse order of declaration. The manager stands last so that it goes
  // first, while the world state and the sink whose addresses it was given still exist.
  wstest::TestWorldState world;
  ryl_test::RecordingSink sink;
  C_VCDRuleEngineManager manager;
};

TEST_F(VCDRuleEngineManagerTest, StartsWithTheBareOperatorConfigHeader) {
  EXPECT_EQ(stored(), (Bytes{0x00, 0xFE, 0x00, 0x00}));
  EXPECT_FALSE(manager.hasRuleEngine());
}

TEST_F(VCDRuleEngineManagerTest, AnEmptyBlockOfVersionZeroBuildsNoRuleEngine) {
  // Eight bytes are the smallest block: four in front of the entries, then one entry header of two
  // bytes id and two bytes length. A length of 0 ends the list, so there is no script record to
  // build an engine from, and this counts as success.
  const Bytes empty = {0, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_TRUE(configure(empty));
  EXPECT_FALSE(manager.hasRuleEngine());
  EXPECT_FALSE(world.getRulesConfigured());
  // The copy is the 4 byte header plus the 8 bytes of the block.
  EXPECT_EQ(manager.configPacket().getLength(), 12u);
}

TEST_F(VCDRuleEngineManagerTest, CompiledScriptSendsItsEventsToTheSink) {
  const Bytes block = blockWithScript(kFieldScript);
  ASSERT_TRUE(configure(block)) << manager.errorText();
  ASSERT_TRUE(manager.hasRuleEngine());
  EXPECT_TRUE(world.getRulesConfigured());
  EXPECT_TRUE(world.areaExists(1));
  EXPECT_STREQ(manager.errorText(), "");
  // The block is kept behind the OperatorConfig header, time stamp 0.
  Bytes expected = {0x00, 0xFE, 0x00, 0x00};
  testbytes::append(expected, block);
  EXPECT_EQ(stored(), expected);

  // This is the primitive event that the rule waits for, as the world state would report it. The
  // engine answers with an event of kind Definition, numbered after "external Event #1" and not
  // after the field, and carries the object id over from the cause.
  C_EventZAM entered(makeEventId(kEventKindEnteredField, 1), 90000, 90000);
  entered.setObjectId(7);
  manager.pushEvent(&entered);
  ASSERT_EQ(sink.ids(), (std::vector<std::uint32_t>{makeEventId(kEventKindDefinition, 1)}));
  EXPECT_EQ(sink.events[0].objectId, 7u);
}

TEST_F(VCDRuleEngineManagerTest, ZippedScriptsExpandToTheirAnnouncedSize) {
  // No size is given here, so the record announces the script's real length. The second call below
  // announces 0 instead.
  EXPECT_TRUE(configure(ConfigBlock().raw(zamtag::ScriptRecord, zippedScript(kFieldScript)).bytes()))
      << manager.errorText();
  EXPECT_TRUE(manager.hasRuleEngine());
  // The block has no geometry entry of its own, so area 1 can only come from the expanded script
  // text.
  EXPECT_TRUE(world.areaExists(1));
  // An announced size of 0 is an empty script, which compiles.
  EXPECT_TRUE(configure(ConfigBlock().raw(zamtag::ScriptRecord, zippedScript("", 0)).bytes()));
  // An empty script still gives an engine, in contrast to a block without any script record, which
  // gives none.
  EXPECT_TRUE(manager.hasRuleEngine());
}

// The message is compared whole, with its line break at the end.
struct RefusedBlock {
  const char* name;
  Bytes block;
  const char* message;
};

std::vector<RefusedBlock> refusedBlocks() {
  const std::string valid = kFieldScript;
  Bytes shortHeader = {1, 0};
  // Each block has one defect. The doubled records are both valid, so only the repetition can be
  // refused; a two byte record is too short for the script header. The two size cases differ in
  // direction: announcing 20 bytes for a longer script fails while unzipping, whereas announcing 5
  // too many unzips well and is caught only when the sizes are compared.
  return {
      {"TwoScriptRecords",
       ConfigBlock().raw(zamtag::ScriptRecord, plainScript(valid)).raw(zamtag::ScriptRecord, plainScript(valid)).bytes(),
       "double configuration of rule engine\n"},
      {"ShortScriptHeader", ConfigBlock().raw(zamtag::ScriptRecord, shortHeader).bytes(), "invalid script tag\n"},
      {"WrongLanguage", ConfigBlock().raw(zamtag::ScriptRecord, scriptblock::scriptRecord({'x'}, 0, 2)).bytes(),
       "wrong script language\n"},
      {"UnknownEncoding", ConfigBlock().raw(zamtag::ScriptRecord, scriptblock::scriptRecord({'x'}, 7)).bytes(),
       "unknown encoding of script\n"},
      {"ZippedSizeDiffers", ConfigBlock().raw(zamtag::ScriptRecord, zippedScript(valid, 20)).bytes(),
       "error in unzipping script\n"},
      {"ZippedSizeTooLarge",
       ConfigBlock().raw(zamtag::ScriptRecord, zippedScript(valid, static_cast<int>(valid.size()) + 5)).bytes(),
       "unzipped size differs from expected size\n"},
      {"CorruptZip", ConfigBlock().raw(zamtag::ScriptRecord, scriptblock::scriptRecord({0, 9, 1, 2, 3, 4}, 1)).bytes(),
       "error in unzipping script\n"},
  };
}

TEST_F(VCDRuleEngineManagerTest, RefusedBlocksLeaveNoRuleEngineAndTheirMessage) {
  for (const RefusedBlock& c : refusedBlocks()) {
    SCOPED_TRACE(c.name);
    // A working engine is put in place before each case, so that the check for no engine shows
    // that the refusal removed it, not that there never was one.
    ASSERT_TRUE(configure(blockWithScript(kFieldScript)));
    EXPECT_FALSE(configure(c.block));
    EXPECT_FALSE(manager.hasRuleEngine());
    EXPECT_STREQ(manager.errorText(), c.message);
  }
}

TEST_F(VCDRuleEngineManagerTest, ABlockTooLargeForThePacketIsRefusedBeforeAnythingChanges) {
  ASSERT_TRUE(configure(blockWithScript(kFieldScript)));
  const Bytes before = stored();
  const Bytes large = ConfigBlock().raw(0x99, Bytes(2036, 0)).bytes();  // 2045 bytes
  // Four bytes in front, a 4 byte entry header, the body and a closing 4 byte entry: 4 + 4 + 2036
  // + 4 = 2048. With the 4 byte header of the stored copy that makes 2052, too much for the
  // packet. The accepted block below has 2044 and fills the 2048 exactly.
  ASSERT_EQ(large.size(), 2048u);
  EXPECT_FALSE(configure(large));
  EXPECT_STREQ(manager.errorText(), "inconsistency between configuration tags and size\n");
  EXPECT_EQ(stored(), before);
  // The size is checked before the old configuration is taken down, so the running engine
  // survives, unlike after a bad script record.
  EXPECT_TRUE(manager.hasRuleEngine());
  // 2044 bytes still fit.
  EXPECT_TRUE(configure(ConfigBlock().raw(0x99, Bytes(2032, 0)).bytes()));
}

TEST_F(VCDRuleEngineManagerTest, ScriptErrorsComeBackAsTheEnginesText) {
  // The script has two errors: the brace is never closed and field 9 is not defined.
  EXPECT_FALSE(configure(blockWithScript("Event #1 := { EnteredField #9 ;\n")));
  EXPECT_FALSE(manager.hasRuleEngine());
  // Only the presence of a text is checked, as its wording belongs to the engine. The length must
  // stay below the buffer size so that the terminating zero has room.
  EXPECT_NE(std::string(manager.errorText()), "");
  EXPECT_LT(std::strlen(manager.errorText()), kRuleEngineErrorTextSize);
}

TEST_F(VCDRuleEngineManagerTest, AnInvalidBlockIsRefusedWithoutTouchingAnything) {
  ASSERT_TRUE(configure(blockWithScript(kFieldScript)));
  const Bytes before = stored();
  Bytes broken = blockWithScript(kFieldScript);
  // Bytes 4 and 5 hold the first entry's id, 6 and 7 its length with the high byte first. The
  // script has 144 characters, so a length of 240 reaches beyond the block.
  broken[7] = 0xF0;  // the first entry runs past the end
  EXPECT_FALSE(configure(broken));
  EXPECT_TRUE(manager.hasRuleEngine());
  EXPECT_EQ(stored(), before);
  // This refusal writes no message: the caller learns of it from the return value alone.
  EXPECT_STREQ(manager.errorText(), "");
  // Seven bytes cannot hold the front part and one entry header, which need 4 + 4.
  EXPECT_FALSE(manager.configure(broken.data(), 7, &world, &sink));
  EXPECT_FALSE(manager.configure(broken.data(), 100, nullptr, &sink));
  EXPECT_FALSE(manager.configure(broken.data(), 100, &world, nullptr));
}

TEST_F(VCDRuleEngineManagerTest, ErrorTextNeverOverwritesTheStoredCopy) {
  const Bytes block = blockWithScript("Event #1 := { EnteredField #9 ;\n");
  EXPECT_FALSE(configure(block));
  // The text is copied into a string because reconfigure() writes the manager's text again, and a
  // kept pointer would then compare the new text with itself.
  const std::string first = manager.errorText();
  Bytes expected = {0x00, 0xFE, 0x00, 0x00};
  testbytes::append(expected, block);
  // A block of valid form replaces the stored copy even when its script is refused. Only a block
  // that fails the size checks leaves the former copy in place.
  EXPECT_EQ(stored(), expected);
  // Configuring again from the stored copy repeats the same block and the same refusal.
  EXPECT_FALSE(manager.reconfigure());
  EXPECT_EQ(stored(), expected);
  EXPECT_EQ(manager.errorText(), first);
}

TEST_F(VCDRuleEngineManagerTest, ReconfigureRebuildsTheRuleEngineFromTheStoredBlock) {
  ASSERT_TRUE(configure(blockWithScript(kFieldScript)));
  // Nothing is passed in again: the manager has to work with the block, the world state and the
  // sink of the last configure().
  ASSERT_TRUE(manager.reconfigure());
  EXPECT_TRUE(manager.hasRuleEngine());
  EXPECT_TRUE(world.areaExists(1));
}

TEST_F(VCDRuleEngineManagerTest, RefusedScriptLeavesNoGeometryOfItsOwn) {
  // The block's own field (tag 2, id 5) comes before the script; the script's Field #1 reaches
  // the world state while the script is built. Whichever allocation of the configuration
  // fails, a refused configuration keeps field 5 and nothing of the script.
  const Bytes block = ConfigBlock()
                          .add(zamtag::ImageArea, encodeZamImageArea,
                               wstest::field(5, {{100, 100}, {150, 100}, {150, 140}}))
                          .raw(zamtag::ScriptRecord, plainScript(kFieldScript))
                          .bytes();
  // The first parse makes the process-wide parser allocator, once: not under the spy.
  ASSERT_TRUE(configure(block));
  // Counts the runs that were refused, to show at the end that the failing paths were really
  // taken.
  std::size_t refusals = 0;
  // Each round lets one more allocation succeed before failure sets in: 0 hits the first
  // allocation of configure(), 1 the second, and so on. The loop has no upper bound and ends in
  // the first round in which nothing had to fail.
  for (std::size_t successes = 0;; ++successes) {
    SCOPED_TRACE(successes);
    bool accepted;
    {
      // The spy lives only in this inner block. The checks further down allocate memory themselves
      // and must neither fail nor be counted.
      C_VCDAllocSpy spy;
      spy.failAfter(successes);
      accepted = configure(block);
      // No failure means that configure() got by with the allocations it was granted, so it has to
      // succeed, and higher counts would repeat the same run.
      if (spy.failures() == 0) {
        ASSERT_TRUE(accepted);
        break;
      }
    }
    // Some failed allocations may be survived. Such a run is a success and has nothing to check
    // here.
    if (accepted) continue;
    ++refusals;
    EXPECT_FALSE(manager.hasRuleEngine());
    EXPECT_FALSE(world.areaExists(1));
    EXPECT_TRUE(world.areaExists(5));
    // Field 5 is the one primitive left. A count of 2 would mean that part of the script's
    // geometry stayed behind.
    EXPECT_EQ(world.primitiveCount(), 1u);
  }
  // Guards against a spy that never strikes, with which the loop would end at once and prove
  // nothing.
  EXPECT_GT(refusals, 3u);
  // The last round was accepted, so both the block's field and the script's field are there, even
  // after all the refused rounds before it.
  EXPECT_TRUE(world.areaExists(1) && world.areaExists(5));
}

TEST_F(VCDRuleEngineManagerTest, ForwardersDoNothingWithoutARuleEngine) {
  C_EventZAM e(makeEventId(kEventKindEnteredField, 1));
  // The fixture has only called Create(), so no engine exists to take any of these four calls.
  manager.pushEvent(&e);
  manager.updateStates();
  manager.updateCounters();
  manager.resetStates();
  EXPECT_TRUE(sink.events.empty());
}

// The length is kept apart from the block because it is what the caller claims; the same bytes are
// tried with several lengths. A result of 0 means refused.
TEST(VCDRuleEngineUtils, ConfigurationSizeWalksToTheFirstEmptyEntry) {
  struct Case {
    Bytes block;
    std::uint32_t length;
    std::uint32_t size;
  };
  // The walk skips 4 bytes, passes entry 2 with 4 + 2 bytes to offset 10, and ends behind entry 3,
  // whose length is 0, at offset 14. An entry is empty by its length, whatever its id, and the two
  // bytes behind it do not count.
  const Bytes twoEntries = {0, 0, 0, 1, 0, 2, 0, 2, 0xAA, 0xBB, 0, 3, 0, 0, 0xEE, 0xEE};
  const Case cases[] = {
      {{0, 0, 0, 0, 0, 0, 0, 0}, 8, 8},
      {{0, 0, 0, 0, 0, 0, 0, 0}, 7, 0},
      {twoEntries, 16, 14},
      {twoEntries, 13, 0},  // the second entry header would lie outside
      {{0, 0, 0, 0, 0, 9, 0, 200, 0}, 9, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(configurationSize(c.block.data(), c.length), c.size);
  EXPECT_EQ(configurationSize(nullptr, 100), 0u);
}

TEST(VCDRuleEngineUtils, RegistryIdsFollowTheTaskTypes) {
  // The pairs sit at the edges of the runs: types 1 and 3 add 31, 5 and 11 add 30, 13 and 14 add
  // 29, 40 and 42 add 4. The types in the gaps, here 0, 4, 12 and 43, fall back to 1.
  const std::pair<std::uint32_t, std::uint32_t> cases[] = {
      {1, 32}, {3, 34}, {4, 1}, {5, 35}, {11, 41}, {12, 1}, {13, 42}, {14, 43}, {40, 44}, {42, 46}, {43, 1}, {0, 1}};
  for (const auto& [type, id] : cases) EXPECT_EQ(registryIdOfTaskType(type), id) << type;
  EXPECT_STREQ(globalAlarmName(0), "Default Task");
  EXPECT_STREQ(globalAlarmName(10), "Smoke Detected");
  // Index 10 is the last name; null marks the end of the list.
  EXPECT_EQ(globalAlarmName(11), nullptr);
}

// ------------------------------------------------------------------ task registry

class FakeRegistry : public I_VCDTaskRegistry {
 public:
  struct Entry {
    // The name is copied, so the caller's text need not outlive the call.
    std::u16string name;
    std::uint32_t registryId;
    bool state;
  };
  // The handle is the number of entries so far, so it starts at 1 and leaves 0 free to mean "no
  // handle". Entries are never removed, not even on release, so a handle is not given out twice.
  std::uint32_t registerEvent(const char16_t* name, std::uint32_t id, std::uint32_t) override {
    entries.push_back({name, id, false});
    return static_cast<std::uint32_t>(entries.size());
  }
  std::uint32_t registerState(const char16_t* name, std::uint32_t id) override {
    entries.push_back({name, id, true});
    return static_cast<std::uint32_t>(entries.size());
  }
  void releaseTask(std::uint32_t handle) override { released.push_back(handle); }
  // The first argument is not recorded, so a test can check which handle was switched, and how,
  // but not for which context.
  void updateState(std::uint32_t, std::uint32_t handle, bool on) override { updates.push_back({handle, on}); }
  void notifyTask(std::uint32_t context, std::uint32_t handle) override { notified.push_back({context, handle}); }

  std::vector<Entry> entries;
  std::vector<std::uint32_t> released;
  std::vector<std::pair<std::uint32_t, bool>> updates;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> notified;
};

TEST(VCDRuleEngineManagerRegistry, RegistersTheGlobalAlarmsAndTheTasksByKind) {
  FakeRegistry registry;
  C_VCDRuleEngineManager manager(&registry);
  ASSERT_TRUE(manager.Create());
  ASSERT_EQ(registry.entries.size(), 10u);  // "Signal Too Noisy" is left out
  EXPECT_EQ(registry.entries[0].name, u"Default Task");
  EXPECT_EQ(registry.entries[0].registryId, 16u);
  // Global alarm n has registry id 16 + n and bit 31 - n. Alarm 4 is the one left out, at bit 27,
  // so the fifth entry is alarm 5 with id 21, and getHandle(27) gives 0.
  EXPECT_EQ(registry.entries[4].name, u"Signal Too Blurry");
  EXPECT_EQ(registry.entries[4].registryId, 21u);
  EXPECT_EQ(manager.getHandle(31), 1u);
  EXPECT_EQ(manager.getHandle(27), 0u);

  wstest::TestWorldState world;
  ryl_test::RecordingSink sink;
  // The task lines are comments to the script language but give the registry its names and types:
  // T:1 becomes registry id 32 and T:2 becomes 33. The kind of the external statement decides
  // between registerEvent() and registerState().
  const std::string script =
      "Resolution := { Min(0,0) Max(176,144) };\n"
      "Field #1 := { Point(0,0) Point(80,0) Point(80,80) Point(0,80) };\n"
      "//@Task T:1 V:0 I:1 \"Entry\" {\nexternal Event #1 := EnteredField #1;\n//@}\n"
      "//@Task T:2 V:0 I:2 \"Intruder\" {\nexternal ObjectState #2 := InsideField #1;\n//@}\n";
  const Bytes block = blockWithScript(script);
  ASSERT_TRUE(manager.configure(block.data(), static_cast<std::uint32_t>(block.size()), &world, &sink))
      << manager.errorText();
  ASSERT_EQ(registry.entries.size(), 12u);
  EXPECT_EQ(registry.entries[10].name, u"Entry");
  EXPECT_EQ(registry.entries[10].registryId, 32u);
  EXPECT_FALSE(registry.entries[10].state);  // external Event #1
  EXPECT_TRUE(registry.entries[11].state);   // external ObjectState #2
  EXPECT_EQ(registry.entries[11].registryId, 33u);
  // Task handles are found by bit, which is the task number less one: Event #1 at 0, ObjectState
  // #2 at 1. They follow the ten global alarms as 11 and 12.
  EXPECT_EQ(manager.getHandle(0), 11u);
  EXPECT_EQ(manager.getHandle(1), 12u);

  // A new configuration releases the task handles first.
  ASSERT_TRUE(manager.configure(block.data(), static_cast<std::uint32_t>(block.size()), &world, &sink));
  // The global alarms keep their handles across configurations; only the two tasks are released.
  EXPECT_EQ(registry.released, (std::vector<std::uint32_t>{11, 12}));

  registry.updates.clear();
  ASSERT_EQ(manager.getHandle(1), 14u);  // registered again
  // The second argument is the alarm word and the third the bit to report. In 0x80000002 the bits
  // 1 and 31 are set, so this call reports "on" for handle 14.
  manager.setAlarmState(5, 0x80000002u, 1);
  manager.setAlarmState(5, 0x80000002u, 31);  // a rule engine runs: the default task is off
  manager.setAlarmState(5, 0x80000002u, 27);  // no handle: nothing
  // Bit 32 lies outside the word and gives no update.
  manager.setAlarmState(5, 0x80000002u, 32);
  EXPECT_EQ(registry.updates, (std::vector<std::pair<std::uint32_t, bool>>{{14, true}, {1, false}}));
  manager.notifyTask(9, 1);
  EXPECT_EQ(registry.notified, (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{9, 14}}));
}

TEST(VCDRuleEngineManagerRegistry, WithoutRulesTheDefaultTaskFollowsItsBit) {
  FakeRegistry registry;
  C_VCDRuleEngineManager manager(&registry);
  ASSERT_TRUE(manager.Create());
  // Without a configured block no engine runs, so bit 31 is passed on as it stands: set in
  // 0x80000000, clear in 0.
  manager.setAlarmState(1, 0x80000000u, 31);
  manager.setAlarmState(1, 0, 31);
  EXPECT_EQ(registry.updates, (std::vector<std::pair<std::uint32_t, bool>>{{1, true}, {1, false}}));
}

}  // namespace
