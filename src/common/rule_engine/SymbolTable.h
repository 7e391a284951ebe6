// The symbol table of the rule-language builder: every numbered definition of a script, by
// (number, type). The same number may be defined once per type ("Line #1" and "Field #1").
#pragma once

#include <cstdint>

// Reference types of the symbol table.
enum E_SymbolType : std::uint32_t {
  kSymbolLine = 7,
  kSymbolField = 8,
  kSymbolLoitering = 9,
  kSymbolRoute = 10,
  kSymbolObjectState = 11,
  kSymbolFlowDetector = 12,
  kSymbolCrowdDensityEstimator = 13,
  kSymbolMotionDetector = 14,
  kSymbolBestFaceDetector = 15,
  kSymbolSimpleState = 16,
  kSymbolEvent = 17,
  kSymbolColourHistogram = 18,
};

// Whether the table checks references of a type (7 to 18); others always pass.
constexpr bool isCheckedSymbolType(std::uint32_t type) {
  return type >= kSymbolLine && type <= kSymbolColourHistogram;
}

struct T_SymTabEntry {
  const char* name;      // null for the script's numbered references
  std::uint32_t number;
  std::uint32_t type;
};

class C_SymTab {
 public:
  static constexpr int kMaxEntries = 128;

  // Appends an entry: its index, or -1 (traced) when the table is full.
  int Add(const char* name, std::uint32_t number, std::uint32_t type);
  // Index of the entry (number, type), or -1.
  int Find(std::uint32_t number, std::uint32_t type) const;
  // Index of the first entry with that name, or -1.
  int FindByName(const char* name) const;
  // Whether (number, type) is defined; true for a type outside 7 to 18.
  bool IsDefined(std::uint32_t number, std::uint32_t type) const;
  // The entry at index, or null (traced) for a bad index.
  const T_SymTabEntry* Get(int index) const;
  bool SetName(int index, const char* name);
  bool SetNumber(int index, std::uint32_t number);
  bool SetType(int index, std::uint32_t type);

  int Count() const { return m_count; }
  bool IsFull() const { return m_count >= kMaxEntries; }
  void Clear() { m_count = 0; }

 private:
  T_SymTabEntry* At(int index);

  T_SymTabEntry m_entries[kMaxEntries] = {};
  int m_count = 0;
};
