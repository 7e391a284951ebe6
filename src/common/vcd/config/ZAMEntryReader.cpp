/*
 * Tells whether stored entries can be decoded, by running the typed reader of each tag and keeping
 * only its verdict. An entry goes first through the switch for the newer tags, whose default
 * passes it on to the switch for the older ones, and a tag that neither lists counts as readable.
 * The block check walks the entries in order, applies the same test to each and stops at the first
 * refusal. Decoders are passed on as copies, so reading a payload does not disturb the walk.
 */
#include "common/vcd/config/ZAMEntryReader.h"

#include "common/vcd/config/ZAMConfigPayloadReaders.h"

namespace {

// Runs `read` on a record of type R over a copy of the decoder.
template <typename R, typename Read>
bool readAs(C_ZAMConfigDecoder decoder, Read&& read) {
  // The record exists only to give the reader somewhere to write; it is dropped on return. The
  // decoder parameter is taken by value because the readers need a decoder they can modify.
  R record;
  return read(decoder, record);
}

// A payload function over the entry's stream.
template <typename R, typename Read>
bool readPayloadAs(const C_ZAMConfigDecoder& decoder, Read&& read) {
  // For readers that are free functions over a payload stream rather than members of the decoder.
  // They get the stream of the current tag, so they see the payload without the decoder around it.
  C_VCDBitStreamReader stream = decoder.getTagStream();
  R record;
  return read(stream, record);
}

// Wraps a member reader in a lambda so that one template serves them all. R must be the type that
// the named reader fills, since the lambda passes the record by reference. The macro relies on a
// variable called decoder at the place of use, and it is undefined again after its last use.
#define READ(R, reader) readAs<R>(decoder, [](C_ZAMConfigDecoder& d, R& r) { return d.reader(r); })

// Tags of the generations before 6.x (and those they share with it).
bool readableUpTo6x(C_ZAMConfigDecoder& decoder) {
  switch (decoder.getTagId()) {
    // Both camera tags share one reader and one record type, so a change to that reader affects
    // the verdict on both.
    case zamtag::CameraParametersV1:
    case zamtag::CameraParameters: return READ(ZamCameraParameters, decodeCameraParameters);
    case zamtag::ImageArea: return READ(ImageArea, decodeImageArea);
    case zamtag::Tag3: return READ(ZamIdValuePair, decodeTag3);
    case zamtag::Tag4: return READ(ZamIdValuePair, decodeTag4);
    case zamtag::Tag5: return READ(ZamIdValuePair, decodeTag5);
    case zamtag::Tag6: return READ(ZamIdValuePair, decodeTag6);
    case zamtag::SettingsBlockBasedVMD: return READ(SettingsBlockBasedVMD, decodeSettingsBlockBasedVMD);
    case zamtag::AnalysisFlags: return READ(ZamAnalysisFlags, decodeTag9);
    case zamtag::LoiteringSettings: return READ(LoiterintSettings, decodeLoiteringSettings);
    case zamtag::Tag11: return READ(std::uint16_t, decodeTag11);
    case zamtag::Tag12: return READ(std::uint16_t, decodeTag12);
    case zamtag::Tag13: return READ(ZamTag13Settings, decodeTag13);
    // Only the nested block's own payload is fetched here, and the resulting stream is discarded.
    // The entries inside it are not walked by this function; to have them judged, pass the nested
    // block to zamBlockReadable.
    case zamtag::NestedBlock: return READ(C_VCDBitStreamReader, decodeNestedBlockData);
    case zamtag::ScriptRecord: return READ(ZamScriptRecord, decodeScriptTag);
    case zamtag::TamperSettings: return READ(ZamTamperSettings, decodeTag1Or18);
    case zamtag::ColorHistogramSettings:
      return READ(ZamColorHistogramSettings, decodeColorHistogramSettings);
    case zamtag::LineSettings: return READ(LineSettings, decodeLineSettings);
    case zamtag::TrackSettings: return READ(TrackSettings, decodeTrackSettings);
    case zamtag::ColorSettings: return READ(ZamColorSettings, decodeColorSettings);
    case zamtag::HSVHistogramSettings: return READ(HSVHistogramSettings, decodeHSVHistogramSettings);
    case zamtag::Tag24: return READ(ZamTag24Settings, decodeTag24);
    case zamtag::SettingsCrowdAnalysis: return READ(SettingsCrowdAnalysis, decodeSettingsCrowdAnalysis);
    case zamtag::FlowSettings: return READ(ZamFlowSettings, decodeTag27);
    case zamtag::FlowDetector: return READ(FlowDetector, decodeFlowDetector);
    case zamtag::DeviceCapabilities: return READ(ZamDeviceCapabilities, decodeTag31);
    case zamtag::CalibrationElements: return READ(ZamCalibrationElementList, decodeCalibrationElements);
    case zamtag::CrowdDensityEstimator: return READ(CrowdDensityEstimator, decodeCrowdDensityEstimator);
    case zamtag::CrowdDensityEstimatorSettings:
    case zamtag::CrowdFields2:
      return READ(ZamCrowdDensityEstimatorSettings, decodeZAMConfigCrowdDensityEstimatorSettings);
    case zamtag::Tag35: return READ(std::uint8_t, decodeTag35);
    case zamtag::Tag37: return READ(std::uint8_t, decodeTag37);
    case zamtag::CounterSettings:
      // This tag, like the motion detector and best face tags below, is decoded by a free
      // function, hence the payload form instead of READ.
      return readPayloadAs<ZAMConfig_CounterSettingsTag>(decoder, decodeZAMConfigCounterSettings);
    case zamtag::Tag39: return READ(std::uint8_t, decodeTag39);
    case zamtag::ConfigInfo: return READ(ZamConfigInfo, decodeTag54);
    case zamtag::MotionDetectorSettings:
      return readPayloadAs<ZamMotionDetectorSettings>(decoder, decodeZAMConfigMotionDetector);
    case zamtag::BestFaceDetector:
      return readPayloadAs<BestFaceDetector>(decoder, decodeZAMConfigBestFaceDetector);
    // Answering true here means that no typed reader objected, not that the payload was examined.
    // A new tag with a typed reader needs its own case, or its entries pass unread.
    default: return true;  // raw tags (7, 14, 15, 25, 28, 42, 49, 50), tag 1 and unknown ones
  }
}

// Tags of the 6.x generation and the rule records.
bool readableFrom6x(C_ZAMConfigDecoder& decoder) {
  // This switch is asked first and the older one only through its default, so a tag listed in both
  // would be decided here.
  switch (decoder.getTagId()) {
    case zamtag::Tag63: return READ(std::uint8_t, decodeTag63);
    case zamtag::Tag64: return READ(ZamTag64Settings, decodeTag64);
    case zamtag::Tag65: return READ(ZamTag65Settings, decodeTag65);
    case zamtag::Tag66: return READ(ZamTag66Settings, decodeTag66);
    case zamtag::MasksCells: return READ(SensitivityMask, decodeSensitivityMask);
    case zamtag::MasksPolygons: return READ(ZamPolygonList, decodeTag68);
    case zamtag::Tag69: return READ(ZamTag69Settings, decodeTag69);
    case zamtag::Tag70: return READ(std::uint8_t, decodeTag70);
    case zamtag::Tag71: return READ(std::uint8_t, decodeTag71);
    case zamtag::Tag72: return READ(std::uint8_t, decodeTag72);
    case zamtag::TamperSettingsPolygons: return READ(ZamTamperPolygonSettings, decodeTag73);
    case zamtag::SettingsObjectBasedZAM: return READ(SettingsObjectBasedZAM, decodeSettingsObjectBasedZAM);
    case zamtag::LensSettings: return READ(ZamLensSettings, decodeTag76);
    case zamtag::MasksCombined: return READ(ZamMasks, decodeTag77);
    case zamtag::TamperSettingsCombined: return READ(ZamTamperCombinedSettings, decodeTag78);
    case zamtag::Tag79: return READ(ZamTag79Settings, decodeTag79);
    // Tag 80 has its own reader but fills the same record type as tag 79.
    case zamtag::Tag80: return READ(ZamTag79Settings, decodeTag80);
    case zamtag::Tag81: return READ(ZamTag81List, decodeTag81);
    case zamtag::RuleRecord4096: return READ(ZamRuleRecord, decodeTag4096);
    case zamtag::RuleRecord4097: return READ(ZamRuleRecord, decodeTag4097);
    // Newer blocks still carry older tags, so an unlisted tag is not accepted yet but handed to
    // the older switch.
    default: return readableUpTo6x(decoder);
  }
}

}  // namespace

bool zamEntryReadable(const C_ZAMConfigDecoder& current) {
  C_ZAMConfigDecoder decoder = current;  // the readers consume their copy only
  return readableFrom6x(decoder);
}

#undef READ

bool zamBlockReadable(const std::uint8_t* block, std::uint32_t length, std::uint16_t* failedTag) {
  C_ZAMConfigDecoder decoder;
  // A buffer in which the decoder finds no entry counts as readable, so true does not prove that
  // the block holds anything.
  if (!decoder.setBuffer(block, length)) return true;  // no entries
  for (; decoder.isTagValid(); decoder.nextTag()) {
    if (!zamEntryReadable(decoder)) {
      // Written only on a refusal: after a true result the caller's variable keeps its old value.
      // With entries 9, 68 and 73 of which 68 is refused, it receives 68 and entry 73 is never
      // read.
      if (failedTag) *failedTag = decoder.getTagId();
      return false;
    }
  }
  return true;
}
