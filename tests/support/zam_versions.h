// Helpers of the versioning tests: building blocks entry by entry, listing their entries and
// making a representative configuration of any known version.
#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/vcd/config/ZAMBlockEdit.h"
#include "common/vcd/config/ZAMCheckerTables.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMSplitConfig.h"
#include "common/vcd/stream/VCDImageFormat.h"

namespace zamtest {

// Holds its own copy of the payload, so a list of entries stays valid after the block it was read
// from is edited or gone. The defaulted equality compares tag and payload bytes, which lets two
// entry lists be compared directly.
struct Entry {
  std::uint16_t tag;
  std::vector<std::uint8_t> payload;
  bool operator==(const Entry&) const = default;
};

// The entries of a block as the decoder walks them.
inline std::vector<Entry> entriesOf(const std::uint8_t* block, std::uint32_t size = kZamBlockSize) {
  std::vector<Entry> out;
  C_ZAMConfigDecoder decoder;
  // A buffer the decoder refuses gives an empty list, the same answer as a block with no entries,
  // so an empty result alone does not show that the block was well formed.
  if (!decoder.setBuffer(block, size)) return out;
  for (; decoder.isTagValid(); decoder.nextTag()) {
    const C_VCDBitStreamReader payload = decoder.getTagStream();
    out.push_back({decoder.getTagId(),
                   std::vector<std::uint8_t>(payload.getData(), payload.getData() + decoder.getTagLength())});
  }
  return out;
}

inline std::vector<std::uint16_t> tagsOf(const std::uint8_t* block) {
  std::vector<std::uint16_t> tags;
  for (const Entry& e : entriesOf(block)) tags.push_back(e.tag);
  return tags;
}

inline bool hasTag(const std::uint8_t* block, std::uint16_t tag) {
  const std::uint8_t* payload = nullptr;
  std::uint16_t length = 0;
  return findConfigTag(block, kZamBlockSize, tag, &payload, &length);
}

// The payload of the first entry of `tag` (empty when there is none).
inline std::vector<std::uint8_t> payloadOf(const std::uint8_t* block, std::uint16_t tag) {
  // A missing tag and an entry of length 0 both come back as an empty vector. hasTag answers from
  // the lookup result and does not look at the length.
  const std::uint8_t* payload = nullptr;
  std::uint16_t length = 0;
  if (!findConfigTag(block, kZamBlockSize, tag, &payload, &length)) return {};
  return std::vector<std::uint8_t>(payload, payload + length);
}

inline std::uint32_t versionOf(const std::uint8_t* block) {
  // The version is stored high byte first: 08 00 01 02 reads as 0x08000102. The first byte is cast
  // before the shift because a value of 0x80 or more, shifted by 24 as a signed int, would not
  // fit.
  return static_cast<std::uint32_t>(block[0]) << 24 | block[1] << 16 | block[2] << 8 | block[3];
}

// Starts a block of `version` with only its end entry.
inline void startBlock(std::uint8_t* block, std::uint32_t version) {
  // The caller must provide kZamBlockSize writable bytes. Clearing all of them first keeps entries
  // of an earlier configuration from lingering behind the new end entry.
  std::memset(block, 0, kZamBlockSize);
  C_ZAMConfigEncoder encoder(block, kZamBlockSize);
  encoder.beginConfiguration(version);
  encoder.endConfiguration();
}

inline bool appendEntry(std::uint8_t* block, std::uint16_t tag, const std::vector<std::uint8_t>& payload) {
  // The entry header is tag, then payload length, both high byte first: tag 36 with three payload
  // bytes starts 00 24 00 03. The length field has 16 bits, so a payload must stay below 65536
  // bytes.
  std::vector<std::uint8_t> entry = {static_cast<std::uint8_t>(tag >> 8), static_cast<std::uint8_t>(tag),
                                     static_cast<std::uint8_t>(payload.size() >> 8),
                                     static_cast<std::uint8_t>(payload.size())};
  entry.insert(entry.end(), payload.begin(), payload.end());
  return appendConfigEntry(block, kZamBlockSize, entry.data(), static_cast<std::uint32_t>(entry.size()));
}

// Appends one entry written by an encoder call: write(encoder) on a scratch block.
template <typename Write>
bool appendEncoded(std::uint8_t* block, Write&& write) {
  // The encoder begins and ends a whole block, while the target already has its version and
  // entries. The entry is therefore encoded in a block of its own and only its tag and payload are
  // carried over; the scratch version 0 never reaches the target.
  std::uint8_t scratch[kZamBlockSize] = {};
  C_ZAMConfigEncoder encoder(scratch, sizeof scratch);
  if (!encoder.beginConfiguration(0) || !write(encoder) || !encoder.endConfiguration()) return false;
  const std::vector<Entry> entries = entriesOf(scratch);
  // The writer must produce exactly one entry. With none or several the answer is false and the
  // target block is left as it was.
  return entries.size() == 1 && appendEntry(block, entries[0].tag, entries[0].payload);
}

// Here n is the number of a shared default entry, not a tag: addRequiredWithoutDefault asks for
// number 12 to get its tag 24 and number 19 for tag 27.
inline void appendDefault(std::uint8_t* block, unsigned n) {
  appendDefaultEntry(block, kZamBlockSize, zamCheckerDefaultEntry(n));
}

// A cell mask over the grid of a version, every cell set except the first.
inline SensitivityMask gridMask(std::uint32_t version) {
  C_VCDImageFormat format;
  format.setConfigVersion(version);
  SensitivityMask mask;
  mask.columns = format.columns;
  mask.rows = format.rows;
  mask.cellWidth = format.cellWidth;
  mask.cellHeight = format.cellHeight;
  mask.offsetX = format.offsetX;
  mask.offsetY = format.offsetY;
  mask.fill(true);
  // Has to follow the fill, which would set the cell again. The one clear cell makes this mask
  // distinguishable from a fully set one.
  mask.setCell(0, 0, false);
  return mask;
}

inline ZamCameraParameters cameraFor(std::uint32_t version) {
  C_VCDImageFormat format;
  format.setConfigVersion(version);
  ZamCameraParameters camera;
  // Image size and mask both come from the format of the same version, so they agree with each
  // other. Change them together.
  camera.imageWidth = static_cast<std::uint16_t>(format.getWidth());
  camera.imageHeight = static_cast<std::uint16_t>(format.getHeight());
  camera.firstExtra = 100;
  camera.secondExtra = 50000;
  camera.flags = kZamCameraHasMask;
  camera.mask = gridMask(version);
  camera.tilt = 0x40000000;
  camera.cameraHeight = 0x00640000;
  camera.horizontalScale = 0x00300000;
  camera.verticalScale = 0x00280000;
  camera.trailingValues[1] = 7;
  camera.trailingValues[2] = 8;
  camera.trailingValues[3] = 9;
  return camera;
}

inline ZamTamperSettings tamperFor(std::uint32_t version) {
  ZamTamperSettings tamper;
  // Two checks are announced but only the first is given a value; the second keeps its initial
  // one. representativeConfig lowers the count to 1 for some versions and still has the 122 in
  // first place.
  tamper.head.checkCount = 2;
  tamper.head.checks[0] = 122;
  tamper.head.firstSetting = 50;
  tamper.head.secondSetting = 600;
  tamper.head.thirdSetting = 50;
  tamper.mask = gridMask(version);
  return tamper;
}

// Adds the required tags that the version's table has no default for, built for its grid.
inline void addRequiredWithoutDefault(std::uint8_t* block, std::uint32_t version) {
  const ZAMCheckerTableInfo* info = findZamCheckerTable(version);
  if (!info) return;
  C_VCDImageFormat format;
  format.setConfigVersion(version);
  for (const ZAMCheckerTableEntry& e : info->entries) {
    // The exact counterpart of the condition in representativeConfig, which handles the required
    // entries that do have a default. Between them each required entry is visited once; changing
    // one condition alone would drop or duplicate entries.
    if (!(e.flags & kZamCheckRequired) || e.defaultEntry) continue;
    switch (e.tag) {
      case 0:
        appendEncoded(block, [&](C_ZAMConfigEncoder& enc) { return enc.encodeCameraParametersV1(cameraFor(version)); });
        break;
      case 36:
        appendEncoded(block, [&](C_ZAMConfigEncoder& enc) { return enc.encodeCameraParameters(cameraFor(version)); });
        break;
      case 8: {
        SettingsBlockBasedVMD vmd;
        vmd.imageWidth = static_cast<std::uint16_t>(format.getWidth());
        vmd.imageHeight = static_cast<std::uint16_t>(format.getHeight());
        vmd.firstSetting = 90;
        vmd.secondSetting = 400;
        vmd.thirdSetting = 4;
        vmd.mask = gridMask(version);
        appendEncoded(block, [&](C_ZAMConfigEncoder& enc) { return enc.encodeSettingsBlockBasedVMD(vmd); });
        break;
      }
      case 18:
        appendEncoded(block, [&](C_ZAMConfigEncoder& enc) { return enc.encodeTag18(tamperFor(version)); });
        break;
      case 26: {
        SettingsCrowdAnalysis crowd;
        crowd.imageWidth = static_cast<std::uint16_t>(format.getWidth());
        crowd.imageHeight = static_cast<std::uint16_t>(format.getHeight());
        crowd.mask = gridMask(version);
        appendEncoded(block, [&](C_ZAMConfigEncoder& enc) { return enc.encodeSettingsCrowdAnalysis(crowd); });
        break;
      }
      // Two defaults exist for tag 9, and the size in the version's table chooses: 6 takes number
      // 17, any other size number 11.
      case 9: appendDefault(block, e.size == 6 ? 17 : 11); break;
      case 24: appendDefault(block, 12); break;
      case 27: appendDefault(block, 19); break;
      // A required tag without a case here is passed over silently, so a table that brings a new
      // one without a default needs a new case.
      default: break;
    }
  }
}

inline bool tableHasScript(std::uint32_t version) {
  const ZAMCheckerTableInfo* info = findZamCheckerTable(version);
  if (!info) return false;
  // Being listed is enough: the flags are not looked at, so an optional script entry counts as
  // well.
  for (const ZAMCheckerTableEntry& e : info->entries) {
    if (e.tag == zamtag::ScriptRecord) return true;
  }
  return false;
}

inline ZamScriptRecord plainScript(const std::string& text) {
  ZamScriptRecord script;
  script.language = 1;
  script.encoding = kZamScriptPlain;
  // The length includes the terminating zero: a text of three characters gives 4, and four bytes
  // are copied. The text and its terminator must fit into script.data, as nothing here checks it.
  script.dataLength = static_cast<std::uint16_t>(text.size() + 1);
  std::memcpy(script.data, text.c_str(), text.size() + 1);
  return script;
}

constexpr const char* kSampleScript =
    "//@Task T:1 V:0 I:1 \"object in field #1\" {\n"
    "//[1.a=;1.b=1;3.a=i:1;]\n"
    "external ObjectState #1 := true;\n"
    "external Event #1 := Appeared;\n"
    "//@}\n";

// A configuration of `version` as a device would hand it over: the required tags (the table's
// defaults and grid-built ones for the others) and, where the version keeps a rule script, a
// script block with one task. Not checked.
inline C_ZAMSplitConfig representativeConfig(std::uint32_t version) {
  C_ZAMSplitConfig split;
  std::uint8_t* block0 = split.getBlock(C_ZAMSplitConfig::kAnalysis);
  // Must come before anything is appended, since it wipes the block. Entries without a table
  // default are then added ahead of the defaults, so the order in the block can differ from the
  // table's.
  startBlock(block0, version);
  addRequiredWithoutDefault(block0, version);
  const ZAMCheckerTableInfo* info = findZamCheckerTable(version);
  if (info) {
    for (const ZAMCheckerTableEntry& e : info->entries) {
      if (!(e.flags & kZamCheckRequired) || !e.defaultEntry) continue;
      if (e.tag == zamtag::TamperSettings && (e.flags & kZamCheckSize) && e.size == 116) {
        // Blocks of these versions carry one check entry (the shared default has two).
        ZamTamperSettings tamper = tamperFor(version);
        tamper.head.checkCount = 1;
        appendEncoded(block0, [&](C_ZAMConfigEncoder& enc) { return enc.encodeTag18(tamper); });
      } else {
        appendDefaultEntry(block0, kZamBlockSize, e.defaultEntry);
      }
    }
  }
  if (tableHasScript(version)) {
    std::uint8_t* block1 = split.getBlock(C_ZAMSplitConfig::kRuleScript);
    // The script block has a fixed version of its own, independent of the version asked for.
    // Without a script entry in the table this second block is not touched.
    startBlock(block1, 0x08000102);
    appendEncoded(block1, [](C_ZAMConfigEncoder& enc) { return enc.encodeScriptTag(plainScript(kSampleScript)); });
  }
  return split;
}

}  // namespace zamtest
