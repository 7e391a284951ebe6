// Writers of configuration-tag payloads over a big-endian bit writer, the mirrors of the
// payload readers: each writes exactly the payload that its reader consumes, ending on a byte
// boundary (padding bits are 0). They return false, having possibly written part of the
// payload, when a field does not fit or a count is out of range; the encoder then drops the
// whole entry.
#pragma once

#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

// Shared records.
// Six header bytes and columns * rows cell bits (no padding); refuses 4096 or more cells.
bool encodeZamSensitivityMask(C_VCDBitStreamWriter& writer, const SensitivityMask& mask);
// The cell bits only.
bool encodeZamMaskCells(C_VCDBitStreamWriter& writer, const SensitivityMask& mask);
// A polygon list; a count field above 13 is written as 13 (16 points); more than 16
// polygons fail.
bool encodeZamPolygonList(C_VCDBitStreamWriter& writer, const ZamPolygonList& list);
bool encodeZamTamperHead(C_VCDBitStreamWriter& writer, const ZamTamperHead& head, bool withThird);
bool encodeZamMasksBody(C_VCDBitStreamWriter& writer, const ZamMasks& masks);  // tag 77 body

// Tag 0 carries the camera scales (8.24) through focal values (16.16 pixels). The focal values
// that stand for the record's scales: both 0 for a record without scales; false when a record
// with scales has no pair of them (one scale of 0, an image side of 0, or a scale that no
// 32-bit focal value gives).
bool zamFocalValuesOfScales(const ZamCameraParameters& r, std::uint32_t& horizontal, std::uint32_t& vertical);
// Gives the record the scales that a tag 0 written from it reads back as: the same scales where
// focal values give them exactly, else the nearest above them that focal values give. False,
// changing nothing, when zamFocalValuesOfScales refuses the record.
bool zamScalesThroughFocalValues(ZamCameraParameters& r);

// Payloads by tag.
bool encodeZamCameraParametersV1(C_VCDBitStreamWriter& writer, const ZamCameraParameters& r);
bool encodeZamCameraParameters36(C_VCDBitStreamWriter& writer, const ZamCameraParameters& r);
bool encodeZamTamper1(C_VCDBitStreamWriter& writer, const ZamTamperSettings& r);
bool encodeZamTamper18(C_VCDBitStreamWriter& writer, const ZamTamperSettings& r);
bool encodeZamTamper73(C_VCDBitStreamWriter& writer, const ZamTamperPolygonSettings& r);
bool encodeZamTamper78(C_VCDBitStreamWriter& writer, const ZamTamperCombinedSettings& r);
bool encodeZamSettingsBlockBasedVMD(C_VCDBitStreamWriter& writer, const SettingsBlockBasedVMD& r);
bool encodeZamSettingsCrowdAnalysis(C_VCDBitStreamWriter& writer, const SettingsCrowdAnalysis& r);
bool encodeZamScriptRecord(C_VCDBitStreamWriter& writer, const ZamScriptRecord& r);
bool encodeZamImageArea(C_VCDBitStreamWriter& writer, const ImageArea& r);
bool encodeZamLineSettings(C_VCDBitStreamWriter& writer, const LineSettings& r);
bool encodeZamTrackSettings(C_VCDBitStreamWriter& writer, const TrackSettings& r);
bool encodeZamLoiteringSettings(C_VCDBitStreamWriter& writer, const LoiterintSettings& r);
bool encodeZamFlowDetector(C_VCDBitStreamWriter& writer, const FlowDetector& r);
bool encodeZamMotionDetector(C_VCDBitStreamWriter& writer, const ZamMotionDetectorSettings& r);
bool encodeZamBestFaceDetector(C_VCDBitStreamWriter& writer, const BestFaceDetector& r);
bool encodeZamTag13(C_VCDBitStreamWriter& writer, const ZamTag13Settings& r);
bool encodeZamCounterSettings(C_VCDBitStreamWriter& writer, const ZAMConfig_CounterSettingsTag& r);
bool encodeZamColorHistogramSettings(C_VCDBitStreamWriter& writer,
                                     const ZamColorHistogramSettings& r);
bool encodeZamColorSettings(C_VCDBitStreamWriter& writer, const ZamColorSettings& r);
bool encodeZamHSVHistogramSettings(C_VCDBitStreamWriter& writer, const HSVHistogramSettings& r);
bool encodeZamCrowdFields(C_VCDBitStreamWriter& writer, const ZamCrowdDensityEstimatorSettings& r);
bool encodeZamCrowdDensityEstimator(C_VCDBitStreamWriter& writer, const CrowdDensityEstimator& r);
bool encodeZamAnalysisFlags(C_VCDBitStreamWriter& writer, const ZamAnalysisFlags& r);
bool encodeZamTag24(C_VCDBitStreamWriter& writer, const ZamTag24Settings& r);
bool encodeZamFlowSettings(C_VCDBitStreamWriter& writer, const ZamFlowSettings& r);
bool encodeZamDeviceCapabilities(C_VCDBitStreamWriter& writer, const ZamDeviceCapabilities& r);
bool encodeZamCalibrationElements(C_VCDBitStreamWriter& writer, const ZamCalibrationElementList& r);
bool encodeZamTag63(C_VCDBitStreamWriter& writer, std::uint8_t value);
bool encodeZamTag64(C_VCDBitStreamWriter& writer, const ZamTag64Settings& r);
bool encodeZamTag65(C_VCDBitStreamWriter& writer, const ZamTag65Settings& r);
bool encodeZamTag66(C_VCDBitStreamWriter& writer, const ZamTag66Settings& r);
bool encodeZamTag69(C_VCDBitStreamWriter& writer, const ZamTag69Settings& r);
bool encodeZamTag71(C_VCDBitStreamWriter& writer, std::uint8_t value);
bool encodeZamSettingsObjectBasedZAM(C_VCDBitStreamWriter& writer, const SettingsObjectBasedZAM& r);
bool encodeZamLensSettings(C_VCDBitStreamWriter& writer, const ZamLensSettings& r);
bool encodeZamTag79(C_VCDBitStreamWriter& writer, const ZamTag79Settings& r);
// Tag 81; a record whose items do not fit the 64-byte item area fails.
bool encodeZamTag81(C_VCDBitStreamWriter& writer, const ZamTag81List& r);
