// Plain records that the layer decoder's typed readers fill from tag bodies (the caller owns
// them). The detection record with its box storage is in VCDDetectionInfo.h.
#pragma once

#include <cstdint>

// AlarmChanges (tag 10): entries of a word and a code; toggleMask has bit (code mod 32)
// inverted once per entry.
constexpr std::uint32_t kVcdMaxAlarmChanges = 128;
struct C_VCDAlarmChanges {
  std::uint32_t count = 0;
  std::uint32_t words[kVcdMaxAlarmChanges] = {};
  std::uint8_t codes[kVcdMaxAlarmChanges] = {};
  std::uint32_t toggleMask = 0;
};

// AlarmEvent (tag 50). name is a zero-terminated UTF-16 text of at most 31 characters.
constexpr std::uint32_t kVcdAlarmEventNameSize = 32;
struct C_VCDAlarmEvent {
  std::uint32_t timestamp = 0;
  std::uint16_t id = 0;  // 13 bits
  std::uint8_t isState = 0;
  std::uint8_t deleted = 0;
  std::uint8_t stateValue = 0;
  std::uint8_t moreInfo = 0;
  std::uint8_t kind = 0;
  std::uint8_t extra = 0;
  char16_t name[kVcdAlarmEventNameSize] = {};
};

// AlarmEventExt (tag 67).
constexpr std::uint32_t kVcdAlarmEventExtMaxData = 4000;
struct C_VCDAlarmEventExt {
  std::uint16_t id = 0;  // 0..4095
  std::uint8_t flag = 0;
  std::uint16_t length = 0;
  std::uint8_t data[kVcdAlarmEventExtMaxData] = {};
};

// CrowdDensity (tag 56): up to three levels, each with a flag.
constexpr std::uint32_t kVcdMaxCrowdDensityEntries = 3;
struct C_VCDCrowdDensity {
  std::uint8_t count = 0;
  std::uint8_t flags[kVcdMaxCrowdDensityEntries] = {};
  std::uint8_t levels[kVcdMaxCrowdDensityEntries] = {};  // 0..127
};

// DomeInfo (tag 58): values are present when flags bit 7 (the three) or bit 6 (the fourth) is
// set; values that are not sent keep what the record held.
constexpr std::uint8_t kVcdDomeThreeValuesFlag = 0x80;
constexpr std::uint8_t kVcdDomeFourthValueFlag = 0x40;
struct C_VCDDomeInfo {
  std::uint8_t flags = 0;
  std::uint16_t values[3] = {};
  std::uint16_t fourth = 0;
  std::uint8_t mode = 0;
};

// Tag 71: a square grid of cells of a flag and two bytes, in a caller-provided array.
constexpr std::uint32_t kVcdTag71MaxCells = 1444;
struct C_VCDTag71Cell {
  std::uint8_t flag = 0;
  std::uint8_t first = 0;
  std::uint8_t second = 0;
};
struct C_VCDTag71Grid {
  std::uint16_t header[6] = {};
  std::uint16_t value = 0;
  C_VCDTag71Cell* cells = nullptr;  // caller's array
  std::uint32_t cellCapacity = 0;   // elements of that array
  std::uint32_t cellCount = 0;      // cells read: header[1] squared
};

// Tag 72: a square grid of one-bit cells (0 or 1), one byte each, in a caller-provided array.
constexpr std::uint32_t kVcdTag72MaxCells = 2888;
struct C_VCDTag72Grid {
  std::uint16_t header[6] = {};
  std::uint8_t* cells = nullptr;   // caller's array
  std::uint32_t cellCapacity = 0;  // elements of that array
  std::uint32_t cellCount = 0;     // cells read: header[1] squared
};
