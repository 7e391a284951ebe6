// What forensic search reports to its caller: one record per hit, per matching text frame and
// per status, through the callback interface that the plug-in object implements.
#pragma once

#include <cstdint>
#include <type_traits>

// A matching alarm event (host byte order).
struct HitReport {
  std::uint32_t seconds;       // begin: whole seconds of the Time64 (since 2000-01-01)
  std::uint16_t milliseconds;  // begin: (Time64 mod 90000) / 90
  std::uint8_t taskId;         // 1..16
  std::uint8_t zero;
  std::uint32_t durationMs;    // (end - begin) / 90; 0xFFFFFFFF when it does not fit
  std::uint32_t objectId;      // 0 for a task-level hit
  std::uint8_t left;           // box scaled to 0..255
  std::uint8_t top;
  std::uint8_t right;
  std::uint8_t bottom;
};
static_assert(sizeof(HitReport) == 20 && std::is_trivially_copyable_v<HitReport>);

// A status of the search: code and its message (zero-terminated).
constexpr std::uint32_t kErrorReportTextSize = 64;
struct ErrorReport {
  std::uint8_t code;
  char text[kErrorReportTextSize];
};
static_assert(sizeof(ErrorReport) == 65);

enum E_ForensicSearchError : std::uint8_t {
  kSearchNoError = 0,
  kSearchScriptTooLong = 1,
  kSearchInternalError = 2,
  kSearchNoRuleSelected = 3,
  kSearchConfigurationFailed = 4,
  kSearchScriptWrong = 5,
  kSearchOutOfMemory = 6,
  kSearchNoMetaData = 7,
  kSearchMetaDataMismatch = 8,
  kSearchNotCreated = 9,
};
constexpr std::uint32_t kSearchErrorCount = 10;

// The standard message of a code (0..9), or null.
const char* searchErrorText(std::uint32_t code);
// The record of a code with its standard message (an empty text for undefined codes).
ErrorReport makeErrorReport(std::uint32_t code);

// Text-match record (big-endian): u32 seconds, u16 milliseconds, u16 text length n (at most
// 256), then n bytes of text.
constexpr std::uint32_t kTextMatchHeaderSize = 8;
constexpr std::uint32_t kTextMatchMaxText = 256;
constexpr std::uint32_t kTextMatchRecordSize = kTextMatchHeaderSize + kTextMatchMaxText;

class C_ForensicSearchCbIfc {
 public:
  virtual ~C_ForensicSearchCbIfc() = default;
  virtual void onSearchHit(const HitReport* hit) = 0;
  virtual void onTextMatch(const std::uint8_t* record) = 0;
  virtual void onStatus(const ErrorReport* status) = 0;
  // The stream time the search has reached, in whole seconds since 2000-01-01.
  virtual void onProgress(std::uint32_t seconds) = 0;
};
