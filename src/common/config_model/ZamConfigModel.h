// C_ZamConfigModel: the configuration the plug-in edits. It keeps the raw blocks in a split
// configuration (analysis, rule script, options), the decoded record of every tag that the
// settings pages, editors and wizards touch, the rule-script document with the task scripts,
// and the MD5 digest of the script tag that identifies the configuration. `decode` fills the
// model from its blocks; `encode` writes it back into them. Tags the model does not decode are
// kept as raw entries and written back unchanged.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "common/util/cstring.h"
#include "common/vcd/config/MD5.h"
#include "common/vcd/config/ZAMConfigRecords.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "common/vcd/stream/VCDImageFormat.h"
#include "common/wizard/task_model/RuleScriptDocument.h"

class C_ZAMConfigDecoder;
class C_ZAMConfigEncoder;

// The decoded records, one per tag or family of tags (analysis block unless noted).
struct ZamModelRecords {
  ZamCameraParameters camera;                    // 0 or 36 (both blocks)
  ZamTamperSettings tamper;                      // 1 or 18
  ZamTamperPolygonSettings tamperPolygons;       // 73
  ZamTamperCombinedSettings tamperCombined;      // 78
  SettingsBlockBasedVMD blockMotion;             // 8
  ZamAnalysisFlags analysisFlags;                // 9
  ZamTag24Settings tag24;                        // 24
  SettingsCrowdAnalysis crowdAnalysis;           // 26
  ZamFlowSettings flow;                          // 27
  ZamDeviceCapabilities capabilities;            // 31
  ZamCalibrationElementList calibration;         // 32
  ZamCrowdDensityEstimatorSettings crowdFields;  // 34 or 74 (both blocks)
  std::uint8_t tag35 = 0;
  std::uint8_t tag37 = 0;
  std::uint8_t tag39 = 0;
  std::uint8_t tag70 = 0;
  std::uint8_t tag72 = 0;
  ZamTag64Settings tag64;
  ZamTag65Settings tag65;
  ZamTag66Settings tag66;
  ZamTag69Settings tag69;
  std::uint8_t tag71 = 0;
  ZamMasks masks;                                // 67, 68 and 77; kind says which variant
  SettingsObjectBasedZAM imageSize;              // 75
  ZamLensSettings lens;                          // 76
};

class C_ZamConfigModel {
 public:
  // Reads the default task script of a version: (installation folder, algorithm id, buffer,
  // size) -> bytes read, 0 when there is none.
  using DefaultScriptReader =
      std::function<unsigned int(const cstring& folder, std::uint32_t algorithmId, void* buffer,
                                 unsigned int size)>;

  // Bits of the seen-tags map.
  enum : std::uint8_t { kSeenInAnalysis = 1, kSeenInScript = 2 };
  // Block-motion modes of tag 8's mask.
  enum : std::uint32_t { kMotionMaskEmpty = 0, kMotionMaskPartial = 1, kMotionMaskFull = 2 };
  static constexpr std::uint32_t kDefaultScriptVersion = 0x08000001;  // zamversion::ruleScript1
  static constexpr int kNormalisedFrame = 32768;                      // 6.x coordinates

  C_ZamConfigModel();

  // Fills the model from its blocks; always true (a record whose reader refuses its payload
  // keeps what the reader left; refused calibration elements are not written back).
  bool decode();
  // Writes the model back into containers 0 and 1. False, leaving both containers as they
  // were, when an entry does not fit or its writer refuses the record, or when the script
  // cannot be stored.
  bool encode();
  void decodeIfPending();
  bool encodeIfPending();

  // Splits a single or compound block into the containers; decode is then pending.
  bool setConfiguration(const std::uint8_t* data, std::uint32_t length);
  // The compound block of the three containers: its length, or 0 when it exceeds `capacity`.
  std::uint32_t getConfiguration(std::uint8_t* buffer, std::uint32_t capacity);

  bool isSameChecksum(const std::uint8_t digest[kMd5DigestSize]) const;
  void invalidateChecksum();
  void clearChecksum();
  const std::uint8_t* checksum() const { return m_digest; }

  // Container access; asking for a block to write into makes decode pending.
  std::uint8_t* containerBlock(unsigned int index, bool forWriting);
  bool isContainerEmpty(unsigned int index) const;
  std::uint32_t containerUsedLength(unsigned int index) const;
  // The analysis block's version is not 0.
  bool hasConfiguration() const;
  C_ZAMSplitConfig& split() { return m_split; }

  void setDefaultScriptFolder(const cstring& folder) { m_defaultScriptFolder = folder.copy(); }
  void setDefaultScriptReader(DefaultScriptReader reader) { m_readDefaultScript = std::move(reader); }
  // Pages and editors that changed a record ask for the next encode.
  void setEncodePending() { m_encodePending = 1; }
  bool isDecodePending() const { return m_decodePending != 0; }
  bool isDecoded() const { return m_decoded != 0; }

  std::uint32_t version() const { return m_version; }
  // Makes `version` the model's algorithm: the image format (and the image size) follow it.
  void setVersion(std::uint32_t version);
  // The seen bits of a tag := bits (0 forgets the tag).
  void setSeen(std::uint16_t tag, std::uint8_t bits);
  // For the 6.x generation (isGeneration6x): puts the script into the normalised frame
  // (32768 x 32768, from (-1, -1) to (1, 1)) when it has no Resolution statement of its own;
  // without a script tag, marks the script tag as held in the analysis block.
  void applyNormalizedResolution();
  std::uint32_t blockMotionMode() const { return m_blockMotionMode; }
  std::uint8_t capabilityFlag2() const { return m_capabilityFlag2; }
  const C_VCDImageFormat& imageFormat() const { return m_imageFormat; }
  C_VCDImageFormat& imageFormat() { return m_imageFormat; }
  std::uint16_t imageWidth() const { return m_imageWidth; }
  std::uint16_t imageHeight() const { return m_imageHeight; }
  ZamModelRecords& records() { return m_records; }
  const ZamModelRecords& records() const { return m_records; }
  RuleScriptDocument& document() { return m_document; }
  const RuleScriptDocument& document() const { return m_document; }
  // The script record of the last decode: the script tag's, else the version's default script.
  const StoredScriptRecord& scriptRecord() const { return m_scriptRecord; }
  // The seen bits of a tag (0 when not seen).
  std::uint8_t seen(std::uint16_t tag) const;
  const std::map<std::uint16_t, std::vector<std::uint8_t>>& rawEntries() const { return m_rawEntries; }
  const std::map<std::uint16_t, std::vector<std::uint8_t>>& scriptRawEntries() const {
    return m_scriptRawEntries;
  }

  // Versions whose coordinates are 15-bit normalised (the 6.x generation): family 0x000D, and
  // 0x000A from revision 3, 0x0008 from revision 6, 0xB0C2 from revision 10.
  static bool isGeneration6x(std::uint32_t version);

 private:
  using RawEntries = std::map<std::uint16_t, std::vector<std::uint8_t>>;

  void decodeAnalysisBlock();
  void decodeAnalysisEntry(C_ZAMConfigDecoder& decoder);
  // Tags read into their record with nothing more to do: true when the tag is one of them.
  bool decodePlainRecord(C_ZAMConfigDecoder& decoder);
  // Gives the mask the cell grid of the model's version (columns, rows, cell size, offsets).
  void setGridOfVersion(SensitivityMask& mask) const;
  void loadDefaultScript();
  void decodeScriptBlock();
  void decodeDocument();
  // The camera record as tags 0 and 36 write it.
  struct CameraEntries {
    ZamCameraParameters tag0;
    ZamCameraParameters tag36;
  };
  CameraEntries cameraEntries() const;
  bool encodeAnalysisBlock(std::uint8_t* block, const CameraEntries& camera);
  bool encodeScriptBlock(std::uint8_t* block, const CameraEntries& camera);
  bool encodeMasks(C_ZAMConfigEncoder& encoder);
  bool encodeTamper(C_ZAMConfigEncoder& encoder);
  bool isSeen(std::uint16_t tag) const { return seen(tag) != 0; }

  std::uint8_t m_digest[kMd5DigestSize];
  std::uint8_t m_decodePending = 0;
  std::uint8_t m_decoded = 0;
  std::uint8_t m_encodePending = 0;
  std::uint32_t m_blockMotionMode = kMotionMaskEmpty;
  cstring m_defaultScriptFolder;
  std::uint32_t m_version = 0;
  std::uint8_t m_capabilityFlag2 = 0;
  C_VCDImageFormat m_imageFormat;
  RawEntries m_rawEntries;
  std::map<std::uint16_t, std::uint8_t> m_seenTags;
  ZamModelRecords m_records;
  std::uint16_t m_imageWidth = 0;
  std::uint16_t m_imageHeight = 0;
  RuleScriptDocument m_document;
  RawEntries m_scriptRawEntries;
  C_ZAMSplitConfig m_split;
  StoredScriptRecord m_scriptRecord{};
  DefaultScriptReader m_readDefaultScript;
};
