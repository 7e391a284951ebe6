// The block walk and the limits of the typed readers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "support/VCDAllocSpy.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "support/zam_test_blocks.h"

namespace {

using zamtest::appendU16;
using zamtest::appendU32;
using zamtest::block;
using zamtest::Bytes;
using zamtest::entry;

// A decoder standing on the first entry of the block.
struct OnEntry {
  // Copying the block into the member first keeps the buffer alive as long as the decoder, even
  // when the caller passes a temporary. started holds the result of setBuffer, which has already
  // moved to the first entry when it returns true.
  explicit OnEntry(const Bytes& b) : bytes(b) { started = decoder.setBuffer(bytes.data(), bytes.size()); }
  Bytes bytes;
  C_ZAMConfigDecoder decoder;
  bool started = false;
};

// Builds a mask payload: columns, rows, four grid bytes, then one bit per cell rounded up to whole
// bytes. 20 x 16 cells give 320 bits, so 40 bytes follow the 6 header bytes. With set, the spare
// bits of the last byte are set as well.
Bytes maskBytes(std::uint8_t columns, std::uint8_t rows, bool set) {
  Bytes out = {columns, rows, 8, 8, 8, 8};
  const std::size_t bytes = (static_cast<std::size_t>(columns) * rows + 7) / 8;
  out.resize(out.size() + bytes, set ? 0xFF : 0x00);
  return out;
}

TEST(ZAMConfigDecoder, VisitsEntriesInOrderAndStopsAtTheEndEntry) {
  // Tag 0 with data and tag 7 without data stand in the middle on purpose: neither a zero tag nor
  // a zero length may end the walk by itself.
  OnEntry on(block(0x000A0001, {entry(35, {1}), entry(0, {9, 9}), entry(7, {}), entry(37, {2})}));
  ASSERT_TRUE(on.started);
  EXPECT_EQ(on.decoder.getVersion(), 0x000A0001u);
  std::vector<std::uint16_t> tags, lengths;
  // setBuffer already stands on the first entry, so the body has to run once before nextTag is
  // called; a plain while loop would skip tag 35.
  do {
    tags.push_back(on.decoder.getTagId());
    lengths.push_back(on.decoder.getTagLength());
  } while (on.decoder.nextTag());
  // Tag 0 with a payload and an empty tag 7 are ordinary entries.
  EXPECT_EQ(tags, (std::vector<std::uint16_t>{35, 0, 7, 37}));
  // Lengths count the payload without the entry header: the two bytes of tag 0 give 2, not 6.
  EXPECT_EQ(lengths, (std::vector<std::uint16_t>{1, 2, 0, 1}));
  EXPECT_FALSE(on.decoder.isTagValid());
}

TEST(ZAMConfigDecoder, EmptyShortAndOverlongBlocks) {
  // A block that holds a version and no entries makes setBuffer return false, yet the version has
  // been read. A false result alone therefore does not tell an empty block from a damaged one.
  OnEntry empty(block(0x000A0001, {}));
  EXPECT_FALSE(empty.started);
  EXPECT_FALSE(empty.decoder.isTagValid());
  EXPECT_EQ(empty.decoder.getVersion(), 0x000A0001u);

  C_ZAMConfigDecoder shortBlock;
  // One byte less than the four that the version takes.
  const std::uint8_t three[] = {0, 0x0A, 0};
  EXPECT_FALSE(shortBlock.setBuffer(three, sizeof three));

  // An entry longer than what is left ends the walk with length 0, and the walk never reads
  // past the size it was given (the rest of the vector lies beyond it).
  Bytes b = block(0x000A0001, {entry(35, {1})});
  // The insertion point lies just before the four-byte end entry, so the new entry follows tag 35
  // directly. Its header reads as tag 0x0025 (37) with length 0xFFFF, while only six bytes are
  // left after it: 1, 2 and the end entry.
  b.insert(b.end() - 4, {0x00, 0x25, 0xFF, 0xFF, 1, 2});
  OnEntry overlong(b);
  ASSERT_TRUE(overlong.started);
  EXPECT_FALSE(overlong.decoder.nextTag());
  // The claimed 65535 must not remain visible after the failure, or a caller that sizes a read by
  // getTagLength would run far beyond the buffer.
  EXPECT_EQ(overlong.decoder.getTagLength(), 0);
  EXPECT_FALSE(overlong.decoder.isTagValid());
}

TEST(ZAMConfigDecoder, FailedReaderDoesNotMoveTheWalk) {
  // The tag 20 payload is id 1, debounce 0, direction 0, point count 3 and two reserved bytes. Its
  // reader gives up partway through, so nextTag has to find tag 35 from the length of the entry
  // and not from where the reader stopped.
  OnEntry on(block(1, {entry(20, {0, 1, 0, 0, 0, 3, 0, 0}), entry(35, {5})}));
  LineSettings line;
  EXPECT_FALSE(on.decoder.decodeLineSettings(line));  // three points
  ASSERT_TRUE(on.decoder.nextTag());
  std::uint8_t value = 0;
  EXPECT_TRUE(on.decoder.decodeTag35(value));
  EXPECT_EQ(value, 5);
}

TEST(ZAMConfigDecoder, ReadersRefuseOtherTags) {
  OnEntry on(block(1, {entry(37, {5})}));
  std::uint8_t value = 0;
  EXPECT_FALSE(on.decoder.decodeTag35(value));
  EXPECT_FALSE(on.decoder.decodeTag39(value));
  ZamTamperSettings tamper;
  EXPECT_FALSE(on.decoder.decodeTag1Or18(tamper));
  // The matching reader comes last: it can still read the single payload byte only if the three
  // refusals before it consumed nothing.
  EXPECT_TRUE(on.decoder.decodeTag37(value));
}

TEST(ZAMConfigDecoder, GeometryPointLimits) {
  struct Case {
    std::uint16_t tag;
    unsigned points;
    bool ok;
  };
  // Each tag is tried at its highest point count and at one more: 16 for tag 2, 2 for tag 20 and 8
  // for tag 21.
  const Case cases[] = {{2, 16, true}, {2, 17, false}, {20, 2, true}, {20, 3, false},
                        {21, 8, true}, {21, 9, false}};
  for (const Case& c : cases) {
    Bytes payload;
    // All three payloads open with the same two u16 values, the id and the debounce time in 1/256
    // s.
    appendU16(payload, 1);
    appendU16(payload, 256);
    // After the shared four bytes the layouts differ in where the point count lies: payload byte 7
    // for tag 21, byte 5 for tag 20 and byte 6 for tag 2.
    if (c.tag == 21) {
      payload.insert(payload.end(), {0, 0, 0, static_cast<std::uint8_t>(c.points)});
    } else if (c.tag == 20) {
      payload.insert(payload.end(), {0, static_cast<std::uint8_t>(c.points), 0, 0});
    } else {
      payload.insert(payload.end(), {0, 0, static_cast<std::uint8_t>(c.points), 0});
    }
    // A route point has x, y and a width, so it takes 6 bytes against 4 for the other two tags.
    // The payload holds every point it announces, so a refusal can come only from the count and
    // not from missing data.
    payload.resize(payload.size() + c.points * (c.tag == 21 ? 6 : 4), 1);
    OnEntry on(block(1, {entry(c.tag, payload)}));
    ImageArea field;
    LineSettings line;
    TrackSettings route;
    const bool ok = c.tag == 2    ? on.decoder.decodeImageArea(field)
                    : c.tag == 20 ? on.decoder.decodeLineSettings(line)
                                  : on.decoder.decodeTrackSettings(route);
    EXPECT_EQ(ok, c.ok) << "tag " << c.tag << " with " << c.points << " points";
    if (ok && c.tag == 20) {
      EXPECT_EQ(line.debounceTime, 90000u);  // 256/256 s
    }
  }
}

TEST(ZAMConfigDecoder, LoiteringTimeInSecondsOrTicks) {
  // Six bytes are id 4, a u16 time of 3 seconds and radius 50; the reader turns the seconds into
  // 270000 ticks.
  OnEntry sixBytes(block(1, {entry(10, {0, 4, 0, 3, 0, 50})}));
  LoiterintSettings loiter;
  ASSERT_TRUE(sixBytes.decoder.decodeLoiteringSettings(loiter));
  EXPECT_EQ(loiter.time, 3u * 90000u);
  EXPECT_EQ(loiter.radius, 50);

  // Eight bytes carry the time as a u32 that is already in ticks, so 0x00010002 is taken over
  // unscaled. Tag and version equal those of the short form, which leaves the payload length to
  // tell the two apart.
  OnEntry eightBytes(block(1, {entry(10, {0, 4, 0, 1, 0, 2, 0, 50})}));
  ASSERT_TRUE(eightBytes.decoder.decodeLoiteringSettings(loiter));
  EXPECT_EQ(loiter.time, 0x00010002u);
}

TEST(ZAMConfigDecoder, MaskOfFourThousandNinetySixCellsIsRefused) {
  // 64 x 64 cells fill exactly 512 bytes, and the 63 x 65 cells below round up to the same 512.
  // The limit is thus on the number of cells, at most 4095, and cannot be replaced by a check of
  // the byte count.
  OnEntry big(block(1, {entry(67, maskBytes(64, 64, true))}));
  SensitivityMask mask;
  EXPECT_FALSE(big.decoder.decodeSensitivityMask(mask));
  EXPECT_TRUE(mask.isEmpty());

  OnEntry fits(block(1, {entry(67, maskBytes(63, 65, true))}));
  ASSERT_TRUE(fits.decoder.decodeSensitivityMask(mask));
  EXPECT_TRUE(mask.isFull());
  EXPECT_EQ(mask.cellCount(), 4095u);
}

// Tags 1 and 18 take their grid from the record or the payload; neither may write cell bits
// beyond the 512-byte cell area.
TEST(ZAMConfigDecoder, TamperGridsBeyondTheCellAreaAreRefused) {
  // One check (122), first setting 50, second setting 0x0258 (600), third setting 50, then a grid
  // of 255 x 255.
  Bytes payload18 = {1, 122, 50, 0x02, 0x58, 50, 255, 255};
  // 255 * 255 = 65025 cells need 8129 bytes, and all of them are supplied. The refusal must
  // therefore come from the grid size and not from a payload that ends early.
  payload18.resize(payload18.size() + 255 * 255 / 8 + 1, 0xFF);
  OnEntry on18(block(1, {entry(18, payload18)}));
  ZamTamperSettings tamper;
  EXPECT_FALSE(on18.decoder.decodeTag1Or18(tamper));
  EXPECT_TRUE(tamper.mask.isEmpty());

  // Tag 1 has no third setting and no grid on the wire: the cell bytes follow the second setting
  // at once.
  Bytes payload1 = {1, 122, 50, 0x02, 0x58};
  payload1.resize(payload1.size() + 255 * 255 / 8 + 1, 0xFF);
  OnEntry on1(block(1, {entry(1, payload1)}));
  ZamTamperSettings old;
  // The reader of tag 1 takes columns and rows from the record it is given, so a caller has to set
  // them before the call. Here they are set to the same oversized grid.
  old.mask.columns = 255;
  old.mask.rows = 255;
  EXPECT_FALSE(on1.decoder.decodeTag1Or18(old));
  EXPECT_TRUE(old.mask.isEmpty());
}

TEST(ZAMConfigDecoder, Tag18GridBytesDefaultWhenAbsent) {
  // Two checks (122 and 0), settings 50, 600 and 50, then the grid and one cell byte. 0xFC is
  // 111111 followed by two spare bits, and the payload ends there without the four grid bytes.
  Bytes payload = {2, 122, 0, 50, 0x02, 0x58, 50, 3, 2, 0xFC};  // 3 x 2 cells, all set
  OnEntry without(block(1, {entry(18, payload)}));
  ZamTamperSettings tamper;
  ASSERT_TRUE(without.decoder.decodeTag1Or18(tamper));
  EXPECT_EQ(tamper.head.checkCount, 2);
  EXPECT_EQ(tamper.head.secondSetting, 600);
  EXPECT_EQ(tamper.head.thirdSetting, 50);
  EXPECT_TRUE(tamper.mask.isFull());
  const std::uint8_t grid[4] = {tamper.mask.cellWidth, tamper.mask.cellHeight,
                                tamper.mask.offsetX, tamper.mask.offsetY};
  EXPECT_EQ(0, std::memcmp(grid, kZamTag18DefaultGrid, 4));

  // In tag 18 the four grid bytes come after the cells, unlike tag 67, where they come before
  // them. The record is reused, so offsetY of 128 also shows that the defaults of the first read
  // are replaced.
  payload.insert(payload.end(), {8, 8, 8, 128});
  OnEntry with(block(1, {entry(18, payload)}));
  ASSERT_TRUE(with.decoder.decodeTag1Or18(tamper));
  EXPECT_EQ(tamper.mask.offsetY, 128);
}

TEST(ZAMConfigDecoder, PolygonWithTwentyPointsKeepsSixteen) {
  Bytes payload = {1, 0xC0 | 17, 0x80};  // first and second flag, 17 + 3 points, third flag
  // x equals the index of the point and y is 100 more, so a point stored in the wrong place shows
  // up by its value.
  for (unsigned i = 0; i < 20; ++i) {
    appendU16(payload, i);
    appendU16(payload, 100 + i);
  }
  payload.push_back(0xAB);  // trailing byte beyond the list
  OnEntry on(block(1, {entry(68, payload)}));
  ZamPolygonList list;
  ASSERT_TRUE(on.decoder.decodeTag68(list));
  ASSERT_EQ(list.count, 1);
  // The count is lowered to match what is stored: 13 + 3 = 16 points, not the 17 + 3 on the wire.
  EXPECT_EQ(list.polygons[0].countMinus3, 13);
  EXPECT_EQ(list.polygons[0].points[15].x, 15);
  EXPECT_EQ(list.polygons[0].thirdFlag, 1);
  // A reader that stopped after the 16 points it keeps would leave 4 * 4 + 1 = 17 bytes, and a
  // following polygon would be read from the middle of this one.
  EXPECT_EQ(on.decoder.getTagStream().getRemainingBytes(), 1u);  // all 20 points consumed
}

TEST(ZAMConfigDecoder, PolygonListOfMoreThanSixteenFails) {
  // Each of the 17 polygons has two zero header bytes, meaning three points, and so 12 bytes of
  // coordinates.
  Bytes payload = {17};
  for (unsigned p = 0; p < 17; ++p) {
    payload.insert(payload.end(), {0, 0});
    payload.resize(payload.size() + 12, 0);
  }
  OnEntry on(block(1, {entry(68, payload)}));
  ZamPolygonList list;
  EXPECT_FALSE(on.decoder.decodeTag68(list));
  // The sixteen polygons read before the failure remain counted, so a caller must go by the result
  // and not by a non-zero count.
  EXPECT_EQ(list.count, 16);
}

TEST(ZAMConfigDecoder, CalibrationElementOfUnknownKindFailsTheList) {
  for (std::uint8_t kind : {0, 6}) {
    // Two elements are announced. The first is good: kind 1, points (1, 2) and (3, 4), value 5.
    // The kind under test belongs to the second.
    Bytes payload = {0, 2, 1, 0, 1, 0, 2, 0, 3, 0, 4, 0, 0, 0, 5, kind, 0, 0, 0, 0, 0, 0, 0, 0, 7};
    OnEntry on(block(1, {entry(32, payload)}));
    ZamCalibrationElementList list;
    EXPECT_FALSE(on.decoder.decodeCalibrationElements(list)) << "kind " << int(kind);
    // The good first element is dropped too: a failed read leaves no partial list behind.
    EXPECT_EQ(list.count(), 0);
  }
  // Kind 4 carries three points and takes the right angle as its value.
  Bytes payload = {3, 1, 4, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 9};
  OnEntry on(block(1, {entry(32, payload)}));
  ZamCalibrationElementList list;
  ASSERT_TRUE(on.decoder.decodeCalibrationElements(list));
  ASSERT_EQ(list.count(), 1);
  // Kind 4 has no value on the wire. The byte 9 after its three points is the sensor format, which
  // closes the payload; a reader that looked for a value here would run out of data.
  EXPECT_EQ(list.element(0)->value, kZamRightAngleBinary);
  EXPECT_EQ(list.element(0)->points[2].y, 6);
  EXPECT_EQ(list.sensorFormat, 9);
  EXPECT_EQ(list.fixedParameters, 3);
}

TEST(ZAMConfigDecoder, ConfigInfoTextIsCutToSixtyThreeCharacters) {
  // Id 7, value 0x00001234 and a length byte of 200, followed by that many characters.
  Bytes payload = {0, 7, 0, 0, 0x12, 0x34, 200};
  payload.resize(payload.size() + 200, 'a');
  OnEntry on(block(1, {entry(54, payload)}));
  ZamConfigInfo info;
  ASSERT_TRUE(on.decoder.decodeTag54(info));
  EXPECT_EQ(info.id, 7);
  EXPECT_EQ(info.value, 0x1234u);
  // length is rewritten to what was kept, and strlen agrees only because a zero is stored after
  // the 63 characters.
  EXPECT_EQ(info.length, 63);
  EXPECT_EQ(std::strlen(info.text), 63u);
}

TEST(ZAMConfigDecoder, ScriptDataLimit) {
  for (std::size_t data : {std::size_t{2000}, std::size_t{2001}}) {
    // The four leading bytes do not count towards the limit: a payload of 2004 bytes passes and
    // one of 2005 fails.
    Bytes payload = {1, 0, 0, 0};
    payload.resize(payload.size() + data, 'x');
    OnEntry on(block(0x08000001, {entry(17, payload)}));
    ZamScriptRecord script;
    EXPECT_EQ(on.decoder.decodeScriptTag(script), data == 2000) << data;
    if (data == 2000) {
      EXPECT_EQ(script.dataLength, 2000);
    }
  }
}

TEST(ZAMConfigDecoder, Tag65ValueGroupsFollowTheirSwitches) {
  // Switches 4 and 5 set, the others clear; value 3.
  Bytes payload = {0b00011000, 0b01100000};
  // The switches run down from bit 7 of the first byte, so bits 4 and 3 are the fourth and the
  // fifth. The value takes the top three bits of the second byte: 011 is 3. Each of the two groups
  // then has two u32 values, in the order of the switches.
  for (std::uint32_t v = 1; v <= 4; ++v) appendU32(payload, v);
  OnEntry on(block(1, {entry(65, payload)}));
  ZamTag65Settings t;
  ASSERT_TRUE(on.decoder.decodeTag65(t));
  EXPECT_EQ(t.value, 3);
  EXPECT_EQ(t.fourth[0], 1u);
  EXPECT_EQ(t.fourth[1], 2u);
  EXPECT_EQ(t.lens[0], 3u);
  EXPECT_EQ(t.lens[1], 4u);

  // Without the fifth switch only the fourth group is read.
  payload[0] = 0b00010000;
  OnEntry fourthOnly(block(1, {entry(65, payload)}));
  ZamTag65Settings u;
  ASSERT_TRUE(fourthOnly.decoder.decodeTag65(u));
  EXPECT_EQ(u.lens[0], 0u);
  // The payload still has all 18 bytes: 2 of switches and value and 8 of the fourth group are
  // read, and the 8 of the lens group are left over.
  EXPECT_EQ(fourthOnly.decoder.getTagStream().getRemainingBytes(), 8u);
}

TEST(ZAMConfigDecoder, Tag63RefusesOne) {
  // Only the low seven bits count: 0x81 reads as 1 and is refused just like 0x01.
  for (std::uint8_t byte : {0x01, 0x81, 0x02}) {
    OnEntry on(block(1, {entry(63, {byte})}));
    std::uint8_t value = 0;
    EXPECT_EQ(on.decoder.decodeTag63(value), (byte & 0x7F) != 1);
    // The value is stored even when the reader returns false, so it means nothing without the
    // result.
    EXPECT_EQ(value, byte & 0x7F);
  }
}

// The count byte of tag 23 counts itself, so 0 is no count at all.
TEST(ZAMConfigDecoder, Tag23CountIncludesItself) {
  HSVHistogramSettings limits;
  OnEntry zero(block(1, {entry(23, {0})}));
  EXPECT_FALSE(zero.decoder.decodeHSVHistogramSettings(limits));
  OnEntry one(block(1, {entry(23, {1})}));
  ASSERT_TRUE(one.decoder.decodeHSVHistogramSettings(limits));
  EXPECT_EQ(limits.count, 1);
  // A count of 4 promises three bytes after itself, and only two are there.
  OnEntry shortLimits(block(1, {entry(23, {4, 10, 20})}));
  EXPECT_FALSE(shortLimits.decoder.decodeHSVHistogramSettings(limits));
}

TEST(ZAMConfigDecoder, CameraParametersFromTag0) {
  Bytes payload;
  // Image width and height, then the two extra values.
  for (std::uint32_t v : {176u, 144u, 0u, 50000u}) appendU16(payload, v);
  // Tilt, roll, camera height (100.0 in 16.16) and the two focal values, both 0x03E80000, which is
  // 1000.0 in 16.16.
  for (std::uint32_t v : {0x40000000u, 0u, 0x00640000u, 0x03E80000u, 0x03E80000u}) {
    appendU32(payload, v);
  }
  const Bytes mask = maskBytes(20, 16, true);
  Bytes withMask = payload;
  withMask.insert(withMask.end(), mask.begin(), mask.end());
  OnEntry on(block(1, {entry(0, withMask)}));
  ZamCameraParameters camera;
  ASSERT_TRUE(on.decoder.decodeCameraParameters(camera));
  EXPECT_EQ(camera.horizontalScale, 2952790u);  // 2^24 * 176 / 1000
  EXPECT_EQ(camera.verticalScale, 2415919u);
  EXPECT_EQ(camera.flags & kZamCameraHasMask, kZamCameraHasMask);
  EXPECT_TRUE(camera.mask.isFull());

  // A mask that cannot be read only leaves bit 7 clear.
  OnEntry noMask(block(1, {entry(0, payload)}));
  ZamCameraParameters plain;
  ASSERT_TRUE(noMask.decoder.decodeCameraParameters(plain));
  EXPECT_EQ(plain.flags & kZamCameraHasMask, 0);

  // A vertical focal value of at most 256 * height stands for a scale of 256 or more, beyond
  // 8.24: the pair reads as no scales, never as the low 32 bits of the quotient.
  Bytes tiny = payload;
  // The last four bytes, the vertical focal value, become 0x00009000, or 0.5625 in 16.16. 144 /
  // 0.5625 is 256, just past what the 8 whole bits of an 8.24 scale hold.
  tiny[tiny.size() - 4] = 0x00;
  tiny[tiny.size() - 3] = 0x00;
  tiny[tiny.size() - 2] = 0x90;  // 144 * 256
  tiny[tiny.size() - 1] = 0x00;
  OnEntry pastScale(block(1, {entry(0, tiny)}));
  ZamCameraParameters none;
  // Starting from 7 proves that the reader stores the zeros itself instead of leaving the fields
  // alone.
  none.horizontalScale = none.verticalScale = 7;
  ASSERT_TRUE(pastScale.decoder.decodeCameraParameters(none));
  EXPECT_EQ(none.horizontalScale, 0u);
  EXPECT_EQ(none.verticalScale, 0u);
}

TEST(ZAMConfigDecoder, CapabilityBytesChangeOnlyTheirBits) {
  // After the count, each byte holds a flag index shifted left by one with the new state in bit 0:
  // flag 1 off, flag 100 on.
  OnEntry on(block(1, {entry(31, {2, (1 << 1) | 0, (100 << 1) | 1})}));
  ZamDeviceCapabilities flags;
  flags.words[0] = 0x70000000;  // flags 1, 2, 3
  ASSERT_TRUE(on.decoder.decodeTag31(flags));
  EXPECT_FALSE(flags.get(1));
  EXPECT_TRUE(flags.get(2));
  EXPECT_TRUE(flags.get(100));
  // Flags are numbered from the top bit of each word: 100 = 3 * 32 + 4, so it is bit 31 - 4 = 27
  // of word 3.
  EXPECT_EQ(flags.words[3], 0x08000000u);
}

TEST(ZAMConfigDecoder, Tag81ItemsMustFitTheirArea) {
  // One record of 3 points with five 15-byte items (80 bytes): more than the 64-byte area.
  Bytes payload = {1, 0, 5};
  payload.resize(payload.size() + 12, 0);
  // The low four bits of an item's first byte give the number of bytes after it, so 15 makes an
  // item of 16 bytes. Four of them fill the area exactly and the fifth does not fit, although the
  // payload holds it in full.
  for (unsigned i = 0; i < 5; ++i) {
    payload.push_back(15);
    payload.resize(payload.size() + 15, 0x55);
  }
  OnEntry on(block(1, {entry(81, payload)}));
  ZamTag81List list;
  EXPECT_FALSE(on.decoder.decodeTag81(list));
}

// Tags without a writer: three u16 (3 to 6), one u16 (11, 12), and a u16 followed by u16
// values to the end of the payload (4096, 4097; 16 of them kept).
TEST(ZAMConfigDecoder, ReaderOnlyTags) {
  for (std::uint16_t tag : {3, 4, 5, 6}) {
    OnEntry on(block(1, {entry(tag, {0, 1, 0x02, 0x03, 0xFF, 0xFE})}));
    ZamIdValuePair pair;
    const bool ok = tag == 3   ? on.decoder.decodeTag3(pair)
                    : tag == 4 ? on.decoder.decodeTag4(pair)
                    : tag == 5 ? on.decoder.decodeTag5(pair)
                               : on.decoder.decodeTag6(pair);
    ASSERT_TRUE(ok) << tag;
    EXPECT_EQ(pair.id, 1);
    EXPECT_EQ(pair.first, 0x0203);
    EXPECT_EQ(pair.second, 0xFFFE);
    ZamIdValuePair other;
    // These tags share one layout, so only the check of the tag itself can make another tag's
    // reader refuse.
    EXPECT_FALSE(tag == 3 ? on.decoder.decodeTag4(other) : on.decoder.decodeTag3(other)) << tag;
  }
  OnEntry short3(block(1, {entry(3, {0, 1, 0, 2})}));
  ZamIdValuePair pair;
  EXPECT_FALSE(short3.decoder.decodeTag3(pair));

  OnEntry on11(block(1, {entry(11, {0x12, 0x34})}));
  std::uint16_t word = 0;
  EXPECT_FALSE(on11.decoder.decodeTag12(word));
  ASSERT_TRUE(on11.decoder.decodeTag11(word));
  EXPECT_EQ(word, 0x1234);

  struct RuleCase {
    std::uint16_t tag;
    unsigned values;  // u16 values after the first one
    unsigned kept;
  };
  for (const RuleCase& c : {RuleCase{4096, 3, 3}, RuleCase{4097, 0, 0}, RuleCase{4096, 20, 16}}) {
    Bytes payload = {0xAB, 0xCD};
    for (unsigned i = 0; i < c.values; ++i) appendU16(payload, 100 + i);
    payload.push_back(0x77);  // an odd byte at the end is not a value
    OnEntry on(block(1, {entry(c.tag, payload)}));
    ZamRuleRecord rule;
    ASSERT_TRUE(c.tag == 4096 ? on.decoder.decodeTag4096(rule) : on.decoder.decodeTag4097(rule));
    EXPECT_EQ(rule.first, 0xABCD);
    EXPECT_EQ(rule.count, c.kept) << c.values;
    if (c.kept != 0) {
      // With 20 values the last one kept is 115, the sixteenth: the surplus is cut from the end.
      EXPECT_EQ(rule.values[c.kept - 1], 100 + c.kept - 1);
    }
  }
}

// Tag 9: flags and value are required; each missing optional byte reads as 0, and the
// presence of the second is remembered.
TEST(ZAMConfigDecoder, Tag9OptionalBytes) {
  struct Case {
    Bytes payload;
    bool ok;
    std::uint8_t first, second, third, hasSecond;
  };
  const Case cases[] = {
      {{0x20, 0, 5}, true, 0, 0, 0, 0},
      {{0x20, 0, 5, 1}, true, 1, 0, 0, 0},
      {{0x20, 0, 5, 1, 2}, true, 1, 2, 0, 1},
      {{0x20, 0, 5, 1, 2, 3}, true, 1, 2, 3, 1},
      {{0x20, 0}, false, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    OnEntry on(block(1, {entry(9, c.payload)}));
    ZamAnalysisFlags flags;
    // The record starts with other values in every optional field, so a zero found later was
    // written by the reader.
    flags.firstExtra = flags.secondExtra = flags.thirdExtra = 0x99;
    flags.hasSecondExtra = 1;
    ASSERT_EQ(on.decoder.decodeTag9(flags), c.ok) << c.payload.size();
    if (!c.ok) continue;
    EXPECT_EQ(flags.flags, 0x20);
    EXPECT_EQ(flags.value, 5);
    EXPECT_EQ(flags.firstExtra, c.first) << c.payload.size();
    EXPECT_EQ(flags.secondExtra, c.second) << c.payload.size();
    EXPECT_EQ(flags.thirdExtra, c.third) << c.payload.size();
    EXPECT_EQ(flags.hasSecondExtra, c.hasSecond) << c.payload.size();
  }
}

// The block editor's mask keeps the bits that lie beyond the grid it reads.
TEST(ZAMConfigDecoder, MaskBitsBeyondTheGridKeepTheirValue) {
  OnEntry on(block(1, {entry(67, {3, 3, 8, 8, 8, 8, 0x00, 0x00})}));
  SensitivityMask mask;
  mask.fill(false);
  // Sets the bits beyond the 3 x 3 grid as well, which setting cells one by one would not reach.
  std::memset(mask.cells, 0xFF, sizeof mask.cells);
  ASSERT_TRUE(on.decoder.decodeSensitivityMask(mask));
  EXPECT_EQ(mask.cells[0], 0x00);
  EXPECT_EQ(mask.cells[1], 0x7F);  // cell 8 cleared, bits 9 .. 15 as they were
  EXPECT_EQ(mask.cells[2], 0xFF);
  // All nine cells are clear now, but the bits left set beyond the grid are enough for isEmpty to
  // return false.
  EXPECT_FALSE(mask.isEmpty());
}

TEST(ZAMConfigDecoder, FactoryAllocatesThroughTheTrackedAllocator) {
  // The spy has to exist before the factory is called, or it would miss the allocation.
  C_VCDAllocSpy spy;
  C_ZAMConfigDecoder* decoder = make_ZAMConfigDecoder();
  ASSERT_NE(decoder, nullptr);
  ASSERT_EQ(spy.allocations(), 1u);
  EXPECT_EQ(spy.calls()[0].file, "ZAMConfigDecoder");
  EXPECT_EQ(spy.calls()[0].line, 54);
  delete decoder;
  EXPECT_EQ(spy.live(), 0u);
  spy.failAll();
  // A failed allocation comes back as a null pointer, which callers of the factory must check.
  EXPECT_EQ(make_ZAMConfigDecoder(), nullptr);
}

}  // namespace
