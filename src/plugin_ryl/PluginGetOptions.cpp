// The plug-in object's named options that the host reads.
#include <cstring>
#include <string>
#include <vector>

#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConversionGraph_Wrapper.h"
#include "plugin_ryl/OptionText.h"
#include "plugin_ryl/Plugin.h"

namespace Ryl {

namespace {

constexpr std::uint32_t kClassMask = 0xFFFF0000u;
constexpr std::uint32_t kSearchClass = 0x08000000u;
// The size of the host's property panel, and the search plug-in's lead-in and lead-out.
constexpr int kPanelWidth = 315;
constexpr int kPanelHeight = 480;
constexpr int kSearchPre = 20;
constexpr int kSearchPost = 20;
// What "mergemask" reports: every part that can be merged.
constexpr std::uint32_t kMergeableParts = kMergeTamper | kMergeTasks | kMergeGlobal;
constexpr std::uint32_t kMaxConvertibleVersions = 64;

std::string translated(const char* context, const char16_t* text) { return cstring(tr(context, text)).c_str(); }

// A fixed-format text: written whole or not at all.
int writeWhole(OptionValue& out, const std::string& text) {
  if (!out.append(text.c_str())) return 0;
  return static_cast<int>(out.length());
}

}  // namespace

int Plugin::getOption(const char* name, char* buffer, int capacity) {
  if (buffer == nullptr || capacity <= 0) return 0;
  buffer[0] = '\0';
  if (name == nullptr) return 0;
  CriticalSectionLock lock(m_mainLock);
  RYL_TRACE(m_log, "getOption %s start", name);
  return getOptionLocked(name, buffer, capacity);
}

int Plugin::getAlarmStateInfo(char* buffer, int capacity) {
  // An entry whose text does not fit stays queued and the buffer stays empty; the answer is then
  // the length of the whole text, as "helpPath" answers for a cut path, so that a host can tell a
  // waiting entry from none and ask again with room for that length and its terminator.
  const AlarmQueue::TextResult result = m_alarmQueue.takeText(buffer, static_cast<std::uint32_t>(capacity));
  if (result.length == 0 && result.needed > 0) return static_cast<int>(result.needed - 1);
  return static_cast<int>(result.length);
}

int Plugin::getOptionLocked(const char* name, char* buffer, int capacity) {
  OptionValue out(buffer, static_cast<unsigned int>(capacity));
  const bool searchClass = (m_ui.model().version() & kClassMask) == kSearchClass;
  if (std::strcmp(name, "alarmStateInfo") == 0) return getAlarmStateInfo(buffer, capacity);
  if (std::strcmp(name, "propertyPanel") == 0) {
    return writeWhole(out, "<panel><width>" + std::to_string(kPanelWidth) + "</width><height>" +
                               std::to_string(kPanelHeight) + "</height></panel>");
  }
  if (std::strcmp(name, "tabnames") == 0) {
    std::vector<std::string> pages{translated("Task_Wizard", u"Tasks")};
    if (!searchClass) {
      if (m_ui.configMode()) pages.push_back(translated("Task_Wizard", u"Metadata Generation"));
      pages.push_back(translated("Task_Wizard", u"Metadata Inspection"));
    }
    appendJoined(out, pages);
    return static_cast<int>(out.length());
  }
  if (std::strcmp(name, "searchMode") == 0) {
    std::vector<std::string> names;
    for (int i = 1; i <= m_ui.getSearchTaskCount(); ++i) names.emplace_back(m_ui.getSearchTaskName(i).c_str());
    appendJoined(out, names);
    return static_cast<int>(out.length());
  }
  if (std::strcmp(name, "intercom") == 0) {
    if (m_intercom == nullptr) {
      m_intercom = createPluginComObject();
      if (m_intercom == nullptr) return 0;
      m_intercom->addListener(this);
    }
    // The handle only names the channel: the object it is handed to takes its own reference
    // when it attaches, and a handle whose channel is gone by then is refused.
    out.appendHex(m_intercom->getHandle());
    return static_cast<int>(out.length());
  }
  if (std::strcmp(name, "helpPath") == 0) {
    const cstring path(m_ui.getHelpFile().c_str());
    std::strncpy(buffer, path.c_str(), static_cast<std::size_t>(capacity) - 1);
    buffer[capacity - 1] = '\0';
    return static_cast<int>(path.length());
  }
  if (std::strcmp(name, "info") == 0) {
    return writeWhole(out, "<info><search layer='" + std::to_string(m_searchLayer) + "' pre='" +
                               std::to_string(kSearchPre) + "' post='" + std::to_string(kSearchPost) +
                               "'/></info>");
  }
  if (std::strcmp(name, "forensicMode") == 0) return m_forensicMode ? writeWhole(out, "true") : 0;
  if (std::strcmp(name, "searchlayer") == 0) {
    appendNumber(out, m_searchLayer);
    return static_cast<int>(out.length());
  }
  if (std::strcmp(name, "canConvertFrom") == 0) {
    const std::uint32_t algorithm = m_ui.model().version();
    std::uint32_t ids[kMaxConvertibleVersions] = {};
    std::uint32_t count = 0;
    if (m_conversionGraph != nullptr && m_conversionGraph->canConvertTo(algorithm))
      count = m_conversionGraph->getConvertibleVersions(ids, kMaxConvertibleVersions);
    std::vector<std::string> versions;
    char text[16];
    for (std::uint32_t i = 0; i < count; ++i) {
      std::snprintf(text, sizeof text, "0x%08x", ids[i]);
      versions.emplace_back(text);
    }
    if (versions.empty()) {
      std::snprintf(text, sizeof text, "0x%08x", algorithm);
      versions.emplace_back(text);
    }
    appendJoined(out, versions);
    return static_cast<int>(out.length());
  }
  if (std::strcmp(name, "mergenames") == 0) {
    if (searchClass) return 0;
    appendJoined(out, {translated("Task_Wizard", u"Ryl Tasks"), translated("Task_Wizard", u"Tamper Settings"),
                       translated("Task_Wizard", u"Global Settings")});
    return static_cast<int>(out.length());
  }
  if (std::strcmp(name, "mergemask") == 0) {
    appendHexNumber(out, kMergeableParts);
    return static_cast<int>(out.length());
  }
  return 0;
}

}  // namespace Ryl
