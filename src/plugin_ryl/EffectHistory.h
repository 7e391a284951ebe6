#pragma once
// EffectHistory: the effects of one plug-in object as a step function over stream time. Entries
// are change points sorted by start time; each holds the effects active from its start until the
// next entry's start, so an effect is referenced by every entry from its begin (inclusive) to its
// end (exclusive). The display asks it for an object's colour, the alarm logic for the alarm
// mask of a moment, the counters for their values.
//
// The history keeps the change points (the distinct begin and end times of its effects) and the
// effects themselves, both in time order, and works out an entry's effects when they are asked
// for: the effects that span the entry, in the order they were added, of each set of effects
// that are the same (isSame) only the first. So adding an effect costs the same however many
// entries it spans and however many effects are in force, and the effects in force are never
// copied into every entry. The entry in force at the current time is kept worked out, with its
// colour effects by object, between the changes that touch it.
//
// Entries that ended more than kEffectHistoryHorizon before the current time are dropped, with
// the effects that ended by then, when the current time moves on; so the history stays bounded
// on a long-running stream. Dropped colour effects are kept for reuse, so that on a stream
// running longer than the horizon adding an effect allocates nothing.
//
// No lock of its own: every caller holds the plug-in object's main lock.

#include <cstdint>
#include <iosfwd>
#include <memory>
#include <utility>
#include <vector>

#include "common/util/Time64.h"
#include "plugin_ryl/Effect.h"
#include "plugin_ryl/EffectRing.h"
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
  EffectHistory();
  ~EffectHistory();
  EffectHistory(const EffectHistory&) = delete;
  EffectHistory& operator=(const EffectHistory&) = delete;

  // n such that entry n - 1 is in force at t (0: before the first entry, or empty). An entry in
  // the middle that starts exactly at t counts as not begun yet; the first and the last do.
  std::uint32_t findIndex(Time64 t) const;
  // The entry in force at t, or null; valid until the next call of entryAt or change.
  const EffectHistoryEntry* entryAt(Time64 t) const;
  // The entry in force at the current time, or null; valid until the history changes.
  const EffectHistoryEntry* getCurrentEntry() const;
  // True when another entry is in force at t than at the current time.
  bool hasChanged(Time64 t) const;
  // Sets the time that "current" lookups use and drops what ended long before it.
  void setCurrentTime(Time64 t);
  Time64 currentTime() const { return m_currentTime; }

  // Takes the effect into the history. `position` is where the caller found the effect's end
  // (findIndex), or -1; the effect is placed by its times either way. Always takes ownership: a
  // refused effect is deleted. Refuses (false) a null effect, one whose begin equals or lies
  // after its end, and a position beyond the entries.
  bool add(std::unique_ptr<Effect> effect, std::int32_t position = -1);
  // Adds a copy, unless the entry in force at the effect's end already holds an effect that
  // isSame (false); false too when add refuses it.
  bool addEffect(const Effect& effect);

  // Adds the colour and counter records of a sequence (others are skipped by their length) up
  // to the end record or the end of the data; false when a record is cut short.
  bool addRecords(const std::uint8_t* data, std::uint32_t size);
  // Every held effect as a record, in the order they were added, then the end record; false
  // when they do not fit.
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

  // For tests and the benchmark: every entry with its effects, worked out.
  std::vector<EffectHistoryEntry> entries() const;
  std::size_t entryCount() const { return m_points.size(); }
  std::size_t ownedCount() const { return m_effects.size(); }

 private:
  // An effect with the number of its adding, ordered by end and then by that number, and what
  // finding and sorting it needs (so that the effects themselves are touched only for answers).
  struct Held {
    Time64 end = 0;    // ticks
    Time64 begin = 0;  // ticks
    std::uint64_t sequence = 0;
    std::uint64_t key = 0;       // type, level and id: equal keys are the same (isSame)
    std::uint32_t objectId = 0;  // of a colour effect
    bool colour = false;
    Effect* effect = nullptr;
  };
  // An entry worked out: its effects, its colour effects by object (the first of each object
  // in the entry's order) and the span it stands for.
  struct ObjectColour {
    std::uint32_t objectId = 0;
    std::uint32_t position = 0;  // in the entry's effects
    const EffectObjColor* effect = nullptr;
  };
  struct View {
    EffectHistoryEntry entry;
    std::vector<ObjectColour> colours;  // by object, then position
    std::uint32_t index = 0;  // findIndex of the times it answers for
    Time64 asked = 0;         // ticks of the time it was last asked for
    Time64 from = 0;          // ticks of the entry's start and of the next entry's (or ~0)
    Time64 to = 0;
    std::uint64_t version = 0;
    bool valid = false;
  };

  static void firstOfEachInOrder(std::vector<Held>& items);
  // The index of the change point at the tick value, or of the first after it.
  std::size_t pointAt(Time64 ticks) const;
  void insertPoint(Time64 time);
  // The view of the entry in force at t, worked out when it is not up to date.
  const View& viewAt(Time64 t, View& view) const;
  const View& currentView() const { return viewAt(m_currentTime, m_current); }
  void build(std::uint32_t index, View& view) const;
  // The effects that span entry index - 1, in the order they were added, into m_scratch.
  void collectSpanning(std::uint32_t index) const;
  // After an effect was added: the current view follows when the entry in force now lies inside
  // the one it stood for, else it is worked out again when asked for.
  void followAdd(const Effect* added);
  // Drops the change points before the one in force at `cutoff` and the effects that ended by
  // the first one kept.
  void prune(Time64 cutoff);
  // A copy of the effect, in a dropped colour effect when there is one.
  std::unique_ptr<Effect> copyOf(const Effect& effect);
  // Deletes the effect or keeps it for copyOf.
  void recycle(Effect* effect);

  EffectRing<Time64> m_points;  // the entries' starts, as given, in order of their ticks
  EffectRing<Held> m_effects;   // every held effect (owned), by end and then by order of adding
  std::uint64_t m_nextSequence = 0;
  std::uint64_t m_version = 0;  // counts the changes of points and effects
  // The last colour effect added for each object.
  FlatMap<std::uint32_t, const Effect*> m_colorEffects;
  std::vector<std::unique_ptr<EffectObjColor>> m_spareColors;
  Time64 m_currentTime = 0;
  mutable View m_current;  // the entry in force at the current time
  mutable View m_asked;    // the last entry asked for by time
  mutable std::vector<Held> m_scratch;
};
