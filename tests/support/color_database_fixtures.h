// Fixtures of the colour-image database tests: a scratch folder, records with given colours and
// a simple comparison method.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "plugin_ryl/display/ColorImageDatabase.h"

namespace colordb {

// A folder of its own under the system's temporary folder, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    m_path = std::filesystem::temp_directory_path() / ("ryl_colordb_" + std::to_string(getpid()) + "_" +
                                                       std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    std::filesystem::create_directories(m_path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
  }
  std::string file(const std::string& name) const { return (m_path / name).string(); }

 private:
  std::filesystem::path m_path;
};

// A record whose measured histogram holds `measured` at bin `bin` (and 10 at bin 0x05), its true
// colour that bin and its false colour bin 0xB3 when `withFalse`.
inline ColorImageRecord record(std::uint32_t id, std::uint8_t bin, std::uint8_t measured, const char* image,
                               bool withFalse = true) {
  ColorImageRecord r;
  HsvHistogram m, t;
  m.at(bin) = measured;
  m.at(0x05) = 10;
  t.at(bin) = 200;
  r.set(id, Time64{id} * 90000 * 61 + 90 * 7, m, t, image);
  if (withFalse) r.falseColors.at(0xB3) = 40;
  r.boxX = id;
  r.boxY = id + 1;
  r.boxWidth = 8;
  r.boxHeight = 12;
  return r;
}

// The share of the candidate's weight that lies in bins of the reference, less 0.1 (so that a
// candidate with nothing in common scores below 0). The query keeps the reference's bins only.
class SharedBinsSimilarity : public HistogramSimilarity {
 public:
  float similarity(const HsvHistogram& reference, const HsvHistogram& candidate) override {
    ++calls;
    float shared = 0.0f, total = 0.0f;
    for (unsigned int i = 0; i < kColorBinCount; ++i) {
      total += candidate.at(i);
      if (reference.at(i) != 0) shared += candidate.at(i);
    }
    return total > 0.0f ? shared / total - 0.1f : -0.1f;
  }
  void prepareQuery(const HsvHistogram& reference, HsvHistogram& query) override {
    for (unsigned int i = 0; i < kColorBinCount; ++i)
      if (reference.at(i) == 0) query.at(i) = 0;
  }
  int calls = 0;
};

}  // namespace colordb
