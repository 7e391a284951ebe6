// The plain records that the configuration decoder fills and the encoder writes, one per
// tag (or family of tags). Fields follow the tag's payload order unless a comment says
// otherwise; geometry times are u32 90 kHz ticks (1/256 s on the wire); arrays have their
// fixed maximum sizes; records that end in optional fields carry a presence flag.
#pragma once

#include <cstdint>

#include "common/vcd/config/SensitivityMask.h"
#include "common/vcd/config/ZAMConfigTags.h"

struct ZamPoint {
  std::uint16_t x = 0;
  std::uint16_t y = 0;
};

// ---------------------------------------------------------------------------------------------
// Shared records.

// One polygon of a ZamPolygonList (70 bytes): three switches, the point count minus 3
// (at most 13), a 7-bit value that is written but read as 0, and up to 16 points.
struct ZamPolygon {
  std::uint8_t firstFlag = 0;
  std::uint8_t secondFlag = 0;
  std::uint8_t thirdFlag = 0;
  std::uint8_t countMinus3 = 0;
  std::uint8_t value = 0;
  ZamPoint points[kZamPolygonMaxPoints];

  unsigned pointCount() const { return countMinus3 + 3u; }
};

// A list of at most 16 polygons (tags 68, 73, 77, 78 kind 1).
struct ZamPolygonList {
  std::uint8_t count = 0;
  ZamPolygon polygons[kZamMaxPolygons];

  // Forgets every polygon (count 0).
  void clear() { count = 0; }
};
// The page code's name of a byte-counted list of polygon items.
using ZamConfigItemList = ZamPolygonList;

// The head of the tamper-setting tags 1, 18, 73 and 78.
struct ZamTamperHead {
  std::uint8_t checkCount = 0;
  std::uint8_t checks[kZamTamperMaxChecks] = {};
  std::uint8_t firstSetting = 0;
  std::uint16_t secondSetting = 0;
  std::uint8_t thirdSetting = 0;  // tags 18, 73 and 78 only
};

// Tags 67, 68 and 77: a cell mask or a polygon list; kind 0 cells, 1 polygons.
struct ZamMasks {
  std::uint8_t kind = 0;
  std::uint8_t hasExtra = 0;            // tag 77: the two u16 below follow
  SensitivityMask mask;
  ZamPolygonList polygons;
  std::uint16_t extraValues[2] = {0, 0};
};

// ---------------------------------------------------------------------------------------------
// Camera and analysis settings.

// Tags 0 and 36. A tag 0 payload is converted into this record on reading (focal values to
// scales) and back on writing.
struct ZamCameraParameters {
  std::uint16_t imageWidth = 0;
  std::uint16_t imageHeight = 0;
  std::uint16_t firstExtra = 0;      // minimum object area x 100
  std::uint16_t secondExtra = 0;     // maximum object area x 100
  std::uint8_t flags = 0;            // bit 7: the record carries a mask
  SensitivityMask mask;
  std::uint16_t sectionLength = 0;   // 39, or 55 with the optional part (read, not used)
  std::uint32_t tilt = 0;            // 32-bit binary angles
  std::uint32_t roll = 0;
  std::uint32_t cameraHeight = 0;    // 16.16 fixed point
  std::uint32_t horizontalScale = 0; // 8.24: image width / focal value in pixels
  std::uint32_t verticalScale = 0;   // 8.24: image height / focal value in pixels
  std::uint8_t cameraFlags = 0;      // bit 7: the optional part is present
  std::uint32_t optionalValues[4] = {0, 0, 0, 0};
  std::uint32_t trailingValues[4] = {0, 0, 0, 0};
};
constexpr std::uint8_t kZamCameraHasMask = 0x80;
constexpr std::uint8_t kZamCameraHasOptional = 0x80;

// Tag 8.
struct SettingsBlockBasedVMD {
  std::uint16_t imageWidth = 0;
  std::uint16_t imageHeight = 0;
  std::uint8_t firstSetting = 0;
  std::uint16_t secondSetting = 0;
  std::uint16_t thirdSetting = 0;
  SensitivityMask mask;
};

// Tag 9: flags, value and up to three optional bytes.
struct ZamAnalysisFlags {
  std::uint8_t flags = 0;            // bit 5 (0x20): the feature the capabilities may forbid
  std::uint16_t value = 0;
  std::uint8_t firstExtra = 0;
  std::uint8_t secondExtra = 0;
  std::uint8_t thirdExtra = 0;
  // Which extra bytes the payload holds, so that a record is written back as long as it was
  // read: the first, the second, and (with the second) the third.
  std::uint8_t hasFirstExtra = 1;
  std::uint8_t hasSecondExtra = 0;
  std::uint8_t hasThirdExtra = 1;
};

// Tags 1 and 18: tamper head and cell mask (tag 1 keeps no third setting, columns or rows).
struct ZamTamperSettings {
  ZamTamperHead head;
  SensitivityMask mask;
};

// Tag 73: tamper head and polygons.
struct ZamTamperPolygonSettings {
  ZamTamperHead head;
  ZamPolygonList polygons;
};

// Tag 78: tamper head and the tag 77 body.
struct ZamTamperCombinedSettings {
  ZamTamperHead head;
  ZamMasks masks;
};

// Tag 24.
struct ZamTag24Settings {
  std::uint8_t firstSetting = 0;
  std::uint8_t secondSetting = 0;
};

// Tag 26.
struct SettingsCrowdAnalysis {
  std::uint16_t imageWidth = 0;
  std::uint16_t imageHeight = 0;
  SensitivityMask mask;
};

// Tag 27: a byte, then two (switch, 15-bit value) pairs.
struct ZamFlowSettings {
  std::uint8_t value = 0;
  std::uint8_t firstSwitch = 0;
  std::uint16_t firstValue = 0;
  std::uint8_t secondSwitch = 0;
  std::uint16_t secondValue = 0;
};

// Tag 31: a 128-bit flag set; flag k is bit 31 - (k & 31) of word k >> 5.
struct ZamDeviceCapabilities {
  std::uint32_t words[kZamCapabilityWords] = {0, 0, 0, 0};

  bool get(unsigned index) const {
    return index < 128 && (words[index >> 5] & (0x80000000u >> (index & 31))) != 0;
  }
  void set(unsigned index, bool value) {
    if (index >= 128) return;
    const std::uint32_t bit = 0x80000000u >> (index & 31);
    words[index >> 5] = value ? (words[index >> 5] | bit) : (words[index >> 5] & ~bit);
  }
};

// One calibration element of tag 32: kinds 1 to 3 use two points and the value, kind 4 three
// points and the right angle as value, kind 5 three points and the value.
struct ZamCalibrationElement {
  std::uint8_t kind = 0;
  ZamPoint points[3];
  std::uint32_t value = 0;

  unsigned pointCount() const { return kind >= 4 ? 3u : 2u; }
};

// Tag 32: a byte-counted array of separately allocated elements, owned by the list.
// Copying copies the elements.
class ZamCalibrationElementList {
 public:
  ZamCalibrationElementList() = default;
  ~ZamCalibrationElementList() { clear(); }
  ZamCalibrationElementList(const ZamCalibrationElementList& other);
  ZamCalibrationElementList& operator=(const ZamCalibrationElementList& other);

  // Frees every element and the array; the count becomes 0.
  void clear();
  // Frees everything, then allocates a zeroed array of (n mod 256) element slots; false
  // (and an empty list) when the array cannot be allocated.
  bool allocate(int n);
  // Puts a copy of the element into an empty slot; false when the slot is out of range or
  // the element cannot be allocated.
  bool setElement(unsigned index, const ZamCalibrationElement& element);

  std::uint8_t count() const { return m_count; }
  // The element in slot index, or null (empty slot or out of range).
  const ZamCalibrationElement* element(unsigned index) const {
    return index < m_count ? m_elements[index] : nullptr;
  }
  ZamCalibrationElement* element(unsigned index) {
    return index < m_count ? m_elements[index] : nullptr;
  }

  std::uint8_t fixedParameters = 0;  // first value byte: parameters held fixed
  std::uint8_t sensorFormat = 0;     // second value byte

 private:
  std::uint8_t m_count = 0;
  ZamCalibrationElement** m_elements = nullptr;
};
using ZamCalibrationElements = ZamCalibrationElementList;

// Tags 34 and 74: up to three crowd fields.
struct ZamCrowdDensityEstimatorSettings {
  std::uint8_t count = 0;
  std::uint8_t enabled[kZamCrowdMaxFields] = {0, 0, 0};
  std::uint8_t pointCount[kZamCrowdMaxFields] = {0, 0, 0};
  std::uint16_t x[kZamCrowdMaxFields][kZamCrowdFieldMaxPoints] = {};
  std::uint16_t y[kZamCrowdMaxFields][kZamCrowdFieldMaxPoints] = {};
  std::uint8_t fromTag34 = 0;        // the record was read from tag 34 (else 74)
};

// Tag 64.
struct ZamTag64Settings {
  std::uint16_t firstValue = 0;
  std::uint16_t secondValue = 0;
  std::uint16_t thirdValue = 0;
  std::uint16_t fourthValue = 0;
  std::uint8_t hasOptional = 0;      // third and fourth value present
};

// Tag 65: six switches, a 3-bit value, then the value groups of switches 2 to 5.
struct ZamTag65Settings {
  std::uint8_t switches[6] = {0, 0, 0, 0, 0, 0};  // s1 .. s6
  std::uint8_t value = 0;                          // 3 bits (lens kind)
  std::uint32_t pose[3] = {0, 0, 0};               // s2: tilt, roll, camera height
  std::uint32_t scales[2] = {0, 0};                // s3: horizontal, vertical scale
  std::uint32_t fourth[2] = {0, 0};                // s4
  std::uint32_t lens[2] = {0, 0};                  // s5: lens values A, B
};

// Tag 66: two switches; A: four u32; B: u32, u64, u64, u32.
struct ZamTag66Settings {
  std::uint8_t switchA = 0;
  std::uint8_t switchB = 0;
  std::uint32_t groupA[4] = {0, 0, 0, 0};
  std::uint32_t firstB = 0;
  std::uint64_t secondB = 0;
  std::uint64_t thirdB = 0;
  std::uint32_t fourthB = 0;
};

// Tag 69: three switches, a u16 and five optional u16 (all or none).
struct ZamTag69Settings {
  std::uint8_t switches[3] = {0, 0, 0};
  std::uint8_t hasOptional = 0;
  std::uint16_t value = 0;
  std::uint16_t optional[5] = {0, 0, 0, 0, 0};
};

// Tag 75.
struct SettingsObjectBasedZAM {
  std::uint16_t imageWidth = 0;
  std::uint16_t imageHeight = 0;
};

// Tag 76: seven switches; s3: a 3-bit value; s1: two lens values (16.16); s2: u32;
// s4: two u32; s5: two u32.
struct ZamLensSettings {
  std::uint8_t switches[7] = {0, 0, 0, 0, 0, 0, 0};  // s1 .. s7
  std::uint8_t value = 0;
  std::uint32_t lens[2] = {0, 0};
  std::uint32_t second = 0;
  std::uint32_t fourth[2] = {0, 0};
  std::uint32_t fifth[2] = {0, 0};
};

// Tags 79 and 80.
struct ZamTag79Settings {
  std::uint8_t flag = 0;             // bit 7
  std::uint8_t value = 0;            // bits 6-5
  std::uint16_t wordValue = 0;
  std::uint8_t byteValue = 0;
};

// One record of tag 81 (132 bytes).
struct ZamTag81Record {
  std::uint8_t countMinus3 = 0;      // point count minus 3, at most 13 kept
  std::uint8_t value = 0;            // high nibble of the second byte
  std::uint8_t itemCount = 0;        // low nibble of the second byte
  ZamPoint points[kZamTag81MaxPoints];
  std::uint8_t items[kZamTag81ItemBytes] = {};

  unsigned pointCount() const { return countMinus3 + 3u; }
};

// Tag 81: up to 16 records, owned by the list.
struct ZamTag81List {
  std::uint8_t count = 0;
  ZamTag81Record records[kZamTag81MaxRecords];

  void clear() { count = 0; }
};

// Tag 54.
struct ZamConfigInfo {
  std::uint16_t id = 0;
  std::uint32_t value = 0;
  std::uint8_t length = 0;           // at most 63
  char text[kZamConfigInfoMaxText + 1] = {};
};

// ---------------------------------------------------------------------------------------------
// Rule-script block and geometry.

// Tag 17: the stored script. With encoding 1 the data are a u16 uncompressed length (text and
// its terminating zero) followed by one gzip member of the text.
struct ZamScriptRecord {
  std::uint8_t language = 0;
  std::uint16_t value = 0;
  std::uint8_t encoding = 0;         // 0 plain text, 1 compressed
  std::uint16_t dataLength = 0;
  std::uint8_t data[kZamScriptDataMax] = {};
};
constexpr std::uint8_t kZamScriptPlain = 0;
constexpr std::uint8_t kZamScriptGzip = 1;
constexpr std::size_t kZamScriptHeaderSize = 4;  // language, value, encoding

// Tag 2: a field.
struct ImageArea {
  std::uint16_t id = 0;
  std::uint32_t debounceTime = 0;    // 90 kHz ticks
  std::uint8_t objectSet = 0;        // bit 1 box (bit 0 covering), else bit 2 foot point
  std::uint8_t secondOption = 0;
  std::uint8_t pointCount = 0;
  std::uint8_t reserved = 0;
  std::uint16_t x[kZamFieldMaxPoints] = {};
  std::uint16_t y[kZamFieldMaxPoints] = {};
};

// Tag 20: a line of exactly two points.
struct LineSettings {
  std::uint16_t id = 0;
  std::uint32_t debounceTime = 0;    // 90 kHz ticks
  std::uint8_t direction = 0;
  std::uint8_t pointCount = 0;
  std::uint16_t reserved = 0;
  std::uint16_t x[kZamLinePoints] = {};
  std::uint16_t y[kZamLinePoints] = {};
};

// Tag 21: a route (in memory: direction mode, minimum coverage, maximal gap).
struct TrackSettings {
  std::uint16_t id = 0;
  std::uint32_t debounceTime = 0;    // 90 kHz ticks
  std::uint8_t directionMode = 0;    // 0 either way, 1 first to last, 2 last to first
  std::uint8_t minCoverage = 0;      // percent
  std::uint8_t maxGap = 0;           // percent
  std::uint8_t pointCount = 0;
  std::uint16_t x[kZamRouteMaxPoints] = {};
  std::uint16_t y[kZamRouteMaxPoints] = {};
  std::uint16_t width[kZamRouteMaxPoints] = {};
};

// Tag 10.
struct LoiterintSettings {
  std::uint16_t id = 0;
  std::uint32_t time = 0;            // 90 kHz ticks
  std::uint16_t radius = 0;          // 1/100 m
};
using LoiteringSettings = LoiterintSettings;

// Tags 3, 4, 5 and 6: three u16 (an id and two limits).
struct ZamIdValuePair {
  std::uint16_t id = 0;
  std::uint16_t first = 0;
  std::uint16_t second = 0;
};

// Tag 13.
struct ZamTag13Settings {
  std::uint16_t value = 0;
  std::uint8_t byteValue = 0;
};

// Tags 4096 and 4097: a u16, then u16 values to the end of the payload (16 kept).
struct ZamRuleRecord {
  std::uint16_t first = 0;
  std::uint8_t count = 0;
  std::uint16_t values[kZamRuleRecordMaxIds] = {};
};

// Tag 19.
struct ZamColorHistogramSettings {
  std::uint16_t id = 0;
  std::uint16_t firstValue = 0;
  std::uint16_t secondValue = 0;
  std::uint8_t bins[kZamColorBins] = {};
  std::uint8_t extraBins[kZamColorExtraBins] = {};
};

// Tag 22.
struct ZamColorSettings {
  std::uint16_t id = 0;
  std::uint16_t similarity = 0;      // 1/100 percent
  std::uint16_t otherShare = 0;      // 1/100 percent
  std::uint8_t bins[kZamHsvBins] = {};
};

// Tag 23: n counting itself, then n - 1 bin limits.
struct HSVHistogramSettings {
  std::uint8_t count = 0;
  std::uint8_t limits[kZamHsvLimitsMax] = {};
};

// Tag 29 (in memory: direction 1, direction 2, range 1, range 2).
struct FlowDetector {
  std::uint16_t id = 0;
  std::uint16_t fieldId = 0;
  std::uint8_t direction1 = 0;
  std::uint8_t direction2 = 0;
  std::uint8_t range1 = 0;
  std::uint8_t range2 = 0;
  std::uint16_t minSpeed = 0;
  std::uint16_t maxSpeed = 0;
  std::uint8_t minPercentage = 0;
  std::uint8_t maxPercentage = 0;
  std::uint16_t counterFlowWindow = 0;
};

// Tag 33.
struct CrowdDensityEstimator {
  std::uint16_t id = 0;
  std::uint8_t crowdField = 0;       // 1 to 3
  std::uint8_t minLevel = 0;
  std::uint8_t maxLevel = 0;
  std::uint8_t mode = 0;             // 0 immediate, 1 averaged
  std::uint32_t time = 0;            // 90 kHz ticks
};

// Tag 38.
struct ZAMConfig_CounterSettingsTag {
  std::uint16_t id = 0;
  std::uint32_t values[5] = {0, 0, 0, 0, 0};
  char name[kZamCounterNameSize] = {};
};

// Tag 55.
struct ZamMotionDetectorSettings {
  std::uint16_t id = 0;
  std::uint16_t fieldId = 0;
  std::uint8_t minPercentage = 0;
  std::uint8_t maxPercentage = 0;
  std::uint16_t minSize = 0;         // 1/256 percent of the image area
  std::uint16_t maxSize = 0;
};

// Tag 56.
struct BestFaceDetector {
  std::uint16_t id = 0;
  std::uint16_t fieldId = 0;
  std::uint16_t firstThreshold = 0;
  std::uint16_t secondThreshold = 0;
  std::uint16_t minFaceSize = 0;     // 1/256 percent of the image area
  std::uint16_t maxFaceSize = 0;     // 0 switches the size test off
};
