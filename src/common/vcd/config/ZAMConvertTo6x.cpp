#include "common/vcd/config/ZAMConvertTo6x.h"

#include <cmath>
#include <cstring>
#include <string_view>

#include "common/util/GzipWrapper.h"
#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMBlockEdit.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMScriptText.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "common/vcd/config/ZAMStoredScript.h"
#include "common/vcd/stream/VCDByteOrder.h"

namespace {

constexpr int kTraceLevel = 70;
constexpr std::uint16_t kTagMotionDebounce = 53;  // options block: debounce in 1/10 s

// Replaces one tag 17 entry by its text behind a resolution statement, stored compressed;
// an entry whose script states a resolution already is copied bit for bit.
bool rewriteScript(C_ZAMConfigDecoder& decoder, C_ZAMConfigEncoder& encoder,
                   const C_VCDBitStreamReader& payload, std::uint16_t length, std::uint32_t width,
                   std::uint32_t height) {
  ZamScriptRecord record;
  if (!decoder.decodeScriptTag(record)) return false;

  char text[kZamScriptTextCapacity];
  C_ZAMScriptText resolution(text, sizeof text);
  if (!resolution.append("Resolution := {Min(0,0) Max(%u,%u)};\n", width, height)) return false;
  if (record.encoding != kZamScriptPlain && record.encoding != kZamScriptGzip) {
    if (traceEnabled(kTraceLevel)) tracePuts("Unknown encoding\n");
    return false;
  }
  char* old = text + resolution.length();
  std::uint32_t oldLength = 0;
  if (!expandStoredScript(record, old, static_cast<std::uint32_t>(sizeof text - resolution.length()),
                          &oldLength)) {
    return false;
  }

  if (std::string_view(old, oldLength).find("Resolution := ") != std::string_view::npos) {
    return encoder.writeTag(zamtag::ScriptRecord, payload.getData(), length);
  }
  ZamScriptRecord stored;
  stored.language = record.language;
  stored.value = record.value;
  return storeScript(stored, text, resolution.length() + oldLength, E_ZamScriptStorage::Compressed) &&
         encoder.encodeScriptTag(stored);
}

// The rule-script block that takes the place of an old motion configuration's block: one motion
// task over the whole frame, behind a field with the debounce time d (1/10 s) when d is set.
bool buildMotionScript(std::uint8_t* script, const SettingsBlockBasedVMD& vmd, std::uint8_t d,
                       std::uint32_t width, std::uint32_t height) {
  if (vmd.imageWidth == 0 || vmd.imageHeight == 0) return false;
  const float size = (vmd.thirdSetting + 0.5f) * vmd.mask.cellWidth * vmd.mask.cellHeight /
                     (static_cast<float>(vmd.imageWidth) * static_cast<float>(vmd.imageHeight)) * 100.0f;
  char text[kZamMotionScriptCapacity];
  C_ZAMScriptText motion(text, sizeof text);
  bool ok = motion.append("Resolution := {Min(0,0) Max(%u,%u)};\n", width, height);
  if (d == 0) {
    ok = ok && motion.append(
                   "//@Task T:42 V:0 I:1 \"motion in field\" {\n"
                   "//[1.a=;1.b=1;2.b=(g2:0,g3:100,h1:1,h2:%.2f,h3:100,v:1);]\n"
                   "MotionDetector #1 := { Size(%.2f,100)};\n"
                   "external SimpleState #1 := DetectedMotion #1;\n"
                   "//@}\n",
                   size, size);
  } else {
    ok = ok &&
         motion.append("Field #1 := { Point(%u, %u) Point(%u, %u) Point(%u, %u) Point(%u, %u) "
                       "DebounceTime(%.2f) };\n",
                       0u, 0u, width, 0u, width, height, 0u, height, d / 10.0) &&
         motion.append(
             "//@Task T:42 V:0 I:1 \"motion in field\" {\n"
             "//[1.a=1;1.b=1;2.b=(g2:0,g3:100,h1:1,h2:%.2f,h3:100,v:1);]\n"
             "MotionDetector #1 := { Size(%.2f,100) Field #1};\n"
             "external SimpleState #1 := DetectedMotion #1;\n"
             "//@}\n",
             size, size);
  }
  if (!ok) return false;

  ZamScriptRecord record;
  record.language = 1;
  record.value = 1;
  record.encoding = kZamScriptPlain;
  record.dataLength = static_cast<std::uint16_t>(motion.length() + 1);
  std::memcpy(record.data, text, record.dataLength);
  std::memset(script, 0, kZamBlockSize);
  C_ZAMConfigEncoder encoder(script, kZamBlockSize);
  return encoder.beginConfiguration(kZamMotionScriptVersion) && encoder.encodeScriptTag(record) &&
         encoder.endConfiguration();
}

// Moves the points of a calibration payload to the normalised space of a frame four times the
// image (the points are in quarter pixels). Elements that cannot be walked stay as they are;
// false when a point lies so far out that its normalised value does not fit 16 bits.
bool normaliseCalibration(std::uint8_t* p, std::uint16_t length, std::uint32_t width,
                          std::uint32_t height) {
  if (length < 2) return true;
  const unsigned count = p[1];
  std::size_t pos = 2;
  for (unsigned i = 0; i < count && pos < length; ++i) {
    const std::uint8_t kind = p[pos++];
    unsigned points;
    if (kind >= 1 && kind <= 3) {
      points = 2;
    } else if (kind == 4 || kind == 5) {
      points = 3;
    } else {
      if (traceEnabled(kTraceLevel)) tracePrintf("Unknown calibration element %u\n", kind);
      return true;
    }
    if (pos + 4u * points > length) return true;
    for (unsigned k = 0; k < points; ++k, pos += 4) {
      std::uint16_t x = vcdLoadU16(p + pos);
      std::uint16_t y = vcdLoadU16(p + pos + 2);
      if (!scaleToNormalised(x, y, 4 * width, 4 * height)) return false;
      vcdStoreU16(p + pos, x);
      vcdStoreU16(p + pos + 2, y);
    }
    if (kind != 4) pos += 4;  // the element's u32 value
  }
  return true;
}

std::uint16_t imageShare(std::uint16_t area, std::uint32_t width, std::uint32_t height) {
  const double share = area / (static_cast<double>(width) * height / 100.0) * 327.68 + 0.5;
  return share >= 65535.0 ? 65535 : static_cast<std::uint16_t>(share);
}

ZamMasks cellMasks(const SensitivityMask& mask, std::uint32_t width, std::uint32_t height) {
  ZamMasks masks;
  masks.kind = 0;
  masks.hasExtra = 1;
  masks.mask = mask;
  masks.extraValues[0] = static_cast<std::uint16_t>(width);
  masks.extraValues[1] = static_cast<std::uint16_t>(height);
  return masks;
}

bool copyEntry(C_ZAMConfigDecoder& decoder, C_ZAMConfigEncoder& encoder) {
  return encoder.writeTag(decoder.getTagId(), decoder.getTagStream().getData(), decoder.getTagLength());
}

// Template of the conversions: runs `step` on a copy and commits it when it succeeds.
template <typename Step>
bool onCopy(C_ZAMConfiguration* configuration, Step&& step) {
  C_ZAMSplitConfig* split = configuration ? C_ZAMConfigChameleon::splitConfigOf(*configuration) : nullptr;
  if (!split) return false;
  C_ZAMSplitConfig work(*split);
  if (!step(work)) return false;
  split->copyBlocks(work);
  return true;
}

}  // namespace

bool scaleToNormalised(std::uint16_t& x, std::uint16_t& y, std::uint32_t width, std::uint32_t height) {
  const std::uint64_t nx = (std::uint64_t{x} * 32768u + width / 2 - 1) / width;
  const std::uint64_t ny = (std::uint64_t{y} * 32768u + height / 2 - 1) / height;
  if (nx > 0xFFFF || ny > 0xFFFF) return false;
  x = static_cast<std::uint16_t>(nx);
  y = static_cast<std::uint16_t>(ny);
  return true;
}

int motionSensitivityStep(std::uint16_t s) {
  const double value = static_cast<std::int16_t>(s);
  const double radicand = (value - 4.0) / 0.4945 + 0.25559209954596623;
  if (radicand <= 0.0) return 0;
  return static_cast<int>(std::sqrt(radicand) - 0.5055611729019212 + 0.5);
}

bool addScriptResolution(C_ZAMSplitConfig& split, std::uint32_t width, std::uint32_t height) {
  C_ZAMContainer& container = split.container(C_ZAMSplitConfig::kRuleScript);
  if (container.isEmpty()) return true;
  C_ZAMConfigDecoder decoder;
  if (!decoder.setBuffer(container.getBlock(), kZamBlockSize)) return true;  // no entries

  std::uint8_t out[kZamBlockSize] = {};
  C_ZAMConfigEncoder encoder(out, sizeof out);
  if (!encoder.beginConfiguration(container.version())) return false;
  for (; decoder.isTagValid(); decoder.nextTag()) {
    const C_VCDBitStreamReader payload = decoder.getTagStream();
    const bool ok = decoder.getTagId() == zamtag::ScriptRecord
                        ? rewriteScript(decoder, encoder, payload, decoder.getTagLength(), width, height)
                        : copyEntry(decoder, encoder);
    if (!ok) return false;
  }
  if (!encoder.endConfiguration()) return false;
  std::memcpy(container.getBlock(), out, sizeof out);
  return true;
}

namespace {

// What the conversion of one analysis block works with: the old block's decoder standing on
// the entry to convert, the encoder of the new block, the image size of the old version, and
// what the entries of the block share.
struct T_BlockTo6x {
  C_ZAMConfigDecoder& decoder;
  C_ZAMConfigEncoder& encoder;
  std::uint32_t width;
  std::uint32_t height;
  bool hasCalibration;            // the block holds calibration elements (tag 32)
  std::uint8_t motionDebounce;    // tenths of a second, from the options block
  std::uint8_t* script;           // the rule-script block an old tag 8 makes
  bool scriptRewritten = false;
};

// Tag 8: the cell mask as tag 77, the sensitivity as tag 72 and a motion task script.
bool convertMotionSettings(T_BlockTo6x& step) {
  SettingsBlockBasedVMD vmd;
  if (!step.decoder.decodeSettingsBlockBasedVMD(vmd)) return false;
  const int level = 101 - motionSensitivityStep(vmd.secondSetting);
  step.scriptRewritten = true;
  return step.encoder.encodeTag77(cellMasks(vmd.mask, vmd.imageWidth, vmd.imageHeight)) &&
         step.encoder.encodeTag72(static_cast<std::uint8_t>(level < 0 ? 0 : level)) &&
         buildMotionScript(step.script, vmd, step.motionDebounce, step.width, step.height);
}

// Tag 9: the object switches as tag 69, the calibration mode as tag 70, bit 0 as tag 71.
bool convertAnalysisFlags(T_BlockTo6x& step) {
  ZamAnalysisFlags flags;
  if (!step.decoder.decodeTag9(flags)) return false;
  ZamTag69Settings objects;
  const std::uint8_t on = (flags.flags & 0xC0) != 0;
  objects.switches[0] = objects.switches[1] = objects.switches[2] = on;
  objects.value = flags.value;
  const std::uint8_t mode = (flags.flags & 0x02) && step.hasCalibration
                                ? static_cast<std::uint8_t>(2 + ((flags.flags >> 2) & 1))
                                : static_cast<std::uint8_t>(flags.thirdExtra >> 7);
  return step.encoder.encodeTag69(objects) && step.encoder.encodeTag70(mode) &&
         step.encoder.encodeTag71(flags.flags & 0x01);
}

// Tag 18: the same tamper head and mask as tag 78, with the image size.
bool convertTamperSettings(T_BlockTo6x& step) {
  ZamTamperSettings tamper;
  if (!step.decoder.decodeTag1Or18(tamper)) return false;
  ZamTamperCombinedSettings combined;
  combined.head = tamper.head;
  combined.masks = cellMasks(tamper.mask, step.width, step.height);
  return step.encoder.encodeTag78(combined);
}

// Tag 26: the crowd mask as tag 77.
bool convertCrowdAnalysis(T_BlockTo6x& step) {
  SettingsCrowdAnalysis crowd;
  return step.decoder.decodeSettingsCrowdAnalysis(crowd) &&
         step.encoder.encodeTag77(cellMasks(crowd.mask, crowd.imageWidth, crowd.imageHeight));
}

// Tag 32: the elements' points in the normalised space.
bool convertCalibration(T_BlockTo6x& step) {
  std::uint8_t elements[kZamBlockSize];
  const std::uint16_t size = step.decoder.getTagLength();
  std::memcpy(elements, step.decoder.getTagStream().getData(), size);
  return normaliseCalibration(elements, size, step.width, step.height) &&
         step.encoder.writeTag(zamtag::CalibrationElements, elements, size);
}

// Tag 34: the crowd fields as tag 74, their points in the normalised space.
bool convertCrowdFields(T_BlockTo6x& step) {
  ZamCrowdDensityEstimatorSettings fields;
  if (!step.decoder.decodeZAMConfigCrowdDensityEstimatorSettings(fields)) return false;
  for (unsigned f = 0; f < fields.count && f < kZamCrowdMaxFields; ++f) {
    for (unsigned k = 0; k < fields.pointCount[f] && k < kZamCrowdFieldMaxPoints; ++k) {
      if (!scaleToNormalised(fields.x[f][k], fields.y[f][k], step.width, step.height)) return false;
    }
  }
  return step.encoder.encodeTag74(fields);
}

// Tag 36: the camera mask (or an empty polygon list) as tag 77, the pose as tag 65 and the
// object sizes as tag 64.
bool convertCameraParameters(T_BlockTo6x& step) {
  ZamCameraParameters camera;
  if (!step.decoder.decodeCameraParameters(camera)) return false;
  ZamMasks masks;
  if (camera.flags & kZamCameraHasMask) {
    masks = cellMasks(camera.mask, camera.imageWidth, camera.imageHeight);
  } else {
    masks.kind = 1;
  }
  ZamTag65Settings pose;
  pose.switches[0] = step.hasCalibration;
  pose.switches[1] = pose.switches[2] = pose.switches[3] = pose.switches[4] = 1;
  pose.pose[0] = camera.tilt;
  pose.pose[1] = camera.roll;
  pose.pose[2] = camera.cameraHeight;
  pose.scales[0] = camera.horizontalScale;
  pose.scales[1] = camera.verticalScale;
  pose.fourth[0] = camera.trailingValues[1];
  pose.lens[0] = camera.trailingValues[2];
  pose.lens[1] = camera.trailingValues[3];
  ZamTag64Settings sizes;
  sizes.firstValue = camera.firstExtra;
  sizes.secondValue = camera.secondExtra;
  sizes.hasOptional = 1;
  sizes.thirdValue = imageShare(camera.firstExtra, step.width, step.height);
  sizes.fourthValue = imageShare(camera.secondExtra, step.width, step.height);
  return step.encoder.encodeTag77(masks) && step.encoder.encodeTag65(pose) &&
         step.encoder.encodeTag64(sizes);
}

// One entry of the old block into the new one; false when its record is refused or the new
// entries do not fit.
bool convertEntryTo6x(T_BlockTo6x& step) {
  const std::uint16_t tag = step.decoder.getTagId();
  switch (tag) {
    case zamtag::SettingsBlockBasedVMD: return convertMotionSettings(step);
    case zamtag::AnalysisFlags: return convertAnalysisFlags(step);
    case zamtag::TamperSettings: return convertTamperSettings(step);
    case zamtag::SettingsCrowdAnalysis: return convertCrowdAnalysis(step);
    case zamtag::CalibrationElements: return convertCalibration(step);
    case zamtag::CrowdDensityEstimatorSettings: return convertCrowdFields(step);
    case zamtag::CameraParameters: return convertCameraParameters(step);
    case zamtag::Tag14: case zamtag::Tag15: case zamtag::HSVHistogramSettings:
    case zamtag::Tag24: case zamtag::Tag28: case zamtag::DeviceCapabilities:
    case zamtag::Tag37: case zamtag::Tag39:
      return copyEntry(step.decoder, step.encoder);
    default:
      if (traceEnabled(kTraceLevel)) tracePrintf("Not converted tag %02x \n", tag);
      return true;
  }
}

}  // namespace

bool convertAnalysisBlockTo6x(C_ZAMSplitConfig& split, std::uint32_t toVersion, std::uint32_t width,
                              std::uint32_t height) {
  if (width == 0 || height == 0) return false;
  std::uint8_t* block0 = split.getBlock(C_ZAMSplitConfig::kAnalysis);
  std::uint8_t* options = split.getBlock(C_ZAMSplitConfig::kOptions);

  // The motion debounce of the options block (tenths of a second), taken out of it.
  std::uint8_t* debounce = nullptr;
  const std::uint8_t* payload = nullptr;
  std::uint16_t length = 0;
  if (findConfigTag(options, kZamBlockSize, kTagMotionDebounce, &payload, &length) && length > 0) {
    debounce = options + (payload - options);
  }

  std::uint8_t out[kZamBlockSize] = {};
  std::uint8_t script[kZamBlockSize];
  C_ZAMConfigEncoder encoder(out, sizeof out);
  if (!encoder.beginConfiguration(toVersion)) return false;
  C_ZAMConfigDecoder decoder;
  T_BlockTo6x step{decoder, encoder, width, height,
                   findConfigTag(block0, kZamBlockSize, zamtag::CalibrationElements, &payload, &length),
                   debounce ? *debounce : std::uint8_t{0}, script};
  if (decoder.setBuffer(block0, kZamBlockSize)) {
    for (; decoder.isTagValid(); decoder.nextTag()) {
      if (!convertEntryTo6x(step)) return false;
    }
  }
  if (!encoder.endConfiguration()) return false;

  std::memcpy(block0, out, sizeof out);
  if (debounce) *debounce = 0;
  if (step.scriptRewritten) std::memcpy(split.getBlock(C_ZAMSplitConfig::kRuleScript), script, kZamBlockSize);
  return true;
}

bool convertAnalysisBlockWithin6x(C_ZAMSplitConfig& split, std::uint32_t toVersion) {
  std::uint8_t* block0 = split.getBlock(C_ZAMSplitConfig::kAnalysis);
  std::uint8_t out[kZamBlockSize] = {};
  C_ZAMConfigEncoder encoder(out, sizeof out);
  if (!encoder.beginConfiguration(toVersion)) return false;
  C_ZAMConfigDecoder decoder;
  if (decoder.setBuffer(block0, kZamBlockSize)) {
    for (; decoder.isTagValid(); decoder.nextTag()) {
      bool ok;
      if (decoder.getTagId() == zamtag::MasksPolygons) {
        ZamMasks masks;
        masks.kind = 1;
        ok = decoder.decodeTag68(masks.polygons) && encoder.encodeTag77(masks);
      } else if (decoder.getTagId() == zamtag::TamperSettingsPolygons) {
        ZamTamperPolygonSettings tamper;
        ZamTamperCombinedSettings combined;
        ok = decoder.decodeTag73(tamper);
        combined.head = tamper.head;
        combined.masks.kind = 1;
        combined.masks.polygons = tamper.polygons;
        ok = ok && encoder.encodeTag78(combined);
      } else {
        ok = copyEntry(decoder, encoder);
      }
      if (!ok) return false;
    }
  }
  if (!encoder.endConfiguration()) return false;
  std::memcpy(block0, out, sizeof out);
  return true;
}

bool convertTo6x(C_ZAMConfiguration* configuration, std::uint32_t toVersion, std::uint32_t width,
                 std::uint32_t height) {
  if (width == 0 || height == 0) return false;
  return onCopy(configuration, [&](C_ZAMSplitConfig& work) {
    return addScriptResolution(work, width, height) &&
           convertAnalysisBlockTo6x(work, toVersion, width, height);
  });
}

bool convertWithin6x(C_ZAMConfiguration* configuration, std::uint32_t toVersion) {
  return onCopy(configuration,
                [&](C_ZAMSplitConfig& work) { return convertAnalysisBlockWithin6x(work, toVersion); });
}
