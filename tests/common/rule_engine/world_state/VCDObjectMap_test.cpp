/*
 * Checks the map from object ids to record slots, first with small traced cases and then against a
 * simple model of the same algorithm. Both are driven with one random sequence of allocations,
 * lookups and removals, and have to agree on slots, answers and the order of the active list. The
 * model favours plain loops over speed, so a difference points to the map's own bookkeeping.
 */
#include "common/rule_engine/world_state/VCDObjectMap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// The fields the map works on: the link of the active list, the id and the slot number.
struct Record {
  Record* next = nullptr;
  std::uint32_t mapKey = 0;
  std::uint32_t slotIndex = 0;
};

// Marks a free slot, and for that reason cannot be used as an id.
constexpr std::uint32_t kFree = 0xFFFFFFFFu;

// The map as its algorithm is written down: the hashed slot or the lowest free one, lookups by
// the hashed slot or a walk of the active list, removal by a walk.
class ReferenceMap {
 public:
  // The capacity must be a power of two, since allocate and find use capacity - 1 as a bit mask.
  explicit ReferenceMap(std::uint32_t capacity) : m_keys(capacity, kFree) {}
  // There is no check whether the id is already present, so allocating it twice takes two slots.
  std::int32_t allocate(std::uint32_t id) {
    if (id == kFree) return -1;
    const auto capacity = static_cast<std::uint32_t>(m_keys.size());
    std::uint32_t slot = id & (capacity - 1);
    if (m_keys[slot] != kFree) {
      slot = capacity;
      // The loop ends at the first free slot, because slot then no longer equals capacity.
      for (std::uint32_t i = 0; i < capacity && slot == capacity; ++i)
        if (m_keys[i] == kFree) slot = i;
      if (slot == capacity) return -1;
    }
    m_keys[slot] = id;
    m_active.push_back(slot);
    return static_cast<std::int32_t>(slot);
  }
  std::int32_t find(std::uint32_t id) const {
    if (id == kFree) return -1;
    const std::uint32_t slot = id & (static_cast<std::uint32_t>(m_keys.size()) - 1);
    // The hashed slot is tried before the list, which matters for duplicates. With capacity 8,
    // allocate 11 and 3 (slots 3 and 0), remove 11 and allocate 3 again: find(3) gives slot 3, not
    // the older slot 0.
    if (m_keys[slot] == id) return static_cast<std::int32_t>(slot);
    for (std::uint32_t s : m_active)
      if (m_keys[s] == id) return static_cast<std::int32_t>(s);
    return -1;
  }
  void remove(std::uint32_t id) {
    const std::int32_t slot = find(id);
    if (slot < 0) return;
    // A slot is in the list at most once, so passing over the entry that moves up after the erase
    // misses nothing.
    for (std::size_t i = 0; i < m_active.size(); ++i)
      if (m_active[i] == static_cast<std::uint32_t>(slot)) m_active.erase(m_active.begin() + static_cast<std::ptrdiff_t>(i));
    m_keys[static_cast<std::size_t>(slot)] = kFree;
  }
  const std::vector<std::uint32_t>& active() const { return m_active; }

 private:
  std::vector<std::uint32_t> m_keys;
  std::vector<std::uint32_t> m_active;
};

std::vector<std::uint32_t> activeSlots(const C_VCDMapDynamic<Record>& map) {
  std::vector<std::uint32_t> out;
  for (const Record* r = map.first(); r != nullptr; r = r->next) out.push_back(r->slotIndex);
  return out;
}

TEST(C_VCDMap, AnIdWhoseSlotIsTakenGoesToTheLowestFreeSlotAndIsStillFound) {
  C_VCDMapDynamic<Record> map;
  ASSERT_TRUE(map.create(8));
  EXPECT_EQ(map.allocate(3), 3);
  EXPECT_EQ(map.allocate(11), 0);  // 11 & 7 = 3 is taken
  EXPECT_EQ(map.allocate(8), 1);   // 8 & 7 = 0 is taken by 11
  EXPECT_EQ(map.find(11), 0);
  EXPECT_EQ(map.find(8), 1);
  EXPECT_EQ(map.find(19), -1);
  map.remove(11);
  EXPECT_EQ(map.find(11), -1);
  // Id 8 sits in slot 1 while its hashed slot 0 is now free, so an empty hashed slot must not end
  // the lookup.
  EXPECT_EQ(map.find(8), 1);
  EXPECT_EQ(activeSlots(map), (std::vector<std::uint32_t>{3, 1}));
  EXPECT_EQ(map.allocate(kFree), -1);
}

TEST(C_VCDMap, AFullMapRefusesAndAnEmptyOneHasNothing) {
  C_VCDMapDynamic<Record> map;
  // Before create the map has no slots, and both calls answer -1 instead of failing.
  EXPECT_EQ(map.allocate(1), -1);
  EXPECT_EQ(map.find(1), -1);
  ASSERT_TRUE(map.create(4));
  for (std::uint32_t id = 100; id < 104; ++id) EXPECT_GE(map.allocate(id), 0);
  EXPECT_EQ(map.allocate(104), -1);
  EXPECT_EQ(map.count(), 4u);
  map.clear();
  EXPECT_EQ(map.count(), 0u);
  EXPECT_EQ(map.find(100), -1);
  EXPECT_EQ(map.allocate(104), 0);
}

// Allocations (many ids sharing slots, some ids twice, as records made without a lookup),
// lookups and removals in a random order give the slots, the answers and the active list of
// the algorithm as written down.
TEST(C_VCDMap, AnswersAsTheWrittenAlgorithmDoes) {
  for (std::uint32_t capacity : {1u, 8u, 64u, 128u}) {
    std::mt19937 random(capacity);
    C_VCDMapDynamic<Record> map;
    ASSERT_TRUE(map.create(capacity));
    ReferenceMap reference(capacity);
    for (int step = 0; step < 20000; ++step) {
      // Three in four ids come from a range of 3 * capacity values, so about three ids compete for
      // each slot; the rest may be any 32-bit value.
      const std::uint32_t id = random() % 4 == 0 ? static_cast<std::uint32_t>(random()) : 100 + random() % (3 * capacity);
      switch (random() % 3) {
        case 0:
          ASSERT_EQ(map.allocate(id), reference.allocate(id)) << "capacity " << capacity << " step " << step;
          break;
        case 1:
          ASSERT_EQ(map.find(id), reference.find(id));
          break;
        default:
          map.remove(id);
          reference.remove(id);
          break;
      }
      // The count is compared after each step, the complete list order only on every 97th.
      ASSERT_EQ(map.count(), reference.active().size());
      if (step % 97 == 0) {
        ASSERT_EQ(activeSlots(map), reference.active());
      }
    }
  }
}

}  // namespace
