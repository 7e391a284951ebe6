/*
 * Keeps the wizards in a map sorted by type and owns their icons, which are destroyed on
 * replacement, on clearing and on destruction. Lookups hand out copies or bare handles that stay
 * the list's. The walk by first() and next() uses one position kept in the list, so two walks
 * cannot run at once.
 */
#include "plugin_ryl/wizards/dialog/WizardList.h"

#include "platform/image_objects.h"

// Nulling the handles makes a second call do nothing, but copies of the entry keep the old values.
void releaseIcons(WizardListEntry& entry) {
  if (entry.icon32 != nullptr) DestroyIcon(entry.icon32);
  if (entry.icon24 != nullptr) DestroyIcon(entry.icon24);
  entry.icon32 = nullptr;
  entry.icon24 = nullptr;
}

WizardList::~WizardList() { clear(); }

// The new entry must bring its own icons, as the old ones are destroyed first. Overwriting in
// place keeps pointers to the entry valid.
void WizardList::store(const WizardListEntry& entry) {
  const auto found = m_entries.find(entry.type);
  if (found != m_entries.end()) {
    releaseIcons(found->second);
    found->second = entry;
    return;
  }
  m_entries.emplace(entry.type, entry);
}

void WizardList::setScriptIcons(HICON icon32, HICON icon24) {
  if (m_scriptIcon32 != nullptr) DestroyIcon(m_scriptIcon32);
  if (m_scriptIcon24 != nullptr) DestroyIcon(m_scriptIcon24);
  m_scriptIcon32 = icon32;
  m_scriptIcon24 = icon24;
}

cstring WizardList::filePathOfType(int type) const {
  const auto found = m_entries.find(type);
  return found != m_entries.end() ? found->second.path : cstring();
}

HICON WizardList::icon32OfType(int type) const {
  // Asked before the map, so a stored entry of type 0 never shows its own icon.
  if (type == 0) return m_scriptIcon32;
  const auto found = m_entries.find(type);
  return found != m_entries.end() ? found->second.icon32 : nullptr;
}

HICON WizardList::icon24OfType(int type) const {
  if (type == 0) return m_scriptIcon24;
  const auto found = m_entries.find(type);
  return found != m_entries.end() ? found->second.icon24 : nullptr;
}

cwstring WizardList::nameOfType(int type) const {
  const auto found = m_entries.find(type);
  return found != m_entries.end() ? found->second.name : cwstring();
}

cwstring WizardList::shortNameOfType(int type) const {
  const auto found = m_entries.find(type);
  return found != m_entries.end() ? found->second.shortName : cwstring();
}

WizardListEntry WizardList::entryOfType(int type) const {
  const auto found = m_entries.find(type);
  return found != m_entries.end() ? found->second : WizardListEntry{};
}

WizardListEntry* WizardList::first() {
  m_position = m_entries.begin();
  return m_position != m_entries.end() ? &m_position->second : nullptr;
}

WizardListEntry* WizardList::next() {
  // Also the answer before any first(), since the position starts at the end.
  if (m_position == m_entries.end()) return nullptr;
  ++m_position;
  return m_position != m_entries.end() ? &m_position->second : nullptr;
}

WizardListEntry* WizardList::availableAt(int index) {
  if (index < 0) return nullptr;
  for (auto& [type, entry] : m_entries) {
    // Skipped entries use up no index: with types 1, 2 and 3 and type 2 unavailable, index 1 gives
    // type 3.
    if (entry.unavailable != 0) continue;
    if (index-- == 0) return &entry;
  }
  return nullptr;
}

void WizardList::clear() {
  for (auto& [type, entry] : m_entries) releaseIcons(entry);
  m_entries.clear();
  // Emptying the map invalidates a position on an entry; at the end, next() returns null.
  m_position = m_entries.end();
  setScriptIcons(nullptr, nullptr);
}
