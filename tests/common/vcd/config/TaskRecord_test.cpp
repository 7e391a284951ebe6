// Task headers and the binary records of the tasks of a script.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/vcd/config/TaskRecord.h"

namespace {

// Copies only the optionLength bytes in use, so that comparisons ignore the rest of the options
// area.
std::vector<std::uint8_t> optionBytes(const ZamTaskRecord& r) {
  return std::vector<std::uint8_t>(r.options, r.options + r.optionLength);
}

TEST(TaskRecord, FieldsOfAnInFieldTask) {
  const char* text =
      "//@Task T:1 V:0 I:3 \"object in field\" {\n//[1.a=5;1.3=4;3.a=i:1;]\n"
      "external ObjectState #3 := InsideField #5;\n//@}\n";
  ZamTaskRecord r;
  ASSERT_EQ(parseTaskHeader(r, text), 0);
  EXPECT_EQ(r.taskType, 1);
  EXPECT_EQ(r.taskId, 3);
  EXPECT_STREQ(r.name, "object in field");
  // "object in field" has 15 characters; the stored length also counts the terminator.
  EXPECT_EQ(r.nameLength, 16);
  EXPECT_EQ(r.geometryReference, 5);
  EXPECT_EQ(r.flags, kZamTaskActive);
  // Eight fixed bytes and the name: the annotation's further entries add no option bytes for this
  // task type.
  EXPECT_EQ(r.encodedLength, 8u + 16u);
}

TEST(TaskRecord, Cases) {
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

TEST(TaskRecord, LongNamesAreRefused) {
  // 180 characters are the longest accepted name, 181 with the terminator; one more refuses the
  // whole header.
  for (std::size_t length : {std::size_t{180}, std::size_t{181}}) {
    const std::string text = "//@Task T:1 V:0 I:2 \"" + std::string(length, 'n') +
                             "\" {\n//[1.b=2;]\n//@}";
    ZamTaskRecord r;
    EXPECT_EQ(parseTaskHeader(r, text.c_str()), length < 181 ? 0 : -1) << length;
  }
}

TEST(TaskRecord, DetectorOptions) {
  ZamTaskRecord motion;
  ASSERT_EQ(parseTaskHeader(motion,
                            "//@Task T:42 V:0 I:1 \"motion in field\" {\n"
                            "//[1.a=;1.b=1;2.b=(g2:0,g3:100,h1:1,h2:1.5,h3:100,v:1);]\n//@}"),
            0);
  EXPECT_EQ(motion.geometryReference, 0xFFFF);
  // An option entry is a two-byte code, a two-byte payload length and the payload, high byte
  // first. Sizes are stored in 1/256 units: 1.5 becomes 384, bytes 1 and 128.
  EXPECT_EQ(optionBytes(motion), (std::vector<std::uint8_t>{0, 1, 0, 2, 0, 100,         // activity
                                                            0, 3, 0, 4, 1, 128, 100, 0}));  // 384, 25600

  ZamTaskRecord flow;
  ASSERT_EQ(parseTaskHeader(flow,
                            "//@Task T:40 V:0 I:2 \"flow\" {\n"
                            "//[1.a=12;1.b=2;2.a=(e1:1,e2:350,e3:10);]\n//@}"),
            0);
  EXPECT_EQ(flow.geometryReference, 12);
  // The range from 350 to 10 degrees passes zero, so its end is stored as 370 (0x0172), keeping
  // the end above the start.
  EXPECT_EQ(optionBytes(flow), (std::vector<std::uint8_t>{0, 2, 0, 4, 0x01, 0x5E, 0x01, 0x72}));
}

TEST(TaskRecord, OversizedSizeValuesAreHeldToTheirField) {
  const std::string text = "//@Task T:42 V:0 I:1 \"m\" {\n//[1.b=1;2.b=(h2:" + std::string(60, '9') +
                           ",h3:300);]\n//@}";
  ZamTaskRecord r;
  ASSERT_EQ(parseTaskHeader(r, text.c_str()), 0);
  // 300 would be 76800 in 1/256 units, more than two bytes hold, so it is held at 0xFFFF just like
  // the sixty nines.
  EXPECT_EQ(optionBytes(r), (std::vector<std::uint8_t>{0, 3, 0, 4, 0xFF, 0xFF, 0xFF, 0xFF}));
}

TEST(TaskRecord, OptionsThatDoNotFitAreLeftOut) {
  std::string annotation = "//[1.b=1;";
  // Forty groups would need 320 bytes. Those beyond the room are dropped whole, and the parse
  // still succeeds.
  for (int i = 0; i < 40; ++i) annotation += "2.a=(e2:1,e3:2);";
  const std::string text = "//@Task T:40 V:0 I:1 \"f\" {\n" + annotation + "]\n//@}";
  ZamTaskRecord r;
  ASSERT_EQ(parseTaskHeader(r, text.c_str()), 0);
  EXPECT_EQ(r.optionLength, 200u);  // 25 entries of 8 bytes
}

TEST(TaskRecord, ParsingStaysInsideTheGivenLength) {
  const std::string text = "//@Task T:1 V:0 I:2 \"c\" {\n//[1.b=2;]\n//@}";
  ZamTaskRecord r;
  // The string itself goes on with the brace, so this passes only if the given length, not the
  // terminator, ends the scan.
  EXPECT_EQ(parseTaskHeader(r, text.data(), text.size() - 1), -1);  // "//@" without "}"
  EXPECT_EQ(parseTaskHeader(r, text.data(), text.size()), 0);
  EXPECT_EQ(parseTaskHeader(r, nullptr), -1);
  EXPECT_EQ(findTaskHeader(nullptr), nullptr);
  // Six bytes hold just "//@Tas", too little for a header.
  EXPECT_EQ(findTaskHeader(text.data(), text.data() + 6), nullptr);
}

TEST(TaskRecord, LayoutAndRoom) {
  ZamTaskRecord r;
  ASSERT_EQ(parseTaskHeader(r, "//@Task T:40 V:0 I:513 \"ab\" {\n//[1.a=3;1.b=1;2.b=(g2:4,g3:5);]\n//@}"),
            -1);  // I:513 breaks the skip
  ASSERT_EQ(parseTaskHeader(r, "//@Task T:40 V:0 I:9 \"ab\" {\n//[1.a=3;1.b=1;2.b=(g2:4,g3:5);]\n//@}"), 0);
  std::uint8_t out[64] = {};
  C_VCDBitStreamWriter writer(out, sizeof out);
  ASSERT_TRUE(encodeTaskRecord(writer, r));
  // Id 9 comes first, and 17 is the encoded length: 8 fixed bytes, 3 for "ab" with its terminator
  // and 6 of options. Type 40, reference 3 and name length 3 follow as two-byte values, high byte
  // first.
  const std::uint8_t expected[] = {0, 9, 0x20, 17, 0, 40, 0, 3, 0, 0, 0, 3, 'a', 'b', 0,
                                   0, 1, 0, 2, 4, 5};
  ASSERT_EQ(writer.getLength(), sizeof expected);
  EXPECT_EQ(0, std::memcmp(out, expected, sizeof expected));
  // The first four bytes, id and length among them, are not part of encodedLength: 4 + 17 = 21.
  EXPECT_EQ(writer.getLength(), 4 + r.encodedLength);

  // One byte less than the record needs must make the encoder report failure.
  C_VCDBitStreamWriter small(out, sizeof expected - 1);
  EXPECT_FALSE(encodeTaskRecord(small, r));
}

}  // namespace
