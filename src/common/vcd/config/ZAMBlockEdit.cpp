/*
 * Edits configuration blocks in place: a version prefix, then entries of 16-bit tag, 16-bit length
 * and payload, closed by an entry whose tag and length are both zero. The block functions share
 * one walk that decides where the entries stop, so searching, appending and removing agree on the
 * end. Removing and shortening run through one compaction pass, while appending writes at the end
 * found by the walk and puts a new end entry behind it. The last two functions work outside this
 * layout: one decodes selected tags from a stream without the version prefix, the other writes a
 * single mask record.
 */
#include "common/vcd/config/ZAMBlockEdit.h"

#include <cstring>

#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/config/ZAMConfigPayloadWriters.h"
#include "common/vcd/stream/VCDBitStreamReader.h"
#include "common/vcd/stream/VCDBitStreamWriter.h"
#include "common/vcd/stream/VCDByteOrder.h"
#include "common/vcd/stream/VCDTags.h"

namespace {

// One accepted entry of a block walk.
struct Entry {
  std::uint32_t offset;  // of the header
  std::uint16_t tag;
  std::uint16_t length;  // payload bytes
  std::uint32_t size() const { return kZamEntryHeaderSize + length; }
};

// Walks the entries of a block as the decoder accepts them.
class EntryWalk {
 public:
  EntryWalk(const std::uint8_t* block, std::uint32_t capacity)
      : m_block(block), m_capacity(capacity), m_next(kZamVersionSize) {}

  // The next entry; false at the end entry, at an entry that does not fit, or at the end.
  bool next(Entry& entry) {
    // The order matters: both subtractions here and below are unsigned, so m_next must be known
    // not to exceed the capacity first.
    if (m_capacity < kZamVersionSize || m_next > m_capacity ||
        m_capacity - m_next < kZamEntryHeaderSize) {
      return false;
    }
    C_VCDBitStreamReader reader(m_block + m_next, m_capacity - m_next);
    std::uint16_t tag = 0;
    std::uint16_t length = 0;
    if (!reader.readU16(tag) || !reader.readU16(length)) return false;
    // Only tag and length both zero end the block; a tag 0 with a payload is walked like other
    // entries.
    if (tag == 0 && length == 0) return false;
    if (reader.getRemainingBytes() < length) return false;
    entry = {m_next, tag, length};
    // Advances only past an accepted entry, so after a stop m_next still points at the header that
    // ended the walk.
    m_next += entry.size();
    return true;
  }
  // The end offset once the walk has stopped.
  std::uint32_t offset() const { return m_capacity < kZamVersionSize ? 0 : m_next; }

 private:
  const std::uint8_t* m_block;
  std::uint32_t m_capacity;
  std::uint32_t m_next;
};

bool inList(std::uint16_t tag, const std::uint16_t* tags, std::uint32_t count) {
  for (std::uint32_t i = 0; i < count; ++i) {
    if (tags[i] == tag) return true;
  }
  return false;
}

void zeroTail(std::uint8_t* block, std::uint32_t capacity, std::uint32_t from) {
  if (from < capacity) std::memset(block + from, 0, capacity - from);
}

// Compacts the block: entries for which keep() gives a length are moved down with that payload
// length; returns the new end offset and zeroes everything behind it.
template <typename Keep>
std::uint32_t rebuild(std::uint8_t* block, std::uint32_t capacity, Keep&& keep) {
  // Reading and compacting share the buffer. This works because next() has already stepped past
  // the entry by its old length, and the write position never overtakes the entry being read.
  EntryWalk walk(block, capacity);
  Entry entry;
  std::uint32_t write = kZamVersionSize;
  while (walk.next(entry)) {
    int length = keep(entry);
    if (length < 0) continue;
    // A longer length is cut to the present one: growing an entry would overwrite the header of
    // the next one before it is read.
    if (length > entry.length) length = entry.length;
    const std::uint32_t kept = static_cast<std::uint32_t>(length);  // at most the entry's u16
    // Source and target can overlap once an earlier entry has shrunk or gone, hence memmove. The
    // header moves with its old length, which the next line replaces.
    std::memmove(block + write, block + entry.offset, kZamEntryHeaderSize + kept);
    vcdStoreU16(block + write + 2, static_cast<std::uint16_t>(kept));
    write += static_cast<std::uint32_t>(kZamEntryHeaderSize) + kept;
  }
  // The zeroed tail also serves as the end entry, and stale entries behind it cannot be walked
  // again.
  if (capacity >= kZamVersionSize) zeroTail(block, capacity, write);
  return write;
}

}  // namespace

// Gives the offset of the end entry, or of the first entry that does not fit; 0 when the capacity
// cannot even hold the version.
std::uint32_t zamBlockEndOffset(const std::uint8_t* block, std::uint32_t capacity) {
  EntryWalk walk(block, capacity);
  Entry entry;
  while (walk.next(entry)) {
  }
  return walk.offset();
}

// The first match wins. The payload pointer leads into the block itself, so later edits can
// invalidate it; both outputs are optional and stay untouched when the tag is absent.
bool findConfigTag(const std::uint8_t* block, std::uint32_t capacity, std::uint16_t tag,
                   const std::uint8_t** payload, std::uint16_t* length) {
  EntryWalk walk(block, capacity);
  Entry entry;
  while (walk.next(entry)) {
    if (entry.tag != tag) continue;
    if (payload) *payload = block + entry.offset + kZamEntryHeaderSize;
    if (length) *length = entry.length;
    return true;
  }
  return false;
}

bool appendConfigEntry(std::uint8_t* block, std::uint32_t capacity, const std::uint8_t* entry,
                       std::uint32_t entrySize) {
  if (!entry || capacity < kZamVersionSize) return false;
  const std::uint32_t end = zamBlockEndOffset(block, capacity);
  // The sum is formed in 64 bits so that it cannot wrap, and room for the new end entry is part of
  // the demand.
  if (entrySize > capacity || end + static_cast<std::uint64_t>(entrySize) + kZamEndEntrySize >
                                  capacity) {
    return false;
  }
  std::memmove(block + end, entry, entrySize);
  std::memset(block + end + entrySize, 0, kZamEndEntrySize);
  return true;
}

// No default counts as success. The size comes from the entry's own length field, so the caller
// must supply that many payload bytes.
bool appendDefaultEntry(std::uint8_t* block, std::uint32_t capacity, const std::uint8_t* entry) {
  if (!entry) return true;
  const std::uint32_t size = kZamEntryHeaderSize + vcdLoadU16(entry + 2);
  return appendConfigEntry(block, capacity, entry, size);
}

// Copies in source order, not list order, and adds to entries of the same tag already in the
// destination. When one does not fit, those copied before it remain.
bool copyConfigTags(std::uint8_t* destination, std::uint32_t capacity, const std::uint8_t* source,
                    std::uint32_t sourceLength, const std::uint16_t* tags, std::uint32_t count) {
  EntryWalk walk(source, sourceLength);
  Entry entry;
  while (walk.next(entry)) {
    for (std::uint32_t i = 0; i < count; ++i) {
      if (tags[i] != entry.tag) continue;
      if (!appendConfigEntry(destination, capacity, source + entry.offset, entry.size())) {
        return false;
      }
    }
  }
  return true;
}

void removeConfigTags(std::uint8_t* block, std::uint32_t capacity, const std::uint16_t* tags,
                      std::uint32_t count) {
  rebuild(block, capacity, [&](const Entry& e) {
    return inList(e.tag, tags, count) ? -1 : static_cast<int>(e.length);
  });
}

void resizeConfigTags(std::uint8_t* block, std::uint32_t capacity, const ZamTagLength* list,
                      std::uint32_t count) {
  rebuild(block, capacity, [&](const Entry& e) {
    for (std::uint32_t i = 0; i < count; ++i) {
      // The first list item for a tag decides; a length above the present one leaves the entry
      // unchanged.
      if (list[i].tag == e.tag) return static_cast<int>(list[i].length);
    }
    return static_cast<int>(e.length);
  });
}

bool extendConfigTag(std::uint8_t* block, std::uint32_t capacity, std::uint16_t tag,
                     const std::uint8_t* defaults, std::uint16_t newLength) {
  constexpr std::uint16_t kMaxLength = 60;
  if (newLength > kMaxLength || (newLength != 0 && !defaults)) return false;
  std::uint8_t work[kZamEntryHeaderSize + kMaxLength];
  vcdStoreU16(work, tag);
  vcdStoreU16(work + 2, newLength);
  // Defaults go in first and the stored payload is laid over their front. With newLength 8 and a
  // stored entry of 5 bytes, bytes 0 to 4 come from the block and 5 to 7 from the defaults.
  if (newLength != 0) std::memcpy(work + kZamEntryHeaderSize, defaults, newLength);

  // Check everything first, so that a refusal leaves the block as it was.
  EntryWalk walk(block, capacity);
  Entry entry;
  std::uint32_t removed = 0;
  while (walk.next(entry)) {
    if (entry.tag != tag) continue;
    if (entry.length > newLength) return false;
    // With several entries of the tag, each overwrites the front again, so the last one prevails
    // there; all are merged into one.
    std::memcpy(work + kZamEntryHeaderSize, block + entry.offset + kZamEntryHeaderSize,
                entry.length);
    removed += entry.size();
  }
  const std::uint32_t end = walk.offset();
  // Counts the space freed by the old entries, then needs the new payload, its header and an end
  // entry. Testing this before the removal keeps the old entries from being lost to a failed
  // append.
  if (end - removed + static_cast<std::uint32_t>(newLength) + 2 * kZamEntryHeaderSize > capacity) {
    return false;
  }
  // The merged entry is already in the work buffer, so the originals can go; it reappears at the
  // end of the block, not in its old place.
  removeConfigTags(block, capacity, &tag, 1);
  return appendConfigEntry(block, capacity, work, kZamEntryHeaderSize + newLength);
}

void markConfigTags(const std::uint8_t* block, std::uint32_t length, std::uint32_t* list,
                    std::uint32_t count, std::uint32_t flags) {
  for (std::uint32_t i = 0; i < count; ++i) {
    // The low 16 bits of a list item are the tag; flags should stay above them, or the item would
    // name another tag afterwards.
    if (findConfigTag(block, length, static_cast<std::uint16_t>(list[i] & 0xFFFF), nullptr,
                      nullptr)) {
      list[i] |= flags;
    }
  }
}

bool readStreamConfigTags(const std::uint8_t* data, std::uint32_t length,
                          SettingsObjectBasedZAM* tag75, std::uint8_t* tag72,
                          SensitivityMask* tag67) {
  bool found75 = false, found72 = false, found67 = false;
  std::uint32_t offset = 0;
  // Testing length >= 4 first keeps length - 4 from wrapping.
  while (data && length >= 4 && offset <= length - 4) {
    const std::uint8_t* header = data + offset;
    const std::uint32_t word = vcdLoadU32(header);
    const std::uint16_t tag = vcdTagHeaderId(word);
    const std::uint16_t size = static_cast<std::uint16_t>(vcdTagHeaderLength(word));
    // A truncated entry ends the scan, but what was decoded before it still counts.
    if (size > length - offset - 4) break;
    C_VCDBitStreamReader payload(header + 4, size);
    if (tag == zamtag::SettingsObjectBasedZAM && tag75) {
      // A repeated tag is decoded again, and the last attempt decides whether it counts as found.
      found75 = decodeZamSettingsObjectBasedZAM(payload, *tag75);
    } else if (tag == zamtag::Tag72 && tag72) {
      found72 = payload.readU8(*tag72);
    } else if (tag == zamtag::MasksCells && tag67) {
      found67 = decodeZamSensitivityMask(payload, *tag67);
    }
    offset += 4 + size;
  }
  // True needs all three tags, so a call that passes null for one output gets false even when the
  // others were filled.
  return found75 && found72 && found67;
}

bool encodeMaskRecord(std::uint8_t* data, std::uint32_t capacity, const std::uint16_t pair[2],
                      std::uint8_t value, const SensitivityMask& mask) {
  if (!data || !pair) return false;
  C_VCDBitStreamWriter writer(data, capacity);
  // The mask may end inside a byte; aligning puts the pair and the value on byte boundaries. A
  // failed step skips the rest, so on false the buffer may hold part of a record.
  return encodeZamSensitivityMask(writer, mask) && writer.alignToByte(false) &&
         writer.writeU16(pair[0]) && writer.writeU16(pair[1]) && writer.writeU8(value);
}
