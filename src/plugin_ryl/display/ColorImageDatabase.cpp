/*
 * Keeps colour records in a text file and scores colour comparison methods on them. Records are
 * appended one by one, and load brings them into m_records, which the dump, the averages, evaluate
 * and rank work on; until it has run, or records() has been filled by the caller, these have
 * nothing to work with. Appending, stepping through with readNext, and counting or loading each
 * use a stream of their own, so none moves another's position. Evaluations and rankings are kept
 * per method name and outlive a new load.
 */
#include "plugin_ryl/display/ColorImageDatabase.h"

#include <iomanip>
#include <iostream>
#include <limits>
#include <new>

#include "common/rule_engine/colour/ColorList.h"

namespace {

// The minimum weight of a colour in the average of the colour lists.
constexpr unsigned int kAverageMinWeight = 13;

// Turns sums into shares of total; a total of 0 gives zeros instead of a division by zero.
void divideBy(float out[kColorBinCount], float total) {
  for (unsigned int i = 0; i < kColorBinCount; ++i) out[i] = total > 0.0f ? out[i] / total : 0.0f;
}

}  // namespace

ColorImageDatabase::ColorImageDatabase(const cstring& path) { setPath(path); }

ColorImageDatabase::~ColorImageDatabase() {
  if (m_output.is_open()) m_output.close();
  if (m_input.is_open()) m_input.close();
}

void ColorImageDatabase::setPath(const cstring& path) {
  m_path = path.copy();
  // Closing makes the next readNext open the file from its start, even when the path is unchanged.
  if (m_input.is_open()) m_input.close();
  m_input.clear();
}

bool ColorImageDatabase::appendRecord(const ColorImageRecord& record) {
  if (m_path.empty() || !record.isNamed()) return false;
  m_output.clear();
  m_output.open(m_path.c_str(), std::ios::out | std::ios::app | std::ios::binary);
  if (!m_output.is_open()) return false;
  // Flushing before the close brings errors of buffered output into the result; the close can
  // still fail, so the stream is tested once more below.
  const bool written = record.write(m_output) && m_output.flush().good();
  m_output.close();
  return written && !m_output.fail();
}

bool ColorImageDatabase::readNext(ColorImageRecord& record) {
  if (m_path.empty()) return false;
  // The stream stays open between calls, which is what keeps the position; once it has hit the
  // end, setPath is needed to read again.
  if (!m_input.is_open()) {
    m_input.clear();
    m_input.open(m_path.c_str(), std::ios::in | std::ios::binary);
    if (!m_input.is_open()) return false;
  }
  return record.read(m_input);
}

std::uint32_t ColorImageDatabase::countRecords() {
  if (m_path.empty()) return 0;
  std::ifstream in(m_path.c_str(), std::ios::in | std::ios::binary);
  std::uint32_t count = 0;
  ColorImageRecord record;
  while (in.is_open() && count < std::numeric_limits<std::uint32_t>::max() && record.read(in)) ++count;
  return count;
}

bool ColorImageDatabase::load() {
  const std::uint32_t count = countRecords();
  if (m_path.empty()) return false;
  std::ifstream in(m_path.c_str(), std::ios::in | std::ios::binary);
  try {
    // Sized from a first pass over the file, then filled by a second; if that one stops early, the
    // remaining records keep their default values.
    m_records.assign(count, ColorImageRecord());
  } catch (const std::bad_alloc&) {
    m_records.clear();
    return false;
  }
  for (ColorImageRecord& record : m_records) {
    if (!record.read(in)) break;
  }
  return true;
}

void ColorImageDatabase::dumpToConsole() const { dump(std::cout); }

void ColorImageDatabase::dump(std::ostream& out) const {
  for (std::size_t i = 0; i < m_records.size(); ++i) {
    const ColorImageRecord& r = m_records[i];
    // Unnamed records are skipped but still counted, so the printed number is the 0-based position
    // in m_records, one less than rank's selected.
    if (!r.isNamed()) continue;
    char when[kTime64LocalTextSize];
    formatTime64(r.time, when, sizeof when);
    out << i << ":" << r.objectId << " " << when << " " << std::endl;
    out << r.imageFile.c_str() << std::endl;
    for (int s = 3; s >= 0; --s) {
      for (int v = 3; v >= 0; --v) {
        for (unsigned int h = 0; h < kColorHueCount; ++h) {
          const ColorBin bin = makeColorBin(h, static_cast<unsigned int>(s), static_cast<unsigned int>(v));
          out << std::setw(3) << static_cast<unsigned int>(r.measured.at(bin));
        }
        out << std::endl;
      }
      out << std::endl;
    }
  }
}

// Sums raw weights, so a record counts by its histogram's total: one summing to 300 weighs three
// times as much as one summing to 100.
void ColorImageDatabase::averageHistogram(float out[kColorBinCount]) const {
  std::fill(out, out + kColorBinCount, 0.0f);
  float total = 0.0f;
  for (const ColorImageRecord& r : m_records) {
    for (unsigned int i = 0; i < kColorBinCount; ++i) {
      out[i] += r.measured.at(i);
      total += r.measured.at(i);
    }
  }
  divideBy(out, total);
}

void ColorImageDatabase::averageColorLists(float out[kColorBinCount], int maxColors) const {
  std::fill(out, out + kColorBinCount, 0.0f);
  float total = 0.0f;
  ColorList list;
  const unsigned int most = maxColors > 0 ? static_cast<unsigned int>(maxColors) : 0u;
  for (const ColorImageRecord& r : m_records) {
    list.fromHistogram(r.measured, most, kAverageMinWeight);
    float sum = 0.0f;
    for (const ColorEntry& e : list.entries()) sum += e.weight;
    // Avoids dividing by zero for a record without listed colours.
    if (sum <= 0.0f) continue;
    for (const ColorEntry& e : list.entries()) {
      if (e.bin >= kColorBinCount) continue;
      // Shares give each record equal say whatever its total: weights 60 and 20 become 0.75 and
      // 0.25.
      const float w = static_cast<float>(e.weight) / sum;
      out[e.bin] += w;
      total += w;
    }
  }
  divideBy(out, total);
}

SimilaritySeries& ColorImageDatabase::evaluate(const cstring& name, HistogramSimilarity& method) {
  // References to map elements stay valid when other names are added later.
  SimilaritySeries& series = m_evaluations[name.copy()];
  series.resize(recordCount());
  for (std::uint32_t i = 0; i < recordCount(); ++i) {
    const ColorImageRecord& r = m_records[i];
    series.trueSimilarity()[i] = method.similarity(r.trueColors, r.measured);
    series.falseSimilarity()[i] = method.similarity(r.falseColors, r.measured);
    // Tries each false colour alone and keeps the highest score, showing how strongly a single
    // wrong colour can match; without false colours it stays 0.
    float best = 0.0f;
    for (unsigned int bin = 0; bin < kColorBinCount; ++bin) {
      if (r.falseColors.at(bin) == 0) continue;
      HsvHistogram single;
      single.at(bin) = r.falseColors.at(bin);
      const float s = method.similarity(single, r.measured);
      if (s > best) best = s;
    }
    series.maxFalseSimilarity()[i] = best;
  }
  return series;
}

SimilarityRanking& ColorImageDatabase::rank(const cstring& name, HistogramSimilarity& method, std::uint32_t selected) {
  SimilarityRanking& ranking = m_rankings[name.copy()];
  const std::uint32_t n = recordCount();
  // selected is 1-based; the entry for the name already exists by now, even when the selection is
  // rejected.
  if (selected == 0 || selected > n) return ranking;
  ranking.matrix.resize(n);
  const HsvHistogram reference = m_records[selected - 1].trueColors;
  // A copy, so that prepareQuery works on it and not on the stored record, which is itself scored
  // in the loop below.
  HsvHistogram query = m_records[selected - 1].measured;
  method.prepareQuery(reference, query);
  ranking.query = query;
  for (std::uint32_t i = 0; i < n; ++i) {
    const float s = method.similarity(query, m_records[i].measured);
    ranking.matrix.at(selected - 1, i) = s < 0.0f ? 0.0f : s;
  }
  return ranking;
}
