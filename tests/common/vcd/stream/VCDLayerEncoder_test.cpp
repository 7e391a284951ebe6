// The layer encoder: every tag writer read back by the layer decoder, and fragments of at most
// 4095 bytes in one buffer.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "support/VCDFramingTestUtil.h"
#include "common/vcd/stream/VCDLayerEncoder_RTP.h"
#include "common/vcd/stream/VCDMapDecoder.h"
#include "common/vcd/stream/VCDMapRecords.h"
#include "common/vcd/stream/VCDObjectExtensionDecoder.h"
#include "common/vcd/stream/VCDFaceObjectDecoder.h"
#include "common/vcd/stream/VCDFaceTrajectory.h"
#include "common/vcd/stream/VCDTrajectory.h"

namespace {

using namespace vcd_framing_test;

// Writes tags with a plain encoder, then decodes them from that one buffer.
class VCDLayerEncoder : public ::testing::Test {
 protected:
  // The encoder writes into storage, which is declared first and so is built before it.
  VCDLayerEncoder() : storage(64 * 1024), encoder(C_VCDBitStreamWriter(storage.data(), 64 * 1024)) {}
  // Makes the next tag written the decoder's current tag.
  C_VCDLayerDecoder_RTP& decode() {
    // Only the bytes written since the last call are fed, from consumed up to the writer's length.
    // A test therefore writes one tag, then calls decode(): with two new tags the first would be
    // current, and with none there would be nothing to complete. The decoder is rebuilt on each
    // call, so a reference returned earlier dangles after the next one.
    const C_VCDBitStreamWriter w = encoder.getWriter();
    decoderStorage.assign(64 * 1024, 0);
    decoder = std::make_unique<C_VCDLayerDecoder_RTP>(
        C_VCDBitStreamWriter(decoderStorage.data(), static_cast<std::uint32_t>(decoderStorage.size())));
    // EXPECT is used here because the ASSERT macros need a function that returns void.
    EXPECT_TRUE(decoder->appendData(w.getData() + consumed, w.getLength() - consumed, false));
    consumed = w.getLength();
    EXPECT_TRUE(decoder->isTagComplete());
    return *decoder;
  }
  Bytes storage;
  BufferEncoder encoder;
  // Offset in the encoder's buffer up to which tags have already been handed to a decoder.
  std::uint32_t consumed = 0;
  Bytes decoderStorage;
  std::unique_ptr<C_VCDLayerDecoder_RTP> decoder;
};

TEST_F(VCDLayerEncoder, FrameLayerAndEventTags) {
  encoder.beginFrame(0, 3);
  ASSERT_TRUE(encoder.putFrameInfo(1, 176, 144, 0));
  // This reference is good until the next decode() replaces the decoder; later checks go through
  // the call's result or the decoder member.
  C_VCDLayerDecoder_RTP& d = decode();
  EXPECT_EQ(d.getTagId(), VCD_FrameInfoTag);
  EXPECT_EQ(d.getLayer(), 3);
  EXPECT_EQ(d.getTagLength(), 6u);
  // A fourth value of 0 was left out above, giving 3 x 2 = 6 bytes. A value other than 0 is
  // written, and the body grows to 8.
  ASSERT_TRUE(encoder.putFrameInfo(1, 176, 144, 5));
  std::uint16_t skip = 0, w = 0, h = 0, fourth = 0;
  ASSERT_TRUE(decode().getFrameInfoEx(skip, w, h, fourth));
  EXPECT_EQ(decoder->getTagLength(), 8u);
  EXPECT_EQ(fourth, 5);

  ASSERT_TRUE(encoder.putLayerInfo(7, 100, 10));
  std::uint16_t counter = 0;
  std::uint32_t a = 0, b = 0, c = 0, e = 0;
  ASSERT_TRUE(decode().getLayerInfo(counter, a, b));
  EXPECT_EQ(counter, 7);
  EXPECT_EQ(b, 10u);
  // The two times have different bytes throughout, so a swapped word or a swapped start and end
  // would show.
  ASSERT_TRUE(encoder.putLayerInfo64(9, 0x1122334455667788ull, 0x99AABBCCDDEEFF00ull));
  std::uint64_t start = 0, end = 0;
  ASSERT_TRUE(decode().getLayerInfo64(counter, start, end));
  EXPECT_EQ(start, 0x1122334455667788ull);
  EXPECT_EQ(end, 0x99AABBCCDDEEFF00ull);

  // The low word of the time is passed before the high word, so 0x89ABCDEF and 0x01234567 join to
  // 0x0123456789ABCDEF.
  ASSERT_TRUE(encoder.putSyncInfo(90000, 0x89ABCDEF, 0x01234567));
  Time64 utc = 0;
  ASSERT_TRUE(decode().getSyncInfo(a, utc));
  EXPECT_EQ(a, 90000u);
  EXPECT_EQ(utc, 0x0123456789ABCDEFull);

  ASSERT_TRUE(encoder.putSystemEvent(1, 2, 3));
  ASSERT_TRUE(decode().getSystemEvent(a, b, c));
  EXPECT_EQ(c, 3u);
  ASSERT_TRUE(encoder.putStdEvent1(4, 5, 6));
  ASSERT_TRUE(decode().getStdEvent1(a, b, c));
  EXPECT_EQ(a, 4u);
  ASSERT_TRUE(encoder.putStdEvent2(7, 8, 9, 10));
  ASSERT_TRUE(decode().getStdEvent2(a, b, c, e));
  EXPECT_EQ(e, 10u);
}

TEST_F(VCDLayerEncoder, BitListTags) {
  ASSERT_TRUE(encoder.putAlarmFlags(0x8001));
  std::uint32_t mask = 0;
  ASSERT_TRUE(decode().getAlarmFlags(mask));
  EXPECT_EQ(mask, 0x8001u);
  EXPECT_EQ(decoder->getTagLength(), 2u);

  // Bit 0 of the mask is sent first, as the top bit of the first byte. Nine set bits thus fill
  // 0xFF and the top bit of a second byte, 0x80.
  ASSERT_TRUE(encoder.putEventState(0x1FF));
  EXPECT_EQ(decode().getTagLength(), 2u);
  EXPECT_EQ(Bytes(decoder->getTagData(), decoder->getTagData() + 2), (Bytes{0xFF, 0x80}));
  ASSERT_TRUE(decoder->getEventState(mask));
  EXPECT_EQ(mask, 0x1FFu);
  const std::uint32_t before = encoder.getWriter().getLength();
  // This call succeeds without writing, so decode() must not follow it: there would be no new
  // bytes to feed.
  ASSERT_TRUE(encoder.putEventState(0));
  EXPECT_EQ(encoder.getWriter().getLength(), before) << "no tag for an empty state";
  // The highest and lowest bits together show that the list can span all 32 positions.
  ASSERT_TRUE(encoder.putEventState(0x80000001u));
  ASSERT_TRUE(decode().getEventState(mask));
  EXPECT_EQ(mask, 0x80000001u);

  ASSERT_TRUE(encoder.putObjectState(42, 0x8005));
  std::uint32_t id = 0;
  std::uint16_t flags = 0;
  ASSERT_TRUE(decode().getObjectState(id, flags));
  EXPECT_EQ(id, 42u);
  EXPECT_EQ(flags, 0x8005);
}

TEST_F(VCDLayerEncoder, RecordTags) {
  C_VCDAlarmChanges changes;
  changes.count = 3;
  for (std::uint32_t i = 0; i < 3; ++i) {
    // Words and codes differ per entry, so an entry read from the wrong place would be noticed.
    changes.words[i] = 1000 + i;
    changes.codes[i] = static_cast<std::uint8_t>(i + 1);
  }
  ASSERT_TRUE(encoder.putAlarmChanges(changes));
  C_VCDAlarmChanges back;
  ASSERT_TRUE(decode().getAlarmChanges(back));
  EXPECT_EQ(back.count, 3u);
  EXPECT_EQ(back.words[2], 1002u);
  // The mask was not set by the sender here; the reader builds it from the codes. Codes 1, 2 and 3
  // toggle bits 1, 2 and 3, which is 0b1110.
  EXPECT_EQ(back.toggleMask, 0b1110u);

  const std::uint8_t data[] = {1, 2, 3, 4, 5};
  ASSERT_TRUE(encoder.putTransparentData(11, 22, data, sizeof data));
  std::uint32_t word = 0;
  std::uint16_t half = 0;
  C_VCDBitStreamReader rest;
  ASSERT_TRUE(decode().getTransparentData(word, half, rest));
  EXPECT_EQ(word, 11u);
  // The 32-bit word and the 16-bit half are taken off the front; the reader handed back covers the
  // 5 data bytes that remain.
  EXPECT_EQ(rest.getSize(), 5u);

  std::uint8_t hash[16];
  for (int i = 0; i < 16; ++i) hash[i] = static_cast<std::uint8_t>(i + 1);
  ASSERT_TRUE(encoder.putConfigHash(0, hash));
  // The id starts at 9 so that the 0 expected below must come from the tag.
  std::uint8_t id = 9, backHash[16];
  ASSERT_TRUE(decode().getConfigHash(id, backHash));
  EXPECT_EQ(id, 0);
  EXPECT_EQ(0, std::memcmp(hash, backHash, 16));
  // A null hash is accepted by the writer, and the tag still reads back when the caller passes a
  // hash buffer.
  ASSERT_TRUE(encoder.putConfigInfo(4, nullptr));
  ASSERT_TRUE(decode().getConfigInfo(id, backHash));
  EXPECT_EQ(id, 4);

  ASSERT_TRUE(encoder.putConfigName(u"Lobby cam"));
  char16_t name[32];
  ASSERT_TRUE(decode().getConfigName(name, 32));
  // Building a string from the bare array relies on the reader having written a terminator.
  EXPECT_EQ(std::u16string(name), u"Lobby cam");
}

TEST_F(VCDLayerEncoder, CrowdDensityEntriesKeepTheirByteWhenFlagIsClear) {
  C_VCDCrowdDensity record;
  record.count = 3;
  record.flags[0] = 0;  // a clear flag still carries its 7-bit level
  record.levels[0] = 17;
  record.flags[1] = 1;
  record.levels[1] = 127;
  record.flags[2] = 0;
  record.levels[2] = 0;
  ASSERT_TRUE(encoder.putCrowdDensity(record));
  C_VCDCrowdDensity back;
  ASSERT_TRUE(decode().getCrowdDensity(back));
  // One count byte and one byte per entry. An entry whose flag and level are both 0 still takes
  // its byte; leaving it out would shift the entries after it.
  EXPECT_EQ(decoder->getTagLength(), 4u);
  EXPECT_EQ(back.count, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(back.flags[i], record.flags[i]) << i;
    EXPECT_EQ(back.levels[i], record.levels[i]) << i;
  }
  record.count = 4;
  EXPECT_FALSE(encoder.putCrowdDensity(record)) << "the reader refuses more than three entries";
}

TEST_F(VCDLayerEncoder, MapAndCrowdWritersRefuseValuesWiderThanTheirFields) {
  // The writer's length is noted once and compared at the end, so a partly written tag from any of
  // the refusals would show.
  const std::uint32_t before = encoder.getWriter().getLength();
  C_VCDCrowdDensity crowd;
  crowd.count = 1;
  crowd.flags[0] = 1;
  // 127 is the largest level. The eighth bit of 128 would land in the entry's flag.
  crowd.levels[0] = 128;  // 7-bit level
  EXPECT_FALSE(encoder.putCrowdDensity(crowd));

  auto tracking = std::make_unique<BlockTrackingMap>();
  tracking->header = {2, 1, 8, 8, 0, 0};
  // Nine signed bits reach from -256 to 255, so 256 here and -257 below are the first values
  // outside on either side.
  tracking->vectorX(0, 0) = 256;  // 9-bit two's-complement vectors
  EXPECT_FALSE(encoder.putBlockTrackingMap(*tracking));
  tracking->vectorX(0, 0) = -257;
  EXPECT_FALSE(encoder.putBlockTrackingMap(*tracking));
  // The vector goes back to its lowest valid value, so that the next refusal can come from the
  // cell value alone.
  tracking->vectorX(0, 0) = -256;
  // Thirteen bits end at 8191; 8192 is the first value that needs a fourteenth.
  tracking->cellValue(1, 0) = 8192;  // 13-bit value
  EXPECT_FALSE(encoder.putBlockTrackingMap(*tracking));

  auto polar = std::make_unique<BlockTrackingMapPolar>();
  polar->header = {2, 1, 8, 8, 0, 0};
  polar->value = 0x4000;  // 14-bit value
  EXPECT_FALSE(encoder.putBlockTrackingMapPolar(*polar));
  // The value is made valid again before the width checks, which would otherwise fail for the
  // earlier reason.
  polar->value = 0;
  polar->setPresent(0, 0, true);
  polar->setMagnitude(0, 0, 3);
  polar->w1 = 1;  // a magnitude class of 3 needs two bits
  EXPECT_FALSE(encoder.putBlockTrackingMapPolar(*polar));
  // Sixteen would be wide enough for the magnitude but cannot itself be written: a 4-bit field
  // ends at 15.
  polar->w1 = 16;  // the width field has 4 bits
  EXPECT_FALSE(encoder.putBlockTrackingMapPolar(*polar));
  EXPECT_EQ(encoder.getWriter().getLength(), before) << "no refused tag leaves anything behind";
}

TEST_F(VCDLayerEncoder, MapTags) {
  auto motion = std::make_unique<MotionMapRecord>();
  motion->header = {20, 16, 8, 8, 8, 8};
  // Both corners and one inner cell are set, so a slip in row or column order would move at least
  // one of them.
  motion->cell(0, 0) = 1;
  motion->cell(19, 15) = 1;
  motion->cell(5, 7) = 1;
  ASSERT_TRUE(encoder.putMotionMap(*motion));
  auto back = std::make_unique<MotionMapRecord>();
  ASSERT_TRUE(decode().getMotionMap(*back));
  EXPECT_EQ(back->header, motion->header);
  // The whole cell array is compared, including the cells outside the 20 x 16 grid, which neither
  // record touched.
  EXPECT_EQ(0, std::memcmp(back->cells, motion->cells, sizeof motion->cells));

  // With byteCells set a cell can carry more than 0 or 1, as the 200 below shows. The same back
  // record is read again, so its earlier contents must be replaced.
  motion->byteCells = 1;
  motion->cell(3, 3) = 200;
  ASSERT_TRUE(encoder.putMotionMap(*motion));
  ASSERT_TRUE(decode().getMotionMap(*back));
  EXPECT_EQ(back->byteCells, 1);
  EXPECT_EQ(back->cell(3, 3), 200);
  // One column more than 128 is refused by the writer; nothing is decoded after it.
  motion->header.columns = 129;
  EXPECT_FALSE(encoder.putMotionMap(*motion));

  auto tracking = std::make_unique<BlockTrackingMap>();
  tracking->header = {4, 3, 8, 8, 0, 0};
  tracking->flag(1, 2) = 1;
  // -1 is all ones in 9 bits and must be sign-extended on reading; 255 and 8191 are the largest
  // values their fields hold. The cell lies in the last row, after ten others, so the cells before
  // it must take the right number of bits.
  tracking->vectorX(1, 2) = -1;
  tracking->vectorY(1, 2) = 255;
  tracking->cellValue(1, 2) = 8191;
  ASSERT_TRUE(encoder.putBlockTrackingMap(*tracking));
  auto trackingBack = std::make_unique<BlockTrackingMap>();
  ASSERT_TRUE(decode().getBlockTrackingMap(*trackingBack));
  EXPECT_EQ(trackingBack->header, tracking->header);
  EXPECT_EQ(trackingBack->vectorX(1, 2), -1);
  EXPECT_EQ(trackingBack->vectorY(1, 2), 255);
  EXPECT_EQ(trackingBack->cellValue(1, 2), 8191);
  EXPECT_EQ(trackingBack->flag(1, 2), 1);

  auto polar = std::make_unique<BlockTrackingMapPolar>();
  polar->header = {3, 2, 8, 8, 0, 0};
  // This is the last cell of the 3 x 2 grid. The field widths stay as constructed, and the
  // successful write shows that they hold a magnitude of 3 and a direction of 17.
  polar->setPresent(2, 1, true);
  polar->setMagnitude(2, 1, 3);
  polar->setDirection(2, 1, 17);
  polar->setSecondBit(2, 1, true);
  polar->value = 0x1234;
  ASSERT_TRUE(encoder.putBlockTrackingMapPolar(*polar));
  auto polarBack = std::make_unique<BlockTrackingMapPolar>();
  ASSERT_TRUE(decode().getBlockTrackingMapPolar(*polarBack));
  // The cell is compared as a whole, which covers presence, magnitude and direction in one go.
  EXPECT_EQ(polarBack->cell(2, 1), polar->cell(2, 1));
  EXPECT_TRUE(polarBack->secondBit(2, 1));
  EXPECT_EQ(polarBack->value, 0x1234);
}

TEST_F(VCDLayerEncoder, ObjectTags) {
  std::uint8_t recordBuffer[256];
  // An object is built in two steps: its own encoder fills recordBuffer, then putObject wraps
  // those bytes in a tag. beginObject has to come before the attributes.
  C_VCDObjectEncoder object{C_VCDBitStreamWriter(recordBuffer, sizeof recordBuffer)};
  ASSERT_TRUE(object.beginObject(17, 0, 0));
  ASSERT_TRUE(object.putObjectMotion(3, 4));
  ASSERT_TRUE(encoder.putObject(object));
  C_VCDLayerDecoder_RTP& d = decode();
  EXPECT_EQ(d.getTagId(), VCD_ObjectPropTag);
  // The tag body must be the object's bytes exactly, with nothing added before or after them.
  EXPECT_EQ(Bytes(d.getTagData(), d.getTagData() + d.getTagLength()),
            Bytes(recordBuffer, recordBuffer + object.getWriter().getLength()));

  C_VCDObjectExtensionRecord extension;
  extension.objectId = 17;
  extension.flags = 0x41;
  extension.objectClass = 3;
  extension.box[0] = 90;  // right
  extension.box[1] = 10;  // left
  extension.box[2] = 70;  // bottom
  extension.box[3] = 30;  // top
  ASSERT_TRUE(encoder.putObjectExtension(extension));
  C_VCDLayerDecoder_RTP& e = decode();
  ASSERT_EQ(e.getTagId(), VCD_ObjectExtensionTag);
  Bytes body(e.getTagData(), e.getTagData() + e.getTagLength());
  C_VCDObjectExtensionDecoder x;
  ASSERT_TRUE(x.setObject(body.data(), static_cast<std::uint32_t>(body.size())));
  EXPECT_EQ(x.getObjectId(), 17u);
  EXPECT_EQ(x.getExtensionType(), 0x41);
  std::uint8_t cls = 0, second = 0;
  ASSERT_TRUE(x.getObjectClass(cls, second));
  EXPECT_EQ(cls, 3);
  EXPECT_EQ(second, 2);
  // The class is read from the object directly; the shape is an attribute and must be stepped to
  // first.
  ASSERT_TRUE(x.nextAttribute());
  C_VCDObjectShape shape;
  ASSERT_TRUE(x.getCurrentShape(shape));
  // The box was given as right, left, bottom, top. It comes back as corners: left and top form the
  // minimum (10, 30), right and bottom the maximum (90, 70), and the centre is their mean, (50,
  // 50).
  EXPECT_EQ(shape.boxMin, (VCDPoint{10, 30}));
  EXPECT_EQ(shape.boxMax, (VCDPoint{90, 70}));
  EXPECT_EQ(shape.centre, (VCDPoint{50, 50}));
  EXPECT_EQ(shape.basePoint, (VCDPoint{10, 30}));
  EXPECT_EQ(shape.pointCount, 0u);

  // The buffer can be used again because the first object's bytes are already in the layer encoder
  // and have been checked.
  C_VCDObjectEncoder face{C_VCDBitStreamWriter(recordBuffer, sizeof recordBuffer)};
  const std::uint16_t box[4] = {1, 2, 3, 4};
  ASSERT_TRUE(face.beginFaceObject(5, 0, 0, 10, 20, 30, box));
  ASSERT_TRUE(encoder.putFaceObject(face));
  C_VCDLayerDecoder_RTP& f = decode();
  EXPECT_EQ(f.getTagId(), VCD_FaceObjectPropertiesTag);
  Bytes faceBody(f.getTagData(), f.getTagData() + f.getTagLength());
  C_VCDFaceObjectDecoder fd;
  ASSERT_TRUE(fd.setObject(faceBody.data(), static_cast<std::uint32_t>(faceBody.size())));
  EXPECT_EQ(fd.getScore(), 30);
}

TEST_F(VCDLayerEncoder, ListTagsWriteTheirWords) {
  const std::uint32_t ids[] = {7, 8};
  ASSERT_TRUE(encoder.putMergeList(1, 2, ids, 2));
  C_VCDLayerDecoder_RTP& d = decode();
  EXPECT_EQ(d.getTagId(), VCD_MergeListTag);
  // Two leading words and two ids make four 32-bit words. The last byte is the low byte of the
  // second id, as words are written high byte first.
  EXPECT_EQ(d.getTagLength(), 16u);
  EXPECT_EQ(d.getTagData()[15], 8);
  // A null list is accepted when its count is 0.
  ASSERT_TRUE(encoder.putSplitList(1, 2, nullptr, 0));
  EXPECT_EQ(decode().getTagId(), VCD_SplitListTag);
}

// A path of six points moving right and down, with one motion pair.
template <typename Trajectory>
void fillPath(Trajectory& trajectory) {
  // The caller must have set an allocator before this, since the points appended below need nodes
  // from it. The ASSERT inside ends this helper, not the calling test.
  trajectory.reset();
  trajectory.objectId = 12;
  trajectory.baseTime = 900000;
  trajectory.timeUnit = 3600;
  for (int i = 0; i < 6; ++i) {
    typename Trajectory::Point p;
    p.x = static_cast<std::int16_t>(40 + 7 * i);
    p.y = static_cast<std::int16_t>(30 + 3 * i);
    p.left = static_cast<std::int16_t>(p.x - 10);
    p.right = static_cast<std::int16_t>(p.x + 10);
    p.top = static_cast<std::int16_t>(p.y - 20);
    // The box keeps its width of 20 while its height grows from 40 to 50, so the box edges do not
    // all move in step with the point.
    p.bottom = static_cast<std::int16_t>(p.y + 20 + 2 * i);
    p.time = static_cast<std::uint32_t>(i);
    // The flags change once, between the third and the fourth point.
    p.objectFlags = i < 3 ? 1 : 3;
    // The two point types have different fields. The branch that does not fit the type is
    // discarded at compile time; with a plain if it would not compile.
    if constexpr (std::is_same_v<Trajectory, C_VCDTrajectory>) {
      p.motionPresent = i == 2;
      p.motionX = p.motionPresent ? 112 : 0;
      p.motionY = p.motionPresent ? 48 : 0;
    } else {
      p.score = static_cast<std::uint16_t>(100 + i);
      p.associatedId = 7;
    }
    ASSERT_TRUE(trajectory.appendControlPoint(p));
  }
}

template <typename Trajectory>
void expectSamePath(const Trajectory& sent, const Trajectory& back) {
  EXPECT_EQ(back.objectId, sent.objectId);
  EXPECT_EQ(back.baseTime, sent.baseTime);
  EXPECT_EQ(back.timeUnit, sent.timeUnit);
  // Equal counts are required before the walk, because the loop tests a alone and follows b
  // without a check.
  ASSERT_EQ(back.getControlPointCount(), sent.getControlPointCount());
  auto a = sent.getFirstControlPoint();
  auto b = back.getFirstControlPoint();
  for (int i = 0; a != nullptr; ++i, a = a->next, b = b->next) {
    // This is a copy, so the motion values can be adjusted without touching the path that was
    // sent.
    typename Trajectory::Point expected = a->payload;
    if constexpr (std::is_same_v<Trajectory, C_VCDTrajectory>) {
      // In the filled path the pair sits at point 2, so points 3 to 5 were sent with zeros but may
      // come back with 112 and 48. For these points motionPresent is still compared. The first
      // point has no predecessor and must match as sent.
      if (!expected.motionPresent && i > 0) {  // a point without a pair carries its predecessor's
        expected.motionX = b->payload.motionX;
        expected.motionY = b->payload.motionY;
      }
    }
    EXPECT_EQ(b->payload, expected) << i;
  }
}

TEST_F(VCDLayerEncoder, TrajectoryTags) {
  // The pools come before the trajectories, so they are destroyed after them. The two point types
  // need a pool each, as nodes are made for one type. Both paths together take 12 of the 32 nodes.
  C_VCDStaticListAllocator2 pool, facePool;
  ASSERT_TRUE(List<C_VCDTrajectoryControlPoint>::createPool(pool, 32));
  ASSERT_TRUE(List<C_VCDFaceTrajectoryControlPoint>::createPool(facePool, 32));
  C_VCDTrajectory sent, back;
  sent.setAllocator(&pool);
  back.setAllocator(&pool);
  fillPath(sent);
  ASSERT_TRUE(encoder.putTrajectory(sent));
  ASSERT_TRUE(decode().getTrajectory(back));
  expectSamePath(sent, back);
  // The two trajectory tags have different ids, so the reader for the second form refuses the
  // first.
  EXPECT_FALSE(decoder->getTrajectory2(back));

  ASSERT_TRUE(encoder.putTrajectory2(sent));
  ASSERT_TRUE(decode().getTrajectory2(back));
  expectSamePath(sent, back);

  C_VCDFaceTrajectory face, faceBack;
  face.setAllocator(&facePool);
  faceBack.setAllocator(&facePool);
  fillPath(face);
  ASSERT_TRUE(encoder.putFaceTrajectory(face));
  ASSERT_TRUE(decode().getFaceTrajectory(faceBack));
  expectSamePath(face, faceBack);

  C_VCDTrajectory empty;
  empty.setAllocator(&pool);
  // A path without points is refused instead of being written as an empty tag.
  EXPECT_FALSE(encoder.putTrajectory(empty));
}

TEST_F(VCDLayerEncoder, LongTagBecomesFragmentsOf4095) {
  // These locals hide the fixture's members of the same name, so the buffer starts empty and its
  // size is known.
  Bytes storage(20000, 0);
  BufferEncoder encoder{C_VCDBitStreamWriter(storage.data(), 20000)};
  Bytes body = filled(10000, 3);
  ASSERT_TRUE(encoder.putTag(VCD_XmlDataTag, body.data(), 10000));
  // 10000 bytes need three fragments, 4095 + 4095 + 1810, with a 4-byte header on each: 10000 +
  // 12.
  ASSERT_EQ(encoder.getWriter().getLength(), 10012u);
  C_VCDBitStreamReader r(storage.data(), 10012);
  const std::uint32_t lengths[] = {4095, 4095, 1810};
  // Continuation is set on all but the first fragment and more on all but the last, so a reader
  // can tell a start, a middle and an end apart.
  const bool continuation[] = {false, true, true};
  const bool more[] = {true, true, false};
  for (int i = 0; i < 3; ++i) {
    std::uint32_t header = 0;
    ASSERT_TRUE(r.readU32(header));
    EXPECT_EQ(vcdTagHeaderLength(header), lengths[i]);
    EXPECT_EQ(vcdTagHeaderContinuation(header), continuation[i]);
    EXPECT_EQ(vcdTagHeaderMore(header), more[i]);
    EXPECT_EQ(vcdTagHeaderId(header), VCD_XmlDataTag);
    ASSERT_TRUE(r.skipBytes(lengths[i]));
  }
  Bytes decoderStorage(20000);
  C_VCDLayerDecoder_RTP d{C_VCDBitStreamWriter(decoderStorage.data(), 20000)};
  // The first fragment is complete as bytes but not as a tag. nextTag moves on until the last
  // fragment has been joined; the loop also ends if there is nothing more to read.
  for (bool more = d.appendData(storage.data(), 10012, false); more && !d.isTagComplete();)
    more = d.nextTag();
  ASSERT_TRUE(d.isTagComplete());
  EXPECT_EQ(Bytes(d.getTagData(), d.getTagData() + d.getTagLength()), body);

  // One byte short of the 10012 needed. The room is checked for all fragments together, so the
  // first two, which would fit, are not written either.
  BufferEncoder tight{C_VCDBitStreamWriter(storage.data(), 10011)};
  EXPECT_FALSE(tight.putTag(VCD_XmlDataTag, body.data(), 10000));
  EXPECT_EQ(tight.getWriter().getLength(), 0u);
  // The refusal leaves the encoder usable, and a tag with an empty body is valid.
  EXPECT_TRUE(tight.putTag(VCD_XmlDataTag, body.data(), 0));
}

TEST_F(VCDLayerEncoder, LengthWhoseFragmentsWouldPassFourGigabytesIsRefused) {
  // The smallest length whose fragments, with their headers, need 2^32 bytes or more: counted in
  // 32 bits its room would wrap to a few bytes.
  const auto room = [](std::uint64_t n) { return n + 4 * ((n + 4094) / 4095 - 1) + 4; };
  // Binary search: high keeps meeting the limit, while the lengths below low do not. The bounds
  // are 64 bits wide because their sum can pass 32 bits.
  std::uint64_t low = 1, high = 0xFFFFFFFFu;
  while (low < high) {
    const std::uint64_t middle = (low + high) / 2;
    if (room(middle) >= (std::uint64_t{1} << 32)) high = middle;
    else low = middle + 1;
  }
  // One more byte adds at most 5 to the room, the byte itself and perhaps a header. The total is
  // therefore just past 2^32, and its low 32 bits would seem to fit the 64-byte buffer below.
  ASSERT_LT(room(low) - (std::uint64_t{1} << 32), 16u);
  Bytes small(64);
  BufferEncoder tiny{C_VCDBitStreamWriter(small.data(), 64)};
  // The source buffer has 64 bytes as well, so the length has to be refused before any of the body
  // is copied. The cast loses nothing, since the search started below 2^32.
  EXPECT_FALSE(tiny.putTag(VCD_XmlDataTag, small.data(), static_cast<std::uint32_t>(low)));
  EXPECT_EQ(tiny.getWriter().getLength(), 0u);
  C_VCDObjectEncoder object{C_VCDBitStreamWriter(small.data(), 64)};
  // The object encoder has to meet the same rule: adding a header to the largest 32-bit length
  // would wrap.
  EXPECT_FALSE(object.putAttribute(VCD_ObjectClassTag, small.data(), 0xFFFFFFFFu));
  EXPECT_EQ(object.getWriter().getLength(), 0u);
}

}  // namespace
