/*
 * Updates 32-bit id masks and finds a free id in them; one search serves both a single mask and a
 * triple.
 */
#include "common/util/IdMask.h"

namespace {
constexpr int kMaxId = 32;

// The lowest (or highest) id 1..32 whose bit is clear in `used`; 0 when none is.
int freeIdIn(std::uint32_t used, bool lowestFirst) {
  for (int i = 0; i < kMaxId; ++i) {
    const int id = lowestFirst ? i + 1 : kMaxId - i;
    if ((used & (std::uint32_t{1} << (id - 1))) == 0) return id;
  }
  return 0;
}
}  // namespace

void IdMask::set(int id, bool on) {
  if (id < 1 || id > kMaxId) return;
  // The range check above keeps the shift within 0 to 31.
  const std::uint32_t bit = std::uint32_t{1} << (id - 1);
  m_bits = on ? m_bits | bit : m_bits & ~bit;
}

int IdMask::findFreeId(bool lowestFirst) const { return freeIdIn(m_bits, lowestFirst); }

int IdMaskTriple::findFreeId(bool lowestFirst) const {
  // Masks 0x1, 0x2 and 0x4 join to 0x7, so the lowest free id is 4.
  return freeIdIn(m_masks[0].value() | m_masks[1].value() | m_masks[2].value(), lowestFirst);
}

void IdMaskSet::clear() {
  for (IdMaskTriple& t : m_triples) {
    for (int i = 0; i < IdMaskTriple::kMasks; ++i) t.mask(i).clear();
  }
}
