/*
 * Checks a history that cuts time into entries, each holding the effects in force from its start
 * to the start of the next, and that answers which effects, alarm bits and object colours apply at
 * a time. Small cases pin the entry layout, the boundary rules and the record format with
 * hand-worked numbers. A random run then feeds the same effects to a reference implementation and
 * compares the answers, and the last tests run hours of stream time to check what pruning drops
 * and keeps. Pruning follows the current time, so those tests keep moving it forward.
 */
#include "plugin_ryl/EffectHistory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "plugin_ryl/EffectFormat.h"
#include "support/effect_history_reference.h"

namespace {

// A colour effect of object `object` for event `event` over [begin, end).
std::unique_ptr<Effect> colour(Time64 begin, Time64 end, std::uint32_t object = 1,
                               std::uint32_t event = 1, std::uint32_t argb = kEffectColorAlarm,
                               std::uint8_t level = 2) {
  // The constructor takes the level before the colour, the reverse of this helper's own
  // parameters.
  return std::make_unique<EffectObjColor>(begin, end, object, event, level, argb);
}

// The entries as "start:[ids]" texts, e.g. "10:[e]", naming effects by the map.
std::vector<std::string> layout(const EffectHistory& history,
                                const std::vector<std::pair<const Effect*, char>>& names) {
  std::vector<std::string> out;
  for (const EffectHistoryEntry& entry : history.entries()) {
    std::string text = std::to_string(entry.start) + ":[";
    for (const Effect* effect : entry.effects) {
      for (const auto& [known, name] : names) {
        // Names appear in the order the entry holds its effects, so the expected texts fix that
        // order too. An effect missing from the map adds nothing to the text.
        if (known == effect) text += name;
      }
    }
    out.push_back(text + "]");
  }
  return out;
}

TEST(EffectHistory, OverlappingEffectsSplitTheChangePoints) {
  EffectHistory history;
  auto e = colour(10, 20, 1, 1);
  auto f = colour(15, 30, 2, 1);
  // The raw pointers are taken before the moves below, which leave e and f null; the history keeps
  // the objects alive while the layout is compared.
  const Effect* pe = e.get();
  const Effect* pf = f.get();
  ASSERT_TRUE(history.add(std::move(e)));
  EXPECT_EQ(layout(history, {{pe, 'e'}}), (std::vector<std::string>{"10:[e]", "20:[]"}));
  // The new span starts inside the entry at 10, so that entry is split at 15 and e is carried into
  // the new part. At 20 e ends and f stays alone, and 30 closes the span with an empty entry.
  ASSERT_TRUE(history.add(std::move(f)));
  EXPECT_EQ(layout(history, {{pe, 'e'}, {pf, 'f'}}),
            (std::vector<std::string>{"10:[e]", "15:[ef]", "20:[f]", "30:[]"}));
}

TEST(EffectHistory, EffectsBeforeAndAroundTheFirstEntryFindTheirPlace) {
  EffectHistory history;
  auto a = colour(50, 60, 1);
  auto b = colour(10, 20, 2);  // wholly before
  auto c = colour(5, 55, 3);   // from before the first entry into it
  const Effect* pa = a.get();
  const Effect* pb = b.get();
  const Effect* pc = c.get();
  history.add(std::move(a));
  history.add(std::move(b));
  EXPECT_EQ(layout(history, {{pa, 'a'}, {pb, 'b'}}),
            (std::vector<std::string>{"10:[b]", "20:[]", "50:[a]", "60:[]"}));
  // This span starts before the first entry and ends inside the one at 50. It adds starts at 5 and
  // 55 and joins each entry between them, including the formerly empty one at 20.
  history.add(std::move(c));
  EXPECT_EQ(layout(history, {{pa, 'a'}, {pb, 'b'}, {pc, 'c'}}),
            (std::vector<std::string>{"5:[c]", "10:[bc]", "20:[c]", "50:[ac]", "55:[a]", "60:[]"}));
}

TEST(EffectHistory, EmptyAndInvertedSpansAreRefused) {
  EffectHistory history;
  EXPECT_FALSE(history.add(nullptr));
  EXPECT_FALSE(history.add(colour(10, 10)));
  // Flags above the tick part do not make a span: begin and end compare as ticks.
  EXPECT_FALSE(history.add(colour(10, (Time64{1} << 55) | 10)));
  EXPECT_FALSE(history.add(colour(30, 20)));
  // The span itself is valid; the refusal comes from the explicit position 5 in a history that has
  // no entries.
  EXPECT_FALSE(history.add(colour(1, 2), 5)) << "a position beyond the entries";
  EXPECT_TRUE(history.entries().empty());
  EXPECT_EQ(history.ownedCount(), 0u);
}

// The index is the number of entries counted as begun, so 0 means before the first. The first and
// last entries count from their own start (10 gives 1, 40 gives 4), but a middle one only from the
// next tick: 20 still gives 1 and 21 gives 2.
TEST(EffectHistory, FindIndexCountsAMiddleEntryAsBegunOnlyAfterItsStart) {
  EffectHistory history;
  history.add(colour(10, 20, 1));
  history.add(colour(30, 40, 2));  // entries start at 10, 20, 30, 40
  struct Case {
    Time64 t;
    std::uint32_t n;
  };
  for (const Case c : {Case{5, 0}, Case{10, 1}, Case{15, 1}, Case{20, 1}, Case{21, 2}, Case{30, 2},
                       Case{39, 3}, Case{40, 4}, Case{99, 4}}) {
    EXPECT_EQ(history.findIndex(c.t), c.n) << "t = " << c.t;
  }
  EXPECT_EQ(EffectHistory().findIndex(5), 0u);
  EXPECT_EQ(history.entryAt(5), nullptr);
  history.setCurrentTime(35);
  ASSERT_NE(history.getCurrentEntry(), nullptr);
  EXPECT_EQ(history.getCurrentEntry()->start, 30u);
  // The current time 35 and the time 39 lie in the same entry, the one from 30, while 15 lies in
  // the one from 10.
  EXPECT_TRUE(history.hasChanged(15));
  EXPECT_FALSE(history.hasChanged(39));
}

TEST(EffectHistory, AddEffectRefusesTheSameEffectAtItsEnd) {
  EffectHistory history;
  const EffectObjColor alarm(makeTime64(0, 100), makeTime64(0, 200), 7, 3, 2, kEffectColorAlarm);
  EXPECT_TRUE(history.addEffect(alarm));
  // This has the type, level, object and event of the first alarm, and at its end, 190, that alarm
  // is still in force until 200. The level 1 effect below has the same span but does not count as
  // the same.
  const EffectObjColor again(makeTime64(0, 150), makeTime64(0, 190), 7, 3, 2, kEffectColorAlarm);
  EXPECT_FALSE(history.addEffect(again));
  const EffectObjColor otherLevel(makeTime64(0, 150), makeTime64(0, 190), 7, 3, 1,
                                  kEffectColorLeadIn);
  EXPECT_TRUE(history.addEffect(otherLevel));
  // A span of no length is refused here as well, so the owned count stays at the two accepted
  // effects.
  EXPECT_FALSE(history.addEffect(EffectObjColor(makeTime64(0, 5), makeTime64(0, 5), 7, 3, 2, 0)));
  EXPECT_EQ(history.ownedCount(), 2u);
}

TEST(EffectHistory, AlarmMaskTakesOnlyRedColourEffectsOfEventsOneToFifteen) {
  EffectHistory history;
  history.add(colour(0, 100, 1, 1));
  history.add(colour(0, 100, 2, 15));
  history.add(colour(0, 100, 3, 4, 0xFFFF0001));  // not exactly red
  history.add(colour(0, 100, 4, 0));
  history.add(colour(0, 100, 5, 16));
  history.add(std::make_unique<EffectCounter>(Time64{0}, Time64{100}, 5, 1));
  // Event n sets bit n - 1: event 1 gives 0x0001 and event 15 gives 0x4000. Events 0 and 16 have
  // no bit, and the other colour and the counter are passed over although they are in force.
  EXPECT_EQ(history.getAlarmMask(50), 0x4001);
  history.setCurrentTime(50);
  EXPECT_EQ(history.getAlarmMask(), 0x4001);
  // At 100 the closing entry has begun, and it holds no effects.
  EXPECT_EQ(history.getAlarmMask(100), 0);
}

TEST(EffectHistory, ObjectColourComesFromTheCurrentEntryOrMarksAPastAlarm) {
  EffectHistory history;
  history.add(colour(10, 20, 7, 1, kEffectColorLeadIn, 1));
  std::uint32_t argb = 0x12345678;
  std::uint8_t level = 9;
  history.setCurrentTime(15);
  ASSERT_TRUE(history.getObjectColor(7, &argb, &level));
  EXPECT_EQ(argb, kEffectColorLeadIn);
  EXPECT_EQ(level, 1);
  // At 25 nothing is in force, but object 7 had an effect earlier, so it gets the marking colour
  // with level 0 instead of a refusal.
  history.setCurrentTime(25);
  ASSERT_TRUE(history.getObjectColor(7, &argb, &level));
  EXPECT_EQ(argb, kEffectColorAlarmed);
  EXPECT_EQ(level, 0);
  argb = 1;
  level = 1;
  // Object 8 never had an effect: the call fails and must leave both outputs as the caller set
  // them.
  EXPECT_FALSE(history.getObjectColor(8, &argb, &level));
  EXPECT_EQ(argb, 1u);
  EXPECT_EQ(level, 1);
}

TEST(EffectHistory, RecordsRoundTripAndForeignRecordsAreSkipped) {
  EffectHistory source;
  source.add(colour(100, 200, 3, 2));
  source.add(std::make_unique<EffectCounter>(Time64{150}, Time64{300}, 4, 77));
  std::vector<std::uint8_t> buffer(source.recordsSize());
  // The colour record takes 4 header bytes and a body of 35, the counter record 4 and 31, and the
  // end record is a bare header of 4.
  EXPECT_EQ(buffer.size(), 39u + 35u + 4u);
  // One byte too few must fail the whole write, end record included.
  EXPECT_FALSE(source.writeRecords(buffer.data(), static_cast<std::uint32_t>(buffer.size() - 1)));
  ASSERT_TRUE(source.writeRecords(buffer.data(), static_cast<std::uint32_t>(buffer.size())));

  // A plain effect and a record of an unknown type in front are skipped.
  std::vector<std::uint8_t> data = {0x00, 0x09, 0x00, 0x01, 0xAB};
  // A plain effect needs 27 bytes, a header of 4 and a body of 23.
  std::uint8_t plain[27];
  writeEffectRecord(Effect(), plain, sizeof plain);
  data.insert(data.end(), plain, plain + sizeof plain);
  data.insert(data.end(), buffer.begin(), buffer.end());
  data.push_back(0x55);  // behind the end record: not read
  EffectHistory copy;
  EXPECT_TRUE(copy.addRecords(data.data(), static_cast<std::uint32_t>(data.size())));
  EXPECT_EQ(copy.ownedCount(), 2u);
  std::vector<std::uint8_t> again(copy.recordsSize());
  ASSERT_TRUE(copy.writeRecords(again.data(), static_cast<std::uint32_t>(again.size())));
  // Equal bytes show that both effects came back with their fields and order intact, and that the
  // skipped records left no trace.
  EXPECT_EQ(again, buffer);

  // A record cut short stops the reading.
  EffectHistory cut;
  // The first record needs 39 bytes, so 30 end inside its body and no effect is taken over.
  EXPECT_FALSE(cut.addRecords(buffer.data(), 30));
  EXPECT_EQ(cut.ownedCount(), 0u);
}

TEST(EffectHistory, PrintsOneLinePerEntryAndEffect) {
  EffectHistory history;
  history.add(colour(0, 90));
  std::ostringstream out;
  history.print(out);
  const std::string text = out.str();
  EXPECT_EQ(text.rfind("Timestamp: ", 0), 0u);
  EXPECT_NE(text.find("\n\ttype: 0x20 "), std::string::npos) << text;
  // Two entries, at 0 and at 90, and the one effect in the first make three lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
}

TEST(EffectHistory, ClearDeletesEverything) {
  EffectHistory history;
  history.add(colour(0, 90, 5));
  history.clear();
  EXPECT_TRUE(history.entries().empty());
  EXPECT_EQ(history.ownedCount(), 0u);
  std::uint32_t argb = 0;
  // The object must not be remembered as a past alarm after clearing. The null level pointer is
  // accepted here.
  EXPECT_FALSE(history.getObjectColor(5, &argb, nullptr));
}

// ---- Against the algorithm as written down ----

// An effect's fields, to compare the effects of two histories, which hold copies of their own.
using Fields = std::tuple<std::uint16_t, Time64, Time64, std::uint32_t, std::uint8_t, std::uint32_t>;
// An effect without a colour gets 0 in that place. A counter's value is not among the fields, so
// two counters that differ in it alone compare equal.
Fields fieldsOf(const Effect& e) {
  const EffectObjColor* c = e.asObjColor();
  return {e.type(), e.begin(), e.end(), e.id(), e.level(), c != nullptr ? c->color() : 0u};
}
// A template because the history and the reference have entry types of their own. A null entry
// gives an empty list, so no entry and an entry without effects count as the same answer.
template <typename Entry>
std::vector<Fields> fieldsOf(const Entry* entry) {
  std::vector<Fields> out;
  if (entry != nullptr) {
    for (const Effect* e : entry->effects) out.push_back(fieldsOf(*e));
  }
  return out;
}

// A stream of effects around a moving current time, many of them overlapping and many the
// same as others (few objects, events and levels), some added directly and some through
// addEffect, with the entries, masks and colours asked for in between: every answer is the
// one the step-by-step algorithm gives.
TEST(EffectHistory, AnswersAsTheStepByStepAlgorithmDoes) {
  for (std::uint32_t seed : {1u, 2u, 3u, 4u}) {
    // Fixed seeds make the run repeatable: a failure reported by seed and step can be reached
    // again.
    std::mt19937 random(seed);
    EffectHistory history;
    effectref::ReferenceHistory reference;
    Time64 now = 1000;
    auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    for (int step = 0; step < 1500; ++step) {
      now += pick(4);
      history.setCurrentTime(now);
      // Begins run from 40 ticks before the current time to 9 after it, so many effects land among
      // existing entries and not at the end.
      const Time64 begin = now - 40 + pick(50);
      // About one span in ten is empty and must be refused by both sides. The others last 1 to 30
      // ticks, or up to 300 in about one of eight, which makes some effects outlive many later
      // ones.
      const Time64 end = begin + (pick(10) == 0 ? 0 : 1 + pick(pick(8) == 0 ? 300 : 30));
      const std::uint32_t object = 1 + pick(6);
      const std::uint8_t level = static_cast<std::uint8_t>(1 + pick(2));
      const std::uint32_t argb = pick(3) == 0 ? kEffectColorLeadIn : kEffectColorAlarm;
      const EffectObjColor effect(begin, end, object, 1 + pick(3), level, argb);
      if (pick(5) == 0) {
        const EffectCounter counter(begin, end, 1 + pick(2), pick(100));
        // Each side takes ownership of what it is given, so each gets its own clone.
        ASSERT_EQ(history.add(counter.clone()), reference.add(counter.clone()));
      } else if (pick(2) == 0) {
        ASSERT_EQ(history.addEffect(effect), reference.addEffect(effect)) << "seed " << seed << " step " << step;
      } else {
        ASSERT_EQ(history.add(effect.clone()), reference.add(effect.clone()));
      }
      ASSERT_EQ(history.ownedCount(), reference.ownedCount());
      ASSERT_EQ(fieldsOf(history.getCurrentEntry()), fieldsOf(reference.entryAt(now)))
          << "seed " << seed << " step " << step;
      for (std::uint32_t id = 1; id <= 6; ++id) {
        // The outputs start equal for each id, so when both sides refuse, the comparisons below
        // also catch one that wrote to them anyway.
        std::uint32_t c1 = 0, c2 = 0;
        std::uint8_t l1 = 0, l2 = 0;
        ASSERT_EQ(history.getObjectColor(id, &c1, &l1), reference.objectColor(id, now, c2, l2));
        ASSERT_EQ(c1, c2);
        ASSERT_EQ(l1, l2);
      }
      // The tick-by-tick scan is costly and so runs on every fiftieth step. An effect ends at most
      // 309 ticks after the current time (9 + 300), so the range up to 330 also covers the time
      // after the last end.
      if (step % 50 != 0) continue;
      for (Time64 t = now - 80; t < now + 330; ++t)
        ASSERT_EQ(fieldsOf(history.entryAt(t)), fieldsOf(reference.entryAt(t))) << "t " << t;
    }
    // The whole history entry by entry: the same effects just after every start (at a start
    // itself the entry before is still in force).
    for (const EffectHistoryEntry& entry : history.entries())
      ASSERT_EQ(fieldsOf(&entry), fieldsOf(reference.entryAt(entry.start + 1))) << "start " << entry.start;
  }
}

// ---- Pruning ----

constexpr Time64 kSecond = kTime64TicksPerSecond;

// Without pruning the loop would pile up 18000 alarms. The upper limit checks that old ones go,
// with 64 effects of slack for pruning that lags a little; the lower limit checks that the last
// hour is not cut short.
TEST(EffectHistory, ALongStreamKeepsOnlyTheLastHourOfEffects) {
  EffectHistory history;
  const Time64 start = Time64{800000000} * kSecond;  // a time in 2025
  // Ten hours of one-second alarms of changing objects, one every two seconds.
  std::size_t largest = 0;
  for (Time64 t = 0; t < 10 * 3600 * kSecond; t += 2 * kSecond) {
    const Time64 now = start + t;
    history.setCurrentTime(now);
    history.addEffect(EffectObjColor(now, now + kSecond,
                                     static_cast<std::uint32_t>(t / kSecond % 5000), 1, 2,
                                     kEffectColorAlarm));
    largest = std::max(largest, history.ownedCount());
  }
  EXPECT_LE(largest, 1800u + 64u) << "one hour holds 1800 alarms";
  EXPECT_GE(history.ownedCount(), 1790u);
  const Time64 now = history.currentTime();
  // Within the hour the history still answers.
  EXPECT_EQ(history.getAlarmMask(now - 1800 * kSecond + kSecond / 2), 1);
  EXPECT_EQ(history.getAlarmMask(now + kSecond / 2), 1);
  // Long before it, nothing is left.
  EXPECT_EQ(history.entryAt(start + kSecond / 2), nullptr);
}

TEST(EffectHistory, BusyObjectsKeepAsMuchFromTheFirstHourToTheThird) {
  // Ten objects, each with a lead-in and an alarm every 4 s and a colour span every 10 s, at
  // 5 frames a second for three hours.
  EffectHistory history;
  const Time64 start = Time64{800000000} * kSecond;
  std::size_t effectsAfter[4] = {};
  std::size_t entriesAfter[4] = {};
  // The extra 100 frames let the sample after the third hour be taken, at frame 54100.
  for (std::uint64_t frame = 0; frame <= 3 * 3600 * 5 + 100; ++frame) {
    const Time64 now = start + frame * kSecond / 5;
    history.setCurrentTime(now);
    for (std::uint32_t object = 0; object < 10; ++object) {
      // The offset of three frames per object spreads their effects, so that the objects do not
      // all add on the same frame.
      const std::uint64_t phase = frame + object * 3;
      // At 5 frames a second, 20 frames are 4 seconds and the 50 used below are 10. The spans
      // reach back behind the current time, so entries are also inserted before the latest ones.
      if (phase % 20 == 0) {
        history.addEffect(EffectObjColor(now - 2 * kSecond, now - kSecond, object, 2, 1, kEffectColorLeadIn));
        history.addEffect(EffectObjColor(now - kSecond, now + kSecond, object, 2, 2, kEffectColorAlarm));
      }
      if (phase % 50 == 0) history.addEffect(EffectObjColor(now - 8 * kSecond, now, object, 3, 2, kEffectColorAlarm));
    }
    // Samples are taken at frames 100, 18100, 36100 and 54100, the same place in each hour, so
    // that their counts can be compared exactly. Index 0 is taken before an hour has filled up.
    if (frame % (3600 * 5) == 100) {
      effectsAfter[frame / (3600 * 5)] = history.ownedCount();
      entriesAfter[frame / (3600 * 5)] = history.entryCount();
    }
  }
  // An hour holds 10 x (900 x 2 + 360) effects.
  EXPECT_NEAR(static_cast<double>(effectsAfter[1]), 21600.0, 100.0);
  EXPECT_EQ(effectsAfter[3], effectsAfter[1]);
  EXPECT_EQ(effectsAfter[2], effectsAfter[1]);
  EXPECT_LE(entriesAfter[3], entriesAfter[1] + 10);
  // What is in force now still answers.
  std::uint32_t argb = 0;
  std::uint8_t level = 0;
  EXPECT_TRUE(history.getObjectColor(0, &argb, &level));
  // Object 0 got an alarm on the very last frame, from one second before it to one after, so half
  // a second back is covered.
  EXPECT_NE(history.getAlarmMask(history.currentTime() - kSecond / 2), 0);
}

TEST(EffectHistory, PruningKeepsEffectsThatAreStillActive) {
  EffectHistory history;
  const Time64 base = Time64{800000000} * kSecond;
  history.add(colour(base, base + 3 * 3600 * kSecond, 1, 2));  // three hours long
  history.add(colour(base + kSecond, base + 2 * kSecond, 2, 1));
  history.add(colour(base + 5 * kSecond, base + 6 * kSecond, 3, 1));
  // Time advances two hours in steps of a minute. The short effects ended within six seconds of
  // the base and fall out of the kept hour, while the long one has an hour left to run.
  for (Time64 t = base; t <= base + 2 * 3600 * kSecond; t += 60 * kSecond)
    history.setCurrentTime(t);
  EXPECT_EQ(history.ownedCount(), 1u) << "only the long effect is left";
  EXPECT_EQ(history.getAlarmMask(), 0x2);
  std::uint32_t argb = 0;
  std::uint8_t level = 0;
  EXPECT_TRUE(history.getObjectColor(1, &argb, &level));
  EXPECT_EQ(argb, kEffectColorAlarm);
  // A past effect that is still kept would give the marking colour; once pruned, the object is
  // unknown again.
  EXPECT_FALSE(history.getObjectColor(2, &argb, &level)) << "its only effect is gone";
  // The history still takes new effects in the right place.
  const Time64 now = history.currentTime();
  EXPECT_TRUE(history.add(colour(now, now + kSecond, 4, 3)));
  // Event 2 of the long effect gives 0x2 and event 3 of the new one 0x4, so both are found in the
  // same entry.
  EXPECT_EQ(history.getAlarmMask(now + kSecond / 2), 0x6);
}

}  // namespace
