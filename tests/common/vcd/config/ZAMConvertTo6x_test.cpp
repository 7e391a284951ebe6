/*
 * Checks the conversion of older configurations to the 6.x layout, and between two 6.x versions.
 * The tests fill the three blocks of a split configuration with tagged entries, convert them to a
 * target version, and decode the result entry by entry. The helpers for scaling points, inverting
 * the slider curve and adding a script's resolution are also tested directly, since the full
 * conversion rests on the same arithmetic. Where a conversion must fail, a copy taken beforehand
 * is compared with the blocks byte for byte.
 */
#include "common/vcd/config/ZAMConvertTo6x.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

#include "support/zam_versions.h"
#include "common/util/GzipWrapper.h"
#include "support/VCDTraceCapture.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "support/CommaLocale.h"
#include "support/script_compiles.h"

using namespace zamtest;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Expands a gzip member with zlib itself, independently of the project's wrapper.
std::string gunzipWithZlib(const std::uint8_t* data, std::size_t size) {
  // zlib reads the allocator fields during initialisation, so they must be zero to select its
  // default allocator.
  z_stream stream = {};
  // Adding 16 to the window bits makes zlib expect a gzip header and trailer instead of its own
  // format.
  EXPECT_EQ(inflateInit2(&stream, 16 + MAX_WBITS), Z_OK);
  std::string out(65536, '\0');
  stream.next_in = const_cast<Bytef*>(data);
  stream.avail_in = static_cast<uInt>(size);
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  // Z_FINISH asks for the whole output in one call, so a text longer than the 65536-byte buffer
  // would miss Z_STREAM_END and fail here.
  EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  inflateEnd(&stream);
  return out;
}

// Walks the tags up to the script record and stops at the end of the entries if there is none, so
// a block without a script cannot loop forever.
ZamScriptRecord readScript(const std::uint8_t* block) {
  ZamScriptRecord script;
  C_ZAMConfigDecoder decoder;
  EXPECT_TRUE(decoder.setBuffer(block, kZamBlockSize));
  while (decoder.isTagValid() && decoder.getTagId() != zamtag::ScriptRecord) decoder.nextTag();
  EXPECT_TRUE(decoder.decodeScriptTag(script));
  return script;
}

// The text of a compressed script record, with its terminating zero.
std::string compressedText(const ZamScriptRecord& script) {
  EXPECT_EQ(script.encoding, kZamScriptGzip);
  // The data starts with a two-byte length, high byte first, followed by the gzip member.
  // dataLength covers both parts, hence the 2 taken off.
  const std::string text = gunzipWithZlib(script.data + 2, script.dataLength - 2u);
  EXPECT_EQ(script.data[0] << 8 | script.data[1], static_cast<int>(text.size()));
  return text;
}

// Builds the smallest configuration with a script: block 0 carries just the version under test,
// block 1 the script entry. Block 2 stays untouched for tests that need it.
C_ZAMSplitConfig withScript(std::uint32_t version, const ZamScriptRecord& script) {
  C_ZAMSplitConfig split;
  startBlock(split.getBlock(0), version);
  startBlock(split.getBlock(1), 0x08000102);
  appendEncoded(split.getBlock(1), [&](C_ZAMConfigEncoder& e) { return e.encodeScriptTag(script); });
  return split;
}

// Compares the full block size, so stray bytes behind the last entry count as a difference too.
bool sameBlocks(const C_ZAMSplitConfig& a, const C_ZAMSplitConfig& b) {
  for (unsigned c = 0; c < 3; ++c) {
    if (std::memcmp(a.getBlock(c), b.getBlock(c), kZamBlockSize) != 0) return false;
  }
  return true;
}

SettingsBlockBasedVMD motionSettings() {
  SettingsBlockBasedVMD vmd;
  vmd.imageWidth = 320;
  vmd.imageHeight = 180;
  vmd.firstSetting = 90;
  // Lies between two slider steps: the curve gives about 378 for step 27 and 406 for step 28, so
  // the inverse has to round (27.8 becomes 28).
  vmd.secondSetting = 400;
  vmd.thirdSetting = 4;
  vmd.mask = gridMask(0xB0C20309);  // 38 x 21 cells of 8 x 8
  return vmd;
}

}  // namespace

TEST(ZAMConvertTo6x, HelpersScaleAndInvertTheSliderCurve) {
  struct Case {
    std::uint16_t x, y;
    std::uint32_t width, height;
    std::uint16_t nx, ny;
  };
  // The far image edge maps to 32768. For example, 88 / 176 * 32768 = 16384, and 1 / 144 * 32768 =
  // 227.6 rounds to 228. The last case uses quarter pixels, so the width is 4 * 320 and 1 becomes
  // 25.6, rounded to 26.
  for (const Case& c : {Case{0, 0, 176, 144, 0, 0}, Case{176, 144, 176, 144, 32768, 32768},
                        Case{88, 1, 176, 144, 16384, 228}, Case{1, 1, 4 * 320, 4 * 180, 26, 46}}) {
    std::uint16_t x = c.x, y = c.y;
    EXPECT_TRUE(scaleToNormalised(x, y, c.width, c.height));
    EXPECT_EQ(x, c.nx);
    EXPECT_EQ(y, c.ny);
  }
  // A point whose normalised value does not fit 16 bits is refused, never wrapped.
  std::uint16_t x = 352, y = 10;
  // 352 / 176 * 32768 = 65536, one more than 16 bits can hold, while 351 gives 65349.8 and still
  // fits. A refused call leaves x as it was.
  EXPECT_FALSE(scaleToNormalised(x, y, 176, 144));
  EXPECT_EQ(x, 352);
  x = 351;
  EXPECT_TRUE(scaleToNormalised(x, y, 176, 144));
  EXPECT_EQ(x, 65350);
  // The step is the inverse of the slider curve s = 0.4945 n^2 + 0.5 n + 4.
  for (int n = 0; n <= 100; ++n) {
    // The final 0.5 rounds to the nearest integer before the cast cuts the fraction, so the
    // inverse has to recover n from a rounded value.
    const auto s = static_cast<std::uint16_t>(0.4945 * n * n + 0.5 * n + 4 + 0.5);
    EXPECT_EQ(motionSensitivityStep(s), n) << n;
  }
}

TEST(ZAMConvertTo6x, MotionSensitivityStepNeverTakesTheRootOfANegativeValue) {
  // The curve starts at 4, so smaller values have no real solution: for 3 the root would be taken
  // of 0.25 - 4 * 0.4945 * (4 - 3) = -1.728. The two values with the top bit set must give step 0
  // as well.
  for (std::uint16_t s : {0, 1, 3, 0xFFFF, 0x8000}) EXPECT_EQ(motionSensitivityStep(s), 0) << s;
}

TEST(ZAMConvertTo6x, ScriptsGainTheirResolution) {
  {  // A script that states its resolution keeps its entry bit for bit.
    // The stated Max(1,1) differs from the 320 x 180 passed in, which shows that an existing
    // statement wins over the argument.
    C_ZAMSplitConfig split = withScript(0x000A0302, plainScript("Resolution := {Min(0,0) Max(1,1)};\nx"));
    const C_ZAMSplitConfig before = split;
    ASSERT_TRUE(addScriptResolution(split, 320, 180));
    EXPECT_TRUE(sameBlocks(split, before));
  }
  {  // A plain script without one becomes a compressed entry behind the statement.
    C_ZAMSplitConfig split = withScript(0x000A0302, plainScript(kSampleScript));
    // A second entry behind the script shows that replacing the script with one of another length
    // keeps its neighbours.
    appendEntry(split.getBlock(1), 34, {0});
    ASSERT_TRUE(addScriptResolution(split, 320, 180));
    EXPECT_EQ(versionOf(split.getBlock(1)), 0x08000102u);
    const std::string text = compressedText(readScript(split.getBlock(1)));
    // The terminating zero belongs to the compressed text, so it is part of the expected string.
    EXPECT_EQ(text, std::string("Resolution := {Min(0,0) Max(320,180)};\n") + kSampleScript + '\0');
    EXPECT_TRUE(ryl_test::scriptCompiles(text.c_str()));
    EXPECT_EQ(payloadOf(split.getBlock(1), 34), Bytes{0});
  }
  {  // A script without definitions still compiles behind its statement.
    C_ZAMSplitConfig split = withScript(0x000A0302, plainScript("// nothing yet\n"));
    ASSERT_TRUE(addScriptResolution(split, 320, 180));
    EXPECT_TRUE(ryl_test::scriptCompiles(compressedText(readScript(split.getBlock(1))).c_str()));
  }
  {  // A compressed one is expanded first.
    const std::string text = std::string(kSampleScript) + kSampleScript;
    ZamScriptRecord packed;
    packed.language = 1;
    packed.encoding = kZamScriptGzip;
    // Goes in as the room available and comes back as the compressed size. Two bytes are held back
    // for the length in front of the member.
    unsigned int size = kZamScriptDataMax - 2;
    ASSERT_EQ(gzipCompress(packed.data + 2, &size, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                           static_cast<unsigned int>(text.size() + 1)),
              1);
    // The length counts the expanded text with its terminating zero, high byte first: 300 would be
    // stored as 1 and 44.
    packed.data[0] = static_cast<std::uint8_t>((text.size() + 1) >> 8);
    packed.data[1] = static_cast<std::uint8_t>(text.size() + 1);
    packed.dataLength = static_cast<std::uint16_t>(size + 2);
    C_ZAMSplitConfig split = withScript(0x000A0302, packed);
    ASSERT_TRUE(addScriptResolution(split, 176, 144));
    EXPECT_EQ(compressedText(readScript(split.getBlock(1))),
              "Resolution := {Min(0,0) Max(176,144)};\n" + text + '\0');
  }
  {  // A script longer than one stored record's 2000 bytes is expanded whole.
    // Repeats the sample until it passes 6000 characters, three times what one record can store;
    // repetition keeps the compressed form small.
    std::string text;
    while (text.size() < 6000) text += kSampleScript;
    ZamScriptRecord packed;
    packed.language = 1;
    packed.encoding = kZamScriptGzip;
    unsigned int size = kZamScriptDataMax - 2;
    ASSERT_EQ(gzipCompress(packed.data + 2, &size, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                           static_cast<unsigned int>(text.size() + 1)),
              1);
    packed.data[0] = static_cast<std::uint8_t>((text.size() + 1) >> 8);
    packed.data[1] = static_cast<std::uint8_t>(text.size() + 1);
    packed.dataLength = static_cast<std::uint16_t>(size + 2);
    C_ZAMSplitConfig split = withScript(0x000A0302, packed);
    ASSERT_TRUE(addScriptResolution(split, 320, 180));
    EXPECT_EQ(compressedText(readScript(split.getBlock(1))),
              "Resolution := {Min(0,0) Max(320,180)};\n" + text + '\0');
  }
  {  // No script block: nothing to do.
    C_ZAMSplitConfig split;
    startBlock(split.getBlock(0), 0x000A0302);
    EXPECT_TRUE(addScriptResolution(split, 320, 180));
    // The absence of a script counts as success, and block 1 must not be started as a side effect.
    EXPECT_EQ(versionOf(split.getBlock(1)), 0u);
  }
}

TEST(ZAMConvertTo6x, ScriptsThatCannotBeReadOrStoredFail) {
  ZamScriptRecord unknown = plainScript("x");
  unknown.encoding = 2;
  // Its first two characters are taken as the length, and what follows does not begin with a gzip
  // header.
  ZamScriptRecord corrupt = plainScript("not a gzip member");
  corrupt.encoding = kZamScriptGzip;
  // A member that expands beyond the room of a script.
  const std::string huge(20000, 'a');
  ZamScriptRecord bomb;
  bomb.encoding = kZamScriptGzip;
  unsigned int size = kZamScriptDataMax - 2;
  ASSERT_EQ(gzipCompress(bomb.data + 2, &size, reinterpret_cast<const std::uint8_t*>(huge.c_str()),
                         static_cast<unsigned int>(huge.size() + 1)),
            1);
  // The member itself is small enough to store; it is the expanded 20001 bytes that exceed the
  // limit.
  bomb.dataLength = static_cast<std::uint16_t>(size + 2);
  bomb.data[0] = static_cast<std::uint8_t>((huge.size() + 1) >> 8);
  bomb.data[1] = static_cast<std::uint8_t>(huge.size() + 1);
  // The announced 100 bytes would fit, so the limit has to hold while expanding and not rest on
  // the stored length.
  ZamScriptRecord understated = bomb;  // announces less than it expands to
  understated.data[0] = 0;
  understated.data[1] = 100;
  for (const ZamScriptRecord& script : {unknown, corrupt, bomb, understated}) {
    C_ZAMSplitConfig split = withScript(0x000A0302, script);
    const C_ZAMSplitConfig before = split;
    C_ZAMConfigChameleon view(split);
    EXPECT_FALSE(convertTo6x(&view, 0x000A0F04, 320, 180));
    EXPECT_TRUE(sameBlocks(split, before));
  }
  C_ZAMSplitConfig split = withScript(0x000A0302, plainScript("x"));
  EXPECT_FALSE(convertTo6x(nullptr, 0x000A0F04, 320, 180));
  EXPECT_FALSE(convertTo6x(&split, 0x000A0F04, 0, 180));
  EXPECT_FALSE(convertTo6x(&split, 0x000A0F04, 320, 0));
  // The same configuration converts once the arguments are valid, so the refusals above came from
  // the null pointer and the zero sizes.
  EXPECT_TRUE(convertTo6x(&split, 0x000A0F04, 320, 180));
}

TEST(ZAMConvertTo6x, MotionSettingsBecomeMasksAndAMotionTask) {
  for (const std::uint8_t d : {0, 15}) {
    C_ZAMSplitConfig split = withScript(0xB0C20309, plainScript(kSampleScript));
    appendEncoded(split.getBlock(0), [](C_ZAMConfigEncoder& e) { return e.encodeSettingsBlockBasedVMD(motionSettings()); });
    startBlock(split.getBlock(2), 0x04000001);
    // The first byte is the value under test; the second is there to show that the rest of the
    // entry is kept.
    appendEntry(split.getBlock(2), 53, {d, 7});
    ASSERT_TRUE(convertTo6x(&split, 0xB0C20F0B, 320, 180));

    EXPECT_EQ(versionOf(split.getBlock(0)), 0xB0C20F0Bu);
    EXPECT_EQ(tagsOf(split.getBlock(0)), (std::vector<std::uint16_t>{77, 72}));
    // The scale is turned round: 400 lies at step 28, and 101 - 28 = 73. Rounding down to 27 would
    // give 74.
    EXPECT_EQ(payloadOf(split.getBlock(0), 72), Bytes{73});  // 101 - step(400)
    ZamMasks masks;
    C_ZAMConfigDecoder decoder;
    ASSERT_TRUE(decoder.setBuffer(split.getBlock(0), kZamBlockSize));
    ASSERT_TRUE(decoder.decodeTag77(masks));
    EXPECT_EQ(masks.kind, 0);
    EXPECT_TRUE(masks.hasExtra);
    EXPECT_EQ(masks.extraValues[0], 320);
    EXPECT_EQ(masks.mask.columns, 38);
    EXPECT_FALSE(masks.mask.getCell(0, 0));

    // The first byte is cleared because its value moves into the generated script: 15 reappears
    // there as DebounceTime(1.50).
    EXPECT_EQ(payloadOf(split.getBlock(2), 53), (Bytes{0, 7}));
    EXPECT_EQ(versionOf(split.getBlock(1)), kZamMotionScriptVersion);
    const ZamScriptRecord script = readScript(split.getBlock(1));
    EXPECT_EQ(script.value, 1);
    EXPECT_EQ(script.encoding, kZamScriptPlain);
    // One byte less than dataLength, to leave out the terminating zero that the next line checks.
    const std::string text(reinterpret_cast<const char*>(script.data), script.dataLength - 1u);
    EXPECT_EQ(script.data[script.dataLength - 1], 0);
    EXPECT_TRUE(ryl_test::scriptCompiles(text));
    // The comparison is exact, so the sample script must be gone, replaced by the motion task.
    // With a zero value no field is written, and the detector names none.
    if (d == 0) {
      EXPECT_EQ(text,
                "Resolution := {Min(0,0) Max(320,180)};\n"
                "//@Task T:42 V:0 I:1 \"motion in field\" {\n"
                "//[1.a=;1.b=1;2.b=(g2:0,g3:100,h1:1,h2:0.50,h3:100,v:1);]\n"
                "MotionDetector #1 := { Size(0.50,100)};\n"
                "external SimpleState #1 := DetectedMotion #1;\n//@}\n");
    } else {
      // A debounce time needs a field to hang on, so one spanning the whole 320 x 180 image is
      // added and the detector refers to it.
      EXPECT_EQ(text,
                "Resolution := {Min(0,0) Max(320,180)};\n"
                "Field #1 := { Point(0, 0) Point(320, 0) Point(320, 180) Point(0, 180) DebounceTime(1.50) };\n"
                "//@Task T:42 V:0 I:1 \"motion in field\" {\n"
                "//[1.a=1;1.b=1;2.b=(g2:0,g3:100,h1:1,h2:0.50,h3:100,v:1);]\n"
                "MotionDetector #1 := { Size(0.50,100) Field #1};\n"
                "external SimpleState #1 := DetectedMotion #1;\n//@}\n");
    }
  }
}

// Numbers of the motion task keep "." as the decimal point under a decimal-comma locale.
TEST(ZAMConvertTo6x, MotionTaskIgnoresTheProcessLocale) {
  auto motionText = [] {
    C_ZAMSplitConfig split = withScript(0xB0C20309, plainScript(kSampleScript));
    appendEncoded(split.getBlock(0), [](C_ZAMConfigEncoder& e) { return e.encodeSettingsBlockBasedVMD(motionSettings()); });
    startBlock(split.getBlock(2), 0x04000001);
    // A non-zero first byte is needed here, as it brings the debounce time with its decimal point
    // into the text.
    appendEntry(split.getBlock(2), 53, {15, 7});
    EXPECT_TRUE(convertTo6x(&split, 0xB0C20F0B, 320, 180));
    const ZamScriptRecord script = readScript(split.getBlock(1));
    return std::string(reinterpret_cast<const char*>(script.data));
  };
  // Produced before the locale changes, as the reference for the second run.
  const std::string expected = motionText();
  if (!test_locale::setCommaNumericLocale()) GTEST_SKIP() << "no decimal-comma locale";
  const std::string text = motionText();
  // Restored before the expectations, so a failure there cannot leave the comma locale set for
  // later tests.
  test_locale::restoreNumericLocale();
  EXPECT_EQ(text, expected);
  // Equality alone would also hold if both runs were wrong in the same way, so the decimal point
  // is checked directly.
  EXPECT_NE(text.find("DebounceTime(1.50)"), std::string::npos) << text;
}

TEST(ZAMConvertTo6x, RecordsMoveToTheir6xTags) {
  C_ZAMSplitConfig split;
  std::uint8_t* block = split.getBlock(0);
  startBlock(block, 0x000A0302);
  ZamCameraParameters camera = cameraFor(0x000A0302);
  appendEncoded(block, [&](C_ZAMConfigEncoder& e) { return e.encodeCameraParameters(camera); });
  appendEntry(block, 9, {0xC7, 0, 20, 0, 0, 0x80});
  appendEntry(block, 32, {0x1F, 3,                        // fixed bits, three elements
                          1, 0, 4, 0, 4, 5, 0, 0, 0, 0, 0, 0, 9,      // kind 1: (4, 4) (1280, 0), value 9
                          4, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8, 0, 8,      // kind 4: three points
                          9, 0, 1, 0, 1,                              // unknown kind: left as it is
                          3});
  ZamCrowdDensityEstimatorSettings crowd;
  crowd.count = 1;
  crowd.enabled[0] = 1;
  crowd.pointCount[0] = 3;
  crowd.x[0][1] = 320;
  crowd.y[0][2] = 180;
  appendEncoded(block, [&](C_ZAMConfigEncoder& e) { return e.encodeZAMConfigCrowdDensityEstimatorSettings(crowd); });
  appendEncoded(block, [](C_ZAMConfigEncoder& e) { return e.encodeTag18(tamperFor(0x000A0302)); });
  appendEntry(block, 24, {12, 17});
  // Tag 13 has no counterpart in the new layout: it is reported in the trace and missing from the
  // tag list below, yet the conversion succeeds.
  appendEntry(block, 13, {0, 1, 0});
  C_VCDTraceCapture trace;
  ASSERT_TRUE(convertTo6x(&split, 0x000A0F04, 320, 180));
  EXPECT_TRUE(trace.contains("Not converted tag 0d \n"));
  EXPECT_TRUE(trace.contains("Unknown calibration element 9\n"));
  // The list fixes the order too, and the decoding below depends on it by stepping from one tag to
  // the next.
  EXPECT_EQ(tagsOf(block), (std::vector<std::uint16_t>{77, 65, 64, 69, 70, 71, 32, 74, 78, 24}));

  C_ZAMConfigDecoder decoder;
  ASSERT_TRUE(decoder.setBuffer(block, kZamBlockSize));
  ZamMasks masks;
  ASSERT_TRUE(decoder.decodeTag77(masks));
  EXPECT_EQ(masks.kind, 0);
  EXPECT_EQ(masks.mask.columns, camera.mask.columns);
  // Decoding an entry does not move on to the next one, so the step has to be made explicitly.
  decoder.nextTag();
  ZamTag65Settings pose;
  ASSERT_TRUE(decoder.decodeTag65(pose));
  EXPECT_EQ(Bytes(pose.switches, pose.switches + 6), (Bytes{1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(pose.pose[0], camera.tilt);
  EXPECT_EQ(pose.pose[2], camera.cameraHeight);
  EXPECT_EQ(pose.scales[1], camera.verticalScale);
  EXPECT_EQ(pose.fourth[0], 7u);
  EXPECT_EQ(pose.fourth[1], 0u);
  EXPECT_EQ(pose.lens[0], 8u);
  EXPECT_EQ(pose.lens[1], 9u);
  decoder.nextTag();
  ZamTag64Settings sizes;
  ASSERT_TRUE(decoder.decodeTag64(sizes));
  // The first two values are carried over as areas in pixels; the optional two hold the same areas
  // as shares of the image. 576 is one percent of 320 x 180, and 327.68 is one percent of 32768.
  EXPECT_EQ(sizes.firstValue, 100);
  EXPECT_EQ(sizes.secondValue, 50000);
  EXPECT_TRUE(sizes.hasOptional);
  EXPECT_EQ(sizes.thirdValue, 57);      // 100 / 576 * 327.68 + 0.5
  EXPECT_EQ(sizes.fourthValue, 28444);  // 50000 / 576 * 327.68 + 0.5
  decoder.nextTag();
  ZamTag69Settings objects;
  ASSERT_TRUE(decoder.decodeTag69(objects));
  EXPECT_EQ(Bytes(objects.switches, objects.switches + 3), (Bytes{1, 1, 1}));
  // Comes from the second and third bytes of the old tag 9 entry, 0 and 20, high byte first.
  EXPECT_EQ(objects.value, 20);
  EXPECT_FALSE(objects.hasOptional);
  EXPECT_EQ(payloadOf(block, 70), Bytes{3});  // bit 1 with calibration: 2 + bit 2
  EXPECT_EQ(payloadOf(block, 71), Bytes{0x80});
  // Points are in quarter pixels: 4 / 1280 * 32768 = 102, 4 / 720 * 32768 = 182, and 1280 becomes
  // 32768, stored as 128, 0. In the second element 8 becomes 205 and 364, the latter stored as 1,
  // 108. From the unknown kind onward the bytes are unchanged.
  EXPECT_EQ(payloadOf(block, 32),
            (Bytes{0x1F, 3, 1, 0, 102, 0, 182, 128, 0, 0, 0, 0, 0, 0, 9, 4, 0, 205, 1, 108, 0, 205, 1, 108, 0,
                   205, 1, 108, 9, 0, 1, 0, 1, 3}));
  ZamCrowdDensityEstimatorSettings fields;
  // A fresh decoder starts again at the first tag, so the search for tag 74 does not depend on
  // where the other one stands.
  C_ZAMConfigDecoder crowdReader;
  ASSERT_TRUE(crowdReader.setBuffer(block, kZamBlockSize));
  while (crowdReader.getTagId() != 74) crowdReader.nextTag();
  ASSERT_TRUE(crowdReader.decodeZAMConfigCrowdDensityEstimatorSettings(fields));
  // These points are whole pixels, unlike the calibration points: 320 of 320 and 180 of 180 both
  // land on 32768.
  EXPECT_EQ(fields.x[0][1], 32768);
  EXPECT_EQ(fields.y[0][2], 32768);
  EXPECT_EQ(fields.x[0][0], 0);

  // Without calibration elements tag 70 takes bit 7 of the third extra byte.
  C_ZAMSplitConfig plain;
  startBlock(plain.getBlock(0), 0x000A0302);
  appendEntry(plain.getBlock(0), 9, {0x02, 0, 20, 0, 0, 0x80});
  ASSERT_TRUE(convertTo6x(&plain, 0x000A0F04, 320, 180));
  EXPECT_EQ(payloadOf(plain.getBlock(0), 70), Bytes{1});
}

TEST(ZAMConvertTo6x, SliderLevelAndImageSharesStayInsideTheirFields) {
  // A sensitivity beyond the slider's last step gives level 0, not a wrapped byte.
  C_ZAMSplitConfig motion;
  startBlock(motion.getBlock(0), 0xB0C20309);
  SettingsBlockBasedVMD vmd = motionSettings();
  // The curve puts 30000 near step 246, and 101 - 246 = -145 would turn into 111 if it were simply
  // cut to a byte.
  vmd.secondSetting = 30000;
  appendEncoded(motion.getBlock(0), [&](C_ZAMConfigEncoder& e) { return e.encodeSettingsBlockBasedVMD(vmd); });
  ASSERT_TRUE(convertTo6x(&motion, 0xB0C20F0B, 320, 180));
  EXPECT_EQ(payloadOf(motion.getBlock(0), 72), Bytes{0});

  // An area larger than the image share's field can hold is stored as its largest value.
  C_ZAMSplitConfig torvex;
  startBlock(torvex.getBlock(0), 0x000A0302);
  ZamCameraParameters camera = cameraFor(0x000A0002);
  // The share would come to about 84732, so it must be held at 65535. 253.44 is one percent of 176
  // x 144.
  camera.secondExtra = 65535;  // 65535 / 253.44 * 327.68 exceeds 16 bits
  appendEncoded(torvex.getBlock(0), [&](C_ZAMConfigEncoder& e) { return e.encodeCameraParameters(camera); });
  ASSERT_TRUE(convertTo6x(&torvex, 0x000A0F04, 176, 144));
  C_ZAMConfigDecoder decoder;
  ASSERT_TRUE(decoder.setBuffer(torvex.getBlock(0), kZamBlockSize));
  while (decoder.isTagValid() && decoder.getTagId() != 64) decoder.nextTag();
  ZamTag64Settings sizes;
  ASSERT_TRUE(decoder.decodeTag64(sizes));
  EXPECT_EQ(sizes.thirdValue, 129);  // 100 / 253.44 * 327.68 + 0.5
  EXPECT_EQ(sizes.fourthValue, 65535);
}

// Points so far out of the old image that the normalised space cannot hold them fail the
// conversion instead of wrapping around.
TEST(ZAMConvertTo6x, PointsBeyondTheNormalisedSpaceFailTheConversion) {
  C_ZAMSplitConfig split;
  startBlock(split.getBlock(0), 0x000A0302);
  ZamCrowdDensityEstimatorSettings fields;
  fields.count = 1;
  fields.pointCount[0] = 3;
  // 60000 / 320 * 32768 is over six million, far above 65535. One such point is enough to refuse
  // the whole configuration.
  fields.x[0][2] = 60000;  // beyond twice the image width
  appendEncoded(split.getBlock(0), [&](C_ZAMConfigEncoder& e) { return e.encodeZAMConfigCrowdDensityEstimatorSettings(fields); });
  const C_ZAMSplitConfig before = split;
  EXPECT_FALSE(convertTo6x(&split, 0x000A0F04, 320, 180));
  EXPECT_TRUE(sameBlocks(split, before));
  // Calibration points are quarter pixels.
  C_ZAMSplitConfig calibration;
  startBlock(calibration.getBlock(0), 0x000A0302);
  // The first coordinate of this kind 1 element is 65535; even divided by 4 * 320 it scales to
  // 1677696.
  appendEntry(calibration.getBlock(0), 32, {0, 1, 1, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
  EXPECT_FALSE(convertTo6x(&calibration, 0x000A0F04, 320, 180));
}

TEST(ZAMConvertTo6x, RefusedRecordLeavesTheConfigurationAsItWas) {
  C_ZAMSplitConfig split = withScript(0xB0C20309, plainScript(kSampleScript));
  appendEncoded(split.getBlock(0), [](C_ZAMConfigEncoder& e) { return e.encodeSettingsBlockBasedVMD(motionSettings()); });
  // The motion entry in front of it is one that converts in other tests, so the refusal may come
  // after work has begun, and the comparison covers that work too.
  appendEntry(split.getBlock(0), 18, {2, 122, 0, 50, 2, 88, 50, 64, 64});  // a 4096-cell mask
  startBlock(split.getBlock(2), 0x04000001);
  // Puts content in the third block as well, so the comparison below would notice a change in any
  // of the three.
  appendEntry(split.getBlock(2), 53, {15});
  const C_ZAMSplitConfig before = split;
  C_ZAMConfigChameleon view(split);
  EXPECT_FALSE(convertTo6x(&view, 0xB0C20F0B, 320, 180));
  EXPECT_TRUE(sameBlocks(split, before));

  // A motion record without an image size cannot give a motion task.
  C_ZAMSplitConfig sizeless;
  startBlock(sizeless.getBlock(0), 0xB0C20309);
  SettingsBlockBasedVMD vmd = motionSettings();
  // The call still passes 320 x 180, so the failure shows that the record's own size is the one
  // that counts.
  vmd.imageWidth = 0;
  appendEncoded(sizeless.getBlock(0), [&](C_ZAMConfigEncoder& e) { return e.encodeSettingsBlockBasedVMD(vmd); });
  EXPECT_FALSE(convertTo6x(&sizeless, 0xB0C20F0B, 320, 180));
}

TEST(ZAMConvertTo6x, WithinThe6xGenerationPolygonTagsBecomeCombined) {
  ZamPolygonList polygons;
  polygons.count = 1;
  // The count is stored less three, the fewest corners a polygon can have, so 1 means four points
  // and index 3 is the last.
  polygons.polygons[0].countMinus3 = 1;
  polygons.polygons[0].points[3] = {100, 200};
  ZamTamperPolygonSettings tamper;
  tamper.head.checkCount = 1;
  tamper.head.checks[0] = 5;
  tamper.head.thirdSetting = 9;
  tamper.polygons = polygons;
  C_ZAMSplitConfig split;
  std::uint8_t* block = split.getBlock(0);
  startBlock(block, 0xB0C20F0A);
  // Has no combined form; it must come through unchanged in place, which is why the decoder skips
  // one tag further down.
  appendEntry(block, 75, {1, 64, 0, 180});
  appendEncoded(block, [&](C_ZAMConfigEncoder& e) { return e.encodeTag68(polygons); });
  appendEncoded(block, [&](C_ZAMConfigEncoder& e) { return e.encodeTag73(tamper); });
  C_ZAMConfigChameleon view(split);
  ASSERT_TRUE(convertWithin6x(&view, 0xB0C20F0B));
  EXPECT_EQ(versionOf(block), 0xB0C20F0Bu);
  // The polygon tags are replaced where they stood: 68 becomes 77 and 73 becomes 78.
  EXPECT_EQ(tagsOf(block), (std::vector<std::uint16_t>{75, 77, 78}));
  C_ZAMConfigDecoder decoder;
  ASSERT_TRUE(decoder.setBuffer(block, kZamBlockSize));
  decoder.nextTag();
  ZamMasks masks;
  ASSERT_TRUE(decoder.decodeTag77(masks));
  // Kind 1 marks a polygon list; the cell masks in the tests above decode as kind 0.
  EXPECT_EQ(masks.kind, 1);
  EXPECT_FALSE(masks.hasExtra);
  EXPECT_EQ(masks.polygons.polygons[0].points[3].y, 200);
  decoder.nextTag();
  ZamTamperCombinedSettings combined;
  ASSERT_TRUE(decoder.decodeTag78(combined));
  EXPECT_EQ(combined.head.checks[0], 5);
  EXPECT_EQ(combined.head.thirdSetting, 9);
  // The corner count survives the move into the combined entry: 1 + 3 = 4.
  EXPECT_EQ(combined.masks.polygons.polygons[0].pointCount(), 4u);

  // A polygon list that cannot be read leaves the block unchanged.
  C_ZAMSplitConfig broken;
  startBlock(broken.getBlock(0), 0xB0C20F0A);
  // Announces one polygon but ends after two bytes, too short for even three points.
  appendEntry(broken.getBlock(0), 68, {1, 0x01});
  const C_ZAMSplitConfig before = broken;
  EXPECT_FALSE(convertWithin6x(&broken, 0xB0C20F0B));
  EXPECT_TRUE(sameBlocks(broken, before));
  EXPECT_FALSE(convertWithin6x(nullptr, 0xB0C20F0B));
}
