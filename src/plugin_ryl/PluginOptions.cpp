// The plug-in object's named options that the host sets.
#include <cstring>
#include <string>

#include "common/controls/ColorScheme.h"
#include "common/util/TranslationCatalogue.h"
#include "common/forensic_search/ForensicSearch.h"
#include "plugin_ryl/OptionText.h"
#include "plugin_ryl/Plugin.h"

namespace Ryl {

namespace {

constexpr int kOptionTaken = 0;
constexpr int kOptionRefused = -1;
// The "intercom" value: the channel's handle as eight hexadecimal digits.
constexpr std::size_t kIntercomDigits = 8;
// The part of a "popupPosition" value that is read.
constexpr std::size_t kPopupPositionRead = 1022;

// Options that only the host may set: a configuration block cannot move the intercom channel,
// the property panel, the style file, the language or the forensic search.
bool isHostOnlyOption(const char* name) {
  static constexpr const char* kHostOnly[] = {"intercom", "propertyPanel", "stylepath", "language", "forensicMode"};
  for (const char* hostOnly : kHostOnly) {
    if (std::strcmp(name, hostOnly) == 0) return true;
  }
  return false;
}

// The comparison is exact, so "True", "1" and an empty value all count as false.
bool isTrue(const char* value) { return std::strcmp(value, "true") == 0; }

// The result depends on the catalogue's text, so option values compared with it must be in the
// interface language.
std::string translated(const char* context, const char16_t* text) { return cstring(tr(context, text)).c_str(); }

}  // namespace

// A null name is refused, while a null value is treated as empty so that the handlers can compare
// it without a check. The intercom option branches off before the main lock is taken, because it
// has to release that lock midway.
int Plugin::setOption(const char* name, const char* value) {
  if (name == nullptr) return kOptionRefused;
  if (value == nullptr) value = "";
  if (std::strcmp(name, "intercom") == 0) return setIntercomOption(value);
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "setOption %s %s start", name, value);
  return setOptionLocked(name, value, false);
}

// Runs with the main lock already held by the caller. Names are matched exactly and an unknown one
// is refused; fromBlock marks options that come from a configuration block, which may not touch
// the host-only ones.
int Plugin::setOptionLocked(const char* name, const char* value, bool fromBlock) {
  if (fromBlock && isHostOnlyOption(name)) return kOptionRefused;
  if (std::strcmp(name, "clickMode") == 0) {
    // Only the mode is filled in; the other fields go to the display value-initialised.
    C_VCDDomeInfo dome{};
    dome.mode = isTrue(value) ? kDomeClickMode : 0;
    m_display->setDomeInfo(dome);
    return kOptionTaken;
  }
  if (std::strcmp(name, "replayMode") == 0) {
    m_display->setReplay(isTrue(value));
    return kOptionTaken;
  }
  if (std::strcmp(name, "imageUrl") == 0) {
    m_ui.setImageUrl(cstring(value));
    return kOptionTaken;
  }
  if (std::strcmp(name, "forensicMode") == 0) return setForensicMode(value);
  if (std::strcmp(name, "propertyPanel") == 0) return setPropertyPanel(value);
  if (std::strcmp(name, "popupPosition") == 0) return setPopupPosition(value);
  if (std::strcmp(name, "applyOnClose") == 0) {
    // The value is ignored: naming the option is enough to trigger the call.
    m_ui.applyOnClose();
    return kOptionTaken;
  }
  if (std::strcmp(name, "language") == 0) return m_ui.setLanguage(cstring(value)) ? kOptionTaken : kOptionRefused;
  if (std::strcmp(name, "tabpage") == 0) return setTabPage(value);
  if (std::strcmp(name, "searchMode") == 0) return setSearchMode(value);
  if (std::strcmp(name, "mergenames") == 0) return setMergeNames(value);
  if (std::strcmp(name, "mergemask") == 0) {
    // Text that does not scan leaves the former mask in place. The "mergenames" option writes the
    // same member, so the later of the two wins.
    const std::optional<std::uint32_t> mask = scanHexWord(value);
    if (!mask) return kOptionRefused;
    m_mergeMask = *mask;
    return kOptionTaken;
  }
  if (std::strcmp(name, "searchlayer") == 0) {
    const std::optional<std::int32_t> layer = scanDecimal(value);
    if (!layer) return kOptionRefused;
    m_searchLayer = *layer;
    return kOptionTaken;
  }
  if (std::strcmp(name, "configMode") == 0) {
    m_ui.setConfigMode(isTrue(value));
    return kOptionTaken;
  }
  if (std::strcmp(name, "stylepath") == 0) {
    // The interface fonts follow the style's font slots.
    ColorScheme::instance()->loadStyleFile(value);
    m_ui.updateFonts();
    return kOptionTaken;
  }
  return kOptionRefused;
}

// Works in three steps: take the old channel out under the main lock, leave it without the lock,
// then attach the new one under the lock again. The old channel is gone even when the new value is
// refused.
int Plugin::setIntercomOption(const char* value) {
  PluginComObjectIfc* previous = nullptr;
  {
    CriticalSectionLock lock(m_mainLock);
    RYL_TRACE(m_log, "setOption intercom %s start", value);
    previous = m_intercom;
    m_intercom = nullptr;
  }
  // Leaving a channel may wait for a delivery to this object, which takes the main lock.
  if (previous != nullptr) {
    // The listener is removed while the reference is still held; releasing first could destroy the
    // channel before this call.
    previous->removeListener(this);
    previous->Release();
  }
  // A value shorter than eight characters, such as an empty one, only detaches and counts as
  // success.
  if (std::strlen(value) < kIntercomDigits) return kOptionTaken;
  PluginComObjectIfc* channel = acquirePluginComObject(OptionValue(value).toPointer());
  if (channel == nullptr) return kOptionRefused;
  CriticalSectionLock lock(m_mainLock);
  // The lock was free while the old channel was left and the new one acquired, so the member has
  // to be checked again. Overwriting it would lose the other channel's reference.
  if (m_intercom != nullptr) {
    // Another call attached a channel meanwhile; that one stays.
    channel->Release();
    return kOptionRefused;
  }
  // The member takes over the acquired reference, which the next intercom call releases. It is set
  // before the update is signalled.
  m_intercom = channel;
  const Effect reset;
  signalUpdateConfigTag(&reset);
  return kOptionTaken;
}

// Any value but "true" ends the search. "true" creates one only if none exists, so repeating it
// keeps the running search and its statistics.
int Plugin::setForensicMode(const char* value) {
  if (!isTrue(value)) {
    m_forensicMode = false;
    endForensicSearch();
    return kOptionTaken;
  }
  // The flag is set before the search is built and stays set if that fails; m_forensicSearch is
  // then still null, so another "true" tries again.
  m_forensicMode = true;
  if (m_forensicSearch != nullptr) return kOptionTaken;
  C_ForensicSearchIfc* search = make_ForensicSearch(this);
  if (search == nullptr) return kOptionRefused;
  C_ZamConfigModel& model = m_ui.model();
  // A result of 0 means the rule script was not accepted. The search is stored in the member only
  // after it is configured, so a failed one can be deleted here without anyone else holding it.
  if (search->configure(model.containerBlock(C_ZAMSplitConfig::kRuleScript, false), kZamBlockSize,
                        kSearchModeBlock) == 0) {
    delete search;
    return kOptionRefused;
  }
  search->setConfigVersion(model.version());
  search->resetStatistics();
  m_forensicSearch = search;
  return kOptionTaken;
}

// An empty value detaches the panel, and text that is not an unsigned number is refused. Naming
// the present parent again changes nothing, so the open page is not rebuilt.
int Plugin::setPropertyPanel(const char* value) {
  if (value[0] == '\0') {
    m_ui.setPropertyPanelParent(nullptr);
    return kOptionTaken;
  }
  const std::optional<std::uint64_t> handle = scanUnsigned(value);
  if (!handle) return kOptionRefused;
  const HWND parent = platform::handleFromValue<HWND>(static_cast<UINT_PTR>(*handle));
  if (parent == m_ui.panelParent()) return kOptionTaken;
  // The popup is closed before the parent changes, and the tasks page is shown only afterwards so
  // that it opens under the new parent.
  m_ui.closePopup();
  m_ui.setPropertyPanelParent(parent);
  m_ui.showTasksPage();
  updateLocalConfiguration(false);
  return kOptionTaken;
}

// Expects x, y and an optional placement. Fewer than two pieces, or an x or y that is not a
// number, refuse the whole value and leave the position as it was.
int Plugin::setPopupPosition(const char* value) {
  const std::string_view text(value, std::min(std::strlen(value), kPopupPositionRead));
  const std::vector<std::string_view> pieces = splitJoined(text);
  if (pieces.size() < 2) return kOptionRefused;
  const std::optional<std::int32_t> x = scanDecimal(pieces[0]);
  const std::optional<std::int32_t> y = scanDecimal(pieces[1]);
  if (!x || !y) return kOptionRefused;
  std::optional<std::int32_t> placement;
  if (pieces.size() >= 3) placement = scanDecimal(pieces[2]);
  // A missing or unreadable third piece gives placement 0, so the pieces 100 and 50 alone mean x
  // 100, y 50, placement 0.
  m_ui.setPopupPosition(*x, *y, static_cast<std::uint32_t>(placement.value_or(0)));
  return kOptionTaken;
}

// A page is named by its translated title or by a digit, where 2 is generation and 3 is
// inspection. An unknown value leaves the page alone but is still reported as taken.
int Plugin::setTabPage(const char* value) {
  if (translated("Task_Wizard", u"Tasks") == value || std::strcmp(value, "1") == 0) {
    m_ui.showPage(kPageTasks);
  } else if (translated("Task_Wizard", u"Metadata Inspection") == value || std::strcmp(value, "3") == 0) {
    m_ui.showPage(kPageInspection);
  } else if (translated("Task_Wizard", u"Metadata Generation") == value || std::strcmp(value, "2") == 0) {
    m_ui.showPage(kPageGeneration);
  }
  return kOptionTaken;
}

// Task numbers start at 1. The first task with the given name runs and the search stops there, so
// a later task of the same name is not reached; no match is still reported as taken.
int Plugin::setSearchMode(const char* value) {
  for (int i = 1; i <= m_ui.getSearchTaskCount(); ++i) {
    if (m_ui.getSearchTaskName(i) == value) {
      m_ui.runTaskAlone(i);
      break;
    }
  }
  return kOptionTaken;
}

// Builds the merge mask anew from translated names: a group missing from the list drops out, and
// an unknown name adds nothing.
int Plugin::setMergeNames(const char* value) {
  m_mergeMask = 0;
  const std::string tasks = translated("Task_Wizard", u"Ryl Tasks");
  const std::string tamper = translated("Task_Wizard", u"Tamper Settings");
  const std::string global = translated("Task_Wizard", u"Global Settings");
  for (const std::string_view name : splitJoined(value)) {
    if (name == tasks) m_mergeMask += kMergeTasks;
    if (name == tamper) m_mergeMask += kMergeTamper;
    if (name == global) m_mergeMask += kMergeGlobal;
  }
  return kOptionTaken;
}

}  // namespace Ryl
