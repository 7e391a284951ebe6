// The colour-image database: appending and reading its file, loading, the console dump, the
// averages, and the evaluation and ranking of comparison methods.
#include "plugin_ryl/display/ColorImageDatabase.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include "support/color_database_fixtures.h"

namespace {

using colordb::record;

class ColorImageDatabaseTest : public ::testing::Test {
 protected:
  colordb::ScratchFolder m_folder;
  std::string m_file = m_folder.file("colours.db");
};

TEST_F(ColorImageDatabaseTest, AppendRefusesAnUnnamedRecordAndAFileItCannotWrite) {
  ColorImageDatabase none;
  EXPECT_FALSE(none.appendRecord(record(1, 0x2E, 30, "a.jpg")));  // no path
  ColorImageDatabase db(m_file.c_str());
  EXPECT_FALSE(db.appendRecord(record(1, 0x2E, 30, "")));
  EXPECT_FALSE(db.appendRecord(record(1, 0x2E, 30, "a")));
  EXPECT_TRUE(db.appendRecord(record(1, 0x2E, 30, "ab")));
  db.setPath(m_folder.file("no such folder/colours.db").c_str());
  EXPECT_FALSE(db.appendRecord(record(2, 0x2E, 30, "a.jpg")));  // cannot be opened
  db.setPath("/dev/full");
  EXPECT_FALSE(db.appendRecord(record(2, 0x2E, 30, "a.jpg")));  // cannot be written
  db.setPath("");
  EXPECT_TRUE(db.path().empty());
  EXPECT_FALSE(db.load());
}

TEST_F(ColorImageDatabaseTest, AppendedRecordsLoadInOrderAndReadOneByOne) {
  ColorImageDatabase db(m_file.c_str());
  for (std::uint32_t id = 1; id <= 3; ++id) ASSERT_TRUE(db.appendRecord(record(id, 0x2E, 30, "a.jpg")));
  EXPECT_EQ(db.countRecords(), 3u);
  ASSERT_TRUE(db.load());
  ASSERT_EQ(db.recordCount(), 3u);
  EXPECT_EQ(db.records()[2].objectId, 3u);
  ColorImageRecord r;
  for (std::uint32_t id = 1; id <= 3; ++id) {
    ASSERT_TRUE(db.readNext(r));
    EXPECT_EQ(r.objectId, id);
  }
  EXPECT_FALSE(db.readNext(r));
  db.setPath(m_file.c_str());  // reading starts again
  ASSERT_TRUE(db.readNext(r));
  EXPECT_EQ(r.objectId, 1u);
}

TEST_F(ColorImageDatabaseTest, SeventyThousandRecordsLoadWhole) {
  {
    std::ofstream out(m_file);
    out << "# seventy thousand objects\n";
    for (std::uint32_t id = 0; id < 70000; ++id) ASSERT_TRUE(record(id, 0x2E, 30, "scene.jpg").write(out));
  }
  ColorImageDatabase db(m_file.c_str());
  EXPECT_EQ(db.countRecords(), 70000u);
  ASSERT_TRUE(db.load());
  ASSERT_EQ(db.recordCount(), 70000u);
  EXPECT_EQ(db.records().back().objectId, 69999u);
}

TEST_F(ColorImageDatabaseTest, ABrokenLineEndsTheRecordsThatLoad) {
  {
    std::ofstream out(m_file);
    record(1, 0x2E, 30, "a.jpg").write(out);
    out << "\n# between\n";
    record(2, 0x2E, 30, "b.jpg").write(out);
    out << "C 3 12 0 0 0\n";
    record(4, 0x2E, 30, "d.jpg").write(out);
  }
  ColorImageDatabase db(m_file.c_str());
  ASSERT_TRUE(db.load());
  ASSERT_EQ(db.recordCount(), 2u);
  EXPECT_EQ(db.records()[1].objectId, 2u);
  db.setPath(m_folder.file("missing.db").c_str());
  EXPECT_EQ(db.countRecords(), 0u);
  EXPECT_TRUE(db.load());  // a file that is not there is an empty database
  EXPECT_EQ(db.recordCount(), 0u);
  ColorImageRecord r;
  EXPECT_FALSE(db.readNext(r));
}

// The local time text as date(1) writes it, for the time zone of the process.
std::string dateText(std::uint64_t unixSeconds) {
  const std::string command = "date -d @" + std::to_string(unixSeconds) + " '+%d.%m.%Y %H:%M:%S' 2>/dev/null";
  std::string text;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[64];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
    pclose(pipe);
  }
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

TEST_F(ColorImageDatabaseTest, TheDumpShowsTheNamedRecordsWithTheirTimesAndHistograms) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  ColorImageDatabase db;
  db.records() = {record(3, 0x2E, 30, "first.jpg"), record(4, 0x2E, 30, "-"), record(5, 0x3F, 9, "third.jpg")};
  testing::internal::CaptureStdout();
  db.dumpToConsole();
  const std::string dump = testing::internal::GetCapturedStdout();
  const std::string when = dateText(3 * 61 + 946684800);
  if (when.empty()) GTEST_SKIP() << "date(1) is not available";
  // Record 0: its line, its picture, then the 16 rows of the measured histogram.
  std::string expected = "0:3 " + when + ".007 \nfirst.jpg\n";
  const char* rows[16] = {};
  std::string grid[16];
  for (int s = 3, row = 0; s >= 0; --s)
    for (int v = 3; v >= 0; --v, ++row) {
      for (int h = 0; h < 12; ++h) {
        const int bin = h * 16 + s * 4 + v;
        grid[row] += bin == 0x2E ? " 30" : bin == 0x05 ? " 10" : "  0";
      }
      rows[row] = grid[row].c_str();
    }
  for (int row = 0; row < 16; ++row) expected += std::string(rows[row]) + "\n" + (row % 4 == 3 ? "\n" : "");
  EXPECT_EQ(dump.substr(0, expected.size()), expected);
  // The unnamed record 1 is left out; record 2 keeps its number.
  EXPECT_NE(dump.find("\n2:5 " + dateText(5 * 61 + 946684800) + ".007 \nthird.jpg\n"), std::string::npos);
  EXPECT_EQ(dump.find("\n1:"), std::string::npos);
  unsetenv("TZ");
  tzset();
}

TEST_F(ColorImageDatabaseTest, AveragesAreMeanDistributionsAndZeroWithoutColours) {
  ColorImageDatabase db;
  float out[kColorBinCount];
  db.averageHistogram(out);
  for (const float v : out) EXPECT_EQ(v, 0.0f);
  db.averageColorLists(out, 5);
  for (const float v : out) EXPECT_EQ(v, 0.0f);
  db.records() = {record(1, 0x2E, 30, "a.jpg"), record(2, 0x2E, 90, "b.jpg")};
  db.averageHistogram(out);
  EXPECT_FLOAT_EQ(out[0x2E], 120.0f / 140.0f);
  EXPECT_FLOAT_EQ(out[0x05], 20.0f / 140.0f);
  db.records()[1].measured.at(0x3F) = 30;
  db.averageColorLists(out, 5);
  // Record 1's list: 0x2E alone (0x05 weighs less than 13); record 2's: 0x2E and 0x3F with shares
  // 90 and 30 of 120. The shares of each list are averaged.
  EXPECT_FLOAT_EQ(out[0x2E], (1.0f + 0.75f) / 2);
  EXPECT_FLOAT_EQ(out[0x3F], 0.25f / 2);
  EXPECT_EQ(out[0x05], 0.0f);
  db.averageColorLists(out, 1);  // each list holds its strongest colour only
  EXPECT_FLOAT_EQ(out[0x2E], 1.0f);
}

TEST_F(ColorImageDatabaseTest, EvaluationScoresEveryRecordAgainstItsTrueAndFalseColours) {
  ColorImageDatabase db;
  colordb::SharedBinsSimilarity method;
  EXPECT_EQ(db.evaluate("none", method).count(), 0u);
  db.records() = {record(1, 0x2E, 30, "a.jpg"), record(2, 0x2E, 90, "b.jpg", false)};
  db.records()[0].measured.at(0xB3) = 40;  // the first object also shows its false colour
  const SimilaritySeries& s = db.evaluate("shared", method);
  ASSERT_EQ(s.count(), 2u);
  EXPECT_FLOAT_EQ(s.trueSimilarity()[0], 30.0f / 80 - 0.1f);
  EXPECT_FLOAT_EQ(s.falseSimilarity()[0], 40.0f / 80 - 0.1f);
  EXPECT_FLOAT_EQ(s.maxFalseSimilarity()[0], 40.0f / 80 - 0.1f);
  // Without false colours the best false score is 0 and the margin the true score.
  EXPECT_FLOAT_EQ(s.falseSimilarity()[1], -0.1f);
  EXPECT_EQ(s.maxFalseSimilarity()[1], 0.0f);
  EXPECT_FLOAT_EQ(s.margin(1), s.trueSimilarity()[1]);
  EXPECT_EQ(db.evaluations().size(), 2u);
}

TEST_F(ColorImageDatabaseTest, RankingFillsTheSelectedRowAndKeepsTheOthers) {
  ColorImageDatabase db;
  colordb::SharedBinsSimilarity method;
  db.records() = {record(1, 0x2E, 30, "a.jpg"), record(2, 0x3F, 90, "b.jpg"), record(3, 0x2E, 5, "c.jpg")};
  EXPECT_EQ(db.rank("shared", method, 0).matrix.size(), 0u);  // made, left empty
  EXPECT_EQ(db.rank("shared", method, 4).matrix.size(), 0u);
  EXPECT_EQ(method.calls, 0);
  const SimilarityRanking& first = db.rank("shared", method, 1);
  ASSERT_EQ(first.matrix.size(), 3u);
  // The query keeps the selected record's true colour only: bin 0x2E of 30.
  EXPECT_EQ(first.query.at(0x2E), 30);
  EXPECT_EQ(first.query.at(0x05), 0);
  EXPECT_FLOAT_EQ(first.matrix.at(0, 0), 30.0f / 40 - 0.1f);
  EXPECT_EQ(first.matrix.at(0, 1), 0.0f);  // -0.1 is stored as 0
  db.rank("shared", method, 3);
  EXPECT_FLOAT_EQ(db.rankings().at("shared").matrix.at(0, 0), 30.0f / 40 - 0.1f);  // row 0 kept
  EXPECT_FLOAT_EQ(db.rankings().at("shared").matrix.at(2, 2), 5.0f / 15 - 0.1f);
}

TEST_F(ColorImageDatabaseTest, MethodsAreOrderedByteByByteWithAnEmptyNameLast) {
  ColorImageDatabase db;
  colordb::SharedBinsSimilarity method;
  for (const char* name : {"b", "", "B", "a"}) db.evaluate(name, method);
  std::vector<std::string> names;
  for (const auto& entry : db.evaluations()) names.emplace_back(entry.first.c_str());
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "b", ""}));
}

}  // namespace
