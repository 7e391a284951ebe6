/*
 * Drives C_ZamConfigModel with whole configuration blocks and checks what it decodes and what it
 * writes back. The helpers build an analysis block and, where wanted, a script block, copy them
 * into the model's containers and decode them; a test then encodes and compares either the list of
 * tags or the exact bytes. Several tests feed the saved blocks to a second model, since a save has
 * to read back as the same records. The order is always load, change, encode, compare, because
 * encode replaces the container contents that the comparisons look at.
 */
#include "common/config_model/ZamConfigModel.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "common/vcd/config/MD5.h"
#include "common/vcd/config/ZAMCheckerTables.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "support/byte_builder.h"
#include "support/default_script_reader.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint32_t kTorvex600 = 0x000A0F03;  // holds tags 67 and 68 side by side
constexpr std::uint32_t kTorvex610 = 0x000A0F04;  // holds 67 and 77, not 68
// Script blocks carry this version whatever the analysis block has, so the version differences
// tested below come from the analysis block alone.
constexpr std::uint32_t kScriptVersion = 0x08000001;

// A block written by the configuration encoder: entries added by `fill`.
Bytes block(std::uint32_t version, const std::function<void(C_ZAMConfigEncoder&)>& fill) {
  Bytes bytes(kZamBlockSize);
  C_ZAMConfigEncoder encoder(bytes.data(), kZamBlockSize);
  EXPECT_TRUE(encoder.beginConfiguration(version));
  fill(encoder);
  EXPECT_TRUE(encoder.endConfiguration());
  // The buffer has full block size while the encoder writes. Trimming it after endConfiguration
  // leaves the version, the entries and the four-byte end entry, so the vector's size is the
  // block's true length.
  bytes.resize(encoder.getStream()->getLength());
  return bytes;
}

// `more` runs before the script tag is written, so its entries stand ahead of tag 17. The text is
// copied whole, so it must fit record.data as well as the 16-bit length.
Bytes scriptBlock(const std::string& text, const std::function<void(C_ZAMConfigEncoder&)>& more = {}) {
  return block(kScriptVersion, [&](C_ZAMConfigEncoder& e) {
    if (more) more(e);
    ZamScriptRecord record{};
    record.language = 1;
    record.dataLength = static_cast<std::uint16_t>(text.size());
    std::memcpy(record.data, text.data(), text.size());
    EXPECT_TRUE(e.encodeScriptTag(record));
  });
}

// Copies the blocks straight into the containers, so neither may be longer than a container's
// block. With no script given, the script container is not touched: a second load on the same
// model keeps the script block that an earlier load put there.
void load(C_ZamConfigModel& model, const Bytes& analysis, const Bytes& script = {}) {
  std::memcpy(model.containerBlock(C_ZAMSplitConfig::kAnalysis, true), analysis.data(), analysis.size());
  if (!script.empty()) {
    std::memcpy(model.containerBlock(C_ZAMSplitConfig::kRuleScript, true), script.data(), script.size());
  }
  model.decodeIfPending();
}

// The tags of a container's block, in order.
std::vector<std::uint16_t> tagsOf(const C_ZamConfigModel& model, unsigned int container) {
  std::vector<std::uint16_t> tags;
  C_ZAMConfigDecoder decoder;
  const C_ZAMContainer& c = const_cast<C_ZamConfigModel&>(model).split().container(container);
  bool more = decoder.setBuffer(c.getBlock(), c.getUsedLength());
  // setBuffer already stands on the first entry, so its id is taken before nextTag moves on. The
  // end entry does not show up in the list although its id is 0 too; a 0 in an expected list
  // therefore means a real camera tag 0.
  while (more && decoder.isTagValid()) {
    tags.push_back(decoder.getTagId());
    more = decoder.nextTag();
  }
  return tags;
}

Bytes containerBytes(C_ZamConfigModel& model, unsigned int container) {
  const C_ZAMContainer& c = model.split().container(container);
  return Bytes(c.getBlock(), c.getBlock() + c.getUsedLength());
}

// A 4 by 2 grid with a single set cell, which a test can look up at (1, 1) after a round trip to
// see that the cells survived.
SensitivityMask smallMask() {
  SensitivityMask mask;
  mask.columns = 4;
  mask.rows = 2;
  mask.setCell(1, 1, true);
  return mask;
}

// Only corners 1 and 2 are placed; corner 0 keeps its default position.
ZamPolygonList triangleList() {
  ZamPolygonList list;
  list.count = 1;
  list.polygons[0].points[1] = ZamPoint{100, 0};
  list.polygons[0].points[2] = ZamPoint{0, 100};
  return list;
}

const std::string kTask =
    "//@Task T:1 V:0 I:1 \"Detect any object\" {\nexternal Event #1 := Appeared;\n//@}";

}  // namespace

TEST(ZamConfigModel, SingleByteTagIsReadAndWrittenBackUnchanged) {
  C_ZamConfigModel model;
  const Bytes analysis = block(kTorvex610, [](C_ZAMConfigEncoder& e) { e.encodeTag35(0x5A); });
  load(model, analysis);
  EXPECT_EQ(model.records().tag35, 0x5A);
  EXPECT_EQ(model.seen(zamtag::Tag35), C_ZamConfigModel::kSeenInAnalysis);
  ASSERT_TRUE(model.encode());
  // Comparing the whole block covers the version, the entry header and the end entry along with
  // the value.
  EXPECT_EQ(containerBytes(model, C_ZAMSplitConfig::kAnalysis), analysis);
}

// The block goes in with both forms of the motion mask, tags 67 and 77, and both forms of the
// tamper settings, tags 18 and 73. Only 77 and 73 come out, so a reader of the saved block never
// meets two variants of one setting.
TEST(ZamConfigModel, OneVariantOfMasksAndTamperIsWrittenBack) {
  C_ZamConfigModel model;
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder& e) {
         e.encodeSensitivityMask(smallMask());
         ZamMasks masks;
         masks.mask = smallMask();
         e.encodeTag77(masks);
         ZamTamperSettings tamper;
         tamper.mask = smallMask();
         e.encodeTag18(tamper);
         ZamTamperPolygonSettings polygons;
         polygons.polygons = triangleList();
         e.encodeTag73(polygons);
       }));
  ASSERT_TRUE(model.encode());
  EXPECT_EQ(tagsOf(model, C_ZAMSplitConfig::kAnalysis), (std::vector<std::uint16_t>{77, 73}));
}

TEST(ZamConfigModel, CellAndPolygonMasksStayTogetherWhereTheVersionHoldsBoth) {
  // Here tag 77 is not in the input, so the cell mask stays in tag 67 for both versions. The
  // polygons of tag 68 survive only under kTorvex600; kTorvex610 has no place for them, and
  // reading its save back gives a polygon count of 0.
  for (const std::uint32_t version : {kTorvex600, kTorvex610}) {
    C_ZamConfigModel model;
    load(model, block(version, [](C_ZAMConfigEncoder& e) {
           e.encodeSensitivityMask(smallMask());
           e.encodeTag68(triangleList());
         }));
    ASSERT_TRUE(model.encode());
    const std::vector<std::uint16_t> expected =
        version == kTorvex600 ? std::vector<std::uint16_t>{67, 68} : std::vector<std::uint16_t>{67};
    EXPECT_EQ(tagsOf(model, C_ZAMSplitConfig::kAnalysis), expected) << std::hex << version;
    C_ZamConfigModel again;
    // The containers are copied through split() without going through containerBlock(), and
    // decode() is then called outright instead of relying on a pending decode.
    again.split() = model.split();
    again.decode();
    EXPECT_EQ(again.records().masks.polygons.count, version == kTorvex600 ? 1 : 0);
    EXPECT_TRUE(again.records().masks.mask.getCell(1, 1));
  }
}

// The entries go in as 15, 37, 14, 35 and come out as 37, 35, 14, 15. The two decoded tags take
// the model's own writing order, and the raw ones follow sorted by id, not in the order they were
// met. A raw entry holds the payload alone, without its header.
TEST(ZamConfigModel, UnknownTagsFollowTheDecodedOnesInTagOrder) {
  C_ZamConfigModel model;
  const std::uint8_t fourteen[] = {1, 2, 3};
  const std::uint8_t fifteen[] = {9, 9, 9, 9, 9};
  load(model, block(kTorvex610, [&](C_ZAMConfigEncoder& e) {
         e.writeTag(15, fifteen, sizeof fifteen);
         e.encodeTag37(4);
         e.writeTag(14, fourteen, sizeof fourteen);
         e.encodeTag35(1);
       }));
  ASSERT_TRUE(model.encode());
  EXPECT_EQ(tagsOf(model, C_ZAMSplitConfig::kAnalysis), (std::vector<std::uint16_t>{37, 35, 14, 15}));
  EXPECT_EQ(model.rawEntries().at(14), Bytes(fourteen, fourteen + 3));
}

TEST(ZamConfigModel, WithoutScriptBlockTheDigestIsInvalidAndNoScriptIsWritten) {
  C_ZamConfigModel model;
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder& e) { e.encodeTag35(1); }));
  // With no script to hash, the digest is sixteen 0xFF bytes and not the MD5 of empty data.
  // Encoding must also leave the script container empty instead of writing a block with an empty
  // script.
  const std::uint8_t invalid[kMd5DigestSize] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
  EXPECT_TRUE(model.isSameChecksum(invalid));
  ASSERT_TRUE(model.encode());
  EXPECT_TRUE(model.isContainerEmpty(C_ZAMSplitConfig::kRuleScript));
  EXPECT_EQ(model.document().taskCount(), 0);
}

// The crowd fields arrive in the script block only, yet after the encode tag 34 stands in both
// blocks. Tag 50 is unknown and belongs to the script block, so it stays there and does not leak
// into the analysis block.
TEST(ZamConfigModel, ScriptBlockKeepsItsOwnTagsAndSharesCrowdFields) {
  C_ZamConfigModel model;
  ZamCrowdDensityEstimatorSettings crowd;
  crowd.count = 1;
  crowd.pointCount[0] = 3;
  crowd.x[0][1] = 50;
  crowd.y[0][2] = 60;
  const std::uint8_t own[] = {7, 7};
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder& e) { e.encodeTag35(1); }),
       scriptBlock(kTask, [&](C_ZAMConfigEncoder& e) {
         e.encodeZAMConfigCrowdDensityEstimatorSettings(crowd);
         e.writeTag(50, own, sizeof own);
       }));
  EXPECT_EQ(model.seen(zamtag::CrowdDensityEstimatorSettings), C_ZamConfigModel::kSeenInScript);
  EXPECT_EQ(model.document().taskCount(), 1);
  ASSERT_TRUE(model.encode());
  EXPECT_EQ(tagsOf(model, C_ZAMSplitConfig::kAnalysis), (std::vector<std::uint16_t>{34, 35}));
  // Tag 50 was loaded ahead of the script, because scriptBlock adds extra entries first, but it is
  // written after tag 17: raw entries come last in this block too.
  EXPECT_EQ(tagsOf(model, C_ZAMSplitConfig::kRuleScript), (std::vector<std::uint16_t>{34, 17, 50}));
  C_ZamConfigModel again;
  again.split() = model.split();
  again.decode();
  EXPECT_EQ(again.records().crowdFields.x[0][1], 50);
  EXPECT_EQ(again.scriptRawEntries().at(50), Bytes(own, own + 2));
  EXPECT_STREQ(again.document().scriptText(), kTask.c_str());
}

TEST(ZamConfigModel, DigestIsTheMd5OfTheScriptPayload) {
  C_ZamConfigModel model;
  const Bytes script = scriptBlock(kTask);
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder&) {}), script);
  // The tag 17 payload: after the version and the entry header.
  const Bytes payload(script.begin() + 8, script.end() - 4);
  std::uint8_t expected[kMd5DigestSize];
  md5Buffer(payload.data(), payload.size(), expected);
  EXPECT_TRUE(model.isSameChecksum(expected));
  model.clearChecksum();
  EXPECT_FALSE(model.isSameChecksum(expected));

  if (std::system("command -v md5sum >/dev/null 2>&1") != 0) GTEST_SKIP() << "md5sum not installed";
  // clearChecksum has just dropped the digest, so the block is loaded again to have it computed
  // before the comparison with md5sum.
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder&) {}), script);
  const std::string file = ::testing::TempDir() + "/tag17_payload.bin";
  // The stream is a temporary that is destroyed at the end of this statement, which flushes and
  // closes the file before md5sum opens it.
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(payload.data()),
                                              static_cast<std::streamsize>(payload.size()));
  FILE* pipe = popen(("md5sum '" + file + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char line[128] = {};
  ASSERT_NE(std::fgets(line, sizeof line, pipe), nullptr);
  pclose(pipe);
  char hex[kMd5HexSize] = {};
  for (std::size_t i = 0; i < kMd5DigestSize; ++i) {
    // Each call writes two digits and a terminator, and the next call overwrites that terminator.
    // The last one lands at index 32, so hex needs 33 characters.
    std::snprintf(hex + 2 * i, 3, "%02x", model.checksum()[i]);
  }
  // md5sum prints the 32 digits first and the file name after them, so only the first 32
  // characters count and a long path cut off by the line buffer does no harm.
  EXPECT_EQ(std::string(line, 32), std::string(hex));
}

TEST(ZamConfigModel, EditedScriptIsStoredCompressedWhenLong) {
  C_ZamConfigModel model;
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder&) {}), scriptBlock(kTask));
  // Each task adds 31 + 4 * 47 + 36 = 255 bytes, so the eight give 2040, just over the 2000
  // asserted below. Shortening the comment line would trip that assertion before the storage form
  // is looked at.
  std::string text;
  for (int i = 1; i <= 8; ++i) {
    text += "//@Task T:1 V:0 I:" + std::to_string(i) + " \"Task " + std::to_string(i) + "\" {\n";
    for (int j = 0; j < 4; ++j) text += "// a comment line that makes the script longer\n";
    text += "external Event #" + std::to_string(i) + " := Appeared;\n//@}\n";
  }
  ASSERT_GT(text.size(), 2000u);
  ASSERT_EQ(model.document().setScript(text.c_str(), 0), 0);
  // The edit is made on the document, so the model has to be told that its blocks are out of date;
  // encodeIfPending then does the work. The second model must see the gzip form in the record but
  // the plain text in its document.
  model.setEncodePending();
  ASSERT_TRUE(model.encodeIfPending());
  C_ZamConfigModel again;
  again.split() = model.split();
  again.decode();
  EXPECT_EQ(again.scriptRecord().encoding, kStoredGzip);
  EXPECT_EQ(std::string(again.document().scriptText()), text);
  EXPECT_EQ(again.document().taskCount(), 8);
}

TEST(ZamConfigModel, FailingWriterFailsTheEncodeAndKeepsTheBlocks) {
  C_ZamConfigModel model;
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder& e) {
         ZamCrowdDensityEstimatorSettings crowd;
         crowd.count = 1;
         crowd.pointCount[0] = 3;
         e.encodeZAMConfigCrowdDensityEstimatorSettings(crowd);
         e.encodeTag35(1);
       }), scriptBlock(kTask));
  const Bytes before = containerBytes(model, C_ZAMSplitConfig::kAnalysis);
  const Bytes scriptBefore = containerBytes(model, C_ZAMSplitConfig::kRuleScript);
  // Tag 35 is changed along with the crowd count to show that a failed encode is all or nothing:
  // the valid new value 2 must not reach the analysis block either, and the script block has to
  // keep its bytes as well.
  model.records().crowdFields.count = 5;  // more fields than the tag can carry
  model.records().tag35 = 2;
  EXPECT_FALSE(model.encode());
  EXPECT_EQ(containerBytes(model, C_ZAMSplitConfig::kAnalysis), before);
  EXPECT_EQ(containerBytes(model, C_ZAMSplitConfig::kRuleScript), scriptBefore);

  // A block that grows past its container: the crowd fields of the script block are written
  // into the analysis block too.
  C_ZamConfigModel full;
  ZamCrowdDensityEstimatorSettings big;
  big.count = 3;
  for (int f = 0; f < 3; ++f) big.pointCount[f] = 16;
  const Bytes filler(1900, 0xAB);
  // The filler makes the analysis block 4 + 4 + 1900 + 4 = 1912 bytes, which still fits. Three
  // crowd fields of 16 points each, carried over from the script block, push it over the limit, so
  // the encode must fail and leave the old block in place.
  load(full, block(kTorvex610, [&](C_ZAMConfigEncoder& e) { e.writeTag(14, filler.data(), 1900); }),
       scriptBlock(kTask, [&](C_ZAMConfigEncoder& e) { e.encodeZAMConfigCrowdDensityEstimatorSettings(big); }));
  const Bytes fullBefore = containerBytes(full, C_ZAMSplitConfig::kAnalysis);
  EXPECT_FALSE(full.encode());
  EXPECT_EQ(containerBytes(full, C_ZAMSplitConfig::kAnalysis), fullBefore);
}

// A known tag whose payload is refused is treated unlike an unknown one: it counts as not seen and
// is not kept as a raw entry either, so it vanishes from the next save while tag 35 stays.
TEST(ZamConfigModel, RefusedCalibrationElementsAreNotWrittenBack) {
  C_ZamConfigModel model;
  const std::uint8_t badElement[] = {0, 1, 6, 0};  // an element of kind 6
  load(model, block(kTorvex610, [&](C_ZAMConfigEncoder& e) {
         e.writeTag(zamtag::CalibrationElements, badElement, sizeof badElement);
         e.encodeTag35(3);
       }));
  EXPECT_EQ(model.seen(zamtag::CalibrationElements), 0);
  ASSERT_TRUE(model.encode());
  EXPECT_EQ(tagsOf(model, C_ZAMSplitConfig::kAnalysis), (std::vector<std::uint16_t>{35}));
}

TEST(ZamConfigModel, RecordsSetTheImageSizeMotionModeAndCapabilityFlag) {
  C_ZamConfigModel model;
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder& e) {
         SettingsObjectBasedZAM size;
         size.imageWidth = 1280;
         size.imageHeight = 720;
         e.encodeSettingsObjectBasedZAM(size);
         SettingsBlockBasedVMD motion;
         motion.imageWidth = 1280;
         motion.imageHeight = 720;
         motion.mask = smallMask();
         // smallMask supplies the grid and fill sets its remaining cells, because the full-mask
         // mode asserted below needs every cell set.
         motion.mask.fill(true);
         e.encodeSettingsBlockBasedVMD(motion);
         ZamDeviceCapabilities capabilities;
         capabilities.set(2, true);
         e.encodeTag31(capabilities);
       }));
  EXPECT_EQ(model.imageWidth(), 1280);
  EXPECT_EQ(model.imageHeight(), 720);
  EXPECT_EQ(model.blockMotionMode(), C_ZamConfigModel::kMotionMaskFull);
  EXPECT_EQ(model.capabilityFlag2(), 1);
  // The capability record is read for its flag and yet kept as a raw entry, which is why tag 31 is
  // written behind the two decoded settings.
  EXPECT_EQ(model.rawEntries().count(zamtag::DeviceCapabilities), 1u);
  ASSERT_TRUE(model.encode());
  EXPECT_EQ(tagsOf(model, C_ZAMSplitConfig::kAnalysis), (std::vector<std::uint16_t>{75, 8, 31}));
}

TEST(ZamConfigModel, SixGenerationIsTheNormalisedResolutionClass) {
  // Of every version the checker knows, exactly those of resolution class 0x0F are 6.x.
  int sixCount = 0;
  for (const ZAMCheckerTableInfo& table : zamCheckerTables()) {
    const bool normalised = zamResolutionClass(table.version) == zamresolution::Gen6x;
    EXPECT_EQ(C_ZamConfigModel::isGeneration6x(table.version), normalised) << std::hex << table.version;
    // The bool adds 1 for each table of the class. The count after the loop guards the comparison
    // inside it, which would also pass if the table list were empty or held no such version.
    sixCount += normalised;
  }
  EXPECT_EQ(sixCount, 8);
  // These versions are asked for directly, so the answer for them does not depend on whether the
  // checker's list holds them.
  for (const std::uint32_t fiveSix : {0x000A0002u, 0x000A0302u, 0x00080005u, 0x00080305u, 0xB0C20309u}) {
    EXPECT_FALSE(C_ZamConfigModel::isGeneration6x(fiveSix)) << std::hex << fiveSix;
  }
}

TEST(ZamConfigModel, SixGenerationScriptWithoutFrameIsNormalised) {
  const std::string line = "Line #1 := { Point(16384, 16384) Point(32768, 0) };\n";
  C_ZamConfigModel model;
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder& e) {
         SettingsObjectBasedZAM size;
         size.imageWidth = 704;
         size.imageHeight = 576;
         e.encodeSettingsObjectBasedZAM(size);
       }), scriptBlock(line + kTask));
  // The image size of 704 by 576 is present, but a script with no Resolution line under this
  // version still takes the normalised frame. The coordinates are then kept as written, and the
  // second point keeps its x of 32768.
  EXPECT_EQ(model.document().frame().getWidth(), C_ZamConfigModel::kNormalisedFrame);
  ASSERT_NE(model.document().findGeometry(1, geometrykind::Line), nullptr);
  EXPECT_EQ(model.document().findGeometry(1, geometrykind::Line)->line.x[1], 32768);

  C_ZamConfigModel framed;
  load(framed, block(kTorvex610, [](C_ZAMConfigEncoder&) {}),
       scriptBlock("Resolution := { Min(-1, -1) Max(1, 1) };\n" + kTask));
  // A Resolution line in the script wins over the version's normalised frame: the same analysis
  // version now gives the default width.
  EXPECT_EQ(framed.document().frame().getWidth(), CoordinateScaler::kDefaultWidth);

  C_ZamConfigModel older;
  load(older, block(0x000A0002, [](C_ZAMConfigEncoder&) {}), scriptBlock(kTask));
  // An earlier version with neither a Resolution line nor an image size record falls back to a
  // width of 176.
  EXPECT_EQ(older.document().frame().getWidth(), 176);
}

TEST(ZamConfigModel, DefaultScriptOfTheVersionIsReadFromTheFolder) {
  C_ZamConfigModel model;
  // Folder and reader have to be set before the load, because the default script is fetched while
  // the blocks are decoded.
  model.setDefaultScriptFolder(cstring(RYL_SOURCE_DIR "/tests/common/config_model/data"));
  model.setDefaultScriptReader(ryl_test::readDefaultScript);
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder&) {}));
  const StoredScriptRecord& record = model.scriptRecord();
  EXPECT_EQ(record.language, kRuleLanguage);
  const std::string text(reinterpret_cast<const char*>(record.data), record.dataLength);
  // The first line of the script is 42 characters long with its newline. Comparing only this much
  // leaves the rest of the data file free to change.
  EXPECT_EQ(text.substr(0, 42), "//@Task T:1 V:0 I:1 \"Detect any object\" {\n");
  // A version without a default script leaves the record empty; the script tag replaces it.
  load(model, block(0x000A0002, [](C_ZAMConfigEncoder&) {}));
  // The same model held a default script a moment ago, so a length of 0 also shows that decoding
  // clears the record first.
  EXPECT_EQ(model.scriptRecord().dataLength, 0);
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder&) {}), scriptBlock("Line #1 := { Point(1, 1) Point(2, 2) };"));
  // The length is that of the script text alone, 39 characters with no terminator counted.
  EXPECT_EQ(model.scriptRecord().dataLength, 39);
}

TEST(ZamConfigModel, ConfigurationTravelsAsOneCompoundBlock) {
  C_ZamConfigModel model;
  load(model, block(kTorvex610, [](C_ZAMConfigEncoder& e) { e.encodeTag35(9); }), scriptBlock(kTask));
  EXPECT_TRUE(model.hasConfiguration());
  std::uint8_t buffer[3 * kZamBlockSize];
  const std::uint32_t length = model.getConfiguration(buffer, sizeof buffer);
  ASSERT_GT(length, 0u);
  // One byte too few makes the call return 0, so a caller can tell a short buffer from a written
  // configuration.
  EXPECT_EQ(model.getConfiguration(buffer, length - 1), 0u);
  C_ZamConfigModel other;
  ASSERT_TRUE(other.setConfiguration(buffer, length));
  // setConfiguration only stores the blocks and marks them for decoding. The records and the
  // document hold the new values after decodeIfPending, so they must not be read before it.
  EXPECT_TRUE(other.isDecodePending());
  other.decodeIfPending();
  EXPECT_FALSE(other.isDecodePending());
  EXPECT_EQ(other.records().tag35, 9);
  EXPECT_EQ(other.document().taskCount(), 1);
  EXPECT_EQ(other.containerUsedLength(C_ZAMSplitConfig::kAnalysis), model.containerUsedLength(C_ZAMSplitConfig::kAnalysis));
}

TEST(ZamConfigModel, NestedBlockInsideAContainerIsNotWrittenBack) {
  // A single block whose nested entry runs past the data is kept whole as the analysis block;
  // written back, that entry would turn the block into a compound one and lose the analysis.
  C_ZamConfigModel model;
  Bytes bytes = block(kTorvex610, [](C_ZAMConfigEncoder& e) { e.encodeTag35(7); });
  bytes.resize(bytes.size() - 4);  // no end entry: the nested block follows
  const Bytes nested = scriptBlock(kTask);
  testbytes::appendU16(bytes, zamtag::NestedBlock);
  // The entry claims 8 bytes more than follow: 1 is for the byte pushed next and nested.size() for
  // the block behind it. That overrun is what makes the whole input count as a single block.
  testbytes::appendU16(bytes, static_cast<std::uint32_t>(nested.size() + 1 + 8));
  bytes.push_back(0);
  testbytes::append(bytes, nested);
  ASSERT_TRUE(model.setConfiguration(bytes.data(), static_cast<std::uint32_t>(bytes.size())));
  model.decodeIfPending();
  ASSERT_TRUE(model.encode());
  EXPECT_EQ(tagsOf(model, C_ZAMSplitConfig::kAnalysis), (std::vector<std::uint16_t>{35}));
  std::uint8_t compound[3 * kZamBlockSize];
  // Packing the saved blocks and unpacking them again proves the point of dropping the entry: tag
  // 35 still arrives with its value 7.
  const std::uint32_t length = model.getConfiguration(compound, sizeof compound);
  C_ZamConfigModel again;
  ASSERT_TRUE(again.setConfiguration(compound, length));
  again.decodeIfPending();
  EXPECT_EQ(again.records().tag35, 7);
}

// Unlike the crowd fields, the camera is not copied from one block to the other. Held by the
// analysis block alone, it leaves the script block with tag 17 only; held by both, it goes back
// into both, ahead of the script in the second.
TEST(ZamConfigModel, CameraRecordGoesBackIntoTheBlocksThatHeldIt) {
  ZamCameraParameters camera;
  camera.imageWidth = 704;
  camera.imageHeight = 576;
  camera.horizontalScale = 1u << 24;
  camera.verticalScale = 1u << 24;
  const auto withCamera = [&](C_ZAMConfigEncoder& e) { e.encodeCameraParameters(camera); };
  C_ZamConfigModel model;
  load(model, block(kTorvex610, withCamera), scriptBlock(kTask));
  ASSERT_TRUE(model.encode());
  EXPECT_EQ(tagsOf(model, C_ZAMSplitConfig::kAnalysis), (std::vector<std::uint16_t>{36}));
  EXPECT_EQ(tagsOf(model, C_ZAMSplitConfig::kRuleScript), (std::vector<std::uint16_t>{17}));
  C_ZamConfigModel shared;
  load(shared, block(kTorvex610, withCamera), scriptBlock(kTask, withCamera));
  ASSERT_TRUE(shared.encode());
  EXPECT_EQ(tagsOf(shared, C_ZAMSplitConfig::kRuleScript), (std::vector<std::uint16_t>{36, 17}));
}

// A camera tag 0 is saved whatever its focal values read as: values that give scales are written
// back as they were, and a pair that gives no scales (a focal value of 0, or one whose scale
// comes out as 0) is written as no scales. Saved again, the blocks stay the same.
TEST(ZamConfigModel, ACameraTagIsSavedAndSavedAgainUnchanged) {
  struct Case {
    std::uint32_t focalA, focalB;  // 16.16 pixels
    std::uint32_t savedA, savedB;
  };
  const Case cases[] = {
      {0x03E80000, 0x04000000, 0x03E80000, 0x04000000},  // 1000.0 and 1024.0
      {256 * 176, 0x03E80000, 0, 0},                     // 2^24 * 176 / 0.6875 is 2^32: scale 0
      {0, 0x03E80000, 0, 0},
  };
  for (const Case& c : cases) {
    Bytes payload;
    // Four 16-bit and five 32-bit values make a payload of 8 + 20 = 28 bytes, with the two focal
    // values as its last 8, from offset 20. The slice taken from the saved block below depends on
    // this layout.
    for (std::uint32_t v : {176u, 144u, 0u, 0u}) testbytes::appendU16(payload, v);
    for (std::uint32_t v : {0x40000000u, 0u, 0x00640000u, c.focalA, c.focalB}) testbytes::appendU32(payload, v);
    C_ZamConfigModel model;
    load(model, block(kTorvex610, [&](C_ZAMConfigEncoder& e) {
           e.writeTag(0, payload.data(), static_cast<std::uint32_t>(payload.size()));
         }));
    ASSERT_TRUE(model.encode()) << c.focalA;
    const Bytes saved = containerBytes(model, C_ZAMSplitConfig::kAnalysis);
    ASSERT_EQ(tagsOf(model, C_ZAMSplitConfig::kAnalysis), (std::vector<std::uint16_t>{0}));
    Bytes focal(saved.begin() + 4 + 4 + 20, saved.begin() + 4 + 4 + 28);  // version, entry header, 20 bytes
    Bytes expected;
    testbytes::appendU32(expected, c.savedA);
    testbytes::appendU32(expected, c.savedB);
    EXPECT_EQ(focal, expected) << c.focalA;
    C_ZamConfigModel again;
    load(again, saved);
    ASSERT_TRUE(again.encode()) << c.focalA;
    EXPECT_EQ(containerBytes(again, C_ZAMSplitConfig::kAnalysis), saved) << c.focalA;
  }
}

// The old tamper tag stores its cells without their grid, and tag 9 of the 2.x versions ends
// after its value: both come back from a decode and an encode byte for byte.
TEST(ZamConfigModel, OldTamperMaskAndShortAnalysisFlagsRoundTripExactly) {
  // The 858 cells need 108 bytes, or 864 bits, so the entry length is 5 + 108 = 113. In the last
  // byte only the top two bits are cells, and the mask 0xC0 clears the rest because padding has to
  // come back as zeros for an exact match.
  Bytes tamper = {1, 122, 50, 0x02, 0x58};  // head: one check entry, the two settings
  for (int i = 0; i < 108; ++i) tamper.push_back(static_cast<std::uint8_t>(i * 37 + 11));
  tamper.back() &= 0xC0;  // 33 x 26 = 858 cells: the last six bits are padding
  for (const std::uint32_t version : {0x00010001u, 0x00020001u, 0xB0C20004u}) {
    Bytes analysis = {static_cast<std::uint8_t>(version >> 24), static_cast<std::uint8_t>(version >> 16),
                      static_cast<std::uint8_t>(version >> 8), static_cast<std::uint8_t>(version)};
    // Only this version gets a tag 9, with a length of 3, placed ahead of the tamper tag; the
    // other two are loaded without it.
    if (version == 0x00020001u) analysis.insert(analysis.end(), {0, 9, 0, 3, 0xC0, 0, 20});
    analysis.insert(analysis.end(), {0, 1, 0, 113});
    analysis.insert(analysis.end(), tamper.begin(), tamper.end());
    analysis.insert(analysis.end(), {0, 0, 0, 0});
    C_ZamConfigModel model;
    load(model, analysis);
    // The tag does not store its grid, so a count of 858 shows that the model took 33 by 26 from
    // elsewhere before it read the cells.
    EXPECT_EQ(model.records().tamper.mask.cellCount(), 858u) << std::hex << version;
    ASSERT_TRUE(model.encode());
    EXPECT_EQ(containerBytes(model, C_ZAMSplitConfig::kAnalysis), analysis) << std::hex << version;
  }
}

// A tag 1 whose cells do not fill its version's grid is not read: the model writes back its head
// alone, and that reads back and is written again the same.
TEST(ZamConfigModel, OldTamperTagShortOfCellsIsSavedAgainUnchanged) {
  // The entry length of 9 is 5 head bytes and 4 cell bytes, far fewer than the 108 a full grid
  // needs. In the save the length drops to 5 and the four 0xFF bytes are gone.
  const Bytes analysis = {0x00, 0x01, 0x00, 0x01, 0, 1, 0, 9, 1, 122, 50, 0x02, 0x58, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0};
  C_ZamConfigModel model;
  load(model, analysis);
  ASSERT_TRUE(model.encode());
  const Bytes saved = containerBytes(model, C_ZAMSplitConfig::kAnalysis);
  EXPECT_EQ(saved, (Bytes{0x00, 0x01, 0x00, 0x01, 0, 1, 0, 5, 1, 122, 50, 0x02, 0x58, 0, 0, 0, 0}));
  C_ZamConfigModel again;
  load(again, saved);
  ASSERT_TRUE(again.encode());
  EXPECT_EQ(containerBytes(again, C_ZAMSplitConfig::kAnalysis), saved);
}

// One camera record goes out as tag 0 and tag 36 when the blocks held both (here tag 36 in the
// analysis block and tag 0 in the script block), and the block read back takes the scales of
// the entry read last. Tag 0 carries scales only through focal values: a focal value that stands
// for no 8.24 scale reads as none; scales of tag 36 that no focal value gives exactly are saved
// in both entries as the nearest that one gives; a pair that no focal values stand for stays in
// tag 36 and tag 0 goes out without focal values. The save reads back as the same record and is
// saved again byte for byte.
TEST(ZamConfigModel, ACameraHeldAsTag0AndTag36IsSavedAgainUnchanged) {
  struct Case {
    const char* what;
    std::uint32_t horizontal, vertical;  // tag 36 scales (8.24)
    std::uint32_t focalA, focalB;        // tag 0 focal values (16.16 pixels)
    std::uint32_t savedHorizontal, savedVertical;
  };
  // The last row holds 176 / 1000 and 144 / 1000 in 8.24, which a focal value of 1000 pixels gives
  // exactly. In the second row 240.0 would need 144 / 240 = 0.6 pixels, which 16.16 cannot hold;
  // 39321 / 65536 reads back as 0xF000F000. Focal values of 0 leave the tag 36 scales standing,
  // while those of the first row replace them with none.
  const Case cases[] = {
      {"focal value of 0.25 pixels", 1u << 24, 1u << 24, 0x03E80000, 0x4001, 0, 0},
      {"scale between focal values", 1u << 24, 0xF0000000, 0, 0, 1u << 24, 0xF000F000},
      {"one scale of 0", 1u << 24, 0, 0, 0, 1u << 24, 0},
      {"scales a focal value gives", 2952790, 2415919, 0, 0, 2952790, 2415919},
  };
  for (const Case& c : cases) {
    ZamCameraParameters camera;
    camera.imageWidth = 176;
    camera.imageHeight = 144;
    camera.horizontalScale = c.horizontal;
    camera.verticalScale = c.vertical;
    Bytes tag0;
    for (std::uint32_t v : {176u, 144u, 0u, 0u}) testbytes::appendU16(tag0, v);
    for (std::uint32_t v : {0x40000000u, 0u, 0x00640000u, c.focalA, c.focalB}) testbytes::appendU32(tag0, v);
    C_ZamConfigModel model;
    load(model, block(kTorvex610, [&](C_ZAMConfigEncoder& e) { e.encodeCameraParameters(camera); }),
         scriptBlock(kTask, [&](C_ZAMConfigEncoder& e) {
           e.writeTag(0, tag0.data(), static_cast<std::uint32_t>(tag0.size()));
         }));
    ASSERT_TRUE(model.encode()) << c.what;
    // Both blocks now hold tag 0, but only the analysis block holds tag 36, behind tag 0. On
    // reading back, the script block's tag 0 is the last entry met, so its focal values must agree
    // with the scales saved in tag 36.
    ASSERT_EQ(tagsOf(model, C_ZAMSplitConfig::kAnalysis), (std::vector<std::uint16_t>{0, 36})) << c.what;
    ASSERT_EQ(tagsOf(model, C_ZAMSplitConfig::kRuleScript), (std::vector<std::uint16_t>{0, 17})) << c.what;
    const Bytes saved = containerBytes(model, C_ZAMSplitConfig::kAnalysis);
    const Bytes savedScript = containerBytes(model, C_ZAMSplitConfig::kRuleScript);
    C_ZamConfigModel again;
    load(again, saved, savedScript);
    EXPECT_EQ(again.records().camera.horizontalScale, c.savedHorizontal) << c.what;
    EXPECT_EQ(again.records().camera.verticalScale, c.savedVertical) << c.what;
    ASSERT_TRUE(again.encode()) << c.what;
    EXPECT_EQ(containerBytes(again, C_ZAMSplitConfig::kAnalysis), saved) << c.what;
    EXPECT_EQ(containerBytes(again, C_ZAMSplitConfig::kRuleScript), savedScript) << c.what;
  }
}
