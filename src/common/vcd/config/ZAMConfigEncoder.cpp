/*
 * Builds a configuration block in a caller's buffer: a version, then tagged entries, then an end
 * entry. The order is beginConfiguration, the entry writers, endConfiguration; m_writer carries
 * the position between calls. Typed writers go through writeEntry, which lets an encode function
 * place the payload directly in the buffer and then has writeTag put the header in front. Entry
 * writers work on copies of m_writer and store the copy back only on success, so a failed entry
 * does not advance the block. Nothing checks for duplicates: calling a writer twice appends two
 * entries.
 */
#include "common/vcd/config/ZAMConfigEncoder.h"

#include "common/util/VCDAlloc.h"

C_ZAMConfigEncoder_Base::~C_ZAMConfigEncoder_Base() = default;

// Returns null on failure, in which case the new expression does not run the constructor. The name
// and number have to match those in operator delete.
void* C_ZAMConfigEncoder::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return vcdMalloc("ZAMConfigEncoder", 59, static_cast<unsigned int>(size),
                   kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore);
}

// Turns null into std::bad_alloc, because a plain new expression would go on to construct at the
// returned address without testing it.
void* C_ZAMConfigEncoder::operator new(std::size_t size) {
  void* memory = operator new(size, std::nothrow);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void C_ZAMConfigEncoder::operator delete(void* pointer) noexcept {
  vcdFree("ZAMConfigEncoder", 59, pointer);
}

// Gives null when the allocation fails, as does the overload below, which starts from plain memory
// and its capacity in place of a writer.
C_ZAMConfigEncoder* make_ZAMConfigEncoder(const C_VCDBitStreamWriter& writer) {
  return new (std::nothrow) C_ZAMConfigEncoder(writer);
}

C_ZAMConfigEncoder* make_ZAMConfigEncoder(void* data, std::uint32_t capacity) {
  return new (std::nothrow) C_ZAMConfigEncoder(data, capacity);
}

// ---------------------------------------------------------------------------------------------
// Framing.

bool C_ZAMConfigEncoder::beginConfiguration(std::uint32_t version) {
  // Going back to the start drops whatever was written before, so one encoder can build several
  // blocks in turn. The version has to come first because setBuffer of the decoder reads it before
  // any entry.
  m_writer.rewind();
  return m_writer.writeU32(version);
}

bool C_ZAMConfigEncoder::writeTagStream(std::uint16_t tag, const C_VCDBitStreamWriter& payload) {
  return writeTag(tag, payload.getData(), payload.getLength());
}

bool C_ZAMConfigEncoder::writeTag(std::uint16_t tag, const void* data, std::uint32_t length) {
  // Null is refused even for length 0, so an empty entry still needs a pointer. The upper bound is
  // what the 16-bit length field can hold; 0x10000 would be stored as 0.
  if (!data || length > 0xFFFF) return false;
  // The test for 4 header bytes comes before the subtraction, which could otherwise wrap around to
  // a huge value. With 10 bytes left, a payload of 6 fits exactly and one of 7 is refused.
  if (!m_writer.isByteAligned() || m_writer.getRemainingBytes() < 4 ||
      m_writer.getRemainingBytes() - 4 < length) {
    return false;
  }
  // Writing through a copy keeps the position in m_writer if a step fails; bytes already put into
  // the buffer are simply overwritten by the next entry.
  C_VCDBitStreamWriter writer = m_writer;
  if (!writer.writeU16(tag) || !writer.writeU16(static_cast<std::uint16_t>(length))) return false;
  // When called through writeEntry, data is the very place this write goes to, so writeBytes must
  // cope with source and destination being the same. Note that tag 0 with length 0 produces the
  // same four bytes as endConfiguration, and a decoder stops there.
  if (length != 0 && !writer.writeBytes(data, length)) return false;
  m_writer = writer;
  return true;
}

bool C_ZAMConfigEncoder::endConfiguration() {
  // Checked for both fields together, so that a full buffer does not end in half an end entry. The
  // smallest complete block is 8 bytes: 4 for the version and 4 for this entry.
  if (m_writer.getRemainingBytes() < 4) return false;
  return m_writer.writeU16(0) && m_writer.writeU16(0);
}

bool C_ZAMConfigEncoder::writeNestedBlockStream(const C_VCDBitStreamWriter& payload,
                                                std::uint8_t subType) {
  return writeNestedBlock(payload.getData(), payload.getLength(), subType);
}

bool C_ZAMConfigEncoder::writeNestedBlock(const void* data, std::uint32_t length,
                                          std::uint8_t subType) {
  // One less than in writeTag, because the sub-type byte counts towards the stored length: 0xFFFE
  // + 1 is just 0xFFFF.
  if (!data || length > 0xFFFE) return false;
  // The 5 bytes are the header and the sub-type. A block of 8 bytes is stored with length 9 and
  // takes 13 bytes in all; decodeNestedBlock hands the 8 bytes back.
  if (!m_writer.isByteAligned() || m_writer.getRemainingBytes() < 5 ||
      m_writer.getRemainingBytes() - 5 < length) {
    return false;
  }
  C_VCDBitStreamWriter writer = m_writer;
  if (!writer.writeU16(zamtag::NestedBlock) ||
      !writer.writeU16(static_cast<std::uint16_t>(length + 1)) || !writer.writeU8(subType)) {
    return false;
  }
  if (length != 0 && !writer.writeBytes(data, length)) return false;
  m_writer = writer;
  return true;
}

// Reserves room for the header, lets body write the payload behind it, and fills the header in
// once the length is known. If m_writer stands at byte 4 and body writes 3 bytes, the payload lies
// in bytes 8 to 10, the header goes into 4 to 7, and m_writer ends at 11. If body fails, m_writer
// has not moved.
template <typename Body>
bool C_ZAMConfigEncoder::writeEntry(std::uint16_t tag, Body&& body) {
  C_VCDBitStreamWriter payload = m_writer;
  // An entry starts on a byte boundary, and the four bytes must be skipped before body runs or the
  // header would later overwrite the payload.
  if (!payload.isByteAligned() || !payload.skipBytes(4)) return false;
  // Makes the payload's data and length start behind the reserved bytes; otherwise the header
  // space and earlier entries would be counted as payload.
  payload.discardWritten();
  if (!body(payload)) return false;
  // A body may end in the middle of a byte, but the length field counts whole bytes.
  if (!payload.alignToByte(false)) return false;
  // The payload already stands behind the four reserved bytes; writeTag moves it onto itself.
  return writeTagStream(tag, payload);
}

// Produces a 5-byte entry: the header and the value, which is stored without a range check.
bool C_ZAMConfigEncoder::writeByteEntry(std::uint16_t tag, std::uint8_t value) {
  return writeEntry(tag, [value](C_VCDBitStreamWriter& w) { return w.writeU8(value); });
}

// ---------------------------------------------------------------------------------------------
// Typed writers.

#define ZAM_ENTRY(tag, function, record) \
  writeEntry((tag), [&](C_VCDBitStreamWriter& w) { return function(w, (record)); })

// The lambda made by ZAM_ENTRY holds r by reference, which is sound because writeEntry runs it
// before returning. This writer and the next take the same record type, and decodeCameraParameters
// reads either entry.
bool C_ZAMConfigEncoder::encodeCameraParametersV1(const ZamCameraParameters& r) {
  return ZAM_ENTRY(zamtag::CameraParametersV1, encodeZamCameraParametersV1, r);
}
bool C_ZAMConfigEncoder::encodeCameraParameters(const ZamCameraParameters& r) {
  return ZAM_ENTRY(zamtag::CameraParameters, encodeZamCameraParameters36, r);
}
bool C_ZAMConfigEncoder::encodeScriptTag(const ZamScriptRecord& r) {
  return ZAM_ENTRY(zamtag::ScriptRecord, encodeZamScriptRecord, r);
}
bool C_ZAMConfigEncoder::encodeLineSettings(const LineSettings& r) {
  return ZAM_ENTRY(zamtag::LineSettings, encodeZamLineSettings, r);
}
bool C_ZAMConfigEncoder::encodeLoiteringSettings(const LoiterintSettings& r) {
  return ZAM_ENTRY(zamtag::LoiteringSettings, encodeZamLoiteringSettings, r);
}
bool C_ZAMConfigEncoder::encodeImageArea(const ImageArea& r) {
  return ZAM_ENTRY(zamtag::ImageArea, encodeZamImageArea, r);
}
bool C_ZAMConfigEncoder::encodeFlowDetector(const FlowDetector& r) {
  return ZAM_ENTRY(zamtag::FlowDetector, encodeZamFlowDetector, r);
}
// The decoder class has no typed reader for this tag, so a reader of the block takes the payload
// raw with getTagStream. The same holds for the counter settings, best face detector and tag 49
// entries.
bool C_ZAMConfigEncoder::encodeMotionDetector(const ZamMotionDetectorSettings& r) {
  return ZAM_ENTRY(zamtag::MotionDetectorSettings, encodeZamMotionDetector, r);
}
bool C_ZAMConfigEncoder::encodeTrackSettings(const TrackSettings& r) {
  return ZAM_ENTRY(zamtag::TrackSettings, encodeZamTrackSettings, r);
}
bool C_ZAMConfigEncoder::encodeTag13(const ZamTag13Settings& r) {
  return ZAM_ENTRY(zamtag::Tag13, encodeZamTag13, r);
}
bool C_ZAMConfigEncoder::encodeCounterSettings(const ZAMConfig_CounterSettingsTag& r) {
  return ZAM_ENTRY(zamtag::CounterSettings, encodeZamCounterSettings, r);
}
bool C_ZAMConfigEncoder::encodeColorHistogramSettings(const ZamColorHistogramSettings& r) {
  return ZAM_ENTRY(zamtag::ColorHistogramSettings, encodeZamColorHistogramSettings, r);
}
bool C_ZAMConfigEncoder::encodeColorSettings(const ZamColorSettings& r) {
  return ZAM_ENTRY(zamtag::ColorSettings, encodeZamColorSettings, r);
}
bool C_ZAMConfigEncoder::encodeZAMConfigCrowdDensityEstimatorSettings(
    const ZamCrowdDensityEstimatorSettings& r) {
  return ZAM_ENTRY(zamtag::CrowdDensityEstimatorSettings, encodeZamCrowdFields, r);
}
// Writes the same body as the method above, so the tag id alone tells the two entries apart when
// they are decoded.
bool C_ZAMConfigEncoder::encodeTag74(const ZamCrowdDensityEstimatorSettings& r) {
  return ZAM_ENTRY(zamtag::CrowdFields2, encodeZamCrowdFields, r);
}
bool C_ZAMConfigEncoder::encodeCrowdDensityEstimator(const CrowdDensityEstimator& r) {
  return ZAM_ENTRY(zamtag::CrowdDensityEstimator, encodeZamCrowdDensityEstimator, r);
}
bool C_ZAMConfigEncoder::encodeTag64(const ZamTag64Settings& r) {
  return ZAM_ENTRY(zamtag::Tag64, encodeZamTag64, r);
}
bool C_ZAMConfigEncoder::encodeTag65(const ZamTag65Settings& r) {
  return ZAM_ENTRY(zamtag::Tag65, encodeZamTag65, r);
}
bool C_ZAMConfigEncoder::encodeTag66(const ZamTag66Settings& r) {
  return ZAM_ENTRY(zamtag::Tag66, encodeZamTag66, r);
}
bool C_ZAMConfigEncoder::encodeSensitivityMask(const SensitivityMask& r) {
  return ZAM_ENTRY(zamtag::MasksCells, encodeZamSensitivityMask, r);
}
bool C_ZAMConfigEncoder::encodeTag68(const ZamPolygonList& r) {
  return ZAM_ENTRY(zamtag::MasksPolygons, encodeZamPolygonList, r);
}
bool C_ZAMConfigEncoder::encodeTag69(const ZamTag69Settings& r) {
  return ZAM_ENTRY(zamtag::Tag69, encodeZamTag69, r);
}
bool C_ZAMConfigEncoder::encodeTag70(std::uint8_t value) {
  return writeByteEntry(zamtag::Tag70, value);
}
// Goes through its own encode function, unlike tags 70 and 72, which store the byte unchanged.
bool C_ZAMConfigEncoder::encodeTag71(std::uint8_t value) {
  return ZAM_ENTRY(zamtag::Tag71, encodeZamTag71, value);
}
bool C_ZAMConfigEncoder::encodeTag72(std::uint8_t value) {
  return writeByteEntry(zamtag::Tag72, value);
}
bool C_ZAMConfigEncoder::encodeTag63(std::uint8_t value) {
  return ZAM_ENTRY(zamtag::Tag63, encodeZamTag63, value);
}
bool C_ZAMConfigEncoder::encodeTag73(const ZamTamperPolygonSettings& r) {
  return ZAM_ENTRY(zamtag::TamperSettingsPolygons, encodeZamTamper73, r);
}
bool C_ZAMConfigEncoder::encodeTag78(const ZamTamperCombinedSettings& r) {
  return ZAM_ENTRY(zamtag::TamperSettingsCombined, encodeZamTamper78, r);
}
bool C_ZAMConfigEncoder::encodeTag76(const ZamLensSettings& r) {
  return ZAM_ENTRY(zamtag::LensSettings, encodeZamLensSettings, r);
}
bool C_ZAMConfigEncoder::encodeTag79(const ZamTag79Settings& r) {
  return ZAM_ENTRY(zamtag::Tag79, encodeZamTag79, r);
}
// Uses the encode function of tag 79 on purpose: the two entries differ only in their tag.
bool C_ZAMConfigEncoder::encodeTag80(const ZamTag79Settings& r) {
  return ZAM_ENTRY(zamtag::Tag80, encodeZamTag79, r);
}
bool C_ZAMConfigEncoder::encodeTag81(const ZamTag81List& r) {
  return ZAM_ENTRY(zamtag::Tag81, encodeZamTag81, r);
}
bool C_ZAMConfigEncoder::encodeZAMConfigBestFaceDetector(const BestFaceDetector& r) {
  return ZAM_ENTRY(zamtag::BestFaceDetector, encodeZamBestFaceDetector, r);
}
bool C_ZAMConfigEncoder::encodeHSVHistogramSettings(const HSVHistogramSettings& r) {
  return ZAM_ENTRY(zamtag::HSVHistogramSettings, encodeZamHSVHistogramSettings, r);
}
bool C_ZAMConfigEncoder::encodeTag9(const ZamAnalysisFlags& r) {
  return ZAM_ENTRY(zamtag::AnalysisFlags, encodeZamAnalysisFlags, r);
}
bool C_ZAMConfigEncoder::encodeTag49(const std::uint8_t* bytes, std::uint8_t count) {
  // Null is fine only for an empty list; with a count above 0 it would reach writeBytes.
  if (count != 0 && !bytes) return false;
  // The count is stored in front of the bytes, so 3 bytes give a payload of 4 and an entry of 8.
  // An empty list still writes its count byte.
  return writeEntry(zamtag::Tag49, [&](C_VCDBitStreamWriter& w) {
    return w.writeU8(count) && (count == 0 || w.writeBytes(bytes, count));
  });
}
bool C_ZAMConfigEncoder::encodeTag35(std::uint8_t value) {
  return writeByteEntry(zamtag::Tag35, value);
}
bool C_ZAMConfigEncoder::encodeTag37(std::uint8_t value) {
  return writeByteEntry(zamtag::Tag37, value);
}
bool C_ZAMConfigEncoder::encodeTag39(std::uint8_t value) {
  return writeByteEntry(zamtag::Tag39, value);
}
bool C_ZAMConfigEncoder::encodeTag27(const ZamFlowSettings& r) {
  return ZAM_ENTRY(zamtag::FlowSettings, encodeZamFlowSettings, r);
}
bool C_ZAMConfigEncoder::encodeTag24(const ZamTag24Settings& r) {
  return ZAM_ENTRY(zamtag::Tag24, encodeZamTag24, r);
}
bool C_ZAMConfigEncoder::encodeSettingsObjectBasedZAM(const SettingsObjectBasedZAM& r) {
  return ZAM_ENTRY(zamtag::SettingsObjectBasedZAM, encodeZamSettingsObjectBasedZAM, r);
}
bool C_ZAMConfigEncoder::encodeTag31(const ZamDeviceCapabilities& r) {
  return ZAM_ENTRY(zamtag::DeviceCapabilities, encodeZamDeviceCapabilities, r);
}
bool C_ZAMConfigEncoder::encodeSettingsBlockBasedVMD(const SettingsBlockBasedVMD& r) {
  return ZAM_ENTRY(zamtag::SettingsBlockBasedVMD, encodeZamSettingsBlockBasedVMD, r);
}
// The decoder takes columns and rows for a tag 1 entry from the record it fills, so whoever reads
// this entry must know the grid size already. The tag 18 entry below does not have that
// requirement.
bool C_ZAMConfigEncoder::encodeTag1(const ZamTamperSettings& r) {
  return ZAM_ENTRY(zamtag::TamperSettingsOld, encodeZamTamper1, r);
}
bool C_ZAMConfigEncoder::encodeTag18(const ZamTamperSettings& r) {
  return ZAM_ENTRY(zamtag::TamperSettings, encodeZamTamper18, r);
}
bool C_ZAMConfigEncoder::encodeCalibrationElements(const ZamCalibrationElementList& r) {
  return ZAM_ENTRY(zamtag::CalibrationElements, encodeZamCalibrationElements, r);
}
bool C_ZAMConfigEncoder::encodeSettingsCrowdAnalysis(const SettingsCrowdAnalysis& r) {
  return ZAM_ENTRY(zamtag::SettingsCrowdAnalysis, encodeZamSettingsCrowdAnalysis, r);
}
// Tag 77 has an encode function of its own and does not call the writers of the cell and polygon
// masks, so it adds one entry and not several.
bool C_ZAMConfigEncoder::encodeTag77(const ZamMasks& r) {
  return ZAM_ENTRY(zamtag::MasksCombined, encodeZamMasksBody, r);
}

#undef ZAM_ENTRY
