// Walks arbitrary bytes as a configuration block and runs every typed reader of the decoder on
// every entry; an entry that its reader accepts is written again by the matching writer, and
// that entry must read and write back to the same bytes. It also splits the bytes into containers, walks them with the block editor, and
// reads the script records found as task headers and stored script text.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "common/vcd/config/ZAMBlockEdit.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMContainer.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "common/vcd/config/ZAMStoredScript.h"
#include "common/vcd/config/TaskRecord.h"

namespace {

// One destination for each kind of entry, shared by the readers in runReaders. Some members serve
// several readers: pair takes tags 3 to 6, word 11 and 12, t79 both 79 and 80, and byte every
// single-byte tag. A value found here therefore belongs to whichever reader wrote last, and the
// rewrite check uses records of its own instead.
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
  // One record serves all headers of the text. A refused header skips the encoding, so what a
  // failed parse leaves in it is not written out.
  ZamTaskRecord record;
  std::uint8_t out[512];
  const char* end = text + length;
  // The search goes on one byte after the last find, not after the parsed task, so a header that
  // begins inside another is tried too and a refused one does not end the walk.
  for (const char* at = findTaskHeader(text, end); at; at = findTaskHeader(at + 1, end)) {
    // The parser gets everything up to the end of the text, not just one task, and has to find the
    // task's end itself. Zero means parsed.
    if (parseTaskHeader(record, at, static_cast<std::size_t>(end - at)) != 0) continue;
    // A new writer each time starts again at the front of out. The encoded bytes are not looked
    // at; the call is there to exercise the encoder against a 512-byte limit.
    C_VCDBitStreamWriter writer(out, sizeof out);
    encodeTaskRecord(writer, record);
  }
}

// Takes the decoder by value, so the caller's stays on its entry. It decodes the script again
// rather than rely on runReaders having filled r.script from this same entry.
void readScript(C_ZAMConfigDecoder decoder, Records& r) {
  if (!decoder.decodeScriptTag(r.script)) return;
  // Static, which keeps 16 KiB off the stack. Text of an earlier script may remain behind the new
  // one, so only the first length characters are passed on.
  static char text[16384];
  std::uint32_t length = 0;
  if (expandStoredScript(r.script, text, sizeof text, &length)) parseTasks(text, length);
}

// Runs every reader whatever the tag of the entry is, so each one also meets payloads meant for
// others and must cope with them. The results are dropped: a refusal is a normal outcome here, and
// only checkRewrites judges what was read.
void runReaders(const C_ZAMConfigDecoder& on, Records& r) {
  using D = C_ZAMConfigDecoder;
  // The lambdas hold r by reference and the table is built anew on each call, so it must not be
  // made static: it would go on writing to the Records of the first call.
  const std::function<void(D&)> readers[] = {
      [&](D& d) { d.decodeSettingsBlockBasedVMD(r.vmd); },
      [&](D& d) { d.decodeCameraParameters(r.camera); },
      [&](D& d) { d.decodeSettingsCrowdAnalysis(r.crowd); },
      [&](D& d) {
        C_VCDBitStreamReader s;
        std::uint8_t sub = 0;
        if (d.decodeNestedBlock(s, sub)) {
          C_ZAMConfigDecoder nested;
          // Walks the inner block to its end without running readers on its entries. If setBuffer
          // refuses the stream, the body is not entered at all.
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
        // The motion, face and counter decoders are free functions that see only a bit stream and
        // the record, not the tag, so the entry's payload is fetched for them first.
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
    // A fresh copy for each reader: what one consumes or moves cannot change where the next one
    // starts.
    C_ZAMConfigDecoder copy = on;
    read(copy);
  }
}

// Reads the entry of a decoder standing on it and writes it again into out; the length of the
// written block, or 0 when the reader refuses the entry, it has no writer or the writer fails.
template <typename Record, typename Read, typename Write>
std::uint32_t rewrite(C_ZAMConfigDecoder decoder, Read read, Write write, std::uint8_t* out) {
  // A new record on each call, so nothing left from another entry can reach the written bytes and
  // both passes of checkRewrite start from the same state.
  auto record = std::make_unique<Record>();
  if (!read(decoder, *record)) return 0;
  // The limit given to the encoder is the full block size, so out must have room for kZamBlockSize
  // bytes.
  C_ZAMConfigEncoder encoder(out, kZamBlockSize);
  // The order is fixed: open the block with the version of the source, write the single entry,
  // close the block. Keeping the version means the second pass reads the entry under the same
  // version as the first. The first step that fails ends the chain, and a partly written block is
  // reported as 0.
  if (!encoder.beginConfiguration(decoder.getVersion()) || !write(encoder, *record) ||
      !encoder.endConfiguration()) {
    return 0;
  }
  return encoder.getStream()->getLength();
}

// A written entry is a fixed point: reading and writing it again gives the same bytes.
template <typename Record, typename Read, typename Write>
void checkRewrite(const C_ZAMConfigDecoder& on, Read read, Write write) {
  // Each instantiation has its own pair of buffers. They are not cleared between calls, which does
  // no harm as only the first length bytes are read or compared.
  static std::uint8_t first[kZamBlockSize];
  static std::uint8_t second[kZamBlockSize];
  const std::uint32_t length = rewrite<Record>(on, read, write, first);
  // A refused entry or a failed writer is no error in the first pass; there is simply nothing to
  // compare.
  if (length == 0) return;
  C_ZAMConfigDecoder again;
  C_ZAMConfigDecoder original = on;
  // The block just written must open and stand on an entry with the tag of the source. This also
  // catches a case below that pairs a reader with the writer of another tag.
  if (!again.setBuffer(first, length) || again.getTagId() != original.getTagId()) __builtin_trap();
  // The second pass reads the first pass's output, not the source. The source bytes are not
  // compared, so a reader may accept a form that its writer expresses differently, as long as the
  // result is stable from then on.
  const std::uint32_t length2 = rewrite<Record>(again, read, write, second);
  // From here a refusal is an error: length is not 0, so a length2 of 0 differs and traps. The
  // lengths are compared first, so memcmp covers bytes that both passes wrote.
  if (length2 != length || std::memcmp(first, second, length) != 0) __builtin_trap();
}

// Turns a member name into a callable for checkRewrite; auto lets one macro serve every record
// type. Each use is a lambda type of its own and so gives a separate instantiation of
// checkRewrite.
#define READ(reader) [](C_ZAMConfigDecoder& d, auto& r) { return d.reader(r); }
// The record is passed as const, so a writer cannot adjust it while writing.
#define WRITE(writer) [](C_ZAMConfigEncoder& e, const auto& r) { return e.writer(r); }

// Picks the one reader and writer pair that belongs to the entry's tag, unlike runReaders, which
// ignores the tag. A new tag needs a case here to have its writer tested.
void checkRewrites(const C_ZAMConfigDecoder& on) {
  using D = C_ZAMConfigDecoder;
  C_ZAMConfigDecoder copy = on;
  switch (copy.getTagId()) {
    case 1:
    case 18:
      return checkRewrite<ZamTamperSettings>(
          on,
          [](D& d, ZamTamperSettings& r) {
            // Set inside the reader because each pass starts with a new record. Both passes thus
            // decode with the same 20 x 16 grid; with different grids their bytes could not be
            // compared.
            r.mask.columns = 20;  // tag 1 takes its grid from the record
            r.mask.rows = 16;
            return d.decodeTag1Or18(r);
          },
          [&copy](C_ZAMConfigEncoder& e, const ZamTamperSettings& r) {
            // Tags 1 and 18 share the record and reader but not the writer. The tag is asked of
            // copy, which stays on the source entry through both passes; the reference is valid as
            // checkRewrite returns before copy ends.
            return copy.getTagId() == 1 ? e.encodeTag1(r) : e.encodeTag18(r);
          });
    case 2: return checkRewrite<ImageArea>(on, READ(decodeImageArea), WRITE(encodeImageArea));
    case 8:
      return checkRewrite<SettingsBlockBasedVMD>(on, READ(decodeSettingsBlockBasedVMD),
                                                 WRITE(encodeSettingsBlockBasedVMD));
    case 9: return checkRewrite<ZamAnalysisFlags>(on, READ(decodeTag9), WRITE(encodeTag9));
    case 10:
      return checkRewrite<LoiterintSettings>(on, READ(decodeLoiteringSettings),
                                             WRITE(encodeLoiteringSettings));
    case 13: return checkRewrite<ZamTag13Settings>(on, READ(decodeTag13), WRITE(encodeTag13));
    case 17: return checkRewrite<ZamScriptRecord>(on, READ(decodeScriptTag), WRITE(encodeScriptTag));
    case 19:
      return checkRewrite<ZamColorHistogramSettings>(on, READ(decodeColorHistogramSettings),
                                                     WRITE(encodeColorHistogramSettings));
    case 20: return checkRewrite<LineSettings>(on, READ(decodeLineSettings), WRITE(encodeLineSettings));
    case 21:
      return checkRewrite<TrackSettings>(on, READ(decodeTrackSettings), WRITE(encodeTrackSettings));
    case 22:
      return checkRewrite<ZamColorSettings>(on, READ(decodeColorSettings), WRITE(encodeColorSettings));
    case 23:
      return checkRewrite<HSVHistogramSettings>(on, READ(decodeHSVHistogramSettings),
                                                WRITE(encodeHSVHistogramSettings));
    case 24: return checkRewrite<ZamTag24Settings>(on, READ(decodeTag24), WRITE(encodeTag24));
    case 26:
      return checkRewrite<SettingsCrowdAnalysis>(on, READ(decodeSettingsCrowdAnalysis),
                                                 WRITE(encodeSettingsCrowdAnalysis));
    case 27: return checkRewrite<ZamFlowSettings>(on, READ(decodeTag27), WRITE(encodeTag27));
    case 29:
      return checkRewrite<FlowDetector>(on, READ(decodeFlowDetector), WRITE(encodeFlowDetector));
    case 31:
      return checkRewrite<ZamDeviceCapabilities>(on, READ(decodeTag31), WRITE(encodeTag31));
    case 32:
      return checkRewrite<ZamCalibrationElementList>(on, READ(decodeCalibrationElements),
                                                     WRITE(encodeCalibrationElements));
    case 33:
      return checkRewrite<CrowdDensityEstimator>(on, READ(decodeCrowdDensityEstimator),
                                                 WRITE(encodeCrowdDensityEstimator));
    case 34:
      return checkRewrite<ZamCrowdDensityEstimatorSettings>(
          on, READ(decodeZAMConfigCrowdDensityEstimatorSettings),
          WRITE(encodeZAMConfigCrowdDensityEstimatorSettings));
    case 36:
      return checkRewrite<ZamCameraParameters>(on, READ(decodeCameraParameters),
                                               WRITE(encodeCameraParameters));
    case 64: return checkRewrite<ZamTag64Settings>(on, READ(decodeTag64), WRITE(encodeTag64));
    case 65: return checkRewrite<ZamTag65Settings>(on, READ(decodeTag65), WRITE(encodeTag65));
    case 66: return checkRewrite<ZamTag66Settings>(on, READ(decodeTag66), WRITE(encodeTag66));
    case 67:
      return checkRewrite<SensitivityMask>(on, READ(decodeSensitivityMask), WRITE(encodeSensitivityMask));
    case 68: return checkRewrite<ZamPolygonList>(on, READ(decodeTag68), WRITE(encodeTag68));
    case 69: return checkRewrite<ZamTag69Settings>(on, READ(decodeTag69), WRITE(encodeTag69));
    case 73:
      return checkRewrite<ZamTamperPolygonSettings>(on, READ(decodeTag73), WRITE(encodeTag73));
    // Same record and reader as tag 34, but a writer of its own, which must produce tag 74 again.
    case 74:
      return checkRewrite<ZamCrowdDensityEstimatorSettings>(
          on, READ(decodeZAMConfigCrowdDensityEstimatorSettings), WRITE(encodeTag74));
    case 75:
      return checkRewrite<SettingsObjectBasedZAM>(on, READ(decodeSettingsObjectBasedZAM),
                                                  WRITE(encodeSettingsObjectBasedZAM));
    case 76: return checkRewrite<ZamLensSettings>(on, READ(decodeTag76), WRITE(encodeTag76));
    case 77: return checkRewrite<ZamMasks>(on, READ(decodeTag77), WRITE(encodeTag77));
    case 78:
      return checkRewrite<ZamTamperCombinedSettings>(on, READ(decodeTag78), WRITE(encodeTag78));
    case 79: return checkRewrite<ZamTag79Settings>(on, READ(decodeTag79), WRITE(encodeTag79));
    case 80: return checkRewrite<ZamTag79Settings>(on, READ(decodeTag80), WRITE(encodeTag80));
    case 81: return checkRewrite<ZamTag81List>(on, READ(decodeTag81), WRITE(encodeTag81));
    // Tags without a pair above, such as 3 to 6, 11, 12 and 70 to 72, are only read, by
    // runReaders.
    default: return;
  }
}

#undef READ
#undef WRITE

}  // namespace

// Puts the same bytes through independent uses: as a block of entries, as plain script text, as
// containers, and as a block to edit. An empty input takes the same path with length 0, where the
// vector's data pointer may be null. Broken expectations end in a trap; the return value is 0 in
// every other case.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // An exact-size copy, so that any read past the end is caught.
  std::vector<std::uint8_t> bytes(data, data + size);
  const std::uint32_t length = static_cast<std::uint32_t>(size);

  // Lives on between entries and inputs, so readers write over whatever earlier ones left.
  static Records records;
  C_ZAMConfigDecoder decoder;
  // The three calls work on copies of the decoder, so nextTag moves on from the entry they were
  // given.
  for (bool ok = decoder.setBuffer(bytes.data(), length); ok; ok = decoder.nextTag()) {
    runReaders(decoder, records);
    readScript(decoder, records);
    checkRewrites(decoder);
  }
  // Reaches the task parser directly, without needing a well-formed script entry around the text.
  // The bytes have no terminator; the length alone bounds the search.
  parseTasks(reinterpret_cast<const char*>(bytes.data()), bytes.size());

  C_ZAMSplitConfig split;
  split.setFromBuffer(bytes.data(), length);
  C_ZAMContainer::getUsedLength(bytes.data(), length);
  C_ZAMContainer::findUsedLength(bytes.data(), length);

  // Larger inputs are left out, so the resize below can only grow the copy and never cuts it.
  if (size <= kZamBlockSize) {
    std::vector<std::uint8_t> block(bytes);
    // The editor gets a full-size block: a 10-byte input becomes those 10 bytes followed by zeros
    // up to kZamBlockSize.
    block.resize(kZamBlockSize, 0);
    const std::uint16_t tags[] = {9, 18, 24};
    const std::uint8_t defaults[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The edits build on each other in one block, so each later call meets the layout the earlier
    // ones left.
    extendConfigTag(block.data(), kZamBlockSize, 24, defaults, 2);
    // Only the first two of the three tags, 9 and 18, are passed for removal; the copy at the end
    // uses all three.
    removeConfigTags(block.data(), kZamBlockSize, tags, 2);
    const ZamTagLength cut[] = {{3, 2}};
    resizeConfigTags(block.data(), kZamBlockSize, cut, 1);
    // Copies from the untouched input, not the edited block, and with its real length, so the
    // source side is tested on unpadded bytes.
    copyConfigTags(block.data(), kZamBlockSize, bytes.data(), length, tags, 3);
  }
  return 0;
}
