#pragma once
// Sets of the ids 1 to 32 with which the rule-script document hands out task and geometry ids:
// in an IdMask bit n - 1 stands for id n.

#include <cstdint>

class IdMask {
 public:
  // Sets (on) or clears the id's bit; ids outside 1..32 are ignored.
  void set(int id, bool on);
  std::uint32_t value() const { return m_bits; }
  // The lowest id 1..32 whose bit is clear (lowestFirst), else the highest, searching down from
  // 32; 0 when all 32 are set. The mask is not changed.
  int findFreeId(bool lowestFirst) const;
  // Clears every id.
  void clear() { m_bits = 0; }

 private:
  std::uint32_t m_bits = 0;
};

// Three masks; an id is free when it is clear in all three.
class IdMaskTriple {
 public:
  static constexpr int kMasks = 3;

  int findFreeId(bool lowestFirst) const;
  // Mask i (0..2).
  IdMask& mask(int i) { return m_masks[i]; }
  const IdMask& mask(int i) const { return m_masks[i]; }

 private:
  IdMask m_masks[kMasks];
};

// The two triples of masks of a rule-script document, zeroed on construction.
class IdMaskSet {
 public:
  static constexpr int kTriples = 2;

  // Zeroes all six masks.
  void clear();
  // Triple i (0..1).
  IdMaskTriple& triple(int i) { return m_triples[i]; }
  const IdMaskTriple& triple(int i) const { return m_triples[i]; }

 private:
  IdMaskTriple m_triples[kTriples];
};
