// Which attributes an event or a state offers to the conditions of a script: tuple 0 {"oid"}
// for events about one object and object states, tuple 1 {"oid", "oid2"} for events with two
// objects (merge, split), tuple 2 empty for simple states. The rule-language builder also keeps
// its selection of the tuples in force (first, second, count) here.
#pragma once

#include <cstdint>

struct C_EventTuple {
  static constexpr std::uint32_t kMaxAttributes = 2;
  static constexpr std::uint32_t kNameSize = 32;  // names of up to 31 characters

  std::uint32_t count = 0;
  char names[kMaxAttributes][kNameSize] = {};
  std::uint32_t types[kMaxAttributes] = {};
};

class C_EventTupleInfo {
 public:
  static constexpr std::uint32_t kTupleCount = 3;

  C_EventTupleInfo();

  // The tuple of an event kind (0 for single-object events, 1 for merge and split); null,
  // traced, for a kind that is not an event.
  const C_EventTuple* GetEventTuple(std::uint32_t kind) const;
  // The tuple of a state type (0 for 128 object states, 2 for 129 simple states); null,
  // traced, for another type.
  const C_EventTuple* GetStateTuple(std::uint32_t type) const;

  // Index of the first of the tuple's names equal to `name` (case-sensitive), or -1.
  static int FindAttribute(const C_EventTuple* tuple, const char* name);
  static bool HasAttribute(const C_EventTuple* tuple, const char* name) {
    return FindAttribute(tuple, name) != -1;
  }
  // Type / name of attribute 0 or 1; 0 / null (a larger index is traced).
  static std::uint32_t GetAttributeType(const C_EventTuple* tuple, std::uint32_t index);
  static const char* GetAttributeName(const C_EventTuple* tuple, std::uint32_t index);
  // Names attribute 0 or 1 when it has no name yet (a name already there is kept): 1. 0 for a
  // larger index (traced), no tuple, no name or a name of 32 or more characters.
  static int SetAttribute(C_EventTuple* tuple, std::uint32_t index, std::uint32_t type,
                          const char* name);

  // The builder's selection of the tuples in force.
  void SetFirstTuple(const C_EventTuple* tuple) { m_first = tuple; }
  void SetSecondTuple(const C_EventTuple* tuple) { m_second = tuple; }
  void SetTupleCount(std::uint32_t count) { m_tupleCount = count; }
  const C_EventTuple* GetFirstTuple() const { return m_first; }
  const C_EventTuple* GetSecondTuple() const { return m_second; }
  std::uint32_t GetTupleCount() const { return m_tupleCount; }

  const C_EventTuple* GetTuple(std::uint32_t index) const {
    return index < kTupleCount ? &m_tuples[index] : nullptr;
  }

 private:
  C_EventTuple m_tuples[kTupleCount];
  const C_EventTuple* m_first = nullptr;
  const C_EventTuple* m_second = nullptr;
  std::uint32_t m_tupleCount = 0;
};
