// Forensic search as the plug-in drives it: creation and its process-wide limit, the
// configuration modes, the packets of each layer, text search and the statuses it reports.
#include "common/forensic_search/ForensicSearch.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "common/runtime/VCDRuleEngineWrapperWS.h"
#include "common/forensic_search/FSRuleEngineWrapper.h"
#include "support/script_block.h"
#include "support/search_callback.h"
#include "support/search_recording.h"

namespace {

using testbytes::Bytes;

// A UTC base in 90 kHz ticks: 756864000 seconds times 90000. The product needs 64 bits, which the
// ull suffix ensures. As a whole number of seconds, it adds nothing to the milliseconds the tests
// expect.
constexpr Time64 kUtc0 = 24ull * 365 * 86400 * 90000;
// A recorded configuration of this family starts the rules; one of another family leaves the
// search unconfigured.
constexpr std::uint32_t kObjectFamily = 0x000A0104;

// The field covers the left half of a 320 by 240 image, and the external state #1 is the rule that
// selects objects inside it.
const char* const kFieldScript =
    "Resolution := { Min(0,0) Max(320,240) };\n"
    "Field #1 := { Point(0,0) Point(160,0) Point(160,240) Point(0,240) };\n"
    "external ObjectState #1 := InsideField #1;\n";

// Each test gets a new fixture, and destroying it releases its search. That matters because only
// four searches can live in the process at once.
class ForensicSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The factory returns the interface, but the tests also read the script text, state and
    // wrappers of the concrete class, hence the downcast. A refused creation gives null, and the
    // fatal assertion then keeps the test body from running.
    search.reset(static_cast<C_ForensicSearch*>(make_ForensicSearch(&callback)));
    ASSERT_NE(search, nullptr);
  }
  std::uint32_t configure(const std::string& text, std::uint8_t mode) {
    // The length leaves out the terminating zero, so the search gets exactly the characters of the
    // text.
    return search->configure(reinterpret_cast<const std::uint8_t*>(text.data()),
                             static_cast<std::uint32_t>(text.size()), mode);
  }
  std::int32_t feed(const Bytes& packet, std::int32_t layer) {
    return search->processPacket(packet.data(), static_cast<std::uint32_t>(packet.size()), layer);
  }

  // Declared before search, so it is destroyed after it: the search is given a pointer to this
  // callback and must not outlive it.
  C_RecordingSearchCallback callback;
  std::unique_ptr<C_ForensicSearch> search;
  condensed::Recorder rec;
};

TEST(ForensicSearch, AFifthSearchIsRefusedAndTheCountStays) {
  C_RecordingSearchCallback callback;
  std::vector<std::unique_ptr<C_ForensicSearchIfc>> searches;
  for (int i = 0; i < 4; ++i) {
    searches.emplace_back(make_ForensicSearch(&callback));
    ASSERT_NE(searches.back(), nullptr);
  }
  EXPECT_EQ(C_ForensicSearch::liveCount(), 4u);
  // The refused fifth creation must not change the count, or the slot freed below could not be
  // used again.
  EXPECT_EQ(make_ForensicSearch(&callback), nullptr);
  EXPECT_EQ(C_ForensicSearch::liveCount(), 4u);
  // Destroying one search lowers the count to three, so the next creation succeeds.
  searches.pop_back();
  searches.emplace_back(make_ForensicSearch(&callback));
  EXPECT_NE(searches.back(), nullptr);
}

TEST(ForensicSearch, SearchesMadeAtTheSameTimeNeverExceedFour) {
  C_RecordingSearchCallback callback;
  for (int round = 0; round < 5; ++round) {
    std::vector<C_ForensicSearchIfc*> made(8, nullptr);
    std::vector<std::thread> threads;
    // Each thread writes only its own element of a vector that is never resized, so no lock is
    // needed; the joins come before the elements are read.
    for (std::size_t i = 0; i < made.size(); ++i)
      threads.emplace_back([&made, &callback, i] { made[i] = make_ForensicSearch(&callback); });
    for (std::thread& t : threads) t.join();
    std::size_t n = 0;
    for (C_ForensicSearchIfc* s : made) n += s != nullptr ? 1 : 0;
    // The number of successes depends on timing. The test accepts one to four, but never more than
    // four.
    EXPECT_LE(n, 4u);
    EXPECT_GE(n, 1u);
    // The raw pointers are owned here, and deleting the null ones of refused creations does
    // nothing. The count must return to zero so that the next round starts with all four slots.
    for (C_ForensicSearchIfc* s : made) delete s;
    EXPECT_EQ(C_ForensicSearch::liveCount(), 0u);
  }
}

TEST_F(ForensicSearchTest, WithoutDataTheBuiltInScriptSearchesEverything) {
  EXPECT_EQ(search->configure(nullptr, 0, kSearchModeBlock), kSearchStartObjects | kSearchStartMotion | kSearchStarted);
  // rfind with start position 0 can match only at the beginning, so this tests for a prefix.
  EXPECT_EQ(std::string(search->scriptText()).rfind("FlowDetector   #1 := { };\n", 0), 0u);
  EXPECT_FALSE(search->isConfigured());  // the recording's configuration does that
  EXPECT_TRUE(callback.statuses.empty());
}

TEST_F(ForensicSearchTest, ErrorsReachTheCallback) {
  // A script of exactly the buffer size is already refused, so the longest accepted one is
  // shorter.
  const Bytes big(kForensicBufferSize, 'x');
  EXPECT_EQ(search->configure(big.data(), kForensicBufferSize, kSearchModeScript), 0u);
  EXPECT_EQ(search->getState().code, kSearchScriptTooLong);
  EXPECT_EQ(configure("Event #1 := ;\n", kSearchModeScript), 0u);
  EXPECT_EQ(search->getState().code, kSearchScriptWrong);
  EXPECT_NE(std::string(search->getState().text), "");
  // Six bytes hold three 16-bit values, while a field needs four, that is eight bytes.
  EXPECT_EQ(configure(std::string(6, 'x'), kSearchModeField), 0u);  // no four points
  // The field itself is valid, but the script has no external rule, so there is nothing to search
  // for.
  EXPECT_EQ(configure("Field #1 := { Point(0,0) Point(10,0) Point(10,10) };\n", kSearchModeScript), 0u);
  EXPECT_EQ(configure("x", 9), 0u);  // an unknown mode is traced only
  // Five calls fail but only four statuses arrive, in call order, as mode 9 sends none.
  EXPECT_EQ(callback.statusCodes(), (std::vector<std::uint8_t>{kSearchScriptTooLong, kSearchScriptWrong,
                                                               kSearchInternalError, kSearchNoRuleSelected}));
  EXPECT_STREQ(callback.statuses[0].text, "script too long");
  EXPECT_STREQ(callback.statuses[3].text, "no rule selected");
}

TEST_F(ForensicSearchTest, FieldSearchFlagsChooseObjectSetAndRelation) {
  Bytes data;
  // Two opposite corners, the debounce time in hundredths of a second (150 becomes 1.50) and the
  // flags. The value 3 selects both the bounding box and the intersection.
  for (std::uint32_t v : {1000u, 2000u, 30000u, 40000u, 150u, 3u}) testbytes::appendU16(data, v);
  EXPECT_NE(search->configure(data.data(), static_cast<std::uint32_t>(data.size()), kSearchModeField), 0u);
  std::string script = search->scriptText();
  EXPECT_NE(script.find("Field #1 := { Point(1000, 2000) Point(30000,2000) Point(30000,40000) Point(1000,40000) "
                        "DebounceTime(1.50) ObjectSet(BoundingBox) SetRelation(Intersection) };"),
            std::string::npos)
      << script;
  // Only the two corners remain. Debounce time and flags are optional and fall back to 0.00,
  // barycentre and covering.
  data.resize(8);
  EXPECT_NE(search->configure(data.data(), 8, kSearchModeField), 0u);
  script = search->scriptText();
  EXPECT_NE(script.find("DebounceTime(0.00) ObjectSet(BaryCenter) SetRelation(Covering)"), std::string::npos);
  EXPECT_NE(script.find("external ObjectState #3 := InsideField #1;"), std::string::npos);
}

TEST_F(ForensicSearchTest, LineSearchBuildsItsLineAndField) {
  Bytes data;
  // Both end points and the debounce time (50 becomes 0.50) are 16-bit values; the direction that
  // follows is a single byte.
  for (std::uint32_t v : {100u, 200u, 300u, 400u, 50u}) testbytes::appendU16(data, v);
  data.push_back(1);
  EXPECT_NE(search->configure(data.data(), static_cast<std::uint32_t>(data.size()), kSearchModeLine), 0u);
  const std::string script = search->scriptText();
  EXPECT_NE(script.find("Line #1 := { Point(100, 200) Point(300,400) DebounceTime(0.50) Direction(1) };"),
            std::string::npos);
  EXPECT_NE(script.find("external Event #3 := { CrossedLine #1 };"), std::string::npos);
}

TEST_F(ForensicSearchTest, PacketsOfOtherLayersAndEarlyDataAreRefused) {
  ASSERT_NE(configure(kFieldScript, kSearchModeScript), 0u);
  rec.begin(1000);
  rec.encoder().putFrameInfo(0, 320, 240, 0);
  rec.end();
  EXPECT_EQ(feed(rec.packets.front(), kLayerObjects), -1);  // before the recording's configuration
  EXPECT_EQ(search->getState().code, kSearchInternalError);
  // An unknown layer is refused with the same status as early data, whereas the short packet below
  // returns 0 and adds no status.
  EXPECT_EQ(feed(rec.packets.front(), 7), -1);
  EXPECT_EQ(feed(Bytes(12, 0x80), kLayerObjects), 0);  // too short to count
  EXPECT_EQ(callback.statusCodes(), (std::vector<std::uint8_t>{kSearchInternalError, kSearchInternalError}));
}

TEST_F(ForensicSearchTest, TheRecordingsConfigurationStartsTheRules) {
  ASSERT_NE(configure(kFieldScript, kSearchModeScript), 0u);
  // A configuration of another family is only noted.
  EXPECT_EQ(feed(searchrec::configPacket(rec, 100, searchrec::recordedConfiguration(0xB0C20104)), -1), 0);
  EXPECT_FALSE(search->isConfigured());
  // The same content under the expected family configures the search, which takes over the
  // recorded image size and the script.
  EXPECT_EQ(feed(searchrec::configPacket(rec, 100, searchrec::recordedConfiguration(kObjectFamily)), -1), 0);
  ASSERT_TRUE(search->isConfigured());
  C_VCDWorldState& world = search->wrapper(false)->worldStateOperator()->worldState();
  EXPECT_EQ(world.getImageWidth(), 320u);
  EXPECT_STREQ(world.getScriptText(), kFieldScript);
}

TEST_F(ForensicSearchTest, ALongScriptIsStoredCompressed) {
  std::string script = kFieldScript;
  while (script.size() < 2300) script += "// a comment that makes the script longer than a plain record holds\n";
  ASSERT_NE(configure(script, kSearchModeScript), 0u);
  EXPECT_EQ(feed(searchrec::configPacket(rec, 100, searchrec::recordedConfiguration(kObjectFamily)), -1), 0);
  ASSERT_TRUE(search->isConfigured());
  // The whole text must come back unchanged, comments included, so compression may lose nothing.
  EXPECT_EQ(std::string(search->wrapper(false)->worldStateOperator()->worldState().getScriptText()), script);
  EXPECT_TRUE(callback.statuses.empty());
}

TEST_F(ForensicSearchTest, AScriptThatFitsNoRecordIsRefusedNotCut) {
  std::string script = kFieldScript;
  // The fixed seed makes every run build the same text. Random characters compress badly, so
  // compression does not make this script fit.
  std::mt19937 random(5);
  while (script.size() < 2390) {
    script += "//";
    // The characters run from '!' to 'z' and include no line break, so each stays inside its
    // comment.
    for (int i = 0; i < 60; ++i) script += static_cast<char>('!' + random() % 90);
    script += "\n";
  }
  // The loop ends at 2421 characters. The cut to 2390 falls inside the last comment, so the rules
  // stay whole.
  script.resize(2390);
  // The script passes here; the refusal comes only when the recording's configuration arrives, and
  // that packet still returns 0.
  ASSERT_NE(configure(script, kSearchModeScript), 0u);
  EXPECT_EQ(feed(searchrec::configPacket(rec, 100, searchrec::recordedConfiguration(kObjectFamily)), -1), 0);
  EXPECT_FALSE(search->isConfigured());
  EXPECT_EQ(search->getState().code, kSearchScriptTooLong);
}

TEST_F(ForensicSearchTest, TextSearchModeSixMatches) {
  const std::string pattern = "plate AB-123";
  EXPECT_EQ(configure(pattern, kSearchModeText2), kSearchStartText);
  EXPECT_EQ(feed(searchrec::textPacket(rec, 9000, kUtc0 + 9000, {{9000, "car with plate AB-123"}}), kLayerText), 0);
  // This later frame has no match. Feeding it is enough to get the earlier match delivered,
  // without a call to report().
  EXPECT_EQ(feed(searchrec::textPacket(rec, 12000, kUtc0 + 12000, {{12000, "bus"}}), kLayerText), 0);
  ASSERT_EQ(callback.texts.size(), 1u);
  EXPECT_EQ(callback.texts[0].text, "car with plate AB-123");
  EXPECT_EQ(callback.texts[0].seconds, static_cast<std::uint32_t>((kUtc0 + 9000) / 90000));
}

TEST_F(ForensicSearchTest, ATextMatchIsReportedOnceNotOnEveryLaterFrame) {
  EXPECT_EQ(configure("needle", kSearchModeText), kSearchStartText);
  search->resetStatistics();
  // Three of the five frames match. The last one splits its text into two pieces of the same frame
  // time, which must be joined before they are reported.
  const std::vector<searchrec::Text> frames[] = {{{3000, "a needle here"}}, {{6000, "hay"}}, {{9000, "more hay"}},
                                                 {{12000, "needle again"}}, {{15000, "and "}, {15000, "a needle"}}};
  for (const auto& texts : frames) feed(searchrec::textPacket(rec, texts[0].frameTime, kUtc0 + texts[0].frameTime, texts), kLayerText);
  search->report();  // the last frame's text is reported at the end
  ASSERT_EQ(callback.texts.size(), 3u);
  EXPECT_EQ(callback.texts[0].text, "a needle here");
  EXPECT_EQ(callback.texts[1].text, "needle again");
  EXPECT_EQ(callback.texts[2].text, "and a needle");
  // The base is a whole number of seconds, so 12000 ticks give 133 milliseconds.
  EXPECT_EQ(callback.texts[1].milliseconds, static_cast<std::uint16_t>((kUtc0 + 12000) % 90000 / 90));
}

TEST_F(ForensicSearchTest, AReportWithoutPacketsSaysSo) {
  ASSERT_NE(configure(kFieldScript, kSearchModeScript), 0u);
  search->resetStatistics();
  search->report();
  // With no packets at all, the report sends both statuses, the missing meta data first.
  EXPECT_EQ(callback.statusCodes(), (std::vector<std::uint8_t>{kSearchNoMetaData, kSearchMetaDataMismatch}));
  char text[1024];
  // The returned length stays below the buffer size, so the text was not cut.
  EXPECT_LT(search->printStatistics(text, sizeof text), sizeof text);
}

TEST_F(ForensicSearchTest, ABlockSearchFollowsTheRecordingsImageSize) {
  Bytes block = scriptblock::blockWithScript(kFieldScript);
  ASSERT_NE(search->configure(block.data(), static_cast<std::uint32_t>(block.size()), kSearchModeBlock), 0u);
  // Unlike a script search, a block search is configured at once and does not wait for the
  // recording's configuration.
  ASSERT_TRUE(search->isConfigured());
  // The reference is taken before the packet arrives, so the later checks need the size change to
  // update this same object.
  C_VCDWorldState& world = search->wrapper(false)->worldStateOperator()->worldState();
  EXPECT_EQ(world.getImageWidth(), 176u);
  rec.begin(1000);
  rec.encoder().putFrameInfo(0, 640, 480, 0);
  rec.end();
  EXPECT_EQ(feed(rec.packets.front(), kLayerObjects), 0);
  EXPECT_TRUE(search->isConfigured());
  EXPECT_EQ(world.getImageWidth(), 640u);
  EXPECT_EQ(world.getImageHeight(), 480u);
  // Field #1 must still exist after the change from 176 to 640 columns.
  EXPECT_TRUE(world.areaExists(1));
}

}  // namespace
