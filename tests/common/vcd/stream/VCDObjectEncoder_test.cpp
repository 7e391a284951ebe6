// Object encoder: record headers, attribute chunks and polygon shapes, read back with the object
// decoders.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"
#include "common/vcd/stream/VCDFaceObjectDecoder.h"
#include "common/vcd/stream/VCDDecoder.h"
#include "common/vcd/stream/VCDObjectDecoder.h"
#include "common/vcd/stream/VCDObjectEncoder.h"
#include "common/vcd/stream/VCDShapeDecoder.h"
#include "common/vcd/stream/VCDTagWriter.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// The buffer is declared before the encoder because members are initialised in declaration order
// and the encoder's writer takes its address. A copied Record would still write into the buffer of
// the one it was copied from, so the tests build each one in place.
struct Record {
  std::uint8_t buffer[2048] = {};
  C_VCDObjectEncoder encoder{C_VCDBitStreamWriter(buffer, sizeof buffer)};
  std::uint32_t length() const { return encoder.getWriter().getLength(); }
  Bytes bytes() const { return Bytes(buffer, buffer + length()); }
};

// A triangle with its first point at (12, 30), built with the shape's own polygon builder.
C_VCDObjectShape triangle() {
  C_VCDObjectShape shape;
  shape.beginPolygon(12, 30);
  shape.addPoint(40, 30);
  shape.addPoint(25, 60);
  // EXPECT rather than ASSERT, because a fatal assertion can only return from a void function.
  // Closing appends the start, so the points are (40, 30), (25, 60) and (12, 30).
  EXPECT_TRUE(shape.closePolygon());
  // Set by hand after the builder. The negative x makes the round trip depend on signed reference
  // fields.
  shape.basePoint = {-7, 90};
  return shape;
}

// The count is compared fatally before the loop, so that no point beyond the shorter outline is
// compared. The fatal check leaves only this helper and the calling test goes on. The field
// deltaBits is not compared.
void expectSameShape(const C_VCDObjectShape& a, const C_VCDObjectShape& b) {
  EXPECT_EQ(a.boxMin, b.boxMin);
  EXPECT_EQ(a.boxMax, b.boxMax);
  EXPECT_EQ(a.centre, b.centre);
  EXPECT_EQ(a.startPoint, b.startPoint);
  EXPECT_EQ(a.basePoint, b.basePoint);
  EXPECT_EQ(a.area, b.area);
  ASSERT_EQ(a.pointCount, b.pointCount);
  for (std::uint32_t i = 0; i < a.pointCount; ++i) EXPECT_EQ(a.points[i], b.points[i]) << i;
}

TEST(VCDObjectEncoder, FixedAttributesRoundTrip) {
  Record r;
  // Flag 0x20 makes the header carry the auxiliary id: 4 bytes of id, 1 of flags and 4 of
  // auxiliary id, 9 in all.
  ASSERT_TRUE(r.encoder.beginObject(5, 0x20, 9));
  ASSERT_TRUE(r.encoder.putObjectMotion(10, 20));
  ASSERT_TRUE(r.encoder.putObjectStatistics(300, 400));
  ASSERT_TRUE(r.encoder.putObjectSplitInfo(77));
  ASSERT_TRUE(r.encoder.putObjectMergeInfo(88));
  ASSERT_TRUE(r.encoder.endObject());
  // After the 9 header bytes comes the motion attribute: type 0, length 4, then 10 and 20 as
  // 16-bit values with the high byte first.
  const Bytes expectedStart = {0, 0, 0, 5, 0x20, 0, 0, 0, 9, 0x00, 0x04, 0, 10, 0, 20};
  EXPECT_EQ(Bytes(r.buffer, r.buffer + expectedStart.size()), expectedStart);

  C_VCDObjectDecoder d;
  ASSERT_TRUE(d.setObject(r.buffer, r.length()));
  EXPECT_EQ(d.getObjectId(), 5u);
  EXPECT_EQ(d.getAuxiliaryId(), 9u);
  std::uint16_t a = 0, b = 0;
  // m3 starts at 1 so that the later check for 0 proves the decoder wrote it; the encoder was
  // given only two motion values.
  std::uint32_t m3 = 1, id = 0;
  // setObject already stands on the first attribute, so nextAttribute is called only between
  // reads. Calling it here would skip the motion.
  ASSERT_TRUE(d.getObjectMotion(a, b, m3));
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 20);
  EXPECT_EQ(m3, 0u);
  ASSERT_TRUE(d.nextAttribute());
  ASSERT_TRUE(d.getObjectStatistics(a, b));
  EXPECT_EQ(b, 400);
  ASSERT_TRUE(d.nextAttribute());
  ASSERT_TRUE(d.getObjectSplitInfo(id));
  EXPECT_EQ(id, 77u);
  ASSERT_TRUE(d.nextAttribute());
  ASSERT_TRUE(d.getObjectMergeInfo(id));
  EXPECT_EQ(id, 88u);
  EXPECT_FALSE(d.nextAttribute());
  EXPECT_EQ(d.getErrorFlags(), 0u) << "the record ends exactly after the last attribute";
}

TEST(VCDObjectEncoder, HeaderWithoutAuxiliaryIdAndRoomChecks) {
  std::uint8_t small[10];
  C_VCDObjectEncoder e{C_VCDBitStreamWriter(small, sizeof small)};
  // Without flag 0x20 the auxiliary id 99 is dropped and the header ends after 4 + 1 = 5 bytes.
  ASSERT_TRUE(e.beginObject(1, 0x01, 99));
  EXPECT_EQ(e.getWriter().getLength(), 5u);
  EXPECT_FALSE(e.putObjectMotion(1, 2)) << "6 bytes are needed, 5 remain";
  EXPECT_EQ(e.getWriter().getLength(), 5u);
  const std::uint8_t four[4] = {1, 2, 3};
  // 2 header bytes and 3 body bytes fill the remaining 5 exactly, so the room check has to accept
  // an equal fit. It also shows that the refused motion left the writer usable.
  ASSERT_TRUE(e.putAttribute(30, four, 3));
  EXPECT_EQ(e.getWriter().getLength(), 10u);
}

TEST(VCDObjectEncoder, LongAttributeIsCutIntoChunks) {
  Bytes body(100);
  // The product wraps at 256, but 7 is odd, so all 100 values differ and a lost or swapped chunk
  // cannot go unnoticed.
  for (std::size_t i = 0; i < body.size(); ++i) body[i] = static_cast<std::uint8_t>(i * 7);
  Record r;
  ASSERT_TRUE(r.encoder.beginObject(1, 0, 0));
  ASSERT_TRUE(r.encoder.putAttribute(7, body.data(), 0)) << "an empty attribute writes nothing";
  EXPECT_EQ(r.length(), 5u);
  ASSERT_TRUE(r.encoder.putAttribute(30, body.data(), 100));
  // A chunk holds at most 63 body bytes, so 100 is cut into 63 + 37. Each chunk repeats the 2-byte
  // header, which gives 109 bytes with the object header.
  EXPECT_EQ(r.length(), 5u + 2 + 63 + 2 + 37);
  EXPECT_EQ(r.buffer[5], 30);
  // The low six bits of the second header byte are the length, 0x40 says that more follows and
  // 0x80 that the chunk continues an earlier one. Here that gives 0x7F, and 0xA5 for the last
  // chunk.
  EXPECT_EQ(r.buffer[6], 0x40 | 63) << "first chunk: more, 63 bytes";
  EXPECT_EQ(r.buffer[5 + 65], 30);
  EXPECT_EQ(r.buffer[5 + 66], 0x80 | 37) << "last chunk: continuation, 37 bytes";

  C_VCDObjectDecoder d;
  ASSERT_TRUE(d.setObject(r.buffer, r.length()));
  EXPECT_EQ(d.getAttributeType(), 30);
  // The payload comes back joined, without the chunk headers, so a reader of the attribute need
  // not know where it was cut.
  C_VCDBitStreamReader gathered = d.getAttributePayload();
  ASSERT_EQ(gathered.getSize(), 100u);
  EXPECT_EQ(Bytes(gathered.getData(), gathered.getData() + 100), body);

  // One byte short of the 109 needed. The first chunk alone would fit, so this tells a check of
  // the whole attribute from a check chunk by chunk.
  std::uint8_t tight[5 + 2 + 63 + 2 + 36];
  C_VCDObjectEncoder e{C_VCDBitStreamWriter(tight, sizeof tight)};
  ASSERT_TRUE(e.beginObject(1, 0, 0));
  EXPECT_FALSE(e.putAttribute(30, body.data(), 100));
  EXPECT_EQ(e.getWriter().getLength(), 5u) << "nothing is written when the chunks do not fit";
}

TEST(VCDObjectEncoder, AttributeWriterBodyBecomesChunks) {
  Record r;
  ASSERT_TRUE(r.encoder.beginObject(3, 0, 0));
  // The body is written first and its length is known only when putAttribute takes it. 70 bytes
  // exceed one chunk, so the body has to be split into 63 + 7 with its bytes still in order.
  C_VCDBitStreamWriter body = r.encoder.getAttributeWriter();
  for (int i = 0; i < 70; ++i) ASSERT_TRUE(body.writeU8(static_cast<std::uint8_t>(i)));
  ASSERT_TRUE(r.encoder.putAttribute(21, body));
  C_VCDObjectDecoder d;
  ASSERT_TRUE(d.setObject(r.buffer, r.length()));
  C_VCDBitStreamReader gathered = d.getAttributePayload();
  ASSERT_EQ(gathered.getSize(), 70u);
  for (std::uint32_t i = 0; i < 70; ++i) EXPECT_EQ(gathered.getData()[i], i);
}

TEST(VCDObjectEncoder, HistogramAttributesRoundTrip) {
  std::uint8_t bins128[128] = {}, bins16[16] = {}, hsv[192] = {};
  // The three histograms differ in pattern: here a filled bin after every four empty ones, then
  // one filled bin out of 16, and last a value only in the final bin, which is lost if the end is
  // cut.
  for (int i = 0; i < 128; ++i) bins128[i] = static_cast<std::uint8_t>(i % 5 == 0 ? i : 0);
  bins16[3] = 200;
  hsv[191] = 1;
  Record r;
  ASSERT_TRUE(r.encoder.beginObject(4, 0, 0));
  C_VCDBitStreamWriter body = r.encoder.getAttributeWriter();
  ASSERT_TRUE(encodeVCDColorHistogram(&body, bins128, bins16));
  ASSERT_TRUE(r.encoder.putAttribute(7, body));
  // A fresh writer, so that the second body starts empty and not behind the bytes of the first.
  body = r.encoder.getAttributeWriter();
  ASSERT_TRUE(encodeVCDHSVHistogram(&body, hsv));
  ASSERT_TRUE(r.encoder.putAttribute(8, body));

  C_VCDObjectDecoder d;
  ASSERT_TRUE(d.setObject(r.buffer, r.length()));
  std::uint8_t back128[128], back16[16], backHsv[192];
  ASSERT_TRUE(d.getColorHistogram(back128, back16));
  EXPECT_EQ(0, std::memcmp(back128, bins128, 128));
  EXPECT_EQ(0, std::memcmp(back16, bins16, 16));
  ASSERT_TRUE(d.nextAttribute());
  ASSERT_TRUE(d.getHSVHistogram(backHsv));
  EXPECT_EQ(0, std::memcmp(backHsv, hsv, 192));
}

TEST(VCDObjectEncoder, PolygonShapesRoundTrip) {
  const C_VCDObjectShape shape = triangle();
  // The encoder refuses a shape that is not valid, so this check separates a bad test shape from a
  // failing encoder.
  ASSERT_TRUE(shape.isValid());
  Record r;
  ASSERT_TRUE(r.encoder.beginObject(8, 0, 0));
  ASSERT_TRUE(r.encoder.putCurrentShape(shape));
  ASSERT_TRUE(r.encoder.putFirstShape(shape, 123456));

  C_VCDObjectDecoder d;
  ASSERT_TRUE(d.setObject(r.buffer, r.length()));
  EXPECT_EQ(d.getAttributeType(), 18);
  C_VCDObjectShape back;
  ASSERT_TRUE(d.getCurrentShape(back));
  expectSameShape(shape, back);
  // The decoder repeats the start point one entry past the counted points, which closes an outline
  // for whoever draws it. expectSameShape stops before that entry.
  EXPECT_EQ(back.points[back.pointCount], shape.startPoint);
  ASSERT_TRUE(d.nextAttribute());
  EXPECT_EQ(d.getAttributeType(), 19);
  C_VCDObjectShape first;
  std::uint32_t occurrence = 0;
  ASSERT_TRUE(d.getFirstShape(first, occurrence));
  EXPECT_EQ(occurrence, 123456u);
  expectSameShape(shape, first);
  // A decoded shape writes the same body again.
  Record again;
  ASSERT_TRUE(again.encoder.beginObject(8, 0, 0));
  ASSERT_TRUE(again.encoder.putCurrentShape(back));
  // The new record holds only the header and the current shape, so it is compared with the same
  // length at the front of the first record, which goes on with the first shape.
  EXPECT_EQ(Bytes(again.buffer, again.buffer + again.length()),
            Bytes(r.buffer, r.buffer + again.length()));
}

TEST(VCDObjectEncoder, EncoderWritesOneDeltaPerPointAsTheReaderReads) {
  // Start (3, 4), points (4, 4), (4, 5), (3, 5): n = 3 points give 3 deltas, each of 2 bits
  // (one bit and the sign), exactly what the reader takes.
  C_VCDObjectShape shape;
  shape.beginPolygon(3, 4);
  shape.addPoint(4, 4);
  shape.addPoint(4, 5);
  shape.addPoint(3, 5);
  // endPolygon finishes the outline without adding the start as a point, so the count stays 3.
  // closePolygon further down makes it 4.
  ASSERT_TRUE(shape.endPolygon());
  shape.boxMax = {5, 6};  // exclusive maximum, so that the unit square passes the area test
  ASSERT_TRUE(shape.isValid());
  std::uint8_t buffer[64];
  // A pattern that is neither all zeros nor all ones shows up bits the encoder leaves untouched:
  // an unfilled last byte would read 0xCA instead of 0xCF.
  std::memset(buffer, 0xAA, sizeof buffer);
  C_VCDBitStreamWriter w(buffer, sizeof buffer);
  ASSERT_TRUE(encodeVCDShapePolygon(&w, shape));
  // r = b = 0: 4 + 4 * 4 (reference) + 8 * 4 (box) + 16 + 4 + 3 * 2 * 2 deltas = 84 bits.
  EXPECT_EQ(w.getLength(), 11u);
  EXPECT_TRUE(w.isByteAligned());
  // The fields before the deltas take 72 bits, so the deltas start at byte 9. In pairs of bits, 01
  // 00 is (1, 0) and 00 01 is (0, 1).
  EXPECT_EQ(buffer[9], 0x41) << "deltas (1, 0) and (0, 1)";
  EXPECT_EQ(buffer[10], 0xCF) << "delta (-1, 0), then 1 bits to the byte boundary";
  C_VCDObjectShape back;
  C_VCDBitStreamReader r(buffer, w.getLength());
  ASSERT_TRUE(decodeVCDPolygonPoints(r, back));
  EXPECT_EQ(back.deltaBits, 2u);
  expectSameShape(shape, back);

  // Closed by the builder, the square has 4 points and 4 deltas, the last one (0, -1) back to
  // the start: 72 + 16 bits, no fill.
  shape.beginPolygon(3, 4);
  shape.addPoint(4, 4);
  shape.addPoint(4, 5);
  shape.addPoint(3, 5);
  ASSERT_TRUE(shape.closePolygon());
  shape.boxMax = {5, 6};
  std::memset(buffer, 0xAA, sizeof buffer);
  C_VCDBitStreamWriter closed(buffer, sizeof buffer);
  ASSERT_TRUE(encodeVCDShapePolygon(&closed, shape));
  EXPECT_EQ(closed.getLength(), 11u);
  // 11 00 is (-1, 0) and 00 11 is (0, -1). The length is 11 bytes as before, so only this byte
  // tells the real fourth delta from the fill bits.
  EXPECT_EQ(buffer[10], 0xC3) << "deltas (-1, 0) and (0, -1)";
  C_VCDBitStreamReader closedReader(buffer, closed.getLength());
  // back still holds the three-point outline; the decoder has to replace its count and points.
  ASSERT_TRUE(decodeVCDPolygonPoints(closedReader, back));
  expectSameShape(shape, back);
}

TEST(VCDObjectEncoder, RefusesWhatTheFieldsCannotCarry) {
  C_VCDTraceCapture trace;
  std::uint8_t buffer[512];
  // The first three refusals share this writer, and the length check after them shows that none
  // left a partial shape.
  C_VCDBitStreamWriter w(buffer, sizeof buffer);
  C_VCDObjectShape invalid;  // start point (0, 0) lies outside no box: area 0 is not below 0
  EXPECT_FALSE(encodeVCDShapePolygon(&w, invalid));
  EXPECT_TRUE(trace.contains("encodeVCDShapePolygon: Shape not valid\n"));

  C_VCDObjectShape far = triangle();
  // The box minimum goes from 12 to -65524, below the -32768 that a signed 16-bit field can hold.
  // Start and first point move along, so the first delta stays 28.
  far.boxMin.x -= 0x10000;  // needs a reference field wider than 16 bits
  far.startPoint.x -= 0x10000;
  far.points[0].x -= 0x10000;
  EXPECT_FALSE(encodeVCDShapePolygon(&w, far));

  C_VCDObjectShape fixedWidth = triangle();
  // The longest step is 30, which takes 5 bits and a sign. A preset width is kept and not widened,
  // so the shape is refused.
  fixedWidth.deltaBits = 3;  // the deltas need 6 bits
  EXPECT_FALSE(encodeVCDShapePolygon(&w, fixedWidth));
  EXPECT_EQ(w.getLength(), 0u);

  // Drops the messages of the earlier refusals, so that the next check sees only this one.
  trace.clear();
  std::uint8_t tiny[8];
  C_VCDBitStreamWriter small(tiny, sizeof tiny);
  EXPECT_FALSE(encodeVCDShapePolygon(&small, triangle()));
  // 64 is the 8-byte buffer in bits. The text stops before the needed size, which depends on the
  // chosen field widths.
  EXPECT_TRUE(trace.contains("encodeVCDShapePolygon: Too big for buffer (64 < "));
}

TEST(VCDObjectEncoder, ObsoleteColorHistogramTraces) {
  C_VCDTraceCapture trace;
  Record r;
  // Null bins do no harm, as the method only traces and refuses. Histograms go through
  // encodeVCDColorHistogram and putAttribute, as in HistogramAttributesRoundTrip.
  EXPECT_FALSE(r.encoder.putColorHistogram(nullptr, nullptr));
  EXPECT_TRUE(trace.contains("C_VCDObjectEncoder::putColorHistogram obsolete function\n"));
  EXPECT_EQ(r.length(), 0u);
}

TEST(VCDObjectEncoder, FaceRecordRoundTrip) {
  Record r;
  const std::uint16_t box[4] = {10, 20, 30, 45};
  ASSERT_TRUE(r.encoder.beginFaceObject(61, 7, 0x40, 900, 2, 777, box));
  // An attribute behind the face header; hasAttribute at the end finds it only if the decoder
  // steps over the whole header.
  ASSERT_TRUE(r.encoder.putObjectMotion(1, 1));
  C_VCDFaceObjectDecoder d;
  ASSERT_TRUE(d.setObject(r.buffer, r.length()));
  EXPECT_EQ(d.getObjectId(), 61u);
  EXPECT_EQ(d.getAssociatedObjectId(), 7u);
  EXPECT_EQ(d.getFaceBox()[3], 45);
  EXPECT_EQ(d.getQuality(), 900);
  EXPECT_EQ(d.getScore(), 777);
  EXPECT_TRUE(d.hasAttribute());
}

TEST(VCDObjectEncoder, GlobalPositionRoundTrip) {
  C_VCDGlobalPosition precise;
  precise.flags = 0x0F;
  precise.f1 = 1.0f;
  precise.f2 = -2.5f;
  precise.f3 = 1.5f;
  precise.f4 = 0.2f;
  precise.f5 = 3.14159265f;
  precise.f6 = -3.25f;
  precise.f7 = 4.0f;
  // f3 to f7 keep their defaults here, and the loop still compares them, so the decoder has to
  // give those defaults back.
  C_VCDGlobalPosition coarse;
  coarse.flags = 0;
  coarse.f1 = 64.5f;
  coarse.f2 = 1000.25f;
  for (const C_VCDGlobalPosition& sent : {precise, coarse}) {
    std::uint8_t buffer[32];
    C_VCDBitStreamWriter w(buffer, sizeof buffer);
    ASSERT_TRUE(writeVCDGlobalPosition(&w, sent));
    C_VCDGlobalPosition back;
    ASSERT_TRUE(decodeVCDGlobalPosition(C_VCDBitStreamReader(buffer, w.getLength()), back));
    EXPECT_EQ(back.flags, sent.flags);
    // The values compared this tightly are multiples of 0.25, which a float holds exactly. f3 to
    // f5 come back only approximately, f5 within 6.2832 / 256, about 0.025.
    EXPECT_FLOAT_EQ(back.f1, sent.f1);
    EXPECT_FLOAT_EQ(back.f2, sent.f2);
    EXPECT_FLOAT_EQ(back.f6, sent.f6);
    EXPECT_FLOAT_EQ(back.f7, sent.f7);
    EXPECT_NEAR(back.f3, sent.f3, 0.02);
    EXPECT_NEAR(back.f4, sent.f4, 0.02);
    EXPECT_NEAR(back.f5, sent.f5, 6.2832 / 256);
  }
  std::uint8_t tiny[4];
  C_VCDBitStreamWriter small(tiny, sizeof tiny);
  EXPECT_FALSE(writeVCDGlobalPosition(&small, precise));
}

}  // namespace
