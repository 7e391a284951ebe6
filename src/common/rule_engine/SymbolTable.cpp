/*
 * Keeps a script's definitions in a fixed array, filled in order and searched linearly from the
 * front. Indexes from Add and the finders serve Get and the setters until Clear. Names are kept as
 * pointers, so their text must outlive the entries.
 */
#include "common/rule_engine/SymbolTable.h"

#include <cstring>

#include "common/util/VCDAlloc.h"

int C_SymTab::Add(const char* name, std::uint32_t number, std::uint32_t type) {
  if (IsFull()) {
    if (traceEnabled(0)) tracePrintf("Error C_SymTab: \tmax numer of identifiers %d was reached!\n", kMaxEntries);
    return -1;
  }
  // Duplicates are not refused here; Find returns the earliest match.
  m_entries[m_count] = T_SymTabEntry{name, number, type};
  // Yields the index before counting up: the first entry gets 0, the 128th gets 127, the next call
  // -1.
  return m_count++;
}

int C_SymTab::Find(std::uint32_t number, std::uint32_t type) const {
  for (int i = 0; i < m_count; ++i) {
    if (m_entries[i].number == number && m_entries[i].type == type) return i;
  }
  return -1;
}

int C_SymTab::FindByName(const char* name) const {
  if (!name) return -1;
  for (int i = 0; i < m_count; ++i) {
    // Numbered references have a null name, which strcmp must not receive.
    if (m_entries[i].name && std::strcmp(m_entries[i].name, name) == 0) return i;
  }
  return -1;
}

bool C_SymTab::IsDefined(std::uint32_t number, std::uint32_t type) const {
  return !isCheckedSymbolType(type) || Find(number, type) >= 0;
}

const T_SymTabEntry* C_SymTab::Get(int index) const {
  if (index < 0 || index >= m_count) {
    if (traceEnabled(0)) tracePuts("Error C_SymTable: out of range!\n");
    return nullptr;
  }
  return &m_entries[index];
}

// Shares Get's range check and trace, so the setters return false for a bad index and change
// nothing.
T_SymTabEntry* C_SymTab::At(int index) { return const_cast<T_SymTabEntry*>(Get(index)); }

bool C_SymTab::SetName(int index, const char* name) {
  T_SymTabEntry* e = At(index);
  if (e) e->name = name;
  return e != nullptr;
}

bool C_SymTab::SetNumber(int index, std::uint32_t number) {
  T_SymTabEntry* e = At(index);
  if (e) e->number = number;
  return e != nullptr;
}

bool C_SymTab::SetType(int index, std::uint32_t type) {
  T_SymTabEntry* e = At(index);
  if (e) e->type = type;
  return e != nullptr;
}
