/*
 * Tests a queue that takes alarm entries in and gives them out either as records or as finished
 * text. Pushing stores a separate copy, so pusher and queue share neither record nor text. Taking
 * text removes the entry only when the whole text fits the caller's buffer; otherwise the entry
 * stays and the call reports the room it needs. The last test runs both ends at once on two
 * threads.
 */
#include "plugin_ryl/AlarmQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include "plugin_ryl/AlarmText.h"

namespace {

// Begins at id seconds and ends one millisecond later. The name is copied so that each entry
// starts with text of its own.
AlarmInfo entry(std::uint8_t id, const char16_t* name = u"Task") {
  return AlarmInfo(
      C_AlarmInfo(Time64{id} * 90000, Time64{id} * 90000 + 90, id, cwstring(name).copy()));
}

TEST(AlarmQueue, PopsInPushOrderThenEmptyHolders) {
  AlarmQueue queue;
  for (std::uint8_t id = 1; id <= 3; ++id) queue.push(entry(id));
  queue.push(AlarmInfo());  // an empty holder is not queued
  for (std::uint8_t id = 1; id <= 3; ++id) {
    const AlarmInfo popped = queue.pop();
    ASSERT_TRUE(popped);
    EXPECT_EQ(popped->id(), id);
  }
  EXPECT_FALSE(queue.pop());
}

TEST(AlarmQueue, KeepsItsOwnCopyOfEachEntry) {
  AlarmQueue queue;
  const AlarmInfo mine = entry(4, u"Door");
  queue.push(mine);
  EXPECT_EQ(mine.useCount(), 1) << "the queue shares nothing with the pusher";
  const AlarmInfo popped = queue.pop();
  EXPECT_NE(popped.get(), mine.get());
  EXPECT_EQ(popped->text(), mine->text());
  EXPECT_NE(popped->text().c_str(), mine->text().c_str());
  EXPECT_EQ(popped.useCount(), 1);
}

TEST(AlarmQueue, ShortBufferLeavesTheEntryQueuedAndTellsTheRoomItNeeds) {
  AlarmQueue queue;
  queue.push(entry(1, u"Field 1"));
  queue.push(entry(2));
  const std::string text = formatAlarmText(*entry(1, u"Field 1"));
  char buffer[256];
  // The filling makes a terminator at the front prove that the call wrote it.
  std::memset(buffer, 'x', sizeof buffer);
  const AlarmQueue::TextResult refused = queue.takeText(buffer, 32);
  EXPECT_EQ(refused.length, 0u);
  // The needed room counts the terminator and the length does not, so needed can be passed
  // straight back as the capacity.
  EXPECT_EQ(refused.needed, text.size() + 1);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(queue.size(), 2u);

  const AlarmQueue::TextResult exact = queue.takeText(buffer, refused.needed);
  EXPECT_EQ(exact.length, text.size());
  EXPECT_EQ(std::string(buffer), text);
  EXPECT_EQ(queue.size(), 1u);

  const AlarmQueue::TextResult next = queue.takeText(buffer, sizeof buffer);
  EXPECT_NE(std::string(buffer).find("<id>2</id>"), std::string::npos);
  EXPECT_EQ(next.length, std::strlen(buffer));

  // An empty queue gives needed 0, which sets it apart from a buffer that is too short.
  const AlarmQueue::TextResult none = queue.takeText(buffer, sizeof buffer);
  EXPECT_EQ(none.length, 0u);
  EXPECT_EQ(none.needed, 0u);
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_EQ(queue.takeText(nullptr, 0).needed, 0u);
}

TEST(AlarmQueue, ClearRemovesEveryEntry) {
  AlarmQueue queue;
  queue.push(entry(1));
  queue.push(entry(2));
  queue.clear();
  EXPECT_EQ(queue.size(), 0u);
  EXPECT_FALSE(queue.pop());
}

// Entries pushed on one thread (the metadata road) and taken as text on another (the option
// handler) all arrive once, in order.
TEST(AlarmQueue, PushAndTakeOnTwoThreads) {
  AlarmQueue queue;
  constexpr int kEntries = 2000;
  std::thread pusher([&] {
    for (int i = 0; i < kEntries; ++i) {
      // The modulo keeps ids within a byte; the taking side applies the same one to its own count,
      // so a lost, doubled or swapped entry breaks the match.
      queue.push(AlarmInfo(C_AlarmInfo(Time64{0}, Time64{1}, static_cast<std::uint8_t>(i % 200),
                                       cwstring(u"Name"))));
    }
  });
  int taken = 0;
  int expectedId = 0;
  char buffer[256];
  while (taken < kEntries) {
    const AlarmQueue::TextResult r = queue.takeText(buffer, sizeof buffer);
    // The buffer is large enough for these short entries, so a length of 0 means that nothing is
    // queued yet.
    if (r.length == 0) {
      std::this_thread::yield();
      continue;
    }
    const std::string id = "<id>" + std::to_string(expectedId % 200) + "</id>";
    ASSERT_NE(std::string(buffer).find(id), std::string::npos) << buffer;
    ++expectedId;
    ++taken;
  }
  pusher.join();
  EXPECT_EQ(queue.size(), 0u);
}

}  // namespace
