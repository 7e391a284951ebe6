// Task headers and their binary records; the text of stored scripts.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/util/GzipWrapper.h"
#include "common/vcd/config/TaskRecord.h"
#include "common/vcd/config/ZAMTaskDecoder.h"
#include "common/vcd/config/ZAMStoredScript.h"

namespace {

std::vector<std::uint8_t> optionBytes(const ZamTaskRecord& r) {
  return std::vector<std::uint8_t>(r.options, r.options + r.optionLength);
}

TEST(TaskHeader, FieldsOfAnInFieldTask) {
  const char* text =
      "//@Task T:1 V:0 I:3 \"object in field\" {\n//[1.a=5;1.3=4;3.a=i:1;]\n"
      "external ObjectState #3 := InsideField #5;\n//@}\n";
  ZamTaskRecord r;
  ASSERT_EQ(parseTaskHeader(r, text), 0);
  EXPECT_EQ(r.taskType, 1);
  EXPECT_EQ(r.taskId, 3);
  EXPECT_STREQ(r.name, "object in field");
  EXPECT_EQ(r.nameLength, 16);
  EXPECT_EQ(r.geometryReference, 5);
  EXPECT_EQ(r.flags, kZamTaskActive);
  EXPECT_EQ(r.encodedLength, 8u + 16u);
}

TEST(TaskHeader, Cases) {
  struct Case {
    const char* text;
    int result;
    std::uint16_t type, id, reference;
    std::uint32_t flags;
    std::uint16_t nameLength;
  };
  const Case cases[] = {
      // No name: name length 0.
      {"//@Task T:1 V:0 I:2 {\n//[1.a=;1.b=2;3.a=i:1;]\n//@}", 0, 1, 2, 0xFFFF, 2, 0},
      // A two-digit type is read whole.
      {"//@Task T:12 V:0 I:4 \"x\" {\n//[anything]\n//@}", 0, 12, 4, 0xFFFF, 2, 2},
      // A three-digit number breaks the fixed skips.
      {"//@Task T:100 V:0 I:4 \"x\" {\n//[anything]\n//@}", -1, 0, 0, 0, 0, 0},
      {"//@Task T:2 V:0 I:11 \"line\" {\n//[1.a=s1:7;1.b=11;]\n//@}", 0, 2, 11, 7, 2, 5},
      {"//@Task T:2 V:0 I:11 \"line\" {\n//[1.a=7;]\n//@}", -1, 0, 0, 0, 0, 0},
      {"//@Task T:6 V:0 I:1 \"route\" {\r\n//[1.a=id:3;1.b=1;]\n//@}", 0, 6, 1, 3, 2, 6},
      // Commented-out body: flags 0; the closing "*/" must come before "//@}".
      {"//@Task T:1 V:0 I:2 \"c\" {\n/*\n//[1.b=2;]\nexternal x;\n*/\n//@}", 0, 1, 2, 0xFFFF, 0, 2},
      {"//@Task T:1 V:0 I:2 \"c\" {\n/*\n//[1.b=2;]\nexternal x;\n//@}\n*/", -1, 0, 0, 0, 0, 0},
      // Missing pieces.
      {"//@Task T:1 V:0 I:2 \"c\" {\n//[1.b=2;]\n", -1, 0, 0, 0, 0, 0},
      {"//@Task T:1 V:0 I:2 \"unterminated {\n//[1.b=2;]\n//@}", -1, 0, 0, 0, 0, 0},
      {"//@Task T:1 V:0 I:2 \"c\" \n//[1.b=2;]\n//@}", -1, 0, 0, 0, 0, 0},
      {"//@Task T:1 I:2 \"c\" {\n//[1.b=2;]\n//@}", -1, 0, 0, 0, 0, 0},
      {"//@Task T:1 V:0 I:2 \"c\" {\n//[1.b=2;]//@}", -1, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    ZamTaskRecord r;
    ASSERT_EQ(parseTaskHeader(r, c.text), c.result) << c.text;
    if (c.result != 0) continue;
    EXPECT_EQ(r.taskType, c.type) << c.text;
    EXPECT_EQ(r.taskId, c.id) << c.text;
    EXPECT_EQ(r.geometryReference, c.reference) << c.text;
    EXPECT_EQ(r.flags, c.flags) << c.text;
    EXPECT_EQ(r.nameLength, c.nameLength) << c.text;
    EXPECT_EQ(r.encodedLength, 8u + r.nameLength + r.optionLength) << c.text;
  }
}

TEST(TaskHeader, LongNamesAreRefused) {
  for (std::size_t length : {std::size_t{180}, std::size_t{181}}) {
    const std::string text = "//@Task T:1 V:0 I:2 \"" + std::string(length, 'n') +
                             "\" {\n//[1.b=2;]\n//@}";
    ZamTaskRecord r;
    EXPECT_EQ(parseTaskHeader(r, text.c_str()), length < 181 ? 0 : -1) << length;
  }
}

TEST(TaskHeader, DetectorOptions) {
  ZamTaskRecord motion;
  ASSERT_EQ(parseTaskHeader(motion,
                            "//@Task T:42 V:0 I:1 \"motion in field\" {\n"
                            "//[1.a=;1.b=1;2.b=(g2:0,g3:100,h1:1,h2:1.5,h3:100,v:1);]\n//@}"),
            0);
  EXPECT_EQ(motion.geometryReference, 0xFFFF);
  EXPECT_EQ(optionBytes(motion), (std::vector<std::uint8_t>{0, 1, 0, 2, 0, 100,         // activity
                                                            0, 3, 0, 4, 1, 128, 100, 0}));  // 384, 25600

  ZamTaskRecord flow;
  ASSERT_EQ(parseTaskHeader(flow,
                            "//@Task T:40 V:0 I:2 \"flow\" {\n"
                            "//[1.a=12;1.b=2;2.a=(e1:1,e2:350,e3:10);]\n//@}"),
            0);
  EXPECT_EQ(flow.geometryReference, 12);
  EXPECT_EQ(optionBytes(flow), (std::vector<std::uint8_t>{0, 2, 0, 4, 0x01, 0x5E, 0x01, 0x72}));
}

TEST(TaskHeader, OversizedSizeValuesAreHeldToTheirField) {
  const std::string text = "//@Task T:42 V:0 I:1 \"m\" {\n//[1.b=1;2.b=(h2:" + std::string(60, '9') +
                           ",h3:300);]\n//@}";
  ZamTaskRecord r;
  ASSERT_EQ(parseTaskHeader(r, text.c_str()), 0);
  EXPECT_EQ(optionBytes(r), (std::vector<std::uint8_t>{0, 3, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(TaskHeader, OptionsThatDoNotFitAreLeftOut) {
  std::string annotation = "//[1.b=1;";
  for (int i = 0; i < 40; ++i) annotation += "2.a=(e2:1,e3:2);";
  const std::string text = "//@Task T:40 V:0 I:1 \"f\" {\n" + annotation + "]\n//@}";
  ZamTaskRecord r;
  ASSERT_EQ(parseTaskHeader(r, text.c_str()), 0);
  EXPECT_EQ(r.optionLength, 200u);  // 25 entries of 8 bytes
}

TEST(TaskHeader, ParsingStaysInsideTheGivenLength) {
  const std::string text = "//@Task T:1 V:0 I:2 \"c\" {\n//[1.b=2;]\n//@}";
  ZamTaskRecord r;
  EXPECT_EQ(parseTaskHeader(r, text.data(), text.size() - 1), -1);  // "//@" without "}"
  EXPECT_EQ(parseTaskHeader(r, text.data(), text.size()), 0);
  EXPECT_EQ(parseTaskHeader(r, nullptr), -1);
  EXPECT_EQ(findTaskHeader(nullptr), nullptr);
  EXPECT_EQ(findTaskHeader(text.data(), text.data() + 6), nullptr);
}

TEST(TaskRecordEncoding, LayoutAndRoom) {
  ZamTaskRecord r;
  ASSERT_EQ(parseTaskHeader(r, "//@Task T:40 V:0 I:513 \"ab\" {\n//[1.a=3;1.b=1;2.b=(g2:4,g3:5);]\n//@}"),
            -1);  // I:513 breaks the skip
  ASSERT_EQ(parseTaskHeader(r, "//@Task T:40 V:0 I:9 \"ab\" {\n//[1.a=3;1.b=1;2.b=(g2:4,g3:5);]\n//@}"), 0);
  std::uint8_t out[64] = {};
  C_VCDBitStreamWriter writer(out, sizeof out);
  ASSERT_TRUE(encodeTaskRecord(writer, r));
  const std::uint8_t expected[] = {0, 9, 0x20, 17, 0, 40, 0, 3, 0, 0, 0, 3, 'a', 'b', 0,
                                   0, 1, 0, 2, 4, 5};
  ASSERT_EQ(writer.getLength(), sizeof expected);
  EXPECT_EQ(0, std::memcmp(out, expected, sizeof expected));
  EXPECT_EQ(writer.getLength(), 4 + r.encodedLength);

  C_VCDBitStreamWriter small(out, sizeof expected - 1);
  EXPECT_FALSE(encodeTaskRecord(small, r));
}

TEST(TaskDecoder, IteratesOverTheTasksOfAScript) {
  const char* script =
      "Field #1 := { Point(0,0) Point(1,0) Point(1,1) };\n"
      "//@Task T:1 V:0 I:1 \"a\" {\n//[1.a=1;1.1=4;3.a=i:1;]\n//@}\n"
      "//@Task T:2 V:0 I:2 \"b\" {\n//[1.a=s1:4;1.b=2;]\n//@}\n";
  C_ZAMTaskDecoderIfc* decoder = make_ZAMTaskDecoder(script, 0);
  ASSERT_NE(decoder, nullptr);
  ASSERT_TRUE(decoder->next());
  EXPECT_EQ(decoder->getRecord().taskId, 1);
  ASSERT_TRUE(decoder->next());
  EXPECT_EQ(decoder->getRecord().geometryReference, 4);
  EXPECT_FALSE(decoder->next());
  delete decoder;

  C_ZAMGeoDecoderIfc* geo = make_ZAMGeoDecoder(nullptr, 0);
  ASSERT_NE(geo, nullptr);
  EXPECT_TRUE(geo->decode());
  delete geo;
}

ZamScriptRecord compressedRecord(const std::string& text, std::uint16_t announced) {
  ZamScriptRecord record;
  record.language = 1;
  record.encoding = kZamScriptGzip;
  record.data[0] = static_cast<std::uint8_t>(announced >> 8);
  record.data[1] = static_cast<std::uint8_t>(announced);
  unsigned int size = kZamScriptDataMax - 2;
  EXPECT_EQ(gzipCompress(record.data + 2, &size, reinterpret_cast<const std::uint8_t*>(text.c_str()),
                         static_cast<unsigned int>(text.size() + 1)),
            1);
  record.dataLength = static_cast<std::uint16_t>(size + 2);
  return record;
}

TEST(ScriptText, PlainAndCompressedScripts) {
  ZamScriptRecord plain;
  const char text[] = "Resolution := {Min(0,0) Max(176,144)};\n";
  std::memcpy(plain.data, text, sizeof text);
  plain.dataLength = sizeof text;
  char out[128];
  std::uint32_t length = 0;
  ASSERT_TRUE(expandStoredScript(plain, out, sizeof out, &length));
  EXPECT_STREQ(out, text);
  EXPECT_EQ(length, sizeof text - 1);

  const std::string script(3000, 'x');  // larger than a record's data area when plain
  const ZamScriptRecord packed = compressedRecord(script, 3001);
  std::vector<char> big(4000);
  ASSERT_TRUE(expandStoredScript(packed, big.data(), 4000, &length));
  EXPECT_EQ(length, 3000u);
  EXPECT_EQ(std::string(big.data()), script);

  plain.encoding = 2;
  EXPECT_FALSE(expandStoredScript(plain, out, sizeof out, &length));
}

// The expansion of a stored script never writes past the buffer, whatever the record claims.
TEST(ScriptText, ExpansionIsBoundedByTheBuffer) {
  const std::string script(3000, 'y');
  std::vector<char> out(3100, 'Z');
  std::uint32_t length = 0;
  // The announced size is larger than the buffer.
  EXPECT_FALSE(expandStoredScript(compressedRecord(script, 3001), out.data(), 2000, &length));
  // The announced size fits, the expanded text is larger.
  EXPECT_FALSE(expandStoredScript(compressedRecord(script, 1000), out.data(), 2000, &length));
  for (std::size_t i = 2000; i < out.size(); ++i) ASSERT_EQ(out[i], 'Z');
  // A damaged member.
  ZamScriptRecord broken = compressedRecord(script, 3001);
  broken.data[20] ^= 0xFF;
  EXPECT_FALSE(expandStoredScript(broken, out.data(), 3100, &length));
  EXPECT_EQ(out[0], 0);
  // A plain text without terminator that fills the buffer has no room for one.
  ZamScriptRecord plain;
  plain.dataLength = 16;
  std::memset(plain.data, 'p', 16);
  EXPECT_FALSE(expandStoredScript(plain, out.data(), 16, &length));
  EXPECT_TRUE(expandStoredScript(plain, out.data(), 17, &length));
  EXPECT_EQ(length, 16u);
}

}  // namespace
