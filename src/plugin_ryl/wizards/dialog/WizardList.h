#pragma once
// WizardList: the catalogue of task wizards that the plug-in offers, one entry per wizard type
// (the task type T of the tasks it builds), each with its file, names and two icons, plus the
// icons of tasks written as plain script (type 0). The task list builds it with WizardFolder and
// hands it to the plug-in UI; the task rows take their icons from it and the wizard's first page
// lists its entries. The list owns every icon it holds.

#include <cstdint>
#include <map>

#include "common/util/cstring.h"
#include "common/util/cwstring.h"
#include "platform/handles.h"

// One wizard file (copied by value; the icons stay the list's).
struct WizardListEntry {
  std::int32_t version = 0;     // the lowest algorithm level the wizard needs
  std::int32_t type = 0;        // the task type, the key of the entry
  std::uint8_t unavailable = 0; // set by the first page when the wizard is not offered now
  cstring path;                 // the wizard file
  cwstring name;
  cwstring shortName;           // the pattern of suggested task names
  HICON icon32 = nullptr;       // null when the icon file is missing or unreadable
  HICON icon24 = nullptr;
};

class WizardList {
 public:
  WizardList() = default;
  // Destroys the icons.
  ~WizardList();
  WizardList(const WizardList&) = delete;
  WizardList& operator=(const WizardList&) = delete;

  // Stores the entry under its type; an entry of that type already stored gives way (its icons
  // are destroyed).
  void store(const WizardListEntry& entry);
  void setScriptIcons(HICON icon32, HICON icon24);

  // Lookups by type; absent types give an empty path, names and entry and null icons, except
  // that type 0 always gives the script icons.
  cstring filePathOfType(int type) const;
  HICON icon32OfType(int type) const;
  HICON icon24OfType(int type) const;
  cwstring nameOfType(int type) const;
  cwstring shortNameOfType(int type) const;
  WizardListEntry entryOfType(int type) const;
  std::size_t size() const { return m_entries.size(); }

  // The entries in ascending type: the first, then the one after the one returned last (null at
  // the end). The pointers stay valid until the list is cleared.
  WizardListEntry* first();
  WizardListEntry* next();
  // The index-th (from 0) entry whose unavailable byte is 0, in type order; null when none.
  WizardListEntry* availableAt(int index);

  // Destroys every icon and empties the list.
  void clear();

 private:
  std::map<std::int32_t, WizardListEntry> m_entries;
  std::map<std::int32_t, WizardListEntry>::iterator m_position = m_entries.end();
  HICON m_scriptIcon32 = nullptr;
  HICON m_scriptIcon24 = nullptr;
};

// Destroys both icons of an entry and clears them.
void releaseIcons(WizardListEntry& entry);
