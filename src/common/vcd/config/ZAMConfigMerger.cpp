/*
 * Merges groups of tags by editing a copy of the destination's split configuration and writing it
 * back once every selected group has been copied. The four public methods differ only in the flags
 * they hand to mergeGroups, which checks versions, resolves both split configurations and walks
 * the group table. copyGroup then replaces the group's entries in each container in turn.
 */
#include "common/vcd/config/ZAMConfigMerger.h"

#include <iterator>

#include "common/vcd/config/ZAMBlockEdit.h"
#include "common/vcd/config/ZAMConfigChameleon.h"
#include "common/vcd/config/ZAMSplitConfig.h"

namespace {

struct TagGroup {
  std::uint32_t flag;
  const std::uint16_t* tags;
  std::uint32_t count;
};

// The table order is the order in which the groups run; flags 5, for example, runs the entries for
// 1 and 4 and skips 2.
constexpr TagGroup kGroups[] = {
    {kZamMergeTamperSettings, kZamTamperSettingsTags, std::size(kZamTamperSettingsTags)},
    {kZamMergeTasks, kZamTaskTags, std::size(kZamTaskTags)},
    {kZamMergeGlobalSettings, kZamGlobalSettingsTags, std::size(kZamGlobalSettingsTags)},
};

// Copies one group from source into work, container by container.
bool copyGroup(C_ZAMSplitConfig& work, const C_ZAMSplitConfig& source, const TagGroup& group) {
  for (unsigned i = 0; i < C_ZAMSplitConfig::kContainerCount; ++i) {
    C_ZAMContainer& destination = work.container(i);
    const C_ZAMContainer& from = source.container(i);
    // Only a destination container with version 0 takes over the source's version; one that
    // already has a version keeps it.
    if (destination.version() == 0 && from.version() != 0) destination.setVersion(from.version());
    // Removal comes before the copy, so entries already there are not doubled and their room is
    // free for the source's entries.
    removeConfigTags(destination.getBlock(), kZamBlockSize, group.tags, group.count);
    if (!copyConfigTags(destination.getBlock(), kZamBlockSize, from.getBlock(), kZamBlockSize,
                        group.tags, group.count)) {
      return false;
    }
  }
  return true;
}

// Runs the groups selected by flags on a copy of the destination and commits it on success.
bool mergeGroups(C_ZAMConfiguration& destination, C_ZAMConfiguration& source,
                 std::uint32_t flags) {
  if (destination.getVersion() != source.getVersion()) return false;
  C_ZAMSplitConfig* to = C_ZAMConfigChameleon::splitConfigOf(destination);
  C_ZAMSplitConfig* from = C_ZAMConfigChameleon::splitConfigOf(source);
  if (!to || !from) return false;
  // The source is still read from the original blocks while work changes, so a configuration can
  // be merged into itself without losing its entries.
  C_ZAMSplitConfig work(*to);
  for (const TagGroup& group : kGroups) {
    if ((flags & group.flag) && !copyGroup(work, *from, group)) return false;
  }
  to->copyBlocks(work);
  return true;
}

}  // namespace

C_ZAMConfigMerger::~C_ZAMConfigMerger() = default;

bool C_ZAMConfigMerger::merge(C_ZAMConfiguration& destination, C_ZAMConfiguration& source,
                              std::uint32_t flags) {
  return mergeGroups(destination, source, flags);
}

bool C_ZAMConfigMerger::mergeTamperSettings(C_ZAMConfiguration& destination,
                                            C_ZAMConfiguration& source) {
  return mergeGroups(destination, source, kZamMergeTamperSettings);
}

bool C_ZAMConfigMerger::mergeTasks(C_ZAMConfiguration& destination, C_ZAMConfiguration& source) {
  return mergeGroups(destination, source, kZamMergeTasks);
}

bool C_ZAMConfigMerger::mergeGlobalSettings(C_ZAMConfiguration& destination,
                                            C_ZAMConfiguration& source) {
  return mergeGroups(destination, source, kZamMergeGlobalSettings);
}
