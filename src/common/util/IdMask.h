#pragma once
// Sets of the ids 1 to 32 with which the rule-script document hands out task and geometry ids:
// in an IdMask bit n - 1 stands for id n.

#include <cstdint>

class IdMask {
 public:
  // Sets (on) or clears the id's bit; ids outside 1..32 are ignored.
  void set(int id, bool on);
  std::uint32_t value() const { return bits; }
  // The lowest id 1..32 whose bit is clear (lowestFirst), else the highest, searching down from
  // 32; 0 when all 32 are set. The mask is not changed.
  int findFreeId(bool lowestFirst) const;

  std::uint32_t bits = 0;
};

// Three masks; an id is free when it is clear in all three.
class IdMaskTriple {
 public:
  int findFreeId(bool lowestFirst) const;

  IdMask masks[3];
};

// The two triples of masks of a rule-script document, zeroed on construction.
class IdMaskSet {
 public:
  // Zeroes all six masks.
  void clear();

  IdMaskTriple triples[2];
};
