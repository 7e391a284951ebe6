/*
 * Checks a split configuration against one version's tag table and repairs it in place. A check
 * resolves the configuration to its split form, then adapts the analysis block to the capability
 * flags, drops or shortens entries that the table refuses, fills in required tags and levels
 * shared tags between the two blocks, and at last tests that the entries can be read. Each stage
 * relies on the edits of the one before it, and the first failing stage ends the check. The
 * capability flags are state of the checker, so setDeviceCapabilities has to run before the check
 * that should use them.
 */
#include "common/vcd/config/ZAMConfigChecker.h"

#include <cstring>

#include "common/util/VCDAlloc.h"
#include "common/vcd/config/ZAMBlockEdit.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "common/vcd/config/ZAMConfigEncoder.h"
#include "common/vcd/config/ZAMEntryReader.h"
#include "common/vcd/config/ZAMSplitConfig.h"

namespace {

constexpr int kTraceErrors = 0;
constexpr int kTraceRepairs = 70;
constexpr std::uint32_t kMaxRecorded = 15;      // removals and shortenings recorded per block
constexpr unsigned kMaxFillAttempts = 3;        // appends of a missing required tag
constexpr std::uint32_t kWorkBlockSize = 256;   // block that re-encoded entries are built in
// A required tag counts as allowed even without the analysis flag. Otherwise its entry would be
// removed and then replaced by the default, losing the configured value.
constexpr std::uint32_t kAnalysisAllowed = kZamCheckShared | kZamCheckAnalysis | kZamCheckRequired;
constexpr std::uint32_t kScriptAllowed = kZamCheckShared | kZamCheckScript | kZamCheckScriptLookup;

// The whole entry (header included) of the first occurrence of `tag`, or null.
const std::uint8_t* findEntry(const std::uint8_t* block, std::uint16_t tag, std::uint16_t* length) {
  const std::uint8_t* payload = nullptr;
  if (!findConfigTag(block, kZamBlockSize, tag, &payload, length)) return nullptr;
  // Steps back from the payload to the header, so that the result can be appended to another block
  // as a whole entry.
  return payload - kZamEntryHeaderSize;
}

}  // namespace

C_ZAMConfigChecker::C_ZAMConfigChecker(std::uint32_t version, const ZAMCheckerTableEntry* table,
                                       std::uint32_t count, std::uint16_t capabilityMask)
    : m_capabilityMask(capabilityMask), m_table(table), m_count(count), m_version(version) {
  if (m_count == 0 && m_table) {
    while (m_table[m_count].flags != 0) ++m_count;
  }
}

const ZAMCheckerTableEntry* C_ZAMConfigChecker::findEntry(std::uint16_t tag) const {
  for (std::uint32_t i = 0; i < m_count; ++i) {
    if (m_table[i].tag == tag) return &m_table[i];
  }
  return nullptr;
}

bool C_ZAMConfigChecker::hasTag31() const { return findEntry(zamtag::DeviceCapabilities) != nullptr; }

bool C_ZAMConfigChecker::setDeviceCapabilities(std::uint32_t capabilities) {
  if (!hasTag31()) return true;
  // The upper half selects and the lower half gives the value: 0x00030001 selects flags 1 and 2,
  // sets flag 1, clears flag 2 and leaves flags 3 to 5 as they were.
  for (unsigned i = 0; i < 5; ++i) {
    if (capabilities & (1u << (16 + i))) m_capabilities.set(i + 1, (capabilities >> i) & 1u);
  }
  return true;
}

// Brings tags 9 and 31 into line with m_capabilities. The walk merely notes what must change; the
// old entries are then removed and newly encoded ones copied in, because editing during the walk
// would move the bytes under the decoder.
bool C_ZAMConfigChecker::checkDeviceCapabilities(std::uint8_t* block) {
  struct Rewrite {
    std::uint16_t tag;
    ZamAnalysisFlags flags;
  };
  Rewrite rewrites[2];
  unsigned scheduled = 0;
  bool has31 = false;

  C_ZAMConfigDecoder decoder;
  if (decoder.setBuffer(block, kZamBlockSize)) {
    for (; decoder.isTagValid(); decoder.nextTag()) {
      const std::uint16_t tag = decoder.getTagId();
      if (tag == zamtag::AnalysisFlags) {
        ZamAnalysisFlags flags;
        // Bit 0x20 may stay set only while capability flag 1 is set. A tag 9 entry that cannot be
        // decoded is left alone here.
        if (decoder.decodeTag9(flags) && !m_capabilities.get(1) && (flags.flags & 0x20)) {
          flags.flags &= ~0x20;
          // There is room for one rewrite of each of the two tags. A third one, as repeated
          // entries can cause, fails the check before the block has been edited.
          if (scheduled == 2) return false;
          rewrites[scheduled++] = {tag, flags};
        }
      } else if (tag == zamtag::DeviceCapabilities) {
        has31 = true;
        ZamDeviceCapabilities present = {{kZamInitialCapabilityWord0, 0, 0, 0}};
        decoder.decodeTag31(present);
        if (std::memcmp(present.words, m_capabilities.words, sizeof present.words) != 0) {
          if (scheduled == 2) return false;
          rewrites[scheduled++] = {tag, {}};
        }
      }
    }
  }

  std::uint16_t tags[2];
  for (unsigned i = 0; i < scheduled; ++i) tags[i] = rewrites[i].tag;
  removeConfigTags(block, kZamBlockSize, tags, scheduled);
  // A block without tag 31 stands for flags 1 and 2 both being set, as they are initially. If the
  // device has switched either of them off, the tag has to be added to say so.
  if (!has31 && !(m_capabilities.get(1) && m_capabilities.get(2))) {
    if (scheduled == 2) return false;
    rewrites[scheduled++] = {zamtag::DeviceCapabilities, {}};
  }

  for (unsigned i = 0; i < scheduled; ++i) {
    // Each entry is built in a small configuration of its own, from which copyConfigTags takes
    // just the tag named. The old entry is already gone at this point, so the copy does not end up
    // beside it.
    std::uint8_t work[kWorkBlockSize] = {};
    C_ZAMConfigEncoder encoder(work, sizeof work);
    const bool encoded = encoder.beginConfiguration(0) &&
                         (rewrites[i].tag == zamtag::AnalysisFlags
                              ? encoder.encodeTag9(rewrites[i].flags)
                              : encoder.encodeTag31(m_capabilities)) &&
                         encoder.endConfiguration();
    if (!encoded || !copyConfigTags(block, kZamBlockSize, work, encoder.getStream()->getLength(),
                                    &rewrites[i].tag, 1)) {
      return false;
    }
  }
  return true;
}

// Collects the removals and shortenings during the walk and applies them afterwards, so that the
// decoder never walks over a block that is being changed.
bool C_ZAMConfigChecker::checkAllowedTags(std::uint8_t* block, std::uint32_t allowedFlags) {
  std::uint16_t removals[kMaxRecorded];
  ZamTagLength shortenings[kMaxRecorded];
  std::uint32_t removeCount = 0;
  std::uint32_t shortenCount = 0;

  C_ZAMConfigDecoder decoder;
  if (decoder.setBuffer(block, kZamBlockSize)) {
    for (; decoder.isTagValid(); decoder.nextTag()) {
      const std::uint16_t tag = decoder.getTagId();
      const std::uint16_t length = decoder.getTagLength();
      const ZAMCheckerTableEntry* entry = findEntry(tag);
      // A tag is unexpected when the table does not list it or lists it without one of the allowed
      // flags. With an empty table, unlisted tags are accepted.
      if ((!entry && m_count != 0) || (entry && !(entry->flags & allowedFlags))) {
        if (traceEnabled(kTraceRepairs)) tracePrintf("found unexpected tag %02x\n", tag);
        // The count goes on past the end of the array, so that the test after the loop notices the
        // surplus: 15 removals are carried out, 16 fail the check with this block unedited by this
        // step.
        if (removeCount < kMaxRecorded) removals[removeCount] = tag;
        ++removeCount;
      } else if (entry && (entry->flags & kZamCheckSize) && length != entry->size) {
        if (traceEnabled(kTraceRepairs)) {
          tracePrintf("size of tag %02x must be %d instead of %d\n", tag,
                      static_cast<int>(entry->size), static_cast<int>(length));
        }
        // Too long can be cut, too short cannot be completed: with a size of 8, a payload of 12
        // bytes is shortened to 8 and one of 6 is removed. If the removed tag is required,
        // fillRequiredAndShared then puts in the default.
        if (length > entry->size) {
          if (shortenCount < kMaxRecorded) {
            shortenings[shortenCount] = {tag, static_cast<std::uint16_t>(entry->size)};
          }
          ++shortenCount;
        } else {
          if (removeCount < kMaxRecorded) removals[removeCount] = tag;
          ++removeCount;
        }
      }
    }
  }

  if (removeCount > kMaxRecorded || shortenCount > kMaxRecorded) {
    if (traceEnabled(kTraceRepairs)) {
      tracePrintf("Too many tags: numRemoveTags - %d, numShortenTags - %d\n",
                  static_cast<int>(removeCount), static_cast<int>(shortenCount));
    }
    return false;
  }
  removeConfigTags(block, kZamBlockSize, removals, removeCount);
  resizeConfigTags(block, kZamBlockSize, shortenings, shortenCount);
  return true;
}

// Works through the table one entry at a time: first the analysis block gets the tag if it is
// required, then the script block is compared with it if the tag is shared. For a missing tag that
// is both, the default therefore wins over the script block's copy.
bool C_ZAMConfigChecker::fillRequiredAndShared(std::uint8_t* block0, std::uint8_t* block1,
                                               bool scriptTakesPart) {
  for (std::uint32_t i = 0; i < m_count; ++i) {
    const ZAMCheckerTableEntry& entry = m_table[i];
    const std::uint16_t tag = static_cast<std::uint16_t>(entry.tag);
    const std::uint8_t* in0 = nullptr;
    std::uint16_t length0 = 0;
    // Searching again after each append confirms that it worked and yields the entry's place
    // inside the block. Three appends are tried; if the fourth search still finds nothing, the
    // check fails. Tags that are not required leave after one round.
    for (unsigned attempt = 1;; ++attempt) {
      if (entry.flags & (kZamCheckShared | kZamCheckRequired)) in0 = ::findEntry(block0, tag, &length0);
      if (!(entry.flags & kZamCheckRequired) || in0) break;
      if (attempt > kMaxFillAttempts) {
        if (traceEnabled(kTraceRepairs)) tracePrintf("error patching of tag failed %02x\n", tag);
        return false;
      }
      if (traceEnabled(kTraceRepairs)) tracePrintf("filled in missing tag %02x\n", tag);
      appendDefaultEntry(block0, kZamBlockSize, entry.defaultEntry);
    }

    const std::uint8_t* in1 = nullptr;
    std::uint16_t length1 = 0;
    if (entry.flags & (kZamCheckShared | kZamCheckScriptLookup)) in1 = ::findEntry(block1, tag, &length1);
    if (!scriptTakesPart || !(entry.flags & kZamCheckShared)) continue;

    // A failed append of a shared tag is left to the next check.
    if (in0 && !in1) {
      if (traceEnabled(kTraceRepairs)) tracePrintf("copied missing shared tag %02x\n", tag);
      appendConfigEntry(block1, kZamBlockSize, in0, length0 + kZamEntryHeaderSize);
    } else if (in1 && !in0) {
      if (traceEnabled(kTraceRepairs)) tracePrintf("copied missing shared tag %02x\n", tag);
      appendConfigEntry(block0, kZamBlockSize, in1, length1 + kZamEntryHeaderSize);
    } else if (in0 && in1 &&
               (length0 != length1 ||
                std::memcmp(in0 + kZamEntryHeaderSize, in1 + kZamEntryHeaderSize, length0) != 0)) {
      if (traceEnabled(kTraceRepairs)) tracePrintf("overwrote differing shared tag %02x\n", tag);
      // Removing from the script block leaves in0 valid, since it points into the analysis block.
      removeConfigTags(block1, kZamBlockSize, &tag, 1);
      appendConfigEntry(block1, kZamBlockSize, in0, length0 + kZamEntryHeaderSize);
    }
  }
  return true;
}

bool C_ZAMConfigChecker::checkSplit(C_ZAMSplitConfig& split) {
  std::uint8_t* block0 = split.getBlock(C_ZAMSplitConfig::kAnalysis);
  std::uint8_t* block1 = split.getBlock(C_ZAMSplitConfig::kRuleScript);

  if (hasTag31() && !checkDeviceCapabilities(block0)) {
    if (traceEnabled(kTraceErrors)) tracePuts("checkDeviceCapabilities failed\n");
    return false;
  }
  if (!checkAllowedTags(block0, kAnalysisAllowed)) return false;

  static constexpr std::uint8_t kNoEntry[kZamEntryHeaderSize] = {};
  // The script block takes part only if its container is not empty and the version is followed by
  // something other than an all-zero header, which would be the end entry. A block without entries
  // is thus not filled with shared tags.
  const bool scriptTakesPart = !split.container(C_ZAMSplitConfig::kRuleScript).isEmpty() &&
                               std::memcmp(block1 + kZamVersionSize, kNoEntry, sizeof kNoEntry) != 0;
  if (scriptTakesPart && !checkAllowedTags(block1, kScriptAllowed)) return false;

  if (!fillRequiredAndShared(block0, block1, scriptTakesPart)) return false;
  // A block passes only with entries that their readers accept.
  std::uint16_t unreadable = 0;
  if (!zamBlockReadable(block0, kZamBlockSize, &unreadable) ||
      (scriptTakesPart && !zamBlockReadable(block1, kZamBlockSize, &unreadable))) {
    if (traceEnabled(kTraceErrors)) tracePrintf("tag %02x cannot be read\n", unreadable);
    return false;
  }
  return true;
}

bool C_ZAMConfigChecker::check(C_ZAMConfiguration& configuration) {
  C_ZAMSplitConfig* split = C_ZAMConfigChameleon::splitConfigOf(configuration);
  if (!split) {
    if (traceEnabled(kTraceErrors)) tracePuts("Split failed\n");
    return false;
  }
  return checkSplit(*split);
}
