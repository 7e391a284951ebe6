/*
 * Walks a block made of a version followed by tag, length and payload entries, and hands the
 * current payload to the decode function for its record type. setBuffer starts the walk and
 * nextTag advances it; they set the id, length and payload reader that the decode methods share.
 * While a payload is being read, m_blockReader already stands behind that entry, so nothing a
 * decode method does to m_tagReader shifts the walk. The first and last groups of decode methods
 * refuse a wrong tag id themselves; the middle group leaves that check to the caller.
 */
#include "common/vcd/config/ZAMConfigDecoder.h"

#include <cstring>

#include "common/util/VCDAlloc.h"

C_ZAMConfigDecoder_Base::~C_ZAMConfigDecoder_Base() = default;

// Being noexcept, this form may return null, and the new expression then skips the constructor and
// yields null. The name and number passed here must stay the same as in operator delete.
void* C_ZAMConfigDecoder::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  return vcdMalloc("ZAMConfigDecoder", 54, static_cast<unsigned int>(size),
                   kVcdAllocDefaultAlignment, kVcdAllocKindCore, kVcdAllocFlagsCore);
}

// Builds on the nothrow form so that both take memory from the same allocator. The throw is needed
// because a plain new expression does not test for null before it runs the constructor.
void* C_ZAMConfigDecoder::operator new(std::size_t size) {
  void* memory = operator new(size, std::nothrow);
  if (!memory) throw std::bad_alloc();
  return memory;
}

void C_ZAMConfigDecoder::operator delete(void* pointer) noexcept {
  vcdFree("ZAMConfigDecoder", 54, pointer);
}

// Uses the nothrow form, so a failed allocation reaches the caller as null and not as an
// exception.
C_ZAMConfigDecoder* make_ZAMConfigDecoder() { return new (std::nothrow) C_ZAMConfigDecoder(); }

// ---------------------------------------------------------------------------------------------
// The walk.

bool C_ZAMConfigDecoder::setBuffer(const C_VCDBitStreamReader& stream) {
  // The old entry's state is wiped before the version is read, so a block too short for a version
  // leaves no entry of an earlier block behind.
  m_blockReader = stream;
  m_tagReader.clear();
  m_tagValid = false;
  m_tagId = 0;
  m_tagLength = 0;
  if (!m_blockReader.readU32(m_version)) return false;
  // A block holding only a version and the end entry also gives false here, although m_version has
  // been read. Callers that accept an empty configuration therefore cannot take false alone as a
  // sign of damage.
  return nextTag();
}

bool C_ZAMConfigDecoder::nextTag() {
  // Cleared first, so each early return below leaves the decoder without a current entry. m_tagId
  // is not reset on the two failure paths and keeps its earlier value, so isTagValid, not the id,
  // tells whether an entry exists.
  m_tagValid = false;
  m_tagReader.clear();
  std::uint16_t tag = 0;
  std::uint16_t length = 0;
  // The header is parsed on a copy and m_blockReader is replaced only once the whole entry is
  // known to fit. After a failure the block reader still stands at the entry that could not be
  // read, and calling again fails in the same way.
  C_VCDBitStreamReader header = m_blockReader;
  if (!header.readU16(tag) || !header.readU16(length)) {
    m_tagLength = 0;
    return false;
  }
  // The length comes from the data and is checked against what is left: a length of 10 with 9
  // bytes remaining is refused, with 10 remaining it is accepted.
  if (header.getRemainingBytes() < length) {
    m_tagLength = 0;
    return false;
  }
  m_tagId = tag;
  m_tagLength = length;
  // Limits the payload reader to this entry's bytes. It has to be attached before skipBytes, which
  // moves the current pointer on to the next entry. An entry with tag 35 and length 1 takes 5
  // bytes: the payload reader gets the last one and the block reader ends up behind it.
  m_tagReader.attach(header.getCurrentPointer(), length);
  header.skipBytes(length);
  m_blockReader = header;
  // Both fields must be zero to end the walk, because tag 0 with a non-zero length is an ordinary
  // entry holding old camera parameters. The block reader has already moved past the end entry, so
  // a further call would parse whatever bytes follow; callers stop at the first false.
  if (tag == 0 && length == 0) return false;
  m_tagValid = true;
  return true;
}

// ---------------------------------------------------------------------------------------------
// Readers that demand a tag.

bool C_ZAMConfigDecoder::decodeSettingsBlockBasedVMD(SettingsBlockBasedVMD& out) {
  return m_tagId == zamtag::SettingsBlockBasedVMD &&
         decodeZamSettingsBlockBasedVMD(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeCameraParameters(ZamCameraParameters& out) {
  if (m_tagId == zamtag::CameraParameters) return decodeZamCameraParameters36(m_tagReader, out);
  // The end entry also leaves the id at 0, so this branch can be reached with an empty payload
  // unless the caller has checked isTagValid.
  if (m_tagId == zamtag::CameraParametersV1) return decodeZamCameraParametersV1(m_tagReader, out);
  return false;
}

bool C_ZAMConfigDecoder::decodeSettingsCrowdAnalysis(SettingsCrowdAnalysis& out) {
  return m_tagId == zamtag::SettingsCrowdAnalysis &&
         decodeZamSettingsCrowdAnalysis(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeNestedBlock(C_VCDBitStreamReader& out, std::uint8_t& subType) {
  if (m_tagId != zamtag::NestedBlock) return false;
  // An empty payload fails here. A payload of one byte succeeds and yields an empty nested stream.
  if (!m_tagReader.readU8(subType)) return false;
  // Attach before skipping, since the skip moves the pointer that is used here. A 9-byte payload
  // gives a stream of 8 bytes.
  out.attach(m_tagReader.getCurrentPointer(), m_tagReader.getRemainingBytes());
  // Marks the payload as used up, so getTagStream gives an empty stream afterwards.
  m_tagReader.skipBytes(m_tagReader.getRemainingBytes());
  return true;
}

bool C_ZAMConfigDecoder::decodeNestedBlockData(C_VCDBitStreamReader& out) {
  // The sub-type is still read, so a payload without that byte fails here too.
  std::uint8_t subType = 0;
  return decodeNestedBlock(out, subType);
}

bool C_ZAMConfigDecoder::decodeScriptHeader(std::uint8_t& language, std::uint16_t& value,
                                            std::uint8_t& encoding, C_VCDBitStreamReader& out) {
  if (m_tagId != zamtag::ScriptRecord) return false;
  // The fixed part takes 1 + 2 + 1 = 4 bytes, so a 10-byte payload leaves 6 bytes for out. If a
  // read fails, the fields read before it keep their new values.
  if (!m_tagReader.readU8(language) || !m_tagReader.readU16(value) ||
      !m_tagReader.readU8(encoding)) {
    return false;
  }
  out.attach(m_tagReader.getCurrentPointer(), m_tagReader.getRemainingBytes());
  m_tagReader.skipBytes(m_tagReader.getRemainingBytes());
  return true;
}

bool C_ZAMConfigDecoder::decodeScriptTag(ZamScriptRecord& out) {
  C_VCDBitStreamReader data;
  if (!decodeScriptHeader(out.language, out.value, out.encoding, data)) return false;
  const std::uint32_t length = data.getRemainingBytes();
  // Must come before readBytes, because it bounds the copy into out.data. With the limit of 2000,
  // a payload of 2004 bytes is accepted and one of 2005 is refused. On refusal the three header
  // fields are already set and the payload is used up, while dataLength is untouched.
  if (length > kZamScriptDataMax) return false;
  out.dataLength = static_cast<std::uint16_t>(length);
  return data.readBytes(out.data, length);
}

bool C_ZAMConfigDecoder::decodeLineSettings(LineSettings& out) {
  return m_tagId == zamtag::LineSettings && decodeZAMConfigLineSettings(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeLoiteringSettings(LoiterintSettings& out) {
  return m_tagId == zamtag::LoiteringSettings &&
         decodeZAMConfigLoiteringSettings(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeImageArea(ImageArea& out) {
  return m_tagId == zamtag::ImageArea && decodeZAMConfigImageArea(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeFlowDetector(FlowDetector& out) {
  return m_tagId == zamtag::FlowDetector && decodeZAMConfigFlowDetector(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeTrackSettings(TrackSettings& out) {
  return m_tagId == zamtag::TrackSettings && decodeZAMConfigTrackSettings(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeTag13(ZamTag13Settings& out) {
  return m_tagId == zamtag::Tag13 && decodeZamTag13(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeColorHistogramSettings(ZamColorHistogramSettings& out) {
  return m_tagId == zamtag::ColorHistogramSettings &&
         decodeZamColorHistogramSettings(m_tagReader, out);
}

// Tags 3 to 6 share one payload layout and one record type. The tag is not passed on to the decode
// function, so the caller has to remember which of the four it asked for.
bool C_ZAMConfigDecoder::decodeTag3(ZamIdValuePair& out) {
  return m_tagId == zamtag::Tag3 && decodeZamIdValuePair(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag4(ZamIdValuePair& out) {
  return m_tagId == zamtag::Tag4 && decodeZamIdValuePair(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag5(ZamIdValuePair& out) {
  return m_tagId == zamtag::Tag5 && decodeZamIdValuePair(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag6(ZamIdValuePair& out) {
  return m_tagId == zamtag::Tag6 && decodeZamIdValuePair(m_tagReader, out);
}

// Needs two payload bytes; further ones are ignored, as nextTag does not depend on how much was
// read.
bool C_ZAMConfigDecoder::decodeTag11(std::uint16_t& out) {
  return m_tagId == zamtag::Tag11 && m_tagReader.readU16(out);
}
bool C_ZAMConfigDecoder::decodeTag12(std::uint16_t& out) {
  return m_tagId == zamtag::Tag12 && m_tagReader.readU16(out);
}

bool C_ZAMConfigDecoder::decodeTag4096(ZamRuleRecord& out) {
  return m_tagId == zamtag::RuleRecord4096 && decodeZamRuleRecord(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag4097(ZamRuleRecord& out) {
  return m_tagId == zamtag::RuleRecord4097 && decodeZamRuleRecord(m_tagReader, out);
}

// ---------------------------------------------------------------------------------------------
// Readers of whatever the current payload is.

bool C_ZAMConfigDecoder::decodeZAMConfigCrowdDensityEstimatorSettings(
    ZamCrowdDensityEstimatorSettings& out) {
  // The leading :: is required: without it the name would find this member, which hides the free
  // function. The last argument is true for tag 34 and false for tag 74, whose payload goes
  // through the same function.
  return ::decodeZAMConfigCrowdDensityEstimatorSettings(
      m_tagReader, out, m_tagId == zamtag::CrowdDensityEstimatorSettings);
}

// With no tag check, a call on the wrong entry reads that entry's bytes in this layout and may
// even return true if they happen to fit.
bool C_ZAMConfigDecoder::decodeTag64(ZamTag64Settings& out) {
  return decodeZamTag64(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag65(ZamTag65Settings& out) {
  return decodeZamTag65(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag66(ZamTag66Settings& out) {
  return decodeZamTag66(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeSensitivityMask(SensitivityMask& out) {
  return decodeZamSensitivityMask(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag68(ZamPolygonList& out) {
  return decodeZamPolygonList(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag77(ZamMasks& out) {
  return decodeZamMasksBody(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag69(ZamTag69Settings& out) {
  return decodeZamTag69(m_tagReader, out);
}
// Takes the byte as it stands, unlike tags 71 and 63, which go through decode functions of their
// own.
bool C_ZAMConfigDecoder::decodeTag70(std::uint8_t& out) { return m_tagReader.readU8(out); }
bool C_ZAMConfigDecoder::decodeTag71(std::uint8_t& out) {
  return decodeZamTag71(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag72(std::uint8_t& out) { return m_tagReader.readU8(out); }
// For example, a stored 133 is kept as 5, while 129 becomes 1 and is refused.
bool C_ZAMConfigDecoder::decodeTag63(std::uint8_t& out) {
  return decodeZamTag63(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag73(ZamTamperPolygonSettings& out) {
  return decodeZamTamper73(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag78(ZamTamperCombinedSettings& out) {
  return decodeZamTamper78(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeSettingsObjectBasedZAM(SettingsObjectBasedZAM& out) {
  return decodeZamSettingsObjectBasedZAM(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag79(ZamTag79Settings& out) {
  return decodeZamTag79(m_tagReader, out);
}
// Same record and layout as tag 79, so a change to decodeZamTag79 affects both tags.
bool C_ZAMConfigDecoder::decodeTag80(ZamTag79Settings& out) {
  return decodeZamTag79(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag81(ZamTag81List& out) {
  return decodeZamTag81(m_tagReader, out);
}
bool C_ZAMConfigDecoder::decodeTag76(ZamLensSettings& out) {
  return decodeZamLensSettings(m_tagReader, out);
}

// ---------------------------------------------------------------------------------------------
// Non-virtual readers.

bool C_ZAMConfigDecoder::decodeTag1Or18(ZamTamperSettings& out) {
  if (m_tagId == zamtag::TamperSettings) return decodeZamTamper18(m_tagReader, out);
  // Here out is input as well: its columns and rows must be set before the call, for instance by
  // the caller.
  if (m_tagId == zamtag::TamperSettingsOld) return decodeZamTamper1(m_tagReader, out);
  return false;
}

bool C_ZAMConfigDecoder::decodeTag9(ZamAnalysisFlags& out) {
  return m_tagId == zamtag::AnalysisFlags && decodeZamAnalysisFlags(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeTag24(ZamTag24Settings& out) {
  return m_tagId == zamtag::Tag24 && decodeZamTag24(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeTag27(ZamFlowSettings& out) {
  return m_tagId == zamtag::FlowSettings && decodeZamFlowSettings(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeTag31(ZamDeviceCapabilities& inout) {
  return m_tagId == zamtag::DeviceCapabilities && decodeZamDeviceCapabilities(m_tagReader, inout);
}

bool C_ZAMConfigDecoder::decodeCalibrationElements(ZamCalibrationElementList& out) {
  return m_tagId == zamtag::CalibrationElements && decodeZamCalibrationElements(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeColorSettings(ZamColorSettings& out) {
  return m_tagId == zamtag::ColorSettings && decodeZAMConfigColorSettings(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeHSVHistogramSettings(HSVHistogramSettings& out) {
  return m_tagId == zamtag::HSVHistogramSettings &&
         decodeZAMConfigHSVHistogramSettings(m_tagReader, out);
}

bool C_ZAMConfigDecoder::decodeCrowdDensityEstimator(CrowdDensityEstimator& out) {
  return m_tagId == zamtag::CrowdDensityEstimator &&
         decodeZAMConfigCrowdDensityEstimator(m_tagReader, out);
}

// Fails on another tag or an empty payload. It applies no range check, so values from 0 to 255 all
// pass.
bool C_ZAMConfigDecoder::readByteOfTag(std::uint16_t tag, std::uint8_t& out) {
  return m_tagId == tag && m_tagReader.readU8(out);
}
bool C_ZAMConfigDecoder::decodeTag35(std::uint8_t& out) { return readByteOfTag(zamtag::Tag35, out); }
bool C_ZAMConfigDecoder::decodeTag37(std::uint8_t& out) { return readByteOfTag(zamtag::Tag37, out); }
bool C_ZAMConfigDecoder::decodeTag39(std::uint8_t& out) { return readByteOfTag(zamtag::Tag39, out); }

bool C_ZAMConfigDecoder::decodeTag54(ZamConfigInfo& out) {
  return m_tagId == zamtag::ConfigInfo && decodeZamConfigInfo(m_tagReader, out);
}
