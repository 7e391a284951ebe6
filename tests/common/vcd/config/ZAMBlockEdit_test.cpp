// Editing configuration blocks in their fixed-size buffers.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/vcd/config/ZAMBlockEdit.h"
#include "support/zam_test_blocks.h"

namespace {

using zamtest::block;
using zamtest::Bytes;
using zamtest::entry;
using zamtest::tagsOf;
using Tags = std::vector<std::uint16_t>;

// The first four bytes of a block hold this version, high byte first, so entries start at offset
// 4. Each entry is a two-byte tag, a two-byte payload length and the payload.
constexpr std::uint32_t kVersion = 0x000A0001;

// A 2028-byte container holding the block.
Bytes container(std::initializer_list<Bytes> entries) {
  return block(kVersion, entries, kZamBlockSize);
}

Tags tags(const Bytes& b) { return tagsOf(b.data(), b.size()); }

// Compared up to the container's last byte, so bytes left over from a removed or shortened entry
// are noticed even where a walk over the entries would stop before them.
bool tailIsZero(const Bytes& b, std::size_t from) {
  for (std::size_t i = from; i < b.size(); ++i) {
    if (b[i] != 0) return false;
  }
  return true;
}

TEST(ZAMBlockEdit, RemoveKeepsTheOrderOfTheOthers) {
  // The entries take 7, 5, 5 and 6 bytes after the version. Both tag 9 entries go, the first and
  // the one between the others, which leaves 4 + 5 + 6 = 15 bytes in use.
  Bytes b = container({entry(9, {1, 2, 3}), entry(18, {4}), entry(9, {5}), entry(24, {6, 7})});
  // Tag 77 is not in the block; a listed tag without a match must not disturb the removal of the
  // others.
  const std::uint16_t remove[] = {9, 77};
  removeConfigTags(b.data(), kZamBlockSize, remove, 2);
  EXPECT_EQ(tags(b), (Tags{18, 24}));
  EXPECT_EQ(zamBlockEndOffset(b.data(), kZamBlockSize), 4u + 5 + 6);
  EXPECT_TRUE(tailIsZero(b, 4 + 5 + 6));

  const Bytes before = b;
  const std::uint16_t absent[] = {35};
  removeConfigTags(b.data(), kZamBlockSize, absent, 1);
  EXPECT_EQ(b, before);
}

// A block filled to its last byte has no end entry; removing from it must still leave a
// block that ends where its entries end.
TEST(ZAMBlockEdit, RemoveFromAFullBlockLeavesNoStaleEntries) {
  Bytes b = {0, 0x0A, 0, 1};
  Bytes first = entry(9, Bytes(10, 1));
  // The payload is 2028 - 4 - 14 - 4 = 2006 bytes, so the two entries end exactly at byte 2028 and
  // no end entry follows.
  Bytes last = entry(35, Bytes(kZamBlockSize - 4 - first.size() - 4, 2));
  b.insert(b.end(), first.begin(), first.end());
  b.insert(b.end(), last.begin(), last.end());
  ASSERT_EQ(b.size(), kZamBlockSize);
  const std::uint16_t remove[] = {9};
  removeConfigTags(b.data(), kZamBlockSize, remove, 1);
  EXPECT_EQ(tags(b), (Tags{35}));
  // The remaining entry moves up by 14 bytes and ends at 2014. Unless the 14 bytes behind it are
  // cleared, the old payload bytes of value 2 there would be read as a further entry with tag
  // 0x0202.
  EXPECT_TRUE(tailIsZero(b, 4 + last.size()));
}

TEST(ZAMBlockEdit, AppendChecksTheCapacity) {
  // The entry takes 2012 + 4 bytes and ends at 2020, which leaves 8 bytes free.
  Bytes b = container({entry(7, Bytes(2020 - 8, 0))});
  ASSERT_EQ(zamBlockEndOffset(b.data(), kZamBlockSize), 2020u);
  const Bytes eight = entry(35, {1, 2, 3, 4});
  const Bytes before = b;
  // Eight bytes would fit exactly, but the four bytes of the end entry must stay free as well:
  // 2020 + 8 + 4 is more than 2028. The refusal must not write anything.
  EXPECT_FALSE(appendConfigEntry(b.data(), kZamBlockSize, eight.data(), 8));
  EXPECT_EQ(b, before);
  const Bytes four = entry(7, {});
  // 2020 + 4 + 4 is exactly 2028, so an entry without payload is the largest that still fits.
  EXPECT_TRUE(appendConfigEntry(b.data(), kZamBlockSize, four.data(), 4));
  EXPECT_EQ(zamBlockEndOffset(b.data(), kZamBlockSize), 2024u);

  // A null default counts as success with nothing to append, even though this block has no room
  // left for another entry.
  EXPECT_TRUE(appendDefaultEntry(b.data(), kZamBlockSize, nullptr));
}

TEST(ZAMBlockEdit, CopyAppendsEveryMatchOfEveryListElement) {
  const Bytes source = container({entry(9, {1}), entry(24, {2, 3}), entry(9, {4})});
  Bytes destination = container({entry(35, {5})});
  // Repeated list elements are not merged. The source has two tag 9 entries and the list names the
  // tag twice, so four copies land behind the existing tag 35.
  const std::uint16_t list[] = {9, 9};
  ASSERT_TRUE(copyConfigTags(destination.data(), kZamBlockSize, source.data(), kZamBlockSize,
                             list, 2));
  EXPECT_EQ(tags(destination), (Tags{35, 9, 9, 9, 9}));

  // 13 bytes are the version (4), one entry with a one-byte payload (5) and the end entry (4). The
  // second append would need 18.
  Bytes tiny = block(kVersion, {}, 13);  // room for one tag 9 entry and the end entry
  EXPECT_FALSE(copyConfigTags(tiny.data(), 13, source.data(), kZamBlockSize, list, 2));
  // A failed copy is not rolled back: entries appended before the failure stay, so a caller that
  // needs all or nothing has to keep its own copy.
  EXPECT_EQ(tags(tiny), (Tags{9}));  // the first append fitted
}

TEST(ZAMBlockEdit, ResizeShortensListedEntriesOnly) {
  Bytes b = container({entry(3, {1, 2, 3, 4, 5, 6, 7, 8}), entry(4, {9, 9})});
  // The length is an upper limit on the payload. Tag 3 drops from 8 to 6 bytes and tag 4 moves up
  // by two; tag 4 has 2 bytes, less than 10, and stays as it is.
  const ZamTagLength list[] = {{3, 6}, {4, 10}};  // tag 4 is never grown
  resizeConfigTags(b.data(), kZamBlockSize, list, 2);
  const Bytes expected = container({entry(3, {1, 2, 3, 4, 5, 6}), entry(4, {9, 9})});
  EXPECT_EQ(b, expected);

  Bytes empty = block(kVersion, {}, kZamBlockSize);
  // Resizing also clears what lies behind the end entry, even when there are no entries to
  // shorten.
  empty[100] = 0x55;  // behind the end entry
  resizeConfigTags(empty.data(), kZamBlockSize, list, 2);
  EXPECT_TRUE(tailIsZero(empty, 4));
}

TEST(ZAMBlockEdit, ExtendAddsOrGrowsAndMovesToTheEnd) {
  // The defaults are matched to the payload by position. An absent tag gets both bytes; a payload
  // of {9} keeps its 9 and takes only the second default, 17. The grown entry is written at the
  // end, behind tag 9.
  const std::uint8_t defaults[] = {12, 17};
  Bytes without = container({entry(9, {1})});
  ASSERT_TRUE(extendConfigTag(without.data(), kZamBlockSize, 24, defaults, 2));
  EXPECT_EQ(without, container({entry(9, {1}), entry(24, {12, 17})}));

  Bytes with = container({entry(24, {9}), entry(9, {1})});
  ASSERT_TRUE(extendConfigTag(with.data(), kZamBlockSize, 24, defaults, 2));
  EXPECT_EQ(with, container({entry(9, {1}), entry(24, {9, 17})}));
}

// A refused extension leaves the block exactly as it was, never with the tag removed.
TEST(ZAMBlockEdit, RefusedExtensionChangesNothing) {
  const std::uint8_t defaults[61] = {};
  // Tag 24 already holds three bytes, so a request for two would cut it and is refused.
  Bytes longer = container({entry(9, {1}), entry(24, {1, 2, 3}), entry(35, {4})});
  const Bytes before = longer;
  EXPECT_FALSE(extendConfigTag(longer.data(), kZamBlockSize, 24, defaults, 2));
  EXPECT_EQ(longer, before);
  // The block uses only 21 bytes, so it is the requested length of 61 that is refused here, not a
  // lack of room.
  EXPECT_FALSE(extendConfigTag(longer.data(), kZamBlockSize, 24, defaults, 61));
  EXPECT_EQ(longer, before);

  // The entries end at 4 + 5 + 2015 = 2024 and the end entry fills the rest. Growing tag 24 from
  // one byte to eight needs seven more bytes, and this must be found out before the old entry is
  // removed.
  Bytes full = container({entry(24, {7}), entry(7, Bytes(2028 - 4 - 5 - 4 - 4, 0))});
  const Bytes fullBefore = full;
  EXPECT_FALSE(extendConfigTag(full.data(), kZamBlockSize, 24, defaults, 8));
  EXPECT_EQ(full, fullBefore);
}

TEST(ZAMBlockEdit, FindAndMark) {
  const Bytes b = container({entry(9, {1}), entry(24, {2, 3})});
  const std::uint8_t* payload = nullptr;
  std::uint16_t length = 0;
  ASSERT_TRUE(findConfigTag(b.data(), kZamBlockSize, 24, &payload, &length));
  EXPECT_EQ(length, 2);
  EXPECT_EQ(payload[1], 3);
  EXPECT_FALSE(findConfigTag(b.data(), kZamBlockSize, 35, &payload, &length));

  // Only the low 16 bits of an element are compared with the tags. 0x10009 therefore matches tag
  // 9, and its upper bits survive when the mark is set. Tag 35 is not in the block and stays
  // unmarked.
  std::uint32_t list[] = {24, 35, 0x10009};
  markConfigTags(b.data(), kZamBlockSize, list, 3, 0x80000000u);
  EXPECT_EQ(list[0], 0x80000018u);
  EXPECT_EQ(list[1], 35u);
  EXPECT_EQ(list[2], 0x80010009u);
}

TEST(ZAMBlockEdit, WalksStopAtTheCapacity) {
  // The entry's length runs past the capacity: the walk ends before it.
  Bytes b = block(kVersion, {entry(9, {1}), entry(24, Bytes(40, 1))});
  // Tag 24 starts at offset 9 and would end at 53, but the capacity is 29. Its header lies inside
  // the capacity, yet neither the end offset nor the search may count it.
  const std::uint32_t capacity = 4 + 5 + 20;
  EXPECT_EQ(zamBlockEndOffset(b.data(), capacity), 9u);
  // Three bytes cannot hold the version, so the end offset is 0 and not 4.
  EXPECT_EQ(zamBlockEndOffset(b.data(), 3), 0u);
  EXPECT_FALSE(findConfigTag(b.data(), capacity, 24, nullptr, nullptr));
}

TEST(ZAMBlockEdit, MaskRecordAndStreamTags) {
  SensitivityMask mask;
  mask.columns = 5;
  mask.rows = 3;
  mask.cellWidth = 8;
  // Cells are numbered row by row: 2 * 5 + 4 = 14. With the highest bit first, that is bit 6 of
  // the second mask byte, 0x80 >> 6 = 0x02.
  mask.setCell(4, 2, true);
  std::uint8_t record[32] = {};
  const std::uint16_t pair[2] = {176, 144};
  ASSERT_TRUE(encodeMaskRecord(record, sizeof record, pair, 7, mask));
  EXPECT_EQ(record[6], 0x00);
  EXPECT_EQ(record[7], 0x02);  // cell 14 of 15, padded to two bytes
  EXPECT_EQ(record[8], 0);
  EXPECT_EQ(record[9], 176);
  EXPECT_EQ(record[12], 7);
  // The value 7 sits in byte 12, so a record of 12 bytes is one too short.
  EXPECT_FALSE(encodeMaskRecord(record, 12, pair, 7, mask));

  // Stream framing: tag in the low 14 bits of the first half word, length in 12 bits.
  Bytes stream = {0xC0, 75, 0x00, 4, 0, 176, 0, 144, 0x00, 72, 0xF0, 1, 9};
  const Bytes maskPayload = {5, 3, 8, 0, 0, 0, 0x00, 0x02};
  stream.insert(stream.end(), {0x00, 67, 0x00, static_cast<std::uint8_t>(maskPayload.size())});
  stream.insert(stream.end(), maskPayload.begin(), maskPayload.end());
  SettingsObjectBasedZAM size;
  std::uint8_t sensitivity = 0;
  SensitivityMask read;
  ASSERT_TRUE(readStreamConfigTags(stream.data(), static_cast<std::uint32_t>(stream.size()),
                                   &size, &sensitivity, &read));
  EXPECT_EQ(size.imageWidth, 176);
  EXPECT_EQ(sensitivity, 9);
  EXPECT_TRUE(read.getCell(4, 2));
  // The first 13 bytes end right after the tag 72 entry. The mask entry is then missing, and the
  // call fails although the other two can be read.
  EXPECT_FALSE(readStreamConfigTags(stream.data(), 13, &size, &sensitivity, &read));
}

}  // namespace
