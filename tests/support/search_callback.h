// A forensic-search callback that keeps copies of everything it is told.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/forensic_search/ForensicSearchCb.h"

// Appends each report to the list of its own kind, so a test sees the order within a kind but not
// across kinds. The lists only grow, so a second search with the same object adds to the first's
// results.
class C_RecordingSearchCallback : public C_ForensicSearchCbIfc {
 public:
  struct TextMatch {
    std::uint32_t seconds;
    std::uint16_t milliseconds;
    std::string text;
  };

  void onSearchHit(const HitReport* hit) override { hits.push_back(*hit); }
  // The record is read big-endian: seconds in bytes 0 to 3, milliseconds in 4 and 5, text length
  // in 6 and 7, text from byte 8. Length bytes 01 02 mean 258 bytes of text.
  void onTextMatch(const std::uint8_t* r) override {
    const std::uint16_t n = static_cast<std::uint16_t>(r[6] << 8 | r[7]);
    texts.push_back({static_cast<std::uint32_t>(r[0]) << 24 | static_cast<std::uint32_t>(r[1]) << 16 |
                         static_cast<std::uint32_t>(r[2]) << 8 | r[3],
                     static_cast<std::uint16_t>(r[4] << 8 | r[5]),
                     std::string(reinterpret_cast<const char*>(r + 8), n)});
  }
  void onStatus(const ErrorReport* status) override { statuses.push_back(*status); }
  void onProgress(std::uint32_t seconds) override { progress.push_back(seconds); }

  std::vector<std::uint8_t> statusCodes() const {
    std::vector<std::uint8_t> codes;
    for (const ErrorReport& e : statuses) codes.push_back(e.code);
    return codes;
  }

  std::vector<HitReport> hits;
  std::vector<TextMatch> texts;
  std::vector<ErrorReport> statuses;
  std::vector<std::uint32_t> progress;
};
