// Walks arbitrary bytes as a configuration block and runs every typed reader of the decoder on
// every entry; also splits the bytes into containers, walks them with the block editor, and
// reads the script records found as task headers and stored script text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "common/vcd/config/ZAMBlockEdit.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMContainer.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "common/vcd/config/ZAMStoredScript.h"
#include "common/vcd/config/TaskRecord.h"

namespace {

struct Records {
  SettingsBlockBasedVMD vmd;
  ZamCameraParameters camera;
  SettingsCrowdAnalysis crowd;
  ZamScriptRecord script;
  LineSettings line;
  LoiterintSettings loiter;
  ImageArea field;
  FlowDetector flow;
  TrackSettings route;
  ZamTag13Settings tag13;
  ZamColorHistogramSettings colours;
  ZamIdValuePair pair;
  std::uint16_t word = 0;
  ZamRuleRecord rule;
  ZamCrowdDensityEstimatorSettings crowdFields;
  ZamTag64Settings t64;
  ZamTag65Settings t65;
  ZamTag66Settings t66;
  SensitivityMask mask;
  ZamPolygonList polygons;
  ZamMasks masks;
  ZamTag69Settings t69;
  std::uint8_t byte = 0;
  ZamTamperPolygonSettings t73;
  ZamTamperCombinedSettings t78;
  SettingsObjectBasedZAM objectBased;
  ZamTag79Settings t79;
  ZamTag81List t81;
  ZamTamperSettings tamper;
  ZamAnalysisFlags analysis;
  ZamTag24Settings t24;
  ZamFlowSettings flowSettings;
  ZamDeviceCapabilities capabilities;
  ZamCalibrationElementList calibration;
  ZamColorSettings hsv;
  HSVHistogramSettings hsvLimits;
  CrowdDensityEstimator estimator;
  ZamConfigInfo info;
  ZamLensSettings lens;
  ZamMotionDetectorSettings motion;
  BestFaceDetector face;
  ZAMConfig_CounterSettingsTag counter;
};

// The readers, each called on its own copy of the decoder standing on the entry.
// The tasks of a script text, as the host's task summary walks them.
void parseTasks(const char* text, std::size_t length) {
  ZamTaskRecord record;
  std::uint8_t out[512];
  const char* end = text + length;
  for (const char* at = findTaskHeader(text, end); at; at = findTaskHeader(at + 1, end)) {
    if (parseTaskHeader(record, at, static_cast<std::size_t>(end - at)) != 0) continue;
    C_VCDBitStreamWriter writer(out, sizeof out);
    encodeTaskRecord(writer, record);
  }
}

void readScript(C_ZAMConfigDecoder decoder, Records& r) {
  if (!decoder.decodeScriptTag(r.script)) return;
  static char text[16384];
  std::uint32_t length = 0;
  if (expandStoredScript(r.script, text, sizeof text, &length)) parseTasks(text, length);
}

void runReaders(const C_ZAMConfigDecoder& on, Records& r) {
  using D = C_ZAMConfigDecoder;
  const std::function<void(D&)> readers[] = {
      [&](D& d) { d.decodeSettingsBlockBasedVMD(r.vmd); },
      [&](D& d) { d.decodeCameraParameters(r.camera); },
      [&](D& d) { d.decodeSettingsCrowdAnalysis(r.crowd); },
      [&](D& d) {
        C_VCDBitStreamReader s;
        std::uint8_t sub = 0;
        if (d.decodeNestedBlock(s, sub)) {
          C_ZAMConfigDecoder nested;
          for (bool ok = nested.setBuffer(s); ok; ok = nested.nextTag()) {
          }
        }
      },
      [&](D& d) {
        C_VCDBitStreamReader s;
        d.decodeNestedBlockData(s);
      },
      [&](D& d) {
        C_VCDBitStreamReader s;
        std::uint8_t language = 0, encoding = 0;
        std::uint16_t value = 0;
        d.decodeScriptHeader(language, value, encoding, s);
      },
      [&](D& d) { d.decodeScriptTag(r.script); },
      [&](D& d) { d.decodeLineSettings(r.line); },
      [&](D& d) { d.decodeLoiteringSettings(r.loiter); },
      [&](D& d) { d.decodeImageArea(r.field); },
      [&](D& d) { d.decodeFlowDetector(r.flow); },
      [&](D& d) { d.decodeTrackSettings(r.route); },
      [&](D& d) { d.decodeTag13(r.tag13); },
      [&](D& d) { d.decodeColorHistogramSettings(r.colours); },
      [&](D& d) { d.decodeTag3(r.pair); },
      [&](D& d) { d.decodeTag4(r.pair); },
      [&](D& d) { d.decodeTag5(r.pair); },
      [&](D& d) { d.decodeTag6(r.pair); },
      [&](D& d) { d.decodeTag11(r.word); },
      [&](D& d) { d.decodeTag12(r.word); },
      [&](D& d) { d.decodeTag4096(r.rule); },
      [&](D& d) { d.decodeTag4097(r.rule); },
      [&](D& d) { d.decodeZAMConfigCrowdDensityEstimatorSettings(r.crowdFields); },
      [&](D& d) { d.decodeTag64(r.t64); },
      [&](D& d) { d.decodeTag65(r.t65); },
      [&](D& d) { d.decodeTag66(r.t66); },
      [&](D& d) { d.decodeSensitivityMask(r.mask); },
      [&](D& d) { d.decodeTag68(r.polygons); },
      [&](D& d) { d.decodeTag77(r.masks); },
      [&](D& d) { d.decodeTag69(r.t69); },
      [&](D& d) { d.decodeTag70(r.byte); },
      [&](D& d) { d.decodeTag71(r.byte); },
      [&](D& d) { d.decodeTag72(r.byte); },
      [&](D& d) { d.decodeTag63(r.byte); },
      [&](D& d) { d.decodeTag73(r.t73); },
      [&](D& d) { d.decodeTag78(r.t78); },
      [&](D& d) { d.decodeSettingsObjectBasedZAM(r.objectBased); },
      [&](D& d) { d.decodeTag79(r.t79); },
      [&](D& d) { d.decodeTag80(r.t79); },
      [&](D& d) { d.decodeTag81(r.t81); },
      [&](D& d) { d.decodeTag1Or18(r.tamper); },
      [&](D& d) { d.decodeTag9(r.analysis); },
      [&](D& d) { d.decodeTag24(r.t24); },
      [&](D& d) { d.decodeTag27(r.flowSettings); },
      [&](D& d) { d.decodeTag31(r.capabilities); },
      [&](D& d) { d.decodeCalibrationElements(r.calibration); },
      [&](D& d) { d.decodeColorSettings(r.hsv); },
      [&](D& d) { d.decodeHSVHistogramSettings(r.hsvLimits); },
      [&](D& d) { d.decodeCrowdDensityEstimator(r.estimator); },
      [&](D& d) { d.decodeTag35(r.byte); },
      [&](D& d) { d.decodeTag37(r.byte); },
      [&](D& d) { d.decodeTag39(r.byte); },
      [&](D& d) { d.decodeTag54(r.info); },
      [&](D& d) { d.decodeTag76(r.lens); },
      [&](D& d) {
        C_VCDBitStreamReader s = d.getTagStream();
        decodeZAMConfigMotionDetector(s, r.motion);
      },
      [&](D& d) {
        C_VCDBitStreamReader s = d.getTagStream();
        decodeZAMConfigBestFaceDetector(s, r.face);
      },
      [&](D& d) {
        C_VCDBitStreamReader s = d.getTagStream();
        decodeZAMConfigCounterSettings(s, r.counter);
      },
  };
  for (const auto& read : readers) {
    C_ZAMConfigDecoder copy = on;
    read(copy);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that any read past the end is caught.
  std::vector<std::uint8_t> bytes(data, data + size);
  const std::uint32_t length = static_cast<std::uint32_t>(size);

  static Records records;
  C_ZAMConfigDecoder decoder;
  for (bool ok = decoder.setBuffer(bytes.data(), length); ok; ok = decoder.nextTag()) {
    runReaders(decoder, records);
    readScript(decoder, records);
  }
  parseTasks(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  C_ZAMSplitConfig split;
  split.setFromBuffer(bytes.data(), length);
  C_ZAMContainer::getUsedLength(bytes.data(), length);
  C_ZAMContainer::findUsedLength(bytes.data(), length);

  if (size <= kZamBlockSize) {
    std::vector<std::uint8_t> block(bytes);
    block.resize(kZamBlockSize, 0);
    const std::uint16_t tags[] = {9, 18, 24};
    const std::uint8_t defaults[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    extendConfigTag(block.data(), kZamBlockSize, 24, defaults, 2);
    removeConfigTags(block.data(), kZamBlockSize, tags, 2);
    const ZamTagLength cut[] = {{3, 2}};
    resizeConfigTags(block.data(), kZamBlockSize, cut, 1);
    copyConfigTags(block.data(), kZamBlockSize, bytes.data(), length, tags, 3);
  }
  return 0;
}
