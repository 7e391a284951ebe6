// Editing operations on a configuration block held in a fixed-size buffer (the block at its
// start, `capacity` bytes in all, normally 2028). They walk the block entry by entry exactly as
// C_ZAMConfigDecoder::nextTag accepts entries: the walk ends at the end entry (tag 0, length 0)
// or at the first entry that runs past the capacity. The end offset of a block is 4 plus the
// whole sizes (header and payload) of the entries accepted; new end entries are written there.
// An entry in these functions is always the whole entry: four header bytes and the payload.
// Nothing is read or written outside [block, block + capacity).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/vcd/config/SensitivityMask.h"
#include "common/vcd/config/ZAMConfigRecords.h"

// A tag and the payload length it is to be cut to (resizeConfigTags).
struct ZamTagLength {
  std::uint16_t tag;
  std::uint16_t length;
};

// The end offset of the block (4 for a block without entries; 0 when capacity < 4).
std::uint32_t zamBlockEndOffset(const std::uint8_t* block, std::uint32_t capacity);

// Finds the first entry of `tag`; on success `payload` and `length` describe its payload.
bool findConfigTag(const std::uint8_t* block, std::uint32_t capacity, std::uint16_t tag,
                   const std::uint8_t** payload, std::uint16_t* length);

// Copies the entry to the end offset and writes a new end entry behind it; false, changing
// nothing, when end offset + entry size + 4 exceeds the capacity.
bool appendConfigEntry(std::uint8_t* block, std::uint32_t capacity, const std::uint8_t* entry,
                       std::uint32_t entrySize);
// appendConfigEntry with the size taken from the entry's own length field; null: true, nothing
// changes.
bool appendDefaultEntry(std::uint8_t* block, std::uint32_t capacity, const std::uint8_t* entry);
// For each source entry in order and each list element equal to its tag, appends the entry to
// the destination; the first failed append returns false (earlier appends stay).
bool copyConfigTags(std::uint8_t* destination, std::uint32_t capacity, const std::uint8_t* source,
                    std::uint32_t sourceLength, const std::uint16_t* tags, std::uint32_t count);
// Removes every entry whose tag is in the list, keeping the order of the others; the bytes from
// the new end offset to the capacity are zeroed (the first four form the end entry).
void removeConfigTags(std::uint8_t* block, std::uint32_t capacity, const std::uint16_t* tags,
                      std::uint32_t count);
// Rebuilds the block keeping every entry, but entries whose tag is listed keep only their first
// `length` payload bytes (an entry is never grown); the bytes behind the new end are zeroed.
void resizeConfigTags(std::uint8_t* block, std::uint32_t capacity, const ZamTagLength* list,
                      std::uint32_t count);
// Adds the tag with newLength bytes of `defaults`, or grows it: the old payload bytes stay at
// the front and the default bytes follow them; the entry moves to the end of the block. False,
// changing nothing, when newLength exceeds 60, an entry of the tag is longer than newLength, or
// the result does not fit.
bool extendConfigTag(std::uint8_t* block, std::uint32_t capacity, std::uint16_t tag,
                     const std::uint8_t* defaults, std::uint16_t newLength);
// ORs `flags` into every list element (tag in its low 16 bits) whose tag occurs in the block.
void markConfigTags(const std::uint8_t* block, std::uint32_t length, std::uint32_t* list,
                    std::uint32_t count, std::uint32_t flags);
// Walks records framed with the metadata stream's tag header (tag = (byte 0 & 63) * 256 +
// byte 1, length = (byte 2 & 15) * 256 + byte 3) and reads tags 67 (a cell mask), 72 (a byte)
// and 75 (two u16); true only when all three were found and read.
bool readStreamConfigTags(const std::uint8_t* data, std::uint32_t length,
                          SettingsObjectBasedZAM* tag75, std::uint8_t* tag72,
                          SensitivityMask* tag67);
// Writes a cell mask (padded to a byte), the two u16 and the byte; false when they do not fit.
bool encodeMaskRecord(std::uint8_t* data, std::uint32_t capacity, const std::uint16_t pair[2],
                      std::uint8_t value, const SensitivityMask& mask);
