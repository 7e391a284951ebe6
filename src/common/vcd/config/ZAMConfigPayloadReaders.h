// Readers of configuration-tag payloads over a big-endian bit reader. Each reads one payload
// (from the reader's position) into its record and returns false on a short payload or a
// violated limit, leaving the record as far as it was filled. The decoder's typed readers call
// them on the current entry; the detectors and the world state call them directly on a tag
// stream. The reader is advanced past what was read.
#pragma once

#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

// Payload readers that the detectors and the world state use by name.
bool decodeZAMConfigLineSettings(C_VCDBitStreamReader& reader, LineSettings& out);          // 20
bool decodeZAMConfigLoiteringSettings(C_VCDBitStreamReader& reader, LoiterintSettings& out); // 10
bool decodeZAMConfigImageArea(C_VCDBitStreamReader& reader, ImageArea& out);                // 2
bool decodeZAMConfigFlowDetector(C_VCDBitStreamReader& reader, FlowDetector& out);          // 29
bool decodeZAMConfigMotionDetector(C_VCDBitStreamReader& reader,
                                   ZamMotionDetectorSettings& out);                          // 55
bool decodeZAMConfigBestFaceDetector(C_VCDBitStreamReader& reader, BestFaceDetector& out);  // 56
bool decodeZAMConfigTrackSettings(C_VCDBitStreamReader& reader, TrackSettings& out);        // 21
bool decodeZAMConfigColorSettings(C_VCDBitStreamReader& reader, ZamColorSettings& out);     // 22
bool decodeZAMConfigHSVHistogramSettings(C_VCDBitStreamReader& reader,
                                         HSVHistogramSettings& out);                         // 23
// Tags 34 and 74; fromTag34 is stored in the record.
bool decodeZAMConfigCrowdDensityEstimatorSettings(C_VCDBitStreamReader& reader,
                                                  ZamCrowdDensityEstimatorSettings& out,
                                                  bool fromTag34);
bool decodeZAMConfigCrowdDensityEstimator(C_VCDBitStreamReader& reader,
                                          CrowdDensityEstimator& out);                       // 33
// Tag 38: u16 and five u32, then exactly 64 name bytes.
bool decodeZAMConfigCounterSettings(C_VCDBitStreamReader& reader,
                                    ZAMConfig_CounterSettingsTag& out);
// The camera section of tag 36 (from its u16 section length on).
bool decodeZAMConfigCameraParameters2(C_VCDBitStreamReader& reader, ZamCameraParameters& out);

// Shared records.
// A cell mask: six header bytes, then columns * rows cell bits (no alignment afterwards).
// Refuses 4096 or more cells.
bool decodeZamSensitivityMask(C_VCDBitStreamReader& reader, SensitivityMask& out);
// Cell bits only, for the grid that `mask` already holds; refuses 4096 or more cells.
bool decodeZamMaskCells(C_VCDBitStreamReader& reader, SensitivityMask& mask);
// A polygon list; more than 16 polygons fail after the sixteenth.
bool decodeZamPolygonList(C_VCDBitStreamReader& reader, ZamPolygonList& out);
// A tamper head, with or without its third setting.
bool decodeZamTamperHead(C_VCDBitStreamReader& reader, ZamTamperHead& out, bool withThird);
// The body of tag 77 (also the tail of tag 78).
bool decodeZamMasksBody(C_VCDBitStreamReader& reader, ZamMasks& out);

// The other tags' payloads, by tag number.
bool decodeZamCameraParameters36(C_VCDBitStreamReader& reader, ZamCameraParameters& out);
// A tag 0 payload converted into the tag 36 record.
bool decodeZamCameraParametersV1(C_VCDBitStreamReader& reader, ZamCameraParameters& out);
bool decodeZamTamper18(C_VCDBitStreamReader& reader, ZamTamperSettings& out);
// Tag 1: the cell bits use the columns and rows that `out` already holds.
bool decodeZamTamper1(C_VCDBitStreamReader& reader, ZamTamperSettings& out);
bool decodeZamTamper73(C_VCDBitStreamReader& reader, ZamTamperPolygonSettings& out);
bool decodeZamTamper78(C_VCDBitStreamReader& reader, ZamTamperCombinedSettings& out);
bool decodeZamSettingsBlockBasedVMD(C_VCDBitStreamReader& reader, SettingsBlockBasedVMD& out);
bool decodeZamSettingsCrowdAnalysis(C_VCDBitStreamReader& reader, SettingsCrowdAnalysis& out);
bool decodeZamAnalysisFlags(C_VCDBitStreamReader& reader, ZamAnalysisFlags& out);       // 9
bool decodeZamIdValuePair(C_VCDBitStreamReader& reader, ZamIdValuePair& out);           // 3-6
bool decodeZamTag13(C_VCDBitStreamReader& reader, ZamTag13Settings& out);
bool decodeZamRuleRecord(C_VCDBitStreamReader& reader, ZamRuleRecord& out);             // 4096/7
bool decodeZamColorHistogramSettings(C_VCDBitStreamReader& reader,
                                     ZamColorHistogramSettings& out);                    // 19
bool decodeZamTag24(C_VCDBitStreamReader& reader, ZamTag24Settings& out);
bool decodeZamFlowSettings(C_VCDBitStreamReader& reader, ZamFlowSettings& out);         // 27
// Tag 31: applies the capability bytes to the caller's flag set.
bool decodeZamDeviceCapabilities(C_VCDBitStreamReader& reader, ZamDeviceCapabilities& inout);
bool decodeZamCalibrationElements(C_VCDBitStreamReader& reader, ZamCalibrationElementList& out);
bool decodeZamConfigInfo(C_VCDBitStreamReader& reader, ZamConfigInfo& out);             // 54
bool decodeZamTag63(C_VCDBitStreamReader& reader, std::uint8_t& out);
bool decodeZamTag64(C_VCDBitStreamReader& reader, ZamTag64Settings& out);
bool decodeZamTag65(C_VCDBitStreamReader& reader, ZamTag65Settings& out);
bool decodeZamTag66(C_VCDBitStreamReader& reader, ZamTag66Settings& out);
bool decodeZamTag69(C_VCDBitStreamReader& reader, ZamTag69Settings& out);
bool decodeZamTag71(C_VCDBitStreamReader& reader, std::uint8_t& out);
bool decodeZamSettingsObjectBasedZAM(C_VCDBitStreamReader& reader, SettingsObjectBasedZAM& out);
bool decodeZamLensSettings(C_VCDBitStreamReader& reader, ZamLensSettings& out);         // 76
bool decodeZamTag79(C_VCDBitStreamReader& reader, ZamTag79Settings& out);              // 79, 80
bool decodeZamTag81(C_VCDBitStreamReader& reader, ZamTag81List& out);
