#include "plugin_ryl/EffectHistory.h"

#include <algorithm>
#include <ostream>
#include <typeinfo>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "plugin_ryl/EffectFormat.h"

namespace {

constexpr Time64 ticks(Time64 t) {
  return time64Ticks(t);
}

// Pruning waits until this many entries (in a shorter history, all but the last two) lie before
// the cutoff, so that its cost is shared by many time steps.
constexpr std::size_t kPruneBatch = 16;
// The room every entry's list is given: more effects than this are rarely in force at once (a
// busy scene at 12.5 frames a second keeps about 20), so a reused list seldom has to grow.
constexpr std::size_t kListRoom = 32;

bool holds(const std::vector<Effect*>& effects, const Effect* effect) {
  return std::find(effects.begin(), effects.end(), effect) != effects.end();
}

}  // namespace

std::uint32_t EffectHistory::findIndex(Time64 t) const {
  const std::size_t count = m_entries.size();
  if (count == 0 || ticks(m_entries.front().start) > ticks(t)) return 0;
  if (ticks(m_entries.back().start) <= ticks(t)) return static_cast<std::uint32_t>(count);
  // The smallest index of 1 .. count - 1 whose start is at or after t; the last entry starts
  // after t here, so the search always ends inside that range.
  const auto first = m_entries.begin() + 1;
  const auto found = std::lower_bound(
      first, m_entries.end() - 1, ticks(t),
      [](const EffectHistoryEntry& entry, Time64 value) { return ticks(entry.start) < value; });
  return static_cast<std::uint32_t>(found - m_entries.begin());
}

const EffectHistoryEntry* EffectHistory::entryAt(Time64 t) const {
  const std::uint32_t n = findIndex(t);
  return n == 0 ? nullptr : &m_entries[n - 1];
}

const EffectHistoryEntry* EffectHistory::getCurrentEntry() const {
  return entryAt(m_currentTime);
}

bool EffectHistory::hasChanged(Time64 t) const {
  return findIndex(m_currentTime) != findIndex(t);
}

void EffectHistory::setCurrentTime(Time64 t) {
  m_currentTime = t;
  if (m_entries.size() < 2 || ticks(t) <= kEffectHistoryHorizon) return;
  const Time64 cutoff = ticks(t) - kEffectHistoryHorizon;
  const std::size_t probe = std::min(m_entries.size() - 2, kPruneBatch);
  if (ticks(m_entries[probe].start) <= cutoff) prune(cutoff);
}

bool EffectHistory::add(std::unique_ptr<Effect> effect, std::int32_t position) {
  if (effect == nullptr) return false;
  const Time64 begin = effect->begin();
  const Time64 end = effect->end();
  // An empty span shows nothing; an inverted one would break the order of the change points.
  if (ticks(begin) >= ticks(end)) return false;
  if (position > static_cast<std::int64_t>(m_entries.size())) return false;
  Effect* raw = effect.get();

  if (m_entries.empty()) {
    m_entries.push_back(makeEntry(begin, raw));
    m_entries.push_back(makeEntry(end, nullptr));
    own(std::move(effect));
    return true;
  }
  const std::size_t p = position < 0 ? findIndex(end) : static_cast<std::size_t>(position);
  if (p == 0) {
    // The effect ends before the first entry starts.
    m_entries.insert(m_entries.begin(), makeEntry(end, nullptr));
    m_entries.insert(m_entries.begin(), makeEntry(begin, raw));
    own(std::move(effect));
    return true;
  }
  std::ptrdiff_t walk = static_cast<std::ptrdiff_t>(p) - 2;
  if (ticks(m_entries[p - 1].start) != ticks(end)) {
    splitEntry(p - 1, end);
    walk = static_cast<std::ptrdiff_t>(p) - 1;
  }
  while (walk >= 0 && ticks(m_entries[static_cast<std::size_t>(walk)].start) > ticks(begin)) {
    appendUnlessSame(m_entries[static_cast<std::size_t>(walk)], raw);
    --walk;
  }
  if (walk < 0) {
    m_entries.insert(m_entries.begin(), makeEntry(begin, raw));
  } else {
    auto index = static_cast<std::size_t>(walk);
    if (ticks(m_entries[index].start) < ticks(begin)) {
      splitEntry(index, begin);
      ++index;
    }
    appendUnlessSame(m_entries[index], raw);
  }
  own(std::move(effect));
  return true;
}

bool EffectHistory::addEffect(const Effect& effect) {
  const std::uint32_t position = findIndex(effect.end());
  if (position > 0) {
    for (const Effect* held : m_entries[position - 1].effects) {
      if (held->isSame(effect)) return false;
    }
  }
  return add(copyOf(effect), static_cast<std::int32_t>(position));
}

bool EffectHistory::addRecords(const std::uint8_t* data, std::uint32_t size) {
  if (data == nullptr) return size == 0;
  bool whole = true;
  std::uint32_t offset = 0;
  while (offset < size) {
    C_VCDBitStreamReader header(data + offset, size - offset);
    std::uint16_t type = 0;
    std::uint16_t length = 0;
    if (!header.readU16(type) || !header.readU16(length)) return false;
    if (type == kEffectTypeEnd && length == 0) break;
    std::uint32_t consumed = size - offset;
    std::unique_ptr<Effect> effect = readEffectRecord(data + offset, &consumed);
    if (consumed == kEffectRecordHeaderSize && length > 0) return false;  // body cut short
    offset += consumed;
    if (type != kEffectTypeObjColor && type != kEffectTypeCounter) continue;
    if (effect == nullptr) {
      whole = false;  // a malformed record, skipped by its length
      continue;
    }
    add(std::move(effect));
  }
  return whole;
}

bool EffectHistory::writeRecords(std::uint8_t* buffer, std::uint32_t size) const {
  if (buffer == nullptr || recordsSize() > size) return false;
  std::uint32_t offset = 0;
  for (const auto& effect : m_owned) {
    const std::uint32_t written = writeEffectRecord(*effect, buffer + offset, size - offset);
    if (written == 0) return false;
    offset += written;
  }
  std::fill(buffer + offset, buffer + offset + kEffectRecordHeaderSize, std::uint8_t{0});
  return true;
}

std::uint32_t EffectHistory::recordsSize() const {
  std::uint32_t total = kEffectRecordHeaderSize;
  for (const auto& effect : m_owned) total += kEffectRecordHeaderSize + effect->bodyLength();
  return total;
}

const EffectObjColor* EffectHistory::findObjectColorEffect(std::uint32_t objectId) const {
  const EffectHistoryEntry* entry = getCurrentEntry();
  if (entry == nullptr) return nullptr;
  for (const Effect* effect : entry->effects) {
    const EffectObjColor* color = effect->asObjColor();
    if (color != nullptr && color->objectId() == objectId) return color;
  }
  return nullptr;
}

void EffectHistory::clear() {
  for (EffectHistoryEntry& entry : m_entries) recycle(entry);
  m_entries.clear();
  m_colorEffects.clear();
  for (std::unique_ptr<Effect>& effect : m_owned) recycle(std::move(effect));
  m_owned.clear();
}

std::uint16_t EffectHistory::getAlarmMask(Time64 t) const {
  const EffectHistoryEntry* entry = entryAt(t == 0 ? m_currentTime : t);
  if (entry == nullptr) return 0;
  std::uint16_t mask = 0;
  for (const Effect* effect : entry->effects) {
    const EffectObjColor* color = effect->asObjColor();
    if (color == nullptr || color->color() != kEffectColorAlarm) continue;
    const std::uint32_t event = color->eventId();
    if (event >= 1 && event <= 15) mask = static_cast<std::uint16_t>(mask | (1u << (event - 1)));
  }
  return mask;
}

bool EffectHistory::getObjectColor(std::uint32_t objectId, std::uint32_t* color,
                                   std::uint8_t* level) const {
  bool found = false;
  if (m_colorEffects.find(objectId) != m_colorEffects.end()) {
    if (color != nullptr) *color = kEffectColorAlarmed;
    if (level != nullptr) *level = 0;
    found = true;
  }
  if (const EffectObjColor* effect = findObjectColorEffect(objectId)) {
    if (color != nullptr) *color = effect->color();
    if (level != nullptr) *level = effect->level();
    found = true;
  }
  return found;
}

void EffectHistory::print(std::ostream& out) const {
  for (const EffectHistoryEntry& entry : m_entries) {
    out << "Timestamp: ";
    printEffectTime(out, entry.start);
    out << '\n';
    for (const Effect* effect : entry.effects) {
      out << '\t';
      effect->print(out);
      out << '\n';
    }
  }
}

void EffectHistory::splitEntry(std::size_t index, Time64 start) {
  EffectHistoryEntry copy = makeEntry(m_entries[index].start, nullptr);
  copy.effects.assign(m_entries[index].effects.begin(), m_entries[index].effects.end());
  m_entries.insert(m_entries.begin() + static_cast<std::ptrdiff_t>(index), std::move(copy));
  m_entries[index + 1].start = start;
}

void EffectHistory::appendUnlessSame(EffectHistoryEntry& entry, Effect* effect) {
  for (const Effect* held : entry.effects) {
    if (held->isSame(*effect)) return;
  }
  entry.effects.push_back(effect);
}

void EffectHistory::own(std::unique_ptr<Effect> effect) {
  if (const EffectObjColor* color = effect->asObjColor()) {
    m_colorEffects.assign(color->objectId(), effect.get());
  }
  m_owned.push_back(std::move(effect));
}

void EffectHistory::prune(Time64 cutoff) {
  // Keep the entry in force at the cutoff and everything after it.
  const auto firstKept = std::upper_bound(m_entries.begin() + 1, m_entries.end(), cutoff,
                                          [](Time64 value, const EffectHistoryEntry& entry) {
                                            return value < ticks(entry.start);
                                          }) -
                         1;
  if (firstKept == m_entries.begin()) return;
  for (auto entry = m_entries.begin(); entry != firstKept; ++entry) recycle(*entry);
  m_entries.erase(m_entries.begin(), firstKept);

  // An effect that ended by the first kept entry's start is referenced by no later entry; the
  // first entry's own list is checked as well, so nothing it holds is deleted.
  const Time64 keptStart = ticks(m_entries.front().start);
  const std::vector<Effect*>& firstEffects = m_entries.front().effects;
  const auto ended = [&](const std::unique_ptr<Effect>& effect) {
    return ticks(effect->end()) <= keptStart && !holds(firstEffects, effect.get());
  };
  for (const auto& effect : m_owned) {
    if (!ended(effect)) continue;
    const EffectObjColor* color = effect->asObjColor();
    if (color == nullptr) continue;
    const auto slot = m_colorEffects.find(color->objectId());
    if (slot != m_colorEffects.end() && slot->second == effect.get()) m_colorEffects.erase(slot);
  }
  // The kept effects move up in their order; the dropped ones are kept for reuse.
  std::size_t kept = 0;
  for (std::unique_ptr<Effect>& effect : m_owned) {
    if (ended(effect)) {
      recycle(std::move(effect));
    } else {
      m_owned[kept++] = std::move(effect);
    }
  }
  m_owned.resize(kept);
}

EffectHistoryEntry EffectHistory::makeEntry(Time64 start, Effect* effect) {
  EffectHistoryEntry entry;
  entry.start = start;
  if (!m_spareLists.empty()) {
    entry.effects = std::move(m_spareLists.back());
    m_spareLists.pop_back();
  }
  if (entry.effects.capacity() < kListRoom) entry.effects.reserve(kListRoom);
  if (effect != nullptr) entry.effects.push_back(effect);
  return entry;
}

void EffectHistory::recycle(EffectHistoryEntry& entry) {
  if (entry.effects.capacity() == 0) return;
  entry.effects.clear();
  m_spareLists.push_back(std::move(entry.effects));
}

std::unique_ptr<Effect> EffectHistory::copyOf(const Effect& effect) {
  const EffectObjColor* color = effect.asObjColor();
  if (color == nullptr || typeid(effect) != typeid(EffectObjColor) || m_spareColors.empty()) return effect.clone();
  std::unique_ptr<EffectObjColor> copy = std::move(m_spareColors.back());
  m_spareColors.pop_back();
  *copy = *color;
  return copy;
}

void EffectHistory::recycle(std::unique_ptr<Effect> effect) {
  if (effect == nullptr) return;
  const Effect& kept = *effect;
  if (typeid(kept) != typeid(EffectObjColor)) return;
  m_spareColors.emplace_back(static_cast<EffectObjColor*>(effect.release()));
}
