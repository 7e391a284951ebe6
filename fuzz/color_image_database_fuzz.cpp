// Fuzzes the colour-image database reader with arbitrary files: the records that read must write
// back into lines that read as the same records, a database loaded from the file holds exactly
// the records that read, and the reports of them are written whatever their texts hold.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "plugin_ryl/display/ColorImageDatabase.h"

namespace {

bool sameRecord(const ColorImageRecord& a, const ColorImageRecord& b) {
  return a.objectId == b.objectId && time64Ticks(a.time) == time64Ticks(b.time) && a.boxX == b.boxX &&
         a.boxY == b.boxY && a.boxWidth == b.boxWidth && a.boxHeight == b.boxHeight &&
         std::memcmp(a.measured.data(), b.measured.data(), kColorBinCount) == 0 &&
         std::memcmp(a.trueColors.data(), b.trueColors.data(), kColorBinCount) == 0 &&
         std::memcmp(a.falseColors.data(), b.falseColors.data(), kColorBinCount) == 0;
}

// Similarity: the share of the candidate's weight in the reference's bins.
class Shared : public HistogramSimilarity {
 public:
  float similarity(const HsvHistogram& reference, const HsvHistogram& candidate) override {
    float shared = 0.0f, total = 0.0f;
    for (unsigned int i = 0; i < kColorBinCount; ++i) {
      total += candidate.at(i);
      if (reference.at(i) != 0) shared += candidate.at(i);
    }
    return total > 0.0f ? shared / total : 0.0f;
  }
  void prepareQuery(const HsvHistogram&, HsvHistogram&) override {}
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::istringstream in(text);
  std::vector<ColorImageRecord> read;
  for (ColorImageRecord r; read.size() < 4096 && r.read(in);) read.push_back(r);
  for (const ColorImageRecord& r : read) {
    std::stringstream line;
    if (!r.write(line)) continue;  // an image file with a line break is not written
    ColorImageRecord again;
    if (!again.read(line) || !sameRecord(r, again)) std::abort();
  }

  // One file per process, removed when the process ends.
  static const struct ScratchFile {
    std::string path = "/tmp/ryl_colordb_fuzz_" + std::to_string(getpid()) + ".db";
    ~ScratchFile() { std::remove(path.c_str()); }
  } file;
  std::ofstream(file.path, std::ios::binary | std::ios::trunc)
      .write(text.data(), static_cast<std::streamsize>(text.size()));
  ColorImageDatabase db(file.path.c_str());
  if (!db.load()) std::abort();
  const std::size_t expected = read.size() < 4096 ? read.size() : db.recordCount();
  if (db.recordCount() != expected) std::abort();
  Shared method;
  db.evaluate("shared", method);
  db.evaluate("<b>\"'&", method);
  db.rank("shared", method, 1);
  std::ostringstream pages;
  db.writeEvaluationReport(pages);
  db.writeEvaluationSummary(pages);
  db.writeSimilarityReport(pages, 1);
  db.writeHistogramPage(pages);
  float average[kColorBinCount];
  db.averageHistogram(average);
  db.averageColorLists(average, 5);
  db.writeDistributionTable(pages, "average", average);
  return 0;
}
