/*
 * A time line of entries is kept in which each entry holds the effects in force from its start
 * until the next entry's start. `add` cuts the line at an effect's begin and end and puts the
 * effect into the entries between; `entryAt` and `objectColor` read it back through `findIndex`.
 * Entries and the colour map hold plain pointers into `m_owned`, which nothing is removed from.
 */
#pragma once
// The effect history exactly as its algorithm is written down, step by step: a sorted vector of
// change points, each with its own copy of the effects in force, split and walked on every add,
// never pruned. Slow on purpose; the tests hold the history's answers against it.

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "plugin_ryl/Effect.h"

namespace effectref {

class ReferenceHistory {
 public:
  struct Entry {
    std::vector<const Effect*> effects;
    Time64 start = 0;
  };

  // Gives the one-based number of the entry in force, or 0 before the first start. With starts 10,
  // 20 and 30, time 25 gives 2 and time 30 gives 3, but time 20 gives 1: a time equal to an inner
  // start still belongs to the entry before it.
  std::uint32_t findIndex(Time64 t) const {
    const std::size_t count = m_entries.size();
    if (count == 0 || ticks(m_entries.front().start) > ticks(t)) return 0;
    if (ticks(m_entries.back().start) <= ticks(t)) return static_cast<std::uint32_t>(count);
    for (std::size_t i = 1; i + 1 < count; ++i) {
      if (ticks(m_entries[i].start) >= ticks(t)) return static_cast<std::uint32_t>(i);
    }
    return static_cast<std::uint32_t>(count - 1);
  }
  const Entry* entryAt(Time64 t) const {
    const std::uint32_t n = findIndex(t);
    return n == 0 ? nullptr : &m_entries[n - 1];
  }

  bool add(std::unique_ptr<Effect> owned) {
    // Null, empty and reversed intervals are refused before anything is stored.
    if (owned == nullptr || ticks(owned->begin()) >= ticks(owned->end())) return false;
    const Effect* e = owned.get();
    m_owned.push_back(std::move(owned));
    if (const EffectObjColor* c = e->asObjColor()) m_colours[c->objectId()] = c;
    const Time64 begin = e->begin();
    const Time64 end = e->end();
    // The second, empty entry marks where the effect stops.
    if (m_entries.empty()) {
      m_entries.push_back({{e}, begin});
      m_entries.push_back({{}, end});
      return true;
    }
    // Example: to 10{A}, 30{} comes B from 20 to 40. Splitting at 40 gives 10{A}, 30{}, 40{}; the
    // walk adds B to 30; splitting at 20 gives 10{A}, 20{A,B}, 30{B}, 40{}.
    const std::size_t p = findIndex(end);
    // The effect ends before the first start, so an empty entry covers the gap up to it.
    if (p == 0) {
      m_entries.insert(m_entries.begin(), Entry{{}, end});
      m_entries.insert(m_entries.begin(), Entry{{e}, begin});
      return true;
    }
    std::ptrdiff_t walk = static_cast<std::ptrdiff_t>(p) - 2;
    if (ticks(m_entries[p - 1].start) != ticks(end)) {
      split(p - 1, end);
      walk = static_cast<std::ptrdiff_t>(p) - 1;
    }
    while (walk >= 0 && ticks(m_entries[static_cast<std::size_t>(walk)].start) > ticks(begin)) {
      appendUnlessSame(m_entries[static_cast<std::size_t>(walk)], e);
      --walk;
    }
    // The effect begins before the first entry, so its new front entry holds nothing else.
    if (walk < 0) {
      m_entries.insert(m_entries.begin(), Entry{{e}, begin});
      return true;
    }
    std::size_t index = static_cast<std::size_t>(walk);
    if (ticks(m_entries[index].start) < ticks(begin)) {
      split(index, begin);
      ++index;
    }
    appendUnlessSame(m_entries[index], e);
    return true;
  }
  bool addEffect(const Effect& effect) {
    const std::uint32_t p = findIndex(effect.end());
    if (p > 0) {
      // Only the entry in force at the effect's end is searched for an equal one.
      for (const Effect* held : m_entries[p - 1].effects) {
        if (held->isSame(effect)) return false;
      }
    }
    return add(effect.clone());
  }

  // The object's colour as the display asks for it at time `now`.
  bool objectColor(std::uint32_t objectId, Time64 now, std::uint32_t& color, std::uint8_t& level) const {
    bool found = false;
    // Any colour effect ever added for the object sets this fallback, whatever `now` is; a colour
    // in force at `now` replaces it below.
    if (m_colours.count(objectId) != 0) {
      color = kEffectColorAlarmedValue;
      level = 0;
      found = true;
    }
    if (const Entry* entry = entryAt(now)) {
      for (const Effect* effect : entry->effects) {
        const EffectObjColor* c = effect->asObjColor();
        if (c == nullptr || c->objectId() != objectId) continue;
        color = c->color();
        level = c->level();
        return true;
      }
    }
    return found;
  }

  std::size_t ownedCount() const { return m_owned.size(); }

 private:
  static constexpr std::uint32_t kEffectColorAlarmedValue = 0xFFFCAB00;

  static Time64 ticks(Time64 t) { return time64Ticks(t); }
  // The entry at `index` keeps its start and its copy behind it gets the new one, which must be
  // later to keep the order.
  void split(std::size_t index, Time64 start) {
    Entry copy = m_entries[index];
    m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(index), copy);
    m_entries[index + 1].start = start;
  }
  // A skipped effect stays in `m_owned`, so `ownedCount` still counts it.
  static void appendUnlessSame(Entry& entry, const Effect* e) {
    for (const Effect* held : entry.effects) {
      if (held->isSame(*e)) return;
    }
    entry.effects.push_back(e);
  }

  std::vector<Entry> m_entries;
  std::vector<std::unique_ptr<Effect>> m_owned;
  std::map<std::uint32_t, const EffectObjColor*> m_colours;
};

}  // namespace effectref
