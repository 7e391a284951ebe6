// Text dump of the metadata stream: option bits, per-tag lines, frame checks and object records.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/VCDFramingTestUtil.h"
#include "common/vcd/stream/VCDObjectEncoder.h"
#include "common/vcd/stream/VCDStreamDumper.h"

namespace {

using namespace vcd_framing_test;

// The dumper lives for a whole test, so stream state such as a frame left open carries over from
// one dump() call to the next. Tests that check frames depend on the order of their calls.
class VCDStreamDumper : public ::testing::Test {
 protected:
  // The dumper is given the address of out. Members are destroyed in reverse order of declaration,
  // so declaring out before dumper keeps the stream alive for as long as the dumper exists.
  VCDStreamDumper() { dumper.attachOutput(&out); }
  // Dumps one packet of the given payload and returns what it wrote.
  std::string dump(const Bytes& payload, std::uint32_t options = kVcdDumpEverything) {
    // Options are set again on every call, so a narrow mask used in one dump does not leak into
    // the next.
    dumper.setOptions(options);
    // Emptying the stream first means the returned text belongs to this packet alone, although the
    // decoder state behind it continues.
    out.str("");
    // The sequence number is incremented before use, so the first packet of a test is 101. The
    // timestamp 0x10203040 appears in the dump as decimal 270544960, and the final true as the
    // letter M.
    const Bytes packet = rtpPacket(++sequence, payload, 0x10203040, true);
    dumper.dumpPacket(packet.data(), static_cast<std::uint32_t>(packet.size()));
    return out.str();
  }
  std::ostringstream out;
  C_VCDStreamDumper dumper;
  std::uint16_t sequence = 100;
};

// Three 16-bit words make a 6-byte body, 00 00 00 b0 00 90, which the dump prints as 176x144 skip:
// 0. In the stream this tag opens a frame that a SyncInfo tag has to close.
Bytes frameInfo(std::uint32_t layer = 0) {
  Bytes body;
  for (std::uint32_t v : {0u, 176u, 144u}) appendU16(body, v);
  return fragment(VCD_FrameInfoTag, layer, body);
}
// Closes the frame opened by frameInfo(). The times count 90000 ticks to the second, so the dump
// shows 90000 as one second past the start of 2000.
Bytes syncInfo() {
  Bytes body;
  for (std::uint32_t v : {90000u, 90000u, 0u}) appendU32(body, v);
  return fragment(VCD_SyncInfoTag, 0, body);
}

TEST_F(VCDStreamDumper, OptionsZeroWritesNothing) {
  EXPECT_EQ(dump(frameInfo(), 0), "");
  // Tag lines and contents are requested here, yet these two bits alone print nothing.
  EXPECT_EQ(dump(frameInfo(), kVcdDumpTagLines | kVcdDumpContents), "") << "dumping is off";
  // Two silent packets move the number from 100 to 102, so decoding must not be skipped when
  // output is off.
  EXPECT_EQ(dumper.getSequenceNumber(), 102) << "the packets were still decoded";
}

TEST_F(VCDStreamDumper, EverythingWritesHeaderTagAndContents) {
  const std::string text = dump(frameInfo());
  EXPECT_NE(text.find(std::string(60, '-') + "\nssrc 0x11223344, seq 101 M ts: 270544960\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" Layer0 FrameInfo                 size: 6 Bytes\n"), std::string::npos) << text;
  // The hex line shows the raw body and the next line its decoded form: b0 is 176 and 90 is 144.
  EXPECT_NE(text.find("00 00 00 b0 00 90 \n176x144 skip: 0\n"), std::string::npos) << text;
}

TEST_F(VCDStreamDumper, ShortPacketsAreNotedAndNoHeaderIsReadFromThem) {
  // This test calls dumpPacket directly to control the size, so it must set the options and clear
  // the stream itself.
  dumper.setOptions(kVcdDumpEverything);
  const Bytes header = rtpPacket(1, {});
  // Twelve bytes are exactly an RTP header. Its fields are printed, but with no payload behind
  // them the packet still counts as small.
  dumper.dumpPacket(header.data(), 12);
  EXPECT_NE(out.str().find("ssrc 0x11223344, seq 1 ts: 0\nsmall packet\n"), std::string::npos) << out.str();
  // Eleven is the largest size that cannot hold the header, so no ssrc line may appear from there
  // down to zero.
  for (std::uint32_t size : {0u, 1u, 11u}) {
    out.str("");
    dumper.dumpPacket(header.data(), size);
    EXPECT_EQ(out.str(), std::string(60, '-') + "\nsmall packet\n") << size;
  }
  out.str("");
  // A null pointer is handled like a short packet even though the size claims 40 bytes.
  dumper.dumpPacket(nullptr, 40);
  EXPECT_EQ(out.str(), std::string(60, '-') + "\nsmall packet\n");
}

TEST_F(VCDStreamDumper, EventStateListsAlarmNumbers) {
  // Alarms are numbered from 1, starting at the top bit of the first byte. Bit 0x80 of byte 0 is
  // therefore alarm 1, and bit 0x01 of byte 3 is alarm 32.
  const std::string text = dump(fragment(VCD_EventStateTag, 0, {0x80, 0, 0, 0x01}));
  EXPECT_NE(text.find("Alarm triggered: 1 32\n"), std::string::npos) << text;
  EXPECT_EQ(dump(fragment(VCD_EventStateTag, 0, {0})).find("Alarm triggered"), std::string::npos);
}

TEST_F(VCDStreamDumper, FrameOpeningAndClosingAreChecked) {
  // The dumper is fresh, so no FrameInfo has come before this SyncInfo and the close has nothing
  // to match.
  EXPECT_NE(dump(syncInfo()).find("Error: Frame not opened!"), std::string::npos);
  Bytes good = frameInfo();
  append(good, syncInfo());
  // One packet opens and closes its frame, which leaves the state closed for the next step.
  const std::string clean = dump(good);
  EXPECT_EQ(clean.find("Error:"), std::string::npos) << clean;
  EXPECT_NE(clean.find(" rtpTime: 90000 utcTime: 2000.01.01T00:00:01.000"), std::string::npos) << clean;
  Bytes twoFrames = frameInfo();
  append(twoFrames, frameInfo());
  // The first FrameInfo opens a frame and the second finds it still open. The second frame then
  // stays open after this packet, which the last check of the test needs.
  const std::string text = dump(twoFrames);
  const std::size_t first = text.find("Error: Frame not closed!");
  EXPECT_NE(first, std::string::npos) << text;
  // Searching from the front and from the back gives the same position, which proves that the
  // message occurs once.
  EXPECT_EQ(first, text.rfind("Error: Frame not closed!")) << "only the second FrameInfo";
  EXPECT_EQ(dump(syncInfo()).find("Error:"), std::string::npos) << "the open frame closes";
}

TEST_F(VCDStreamDumper, ConfigHashNamesTheScript) {
  // The body is one id byte followed by a 16-byte hash, 01 02 03 and so on. Id 0 is printed as
  // RuleEngineScript.
  Bytes body = {0};
  append(body, filled(16, 1));
  const std::string script = dump(fragment(VCD_ConfigHashTag, 0, body));
  EXPECT_NE(script.find("Id: RuleEngineScript : 01 02 03"), std::string::npos) << script;
  // An id byte without a hash is accepted, while the two-byte body below is neither a bare id nor
  // an id with 16 bytes and is refused.
  EXPECT_NE(dump(fragment(VCD_ConfigHashTag, 0, {1})).find("Id: Other\n"), std::string::npos);
  EXPECT_NE(dump(fragment(VCD_ConfigHashTag, 0, {1, 2})).find("Incorrect Tag VCD_ConfigHashTag "),
            std::string::npos);
}

TEST_F(VCDStreamDumper, LayerMaskSelectsLayers) {
  // Layer n is selected by option bit 16 + n, so this layer 2 tag needs bit 18, which is
  // 0x00040000.
  const Bytes tag = fragment(VCD_StdEvent1Tag, 2, filled(12));
  EXPECT_EQ(dump(tag, kVcdDumpEverything & ~0xFFFF0000u).find("Layer2"), std::string::npos)
      << "no layer bits: layer 0 only";
  // The upper half holds just bit 16, which selects layer 0 and hides the tag.
  EXPECT_EQ(dump(tag, 0x0001FFFFu).find("Layer2"), std::string::npos);
  EXPECT_NE(dump(tag, 0x0004FFFFu).find(" Layer2 StdEvent1"), std::string::npos);
}

TEST_F(VCDStreamDumper, UnnamedAndUnanalyzedTags) {
  // Tag 71 has no name in the tag table, so the dump falls back to its number in hex, 0x47.
  const std::string text = dump(fragment(71, 0, {1, 2}));
  EXPECT_NE(text.find(" Layer0 Tag 0x47 size: 2 Bytes\n"), std::string::npos) << text;
  EXPECT_NE(text.find(" Tag 0x47 not analyzed\n"), std::string::npos) << text;
  // XmlData does have a name but no content printer, so the name appears with the same remark.
  EXPECT_NE(dump(fragment(VCD_XmlDataTag, 0, {1})).find("XmlData                   not analyzed"),
            std::string::npos);
}

TEST_F(VCDStreamDumper, StreamErrorsAreNamed) {
  // The fragment is flagged as the continuation of a tag that never began, which the stream
  // decoder reports as an error before it reaches the FrameInfo behind it.
  Bytes payload = fragment(VCD_ObjectPropTag, 0, filled(4), true, false);
  append(payload, frameInfo());
  const std::string text = dump(payload);
  EXPECT_NE(text.find("VCD Stream Error: 0x2 CONTINUATION_ERROR\n"), std::string::npos) << text;
  // Clearing the error bit silences the message for the same payload and leaves the other output
  // enabled.
  EXPECT_EQ(dump(payload, kVcdDumpEverything & ~kVcdDumpErrors).find("VCD Stream Error"),
            std::string::npos);
}

// Builds an ObjectProp tag for object 42 by running the real encoder over a local buffer. The two
// switches leave out the current shape or the time span of the motion, so tests can see how the
// dump reports their absence.
Bytes objectTag(bool withShape, bool withTimeSpan) {
  std::uint8_t buffer[512];
  C_VCDObjectEncoder object{C_VCDBitStreamWriter(buffer, sizeof buffer)};
  object.beginObject(42, 0, 0);
  if (withTimeSpan) {
    // 48/16 = 3 px and 64/16 = 4 px in 150 * 600 ticks = one second: 5 px/s.
    const std::uint8_t motion[] = {0, 48, 0, 64, 0, 150};
    // The attribute is passed as raw bytes under tag 0, which the dump names ObjectMotion. The
    // third 16-bit word is the time span, without which no speed can be worked out.
    object.putAttribute(0, motion, sizeof motion);
  } else {
    object.putObjectMotion(48, 64);
  }
  object.putObjectStatistics(7, 8);
  if (withShape) {
    // The triangle has corners (10,10), (30,10) and (20,40), from which the dump derives its
    // bounding box and centre.
    C_VCDObjectShape shape;
    shape.beginPolygon(10, 10);
    shape.addPoint(30, 10);
    shape.addPoint(20, 40);
    shape.closePolygon();
    object.putCurrentShape(shape);
  }
  // The encoder works on its own writer, so the length has to be taken from getWriter(). The bytes
  // are copied into the fragment before the local buffer goes out of scope.
  const C_VCDBitStreamWriter w = object.getWriter();
  return fragment(VCD_ObjectPropTag, 0, Bytes(w.getData(), w.getData() + w.getLength()));
}

TEST_F(VCDStreamDumper, ObjectRecordsShowAttributes) {
  const std::string text = dump(objectTag(true, true));
  EXPECT_NE(text.find("  Object id: 42\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  ObjectTag[0x0]ObjectMotion size: 6 bytes\n   (48,64)    speed px/s 5.00\n"),
            std::string::npos)
      << text;
  EXPECT_NE(text.find(" signalDeviation: 7    textureDeviation: 8\n"), std::string::npos) << text;
  // The centre is the centroid of the three corners, (10+30+20)/3 and (10+10+40)/3, which is
  // (20,20). The middle of the bounding box would be (20,25).
  EXPECT_NE(text.find("    BoundingBox=(10,10;30,40) Center: (20,20) Base: (0,0) Start: (10,10)\n"),
            std::string::npos)
      << text;
  EXPECT_EQ(text.find("without current shape"), std::string::npos);
}

TEST_F(VCDStreamDumper, MotionWithoutTimeSpanHasNoSpeed) {
  // Neither a time span nor a shape is coded. The vector is still printed, with its speed given as
  // unknown.
  const std::string text = dump(objectTag(false, false));
  EXPECT_NE(text.find("   (48,64)    speed px/s unknown\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Object 42 without current shape.\n"), std::string::npos) << text;
}

TEST_F(VCDStreamDumper, ContentLinesOfTheOtherTags) {
  // The body takes 2 + 4 + 4 bytes. The 100 sets the upper half of the end time, 0x64, and the 10
  // is subtracted to give the start, 0x5a, which is 90.
  Bytes layerInfo;
  appendU16(layerInfo, 3);
  appendU32(layerInfo, 100);
  appendU32(layerInfo, 10);
  Bytes configInfo = {5};
  append(configInfo, filled(16, 0xA0));
  Bytes alarmEvent;
  appendU32(alarmEvent, 1234);
  appendU16(alarmEvent, 5);
  append(alarmEvent, {0b1101'0000, 0});  // a deleted state, value false, with more information
  // The name is stored as 16-bit characters without a terminator, so it runs to the end of the
  // tag.
  for (char16_t c : std::u16string(u"Zone")) appendU16(alarmEvent, c);
  Bytes event = alarmEvent;
  // Byte 6 comes right after the 4-byte timestamp and the 2-byte id. Bit 0x10 stays set in both
  // variants, and both print that more information is available.
  event[6] = 0b0001'0000;  // an event with more information
  const struct {
    Bytes tag;
    const char* line;
  } cases[] = {
      {fragment(VCD_LayerInfoTag, 0, layerInfo),
       " packetCounter: 3 startTime: 0x5affc00000 endTime: 0x64ffc00000\n"},
      {fragment(VCD_ZAMConfigInfoTag, 0, configInfo),
       "Id:5 : a0 a1 a2 a3 a4 a5 a6 a7 a8 a9 aa ab ac ad ae af \n"},
      {fragment(VCD_ZAMConfigInfoTag, 0, {7}), "Id:7\n"},
      {fragment(VCD_AlarmEventTag, 0, alarmEvent),
       "  timestamp:1234 id: 5 Zone State False deleted more info available\n"},
      {fragment(VCD_AlarmEventTag, 0, event), "  timestamp:1234 id: 5 Zone Event more info available\n"},
      {fragment(VCD_LayerInfoTag, 0, {0, 1, 0}), "Incorrect Tag VCD_LayerInfoTag \n"},
      {fragment(VCD_FrameInfoTag, 0, {0, 1}), "Incorrect Tag VCD_FrameInfoTag \n"},
      {fragment(VCD_MotionMapTag, 0, {}), "Incorrect Tag VCD_MotionMapTag \n"},
      {fragment(VCD_AlarmEventTag, 0, {1, 2}), "Incorrect Tag VCD_AlarmEventTag \n"},
      {fragment(VCD_GOCStreamIdTag, 0, {1}), "Incorrect Tag VCD_GOCStreamIdTag \n"},
      {fragment(VCD_SyncInfoTag, 0, {1}), "Error: Incorrect Tag VCD_SyncInfoTag \n"},
  };
  for (const auto& c : cases) {
    const std::string text = dump(c.tag);
    EXPECT_NE(text.find(c.line), std::string::npos) << c.line << "\n" << text;
    // A refused body counts as analyzed: it gets its own "Incorrect Tag" line and not the remark
    // for tags without a printer.
    EXPECT_EQ(text.find("not analyzed"), std::string::npos) << text;
  }
}

TEST_F(VCDStreamDumper, ObjectAttributeValuesAndRefusals) {
  std::uint8_t buffer[512];
  C_VCDObjectEncoder object{C_VCDBitStreamWriter(buffer, sizeof buffer)};
  ASSERT_TRUE(object.beginObject(9, 0, 0));
  C_VCDObjectShape shape;
  shape.beginPolygon(10, 10);
  shape.addPoint(30, 10);
  shape.addPoint(20, 40);
  ASSERT_TRUE(shape.closePolygon());
  // The first shape carries the time of its first occurrence, printed in decimal and hex: 123456
  // is 0x1e240.
  ASSERT_TRUE(object.putFirstShape(shape, 123456));
  const std::uint8_t objectClass[2] = {2, 0};
  ASSERT_TRUE(object.putAttribute(VCD_ObjectClassTag, objectClass, 2));
  // Two bytes are too short for a motion or a polygon. The encoder accepts them because
  // putAttribute takes the bytes as they are, which leaves the refusal to the dumper.
  const std::uint8_t shortMotion[2] = {0, 1};
  ASSERT_TRUE(object.putAttribute(VCD_ObjectMotionTag, shortMotion, 2));
  ASSERT_TRUE(object.putAttribute(VCD_ObjectCurrentPolygonShapeTag, shortMotion, 2));
  const C_VCDBitStreamWriter w = object.getWriter();
  const std::string text =
      dump(fragment(VCD_ObjectPropTag, 0, Bytes(w.getData(), w.getData() + w.getLength())));
  for (const char* line : {"  ObjectTag[0x13]ObjectFirstPolygonShape size: ",
                           " firstOccurrence: 123456 0x1e240\n",
                           "  ObjectTag[0x6]ObjectClass size: 2 bytes\nObject Tag 0x6 not analyzed\n",
                           "Incorrect Tag VCD_ObjectMotionTag \n",
                           "Incorrect Tag VCD_ObjectCurrentPolygonShapeTag \n"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
  }
  EXPECT_EQ(text.find("without current shape"), std::string::npos)
      << "a refused current shape still counts";
}

TEST_F(VCDStreamDumper, DetectionBoxesAndStreamId) {
  // A count byte is followed by x, y, width and height for each box. The dump prints opposite
  // corners, so 1,2,3,4 becomes (1, 2 - 4, 6).
  Bytes boxes = {2};
  for (std::uint32_t v : {1u, 2u, 3u, 4u, 10u, 20u, 5u, 5u}) appendU16(boxes, v);
  const std::string text = dump(fragment(VCD_FlameDetectionInfo2Tag, 0, boxes));
  EXPECT_NE(text.find("\t2 bounding boxes: (1, 2 - 4, 6) (10, 20 - 15, 25) \n"), std::string::npos) << text;
  // A count of zero is a valid body with its own text, not a refused tag.
  EXPECT_NE(dump(fragment(VCD_SmokeDetectionInfo2Tag, 0, {0})).find("\tno alarm areas"), std::string::npos);
  EXPECT_NE(dump(fragment(VCD_GOCStreamIdTag, 0, {0, 0, 0, 9})).find(" stream id: 9\n"), std::string::npos);
}

TEST_F(VCDStreamDumper, LogFileNameAndOpening) {
  std::tm when{};
  when.tm_year = 2024 - 1900;
  // tm_mon counts from zero, so 2 is March, and tm_year counts from 1900.
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 7;
  when.tm_min = 8;
  when.tm_sec = 9;
  // With -1, mktime itself decides whether daylight saving applies. The expected name is in local
  // time, so the test does not depend on the time zone of the machine.
  when.tm_isdst = -1;
  const cstring name = makeVCDDumpFileName("/var/log/ryl", std::mktime(&when));
  EXPECT_STREQ(name.c_str(), "/var/log/ryl/vcd-20240305T070809.log");

  // This local dumper hides the one of the fixture and has no stream attached, so the log file is
  // its only possible output.
  C_VCDStreamDumper dumper;
  EXPECT_FALSE(dumper.openLog()) << "no name set";
  // The folder does not exist, so opening fails, and a packet dumped afterwards has nowhere to go.
  dumper.setLogFileName("/nonexistent-folder/x/vcd.log");
  EXPECT_FALSE(dumper.openLog());
  EXPECT_FALSE(dumper.isOpen());
  const Bytes packet = rtpPacket(1, frameInfo());
  dumper.dumpPacket(packet.data(), static_cast<std::uint32_t>(packet.size()));  // silent

  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("vcd_dump_test_" + std::to_string(::getpid()) + ".log");
  const std::string path = file.string();
  dumper.setLogFileName(cstring(path.c_str(), static_cast<unsigned int>(path.size())));
  ASSERT_TRUE(dumper.openLog());
  dumper.dumpPacket(packet.data(), static_cast<std::uint32_t>(packet.size()));
  // The file is read while the dumper still has it open, so the text must have reached it by the
  // time dumpPacket returns. No options were set either, so the defaults must include contents.
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("176x144 skip: 0"), std::string::npos);
  std::filesystem::remove(file);
}

}  // namespace
