// The reports of the colour-image database: the evaluation page, its text summary, the ranking
// page and the building blocks, their exact texts, their structure as tidy reads it, and texts
// of the database that hold markup or quotes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>

#include "support/color_database_fixtures.h"
#include "plugin_ryl/display/ColorImageDatabase.h"

namespace {

using colordb::record;

const char* const kMarkupName = "<script>alert(\"x\")</script>";
const char* const kQuotedFile = "pics/a\"b<c>&'d).jpg";

class ColorDatabaseReportsTest : public ::testing::Test {
 protected:
  ColorDatabaseReportsTest() {
    setenv("TZ", "UTC", 1);
    tzset();
    m_db.records() = {record(1, 0x2E, 30, kQuotedFile), record(2, 0x3F, 90, "b.jpg"), record(3, 0x2E, 5, "-")};
    for (const char* name : {"plain", kMarkupName}) {
      m_db.evaluate(name, m_method);
      m_db.rank(name, m_method, 2);
    }
  }
  ~ColorDatabaseReportsTest() override {
    unsetenv("TZ");
    tzset();
  }
  std::string evaluation() const {
    std::ostringstream out;
    m_db.writeEvaluationReport(out);
    return out.str();
  }
  std::string ranking(std::uint32_t selected) const {
    std::ostringstream out;
    m_db.writeSimilarityReport(out, selected);
    return out.str();
  }

  ColorImageDatabase m_db;
  colordb::SharedBinsSimilarity m_method;
  colordb::ScratchFolder m_folder;
};

// A method whose similarity is positive infinity for every record.
class InfiniteSimilarity : public HistogramSimilarity {
 public:
  float similarity(const HsvHistogram&, const HsvHistogram&) override { return 1.0f / 0.0f; }
  void prepareQuery(const HsvHistogram&, HsvHistogram&) override {}
};

std::size_t occurrences(const std::string& text, const std::string& piece) {
  std::size_t n = 0;
  for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) ++n;
  return n;
}

TEST(ColorDatabaseReports, ThePageHeadAndTail) {
  std::ostringstream out;
  writeHtmlHead(out, "Colours & <Counts>");
  writeHtmlTail(out);
  EXPECT_EQ(out.str(),
            "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">\n"
            "<html>\n<head>\n<title>Colours &amp; &lt;Counts&gt;</title>\n"
            "<style type=\"text/css\">\n"
            "#c0 { color:#FFFFFF; }#c1 { color:#FFFFFF; }#c2 { color:#000000; }#c3 { color:#000000; }</style>\n"
            "</head>\n<body bgcolor=\"eeeeee\">\n</body>\n");
}

TEST_F(ColorDatabaseReportsTest, TheEvaluationPageShowsTheMethodsThenEachNamedRecord) {
  const std::string page = evaluation();
  // Statistics of the true similarities 0.65, 0.8 and 0.233..: min/median/mean(deviation)/max.
  EXPECT_NE(page.find("<tr><td>plain</td><td>23.3/65.0/56.1(24.0)/80.0</td><td>23.3/65.0/56.1(24.0)/80.0</td>"
                      "<td></td></tr></table>\n"),
            std::string::npos);
  // Record 1: its line with the true colour, its picture beside the measured histogram, its false
  // colour and its scores; record 3 has no name and no section.
  EXPECT_NE(page.find("<table><tr><td><b>1. Object ID 1&nbsp;&nbsp;&nbsp;&nbsp;01.01.2000 00:01:01.007</b></td>"
                      "<td><table width=\"100%\"><tr><td bgcolor=\"bfbf00\"><b>(2,3,2): 200</b></td></tr></table>"
                      "</td></tr>\n"),
            std::string::npos);
  EXPECT_NE(page.find("<td bgcolor=\"bfbf00\"><b id=\"c2\">30</b></td>"), std::string::npos);
  EXPECT_NE(page.find("</tr></table><p><table><tr><td bgcolor=\"ffffff\"><b>(11,0,3): 40</b></td></tr></table></td>\n"
                      "<td>\n<table><tr><td><b>Method</b></td>"),
            std::string::npos);
  EXPECT_NE(page.find("<tr><td>plain</td><td>65.0</td><td>75.0</td><td>65.0</td></tr></table></td></tr></table>\n"),
            std::string::npos);
  EXPECT_EQ(occurrences(page, ". Object ID "), 2u);
  EXPECT_EQ(page.find("3. Object ID"), std::string::npos);
  EXPECT_EQ(page.substr(page.size() - 14), "</body></html>");
}

TEST_F(ColorDatabaseReportsTest, MarkupAndQuotesOfTheDatabaseStayText) {
  const std::string page = evaluation() + ranking(1);
  EXPECT_EQ(page.find("<script"), std::string::npos);
  EXPECT_EQ(page.find(kQuotedFile), std::string::npos);
  EXPECT_NE(page.find("<td>&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt;</td>"), std::string::npos);
  EXPECT_NE(page.find("<img src=\"pics/a&quot;b&lt;c&gt;&amp;&#39;d).jpg\">"), std::string::npos);
  // In the style element (not HTML) the name is a quoted CSS string with CSS escapes.
  EXPECT_NE(page.find("background-image: url(\"pics/a\\22 b\\3c c\\3e &\\27 d\\29 .jpg\");"), std::string::npos);
}

TEST_F(ColorDatabaseReportsTest, ScoresOfOtherRecordsGiveEmptyCells) {
  m_db.records().push_back(record(4, 0x2E, 50, "d.jpg"));
  const std::string page = evaluation();
  EXPECT_NE(page.find("<tr><td>plain</td><td></td><td></td><td></td></tr></table></td></tr></table>\n"), std::string::npos);
  const std::string ranks = ranking(2);
  EXPECT_EQ(ranks.find("<td>Image"), std::string::npos);
  EXPECT_EQ(occurrences(ranks, "<tr><td></td>\n<td></td>\n</tr>"), 4u);
}

TEST_F(ColorDatabaseReportsTest, AMethodWithAnInfiniteScoreShowsAnError) {
  InfiniteSimilarity infinite;
  m_db.evaluate("infinite", infinite);
  EXPECT_NE(evaluation().find("<tr><td>infinite</td><td span=3> error\n</td></tr>"), std::string::npos);
  std::ostringstream summary;
  m_db.writeEvaluationSummary(summary);
  EXPECT_EQ(summary.str(),
            "Method\t\tMin/Median/Mean/Max (best=100)\t\tMin/Median/Mean/Max of Min Difference (best=100)\n"
            "<script>alert(\"x\")</script>\t\t23.3/65.0/56.1(24.0)/80.0\t\t23.3/65.0/56.1(24.0)/80.0\n"
            "infinite\t\t\n"
            "plain\t\t23.3/65.0/56.1(24.0)/80.0\t\t23.3/65.0/56.1(24.0)/80.0\n");
}

TEST_F(ColorDatabaseReportsTest, TheRankingListsEveryRecordOnceBestFirst) {
  EXPECT_EQ(ranking(0), "");
  EXPECT_EQ(ranking(4), "");
  const std::string page = ranking(2);
  EXPECT_NE(page.find("<title>HSV ColorImage Database Sorted by image 2</title>"), std::string::npos);
  EXPECT_NE(page.find(".img_1 { display: block; width: 32px; height: 48px;background-image: url(\"b.jpg\");"
                      "background-repeat: no-repeat; background-position: -8px -12px; }\n"),
            std::string::npos);
  EXPECT_NE(page.find("<center>Similar Object to this selected Object (2):<br>\n<img src=\"b.jpg\"></center>\n"),
            std::string::npos);
  // Record 2 against its own query first (0.9 - 0.1), then records 1 and 3 (below 0, kept as 0).
  const std::size_t best = page.find("<td>Image 2:  80.0\n<span class=\"img_1\"></span></td>\n");
  const std::size_t second = page.find("<td>Image 1:  0.0\n<span class=\"img_0\"></span></td>\n");
  const std::size_t third = page.find("<td>Image 3:  0.0\n<span class=\"img_2\"></span></td>\n");
  ASSERT_NE(best, std::string::npos);
  EXPECT_LT(best, second);
  EXPECT_LT(second, third);
  EXPECT_EQ(occurrences(page, "<td>Image "), 6u);  // three records, two methods
  EXPECT_EQ(page.substr(page.size() - 23), "</table>\n</body></html>");
}

TEST_F(ColorDatabaseReportsTest, TheScoreFormatStaysOnTheStream) {
  std::ostringstream page;
  m_db.writeEvaluationReport(page);
  m_db.writeHistogramPage(page);
  // The hue totals of the histogram page come out with the scores' one decimal.
  EXPECT_NE(page.str().find("<td align=\"center\">30.0</td>"), std::string::npos);
  std::ostringstream fresh;
  m_db.writeHistogramPage(fresh);
  EXPECT_NE(fresh.str().find("<td align=\"center\">30</td>"), std::string::npos);
  EXPECT_EQ(fresh.str().find("30.0"), std::string::npos);
}

TEST_F(ColorDatabaseReportsTest, TheHistogramPageSumsRowsLevelsAndHues) {
  std::ostringstream out;
  m_db.writeHistogramPage(out);
  const std::string page = out.str();
  EXPECT_NE(page.find("<b>1. Object ID 1&nbsp;&nbsp;&nbsp;&nbsp;01.01.2000 00:01:01.007</b> Sum: 40<br><table><tr>"),
            std::string::npos);
  EXPECT_NE(page.find("<td align=\"center\" bgcolor=\"bfbf00\"><b id=\"c2\">30</b></td>"), std::string::npos);
  // Value level 1 holds bin 0x05 (hue 0, saturation 1): its row sum, then the level's sum after
  // the row of saturation 0.
  EXPECT_NE(page.find("<td align=\"center\">10</td></tr><tr>"), std::string::npos);
  EXPECT_NE(page.find("<td align=\"center\">0</td><td align=\"center\">10</td></tr><tr></tr><tr>"), std::string::npos);
  EXPECT_EQ(occurrences(page, "</tr></table><p>\n"), 3u);
}

TEST_F(ColorDatabaseReportsTest, TheDistributionTableWritesPercentages) {
  float dist[kColorBinCount] = {};
  dist[0x2E] = 0.5f;
  dist[0x00] = 0.25f;  // hue 0, saturation 0, value 0: all of the last row
  dist[0x12] = 0.125f;  // hue 1, saturation 0, value 2
  std::ostringstream out;
  m_db.writeDistributionTable(out, "<b>Average</b>", dist);
  const std::string table = out.str();
  EXPECT_EQ(table.substr(0, 31), "<br><b>Average</b>\n<table><tr>\n");
  EXPECT_NE(table.find("<td align=\"center\" bgcolor=\"bfbf00\"><b id=\"c2\">50</b></td>"), std::string::npos);
  EXPECT_NE(table.find("<td align=\"center\" bgcolor=\"262626\"><b id=\"c0\">25</b></td>"), std::string::npos);
  // The hue totals leave the unsaturated level out, since dist[0] is the whole last row.
  EXPECT_NE(table.find("</tr><tr><td align=\"center\">0</td><td align=\"center\">0</td><td align=\"center\">50</td>"),
            std::string::npos);
  dist[0x10] = 0.0625f;  // the last row holds more than dist[0] now: the greys count
  std::ostringstream with;
  m_db.writeDistributionTable(with, "t", dist);
  EXPECT_NE(with.str().find("</tr><tr><td align=\"center\">25</td><td align=\"center\">19</td><td align=\"center\">50</td>"),
            std::string::npos);
}

// The pages as tidy reads them: no errors, no element made from the texts of the database.
TEST_F(ColorDatabaseReportsTest, TidyFindsNoErrorsInThePages) {
  if (std::system("tidy -v >/dev/null 2>&1") != 0) GTEST_SKIP() << "tidy is not installed";
  const std::string pages[] = {evaluation(), ranking(2)};
  for (std::size_t i = 0; i < std::size(pages); ++i) {
    const std::string file = m_folder.file("page" + std::to_string(i) + ".html");
    std::ofstream(file) << pages[i];
    const std::string command = "tidy -q -e '" + file + "' 2>&1; echo \"exit $?\"";
    std::string report;
    if (std::FILE* pipe = popen(command.c_str(), "r")) {
      char buffer[512];
      while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) report += buffer;
      pclose(pipe);
    }
    EXPECT_EQ(report.find("Error:"), std::string::npos) << report;
    EXPECT_EQ(report.find("<script>"), std::string::npos) << report;
    EXPECT_EQ(report.find("unescaped"), std::string::npos) << report;
    EXPECT_TRUE(report.find("exit 0") != std::string::npos || report.find("exit 1") != std::string::npos) << report;
  }
}

}  // namespace
