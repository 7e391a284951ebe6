// Object, extension and face records: headers, chunk gathering with its errors, and the typed
// attribute readers.
#include "common/vcd/stream/VCDObjectDecoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/VCDRecordsTestUtil.h"
#include "support/VCDAllocSpy.h"
#include "common/vcd/stream/VCDFaceObjectDecoder.h"
#include "common/vcd/stream/VCDObjectExtensionDecoder.h"
#include "common/vcd/stream/VCDObjectTags.h"
#include "common/vcd/stream/VCDTagWriter.h"
#include "common/vcd/stream/VCDTags.h"

namespace {

using namespace vcd_records_test;

// The header goes out high byte first. The body size is not checked here, so longer bodies go
// through appendAttribute, which cuts them.
void appendChunk(Bytes& out, std::uint8_t type, bool continuation, bool more, const Bytes& body) {
  const std::uint16_t header =
      makeVCDChunkHeader(type, continuation, more, static_cast<std::uint32_t>(body.size()));
  out.push_back(static_cast<std::uint8_t>(header >> 8));
  out.push_back(static_cast<std::uint8_t>(header));
  out.insert(out.end(), body.begin(), body.end());
}

// An attribute cut into chunks of at most 63 bytes.
void appendAttribute(Bytes& out, std::uint8_t type, const Bytes& body) {
  // The test for at == 0 lets an empty body through once, as a chunk of size 0. A body of 130
  // bytes gives 63, 63 and 4: the first chunk lacks the continuation flag and the last lacks the
  // more flag. With exactly 126 bytes the second chunk already has more clear, so no empty chunk
  // trails.
  for (std::size_t at = 0; at < body.size() || at == 0; at += 63) {
    const std::size_t n = std::min<std::size_t>(63, body.size() - at);
    appendChunk(out, type, at != 0, at + n < body.size(),
                Bytes(body.begin() + at, body.begin() + at + n));
    if (body.empty()) break;
  }
}

// The header is five bytes, or nine when the auxiliary flag is set. Without that flag aux is
// dropped, as a reader would take its bytes for a chunk header.
Bytes objectHeader(std::uint32_t id, std::uint8_t flags, std::uint32_t aux = 0) {
  Bits b;
  b.u32(id).u8(flags);
  if (flags & kVcdObjectFlagAuxiliaryId) b.u32(aux);
  return b.bytes();
}

TEST(VCDObjectDecoder, RecordHeaderAndMotion) {
  Bytes record = objectHeader(5, 0x20, 9);
  // The motion attribute comes in two lengths: 4 bytes for two values, or 6 with a third that
  // counts in units of 600 ticks.
  appendChunk(record, VCD_ObjectMotionTag, false, false, {0x00, 0x0A, 0x00, 0x14});
  appendChunk(record, VCD_ObjectMotionTag, false, false, {0x00, 0x0A, 0x00, 0x14, 0x00, 0x03});
  C_VCDObjectDecoder decoder;
  ASSERT_TRUE(decoder.setObject(record.data(), static_cast<std::uint32_t>(record.size())));
  EXPECT_EQ(decoder.getObjectId(), 5u);
  EXPECT_EQ(decoder.getObjectFlags(), 0x20);
  EXPECT_TRUE(decoder.hasAuxiliaryId());
  EXPECT_EQ(decoder.getAuxiliaryId(), 9u);
  ASSERT_TRUE(decoder.hasAttribute());
  EXPECT_EQ(decoder.getAttributeType(), VCD_ObjectMotionTag);
  std::uint16_t m1 = 0;
  std::uint16_t m2 = 0;
  // The 99 must be replaced by 0 when the attribute has no third value, so the reader has to set
  // m3 in both forms.
  std::uint32_t m3 = 99;
  ASSERT_TRUE(decoder.getObjectMotion(m1, m2, m3));
  EXPECT_EQ(m1, 10);
  EXPECT_EQ(m2, 20);
  EXPECT_EQ(m3, 0u);
  ASSERT_TRUE(decoder.nextAttribute());
  ASSERT_TRUE(decoder.getObjectMotion(m1, m2, m3));
  EXPECT_EQ(m3, 1800u);  // 3 x 600 ticks
  // False says only that no further attribute is loaded; getErrorFlags tells a regular end, with
  // 0, from a broken chunk sequence.
  EXPECT_FALSE(decoder.nextAttribute());
  EXPECT_FALSE(decoder.hasAttribute());
  EXPECT_EQ(decoder.getErrorFlags(), 0u);  // a record that ends on a chunk boundary is fine
  EXPECT_TRUE(decoder.endObject());

  // Without the auxiliary flag no id is read; a record without attributes gives false.
  Bytes bare = objectHeader(6, 0x01);
  // The result also covers the first attribute, so a bare header gives false while its id is still
  // readable.
  EXPECT_FALSE(decoder.setObject(bare.data(), static_cast<std::uint32_t>(bare.size())));
  EXPECT_EQ(decoder.getObjectId(), 6u);
  EXPECT_FALSE(decoder.hasAuxiliaryId());
  Bytes cut = objectHeader(6, 0x20, 1);
  cut.pop_back();
  EXPECT_FALSE(decoder.setObject(cut.data(), static_cast<std::uint32_t>(cut.size())));
}

TEST(VCDObjectDecoder, ChunkSequenceErrors) {
  struct Case {
    const char* what;
    Bytes chunks;
    std::uint32_t errors;
  };
  Bytes continuationFirst;
  appendChunk(continuationFirst, 7, true, false, {1, 2});
  Bytes otherType;
  appendChunk(otherType, 7, false, true, {1, 2});
  // This chunk does carry the continuation flag, so its type alone is wrong; the next case has the
  // right type and lacks the flag.
  appendChunk(otherType, 8, true, false, {3});
  Bytes missingContinuation;
  appendChunk(missingContinuation, 7, false, true, {1, 2});
  appendChunk(missingContinuation, 7, false, false, {3});
  Bytes midChunk;
  appendChunk(midChunk, 7, false, false, {1, 2, 3, 4});
  midChunk.pop_back();
  Bytes promisedMore;
  appendChunk(promisedMore, 7, false, true, {1, 2});
  Bytes halfHeader{0x07};
  const Case cases[] = {{"first chunk continues", continuationFirst, CONTINUATION_ERROR},
                        {"second chunk of another type", otherType, CONTINUATION_ERROR},
                        {"second chunk does not continue", missingContinuation, CONTINUATION_ERROR},
                        {"record ends inside a chunk", midChunk, INCOMPLETE_INPUT},
                        {"more chunks promised", promisedMore, INCOMPLETE_INPUT},
                        {"half a chunk header", halfHeader, INCOMPLETE_INPUT}};
  for (const Case& c : cases) {
    Bytes record = objectHeader(1, 0);
    record.insert(record.end(), c.chunks.begin(), c.chunks.end());
    // A fresh decoder for each case keeps the error flags of one record out of the next. The flags
    // are compared whole, so an extra error bit would fail too.
    C_VCDObjectDecoder decoder;
    EXPECT_FALSE(decoder.setObject(record.data(), static_cast<std::uint32_t>(record.size())))
        << c.what;
    EXPECT_FALSE(decoder.hasAttribute()) << c.what;
    EXPECT_EQ(decoder.getErrorFlags(), c.errors) << c.what;
  }
}

TEST(VCDObjectDecoder, AttributeOfSeveralChunksIsGathered) {
  std::uint8_t bins128[128];
  std::uint8_t bins16[16];
  // The product wraps at 256: 37 * 7 = 259 is stored as 3. As 7 is odd, all 128 values differ, so
  // swapped or misplaced bins show.
  for (int i = 0; i < 128; ++i) bins128[i] = static_cast<std::uint8_t>(i * 7);
  for (int i = 0; i < 16; ++i) bins16[i] = static_cast<std::uint8_t>(i);
  Bytes body(400);
  C_VCDBitStreamWriter writer(body.data(), 400);
  ASSERT_TRUE(encodeVCDColorHistogram(&writer, bins128, bins16));
  body.resize(writer.getLength());
  // Two chunks carry at most 2 * 63 = 126 bytes. One byte more forces a third, and with it a
  // middle chunk that both continues and promises more.
  ASSERT_GT(body.size(), 126u);  // three chunks
  Bytes record = objectHeader(3, 0);
  appendAttribute(record, VCD_ObjectColorHistogramTag, body);
  appendChunk(record, VCD_ObjectClassTag, false, false, {4, 1});

  C_VCDObjectDecoder decoder;
  ASSERT_TRUE(decoder.setObject(record.data(), static_cast<std::uint32_t>(record.size())));
  EXPECT_EQ(decoder.getAttributeType(), VCD_ObjectColorHistogramTag);
  // The payload is the joined body without the chunk headers. Taking a reader for it does not use
  // it up: getColorHistogram below still decodes from its start.
  C_VCDBitStreamReader payload = decoder.getAttributePayload();
  EXPECT_EQ(payload.getSize(), body.size());
  EXPECT_EQ(Bytes(payload.getData(), payload.getData() + payload.getSize()), body);
  std::uint8_t back128[128];
  std::uint8_t back16[16];
  ASSERT_TRUE(decoder.getColorHistogram(back128, back16));
  EXPECT_EQ(Bytes(back128, back128 + 128), Bytes(bins128, bins128 + 128));
  EXPECT_EQ(Bytes(back16, back16 + 16), Bytes(bins16, bins16 + 16));
  ASSERT_TRUE(decoder.nextAttribute());
  std::uint8_t objectClass = 0;
  std::uint8_t second = 0;
  ASSERT_TRUE(decoder.getObjectClass(objectClass, second));
  EXPECT_EQ(objectClass, 4);
  EXPECT_EQ(second, 1);
}

TEST(VCDObjectDecoder, TypedReadersCheckTheType) {
  Bytes record = objectHeader(2, 0);
  appendChunk(record, VCD_ObjectMergeInfoTag, false, false, {0, 0, 1, 2});
  appendChunk(record, VCD_ObjectSplitInfoTag, false, false, {0, 0, 0, 7});
  appendChunk(record, VCD_ObjectStatisticsTag, false, false, {0, 3});  // too short
  appendChunk(record, VCD_ObjectMetricSizeTag, false, false, {1, 0});
  appendChunk(record, VCD_ObjectGreyHistogramTag, false, false, Bytes(16, 9));
  C_VCDObjectDecoder decoder;
  ASSERT_TRUE(decoder.setObject(record.data(), static_cast<std::uint32_t>(record.size())));
  std::uint32_t id = 0;
  // A reader for another type gives false and leaves the attribute in place, so the matching
  // reader still works afterwards.
  EXPECT_FALSE(decoder.getObjectSplitInfo(id));
  ASSERT_TRUE(decoder.getObjectMergeInfo(id));
  EXPECT_EQ(id, 258u);
  ASSERT_TRUE(decoder.nextAttribute());
  EXPECT_FALSE(decoder.getObjectMergeInfo(id));
  ASSERT_TRUE(decoder.getObjectSplitInfo(id));
  EXPECT_EQ(id, 7u);
  ASSERT_TRUE(decoder.nextAttribute());
  std::uint16_t a = 0;
  std::uint16_t b = 0;
  // Two bytes can't fill both values, yet the error flags stay 0: they report a broken chunk
  // sequence, not a body too short for its type.
  EXPECT_FALSE(decoder.getObjectStatistics(a, b));
  EXPECT_EQ(decoder.getErrorFlags(), 0u);
  ASSERT_TRUE(decoder.nextAttribute());
  EXPECT_FALSE(decoder.getMetricMotion(a));
  ASSERT_TRUE(decoder.getMetricSize(a));
  EXPECT_EQ(a, 256);
  ASSERT_TRUE(decoder.nextAttribute());
  std::uint8_t grey[16] = {};
  ASSERT_TRUE(decoder.getGreyHistogram(grey));
  EXPECT_EQ(grey[15], 9);
  C_VCDObjectShape shape;
  EXPECT_FALSE(decoder.getCurrentShape(shape));
  EXPECT_EQ(decoder.getExtensionType(), 0);
}

TEST(VCDObjectDecoder, GlobalPosition) {
  struct Case {
    const char* what;
    Bits body;
    C_VCDGlobalPosition expected;
  };
  // One step of the angle byte is 1/256 of a full turn, so 64 gives a quarter turn, about 1.5708.
  const float angle = static_cast<float>(2.0 * 3.14159265358979323846 / 256.0);
  std::vector<Case> cases;
  {
    Bits b;
    // With the first bit set, the coordinates are scaled by 2^-23: 2^23 gives 1.0, and 0xFF800000
    // is -2^23 as a signed word, so -1.0. The 0 bit after them says that no extras follow.
    b.put(1, 1).put(1u << 23, 31).u32(0xFF800000u).put(0, 1).align();  // y = -2^23
    cases.push_back({"precise", b, {1.0f, -1.0f, 0, 0, 0, 0, 0, 1}});
  }
  {
    Bits b;
    // With the first bit clear, the coordinates count in 64ths: 64 gives 1.0 and 128 gives 2.0.
    // The 22-bit field is signed as well: 0x3FFFC0 - 0x400000 = -64, hence -1.0 in f6. In the byte
    // fields 50 stands for 1.0 and 100 for 2.0.
    b.put(0, 1).put(64, 31).u32(128).put(1, 1).put(1, 1).put(0x3FFFC0, 22).put(100, 8).align();
    b.u8(50).u8(100).u8(64);
    cases.push_back(
        {"coarse with extras", b, {1.0f, 2.0f, 1.0f, 2.0f, 64 * angle, -1.0f, 2.0f, 0x0E}});
  }
  for (const Case& c : cases) {
    C_VCDGlobalPosition p;
    // A leftover in f6 shows that a field absent from the body is reset to 0.
    p.f6 = 55;
    ASSERT_TRUE(decodeVCDGlobalPosition(readerOver(c.body.bytes()), p)) << c.what;
    EXPECT_EQ(p.flags, c.expected.flags) << c.what;
    EXPECT_FLOAT_EQ(p.f1, c.expected.f1) << c.what;
    EXPECT_FLOAT_EQ(p.f2, c.expected.f2) << c.what;
    EXPECT_FLOAT_EQ(p.f3, c.expected.f3) << c.what;
    EXPECT_FLOAT_EQ(p.f4, c.expected.f4) << c.what;
    EXPECT_FLOAT_EQ(p.f5, c.expected.f5) << c.what;
    EXPECT_FLOAT_EQ(p.f6, c.expected.f6) << c.what;
    EXPECT_FLOAT_EQ(p.f7, c.expected.f7) << c.what;
  }
  C_VCDGlobalPosition p;
  // These 24 bits are fewer than the 64 that the first bit and the two coordinates need.
  EXPECT_FALSE(decodeVCDGlobalPosition(readerOver(Bytes{0x80, 0, 0}), p));
}

TEST(VCDObjectDecoder, HeadProperties) {
  Bits b;
  // Two flag bits are padded to a byte. Then come three words, two 64-bit values with the high
  // half first, and one last word: the halves 0, 5 give 5, and 1, 0 give 2^32.
  b.put(1, 1).put(1, 1).align().u32(1).u32(2).u32(3).u32(0).u32(5).u32(1).u32(0).u32(8);
  C_VCDHeadProperties head;
  ASSERT_TRUE(decodeVCDHeadProperties(readerOver(b.bytes()), head));
  EXPECT_EQ(head.flags, 3);
  EXPECT_EQ(head.words[2], 3u);
  EXPECT_EQ(head.wide[0], 5u);
  EXPECT_EQ(head.wide[1], 1ull << 32);
  EXPECT_EQ(head.last, 8u);
  Bytes cut = b.bytes();
  cut.pop_back();
  EXPECT_FALSE(decodeVCDHeadProperties(readerOver(cut), head));
  Bits none;
  // With both flags clear a single byte is a full body. As head is reused, its flags must drop
  // from 3 to 0.
  none.put(0, 2).align();
  ASSERT_TRUE(decodeVCDHeadProperties(readerOver(none.bytes()), head));
  EXPECT_EQ(head.flags, 0);
}

TEST(VCDObjectDecoder, FirstShapeAfterItsOccurrence) {
  Bits shape;
  shape.u32(777);
  // The pairs 1, 2 and 4, 4 add up to boxMax: 1 + 4 = 5 and 2 + 4 = 6.
  shape.put(0, 2)
      .put(0, 2)
      .put(1, 4)
      .put(2, 4)
      .put(4, 4)
      .put(4, 4)
      .put(2, 4)
      .put(2, 4)
      .put(0, 4)
      .put(0, 4);
  shape.put(6, 8).put(0, 8).align();
  Bytes record = objectHeader(4, 0);
  appendChunk(record, VCD_ObjectFirstShapeTag, false, false, shape.bytes());
  C_VCDObjectDecoder decoder;
  ASSERT_TRUE(decoder.setObject(record.data(), static_cast<std::uint32_t>(record.size())));
  C_VCDObjectShape s;
  std::uint32_t first = 0;
  EXPECT_FALSE(decoder.getCurrentShapeBounds(s));
  ASSERT_TRUE(decoder.getFirstShapeBounds(s, first));
  EXPECT_EQ(first, 777u);
  EXPECT_EQ(s.boxMax, (VCDPoint{5, 6}));
  // The full shape is read from the same attribute after its bounds, so each reader has to start
  // at the beginning of the payload.
  ASSERT_TRUE(decoder.getFirstShape(s, first));
  EXPECT_EQ(s.area, 6);
}

TEST(VCDObjectDecoder, ExtensionAndFaceRecords) {
  Bits ext;
  // The type byte 0x21 has the 0x20 bit set, which is the auxiliary flag in a flags byte. The real
  // flags byte behind it is 0, so reporting an auxiliary id would mean that the two were mixed up.
  ext.u32(42).u8(0x21).u8(0);
  Bytes extension = ext.bytes();
  appendChunk(extension, VCD_ObjectClassTag, false, false, {2, 0});
  C_VCDObjectExtensionDecoder extensionDecoder;
  ASSERT_TRUE(
      extensionDecoder.setObject(extension.data(), static_cast<std::uint32_t>(extension.size())));
  EXPECT_EQ(extensionDecoder.getObjectId(), 42u);
  EXPECT_EQ(extensionDecoder.getExtensionType(), 0x21);
  EXPECT_FALSE(extensionDecoder.hasAuxiliaryId());
  EXPECT_EQ(extensionDecoder.getAttributeType(), VCD_ObjectClassTag);

  Bits face;
  // The fixed part is 4 + 1 + 8 + 6 + 4 = 23 bytes, and the chunks follow it directly.
  face.u32(9).u8(0x40).u16(1).u16(2).u16(30).u16(40).u16(500).u16(6).u16(700).u32(1234);
  Bytes faceRecord = face.bytes();
  C_VCDFaceObjectDecoder faceDecoder;
  // A face record without attributes is accepted.
  ASSERT_TRUE(
      faceDecoder.setObject(faceRecord.data(), static_cast<std::uint32_t>(faceRecord.size())));
  EXPECT_FALSE(faceDecoder.hasAttribute());
  EXPECT_EQ(faceDecoder.getObjectId(), 9u);
  EXPECT_EQ(faceDecoder.getFaceBox()[2], 30);
  EXPECT_EQ(faceDecoder.getQuality(), 500);
  EXPECT_EQ(faceDecoder.getSecondValue(), 6);
  EXPECT_EQ(faceDecoder.getScore(), 700);
  EXPECT_EQ(faceDecoder.getAssociatedObjectId(), 1234u);
  appendChunk(faceRecord, VCD_ObjectMetricMotionTag, false, false, {0, 5});
  // The vector may have moved its bytes while growing, so the decoder is given the pointer anew.
  ASSERT_TRUE(
      faceDecoder.setObject(faceRecord.data(), static_cast<std::uint32_t>(faceRecord.size())));
  std::uint16_t motion = 0;
  ASSERT_TRUE(faceDecoder.getMetricMotion(motion));
  EXPECT_EQ(motion, 5);
  // Ten bytes end inside the box, which takes bytes 5 to 12.
  faceRecord.resize(10);
  EXPECT_FALSE(faceDecoder.setObject(faceRecord.data(), 10));
}

TEST(VCDObjectDecoder, HeapDecodersUseTheTrackedAllocator) {
  C_VCDAllocSpy spy;
  C_VCDObjectDecoderIfc* object = new C_VCDObjectDecoder;
  C_VCDObjectDecoderIfc* extension = new C_VCDObjectExtensionDecoder;
  ASSERT_NE(object, nullptr);
  ASSERT_NE(extension, nullptr);
  // Deleting through the interface must still reach the tracked operator delete, which the two
  // counted frees show.
  delete object;
  delete extension;
  const auto calls = spy.calls();
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].file, "VCDDecoder");
  EXPECT_EQ(calls[0].line, 357);
  EXPECT_EQ(calls[1].line, 511);
  EXPECT_EQ(spy.frees(), 2u);
  spy.failAll();
  EXPECT_EQ(new C_VCDObjectDecoder, nullptr);
}

}  // namespace
