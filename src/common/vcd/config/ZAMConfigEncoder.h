// C_ZAMConfigEncoder writes a configuration block into a buffer that the caller owns: the
// version (beginConfiguration), one entry per typed writer, then the end entry
// (endConfiguration). Each typed writer produces exactly the payload that the matching reader
// of C_ZAMConfigDecoder consumes and returns false, writing no entry, when the entry does not
// fit or a count is out of range; the next entry then starts where the failed one would have.
// The encoder never writes past its writer's capacity and never allocates the buffer.
// The number of bytes written is getStream()->getLength().
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "common/vcd/config/ZAMConfigPayloadWriters.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"

class C_ZAMConfigEncoder_Base {
 public:
  virtual ~C_ZAMConfigEncoder_Base();

  // Rewinds the writer to its start and writes the u32 version.
  virtual bool beginConfiguration(std::uint32_t version) = 0;
  // An entry for the bytes written so far into `payload`.
  virtual bool writeTagStream(std::uint16_t tag, const C_VCDBitStreamWriter& payload) = 0;
  // u16 tag, u16 length, then the data (overlap allowed); false when it does not fit, the
  // length exceeds 65535 or data is null.
  virtual bool writeTag(std::uint16_t tag, const void* data, std::uint32_t length) = 0;
  // The end entry (tag 0, length 0); false when it does not fit.
  virtual bool endConfiguration() = 0;
  // Tag 0 from the tag 36 record; false (no entry) when either scale is 0.
  virtual bool encodeCameraParametersV1(const ZamCameraParameters& r) = 0;
  // Tag 16 for the bytes written into `payload`.
  virtual bool writeNestedBlockStream(const C_VCDBitStreamWriter& payload, std::uint8_t subType) = 0;
  // Tag 16: length + 1, the sub-type byte, then the data.
  virtual bool writeNestedBlock(const void* data, std::uint32_t length, std::uint8_t subType) = 0;
  virtual bool encodeScriptTag(const ZamScriptRecord& r) = 0;                     // 17
  // Tag 20; fails unless the point count is 2.
  virtual bool encodeLineSettings(const LineSettings& r) = 0;
  // Tag 10, 8-byte form.
  virtual bool encodeLoiteringSettings(const LoiterintSettings& r) = 0;
  // Tag 2; fails unless the point count is 3 to 16.
  virtual bool encodeImageArea(const ImageArea& r) = 0;
  virtual bool encodeFlowDetector(const FlowDetector& r) = 0;                     // 29
  virtual bool encodeMotionDetector(const ZamMotionDetectorSettings& r) = 0;      // 55
  // Tag 21; fails unless the point count is 2 to 8.
  virtual bool encodeTrackSettings(const TrackSettings& r) = 0;
  virtual bool encodeTag13(const ZamTag13Settings& r) = 0;
  virtual bool encodeCounterSettings(const ZAMConfig_CounterSettingsTag& r) = 0;  // 38
  virtual bool encodeColorHistogramSettings(const ZamColorHistogramSettings& r) = 0;  // 19
  virtual bool encodeColorSettings(const ZamColorSettings& r) = 0;                // 22
  // Tag 34; more than 3 fields, or a field outside 3 to 16 points, fail.
  virtual bool encodeZAMConfigCrowdDensityEstimatorSettings(
      const ZamCrowdDensityEstimatorSettings& r) = 0;
  virtual bool encodeCrowdDensityEstimator(const CrowdDensityEstimator& r) = 0;  // 33
  // The encoder's own writer.
  virtual C_VCDBitStreamWriter* getStream() = 0;
  virtual bool encodeTag64(const ZamTag64Settings& r) = 0;
  virtual bool encodeTag65(const ZamTag65Settings& r) = 0;
  virtual bool encodeTag66(const ZamTag66Settings& r) = 0;
  virtual bool encodeSensitivityMask(const SensitivityMask& r) = 0;               // 67
  virtual bool encodeTag68(const ZamPolygonList& r) = 0;
  virtual bool encodeTag69(const ZamTag69Settings& r) = 0;
  virtual bool encodeTag70(std::uint8_t value) = 0;
  virtual bool encodeTag71(std::uint8_t value) = 0;
  virtual bool encodeTag72(std::uint8_t value) = 0;
  virtual bool encodeTag63(std::uint8_t value) = 0;
  virtual bool encodeTag73(const ZamTamperPolygonSettings& r) = 0;
  virtual bool encodeTag78(const ZamTamperCombinedSettings& r) = 0;
  // Tag 74, payload as tag 34.
  virtual bool encodeTag74(const ZamCrowdDensityEstimatorSettings& r) = 0;
  virtual bool encodeTag76(const ZamLensSettings& r) = 0;
  virtual bool encodeTag79(const ZamTag79Settings& r) = 0;
  virtual bool encodeTag80(const ZamTag79Settings& r) = 0;
  // Tag 81; a record whose items overflow their 64-byte area fails.
  virtual bool encodeTag81(const ZamTag81List& r) = 0;
};

class C_ZAMConfigEncoder : public C_ZAMConfigEncoder_Base {
 public:
  // Over the caller's writer (data, capacity and positions taken over by value).
  explicit C_ZAMConfigEncoder(const C_VCDBitStreamWriter& writer) : m_writer(writer) {}
  C_ZAMConfigEncoder(void* data, std::uint32_t capacity) : m_writer(data, capacity) {}
  ~C_ZAMConfigEncoder() override = default;

  bool beginConfiguration(std::uint32_t version) override;
  bool writeTagStream(std::uint16_t tag, const C_VCDBitStreamWriter& payload) override;
  bool writeTag(std::uint16_t tag, const void* data, std::uint32_t length) override;
  bool endConfiguration() override;
  bool encodeCameraParametersV1(const ZamCameraParameters& r) override;
  bool writeNestedBlockStream(const C_VCDBitStreamWriter& payload, std::uint8_t subType) override;
  bool writeNestedBlock(const void* data, std::uint32_t length, std::uint8_t subType) override;
  bool encodeScriptTag(const ZamScriptRecord& r) override;
  bool encodeLineSettings(const LineSettings& r) override;
  bool encodeLoiteringSettings(const LoiterintSettings& r) override;
  bool encodeImageArea(const ImageArea& r) override;
  bool encodeFlowDetector(const FlowDetector& r) override;
  bool encodeMotionDetector(const ZamMotionDetectorSettings& r) override;
  bool encodeTrackSettings(const TrackSettings& r) override;
  bool encodeTag13(const ZamTag13Settings& r) override;
  bool encodeCounterSettings(const ZAMConfig_CounterSettingsTag& r) override;
  bool encodeColorHistogramSettings(const ZamColorHistogramSettings& r) override;
  bool encodeColorSettings(const ZamColorSettings& r) override;
  bool encodeZAMConfigCrowdDensityEstimatorSettings(
      const ZamCrowdDensityEstimatorSettings& r) override;
  bool encodeCrowdDensityEstimator(const CrowdDensityEstimator& r) override;
  C_VCDBitStreamWriter* getStream() override { return &m_writer; }
  bool encodeTag64(const ZamTag64Settings& r) override;
  bool encodeTag65(const ZamTag65Settings& r) override;
  bool encodeTag66(const ZamTag66Settings& r) override;
  bool encodeSensitivityMask(const SensitivityMask& r) override;
  bool encodeTag68(const ZamPolygonList& r) override;
  bool encodeTag69(const ZamTag69Settings& r) override;
  bool encodeTag70(std::uint8_t value) override;
  bool encodeTag71(std::uint8_t value) override;
  bool encodeTag72(std::uint8_t value) override;
  bool encodeTag63(std::uint8_t value) override;
  bool encodeTag73(const ZamTamperPolygonSettings& r) override;
  bool encodeTag78(const ZamTamperCombinedSettings& r) override;
  bool encodeTag74(const ZamCrowdDensityEstimatorSettings& r) override;
  bool encodeTag76(const ZamLensSettings& r) override;
  bool encodeTag79(const ZamTag79Settings& r) override;
  bool encodeTag80(const ZamTag79Settings& r) override;
  bool encodeTag81(const ZamTag81List& r) override;

  bool encodeZAMConfigBestFaceDetector(const BestFaceDetector& r);  // 56
  bool encodeHSVHistogramSettings(const HSVHistogramSettings& r);   // 23
  // Tag 9; the second and third extra bytes only when the record says the second is present.
  bool encodeTag9(const ZamAnalysisFlags& r);
  // Tag 49 from a byte array and its count.
  bool encodeTag49(const std::uint8_t* bytes, std::uint8_t count);
  bool encodeTag35(std::uint8_t value);
  bool encodeTag37(std::uint8_t value);
  bool encodeTag39(std::uint8_t value);
  bool encodeTag27(const ZamFlowSettings& r);
  bool encodeTag24(const ZamTag24Settings& r);
  bool encodeSettingsObjectBasedZAM(const SettingsObjectBasedZAM& r);  // 75
  // Tag 31: the bytes of indices 1 to 5 of the flag set.
  bool encodeTag31(const ZamDeviceCapabilities& r);
  bool encodeSettingsBlockBasedVMD(const SettingsBlockBasedVMD& r);    // 8
  bool encodeCameraParameters(const ZamCameraParameters& r);           // 36
  bool encodeTag1(const ZamTamperSettings& r);
  // Tag 18; the four grid bytes are left out when they are 5, 5, 5, 6.
  bool encodeTag18(const ZamTamperSettings& r);
  bool encodeCalibrationElements(const ZamCalibrationElementList& r);  // 32
  bool encodeSettingsCrowdAnalysis(const SettingsCrowdAnalysis& r);    // 26
  bool encodeTag77(const ZamMasks& r);

  // Allocation through the tracked allocator: the nothrow form gives null on failure.
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer) noexcept;
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

 private:
  // Writes one entry whose payload `body` writes into a payload writer placed four bytes after
  // the current position; nothing is kept when the body or the header fails.
  template <typename Body>
  bool writeEntry(std::uint16_t tag, Body&& body);
  bool writeByteEntry(std::uint16_t tag, std::uint8_t value);

  C_VCDBitStreamWriter m_writer;
};

// Allocate an encoder through the tracked allocator; null when that fails.
C_ZAMConfigEncoder* make_ZAMConfigEncoder(const C_VCDBitStreamWriter& writer);
C_ZAMConfigEncoder* make_ZAMConfigEncoder(void* data, std::uint32_t capacity);
