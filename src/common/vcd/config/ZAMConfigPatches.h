// Patch steps of the version converters. Each works on one container's 2028-byte block in
// place: it reads the tag with the configuration decoder, edits the block and appends the
// re-encoded entry. All return false when the tag they need is missing or unreadable, or when
// the new entry does not fit; the block may then be partly changed, so converters run on a
// copy of the configuration (the conversion graph commits only a whole successful conversion).
#pragma once

#include <cstdint>

class C_ZAMSplitConfig;

// Tag 0 (camera parameters, old layout) becomes tag 36.
bool zamPatchCameraToTag36(std::uint8_t* block);
// Old tamper tag 1 becomes tag 18: the tamper head, then the third setting 50 and the mask's
// columns and rows taken from tag 0 or tag 8, then the cell bits. A present tag 18 wins (tag 1
// is dropped).
bool zamPatchTamperToTag18(std::uint8_t* block);
// Tag 18 gets two check entries (the second 0) unless it already has two.
bool zamPatchTamperTwoChecks(std::uint8_t* block);
// Tamper check flags: the first check entry gains the bits 0x7A; `derived` receives
// (old entry & 0xFB) | 0x82.
bool zamPatchTamperCheckFlags(std::uint8_t* block, std::uint8_t* derived);
// The grid of 20 x 16 cells of 8 x 8 pixels at (8, 8) (mask header bytes).
inline constexpr std::uint8_t kZamGrid20x16[6] = {20, 16, 8, 8, 8, 8};
// Tag 18 gets the full 20 x 16 grid of 8-pixel cells at (8, 8), every cell set.
bool zamPatchTamperFullGrid(std::uint8_t* block);
// The mask of tag 0 (camera parameters, old layout) is laid onto the cell grid given by six
// mask header bytes as zamPatchMasksToGrid lays masks; the camera values stay byte for byte.
// True without tag 0; false when its mask cannot be read or the entry does not fit.
bool zamPatchCameraMaskToGrid(std::uint8_t* block, const std::uint8_t (&grid)[6]);
// The masks of tag 8 and, with `withTamper`, tag 18 (each optional) are laid onto the cell grid
// given by six mask header bytes: cells inside the old grid keep their bit, the others are set.
bool zamPatchMasksToGrid(std::uint8_t* block, const std::uint8_t (&grid)[6], bool withTamper);
// Tag 9 is rewritten with all three extra bytes (six bytes).
bool zamPatchAnalysisFlagsToSixBytes(std::uint8_t* block);
// When the rule-script block is not empty: its version becomes `scriptVersion` and its tags 0
// and 23 are replaced by those of the analysis block. True for an empty rule-script block.
bool zamMoveSharedTagsToScriptBlock(C_ZAMSplitConfig& split, std::uint32_t scriptVersion);
// Appends one entry with the given payload; false when it does not fit.
bool zamAppendEntry(std::uint8_t* block, std::uint16_t tag, const std::uint8_t* payload,
                    std::uint16_t length);
