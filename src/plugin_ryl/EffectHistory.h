#pragma once
// EffectHistory: the effects of one plug-in object as a step function over stream time. Entries
// are change points sorted by start time; each holds the effects active from its start until the
// next entry's start, so an effect is referenced by every entry from its begin (inclusive) to its
// end (exclusive). The display asks it for an object's colour, the alarm logic for the alarm
// mask of a moment, the counters for their values.
//
// Entries that ended more than kEffectHistoryHorizon before the current time are pruned, with
// the effects that only they referenced, when the current time moves on; so the history stays
// bounded on a long-running stream.
//
// What pruning and clearing drop is kept for reuse: the effect lists of dropped entries and the
// colour effects, so that on a stream running longer than the horizon adding an effect
// allocates nothing.
//
// No lock of its own: every caller holds the plug-in object's main lock.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "common/util/Time64.h"
#include "plugin_ryl/Effect.h"
#include "plugin_ryl/FlatMap.h"
#include "plugin_ryl/display/DisplayZAMObjects.h"

// How far behind the current time the history keeps what has ended: one hour of stream time.
constexpr Time64 kEffectHistoryHorizon = Time64{3600} * kTime64TicksPerSecond;

struct EffectHistoryEntry {
  // The effects active from `start` to the next entry's start; owned by the history.
  std::vector<Effect*> effects;
  Time64 start = 0;
};

class EffectHistory final : public ObjectAlarmColours {
 public:
  EffectHistory() = default;
  ~EffectHistory() = default;
  EffectHistory(const EffectHistory&) = delete;
  EffectHistory& operator=(const EffectHistory&) = delete;

  // n such that entry n - 1 is in force at t (0: before the first entry, or empty). An entry in
  // the middle that starts exactly at t counts as not begun yet; the last one does.
  std::uint32_t findIndex(Time64 t) const;
  // The entry in force at t, or null.
  const EffectHistoryEntry* entryAt(Time64 t) const;
  // The entry in force at the current time, or null.
  const EffectHistoryEntry* getCurrentEntry() const;
  // True when another entry is in force at t than at the current time.
  bool hasChanged(Time64 t) const;
  // Sets the time that "current" lookups use and prunes what ended long before it.
  void setCurrentTime(Time64 t);
  Time64 currentTime() const { return m_currentTime; }

  // Takes the effect into the history (position -1: found from its end). Always takes
  // ownership: a refused effect is deleted. Refuses (false) a null effect, one whose begin
  // equals or lies after its end, and a position beyond the entries.
  bool add(std::unique_ptr<Effect> effect, std::int32_t position = -1);
  // Adds a copy, unless the entry in force at the effect's end already holds an effect that
  // isSame (false); false too when add refuses it.
  bool addEffect(const Effect& effect);

  // Adds the colour and counter records of a sequence (others are skipped by their length) up
  // to the end record or the end of the data; false when a record is cut short.
  bool addRecords(const std::uint8_t* data, std::uint32_t size);
  // Every owned effect as a record, then the end record; false when they do not fit.
  bool writeRecords(std::uint8_t* buffer, std::uint32_t size) const;
  // The bytes writeRecords needs.
  std::uint32_t recordsSize() const;
  // The current entry's colour effect of the object, or null.
  const EffectObjColor* findObjectColorEffect(std::uint32_t objectId) const;

  // Deletes every effect and empties the entries.
  void clear();

  // Over the effects of the entry at t (0: the current time), every colour effect of colour
  // 0xFFFF0000 with event id 1 to 15 sets bit eventId - 1.
  std::uint16_t getAlarmMask(Time64 t = 0) const;
  // An object that had a colour effect gets 0xFFFCAB00 and level 0; one with a colour effect in
  // the current entry gets that effect's colour and level. False, outputs untouched, otherwise.
  bool getObjectColor(std::uint32_t objectId, std::uint32_t* color, std::uint8_t* level) const override;

  // Per entry "Timestamp: <start>", then "\t<effect>" per effect, one line each.
  void print(std::ostream& out) const;

  // For tests and the benchmark.
  const std::vector<EffectHistoryEntry>& entries() const { return m_entries; }
  std::size_t ownedCount() const { return m_owned.size(); }

 private:
  // Inserts a copy of entry i before it and moves entry i's start to `start`.
  void splitEntry(std::size_t index, Time64 start);
  // Appends the effect to the entry unless it holds one that isSame.
  static void appendUnlessSame(EffectHistoryEntry& entry, Effect* effect);
  void own(std::unique_ptr<Effect> effect);
  // Drops the entries that ended before `cutoff` and the effects only they referenced.
  void prune(Time64 cutoff);
  // An entry starting at `start` whose list (a reused one when there is) holds `effect`, or
  // nothing when it is null.
  EffectHistoryEntry makeEntry(Time64 start, Effect* effect);
  // Keeps an entry's list, emptied, for makeEntry and splitEntry.
  void recycle(EffectHistoryEntry& entry);
  // A copy of the effect, in a dropped effect of its class when there is one.
  std::unique_ptr<Effect> copyOf(const Effect& effect);
  // Keeps a dropped effect for copyOf.
  void recycle(std::unique_ptr<Effect> effect);

  std::vector<EffectHistoryEntry> m_entries;
  // The last colour effect added for each object.
  FlatMap<std::uint32_t, const Effect*> m_colorEffects;
  std::vector<std::unique_ptr<Effect>> m_owned;
  std::vector<std::vector<Effect*>> m_spareLists;
  std::vector<std::unique_ptr<EffectObjColor>> m_spareColors;
  Time64 m_currentTime = 0;
};
