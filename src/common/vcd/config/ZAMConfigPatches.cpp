/*
 * Edits single entries of a configuration block for the version converters. A step usually looks
 * up the last entry of a tag, decodes or copies its payload, removes all entries of that tag and
 * appends the new form at the end of the block. The looked-up payload is a view into the same
 * block, so it has to be used up before the removal moves bytes. Entries are rebuilt either
 * through a typed record and the encoder, or byte by byte when the rest of the payload must stay
 * as it is.
 */
#include "common/vcd/config/ZAMConfigPatches.h"

#include <cstring>

#include "common/vcd/config/ZAMBlockEdit.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "common/vcd/config/ZAMConfigPayloadWriters.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "common/vcd/stream/VCDByteOrder.h"

namespace {

constexpr std::uint32_t kMaxOldTamperPayload = 128;  // old tamper payloads kept for patching
constexpr std::uint32_t kCameraV1Values = 28;        // tag 0: image size, extras, five u32

// Non-owning view of an entry's payload inside the block, valid until the block is edited. The
// bool test looks at the pointer and not at the length, so null data stands for a missing tag.
struct Payload {
  const std::uint8_t* data = nullptr;
  std::uint16_t length = 0;
  explicit operator bool() const { return data != nullptr; }
  C_VCDBitStreamReader reader() const { return C_VCDBitStreamReader(data, length); }
};

// The payload of the last entry of `tag` (a block's reader takes the last occurrence).
Payload lastPayload(const std::uint8_t* block, std::uint16_t tag) {
  Payload found;
  C_ZAMConfigDecoder decoder;
  if (!decoder.setBuffer(block, kZamBlockSize)) return found;
  // The loop runs on after a match so that a later entry of the same tag overwrites an earlier
  // one.
  for (; decoder.isTagValid(); decoder.nextTag()) {
    if (decoder.getTagId() != tag) continue;
    found.data = decoder.getTagStream().getData();
    found.length = decoder.getTagLength();
  }
  return found;
}

void removeTag(std::uint8_t* block, std::uint16_t tag) { removeConfigTags(block, kZamBlockSize, &tag, 1); }

// Encodes one entry with write(encoder) and appends it to the block.
template <typename Write>
bool appendEncoded(std::uint8_t* block, Write&& write) {
  // The entry is built outside the block, so a failing write leaves the block untouched. The
  // encoder puts a version first; the 0 given here is a filler that is skipped when the entry is
  // appended.
  std::uint8_t scratch[kZamBlockSize];
  C_ZAMConfigEncoder encoder(scratch, sizeof scratch);
  if (!encoder.beginConfiguration(0) || !write(encoder)) return false;
  const std::uint32_t length = encoder.getStream()->getLength();
  return appendConfigEntry(block, kZamBlockSize, scratch + kZamVersionSize,
                           length - static_cast<std::uint32_t>(kZamVersionSize));
}

// Removes every entry of `tag` and appends the new payload.
bool replaceEntry(std::uint8_t* block, std::uint16_t tag, const std::uint8_t* payload,
                  std::uint16_t length) {
  // The payload must lie outside the block, because the removal edits the block before the payload
  // is read.
  removeTag(block, tag);
  return zamAppendEntry(block, tag, payload, length);
}

// The mask laid onto another grid: cells inside the old grid keep their bit, the others are set.
SensitivityMask onGrid(const SensitivityMask& old, const std::uint8_t (&grid)[6]) {
  // Cells are matched by column and row index, not by pixel position. Going from 18 x 15 to 20 x
  // 16, cell (17, 14) keeps its bit while (18, 0) and (0, 15) are set; old cells beyond the new
  // grid are dropped. The callers check the cell count beforehand.
  SensitivityMask mask;
  mask.setHeader(grid);
  for (unsigned y = 0; y < mask.rows; ++y) {
    for (unsigned x = 0; x < mask.columns; ++x) {
      mask.setCell(x, y, x < old.columns && y < old.rows ? old.getCell(x, y) : true);
    }
  }
  return mask;
}

}  // namespace

bool zamAppendEntry(std::uint8_t* block, std::uint16_t tag, const std::uint8_t* payload,
                    std::uint16_t length) {
  // Header and payload are put together here first; the length test below keeps the copy inside
  // this buffer, while appendConfigEntry decides whether the entry fits the block. With length 0
  // the payload is not read.
  std::uint8_t entry[kZamEntryHeaderSize + kZamBlockSize];
  if (length > kZamBlockSize) return false;
  vcdStoreU16(entry, tag);
  vcdStoreU16(entry + 2, length);
  if (length) std::memcpy(entry + kZamEntryHeaderSize, payload, length);
  return appendConfigEntry(block, kZamBlockSize, entry, kZamEntryHeaderSize + length);
}

// The record is decoded completely before tag 0 is removed, so an unreadable entry leaves the
// block unchanged.
bool zamPatchCameraToTag36(std::uint8_t* block) {
  const Payload old = lastPayload(block, zamtag::CameraParametersV1);
  if (!old) return false;
  C_VCDBitStreamReader reader = old.reader();
  ZamCameraParameters camera;
  if (!decodeZamCameraParametersV1(reader, camera)) return false;
  removeTag(block, zamtag::CameraParametersV1);
  return appendEncoded(block, [&](C_ZAMConfigEncoder& e) { return e.encodeCameraParameters(camera); });
}

// Collects everything in one pass, since tag 1 does not carry its own grid size. When several
// entries supply a grid, the last one in block order that is long enough counts.
bool zamPatchTamperToTag18(std::uint8_t* block) {
  std::uint8_t old[kMaxOldTamperPayload];
  std::uint16_t oldLength = 0;
  bool haveOld = false;
  bool haveGrid = false;
  bool have18 = false;
  std::uint8_t grid[2] = {0, 0};  // columns and rows of the mask that tag 1's cells belong to

  C_ZAMConfigDecoder decoder;
  if (decoder.setBuffer(block, kZamBlockSize)) {
    for (; decoder.isTagValid(); decoder.nextTag()) {
      const std::uint8_t* p = decoder.getTagStream().getData();
      const std::uint16_t length = decoder.getTagLength();
      switch (decoder.getTagId()) {
        case zamtag::CameraParametersV1:  // the mask header follows 28 bytes of camera values
          if (length >= 30) {
            grid[0] = p[28];
            grid[1] = p[29];
            haveGrid = true;
          }
          break;
        case zamtag::SettingsBlockBasedVMD:  // the mask header follows 9 bytes of settings
          if (length >= 11) {
            grid[0] = p[9];
            grid[1] = p[10];
            haveGrid = true;
          }
          break;
        case zamtag::TamperSettingsOld:
          // The last tag 1 decides: if it is longer than the buffer, an earlier one that did fit
          // is discarded too.
          haveOld = length <= sizeof old;
          if (haveOld) {
            std::memcpy(old, p, length);
            oldLength = length;
          }
          break;
        case zamtag::TamperSettings: have18 = true; break;
        default: break;
      }
    }
  }

  // Runs before the checks below, so tag 1 is gone even when the function then returns false.
  removeTag(block, zamtag::TamperSettingsOld);
  if (have18) return true;
  if (!haveOld || !haveGrid || oldLength == 0) return false;
  // The new fields go behind the tamper head: count, check entries, first and second setting.
  const std::uint32_t head = 1u + old[0] + 3u;
  // Guards the copies below against a count byte that claims more than the payload holds. With
  // count 2 the head is 1 + 2 + 3 = 6 bytes; an old payload of 20 bytes becomes 23: bytes 0 to 5
  // unchanged, three new ones at 6 to 8, then the remaining 14.
  if (oldLength < head) return false;
  std::uint8_t payload[kMaxOldTamperPayload + 3];
  std::memcpy(payload, old, head);
  payload[head] = 50;  // third setting
  payload[head + 1] = grid[0];
  payload[head + 2] = grid[1];
  std::memcpy(payload + head + 3, old + head, oldLength - head);
  return zamAppendEntry(block, zamtag::TamperSettings, payload,
                        static_cast<std::uint16_t>(oldLength + 3));
}

bool zamPatchTamperTwoChecks(std::uint8_t* block) {
  const Payload old = lastPayload(block, zamtag::TamperSettings);
  // Two bytes are the minimum, for the count and the first check entry; the upper limit leaves
  // room for the one byte that is inserted.
  if (!old || old.length > kMaxOldTamperPayload || old.length < 2) return false;
  if (old.data[0] == 2) return true;
  // A payload 1, a, b, c becomes 2, a, 0, b, c: everything after the first check entry moves back
  // by one byte.
  std::uint8_t payload[kMaxOldTamperPayload + 1];
  payload[0] = 2;
  payload[1] = old.data[1];
  payload[2] = 0;
  std::memcpy(payload + 3, old.data + 2, old.length - 2u);
  return replaceEntry(block, zamtag::TamperSettings, payload, static_cast<std::uint16_t>(old.length + 1));
}

bool zamPatchTamperCheckFlags(std::uint8_t* block, std::uint8_t* derived) {
  const Payload old = lastPayload(block, zamtag::TamperSettings);
  if (!old || old.length > kMaxOldTamperPayload || old.length < 2) return false;
  std::uint8_t payload[kMaxOldTamperPayload];
  std::memcpy(payload, old.data, old.length);
  // Must be computed before the bits are added below. An old entry 0x05 gives derived 0x83 and a
  // new entry 0x7F; taken from the new entry, derived would be 0xFB. A null derived is allowed.
  if (derived) *derived = static_cast<std::uint8_t>((payload[1] & 0xFB) | 0x82);
  payload[1] |= 0x7A;
  return replaceEntry(block, zamtag::TamperSettings, payload, old.length);
}

bool zamPatchTamperFullGrid(std::uint8_t* block) {
  const Payload old = lastPayload(block, zamtag::TamperSettings);
  if (!old) return false;
  C_VCDBitStreamReader reader = old.reader();
  ZamTamperSettings tamper;
  if (!decodeZamTamper18(reader, tamper)) return false;
  // Only the mask is replaced; the other tamper settings go from the decoded record into the new
  // entry. The grid has 320 cells and covers 160 x 128 pixels, from (8, 8) up to (168, 136).
  SensitivityMask& mask = tamper.mask;
  mask.columns = kZamGrid20x16[0];
  mask.rows = kZamGrid20x16[1];
  mask.cellWidth = kZamGrid20x16[2];
  mask.cellHeight = kZamGrid20x16[3];
  mask.offsetX = kZamGrid20x16[4];
  mask.offsetY = kZamGrid20x16[5];
  mask.fill(true);
  removeTag(block, zamtag::TamperSettings);
  return appendEncoded(block, [&](C_ZAMConfigEncoder& e) { return e.encodeTag18(tamper); });
}

bool zamPatchMasksToGrid(std::uint8_t* block, const std::uint8_t (&grid)[6], bool withTamper) {
  // The product must stay below the limit; a grid that reaches it exactly is refused as well.
  if (static_cast<unsigned>(grid[0]) * grid[1] >= kZamMaskMaxCells) return false;
  SettingsBlockBasedVMD vmd;
  ZamTamperSettings tamper;
  const Payload oldVmd = lastPayload(block, zamtag::SettingsBlockBasedVMD);
  // Without withTamper this stays empty, so the tag 18 branches below are skipped and that entry
  // is left alone.
  const Payload oldTamper = withTamper ? lastPayload(block, zamtag::TamperSettings) : Payload{};
  if (oldVmd) {
    C_VCDBitStreamReader reader = oldVmd.reader();
    if (!decodeZamSettingsBlockBasedVMD(reader, vmd)) return false;
  }
  if (oldTamper) {
    C_VCDBitStreamReader reader = oldTamper.reader();
    if (!decodeZamTamper18(reader, tamper)) return false;
  }
  const std::uint16_t tags[] = {zamtag::SettingsBlockBasedVMD, zamtag::TamperSettings};
  // Both masks have been decoded by now, so an unreadable one fails before anything is removed.
  // The count 1 selects only the first array element, which therefore has to be tag 8.
  removeConfigTags(block, kZamBlockSize, tags, withTamper ? 2 : 1);
  bool ok = true;
  if (oldVmd) {
    vmd.mask = onGrid(vmd.mask, grid);
    ok = appendEncoded(block, [&](C_ZAMConfigEncoder& e) { return e.encodeSettingsBlockBasedVMD(vmd); });
  }
  if (oldTamper) {
    tamper.mask = onGrid(tamper.mask, grid);
    // The append stands before ok in the condition, so the tamper entry is written back even if
    // the tag 8 entry failed.
    ok = appendEncoded(block, [&](C_ZAMConfigEncoder& e) { return e.encodeTag18(tamper); }) && ok;
  }
  return ok;
}

bool zamPatchCameraMaskToGrid(std::uint8_t* block, const std::uint8_t (&grid)[6]) {
  if (static_cast<unsigned>(grid[0]) * grid[1] >= kZamMaskMaxCells) return false;
  const Payload old = lastPayload(block, zamtag::CameraParametersV1);
  if (!old) return true;
  if (old.length < kCameraV1Values) return false;
  // The mask starts behind the 28 value bytes, which are copied and never decoded.
  C_VCDBitStreamReader reader(old.data + kCameraV1Values, old.length - kCameraV1Values);
  SensitivityMask mask;
  if (!decodeZamSensitivityMask(reader, mask)) return false;

  std::uint8_t payload[kZamBlockSize];
  std::memcpy(payload, old.data, kCameraV1Values);
  C_VCDBitStreamWriter writer(payload + kCameraV1Values, sizeof payload - kCameraV1Values);
  // The mask is padded to a whole byte before its length is taken, because an entry's length
  // counts bytes.
  if (!encodeZamSensitivityMask(writer, onGrid(mask, grid)) || !writer.alignToByte(false)) return false;
  return replaceEntry(block, zamtag::CameraParametersV1, payload,
                      static_cast<std::uint16_t>(kCameraV1Values + writer.getLength()));
}

bool zamPatchAnalysisFlagsToSixBytes(std::uint8_t* block) {
  const Payload old = lastPayload(block, zamtag::AnalysisFlags);
  if (!old) return false;
  C_VCDBitStreamReader reader = old.reader();
  ZamAnalysisFlags flags;
  if (!decodeZamAnalysisFlags(reader, flags)) return false;
  // encodeTag9 writes the second and third extra bytes only if the second is marked present, so
  // the flags are set before encoding. Values the old entry lacked are taken as they stand in the
  // decoded record.
  flags.hasFirstExtra = flags.hasSecondExtra = flags.hasThirdExtra = 1;
  removeTag(block, zamtag::AnalysisFlags);
  return appendEncoded(block, [&](C_ZAMConfigEncoder& e) { return e.encodeTag9(flags); });
}

bool zamMoveSharedTagsToScriptBlock(C_ZAMSplitConfig& split, std::uint32_t scriptVersion) {
  C_ZAMContainer& script = split.container(C_ZAMSplitConfig::kRuleScript);
  if (script.isEmpty()) return true;
  script.setVersion(scriptVersion);
  const std::uint16_t tags[] = {zamtag::CameraParametersV1, zamtag::HSVHistogramSettings};
  // The script block's own copies are dropped first, so a tag that the analysis block lacks ends
  // up missing here too. The analysis block is only read and keeps its entries.
  removeConfigTags(script.getBlock(), kZamBlockSize, tags, 2);
  return copyConfigTags(script.getBlock(), kZamBlockSize, split.getBlock(C_ZAMSplitConfig::kAnalysis),
                        kZamBlockSize, tags, 2);
}
