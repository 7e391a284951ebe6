#include "plugin_ryl/EffectHistory.h"

#include <algorithm>
#include <limits>
#include <ostream>
#include <typeinfo>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "plugin_ryl/EffectFormat.h"

namespace {

constexpr Time64 ticks(Time64 t) {
  return time64Ticks(t);
}

// The next entry's start of the last entry: it lasts for ever.
constexpr Time64 kNoEnd = std::numeric_limits<Time64>::max();
// Dropped colour effects kept for reuse at most: far more than a busy hour holds at its peak.
constexpr std::size_t kMaxSpares = 65536;
// The room every worked-out entry is given: more effects than this are rarely in force at once.
constexpr std::size_t kListRoom = 32;

}  // namespace

// The effects in the order they were added, of each set of effects that are the same only the
// first (sequences are unique: the first of a key is the one of the lowest sequence).
void EffectHistory::firstOfEachInOrder(std::vector<Held>& items) {
  std::sort(items.begin(), items.end(),
            [](const Held& a, const Held& b) { return a.key != b.key ? a.key < b.key : a.sequence < b.sequence; });
  items.erase(std::unique(items.begin(), items.end(), [](const Held& a, const Held& b) { return a.key == b.key; }),
              items.end());
  std::sort(items.begin(), items.end(), [](const Held& a, const Held& b) { return a.sequence < b.sequence; });
}

EffectHistory::EffectHistory() {
  m_current.entry.effects.reserve(kListRoom);
  m_asked.entry.effects.reserve(kListRoom);
}

EffectHistory::~EffectHistory() {
  for (std::size_t i = 0; i < m_effects.size(); ++i) delete m_effects[i].effect;
}

// ---- Change points and lookups ----

std::size_t EffectHistory::pointAt(Time64 t) const {
  return m_points.lowerBound(t, [](Time64 point, Time64 key) { return ticks(point) < key; });
}

void EffectHistory::insertPoint(Time64 time) {
  const std::size_t at = pointAt(ticks(time));
  if (at < m_points.size() && ticks(m_points[at]) == ticks(time)) return;
  m_points.insert(at, time);
}

std::uint32_t EffectHistory::findIndex(Time64 t) const {
  const std::size_t count = m_points.size();
  if (count == 0 || ticks(m_points.front()) > ticks(t)) return 0;
  if (ticks(m_points.back()) <= ticks(t)) return static_cast<std::uint32_t>(count);
  // The smallest index of 1 .. count - 1 whose start is at or after t.
  return static_cast<std::uint32_t>(std::max<std::size_t>(pointAt(ticks(t)), 1));
}

const EffectHistoryEntry* EffectHistory::entryAt(Time64 t) const {
  const View& view = viewAt(t, m_asked);
  return view.index == 0 ? nullptr : &view.entry;
}

const EffectHistoryEntry* EffectHistory::getCurrentEntry() const {
  const View& view = currentView();
  return view.index == 0 ? nullptr : &view.entry;
}

bool EffectHistory::hasChanged(Time64 t) const {
  return findIndex(m_currentTime) != findIndex(t);
}

const EffectHistory::View& EffectHistory::viewAt(Time64 t, View& view) const {
  const bool current = view.valid && view.version == m_version;
  if (current && view.asked == ticks(t)) return view;  // the lookups of one frame
  const std::uint32_t index = findIndex(t);
  if (!current || view.index != index) build(index, view);
  view.asked = ticks(t);
  return view;
}

void EffectHistory::collectSpanning(std::uint32_t index) const {
  m_scratch.clear();
  const Time64 from = ticks(m_points[index - 1]);
  const Time64 to = ticks(m_points[index]);
  // An effect spans the entry when it begins by its start and ends at or after the next start;
  // the effects are ordered by their ends, so only those from the first such end on are looked at.
  const std::size_t first = m_effects.lowerBound(to, [](const Held& held, Time64 key) { return held.end < key; });
  for (std::size_t i = first; i < m_effects.size(); ++i) {
    const Held& held = m_effects[i];
    if (held.begin <= from) m_scratch.push_back(held);
  }
}

void EffectHistory::build(std::uint32_t index, View& view) const {
  view.entry.effects.clear();
  view.colours.clear();
  view.index = index;
  view.version = m_version;
  view.valid = true;
  const std::size_t count = m_points.size();
  if (index == 0) {
    view.entry.start = 0;
    view.from = 0;
    view.to = count == 0 ? kNoEnd : ticks(m_points.front());
    return;
  }
  view.entry.start = m_points[index - 1];
  view.from = ticks(view.entry.start);
  view.to = index < count ? ticks(m_points[index]) : kNoEnd;
  if (index == count) return;  // the last entry: every effect has ended by its start
  collectSpanning(index);
  firstOfEachInOrder(m_scratch);
  for (const Held& held : m_scratch) {
    if (held.colour) {
      view.colours.push_back(ObjectColour{held.objectId, static_cast<std::uint32_t>(view.entry.effects.size()),
                                          static_cast<const EffectObjColor*>(held.effect)});
    }
    view.entry.effects.push_back(held.effect);
  }
  std::sort(view.colours.begin(), view.colours.end(), [](const ObjectColour& a, const ObjectColour& b) {
    return a.objectId != b.objectId ? a.objectId < b.objectId : a.position < b.position;
  });
  view.colours.erase(std::unique(view.colours.begin(), view.colours.end(),
                                 [](const ObjectColour& a, const ObjectColour& b) { return a.objectId == b.objectId; }),
                     view.colours.end());
}

void EffectHistory::setCurrentTime(Time64 t) {
  m_currentTime = t;
  if (m_points.size() < 2 || ticks(t) <= kEffectHistoryHorizon) return;
  const Time64 cutoff = ticks(t) - kEffectHistoryHorizon;
  if (ticks(m_points[1]) <= cutoff) prune(cutoff);
}

// ---- Adding ----

bool EffectHistory::add(std::unique_ptr<Effect> effect, std::int32_t position) {
  if (effect == nullptr) return false;
  // An empty span shows nothing; an inverted one would break the order of the change points.
  if (ticks(effect->begin()) >= ticks(effect->end())) return false;
  if (position > static_cast<std::int64_t>(m_points.size())) return false;
  insertPoint(effect->begin());
  insertPoint(effect->end());
  const EffectObjColor* colour = effect->asObjColor();
  const Held held{ticks(effect->end()), ticks(effect->begin()), m_nextSequence++, effect->sameKey(),
                  colour != nullptr ? colour->objectId() : 0, colour != nullptr, effect.get()};
  // After the effects that end by the same time: those of one end stay in the order of adding.
  const std::size_t at = m_effects.lowerBound(held.end, [](const Held& h, Time64 key) { return h.end <= key; });
  m_effects.insert(at, held);
  if (colour != nullptr) m_colorEffects.assign(colour->objectId(), effect.get());
  ++m_version;
  followAdd(effect.release());
  return true;
}

void EffectHistory::followAdd(const Effect* added) {
  View& view = m_current;
  if (!view.valid || view.version + 1 != m_version) {
    view.valid = false;
    return;
  }
  const std::uint32_t index = findIndex(m_currentTime);
  const std::size_t count = m_points.size();
  view.valid = false;
  if (index == 0 || index == count) return;  // worked out again: nothing to collect
  const Time64 from = ticks(m_points[index - 1]);
  const Time64 to = ticks(m_points[index]);
  // The new change points cut the old entry; the part in force now keeps the old entry's
  // effects, and gains the new one when that spans it and nothing the same is there already.
  if (from < view.from || to > view.to) return;
  view.valid = true;
  view.version = m_version;
  view.index = index;
  view.asked = ticks(m_currentTime);
  view.entry.start = m_points[index - 1];
  view.from = from;
  view.to = to;
  if (ticks(added->begin()) > from || ticks(added->end()) < to) return;
  for (const Effect* held : view.entry.effects) {
    if (held->isSame(*added)) return;
  }
  view.entry.effects.push_back(const_cast<Effect*>(added));
  if (const EffectObjColor* colour = added->asObjColor()) {
    const auto place = std::lower_bound(view.colours.begin(), view.colours.end(), colour->objectId(),
                                        [](const ObjectColour& c, std::uint32_t id) { return c.objectId < id; });
    if (place == view.colours.end() || place->objectId != colour->objectId()) {
      view.colours.insert(place, ObjectColour{colour->objectId(),
                                              static_cast<std::uint32_t>(view.entry.effects.size() - 1), colour});
    }
  }
}

bool EffectHistory::addEffect(const Effect& effect) {
  const std::uint32_t position = findIndex(effect.end());
  if (position > 0 && position < m_points.size()) {
    // The entry in force at the effect's end holds an effect that isSame when such an effect
    // spans it (the first of them is in its list).
    const Time64 from = ticks(m_points[position - 1]);
    const Time64 to = ticks(m_points[position]);
    const std::size_t first = m_effects.lowerBound(to, [](const Held& held, Time64 key) { return held.end < key; });
    const std::uint64_t key = effect.sameKey();
    for (std::size_t i = first; i < m_effects.size(); ++i) {
      const Held& held = m_effects[i];
      if (held.begin <= from && held.key == key) return false;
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

// ---- Records, colours and masks ----

bool EffectHistory::writeRecords(std::uint8_t* buffer, std::uint32_t size) const {
  if (buffer == nullptr || recordsSize() > size) return false;
  std::vector<Held> added;
  added.reserve(m_effects.size());
  for (std::size_t i = 0; i < m_effects.size(); ++i) added.push_back(m_effects[i]);
  std::sort(added.begin(), added.end(), [](const Held& a, const Held& b) { return a.sequence < b.sequence; });
  std::uint32_t offset = 0;
  for (const Held& item : added) {
    const std::uint32_t written = writeEffectRecord(*item.effect, buffer + offset, size - offset);
    if (written == 0) return false;
    offset += written;
  }
  std::fill(buffer + offset, buffer + offset + kEffectRecordHeaderSize, std::uint8_t{0});
  return true;
}

std::uint32_t EffectHistory::recordsSize() const {
  std::uint32_t total = kEffectRecordHeaderSize;
  for (std::size_t i = 0; i < m_effects.size(); ++i)
    total += kEffectRecordHeaderSize + m_effects[i].effect->bodyLength();
  return total;
}

const EffectObjColor* EffectHistory::findObjectColorEffect(std::uint32_t objectId) const {
  const View& view = currentView();
  const auto place = std::lower_bound(view.colours.begin(), view.colours.end(), objectId,
                                      [](const ObjectColour& c, std::uint32_t id) { return c.objectId < id; });
  return place != view.colours.end() && place->objectId == objectId ? place->effect : nullptr;
}

void EffectHistory::clear() {
  for (std::size_t i = 0; i < m_effects.size(); ++i) recycle(m_effects[i].effect);
  m_effects.clear();
  m_points.clear();
  m_colorEffects.clear();
  ++m_version;
}

std::uint16_t EffectHistory::getAlarmMask(Time64 t) const {
  const EffectHistoryEntry* entry = t == 0 ? getCurrentEntry() : entryAt(t);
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

// ---- The whole history ----

std::vector<EffectHistoryEntry> EffectHistory::entries() const {
  // One sweep over the change points: the effects begun by a start and not ended by it span
  // the entry that starts there.
  std::vector<Held> byBegin;
  byBegin.reserve(m_effects.size());
  for (std::size_t i = 0; i < m_effects.size(); ++i) byBegin.push_back(m_effects[i]);
  std::sort(byBegin.begin(), byBegin.end(), [](const Held& a, const Held& b) {
    return a.begin != b.begin ? a.begin < b.begin : a.sequence < b.sequence;
  });
  std::vector<EffectHistoryEntry> out;
  std::vector<Held> active;
  std::vector<Held> items;
  std::size_t next = 0;
  for (std::size_t i = 0; i < m_points.size(); ++i) {
    const Time64 start = ticks(m_points[i]);
    while (next < byBegin.size() && byBegin[next].begin <= start) active.push_back(byBegin[next++]);
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Held& h) { return h.end <= start; }),
                 active.end());
    EffectHistoryEntry entry;
    entry.start = m_points[i];
    items = active;
    firstOfEachInOrder(items);
    for (const Held& held : items) entry.effects.push_back(held.effect);
    out.push_back(std::move(entry));
  }
  return out;
}

void EffectHistory::print(std::ostream& out) const {
  for (const EffectHistoryEntry& entry : entries()) {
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

// ---- Dropping and reuse ----

void EffectHistory::prune(Time64 cutoff) {
  // Keep the entry in force at the cutoff and everything after it.
  const std::size_t upTo =
      m_points.lowerBound(cutoff, [](Time64 point, Time64 key) { return ticks(point) <= key; });
  if (upTo < 2) return;
  m_points.drop_front(upTo - 1);
  // An effect that ended by the first kept entry's start spans no kept entry.
  const Time64 keptStart = ticks(m_points.front());
  while (!m_effects.empty() && m_effects.front().end <= keptStart) {
    Effect* effect = m_effects.front().effect;
    if (const EffectObjColor* color = effect->asObjColor()) {
      const auto slot = m_colorEffects.find(color->objectId());
      if (slot != m_colorEffects.end() && slot->second == effect) m_colorEffects.erase(slot);
    }
    recycle(effect);
    m_effects.pop_front();
  }
  ++m_version;
}

std::unique_ptr<Effect> EffectHistory::copyOf(const Effect& effect) {
  const EffectObjColor* color = effect.asObjColor();
  if (color == nullptr || typeid(effect) != typeid(EffectObjColor) || m_spareColors.empty()) return effect.clone();
  std::unique_ptr<EffectObjColor> copy = std::move(m_spareColors.back());
  m_spareColors.pop_back();
  *copy = *color;
  return copy;
}

void EffectHistory::recycle(Effect* effect) {
  if (effect == nullptr) return;
  const Effect& kept = *effect;
  if (typeid(kept) != typeid(EffectObjColor) || m_spareColors.size() >= kMaxSpares) {
    delete effect;
    return;
  }
  m_spareColors.emplace_back(static_cast<EffectObjColor*>(effect));
}
