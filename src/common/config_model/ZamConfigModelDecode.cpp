// Decoding the configuration model from its analysis and rule-script blocks.
#include <cstring>

#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"

namespace {

// Bit 29 of the first word of the capability flags.
constexpr std::uint32_t kCapabilityFlag2Bit = 1u << 29;

// A nested block (tag 16) inside a container is no entry of it: written back, it would make the
// block read as a compound block whose parts replace the containers.
bool isStructural(std::uint16_t tag) { return tag == zamtag::NestedBlock; }

// Copies the payload, so the stored entry stays valid when the container's block is later replaced
// or rewritten.
std::vector<std::uint8_t> payloadOf(C_ZAMConfigDecoder& decoder) {
  const C_VCDBitStreamReader payload = decoder.getTagStream();
  const std::uint8_t* data = payload.getCurrentPointer();
  return std::vector<std::uint8_t>(data, data + decoder.getTagLength());
}

// Walks a block by its used length: handle(decoder) for every entry.
template <typename Handle>
void walkBlock(const C_ZAMContainer& container, Handle&& handle) {
  // The walk ends at the first entry that is not valid, and entries behind it are not handled.
  // What a reader makes of a payload does not stop it.
  C_ZAMConfigDecoder decoder;
  bool more = decoder.setBuffer(container.getBlock(), container.getUsedLength());
  while (more && decoder.isTagValid()) {
    handle(decoder);
    more = decoder.nextTag();
  }
}

}  // namespace

// The order matters: the version sets the image format, the analysis entries may change the image
// size, and the document is built last from that size, the seen tags and the script record. The
// decoded records are not cleared first, so a record belongs to the current blocks only if its tag
// is seen.
bool C_ZamConfigModel::decode() {
  m_decoded = 1;
  m_seenTags.clear();
  m_version = m_split.getVersion();
  m_imageFormat.setConfigVersion(m_version);
  m_imageWidth = static_cast<std::uint16_t>(m_imageFormat.getWidth());
  m_imageHeight = static_cast<std::uint16_t>(m_imageFormat.getHeight());
  decodeAnalysisBlock();
  // Camera, block-motion and crowd entries pass their image size to the format during the walk, so
  // the size is read again here. A tag 75 takes precedence: if it says 640 by 480 and a later
  // camera record 320 by 240, the model keeps 640 by 480.
  if (seen(zamtag::SettingsObjectBasedZAM) == 0) {
    m_imageWidth = static_cast<std::uint16_t>(m_imageFormat.getWidth());
    m_imageHeight = static_cast<std::uint16_t>(m_imageFormat.getHeight());
  }
  // Cleared first because loadDefaultScript may return without touching it; the script of the last
  // configuration would otherwise remain.
  m_scriptRecord = StoredScriptRecord{};
  loadDefaultScript();
  decodeScriptBlock();
  decodeDocument();
  return true;
}

void C_ZamConfigModel::decodeAnalysisBlock() {
  m_rawEntries.clear();
  walkBlock(m_split.container(C_ZAMSplitConfig::kAnalysis), [this](C_ZAMConfigDecoder& decoder) {
    // Marked before the entry is decoded, so that a refused calibration list can take the mark
    // back. When a tag occurs twice, the later raw payload replaces the earlier one.
    m_seenTags[decoder.getTagId()] = kSeenInAnalysis;
    decodeAnalysisEntry(decoder);
  });
}

bool C_ZamConfigModel::decodePlainRecord(C_ZAMConfigDecoder& decoder) {
  ZamModelRecords& r = m_records;
  switch (decoder.getTagId()) {
    case zamtag::TamperSettingsOld:
      // The old tamper tag stores no grid: its cells lie on the grid of the version. Cells that
      // do not fill that grid are not read; the record then holds the head alone, as written.
      setGridOfVersion(r.tamper.mask);
      if (!decoder.decodeTag1Or18(r.tamper)) r.tamper.mask.columns = r.tamper.mask.rows = 0;
      return true;
    case zamtag::TamperSettings: decoder.decodeTag1Or18(r.tamper); return true;
    case zamtag::TamperSettingsPolygons: decoder.decodeTag73(r.tamperPolygons); return true;
    case zamtag::TamperSettingsCombined: decoder.decodeTag78(r.tamperCombined); return true;
    case zamtag::AnalysisFlags: decoder.decodeTag9(r.analysisFlags); return true;
    case zamtag::Tag24: decoder.decodeTag24(r.tag24); return true;
    case zamtag::FlowSettings: decoder.decodeTag27(r.flow); return true;
    case zamtag::Tag35: decoder.decodeTag35(r.tag35); return true;
    case zamtag::Tag37: decoder.decodeTag37(r.tag37); return true;
    case zamtag::Tag39: decoder.decodeTag39(r.tag39); return true;
    case zamtag::CrowdDensityEstimatorSettings:
    case zamtag::CrowdFields2: decoder.decodeZAMConfigCrowdDensityEstimatorSettings(r.crowdFields); return true;
    case zamtag::Tag64: decoder.decodeTag64(r.tag64); return true;
    case zamtag::Tag65: decoder.decodeTag65(r.tag65); return true;
    case zamtag::Tag66: decoder.decodeTag66(r.tag66); return true;
    case zamtag::Tag69: decoder.decodeTag69(r.tag69); return true;
    case zamtag::Tag70: decoder.decodeTag70(r.tag70); return true;
    case zamtag::Tag71: decoder.decodeTag71(r.tag71); return true;
    case zamtag::Tag72: decoder.decodeTag72(r.tag72); return true;
    case zamtag::MasksCells:
      // The readers of the cell and polygon tags get only their part of the shared record, so the
      // kind is set here; the reader of the combined tag gets the whole record.
      r.masks.kind = 0;
      decoder.decodeSensitivityMask(r.masks.mask);
      return true;
    case zamtag::MasksPolygons:
      r.masks.kind = 1;
      decoder.decodeTag68(r.masks.polygons);
      return true;
    case zamtag::MasksCombined: decoder.decodeTag77(r.masks); return true;
    default: return false;
  }
}

void C_ZamConfigModel::setGridOfVersion(SensitivityMask& mask) const {
  // Uses a fresh format, since earlier entries may have given m_imageFormat another image size and
  // this grid must follow the version alone.
  C_VCDImageFormat format;
  format.setConfigVersion(m_version);
  std::uint8_t grid[kZamMaskHeaderSize];
  format.getGridHeader(grid);
  mask.setHeader(grid);
}

// Handles the entries that do more than fill their record: they also set the image size, a derived
// flag or the raw copy.
void C_ZamConfigModel::decodeAnalysisEntry(C_ZAMConfigDecoder& decoder) {
  if (decodePlainRecord(decoder)) return;
  ZamModelRecords& r = m_records;
  const std::uint16_t tag = decoder.getTagId();
  switch (tag) {
    case zamtag::CameraParametersV1:
    case zamtag::CameraParameters:
      decoder.decodeCameraParameters(r.camera);
      m_imageFormat.setImageSize(r.camera.imageWidth, r.camera.imageHeight);
      break;
    case zamtag::SettingsBlockBasedVMD:
      decoder.decodeSettingsBlockBasedVMD(r.blockMotion);
      // Empty is tested before full, so a mask that answers yes to both counts as empty.
      m_blockMotionMode = r.blockMotion.mask.isEmpty()
                              ? kMotionMaskEmpty
                              : (r.blockMotion.mask.isFull() ? kMotionMaskFull : kMotionMaskPartial);
      m_imageFormat.setImageSize(r.blockMotion.imageWidth, r.blockMotion.imageHeight);
      break;
    case zamtag::SettingsCrowdAnalysis:
      decoder.decodeSettingsCrowdAnalysis(r.crowdAnalysis);
      m_imageFormat.setImageSize(r.crowdAnalysis.imageWidth, r.crowdAnalysis.imageHeight);
      break;
    case zamtag::DeviceCapabilities:
      m_rawEntries[tag] = payloadOf(decoder);
      decoder.decodeTag31(r.capabilities);
      m_capabilityFlag2 = (r.capabilities.words[0] & kCapabilityFlag2Bit) != 0 ? 1 : 0;
      break;
    case zamtag::CalibrationElements:
      // The mark becomes 0 instead of being erased; seen() returns 0 in both cases, so the refused
      // list counts as absent.
      if (!decoder.decodeCalibrationElements(r.calibration)) m_seenTags[tag] = 0;
      break;
    case zamtag::SettingsObjectBasedZAM:
      decoder.decodeSettingsObjectBasedZAM(r.imageSize);
      m_imageWidth = r.imageSize.imageWidth;
      m_imageHeight = r.imageSize.imageHeight;
      m_imageFormat.setImageSize(r.imageSize.imageWidth, r.imageSize.imageHeight);
      break;
    case zamtag::LensSettings:
      // The raw copy keeps the switches as stored, even when the seventh is set in the record
      // below.
      m_rawEntries[tag] = payloadOf(decoder);
      decoder.decodeTag76(r.lens);
      // A zero lens value under the first switch also sets the seventh switch.
      if (r.lens.switches[0] && (r.lens.lens[0] == 0 || r.lens.lens[1] == 0)) r.lens.switches[6] = 1;
      break;
    default:
      if (!isStructural(tag)) m_rawEntries[tag] = payloadOf(decoder);
      break;
  }
}

// Without a folder or a reader the record stays empty. A reader that finds nothing leaves a length
// of 0, with language and encoding already set.
void C_ZamConfigModel::loadDefaultScript() {
  if (m_defaultScriptFolder.empty() || !m_readDefaultScript) return;
  m_scriptRecord.language = kRuleLanguage;
  m_scriptRecord.encoding = kStoredRaw;
  const unsigned int read =
      m_readDefaultScript(m_defaultScriptFolder, m_version, m_scriptRecord.data, kZamScriptDataMax);
  // Limited to the room of the data before it is narrowed to 16 bits, so the length never exceeds
  // the buffer.
  m_scriptRecord.dataLength = static_cast<std::uint16_t>(read < kZamScriptDataMax ? read : kZamScriptDataMax);
}

void C_ZamConfigModel::decodeScriptBlock() {
  m_scriptRawEntries.clear();
  invalidateChecksum();
  walkBlock(m_split.container(C_ZAMSplitConfig::kRuleScript), [this](C_ZAMConfigDecoder& decoder) {
    const std::uint16_t tag = decoder.getTagId();
    // Adds to the mark of the analysis block: a tag in both blocks ends with 1 | 2 = 3, one found
    // only here with 0 | 2 = 2.
    m_seenTags[tag] = static_cast<std::uint8_t>(m_seenTags[tag] | kSeenInScript);
    switch (tag) {
      case zamtag::CameraParametersV1:
      // This block is walked second, so its camera record replaces the one of the analysis block.
      // The image size is not taken from it.
      case zamtag::CameraParameters: decoder.decodeCameraParameters(m_records.camera); break;
      case zamtag::ScriptRecord: {
        const std::vector<std::uint8_t> payload = payloadOf(decoder);
        // The digest covers the payload as stored, not the decoded script.
        md5Buffer(payload.data(), payload.size(), m_digest);
        // Drops the default script completely, so none of it remains behind a shorter stored one.
        m_scriptRecord = StoredScriptRecord{};
        decoder.decodeScriptTag(m_scriptRecord);
        break;
      }
      case zamtag::CrowdDensityEstimatorSettings:
        decoder.decodeZAMConfigCrowdDensityEstimatorSettings(m_records.crowdFields);
        break;
      default:
        if (!isStructural(tag)) m_scriptRawEntries[tag] = payloadOf(decoder);
        break;
    }
  });
}

// Builds a new document, so nothing of the previous script carries over. Only a script tag in the
// script block fills it: a mark of 1, from the analysis block alone, fails the test, and a default
// script then stays in m_scriptRecord without reaching the document.
void C_ZamConfigModel::decodeDocument() {
  RuleScriptDocument document(m_imageWidth, m_imageHeight);
  if (seen(zamtag::ScriptRecord) & kSeenInScript) {
    document.setStoredScript(m_scriptRecord);
    // Without a frame of its own, a 6.x script is written in normalised coordinates.
    if (isGeneration6x(m_version) && !document.hasResolution()) {
      document.setResolution(kNormalisedFrame, kNormalisedFrame);
    }
  }
  m_document = document;
}

// Only this method clears the pending flag. After a direct call of decode it is still set, and the
// next call here decodes again over any records changed in between.
void C_ZamConfigModel::decodeIfPending() {
  if (!m_decodePending) return;
  m_decodePending = 0;
  decode();
}

bool C_ZamConfigModel::isGeneration6x(std::uint32_t version) {
  // The revision limits are inclusive: revision 6 of the Flow family belongs to the generation,
  // revision 5 does not.
  switch (zamFamily(version)) {
    case zamfamily::Torvex6: return true;
    case zamfamily::Torvex5: return zamRevision(version) >= 3;
    case zamfamily::Flow: return zamRevision(version) >= 6;
    case zamfamily::Motion: return zamRevision(version) >= 10;
    default: return false;
  }
}
