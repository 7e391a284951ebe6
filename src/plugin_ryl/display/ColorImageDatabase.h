#pragma once
// ColorImageDatabase: a small tool for studying how well object colours are measured. A text
// file of ColorImageRecord lines (comment lines beginning with "#" may stand between them) that
// records are appended to and read back from; in memory the records, the evaluation of colour
// comparison methods over them and the ranking of the records against a selected one, per
// method name; and the reports of them (HTML pages and a text summary). Method names are ordered
// by cstring::compare: byte by byte, empty names last.
//
// Texts from the database and from the callers (image files, method names) are written into the
// HTML pages escaped for where they stand, so that markup or quotes in them stay text.

#include <cstdint>
#include <fstream>
#include <map>
#include <ostream>
#include <vector>

#include "common/util/cstring.h"
#include "plugin_ryl/display/ColorImageRecord.h"
#include "plugin_ryl/display/SimilaritySeries.h"

class ColorImageDatabase {
 public:
  ColorImageDatabase() = default;
  explicit ColorImageDatabase(const cstring& path);
  ~ColorImageDatabase();
  ColorImageDatabase(const ColorImageDatabase&) = delete;
  ColorImageDatabase& operator=(const ColorImageDatabase&) = delete;

  // A copy of the path; an empty text gives an empty path. The sequential reading of readNext
  // starts again at the file's beginning.
  void setPath(const cstring& path);
  const cstring& path() const { return m_path; }

  // Appends the record's line to the file. False when the path is empty, the record has no name
  // (an image file of fewer than 2 characters), or the file cannot be opened or written.
  bool appendRecord(const ColorImageRecord& record);
  // The next record of the file, read one after the other from its beginning; false without a
  // path, when the file cannot be opened, and where ColorImageRecord::read stops.
  bool readNext(ColorImageRecord& record);
  // The number of records that read from the start of the file; 0 when it cannot be opened.
  std::uint32_t countRecords();
  // Reads those records into memory (replacing the records held); false without a path or when
  // there is no memory for them. A file that cannot be opened loads as empty.
  bool load();

  std::uint32_t recordCount() const { return static_cast<std::uint32_t>(m_records.size()); }
  const std::vector<ColorImageRecord>& records() const { return m_records; }
  std::vector<ColorImageRecord>& records() { return m_records; }

  // Prints the named records with their measured histograms to standard output.
  void dumpToConsole() const;
  // The mean distribution of the measured histograms (summing to 1); all 0 without any colour.
  void averageHistogram(float out[kColorBinCount]) const;
  // The mean of the records' colour lists (at most maxColors colours of weight 13 or more each,
  // as shares of their list); all 0 when no record has a colour.
  void averageColorLists(float out[kColorBinCount], int maxColors) const;

  // Scores every record with the method into the series of that name (made when missing).
  SimilaritySeries& evaluate(const cstring& name, HistogramSimilarity& method);
  // Fills row selected - 1 of the ranking of that name (made when missing) with the similarity
  // (at least 0) of every record to the selected record's query; with selected 0 or beyond the
  // records only returns the ranking.
  SimilarityRanking& rank(const cstring& name, HistogramSimilarity& method, std::uint32_t selected);
  const std::map<cstring, SimilaritySeries>& evaluations() const { return m_evaluations; }
  const std::map<cstring, SimilarityRanking>& rankings() const { return m_rankings; }

  // Reports (ColorDatabaseReports.cpp). A method whose scores do not match the records (it was
  // evaluated or ranked on other records) shows empty score cells.
  // One section per record with its measured histogram (body content only).
  void writeHistogramPage(std::ostream& out) const;
  // A titled table of a colour distribution indexed like a histogram (body content only).
  void writeDistributionTable(std::ostream& out, const char* title, const float dist[kColorBinCount]) const;
  // The page "HSV ColorImage Database": every method's statistics, then per named record its
  // colours, picture and scores.
  void writeEvaluationReport(std::ostream& out) const;
  // The methods' statistics as text.
  void writeEvaluationSummary(std::ostream& out) const;
  // The ranking page of the selected record (1-based); nothing for 0 or beyond the records.
  void writeSimilarityReport(std::ostream& out, std::uint32_t selected) const;

 private:
  void dump(std::ostream& out) const;

  cstring m_path;
  std::ofstream m_output;  // opened for each appendRecord and closed again
  std::ifstream m_input;   // the file as readNext reads it
  std::vector<ColorImageRecord> m_records;
  std::map<cstring, SimilaritySeries> m_evaluations;
  std::map<cstring, SimilarityRanking> m_rankings;
};

// The head of a report page with its title, and its end.
void writeHtmlHead(std::ostream& out, const char* title);
void writeHtmlTail(std::ostream& out);
