// Encoding the configuration model back into its analysis and rule-script blocks. Both blocks
// are written into scratch buffers and take the containers' place only when every entry was
// written.
#include <cstring>

#include "common/vcd/config/ZAMCheckerTables.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMConfigPayloadWriters.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"

namespace {

// True when the version's checker table allows the tag in the analysis block.
bool versionAllows(std::uint32_t version, std::uint16_t tag) {
  return zamVersionAllowsAnalysisTag(version, tag, false);
}

bool writeRawEntries(C_ZAMConfigEncoder& encoder,
                     const std::map<std::uint16_t, std::vector<std::uint8_t>>& entries) {
  bool ok = true;
  for (const auto& [tag, payload] : entries) {
    ok = encoder.writeTag(tag, payload.data(), static_cast<std::uint32_t>(payload.size())) && ok;
  }
  return ok;
}

}  // namespace

bool C_ZamConfigModel::encode() {
  std::uint8_t analysis[kZamBlockSize] = {};
  std::uint8_t script[kZamBlockSize] = {};
  const CameraEntries camera = cameraEntries();
  if (!encodeAnalysisBlock(analysis, camera)) return false;
  const bool hasScript = (seen(zamtag::ScriptRecord) & kSeenInScript) != 0;
  if (hasScript && !encodeScriptBlock(script, camera)) return false;
  std::memcpy(m_split.getBlock(C_ZAMSplitConfig::kAnalysis), analysis, sizeof analysis);
  if (hasScript) std::memcpy(m_split.getBlock(C_ZAMSplitConfig::kRuleScript), script, sizeof script);
  return true;
}

bool C_ZamConfigModel::encodeIfPending() {
  if (!m_encodePending) return true;
  m_encodePending = 0;
  return encode();
}

bool C_ZamConfigModel::encodeMasks(C_ZAMConfigEncoder& encoder) {
  const ZamMasks& masks = m_records.masks;
  if (isSeen(zamtag::MasksCombined)) return encoder.encodeTag77(masks);
  bool ok = true;
  const bool cells = isSeen(zamtag::MasksCells);
  if (cells) ok = encoder.encodeSensitivityMask(masks.mask);
  // Both variants stay where the version holds them side by side.
  const bool bothAllowed =
      versionAllows(m_version, zamtag::MasksCells) && versionAllows(m_version, zamtag::MasksPolygons);
  if (isSeen(zamtag::MasksPolygons) && (!cells || bothAllowed)) {
    ok = encoder.encodeTag68(masks.polygons) && ok;
  }
  return ok;
}

bool C_ZamConfigModel::encodeTamper(C_ZAMConfigEncoder& encoder) {
  const ZamModelRecords& r = m_records;
  if (isSeen(zamtag::TamperSettingsCombined)) return encoder.encodeTag78(r.tamperCombined);
  if (isSeen(zamtag::TamperSettingsPolygons)) return encoder.encodeTag73(r.tamperPolygons);
  if (isSeen(zamtag::TamperSettings)) return encoder.encodeTag18(r.tamper);
  if (isSeen(zamtag::TamperSettingsOld)) return encoder.encodeTag1(r.tamper);
  return true;
}

C_ZamConfigModel::CameraEntries C_ZamConfigModel::cameraEntries() const {
  CameraEntries entries{m_records.camera, m_records.camera};
  if (!isSeen(zamtag::CameraParametersV1) || !isSeen(zamtag::CameraParameters)) return entries;
  // Both entries go out from the one record, and a block read back takes the scales of the
  // entry it reads last. Tag 0 carries the scales through focal values, which give only some
  // scales: both entries take the scales that tag 0 reads back as. Scales that no focal values
  // stand for stay in tag 36 alone; tag 0 goes out without focal values, which read back leave
  // the scales to tag 36.
  if (zamScalesThroughFocalValues(entries.tag0)) {
    entries.tag36 = entries.tag0;
  } else {
    entries.tag0.horizontalScale = entries.tag0.verticalScale = 0;
  }
  return entries;
}

bool C_ZamConfigModel::encodeAnalysisBlock(std::uint8_t* block, const CameraEntries& camera) {
  C_ZAMConfigEncoder encoder(block, kZamBlockSize);
  bool ok = encoder.beginConfiguration(m_version);
  const ZamModelRecords& r = m_records;
  // Each writer only for a tag that was seen, in the order the block carries them.
  auto write = [&](std::uint16_t tag, auto&& writer) {
    if (isSeen(tag)) ok = writer() && ok;
  };
  write(zamtag::SettingsObjectBasedZAM, [&] { return encoder.encodeSettingsObjectBasedZAM(r.imageSize); });
  ok = encodeMasks(encoder) && ok;
  write(zamtag::CameraParametersV1, [&] { return encoder.encodeCameraParametersV1(camera.tag0); });
  write(zamtag::CameraParameters, [&] { return encoder.encodeCameraParameters(camera.tag36); });
  write(zamtag::Tag37, [&] { return encoder.encodeTag37(r.tag37); });
  write(zamtag::AnalysisFlags, [&] { return encoder.encodeTag9(r.analysisFlags); });
  write(zamtag::SettingsBlockBasedVMD, [&] { return encoder.encodeSettingsBlockBasedVMD(r.blockMotion); });
  write(zamtag::Tag72, [&] { return encoder.encodeTag72(r.tag72); });
  write(zamtag::FlowSettings, [&] { return encoder.encodeTag27(r.flow); });
  write(zamtag::SettingsCrowdAnalysis, [&] { return encoder.encodeSettingsCrowdAnalysis(r.crowdAnalysis); });
  write(zamtag::CrowdDensityEstimatorSettings,
        [&] { return encoder.encodeZAMConfigCrowdDensityEstimatorSettings(r.crowdFields); });
  write(zamtag::CrowdFields2, [&] { return encoder.encodeTag74(r.crowdFields); });
  write(zamtag::Tag24, [&] { return encoder.encodeTag24(r.tag24); });
  write(zamtag::Tag39, [&] { return encoder.encodeTag39(r.tag39); });
  write(zamtag::CalibrationElements, [&] { return encoder.encodeCalibrationElements(r.calibration); });
  ok = encodeTamper(encoder) && ok;
  write(zamtag::Tag35, [&] { return encoder.encodeTag35(r.tag35); });
  write(zamtag::Tag64, [&] { return encoder.encodeTag64(r.tag64); });
  write(zamtag::Tag65, [&] { return encoder.encodeTag65(r.tag65); });
  write(zamtag::Tag66, [&] { return encoder.encodeTag66(r.tag66); });
  write(zamtag::Tag69, [&] { return encoder.encodeTag69(r.tag69); });
  write(zamtag::Tag70, [&] { return encoder.encodeTag70(r.tag70); });
  write(zamtag::Tag71, [&] { return encoder.encodeTag71(r.tag71); });
  ok = writeRawEntries(encoder, m_rawEntries) && ok;
  return encoder.endConfiguration() && ok;
}

bool C_ZamConfigModel::encodeScriptBlock(std::uint8_t* block, const CameraEntries& camera) {
  C_ZAMConfigEncoder encoder(block, kZamBlockSize);
  const std::uint32_t version = m_split.container(C_ZAMSplitConfig::kRuleScript).version();
  bool ok = encoder.beginConfiguration(version != 0 ? version : kDefaultScriptVersion);
  const ZamModelRecords& r = m_records;
  // The shared camera record goes where the script block held it: written into a block that
  // did not carry it, it could push the script out of a full block.
  if (seen(zamtag::CameraParametersV1) & kSeenInScript) ok = encoder.encodeCameraParametersV1(camera.tag0) && ok;
  if (seen(zamtag::CameraParameters) & kSeenInScript) ok = encoder.encodeCameraParameters(camera.tag36) && ok;
  if (isSeen(zamtag::CrowdDensityEstimatorSettings)) {
    ok = encoder.encodeZAMConfigCrowdDensityEstimatorSettings(r.crowdFields) && ok;
  }
  StoredScriptRecord stored{};
  m_document.getStoredScript(stored, kStoredRaw);
  // An all-zero record means the script could not be stored: writing it would lose the script.
  const bool storedScript = stored.language != 0 || stored.dataLength != 0 || m_document.scriptLength() == 0;
  ok = storedScript && encoder.encodeScriptTag(stored) && ok;
  ok = writeRawEntries(encoder, m_scriptRawEntries) && ok;
  return encoder.endConfiguration() && ok;
}
