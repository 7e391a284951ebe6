// The reports of the colour-image database: the HTML page of the evaluation, its text summary,
// the ranking page of a selected record and the building blocks (page head and tail, a page of
// measured histograms, a table of a colour distribution).
//
// Histograms are laid out as 16 rows of 12 hues: value level 3 down to 0, within each
// saturation level 3 down to 0. Scores are similarities x 100 with one decimal; the stream keeps
// that format afterwards.
#include <algorithm>
#include <cstdio>
#include <iomanip>
#include <string>
#include <string_view>
#include <vector>

#include "common/rule_engine/colour/ColorConvert.h"
#include "plugin_ryl/display/ColorImageDatabase.h"

namespace {

// A text in an HTML element's content or in a quoted attribute.
std::string html(std::string_view text) {
  // Each character is looked at once and the output is not scanned again, so the ampersands of new
  // entities stay intact. A text that already holds "&lt;" comes out as "&amp;lt;". The reserved
  // size is only a lower bound, as escapes make the text longer.
  std::string out;
  out.reserve(text.size());
  for (const char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

// Going through c_str() ends the text at its first NUL character.
std::string html(const cstring& text) { return html(std::string_view(text.c_str())); }

// A text as a quoted CSS string inside the page's style element, whose content is not HTML:
// quotes, backslashes, brackets, angle brackets (no "</style>" can end the element early) and
// control characters are CSS escapes; other characters stand as they are.
std::string cssString(const cstring& text) {
  std::string out = "\"";
  for (const char c : std::string_view(text.c_str())) {
    // Without this conversion a platform with signed char would see bytes from 0x80 up as
    // negative: they would pass the test for control characters, and %x would print them
    // sign-extended.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || std::string_view("\"'\\<>()").find(c) != std::string_view::npos) {
      // The longest escape is a backslash, two hex digits and a space, five bytes with the NUL.
      // The space ends the CSS escape, so that a hex digit after it is not read as part of it: a
      // quote followed by "a" becomes "\22 a".
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\%x ", u);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string colour(unsigned int h, unsigned int s, unsigned int v) {
  std::uint8_t r = 0, g = 0, b = 0;
  HsvBinToRgb(h, s, v, r, g, b);
  // Six hex digits and the NUL need seven bytes. The text has no leading "#", as it goes straight
  // into bgcolor attributes; r 255, g 0, b 128 gives "ff0080".
  char text[8];
  std::snprintf(text, sizeof text, "%02x%02x%02x", r, g, b);
  return text;
}

std::string timeText(const ColorImageRecord& record) {
  char text[kTime64LocalTextSize];
  // The result becomes a std::string before the local buffer goes out of scope, so the caller
  // never holds a pointer into it.
  return formatTime64(record.time, text, sizeof text);
}

// It has the signature of a stream manipulator, so reports write it as out << scores. Integers
// written later look the same, but later floats on the same stream are affected too.
std::ostream& scores(std::ostream& out) { return out << std::setprecision(1) << std::fixed; }

float score(float similarity) { return similarity * 100.0f; }

// The statistics of the true similarities and of the margins of a series.
void writeTrueStatistics(std::ostream& out, const SimilaritySeries& s) {
  // The number in brackets is the standard deviation, which the table headings do not mention:
  // "71.0/85.5/84.2(6.1)/98.0". The caller has to put scores into the stream first, as no format
  // is set here.
  out << score(s.minTrue()) << "/" << score(s.medianTrue()) << "/" << score(s.meanTrue()) << "("
      << score(s.stdDevTrue()) << ")/" << score(s.maxTrue());
}

void writeMarginStatistics(std::ostream& out, const SimilaritySeries& s) {
  out << score(s.minMargin()) << "/" << score(s.medianMargin()) << "/" << score(s.meanMargin()) << "("
      << score(s.stdDevMargin()) << ")/" << score(s.maxMargin());
}

// Calls cell(h, s, v) for every bin in grid order and row(s, v) after each row of 12.
template <typename Cell, typename Row>
void forGrid(const Cell& cell, const Row& row) {
  // The counters are signed because both loops run down to and including 0; an unsigned counter
  // would wrap and never end. The start value 3 fixes four levels for value and saturation, while
  // the hue count comes from its constant. A row call with s == 0 marks the end of a value level,
  // which the callers use for separators and level totals.
  for (int v = 3; v >= 0; --v) {
    for (int s = 3; s >= 0; --s) {
      for (unsigned int h = 0; h < kColorHueCount; ++h) cell(h, static_cast<unsigned int>(s), static_cast<unsigned int>(v));
      row(static_cast<unsigned int>(s), static_cast<unsigned int>(v));
    }
  }
}

void writePlainCell(std::ostream& out, unsigned int h, unsigned int s, unsigned int v, unsigned int n) {
  if (n > 0) {
    // The id selects one of the text colour rules from writeHead by value level: white on levels 0
    // and 1, black on 2 and 3. It therefore repeats across the cells of a page.
    out << "<td bgcolor=\"" << colour(h, s, v) << "\"><b id=\"c" << v << "\">" << n << "</b></td>";
  } else {
    out << "<td bgcolor=\"" << colour(h, s, v) << "\">&nbsp;</td>";
  }
}

void writePlainGrid(std::ostream& out, const HsvHistogram& histogram) {
  forGrid([&](unsigned int h, unsigned int s, unsigned int v) { writePlainCell(out, h, s, v, histogram.at(makeColorBin(h, s, v))); },
          [&](unsigned int s, unsigned int) {
            // Each grid row closes the current table row and opens the next; the extra pair after
            // saturation 0 leaves an empty row between value levels. A row is still open after the
            // last call.
            out << "</tr><tr>";
            if (s == 0) out << "</tr><tr>";
          });
}

// The colour items of the bins with a count: in a row of cells (true colours) or one row each.
void writeColourItems(std::ostream& out, const HsvHistogram& histogram, bool ownRows) {
  forGrid(
      [&](unsigned int h, unsigned int s, unsigned int v) {
        const unsigned int n = histogram.at(makeColorBin(h, s, v));
        // Empty bins are skipped altogether, as this is a list and not a grid; that is also why
        // the row callback does nothing. A count of 17 at hue 5, saturation 3, value 2 reads
        // "(5,3,2): 17".
        if (n == 0) return;
        out << (ownRows ? "<tr>" : "") << "<td bgcolor=\"" << colour(h, s, v) << "\"><b>(" << h << "," << s << ","
            << v << "): " << n << "</b></td>" << (ownRows ? "</tr>" : "");
      },
      [](unsigned int, unsigned int) {});
}

// The page head; `extraRules` adds style rules after the four of the text colours.
template <typename Rules>
void writeHead(std::ostream& out, std::string_view title, const Rules& extraRules) {
  out << "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\" \"http://www.w3.org/TR/html4/strict.dtd\">"
      << std::endl;
  out << "<html>\n<head>\n<title>" << html(title) << "</title>" << std::endl;
  out << "<style type=\"text/css\">" << std::endl;
  out << "#c0 { color:#FFFFFF; }#c1 { color:#FFFFFF; }#c2 { color:#000000; }#c3 { color:#000000; }";
  // The callback writes to the same stream while the style element is open, so it must produce CSS
  // and quote its texts with cssString, not html. The body element stays open for the caller to
  // close.
  extraRules();
  out << "</style>" << std::endl;
  out << "</head>" << std::endl << "<body bgcolor=\"eeeeee\">" << std::endl;
}

}  // namespace

void writeHtmlHead(std::ostream& out, const char* title) {
  // A null title becomes an empty one here, because a string_view must not be built from a null
  // pointer.
  writeHead(out, title != nullptr ? title : "", [] {});
}

void writeHtmlTail(std::ostream& out) { out << "</body>" << std::endl; }

void ColorImageDatabase::writeHistogramPage(std::ostream& out) const {
  // Only body content is written, without page head or tail, and unnamed records are included.
  for (std::size_t k = 0; k < m_records.size(); ++k) {
    const ColorImageRecord& r = m_records[k];
    unsigned int sum = 0;
    for (unsigned int i = 0; i < kColorBinCount; ++i) sum += r.measured.at(i);
    out << "<b>" << k + 1 << ". Object ID " << r.objectId << "&nbsp;&nbsp;&nbsp;&nbsp;" << timeText(r)
        << "</b> Sum: " << sum << "<br><table><tr>";
    // Both sums are captured by reference: rowSum collects 12 hues and is cleared after each row,
    // levelSum collects the four rows of a value level and is cleared after saturation 0.
    unsigned int rowSum = 0;
    unsigned int levelSum = 0;
    forGrid(
        [&](unsigned int h, unsigned int s, unsigned int v) {
          const unsigned int n = r.measured.at(makeColorBin(h, s, v));
          rowSum += n;
          if (n >= 1) {
            out << "<td align=\"center\" bgcolor=\"" << colour(h, s, v) << "\"><b id=\"c" << v << "\">" << n
                << "</b></td>";
          } else {
            writePlainCell(out, h, s, v, 0);
          }
        },
        [&](unsigned int s, unsigned int) {
          out << "<td align=\"center\">" << rowSum << "</td>";
          levelSum += rowSum;
          rowSum = 0;
          if (s == 0) {
            out << "<td align=\"center\">" << levelSum << "</td>";
            levelSum = 0;
          }
          out << "</tr><tr>";
          if (s == 0) out << "</tr><tr>";
        });
    // The hue totals go into the table row that the last grid row left open. They start at
    // saturation 1, so they add up to less than the printed sum when unsaturated bins hold counts.
    for (unsigned int h = 0; h < kColorHueCount; ++h) {
      // As a float, the total follows the stream's current format: 250 prints as "250" on a fresh
      // stream but as "250.0" once scores has been applied.
      float total = 0.0f;
      for (unsigned int v = 0; v < kColorValueLevels; ++v)
        for (unsigned int s = 1; s < kColorSaturationLevels; ++s) total += r.measured.at(makeColorBin(h, s, v));
      out << "<td align=\"center\">" << total << "</td>";
    }
    out << "</tr></table><p>" << std::endl;
  }
}

void ColorImageDatabase::writeDistributionTable(std::ostream& out, const char* title,
                                                const float dist[kColorBinCount]) const {
  // A share of 0.125 is passed on as 12.5. The text does not depend on the stream's number format,
  // and the std::string copies it before the temporary cstring is destroyed.
  auto percent = [](float x) { return std::string(cstring::fromFloat(x * 100.0f, 2, 2).c_str()); };
  out << "<br>" << (title != nullptr ? title : "") << std::endl << "<table><tr>" << std::endl;
  float rowTotal = 0.0f;
  float levelTotal = 0.0f;
  forGrid(
      [&](unsigned int h, unsigned int s, unsigned int v) {
        const float x = dist[makeColorBin(h, s, v)];
        rowTotal += x;
        if (x > 0.0f) {
          out << "<td align=\"center\" bgcolor=\"" << colour(h, s, v) << "\"><b id=\"c" << v << "\">" << percent(x)
              << "</b></td>";
        } else {
          out << "<td bgcolor=\"" << colour(h, s, v) << "\">&nbsp;</td>";
        }
      },
      [&](unsigned int s, unsigned int) {
        out << "<td align=\"center\">" << percent(rowTotal) << "</td>";
        levelTotal += rowTotal;
        rowTotal = 0.0f;
        if (s == 0) {
          out << "<td align=\"center\">" << percent(levelTotal) << "</td>";
          levelTotal = 0.0f;
        }
        out << "</tr><tr>";
        if (s == 0) out << "</tr><tr>";
      });
  // The last row written is that of saturation 0, value 0: when dist[0] holds all of it, the
  // unsaturated level is left out of the hue totals.
  float lastRow = 0.0f;
  // Adding zeros does not round, so the exact comparison below holds when the other bins of the
  // row are empty; a row of zeros passes as well. The cut then applies to every value level: with
  // 0.3 in dist[0] and 0.1 at hue 4, saturation 0, value 2, the total of hue 4 lacks that 0.1,
  // although the row and level totals include it.
  for (unsigned int h = 0; h < kColorHueCount; ++h) lastRow += dist[makeColorBin(h, 0, 0)];
  const unsigned int lowestSaturation = dist[0] == lastRow ? 1 : 0;
  for (unsigned int h = 0; h < kColorHueCount; ++h) {
    float total = 0.0f;
    for (unsigned int v = 0; v < kColorValueLevels; ++v)
      for (unsigned int s = lowestSaturation; s < kColorSaturationLevels; ++s) total += dist[makeColorBin(h, s, v)];
    out << "<td align=\"center\">" << percent(total) << "</td>";
  }
  out << "</tr></table>" << std::endl;
}

void ColorImageDatabase::writeEvaluationReport(std::ostream& out) const {
  writeHtmlHead(out, "HSV ColorImage Database");
  out << "<table>" << std::endl
      << "<tr><td><b>Method</b></td><td><b>Min/Median/Mean/Max (best=100)</b></td><td><b>Min/Median/Mean/Max of Min "
         "Difference (best=100)</b></td><td><b>Min Diff (best=100)</b></td></tr>";
  for (const auto& [name, series] : m_evaluations) {
    if (series.isValid()) {
      out << "<tr><td>" << html(name) << "</td><td>" << scores;
      writeTrueStatistics(out, series);
      out << "</td><td>" << scores;
      writeMarginStatistics(out, series);
      out << "</td><td></td></tr>";
    } else {
      out << "<tr><td>" << html(name) << "</td><td span=3> error" << std::endl << "</td></tr>";
    }
  }
  out << "</table>" << std::endl;
  for (std::uint32_t i = 0; i < recordCount(); ++i) {
    const ColorImageRecord& r = m_records[i];
    // Skipped records still use up their number, so the numbers shown stay the record positions
    // that writeSimilarityReport takes as its selection and prints in its captions.
    if (!r.isNamed()) continue;
    out << "<table><tr><td><b>" << i + 1 << ". Object ID " << r.objectId << "&nbsp;&nbsp;&nbsp;&nbsp;"
        << timeText(r) << "</b></td><td><table width=\"100%\"><tr>";
    writeColourItems(out, r.trueColors, false);
    out << "</tr></table></td></tr>" << std::endl;
    out << "<tr><td><img src=\"" << html(r.imageFile) << "\"></td><td><table><tr>" << std::endl;
    writePlainGrid(out, r.measured);
    out << "</tr></table><p><table>";
    writeColourItems(out, r.falseColors, true);
    out << "</table></td>" << std::endl << "<td>" << std::endl;
    out << "<table><tr><td><b>Method</b></td><td><b>True (best=100)</b></td><td><b>Diff (best=100)</b></td><td><b>Min "
           "Diff (best=100)</b></td></tr>";
    for (const auto& [name, series] : m_evaluations) {
      out << "<tr><td>" << html(name) << "</td>";
      // The score arrays are indexed by record position, so a series with another count would give
      // scores of the wrong record or be read past its end.
      if (series.count() != recordCount()) {
        // Scores of other records than these.
        out << "<td></td><td></td><td></td></tr>";
        continue;
      }
      // With t = 0.92, a false similarity of 0.40 and a maximum false similarity of 0.75 the cells
      // show 92.0, 52.0 and 17.0. The last one turns negative when the maximum exceeds t.
      const float t = series.trueSimilarity()[i];
      out << "<td>" << scores << score(t) << "</td><td>" << scores << score(t - series.falseSimilarity()[i])
          << "</td><td>" << scores << score(t - series.maxFalseSimilarity()[i]) << "</td></tr>";
    }
    out << "</table></td>" << "</tr></table>" << std::endl;
  }
  out << "</body></html>";
}

void ColorImageDatabase::writeEvaluationSummary(std::ostream& out) const {
  out << "Method\t\tMin/Median/Mean/Max (best=100)\t\tMin/Median/Mean/Max of Min Difference (best=100)";
  for (const auto& [name, series] : m_evaluations) {
    // The line break comes before each entry, and the one after the loop ends the last line. A
    // series that is not valid leaves a line with just its name.
    out << std::endl << name.c_str() << "\t\t";
    if (!series.isValid()) continue;
    out << scores;
    writeTrueStatistics(out, series);
    out << "\t\t" << scores;
    writeMarginStatistics(out, series);
  }
  out << std::endl;
}

void ColorImageDatabase::writeSimilarityReport(std::ostream& out, std::uint32_t selected) const {
  const std::uint32_t n = recordCount();
  // The selection counts from 1. Returning here writes nothing at all, and it guarantees below
  // that selected - 1 does not wrap and that n is above 0.
  if (selected == 0 || selected > n) return;
  const std::string title = "HSV ColorImage Database Sorted by image " + std::to_string(selected);
  writeHead(out, title, [&] {
    for (std::uint32_t i = 0; i < n; ++i) {
      const ColorImageRecord& r = m_records[i];
      // One class per record shows its box as a cut-out of the image, with one box unit taken as 4
      // image pixels. A box at (10, 20) of 30 x 40 gives 120px by 160px at position -40px -80px.
      // The block display is needed because an inline span ignores width and height. The 64-bit
      // products keep large coordinates from wrapping.
      out << ".img_" << i << " { display: block; width: " << std::uint64_t{r.boxWidth} * 4
          << "px; height: " << std::uint64_t{r.boxHeight} * 4 << "px;background-image: url("
          << cssString(r.imageFile) << ");background-repeat: no-repeat; background-position: -"
          << std::uint64_t{r.boxX} * 4 << "px -" << std::uint64_t{r.boxY} * 4 << "px; }" << std::endl;
    }
  });
  out << "<center>Similar Object to this selected Object (" << selected << "):<br>" << std::endl
      << "<img src=\"" << html(m_records[selected - 1].imageFile) << "\"></center>" << std::endl;
  out << "<table>" << std::endl << "<tr>";
  for (const auto& entry : m_rankings) out << "<td>" << html(entry.first) << "</td>" << std::endl;
  out << "</tr><tr>";
  // Each method's records from the most similar to the least; none for a ranking made over
  // other records than these.
  std::vector<std::vector<std::uint32_t>> orders;
  for (const auto& [name, ranking] : m_rankings) {
    out << "<td><table>";
    writePlainGrid(out, ranking.query);
    out << "</table></td>" << std::endl;
    std::vector<std::uint32_t> order;
    // The matrix is read row by row, with size() as its side length: for n = 5 and selected = 3
    // the row starts at element 10. Widening before the multiplication keeps the offset from
    // overflowing 32 bits. As n is above 0, an empty order can only mean a ranking of another
    // size.
    if (ranking.matrix.size() == n) {
      order.resize(n);
      sortIndicesByValue(ranking.matrix.data() + std::size_t{selected - 1} * n, order.data(), n);
    }
    // An empty order is stored too, so that orders keeps one entry per ranking in the order of
    // m_rankings.
    orders.push_back(std::move(order));
  }
  out << "</tr>";
  for (std::uint32_t rank = 0; rank < n; ++rank) {
    out << "<tr>";
    std::size_t m = 0;
    for (const auto& [name, ranking] : m_rankings) {
      // The index advances before the check for an empty order, so a ranking without one still
      // takes up its column and the later columns stay under their headings.
      const std::vector<std::uint32_t>& order = orders[m++];
      if (order.empty()) {
        out << "<td></td>" << std::endl;
        continue;
      }
      // The index j counts from 0, as the img_ classes in the page head do; only the caption adds
      // 1.
      const std::uint32_t j = order[rank];
      out << "<td>Image " << j + 1 << ":  " << scores << score(ranking.matrix.at(selected - 1, j)) << std::endl
          << "<span class=\"img_" << j << "\"></span></td>" << std::endl;
    }
    out << "</tr>";
  }
  out << "</table>" << std::endl << "</body></html>";
}
