// The live rule-engine stage through its facade: packets in as the host gives them, packets out
// at the sink as the plug-in receives them, with the stage's own tags.
#include "common/runtime/VCDRuleEngineWrapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "common/pipeline/EventKinds.h"
#include "common/pipeline/EventSystem.h"
#include "common/runtime/VCDRuleEngineFacade.h"
#include "common/vcd/config/MD5.h"
#include "support/live_stage.h"
#include "support/script_block.h"
#include "support/world_state_stream.h"
#include "support/VCDTraceCapture.h"

namespace {

using livestage::CollectingSink;
using livestage::OutPacket;
using livestage::Tag;
using livestage::u16At;
using livestage::u32At;
using testbytes::Bytes;
using wstest::appendTag;
using wstest::ObjectSpec;

constexpr std::uint32_t kFrameTicks = 3600;
// The id under which "external Event #1" appears in a StdEvent1 tag: its low part is the task
// number.
constexpr std::uint32_t kEntered1 = 0x20001;

const char* const kFieldScript =
    "Resolution := { Min(0,0) Max(176,144) };\n"
    "Field #1 := { Point(0,0) Point(80,0) Point(80,80) Point(0,80) };\n"
    "external Event #1 := EnteredField #1;\n";

ObjectSpec objectAt(std::uint32_t id, std::int32_t x, std::int32_t y) {
  ObjectSpec o;
  o.id = id;
  o.at(x, y, 3, 3);
  return o;
}

// Packets go in through the facade and the tests read what arrives at the sink, mostly one frame
// at a time. Where the output does not show enough, they look into the wrapper's world state,
// manager and alarm mask directly.
class VCDRuleEngineWrapperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NE(facade.wrapper(), nullptr);
    ASSERT_NE(facade.wrapper()->manager(), nullptr);
    ASSERT_TRUE(facade.connectSink(&sink));
  }
  // The sink is declared after the facade and so destroyed before it. Disconnecting here makes
  // sure that the facade does not keep the address of a sink that is gone.
  void TearDown() override { facade.disconnectSink(&sink); }
  C_VCDRuleEngineWrapper& wrapper() { return *facade.wrapper(); }

  // The block is taken by value because the facade writes the reason of a refusal into the buffer
  // it is given. The caller's block stays as it was.
  bool configure(Bytes block) { return facade.configure(block.data(), static_cast<std::uint32_t>(block.size())); }
  void feed(const Bytes& packet) { facade.processRtpPacket(packet.data(), static_cast<int>(packet.size())); }
  // One frame in one packet with the marker: FrameInfo, the objects, then further tags.
  void frame(std::uint32_t n, std::initializer_list<ObjectSpec> objects, const Bytes& more = {}) {
    wstest::Frame f(n * kFrameTicks);
    for (const ObjectSpec& o : objects) f.object(o);
    Bytes packet = f.packet(static_cast<std::uint16_t>(n));
    // Further tags can simply be put behind the packet, since its length is not written anywhere
    // inside it.
    testbytes::append(packet, more);
    feed(packet);
  }
  // The packets of the last frame sent on.
  std::vector<OutPacket> takeOutput() {
    std::vector<OutPacket> out;
    out.swap(sink.packets);
    return out;
  }
  // The tags come in the order of the packets and of their place within them, so an index such as
  // events[0] means the first one sent.
  static std::vector<Tag> tagsOf(const std::vector<OutPacket>& packets, std::uint16_t id) {
    std::vector<Tag> out;
    for (const OutPacket& p : packets)
      for (const Tag& t : p.tags())
        if (t.id == id) out.push_back(t);
    return out;
  }

  C_VCDRuleEngineFacade facade;
  CollectingSink sink;
};

TEST_F(VCDRuleEngineWrapperTest, DisabledRuleEnginePassesPacketsUnchangedAtTheMarker) {
  facade.setRuleEngineEnabled(false);
  Bytes tags;
  appendTag(tags, VCD_FrameInfoTag, wstest::frameInfo(176, 144));
  appendTag(tags, VCD_StdEvent1Tag, Bytes(12, 7));
  // The first packet has no marker, so its frame is still open and nothing may come out. The
  // second, with the same time stamp, closes the frame and releases both.
  const Bytes first = wstest::rtpPacket(1000, false, 10, tags);
  const Bytes second = wstest::rtpPacket(1000, true, 11, tags);
  feed(first);
  EXPECT_TRUE(sink.packets.empty());
  feed(second);
  ASSERT_EQ(sink.packets.size(), 2u);
  // Even the StdEvent1 tag, which the running stage would take out, comes through, and no
  // ConfigHash tag is added.
  EXPECT_EQ(sink.packets[0].bytes, first);
  EXPECT_EQ(sink.packets[1].bytes, second);
}

TEST_F(VCDRuleEngineWrapperTest, PacketWithoutPayloadAfterACompleteFrameRunsTheFrameEndAgain) {
  feed(wstest::rtpPacket(1000, true, 1, {}));
  ASSERT_EQ(sink.packets.size(), 1u);
  const std::vector<Tag> tags = sink.packets[0].tags();
  ASSERT_EQ(tags.size(), 1u);
  EXPECT_EQ(tags[0].id, VCD_ConfigHashTag);
  // The body is one leading byte and the 16 bytes of the digest.
  EXPECT_EQ(tags[0].body, Bytes(17, 0));  // no configuration: the digest is zero
  // A packet too long to copy, and one shorter than its header, count as such packets too.
  const Bytes huge(1501, 0x80);
  feed(huge);
  feed(Bytes{0x80, 0x62, 0x00});
  // Each of the two bad packets runs the frame end once more, which adds one packet each to the
  // first.
  EXPECT_EQ(sink.packets.size(), 3u);
}

TEST_F(VCDRuleEngineWrapperTest, TagsThatTheStageWritesItselfAreTakenOutOfTheStream) {
  Bytes tags;
  appendTag(tags, VCD_FrameInfoTag, wstest::frameInfo(176, 144));
  appendTag(tags, VCD_StdEvent1Tag, Bytes(12, 1));
  appendTag(tags, VCD_ObjectPropTag, wstest::objectRecord(objectAt(3, 50, 50)));
  appendTag(tags, VCD_ObjectStateTag, Bytes(6, 2));
  appendTag(tags, VCD_ConfigHashTag, Bytes(17, 3));
  tags.push_back(0xAB);  // incomplete trailing bytes
  // The order of the tags matters for the result. The StdEvent1 tag between two kept tags turns
  // into one Ignore tag in its place; the ObjectState tag and the odd byte behind the last kept
  // tag leave nothing at all.
  feed(wstest::rtpPacket(1000, true, 1, tags));
  ASSERT_EQ(sink.packets.size(), 1u);
  EXPECT_EQ(sink.packets[0].tagIds(),
            (std::vector<std::uint16_t>{VCD_FrameInfoTag, VCD_IgnoreTag, VCD_ObjectPropTag, VCD_ConfigHashTag}));
  // Made only of such tags, a packet is dropped; the frame end after a complete frame runs again.
  Bytes own;
  for (std::uint16_t id : {VCD_SystemEventTag, VCD_StdEvent1Tag, VCD_CounterTag, VCD_OperatorConfigTag})
    appendTag(own, id, Bytes(4, 0));
  // The packet has no marker, yet one packet comes out, because after the dropping it counts as
  // one without payload.
  feed(wstest::rtpPacket(2000, false, 2, own));
  ASSERT_EQ(sink.packets.size(), 2u);
  EXPECT_EQ(sink.packets[1].tagIds(), (std::vector<std::uint16_t>{VCD_ConfigHashTag}));
}

TEST_F(VCDRuleEngineWrapperTest, ObjectEnteringTheFieldRaisesTheAlarmOfItsFrame) {
  const Bytes block = scriptblock::blockWithScript(kFieldScript);
  ASSERT_TRUE(configure(block)) << wrapper().configurationError();
  ASSERT_TRUE(wrapper().isRuleEngineActive());
  // The object starts outside the field: the rule reports the step from outside to inside, so it
  // needs this frame as its "before".
  frame(1, {objectAt(5, 120, 100)});
  std::vector<OutPacket> out = takeOutput();
  ASSERT_EQ(tagsOf(out, VCD_EventStateTag).size(), 1u);
  // Both words are two bytes long and are sent even when nothing is in alarm, so a receiver sees
  // the alarm end as well.
  EXPECT_EQ(tagsOf(out, VCD_EventStateTag)[0].body, (Bytes{0, 0}));
  EXPECT_EQ(tagsOf(out, VCD_AlarmFlagsTag)[0].body, (Bytes{0, 0}));
  EXPECT_TRUE(tagsOf(out, VCD_StdEvent1Tag).empty());

  frame(2, {objectAt(5, 20, 20)});
  out = takeOutput();
  ASSERT_EQ(tagsOf(out, VCD_StdEvent1Tag).size(), 1u);
  // The tag body holds the time, the event id and the object id, four bytes each.
  const Bytes event = tagsOf(out, VCD_StdEvent1Tag)[0].body;
  EXPECT_EQ(u32At(event, 0), 2 * kFrameTicks);
  EXPECT_EQ(u32At(event, 4), kEntered1);
  EXPECT_EQ(u32At(event, 8), 5u);
  // Task 1 is the highest bit of the word on the wire, while inside the stage it is the lowest bit
  // of the alarm mask.
  EXPECT_EQ(tagsOf(out, VCD_EventStateTag)[0].body, (Bytes{0x80, 0}));   // task 1
  EXPECT_EQ(tagsOf(out, VCD_AlarmFlagsTag)[0].body, (Bytes{0x80, 0}));   // default task on
  EXPECT_EQ(tagsOf(out, VCD_ObjectPropTag)[0].body[4] & 0x40, 0x40);     // the object in alarm
  // The digest of the configuration's script record closes every frame.
  std::uint8_t digest[16];
  const Bytes record = scriptblock::plainScript(kFieldScript);
  // The digest covers the whole script record, its header included, but neither the block's first
  // bytes nor the entry header around the record.
  md5Buffer(record.data(), record.size(), digest);
  Bytes hash = {0};
  hash.insert(hash.end(), digest, digest + 16);
  ASSERT_EQ(tagsOf(out, VCD_ConfigHashTag).size(), 1u);
  EXPECT_EQ(tagsOf(out, VCD_ConfigHashTag)[0].body, hash);
  // The marker has to be on the last packet, behind the tags that the stage adds, or a receiver
  // would close the frame too early.
  EXPECT_TRUE(out.back().marker());

  frame(3, {objectAt(5, 22, 20)});  // still inside: no new alarm
  out = takeOutput();
  EXPECT_TRUE(tagsOf(out, VCD_StdEvent1Tag).empty());
  // An entry lasts for one frame only. Event, task bit and the object's alarm flag all go back
  // although the object has not left the field.
  EXPECT_EQ(tagsOf(out, VCD_EventStateTag)[0].body, (Bytes{0, 0}));
  EXPECT_EQ(tagsOf(out, VCD_ObjectPropTag)[0].body[4] & 0x40, 0);
}

TEST_F(VCDRuleEngineWrapperTest, AlarmFlagsOfTheStreamAreRewrittenOrIgnoredByTheirLength) {
  ASSERT_TRUE(configure(scriptblock::blockWithScript(kFieldScript)));
  Bytes twoBytes, fourBytes;
  appendTag(twoBytes, VCD_AlarmFlagsTag, Bytes{0x00, 0x00});
  appendTag(fourBytes, VCD_AlarmFlagsTag, Bytes{0, 0, 0, 0});
  frame(1, {}, twoBytes);
  std::vector<OutPacket> out = takeOutput();
  // A tag of two bytes has the length that the stage writes itself, so it is filled in where it
  // stands and none is added.
  EXPECT_EQ(tagsOf(out, VCD_AlarmFlagsTag).size(), 1u);
  frame(2, {}, fourBytes);
  out = takeOutput();
  // A tag of four bytes does not fit. It is turned into an Ignore tag, and the stage adds its own
  // two byte one.
  EXPECT_EQ(tagsOf(out, VCD_IgnoreTag).size(), 1u);
  ASSERT_EQ(tagsOf(out, VCD_AlarmFlagsTag).size(), 1u);
  EXPECT_EQ(tagsOf(out, VCD_AlarmFlagsTag)[0].body.size(), 2u);
}

TEST_F(VCDRuleEngineWrapperTest, RuleEventsOfTasksSetTheAlarmAndTheirObjectsBit) {
  ASSERT_TRUE(configure(scriptblock::blockWithScript(kFieldScript)));
  // This frame makes object 5 known to the world state, which the rule events below need to set a
  // bit on it.
  frame(1, {objectAt(5, 120, 100)});
  takeOutput();
  // The task number in the low part selects the bit: 3 gives 1 << 2 = 0x4. The numbers 0 and 17
  // have no place in the 16 bit word and leave the mask as it is.
  struct Case {
    std::uint32_t id;
    std::uint32_t mask;
  };
  // The mask gathers the alarms of the frame.
  for (const Case c : {Case{0x20003, 0x4}, Case{0x20000, 0x4}, Case{0x20011, 0x4}}) {
    C_EventZAM e(c.id, 100, 200);
    // Without this flag an event is ignored, as the event 0x20004 further down shows: it neither
    // sets its bit 0x8 nor reaches the output.
    e.flags = kEventFlagReport;
    e.setObjectId(5);
    wrapper().onRuleEvent(&e);
    EXPECT_EQ(wrapper().getAlarmMask(), c.mask) << std::hex << c.id;
  }
  EXPECT_EQ(wrapper().worldState().findObject(5)->eventStateBits, 0x4);
  C_EventSystem system(0x30002, 300, 400, 77);
  system.flags = kEventFlagReport;
  wrapper().onRuleEvent(&system);
  C_EventZAM silent(0x20004, 1, 1);
  wrapper().onRuleEvent(&silent);  // flags 0: nothing
  EXPECT_EQ(wrapper().getAlarmMask(), 0x4u);

  // The events were raised between two frames and wait for the next frame end, which writes them
  // out.
  frame(2, {objectAt(5, 120, 100)});
  const std::vector<OutPacket> out = takeOutput();
  const std::vector<Tag> events = tagsOf(out, VCD_StdEvent1Tag);
  // All three events are sent, also the two whose numbers set no bit in the mask.
  ASSERT_EQ(events.size(), 3u);
  // Of the two times given to the event, the later one, 200, goes into the tag. The system event
  // does the same with 400.
  EXPECT_EQ(u32At(events[0].body, 0), 200u);
  EXPECT_EQ(u32At(events[0].body, 4), 0x20003u);
  EXPECT_EQ(u32At(events[2].body, 4), 0x20011u);
  const std::vector<Tag> system16 = tagsOf(out, VCD_SystemEventTag);
  ASSERT_EQ(system16.size(), 1u);
  EXPECT_EQ(u32At(system16[0].body, 0), 400u);
  EXPECT_EQ(u32At(system16[0].body, 8), 77u);
  // The object's record flag carries the rule alarm once, then the bit is cleared.
  EXPECT_EQ(tagsOf(out, VCD_ObjectPropTag)[0].body[4] & 0x40, 0x40);
  EXPECT_EQ(wrapper().worldState().findObject(5)->eventStateBits, 0);
}

TEST_F(VCDRuleEngineWrapperTest, DigestIsOfTheBlockAsTheHostGaveIt) {
  const std::string refused = "Event #1 := { EnteredField #9 ;\n";
  Bytes block = scriptblock::blockWithScript(refused);
  const Bytes record = scriptblock::plainScript(refused);
  // The helper hands over a copy, so this block is unchanged and can serve below as the record of
  // what was given.
  EXPECT_FALSE(configure(block));
  // The host's buffer gets the reason; the digest is of what the host gave.
  Bytes given = block;
  // This call goes around the helper and lets the facade write into "given", to show the reason
  // arriving in the host's buffer.
  EXPECT_FALSE(facade.configure(given.data(), static_cast<std::uint32_t>(given.size())));
  const std::string reason(reinterpret_cast<const char*>(given.data()));
  // The text with its terminating zero fills the buffer exactly, so the full reason is longer than
  // the block. The wrapper keeps it whole, and the next check compares only the part that fitted.
  EXPECT_EQ(reason.size(), given.size() - 1);  // cut to the block's length
  EXPECT_EQ(std::string(wrapper().configurationError()).substr(0, reason.size()), reason);
  std::uint8_t digest[16];
  md5Buffer(record.data(), record.size(), digest);
  EXPECT_EQ(0, std::memcmp(wrapper().configurationDigest(), digest, 16));
  // The stored copy is the block as given, too.
  const C_VCDTagPacket2048& stored = wrapper().manager()->configPacket();
  // The first four bytes are the header of the stored copy and not part of the block.
  EXPECT_EQ(Bytes(stored.getData() + 4, stored.getData() + stored.getLength()), block);
  // Without a script record the digest is zero.
  EXPECT_TRUE(configure(wstest::ConfigBlock().bytes()));
  EXPECT_EQ(Bytes(wrapper().configurationDigest(), wrapper().configurationDigest() + 16), Bytes(16, 0));
}

TEST_F(VCDRuleEngineWrapperTest, FrameSizeChangeAppliesTheConfigurationAgainForTheNewSize) {
  ASSERT_TRUE(configure(scriptblock::blockWithScript(kFieldScript)));
  // In a 176 wide script frame the field ends at 80, so (120,120) lies outside at the first image
  // size.
  EXPECT_FALSE(wrapper().worldState().isPointInArea(1, 120, 120));
  // A new size in the frame's FrameInfo is enough: the stage configures itself again from the
  // stored block. At 352 by 288 the field reaches 80 * 2 = 160, which takes in (120,120).
  wstest::Frame f(kFrameTicks, 352, 288);
  feed(f.packet(1));
  EXPECT_EQ(wrapper().worldState().getImageWidth(), 352u);
  EXPECT_TRUE(wrapper().isRuleEngineActive());
  EXPECT_TRUE(wrapper().worldState().isPointInArea(1, 120, 120));  // the field has doubled
}

struct Request {
  const char* name;
  std::uint32_t request;
  // The room is what the caller says it has, and the call replaces it with the bytes written.
  std::uint32_t room;
  bool ok;
  std::uint32_t size;  // bytes written
};

// The request number goes in through the buffer's first four bytes and the answer is written over
// it. The table checks each request at the edge of the room it needs.
TEST_F(VCDRuleEngineWrapperTest, ConfigPropertyRequestsAnswerWholeOrFail) {
  // The first external event comes from the shared script and stands outside any task comment, so
  // only Event #2 belongs to a named task.
  const std::string script = std::string(kFieldScript) +
                             "//@Task T:1 V:0 I:2 \"Entry\" {\n//[1.a=3;]\nexternal Event #2 := EnteredField #1;\n//@}\n";
  ASSERT_TRUE(configure(scriptblock::blockWithScript(script))) << wrapper().configurationError();
  // The task names need 1060 bytes of room, 4 + 16 * 66, even if only one entry is written, so
  // 1059 fails although the answer has just 70. A request refused for want of room sets the size
  // to 0, while an unknown request, or a buffer too short to hold the request, leaves the size as
  // it was.
  const Request cases[] = {
      {"TaskNames", 0, 1060, true, 4 + 66},
      {"TaskNamesWithoutRoom", 0, 1059, false, 0},
      {"ImageSize", 3, 16, true, 4},
      {"ImageSizeWithoutRoom", 3, 4 + 0, true, 4},
      {"TaskRecords", 4, 512, true, 0},  // size checked below
      {"TaskRecordsWithoutRoom", 4, 8, false, 0},
      {"DetectorNames", 5, 64, true, 50},
      {"Versions", 7, 8, true, 8},
      {"VersionsWithoutRoom", 7, 7, false, 0},
      {"UnknownRequest", 8, 64, false, 64},
      {"NoRoomForTheRequest", 0, 3, false, 3},
  };
  for (const Request& c : cases) {
    SCOPED_TRACE(c.name);
    // The buffer has at least four bytes, since the request is written into it even in the case
    // that claims a room of 3.
    Bytes buffer(std::max<std::uint32_t>(c.room, 4), 0xEE);
    buffer[0] = buffer[1] = buffer[2] = 0;
    buffer[3] = static_cast<std::uint8_t>(c.request);
    std::uint32_t size = c.room;
    EXPECT_EQ(wrapper().readConfigProperties(buffer.data(), size), c.ok);
    if (c.request == 4 && c.ok) {
      EXPECT_GT(size, 8u);
      EXPECT_EQ(u16At(buffer, 0), 2u);  // the task id of the one header
      continue;
    }
    EXPECT_EQ(size, c.size);
    if (c.name == std::string("TaskNames")) {
      EXPECT_EQ(u16At(buffer, 0), 1u);  // object tracking
      EXPECT_EQ(u16At(buffer, 2), 1u);
      EXPECT_EQ(buffer[4], 2);
      EXPECT_EQ(buffer[5], 1);
      EXPECT_STREQ(reinterpret_cast<const char*>(&buffer[6]), "Entry");
    }
    if (c.name == std::string("DetectorNames")) {
      EXPECT_EQ(buffer[0], 3);
      EXPECT_STREQ(reinterpret_cast<const char*>(&buffer[2]), "Object in field");
    }
  }
  // Request 2 resets the counters and writes nothing; request 6 copies the stored geometry.
  Bytes buffer = {0, 0, 0, 2};
  std::uint32_t size = 4;
  EXPECT_TRUE(wrapper().readConfigProperties(buffer.data(), size));
  EXPECT_EQ(size, 0u);
  buffer.assign(4000, 0);
  buffer[3] = 6;
  size = 4000;
  EXPECT_TRUE(wrapper().readConfigProperties(buffer.data(), size));
  // The expected size is asked of the world state, so the check does not depend on how the
  // geometry is coded.
  std::uint32_t geometry = 0;
  wrapper().worldState().getStoredGeometry(geometry);
  EXPECT_EQ(size, geometry);
  EXPECT_GT(size, 0u);
  // The answer before has overwritten the request number, so it has to be set again.
  buffer[3] = 6;
  size = 8;
  EXPECT_FALSE(wrapper().readConfigProperties(buffer.data(), size));
}

TEST_F(VCDRuleEngineWrapperTest, TaskRecordsFailWhenTheScriptTextWasNotKept) {
  ASSERT_TRUE(configure(scriptblock::blockWithScript(kFieldScript)));
  // The world state keeps no text that does not fit its room: there is nothing to read the
  // tasks from, which must not pass for a script without tasks.
  const std::string tooLong(4000, 'b');
  // The text is set directly in the world state, so the engine of the accepted script stays and
  // only the text for reading the tasks is missing.
  wrapper().worldState().setScriptText(tooLong.c_str());
  ASSERT_TRUE(wrapper().worldState().isScriptTextRefused());
  Bytes buffer(512, 0);
  buffer[3] = 4;
  std::uint32_t size = 512;
  EXPECT_FALSE(wrapper().readConfigProperties(buffer.data(), size));
  EXPECT_EQ(size, 0u);
}

TEST_F(VCDRuleEngineWrapperTest, ACutShortAnswerIsNotASuccess) {
  // The detector names need 50 bytes: with 20 the pieces that fit are written and counted, and
  // the request fails.
  Bytes buffer(20, 0);
  buffer[3] = 5;
  std::uint32_t size = 20;
  EXPECT_FALSE(wrapper().readConfigProperties(buffer.data(), size));
  // Two bytes in front and the first name with its zero make 2 + 16 = 18, and one more byte still
  // fits. The size is thus not 0, unlike in the requests that are refused before anything is
  // written, and only the return value tells that the answer is incomplete.
  EXPECT_EQ(size, 19u);
  EXPECT_EQ(buffer[0], 3);
  EXPECT_STREQ(reinterpret_cast<const char*>(&buffer[2]), "Object in field");
}

TEST_F(VCDRuleEngineWrapperTest, PrintStaysInsideItsRoom) {
  C_VCDTraceCapture capture;
  char text[4096];
  const int n = wrapper().print(text, sizeof text);
  ASSERT_GT(n, 0);
  // The result stays below the room, as one byte is needed for the terminating zero.
  EXPECT_LT(n, 4096);
  EXPECT_NE(std::string(text).find("    torvexID        [8000104]\n"), std::string::npos);
  EXPECT_NE(std::string(text).find("    eventEngine     [enabled]\n"), std::string::npos);
  char small[40];
  // The filling holds no zero, so an end of text found within the 40 bytes must have been written
  // by print().
  std::memset(small, 'x', sizeof small);
  EXPECT_LT(wrapper().print(small, sizeof small), 40);
  EXPECT_EQ(std::string(small).size() < 40, true);
}

// Arbitrary orders of a scene's packets: drops, repeats, reordering and sequence and clock wrap
// give well-formed packets, and an alarm bit of the task only in a frame that reports its event.
TEST_F(VCDRuleEngineWrapperTest, ArbitraryPacketSequencesGiveNoStaleAlarm) {
  ASSERT_TRUE(configure(scriptblock::blockWithScript(kFieldScript)));
  std::vector<Bytes> scene;
  // The clock reaches its highest value at frame 20 and starts again at frame 21, in the middle of
  // the scene.
  const std::uint32_t start = 0xFFFFFFFFu - 20 * kFrameTicks;
  for (std::uint32_t n = 0; n < 60; ++n) {
    wstest::Frame f(start + n * kFrameTicks);
    // Steps of 7 and 5 pixels carry the objects over the border at 80 in both directions, the way
    // back being a jump when the remainder starts again.
    f.object(objectAt(1, static_cast<std::int32_t>(10 + (n * 7) % 150), 40));
    f.object(objectAt(2, 40, static_cast<std::int32_t>(10 + (n * 5) % 120)));
    // The sequence number passes 65535 at n = 35 and goes on with 0 at n = 36, away from the
    // clock's own wrap.
    Bytes p = f.packet(static_cast<std::uint16_t>(65500 + n));
    // The marker is the top bit of the second header byte. Without it the frame stays open when
    // its packet has been handled.
    if (n % 3 == 1) p[1] &= 0x7F;  // some frames span two packets
    scene.push_back(p);
  }
  // A fixed seed and plain remainders give the same orders in each run, so a failure can be
  // repeated.
  std::mt19937 random(12);
  std::uint32_t alarmed = 0;
  for (int round = 0; round < 30; ++round) {
    std::vector<Bytes> stream;
    for (const Bytes& p : scene) {
      const std::uint32_t r = random() % 10;
      if (r == 0) continue;                 // dropped
      stream.push_back(p);
      if (r == 1) stream.push_back(p);      // repeated
    }
    // Written as i + 1 < size so that an empty stream does not wrap around. A packet that has been
    // swapped forward can be swapped again and so move several places.
    for (std::size_t i = 0; i + 1 < stream.size(); ++i)
      if (random() % 8 == 0) std::swap(stream[i], stream[i + 1]);  // reordered
    // Round 10 runs with a refused script, so the stage also has to pass the scene without an
    // engine. Round 11 brings the rules back.
    if (round == 10) configure(scriptblock::blockWithScript("Event #1 := { bad ;\n"));
    if (round == 11) {
      ASSERT_TRUE(configure(scriptblock::blockWithScript(kFieldScript)));
    }
    for (const Bytes& p : stream) feed(p);
    for (const OutPacket& p : takeOutput()) {
      std::size_t length = kVcdRtpHeaderSize;
      // Event and state are looked for within one packet, so an alarm bit left over from an
      // earlier frame cannot be excused by an event found elsewhere.
      bool eventOfTask1 = false;
      std::uint16_t state = 0;
      for (const Tag& t : p.tags()) {
        length += kVcdTagHeaderSize + t.body.size();
        if (t.id == VCD_StdEvent1Tag && u32At(t.body, 4) == kEntered1) eventOfTask1 = true;
        if (t.id == VCD_EventStateTag) state = u16At(t.body, 0);
      }
      // Header and tags must add up to the packet's size, so no bytes are left over and no tag
      // runs past the end.
      EXPECT_EQ(length, p.bytes.size());
      if ((state & 0x8000) != 0) {
        EXPECT_TRUE(eventOfTask1);
        ++alarmed;
      }
    }
  }
  // The check above applies only to packets with the alarm bit. On average more than one per round
  // is demanded, so the test cannot pass by never raising an alarm.
  EXPECT_GT(alarmed, 30u);
}

}  // namespace
