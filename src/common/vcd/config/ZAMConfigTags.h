// Constants of the binary configuration block: tag ids, version ids and families, limits,
// the tag groups of the merger and the time conversion between the wire and 90 kHz ticks.
//
// Block layout: u32 big-endian version id, then entries (u16 tag, u16 payload length,
// payload), then the end entry (tag 0, length 0). A whole block, version and end entry
// included, is at most kZamBlockSize bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// ---------------------------------------------------------------------------------------------
// Limits of the block and of the records that the decoder fills.

constexpr std::size_t kZamBlockSize = 2028;        // capacity of one container
constexpr std::size_t kZamVersionSize = 4;         // the version word at the start
constexpr std::size_t kZamEntryHeaderSize = 4;     // u16 tag, u16 length
constexpr std::size_t kZamEndEntrySize = 4;        // tag 0, length 0
constexpr std::size_t kZamEmptyBlockSize = kZamVersionSize + kZamEndEntrySize;
constexpr std::size_t kZamScriptDataMax = 2000;    // script bytes of one tag 17 record
constexpr std::size_t kZamMaskMaxCells = 4096;     // columns * rows must stay below this
constexpr std::size_t kZamMaskCellBytes = kZamMaskMaxCells / 8;  // 512-byte cell area
constexpr std::size_t kZamMaskHeaderSize = 6;      // columns, rows and four grid bytes
constexpr std::size_t kZamFieldMaxPoints = 16;     // tag 2
constexpr std::size_t kZamLinePoints = 2;          // tag 20
constexpr std::size_t kZamRouteMaxPoints = 8;      // tag 21
constexpr std::size_t kZamRouteMinPoints = 2;
constexpr std::size_t kZamFieldMinPoints = 3;
constexpr std::size_t kZamPolygonMaxPoints = 16;   // one polygon of a ZamPolygonList
constexpr std::size_t kZamPolygonMaxCountField = 13;  // point count minus 3, clamped
constexpr std::size_t kZamMaxPolygons = 16;        // polygons kept of one list
constexpr std::size_t kZamCrowdMaxFields = 3;      // tags 34 and 74
constexpr std::size_t kZamCrowdFieldMaxPoints = 16;
constexpr std::size_t kZamTamperMaxChecks = 255;   // check entries of a ZamTamperHead
constexpr std::size_t kZamCounterNameSize = 64;    // tag 38
constexpr std::size_t kZamConfigInfoMaxText = 63;  // tag 54
constexpr std::size_t kZamHsvLimitsMax = 255;      // tag 23: bin limits after the count byte
constexpr std::size_t kZamRuleRecordMaxIds = 16;   // tags 4096 and 4097: ids kept
constexpr std::size_t kZamTag81MaxRecords = 16;
constexpr std::size_t kZamTag81MaxPoints = 16;
constexpr std::size_t kZamTag81ItemBytes = 64;
constexpr std::size_t kZamColorBins = 128;         // colour histogram of tag 19
constexpr std::size_t kZamColorExtraBins = 16;
constexpr std::size_t kZamHsvBins = 192;           // HSV histogram of tag 22
constexpr std::size_t kZamCapabilityWords = 4;     // 128-bit flag set of tag 31
constexpr std::size_t kZamCapabilityBytesWritten = 5;  // tag 31 writer: indices 1 to 5

// Grid bytes that tag 18 omits on the wire (cell width, cell height, x and y offset).
constexpr std::uint8_t kZamTag18DefaultGrid[4] = {5, 5, 5, 6};

// The binary angle of a quarter turn as kind-4 calibration elements carry it (the float
// computation of radiansToBinaryAngle for 90 degrees).
constexpr std::uint32_t kZamRightAngleBinary = 0x52EE0670u;

// ---------------------------------------------------------------------------------------------
// Tag ids of the configuration block.

namespace zamtag {
enum : std::uint16_t {
  CameraParametersV1 = 0,
  TamperSettingsOld = 1,          // ZamTamperSettings, old layout
  ImageArea = 2,
  Tag3 = 3,
  Tag4 = 4,
  Tag5 = 5,
  Tag6 = 6,
  Tag7 = 7,                       // raw
  SettingsBlockBasedVMD = 8,
  AnalysisFlags = 9,
  LoiteringSettings = 10,
  Tag11 = 11,
  Tag12 = 12,
  Tag13 = 13,
  Tag14 = 14,                     // raw
  Tag15 = 15,                     // raw
  NestedBlock = 16,
  ScriptRecord = 17,
  TamperSettings = 18,            // ZamTamperSettings, new layout
  ColorHistogramSettings = 19,
  LineSettings = 20,
  TrackSettings = 21,
  ColorSettings = 22,
  HSVHistogramSettings = 23,
  Tag24 = 24,
  Tag25 = 25,                     // raw
  SettingsCrowdAnalysis = 26,
  FlowSettings = 27,
  Tag28 = 28,                     // raw
  FlowDetector = 29,
  DeviceCapabilities = 31,
  CalibrationElements = 32,
  CrowdDensityEstimator = 33,
  CrowdDensityEstimatorSettings = 34,
  Tag35 = 35,
  CameraParameters = 36,
  Tag37 = 37,
  CounterSettings = 38,
  Tag39 = 39,
  Tag42 = 42,                     // raw
  Tag49 = 49,
  OptionEntry = 50,               // options block only
  ConfigInfo = 54,
  MotionDetectorSettings = 55,
  BestFaceDetector = 56,
  Tag63 = 63,
  Tag64 = 64,
  Tag65 = 65,
  Tag66 = 66,
  MasksCells = 67,                // ZamMasks, cell variant
  MasksPolygons = 68,             // ZamMasks, polygon variant
  Tag69 = 69,
  Tag70 = 70,
  Tag71 = 71,
  Tag72 = 72,
  TamperSettingsPolygons = 73,    // ZamTamperSettings, polygon layout
  CrowdFields2 = 74,              // second crowd-field tag, payload as tag 34
  SettingsObjectBasedZAM = 75,
  LensSettings = 76,
  MasksCombined = 77,             // ZamMasks, combined layout
  TamperSettingsCombined = 78,    // ZamTamperSettings, combined layout
  Tag79 = 79,
  Tag80 = 80,
  Tag81 = 81,
  RuleRecord4096 = 4096,
  RuleRecord4097 = 4097,
};
}  // namespace zamtag

// ---------------------------------------------------------------------------------------------
// Version ids: family in bits 31-16, resolution class in bits 15-8, revision in bits 7-0.

constexpr std::uint16_t zamFamily(std::uint32_t version) {
  return static_cast<std::uint16_t>(version >> 16);
}
constexpr std::uint8_t zamResolutionClass(std::uint32_t version) {
  return static_cast<std::uint8_t>((version >> 8) & 0xFF);
}
constexpr std::uint8_t zamRevision(std::uint32_t version) {
  return static_cast<std::uint8_t>(version & 0xFF);
}
constexpr std::uint32_t zamFamilyBits(std::uint32_t version) { return version & 0xFFFF0000u; }

namespace zamfamily {
enum : std::uint16_t {
  Torvex1 = 0x0001,      // torvex 1.x
  Torvex2 = 0x0002,
  Torvex3 = 0x0003,
  Torvex35 = 0x0006,
  Torvex4 = 0x0007,
  Torvex5 = 0x000A,      // 5.x and 6.0/6.1
  Torvex6 = 0x000D,
  Flow = 0x0008,
  Motion = 0xB0C2,
  RuleScript = 0x0800,   // rule-script block (second container of a split configuration)
  Options = 0x0400,      // options block (third container)
};
}  // namespace zamfamily

// Resolution classes of the torvex and flow families (motion 6/8 and 7/9 use their own).
namespace zamresolution {
enum : std::uint8_t {
  Pal = 0x00,
  Ntsc = 0x01,
  Hd = 0x03,
  Sable = 0x04,
  Gen6x = 0x0F,          // size taken from the configuration, normalised coordinates
};
}  // namespace zamresolution

// True for the engine families whose blocks go into container 0 of a split configuration.
constexpr bool isZamAnalysisFamily(std::uint32_t version) {
  switch (zamFamily(version)) {
    case zamfamily::Torvex1: case zamfamily::Torvex2: case zamfamily::Torvex3:
    case zamfamily::Torvex35: case zamfamily::Torvex4: case zamfamily::Torvex5:
    case zamfamily::Torvex6: case zamfamily::Flow: case zamfamily::Motion:
      return true;
    default:
      return false;
  }
}

// The known configuration versions, named as the converters name them.
namespace zamversion {
enum : std::uint32_t {
  torvex1_1 = 0x00010001,
  torvex1_2 = 0x00010002,
  torvex1_3 = 0x00010003,
  torvex2 = 0x00020001,
  torvex3 = 0x00030001,
  torvex35 = 0x00060001,
  torvex4 = 0x00070001,
  torvex4_2_Pal = 0x00070002,
  torvex4_2_Ntsc = 0x00070102,
  torvex45_Pal = 0x00070003,
  torvex45_Ntsc = 0x00070103,
  torvex45_Hd = 0x00070303,
  torvex45_Sable = 0x00070403,
  torvex55_Pal = 0x000A0001,
  torvex55_Ntsc = 0x000A0101,
  torvex55_Hd = 0x000A0301,
  torvex55_Sable = 0x000A0401,
  torvex56_Pal = 0x000A0002,
  torvex56_Ntsc = 0x000A0102,
  torvex56_Hd = 0x000A0302,
  torvex56_Sable = 0x000A0402,
  torvex590 = 0x000A0302,
  torvex600 = 0x000A0F03,
  torvex610 = 0x000A0F04,
  torvex610QMB6 = 0x000A0F08,
  torvex6_D = 0x000D0F01,
  flow4 = 0x00080001,
  flow4_2_Pal = 0x00080002,
  flow4_2_Ntsc = 0x00080102,
  flow45_Pal = 0x00080003,
  flow45_Ntsc = 0x00080103,
  flow45_Hd = 0x00080303,
  flow45_Sable = 0x00080403,
  flow55_Pal = 0x00080004,
  flow55_Ntsc = 0x00080104,
  flow55_Hd = 0x00080304,
  flow55_Sable = 0x00080404,
  flow56_Pal = 0x00080005,
  flow56_Ntsc = 0x00080105,
  flow56_Hd = 0x00080305,
  flow56_Sable = 0x00080405,
  flow590 = 0x00080305,
  flow600 = 0x00080F06,
  flow610 = 0x00080F07,
  motion4 = 0xB0C20004,
  motion5 = 0xB0C20005,
  motion6_Pal = 0xB0C20006,
  motion6_Ntsc = 0xB0C20106,
  motion6_Vga = 0xB0C20206,
  motion6_Hd = 0xB0C20506,
  motion7_Pal = 0xB0C20007,
  motion7_Ntsc = 0xB0C20107,
  motion7_Hd = 0xB0C20307,
  motion7_Vga = 0xB0C20407,
  motion8_Pal = 0xB0C20008,
  motion8_Ntsc = 0xB0C20108,
  motion8_Vga = 0xB0C20208,
  motion8_Hd = 0xB0C20508,
  motion550QQVGA = 0xB0C20208,
  motion550QQQHD = 0xB0C20508,
  motion9_Pal = 0xB0C20009,
  motion9_Ntsc = 0xB0C20109,
  motion9_Vga = 0xB0C20409,
  motion9_Hd = 0xB0C20309,
  motion590 = 0xB0C20309,
  motion600 = 0xB0C20F0A,
  motion610 = 0xB0C20F0B,
  // Versions of rule-script blocks that the converters set.
  ruleScript1 = 0x08000001,
  ruleScript101 = 0x08000101,
  ruleScript102 = 0x08000102,
};
}  // namespace zamversion

// ---------------------------------------------------------------------------------------------
// Tag groups that the merger copies, in the order in which it handles their tags.

enum : std::uint32_t {
  kZamMergeTamperSettings = 1,   // "Tamper Settings"
  kZamMergeTasks = 2,            // "Ryl Tasks"
  kZamMergeGlobalSettings = 4,   // "Global Settings"
};

constexpr std::uint16_t kZamTamperSettingsTags[] = {1, 18, 73, 78, 49};
constexpr std::uint16_t kZamTaskTags[] = {2, 3, 4, 5, 6, 7, 10, 11, 12, 4096, 4097,
                                          17, 19, 13, 20, 21, 22, 23, 24};
constexpr std::uint16_t kZamGlobalSettingsTags[] = {0, 36, 8, 9, 15, 14, 32, 24, 26, 27, 31,
                                                    28, 34, 35, 64, 65, 66, 77, 67, 68, 69,
                                                    70, 71, 72, 74, 75, 39, 25, 37, 42, 56, 76};

// ---------------------------------------------------------------------------------------------
// Times: configuration blocks carry 1/256 s, records hold 90 kHz ticks.

constexpr std::uint32_t zamTimeToTicks(std::uint32_t wire) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(wire) * 5625 + 8) >> 4);
}
constexpr std::uint32_t zamTicksToTime(std::uint32_t ticks) {
  return static_cast<std::uint32_t>((static_cast<std::uint64_t>(ticks) * 16 + 2812) / 5625);
}
constexpr std::uint32_t kZamTicksPerSecond = 90000;
// The longest debounce time (ticks) whose wire value fits the 16 bits of tags 2, 20 and 21:
// just under 256 seconds. Writers refuse longer ones.
constexpr std::uint32_t kZamMaxDebounceTicks = 23039824;
static_assert(zamTicksToTime(kZamMaxDebounceTicks) == 0xFFFF &&
              zamTicksToTime(kZamMaxDebounceTicks + 1) == 0x10000);
