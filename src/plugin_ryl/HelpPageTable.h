#pragma once
// The help pages of the plug-in: which page of the compiled help file belongs to each help
// context, for the algorithm in use, and the help module (file) of each algorithm class.

#include <cstdint>
#include <map>

#include "common/util/cwstring.h"

// Help contexts.
enum HelpContext : std::uint32_t {
  kHelpTasks = 0,
  kHelpWizard = 1,
  kHelpCalibration = 2,
  kHelpGlobalSettings = 3,
  kHelpMetadataInspection = 4,
  kHelpCrowdFields = 5,
  kHelpTracking = 6,
  kHelpObject = 7,
  kHelpSensitiveArea = 8,
  kHelpIdleRemoved = 9,
  kHelpNamedPage = 10,
};

class HelpPageTable {
 public:
  // Assigns the pages of the algorithm; pages of earlier algorithms that it does not assign stay.
  void setAlgorithm(const std::uint32_t& algorithm);
  std::uint32_t context() const { return m_context; }
  void setContext(std::uint32_t context) { m_context = context; }
  // The page of the current context (an empty name, entered into the table, when it has none).
  cwstring currentPage();
  // The page of context 10.
  void setPageName(const cwstring& name) { m_pages[kHelpNamedPage] = name.copy(); }

 private:
  std::uint32_t m_context = kHelpTasks;
  std::map<std::int32_t, cwstring> m_pages;
};

// The help module of an algorithm ("plugin_ryl", ...), or null when its class has none.
const char* helpModuleOf(std::uint32_t algorithm);
