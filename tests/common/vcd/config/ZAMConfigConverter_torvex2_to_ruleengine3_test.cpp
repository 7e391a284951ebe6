/*
 * Builds old settings blocks record by record, converts them and compares the rule script that
 * comes out. A test hands convert a list of tag and payload pairs; convert fills an old block,
 * loads it into the converter, has the new block written, reads the script back out of that block
 * and compiles it. The loaded and written flags keep the two stages apart, so a test can tell a
 * refused load from a refused write. Trace captures catch the messages for records that are
 * dropped or refused.
 */
#include "common/vcd/config/ZAMConfigConverter_torvex2_to_ruleengine3.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/zam_versions.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMStoredScript.h"
#include "support/CommaLocale.h"
#include "support/script_compiles.h"
#include "support/VCDTraceCapture.h"

using namespace zamtest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Words go in high byte first, so 256 becomes the bytes 1 and 0.
Bytes u16(std::uint16_t v) { return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)}; }
Bytes cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct Point {
  std::uint16_t x, y;
};
// Eight head bytes come first (id, debounce, a zero, the option, the point count, a zero), then
// four bytes per point, so the triangle makes 20 bytes. The debounce counts in 256ths: the default
// 256 is written to the script as 1.00 and 128 as 0.50.
Bytes field(std::uint16_t id, std::uint8_t secondOption, std::initializer_list<Point> points,
            std::uint16_t debounce = 256) {
  Bytes b = cat({u16(id), u16(debounce), {0, secondOption, static_cast<std::uint8_t>(points.size()), 0}});
  for (const Point& p : points) b = cat({b, u16(p.x), u16(p.y)});
  return b;
}
// Serves tags 3 to 6, which share one layout of an id and two values but scale them differently;
// EachKindOfRuleBecomesItsTask shows each scale.
Bytes triple(std::uint16_t id, std::uint16_t a, std::uint16_t b) { return cat({u16(id), u16(a), u16(b)}); }
// No count is stored. The number of referenced ids follows from the payload length, so a rule
// without references is just its two id bytes.
Bytes rule(std::uint16_t id, std::initializer_list<std::uint16_t> ids) {
  Bytes b = u16(id);
  for (std::uint16_t i : ids) b = cat({b, u16(i)});
  return b;
}
// At namespace scope the array behind this list lives as long as the program, so the list can be
// passed around freely.
const std::initializer_list<Point> kTriangle = {{10, 20}, {30, 40}, {50, 60}};

struct Converted {
  // Both flags stay false when the load fails, because the write is then not tried.
  bool loaded = false;
  bool written = false;
  std::uint8_t block[kZamBlockSize] = {};
  // Holds the room in block before the write and the bytes used after a successful one.
  std::uint32_t length = 0;
  std::uint8_t encoding = 0;  // of the tag 17 record
  std::string script;         // the tag 17 text
};

// The text of the block's script record, expanded when it is stored compressed.
void readScript(Converted& out) {
  C_ZAMConfigDecoder decoder;
  // A refused buffer leaves script empty without a failure of its own; the text comparison in the
  // calling test has to show it.
  if (!decoder.setBuffer(out.block, out.length)) return;
  for (; decoder.isTagValid(); decoder.nextTag()) {
    // The continue still runs nextTag in the loop header, so other records are stepped over.
    if (decoder.getTagId() != 17) continue;
    ZamScriptRecord record;
    // In this void helper a failed ASSERT leaves only readScript; convert carries on with the
    // empty script and the test still runs its own checks.
    ASSERT_TRUE(decoder.decodeScriptTag(record));
    EXPECT_EQ(record.language, 1);
    out.encoding = record.encoding;
    std::vector<char> text(C_ZAMConfigConverter_torvex2_to_ruleengine3::kTextSize + 1);
    std::uint32_t length = 0;
    ASSERT_TRUE(expandStoredScript(record, text.data(), static_cast<std::uint32_t>(text.size()), &length));
    // The reported length bounds the text, so no terminator is needed in the buffer.
    out.script.assign(text.data(), length);
  }
}

// Runs the converter over an old block of the given entries.
Converted convert(const std::vector<std::pair<std::uint16_t, Bytes>>& entries, bool camera = false) {
  std::uint8_t old[kZamBlockSize];
  startBlock(old, 0x00020001);
  if (camera) appendDefault(old, 10);
  // An entry that does not fit the old block is reported here with its tag, so a test cannot
  // quietly run on fewer records than it lists.
  for (const auto& [tag, payload] : entries) EXPECT_TRUE(appendEntry(old, tag, payload)) << tag;
  auto converter = std::make_unique<C_ZAMConfigConverter_torvex2_to_ruleengine3>();
  Converted out;
  out.loaded = converter->loadSettings(old, kZamBlockSize);
  // The length must be set to the capacity before the call, since the same variable brings back
  // the used size that readScript then decodes.
  out.length = sizeof out.block;
  out.written = out.loaded && converter->writeScriptBlock(out.block, out.length);
  if (out.written) {
    readScript(out);
    // What the converter writes, the rule engine compiles.
    EXPECT_TRUE(ryl_test::scriptCompiles(out.script));
  }
  return out;
}

// The script line for kTriangle with the default debounce. The #1 is the field's place among the
// fields in the block, not its record id, so ids 20 and 40 both give this line.
const char* kField1 = "Field #1 := { Point(10, 20) Point(30, 40) Point(50, 60) DebounceTime(1.00) };\n";

}  // namespace

// The fields have ids 40 and 41 but are numbered 1 and 2 in the script. The second one's debounce
// of 128 is 128/256 = 0.50.
TEST(ZAMConfigConverter_torvex2_to_ruleengine3, FieldsWithoutRulesGiveFieldDefinitionsOnly) {
  const Converted c = convert({{2, field(40, 0, kTriangle)},
                               {2, field(41, 0, {{1, 2}, {3, 4}, {5, 6}, {7, 8}}, 128)}},
                              true);
  ASSERT_TRUE(c.written);
  EXPECT_EQ(versionOf(c.block), 0x08000001u);
  EXPECT_EQ(c.script, std::string(kField1) +
                          "Field #2 := { Point(1, 2) Point(3, 4) Point(5, 6) Point(7, 8) DebounceTime(0.50) };\n");
  EXPECT_EQ(tagsOf(c.block), (std::vector<std::uint16_t>{0, 17}));
  // The used length runs 4 bytes past the end offset, which fits the 8 bytes reported for a block
  // with no entries at all.
  EXPECT_EQ(c.length, zamBlockEndOffset(c.block, kZamBlockSize) + 4);
  // The camera record is written back as tag 0 with the same values.
  const Bytes camera = payloadOf(c.block, 0);
  // The 142 bytes are 28 bytes of values, 6 bytes of grid and 108 bytes for the 858 cells of a 33
  // x 26 mask.
  ASSERT_EQ(camera.size(), 142u);
  EXPECT_EQ(Bytes(camera.begin(), camera.begin() + 12),
            Bytes(zamCheckerDefaultEntry(10) + 4, zamCheckerDefaultEntry(10) + 16));
}

// Rule id n becomes number n + 1 in the script, so rule(15) gives I:16. For a plain field rule the
// field's option picks the task: 0 inside, 1 entered, 2 left. A loitering, idle or removed record
// named by the rule decides the task instead, whatever the option is.
TEST(ZAMConfigConverter_torvex2_to_ruleengine3, EachKindOfRuleBecomesItsTask) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::uint16_t, Bytes>> entries;
    // Only the text after the field line; kField1 is put in front when comparing.
    std::string task;
  };
  // Size and velocity limits are hundredths (250 gives 2.50) and aspect ratios 256ths (128 gives
  // 0.50). A direction record holds a centre and a half width in 65536ths of a circle, with the
  // centre turned by 180 degrees: 0 and 16384 give 180 - 90 = 90 and 180 + 90 = 270. The loitering
  // time is a 32-bit count of 1/90000 second: 0x000DBBA0 is 900000, so 10.00.
  const Case cases[] = {
      {"in field", {{2, field(20, 0, kTriangle)}, {4096, rule(0, {20})}},
       "//@Task T:1 V:0 I:1 \"object in field #1\" {\n//[1.a=1;1.b=1;2.a=();]\n"
       "external ObjectState #1 := InsideField #1;\n//@}\n"},
      {"entered with limits",
       {{2, field(20, 1, kTriangle)}, {3, triple(21, 100, 250)}, {4, triple(22, 128, 512)},
        {5, triple(23, 0, 16384)}, {6, triple(24, 50, 1000)}, {4096, rule(2, {20, 21, 22, 23, 24})}},
       "//@Task T:10 V:0 I:3 \"object entered field #3\" {\n"
       "//[1.a=1;1.b=3;2.a=(b1:1,b2:1.00,b3:2.50,c1:1,c2:0.50,c3:2.00,e1:1,e2:90,e3:270,d1:1,d2:0.50,"
       "d3:10.00);]\nexternal Event #3 := { EnteredField #1 where InsideField #1 and ObjectSize within "
       "(1.00,2.50) and AspectRatio within (0.50,2.00) and Direction within (90,270) and Velocity within "
       "(0.50,10.00) };\n//@}\n"},
      {"left", {{2, field(20, 2, kTriangle)}, {4097, rule(4, {20})}},
       "//@Task T:11 V:0 I:5 \"object left field #5\" {\n//[1.a=1;1.b=5;2.a=();]\n"
       "external Event #5 := { LeftField #1 where true };\n//@}\n"},
      {"loitering", {{2, field(20, 1, kTriangle)}, {10, cat({u16(25), u16(0x000D), u16(0xBBA0), u16(150)})},
                     {4096, rule(1, {20, 25})}},
       "//@Task T:3 V:0 I:2 \"object loitered #2\" {\n//[1.a=1;1.b=2;2.a=(i:2,r:1.50,s:10.00);3.a=();]\n"
       "Loitering #2:= { Radius(1.50) Time (10.00) };\n"
       "external ObjectState #2 := InsideField #1 and IsLoitering #2;\n//@}\n"},
      {"idle", {{2, field(20, 2, kTriangle)}, {11, u16(26)}, {3, triple(21, 100, 250)}, {4096, rule(6, {20, 26, 21})}},
       "//@Task T:9 V:0 I:7 \"object idled #7\" {\n//[1.a=1;1.b=7;2.a=(b1:1,b2:1.00,b3:2.50);]\n"
       "external Event #7 := { Idled where InsideField #1 and ObjectSize within (1.00,2.50) };\n//@}\n"},
      {"removed", {{2, field(20, 0, kTriangle)}, {12, u16(27)}, {4096, rule(15, {27, 20})}},
       "//@Task T:8 V:0 I:16 \"object removed #16\" {\n//[1.a=1;1.b=16;2.a=();]\n"
       "external Event #16 := { Removed where InsideField #1 };\n//@}\n"},
  };
  for (const Case& c : cases) {
    const Converted out = convert(c.entries);
    ASSERT_TRUE(out.written) << c.name;
    EXPECT_EQ(out.script, kField1 + c.task) << c.name;
  }
}

// The second direction, 32768 and 8192, is centred on 180 + 180 = 360 with 45 to each side, giving
// 315 and 405. The upper limit is not wrapped at 360, which keeps it above the lower one.
TEST(ZAMConfigConverter_torvex2_to_ruleengine3, DirectionsJoinWithOrAndAThirdIsIgnored) {
  C_VCDTraceCapture trace;
  const Converted c = convert({{2, field(20, 0, kTriangle)}, {5, triple(21, 0, 16384)},
                               {5, triple(22, 32768, 8192)}, {5, triple(23, 1, 1)},
                               {4096, rule(0, {20, 21, 22, 23})}});
  ASSERT_TRUE(c.written);
  EXPECT_NE(c.script.find("e1:1,e2:90,e3:270,f1:1,f2:315,f3:405);]"), std::string::npos) << c.script;
  EXPECT_NE(c.script.find("InsideField #1 and ( Direction within (90,270) or Direction within(315,405) );"),
            std::string::npos)
      << c.script;
  EXPECT_TRUE(trace.contains("same attribute used twice in rule!\n"));
}

// Rule 0 names only a size record and rule 2 an id that no record has. Both are dropped with a
// message while the write still succeeds, and rule 1 keeps the number 2 instead of moving up.
TEST(ZAMConfigConverter_torvex2_to_ruleengine3, RulesWithoutFieldGiveNoTaskAndLeaveGaps) {
  C_VCDTraceCapture trace;
  const Converted c = convert({{3, triple(21, 1, 2)}, {2, field(20, 0, kTriangle)},
                               {4096, rule(0, {21})}, {4096, rule(1, {20})}, {4096, rule(2, {99})}});
  ASSERT_TRUE(c.written);
  EXPECT_EQ(c.script, std::string(kField1) +
                          "//@Task T:1 V:0 I:2 \"object in field #2\" {\n//[1.a=1;1.b=2;2.a=();]\n"
                          "external ObjectState #2 := InsideField #1;\n//@}\n");
  EXPECT_TRUE(trace.contains("impossible rule of Tarok2.0!\n"));
  EXPECT_TRUE(trace.contains("configuration corrupt: event id not found!\n"));
}

TEST(ZAMConfigConverter_torvex2_to_ruleengine3, RuleRecordsNamingEachOtherAreCollectedOnce) {
  // Rules 0 and 1 name each other, rule 2 names itself; every rule finds the field.
  const Converted c = convert({{2, field(20, 0, kTriangle)}, {4096, rule(0, {1})}, {4096, rule(1, {0, 20})},
                               {4097, rule(2, {2, 2, 20})}});
  ASSERT_TRUE(c.written);
  for (const char* task : {"I:1 \"object in field #1\"", "I:2 \"object in field #2\"", "I:3 \"object in field #3\""}) {
    EXPECT_NE(c.script.find(task), std::string::npos) << task;
  }
  // A long chain of rule records stays bounded too.
  std::vector<std::pair<std::uint16_t, Bytes>> chain = {{2, field(20, 0, kTriangle)}};
  // Each rule names just the next one, so rule 15 has to follow 135 links to rule 150 before it
  // meets the field. The 0 at the end closes the chain into a ring.
  for (std::uint16_t id = 0; id < 150; ++id) chain.push_back({4096, rule(id, {static_cast<std::uint16_t>(id + 1)})});
  chain.push_back({4096, rule(150, {20, 0})});
  const Converted deep = convert(chain);
  ASSERT_TRUE(deep.written);
  EXPECT_NE(deep.script.find("I:16 \"object in field #16\""), std::string::npos);
}

TEST(ZAMConfigConverter_torvex2_to_ruleengine3, RecordsThatCannotBeKeptFailTheLoad) {
  {  // More records than the entry list holds.
    std::vector<std::pair<std::uint16_t, Bytes>> idle;
    for (std::uint16_t i = 0; i < 300; ++i) idle.push_back({11, u16(static_cast<std::uint16_t>(100 + i))});
    C_VCDTraceCapture trace;
    EXPECT_FALSE(convert(idle).loaded);
    EXPECT_TRUE(trace.contains("too many records in ZAMConfigConverter!\n"));
  }
  {  // More rule records than the store holds (5 units each).
    std::vector<std::pair<std::uint16_t, Bytes>> rules;
    // At 5 units each, 203 records need 1015 units and fail, while the 202 left after pop_back
    // need 1010 and load. That pins the limit to within one record.
    for (std::uint16_t i = 0; i < 203; ++i) rules.push_back({4096, u16(static_cast<std::uint16_t>(100 + i))});
    C_VCDTraceCapture trace;
    EXPECT_FALSE(convert(rules).loaded);
    EXPECT_TRUE(trace.contains("buffer overflow in ZAMConfigConverter!\n"));
    rules.pop_back();
    EXPECT_TRUE(convert(rules).loaded);
  }
  {  // A record its reader refuses.
    C_VCDTraceCapture trace;
    // Four payload bytes where a tag 3 record has six: an id and two limits.
    EXPECT_FALSE(convert({{3, {0, 1, 0, 2}}}).loaded);
    EXPECT_TRUE(trace.contains("decoder error in ZAMConfigConverter!\n"));
  }
  C_ZAMConfigConverter_torvex2_to_ruleengine3 converter;
  // Three bytes are shorter than the 4-byte version that opens a block.
  const std::uint8_t three[3] = {0, 2, 0};
  EXPECT_FALSE(converter.loadSettings(nullptr, 100));
  EXPECT_FALSE(converter.loadSettings(three, 3));
}

// Ten and more field rules give a script longer than one plain record: it is stored compressed.
TEST(ZAMConfigConverter_torvex2_to_ruleengine3, LongScriptsAreStoredCompressed) {
  std::vector<std::pair<std::uint16_t, Bytes>> entries;
  for (std::uint16_t i = 0; i < 16; ++i) {
    const std::uint16_t f = static_cast<std::uint16_t>(100 + i);
    // The option cycles through 0, 1 and 2, which fixes the tasks looked for below: number 14
    // comes from i = 13, and 13 % 3 = 1 means entered; number 16 comes from i = 15, and 15 % 3 = 0
    // means inside.
    entries.push_back({2, field(f, static_cast<std::uint8_t>(i % 3), kTriangle, 100)});
    entries.push_back({3, triple(static_cast<std::uint16_t>(200 + i), 100, static_cast<std::uint16_t>(250 + i))});
    entries.push_back({4096, rule(i, {f, static_cast<std::uint16_t>(200 + i)})});
  }
  const Converted c = convert(entries);
  ASSERT_TRUE(c.written);
  EXPECT_EQ(c.encoding, kZamScriptGzip);
  EXPECT_GT(c.script.size(), kZamScriptDataMax);
  for (const char* task : {"I:1 \"object in field #1\"", "I:14 \"object entered field #14\"", "I:16 \"object in field #16\""}) {
    EXPECT_NE(c.script.find(task), std::string::npos) << task;
  }
  // A script that fits one record stays plain.
  EXPECT_EQ(convert({{2, field(40, 0, kTriangle)}}).encoding, kZamScriptPlain);
}

// Records that the rule language cannot express fail the conversion instead of giving a script
// that does not compile.
TEST(ZAMConfigConverter_torvex2_to_ruleengine3, RecordsTheLanguageCannotExpressFailTheWrite) {
  std::vector<std::pair<std::uint16_t, Bytes>> fields;
  for (std::uint16_t i = 0; i < 33; ++i) fields.push_back({2, field(static_cast<std::uint16_t>(100 + i), 0, kTriangle)});
  // In order: 33 fields, a field of only two points, and size and velocity ranges whose lower
  // limit 3.00 lies above the upper 1.00.
  const std::vector<std::pair<std::uint16_t, Bytes>> cases[] = {
      fields,
      {{2, field(40, 0, {{1, 2}, {3, 4}})}},
      {{2, field(40, 0, kTriangle)}, {3, triple(41, 300, 100)}, {4096, rule(0, {40, 41})}},
      {{2, field(40, 0, kTriangle)}, {6, triple(41, 300, 100)}, {4096, rule(0, {40, 41})}},
  };
  for (const auto& entries : cases) {
    const Converted c = convert(entries);
    // The load accepts these records; it is the write that refuses them.
    EXPECT_TRUE(c.loaded);
    EXPECT_FALSE(c.written) << entries.size();
  }
  // Times and radii at the top of their fields are written so that they compile.
  const Converted top = convert({{2, field(40, 1, kTriangle, 0xFFFF)},
                                 {10, cat({u16(25), u16(0xFFFF), u16(0xFFFF), u16(0xFFFF)})},
                                 {4096, rule(0, {40, 25})}});
  ASSERT_TRUE(top.written);
  // Digits past the second decimal are cut, not rounded: 65535/256 is 255.996 and gives 255.99,
  // and 4294967295/90000 is 47721.858 and gives 47721.85.
  EXPECT_NE(top.script.find("DebounceTime(255.99)"), std::string::npos) << top.script;
  EXPECT_NE(top.script.find("Radius(655.35) Time (47721.85)"), std::string::npos) << top.script;
}

// Numbers keep "." as the decimal point under a locale whose separator is a comma.
TEST(ZAMConfigConverter_torvex2_to_ruleengine3, NumbersIgnoreTheProcessLocale) {
  const std::vector<std::pair<std::uint16_t, Bytes>> entries = {
      {2, field(20, 1, kTriangle, 128)}, {4, triple(22, 128, 512)}, {4096, rule(2, {20, 22})}};
  // The reference text has to be made before the locale changes.
  const std::string expected = convert(entries).script;
  if (!test_locale::setCommaNumericLocale()) GTEST_SKIP() << "no decimal-comma locale";
  const std::string script = convert(entries).script;
  // The locale is restored before the comparisons, so a mismatch cannot carry the comma over into
  // later tests.
  test_locale::restoreNumericLocale();
  EXPECT_EQ(script, expected);
  EXPECT_NE(script.find("AspectRatio within (0.50,2.00)"), std::string::npos) << script;
}

TEST(ZAMConfigConverter_torvex2_to_ruleengine3, ScriptThatDoesNotFitFailsTheWrite) {
  std::initializer_list<Point> sixteen = {{1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000},
                                          {1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000},
                                          {1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000},
                                          {1000, 1000}, {1000, 1000}, {1000, 1000}, {1000, 1000}};
  std::vector<std::pair<std::uint16_t, Bytes>> entries;
  // Each point takes 18 characters of script, so the points of the 16 fields alone need 16 * 16 *
  // 18 = 4608 before any rule is added.
  for (std::uint16_t i = 0; i < 16; ++i) entries.push_back({2, field(static_cast<std::uint16_t>(100 + i), 0, sixteen)});
  {  // Longer than the text buffer.
    entries.push_back({3, triple(200, 100, 200)});
    entries.push_back({4, triple(201, 100, 200)});
    entries.push_back({5, triple(202, 100, 200)});
    entries.push_back({6, triple(203, 100, 200)});
    for (std::uint16_t i = 0; i < 16; ++i) {
      entries.push_back({4096, rule(i, {static_cast<std::uint16_t>(100 + i), 200, 201, 202, 203})});
    }
    C_VCDTraceCapture trace;
    const Converted c = convert(entries);
    EXPECT_FALSE(c.written);
    EXPECT_TRUE(trace.contains("no more space for Tarok2.0 rule"));
  }
  {  // A buffer too small for the block.
    C_ZAMConfigConverter_torvex2_to_ruleengine3 converter;
    std::uint8_t old[kZamBlockSize];
    startBlock(old, 0x00020001);
    appendEntry(old, 2, field(40, 0, kTriangle));
    ASSERT_TRUE(converter.loadSettings(old, kZamBlockSize));
    std::uint8_t small[40];
    // The field line alone is 78 characters and is stored plain, so 40 bytes cannot hold it. A
    // failed write must leave length as the caller set it.
    std::uint32_t length = sizeof small;
    EXPECT_FALSE(converter.writeScriptBlock(small, length));
    EXPECT_EQ(length, sizeof small);
  }
}

// With no fields and no rules there is no script record either, just 8 bytes of block. The script
// in the result stays empty, and convert expects even that to compile.
TEST(ZAMConfigConverter_torvex2_to_ruleengine3, EmptyBlockGivesAnEmptyScriptBlock) {
  const Converted c = convert({});
  ASSERT_TRUE(c.written);
  EXPECT_EQ(c.length, 8u);
  EXPECT_EQ(versionOf(c.block), 0x08000001u);
  EXPECT_TRUE(tagsOf(c.block).empty());
}
