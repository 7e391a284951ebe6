// C_ZAMConfigDecoder walks a configuration block entry by entry and offers one typed reader per
// tag, each filling a plain record (ZAMConfigRecords.h) from the current entry's payload.
//
// Calling order: setBuffer, then while isTagValid(): getTagId(), the reader for that tag (or
// getTagLength() and getTagStream() to take the entry raw), nextTag(). A reader consumes the
// current payload, so it is called at most once per entry. Readers that demand a tag return
// false without reading for any other tag; readers marked "any tag" read whatever the current
// payload is (callers dispatch on the tag id first). Every reader returns false on a short
// payload or a violated limit and leaves its record as far as it was filled; a failed reader
// does not move the walk. The walk never reads past the size of the stream it was given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/stream/VCDBitStreamReader.h"

class C_ZAMConfigDecoder_Base {
 public:
  virtual ~C_ZAMConfigDecoder_Base();

  // Takes over the caller's stream as the block reader, reads the big-endian version and moves
  // to the first entry. False when fewer than four bytes remain or no entry precedes the end.
  virtual bool setBuffer(const C_VCDBitStreamReader& stream) = 0;
  // True while a current entry exists.
  virtual bool isTagValid() = 0;
  // Moves to the next entry; false at the end entry or at an entry that runs past the block.
  virtual bool nextTag() = 0;
  // Always true.
  virtual bool checkTag() = 0;
  // A copy of the current payload reader from its current position.
  virtual void getTagStream(C_VCDBitStreamReader& out) = 0;
  virtual std::uint32_t getVersion() = 0;
  virtual std::uint16_t getTagId() = 0;
  virtual std::uint16_t getTagLength() = 0;

  virtual bool decodeSettingsBlockBasedVMD(SettingsBlockBasedVMD& out) = 0;             // 8
  // Tag 36, or a tag 0 payload converted into the tag 36 record.
  virtual bool decodeCameraParameters(ZamCameraParameters& out) = 0;
  virtual bool decodeSettingsCrowdAnalysis(SettingsCrowdAnalysis& out) = 0;             // 26
  // Tag 16: the sub-type byte and a stream starting at the nested block.
  virtual bool decodeNestedBlock(C_VCDBitStreamReader& out, std::uint8_t& subType) = 0;
  // Tag 16: the nested block, the sub-type byte dropped.
  virtual bool decodeNestedBlockData(C_VCDBitStreamReader& out) = 0;
  // Tag 17: the three header fields and a stream over the script data.
  virtual bool decodeScriptHeader(std::uint8_t& language, std::uint16_t& value,
                                  std::uint8_t& encoding, C_VCDBitStreamReader& out) = 0;
  // Tag 17: the whole record; false when more than 2000 data bytes remain.
  virtual bool decodeScriptTag(ZamScriptRecord& out) = 0;
  virtual bool decodeLineSettings(LineSettings& out) = 0;                               // 20
  virtual bool decodeLoiteringSettings(LoiterintSettings& out) = 0;                     // 10
  virtual bool decodeImageArea(ImageArea& out) = 0;                                     // 2
  virtual bool decodeFlowDetector(FlowDetector& out) = 0;                               // 29
  virtual bool decodeTrackSettings(TrackSettings& out) = 0;                             // 21
  virtual bool decodeTag13(ZamTag13Settings& out) = 0;
  virtual bool decodeColorHistogramSettings(ZamColorHistogramSettings& out) = 0;        // 19
  virtual bool decodeTag3(ZamIdValuePair& out) = 0;
  virtual bool decodeTag4(ZamIdValuePair& out) = 0;
  virtual bool decodeTag5(ZamIdValuePair& out) = 0;
  virtual bool decodeTag6(ZamIdValuePair& out) = 0;
  virtual bool decodeTag11(std::uint16_t& out) = 0;
  virtual bool decodeTag12(std::uint16_t& out) = 0;
  virtual bool decodeTag4096(ZamRuleRecord& out) = 0;
  virtual bool decodeTag4097(ZamRuleRecord& out) = 0;
  // Any tag (34 or 74); the record notes whether the current tag is 34.
  virtual bool decodeZAMConfigCrowdDensityEstimatorSettings(
      ZamCrowdDensityEstimatorSettings& out) = 0;
  virtual bool decodeTag64(ZamTag64Settings& out) = 0;                                  // any tag
  virtual bool decodeTag65(ZamTag65Settings& out) = 0;                                  // any tag
  virtual bool decodeTag66(ZamTag66Settings& out) = 0;                                  // any tag
  virtual bool decodeSensitivityMask(SensitivityMask& out) = 0;                         // any tag
  virtual bool decodeTag68(ZamPolygonList& out) = 0;                                    // any tag
  virtual bool decodeTag77(ZamMasks& out) = 0;                                          // any tag
  virtual bool decodeTag69(ZamTag69Settings& out) = 0;                                  // any tag
  virtual bool decodeTag70(std::uint8_t& out) = 0;                                      // any tag
  virtual bool decodeTag71(std::uint8_t& out) = 0;                                      // any tag
  virtual bool decodeTag72(std::uint8_t& out) = 0;                                      // any tag
  // Any tag: one byte kept modulo 128; false when that value is 1.
  virtual bool decodeTag63(std::uint8_t& out) = 0;
  virtual bool decodeTag73(ZamTamperPolygonSettings& out) = 0;                          // any tag
  virtual bool decodeTag78(ZamTamperCombinedSettings& out) = 0;                         // any tag
  virtual bool decodeSettingsObjectBasedZAM(SettingsObjectBasedZAM& out) = 0;           // any tag
  virtual bool decodeTag79(ZamTag79Settings& out) = 0;                                  // any tag
  virtual bool decodeTag80(ZamTag79Settings& out) = 0;                                  // any tag
  virtual bool decodeTag81(ZamTag81List& out) = 0;                                      // any tag
};

class C_ZAMConfigDecoder : public C_ZAMConfigDecoder_Base {
 public:
  C_ZAMConfigDecoder() = default;
  ~C_ZAMConfigDecoder() override = default;

  bool setBuffer(const C_VCDBitStreamReader& stream) override;
  // The same over (data, size).
  bool setBuffer(const void* data, std::uint32_t size) {
    return setBuffer(C_VCDBitStreamReader(data, size));
  }
  bool isTagValid() override { return m_tagValid; }
  bool nextTag() override;
  bool checkTag() override { return true; }
  void getTagStream(C_VCDBitStreamReader& out) override { out = m_tagReader; }
  C_VCDBitStreamReader getTagStream() const { return m_tagReader; }
  std::uint32_t getVersion() override { return m_version; }
  std::uint16_t getTagId() override { return m_tagId; }
  std::uint16_t getTagLength() override { return m_tagLength; }
  // The block reader, positioned at the start of the next entry.
  const C_VCDBitStreamReader& getBlockStream() const { return m_blockReader; }

  bool decodeSettingsBlockBasedVMD(SettingsBlockBasedVMD& out) override;
  bool decodeCameraParameters(ZamCameraParameters& out) override;
  bool decodeSettingsCrowdAnalysis(SettingsCrowdAnalysis& out) override;
  bool decodeNestedBlock(C_VCDBitStreamReader& out, std::uint8_t& subType) override;
  bool decodeNestedBlockData(C_VCDBitStreamReader& out) override;
  bool decodeScriptHeader(std::uint8_t& language, std::uint16_t& value, std::uint8_t& encoding,
                          C_VCDBitStreamReader& out) override;
  bool decodeScriptTag(ZamScriptRecord& out) override;
  bool decodeLineSettings(LineSettings& out) override;
  bool decodeLoiteringSettings(LoiterintSettings& out) override;
  bool decodeImageArea(ImageArea& out) override;
  bool decodeFlowDetector(FlowDetector& out) override;
  bool decodeTrackSettings(TrackSettings& out) override;
  bool decodeTag13(ZamTag13Settings& out) override;
  bool decodeColorHistogramSettings(ZamColorHistogramSettings& out) override;
  bool decodeTag3(ZamIdValuePair& out) override;
  bool decodeTag4(ZamIdValuePair& out) override;
  bool decodeTag5(ZamIdValuePair& out) override;
  bool decodeTag6(ZamIdValuePair& out) override;
  bool decodeTag11(std::uint16_t& out) override;
  bool decodeTag12(std::uint16_t& out) override;
  bool decodeTag4096(ZamRuleRecord& out) override;
  bool decodeTag4097(ZamRuleRecord& out) override;
  bool decodeZAMConfigCrowdDensityEstimatorSettings(ZamCrowdDensityEstimatorSettings& out) override;
  bool decodeTag64(ZamTag64Settings& out) override;
  bool decodeTag65(ZamTag65Settings& out) override;
  bool decodeTag66(ZamTag66Settings& out) override;
  bool decodeSensitivityMask(SensitivityMask& out) override;
  bool decodeTag68(ZamPolygonList& out) override;
  bool decodeTag77(ZamMasks& out) override;
  bool decodeTag69(ZamTag69Settings& out) override;
  bool decodeTag70(std::uint8_t& out) override;
  bool decodeTag71(std::uint8_t& out) override;
  bool decodeTag72(std::uint8_t& out) override;
  bool decodeTag63(std::uint8_t& out) override;
  bool decodeTag73(ZamTamperPolygonSettings& out) override;
  bool decodeTag78(ZamTamperCombinedSettings& out) override;
  bool decodeSettingsObjectBasedZAM(SettingsObjectBasedZAM& out) override;
  bool decodeTag79(ZamTag79Settings& out) override;
  bool decodeTag80(ZamTag79Settings& out) override;
  bool decodeTag81(ZamTag81List& out) override;

  // Tag 18 in its new layout or tag 1 in its old one (tag 1 uses the columns and rows the
  // record already holds); any other tag: false. Grids of 4096 or more cells are refused.
  bool decodeTag1Or18(ZamTamperSettings& out);
  bool decodeTag9(ZamAnalysisFlags& out);
  bool decodeTag24(ZamTag24Settings& out);
  bool decodeTag27(ZamFlowSettings& out);
  // Applies the capability bytes to the caller's flag set (unnamed bits keep their value).
  bool decodeTag31(ZamDeviceCapabilities& inout);
  // Tag 32; a failed element frees the whole list.
  bool decodeCalibrationElements(ZamCalibrationElementList& out);
  bool decodeColorSettings(ZamColorSettings& out);                          // 22
  bool decodeHSVHistogramSettings(HSVHistogramSettings& out);               // 23
  bool decodeCrowdDensityEstimator(CrowdDensityEstimator& out);             // 33
  bool decodeTag35(std::uint8_t& out);
  bool decodeTag37(std::uint8_t& out);
  bool decodeTag39(std::uint8_t& out);
  bool decodeTag54(ZamConfigInfo& out);
  bool decodeTag76(ZamLensSettings& out);                                   // any tag

  // Allocation through the tracked allocator: the nothrow form gives null on failure, the
  // plain form throws std::bad_alloc.
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(std::size_t size);
  static void operator delete(void* pointer) noexcept;
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void*, void*) noexcept {}

 private:
  bool readByteOfTag(std::uint16_t tag, std::uint8_t& out);

  C_VCDBitStreamReader m_blockReader;
  C_VCDBitStreamReader m_tagReader;
  std::uint16_t m_tagId = 0;
  std::uint16_t m_tagLength = 0;
  std::uint32_t m_version = 0;
  bool m_tagValid = false;
};

// Allocates a decoder through the tracked allocator; null when that fails. Delete it with
// delete.
C_ZAMConfigDecoder* make_ZAMConfigDecoder();
