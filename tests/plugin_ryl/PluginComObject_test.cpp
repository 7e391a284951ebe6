/*
 * Exercises a reference-counted channel that is found by a numeric handle, carries effects in a
 * byte buffer and calls registered listeners. The first tests drive a channel by hand: effects are
 * pushed and popped, and notifyListeners runs the callbacks on the calling thread. The Peer tests
 * publish from one object and look at the history the other one fills from its notifications. The
 * last tests add threads, to show that publishing does not deadlock and that removal waits for a
 * running callback. References from createPluginComObject and acquirePluginComObject are counted
 * alike, and each must be matched by a Release.
 */
#include "plugin_ryl/PluginComObject.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "plugin_ryl/EffectFormat.h"
#include "support/intercom_peer.h"

namespace {

using intercom_test::Peer;

// Records the order of notifications and their source.
class RecordingListener : public SimpleCallback {
 public:
  RecordingListener(std::vector<int>* order, int name) : m_order(order), m_name(name) {}
  void notify(void* source) override {
    // Repeated names are kept, so a listener that sits in two slots shows up twice in one round.
    m_order->push_back(m_name);
    lastSource = source;
  }
  void* lastSource = nullptr;

 private:
  std::vector<int>* m_order;
  int m_name;
};

// The second time is begin + 90000: a begin of 1000 gives 91000. The two-thread test steps begin
// by 100000 per round, so the time spans of one object do not overlap there.
EffectObjColor alarmOf(std::uint32_t object, Time64 begin) {
  return EffectObjColor(begin, begin + 90000, object, 1, 2, kEffectColorAlarm);
}

TEST(PluginComObject, HandlesNameRegisteredChannelsOnly) {
  PluginComObject* channel = createPluginComObject();
  ASSERT_NE(channel, nullptr);
  const std::uint32_t handle = channel->getHandle();
  EXPECT_NE(handle, 0u);
  EXPECT_EQ(channel->referenceCount(), 1);

  // A lookup hands out the same object but adds a reference of its own, hence the count of 2 and
  // the separate Release below.
  PluginComObjectIfc* again = acquirePluginComObject(handle);
  EXPECT_EQ(again, channel);
  EXPECT_EQ(channel->referenceCount(), 2);
  EXPECT_EQ(acquirePluginComObject(0), nullptr);
  // Checked before the second channel exists, because nothing here rules out that it is given
  // handle + 1.
  EXPECT_EQ(acquirePluginComObject(handle + 1), nullptr);

  PluginComObject* second = createPluginComObject();
  EXPECT_NE(second->getHandle(), handle);
  second->Release();

  again->Release();
  channel->Release();
  EXPECT_EQ(acquirePluginComObject(handle), nullptr) << "a released channel is not found again";
}

TEST(PluginComObject, SixteenListenersAreCalledInSlotOrderWithTheChannel) {
  PluginComObject* channel = createPluginComObject();
  std::vector<int> order;
  std::vector<RecordingListener> listeners;
  listeners.reserve(17);
  for (int i = 0; i < 17; ++i) listeners.emplace_back(&order, i);
  // The channel keeps the addresses of vector elements, so registration starts only once all 17
  // are in place; growing the vector later could move them.
  for (auto& listener : listeners) channel->addListener(&listener);
  channel->notifyListeners();
  std::vector<int> expected;
  for (int i = 0; i < 16; ++i) expected.push_back(i);
  EXPECT_EQ(order, expected) << "a 17th listener is not registered";
  // The source arrives as void*, so it has to be compared with the address of the interface base,
  // which may differ from that of the whole object.
  EXPECT_EQ(listeners[0].lastSource, static_cast<PluginComObjectIfc*>(channel));

  order.clear();
  channel->removeListener(&listeners[3]);
  channel->addListener(&listeners[5]);  // takes the freed slot 3: registered twice
  channel->notifyListeners();
  // 16 slots less one removed plus one added is 16 again; the round now runs 0, 1, 2, 5, 4, 5, 6
  // and so on.
  EXPECT_EQ(order.size(), 16u);
  EXPECT_EQ(order[3], 5);
  order.clear();
  channel->removeListener(&listeners[5]);  // clears the first slot that holds it
  channel->notifyListeners();
  // Slot 3 is empty and skipped, so the fourth call comes from slot 4, while listener 5 keeps its
  // original slot.
  EXPECT_EQ(order[3], 4);
  EXPECT_EQ(std::count(order.begin(), order.end(), 5), 1);
  channel->Release();
}

TEST(PluginComObject, FullBufferRefusesAPushAndEmptiesAfterTheLastPop) {
  PluginComObject* channel = createPluginComObject();
  const Effect plain;
  int pushed = 0;
  while (channel->pushEffect(&plain)) ++pushed;
  // 2048 / 27 is 75 records or 2025 bytes; the 23 bytes left cannot take another record of 27.
  EXPECT_EQ(pushed, 2048 / 27);
  EXPECT_EQ(channel->writeOffset(), 27u * pushed);
  const EffectObjColor color = alarmOf(1, 1000);
  EXPECT_FALSE(channel->pushEffect(&color));
  EXPECT_EQ(channel->writeOffset(), 27u * pushed) << "a refused push changes nothing";
  EXPECT_FALSE(channel->pushEffect(nullptr));

  for (int i = 0; i < pushed; ++i) {
    const auto effect = channel->popEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->type(), kEffectTypePlain);
    // The last pop is left out because it empties the buffer, which sets both offsets back to 0
    // instead of moving the read offset on to 2025.
    if (i + 1 < pushed) {
      EXPECT_EQ(channel->readOffset(), 27u * (i + 1));
    }
  }
  EXPECT_EQ(channel->readOffset(), 0u);
  EXPECT_EQ(channel->writeOffset(), 0u);
  EXPECT_EQ(channel->popEffect(), nullptr);
  // Without the reset to 0 only the 23 bytes behind offset 2025 would be free, too few even for
  // one plain record.
  for (int i = 0; i < 52; ++i)
    ASSERT_TRUE(channel->pushEffect(&color)) << "the whole buffer is free";
  channel->Release();
}

TEST(PluginComObject, RecordOfAnotherTypeIsSkippedAndEndsThePop) {
  PluginComObject* channel = createPluginComObject();
  Effect foreign;
  foreign.set(7, 0, 0, 1, 0, 0, 0);
  const EffectCounter counter(Time64{10}, Time64{20}, 3, 4);
  channel->pushEffect(&foreign);
  channel->pushEffect(&counter);
  // A null result therefore does not prove that the buffer is empty: this pop consumed the foreign
  // record, and the next one reaches the counter.
  EXPECT_EQ(channel->popEffect(), nullptr);
  const auto next = channel->popEffect();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->asCounter(), nullptr);
  channel->Release();
}

TEST(PluginComObject, MembersAndBusyFlag) {
  PluginComObject* channel = createPluginComObject();
  EXPECT_TRUE(channel->getMembers()->empty());
  EXPECT_TRUE(channel->tryLock());
  // The flag does not count its owner's calls: a second try fails on the same thread too, until
  // unlock clears it.
  EXPECT_FALSE(channel->tryLock());
  channel->unlock();
  EXPECT_TRUE(channel->tryLock());
  channel->Release();
}

TEST(PluginComObject, PublisherAndListenerShareEffects) {
  Peer listener;
  Peer publisher;
  const std::uint32_t handle = listener.create();
  ASSERT_TRUE(publisher.attach(handle));
  auto* channel = static_cast<PluginComObject*>(listener.channel());
  // One reference for each peer, the creating one and the attached one.
  EXPECT_EQ(channel->referenceCount(), 2);

  // Planted directly in the history, so that the reset has something to clear.
  listener.history.add(std::make_unique<EffectObjColor>(alarmOf(99, 5000)));
  publisher.publish(Effect());  // the reset that an attachment publishes
  EXPECT_EQ(listener.resets, 1);
  EXPECT_EQ(listener.history.ownedCount(), 0u);
  EXPECT_EQ(listener.lastSource, static_cast<PluginComObjectIfc*>(channel));

  publisher.publish(alarmOf(5, 1000));
  publisher.publish(EffectCounter(Time64{100}, Time64{200}, 2, 8));
  EXPECT_EQ(listener.history.ownedCount(), 2u);
  EXPECT_TRUE(listener.countersFromIntercom);
  std::uint32_t argb = 0;
  listener.history.setCurrentTime(1000);
  EXPECT_TRUE(listener.history.getObjectColor(5, &argb, nullptr));
  EXPECT_EQ(publisher.notifications.load(), 0) << "the publisher does not listen";

  // The listener hears of its own effects too, after it left its lock.
  listener.publish(alarmOf(6, 2000));
  EXPECT_EQ(listener.history.ownedCount(), 3u);

  publisher.leave();
  EXPECT_EQ(channel->referenceCount(), 1);
}

TEST(PluginComObject, ListenerStopsAtAResetAndTheRestWaits) {
  Peer listener;
  const std::uint32_t handle = listener.create();
  PluginComObjectIfc* channel = acquirePluginComObject(handle);
  const Effect reset;
  const EffectObjColor color = alarmOf(3, 1000);
  channel->pushEffect(&reset);
  channel->pushEffect(&color);
  channel->notifyListeners();
  EXPECT_EQ(listener.resets, 1);
  EXPECT_EQ(listener.history.ownedCount(), 0u) << "the colour effect waits behind the reset";
  // The colour effect needs a notification of its own, since the listener stopped draining at the
  // reset.
  channel->notifyListeners();
  EXPECT_EQ(listener.history.ownedCount(), 1u);
  channel->Release();
}

TEST(PluginComNotifier, NotifiesEachChannelOnceAndHoldsItUntilThen) {
  std::vector<int> order;
  RecordingListener listener(&order, 1);
  PluginComObject* channel = createPluginComObject();
  channel->addListener(&listener);
  {
    PluginComNotifier notifier;
    notifier.deliver();
    EXPECT_TRUE(order.empty());
    notifier.request(channel);
    // A repeated request for a pending channel adds neither a reference nor a second call: the
    // count is 2, not 3.
    notifier.request(channel);
    EXPECT_EQ(channel->referenceCount(), 2);
    notifier.deliver();
    EXPECT_EQ(order.size(), 1u);
    EXPECT_EQ(channel->referenceCount(), 1);

    notifier.request(channel);
    const std::uint32_t handle = channel->getHandle();
    // The count goes from 2 to 1 here, to 2 with the acquire, back to 1 with the next Release and
    // to 0 in deliver, so the raw pointer stays usable until then.
    channel->Release();  // the owner lets go; the pending request keeps the channel alive
    EXPECT_NE(acquirePluginComObject(handle), nullptr);
    channel->Release();  // the reference acquire took
    notifier.deliver();
    EXPECT_EQ(order.size(), 2u);
    EXPECT_EQ(acquirePluginComObject(handle), nullptr) << "delivery dropped the last reference";
  }
}

// Two plug-in objects that each listen to the channel both publish into, from two threads at
// once. Each publishes under its own main lock; if listeners were notified under it, each
// thread would wait for the other's lock while holding its own.
TEST(PluginComObject, TwoObjectsListeningOnEachOtherDoNotDeadlock) {
  Peer first;
  Peer second;
  const std::uint32_t handle = first.create();
  ASSERT_TRUE(second.attach(handle, /*listen=*/true));
  constexpr int kRounds = 400;
  auto run = [](Peer* peer, std::uint32_t object) {
    for (int i = 0; i < kRounds; ++i) {
      peer->publish(alarmOf(object, 1000 + static_cast<Time64>(i) * 100000));
    }
  };
  std::thread a(run, &first, 1);
  std::thread b(run, &second, 2);
  // Both threads must be finished before the two histories are read and compared with the number
  // of rounds.
  a.join();
  b.join();
  // Every record was popped by one of the two (whoever drained first).
  const std::size_t total = first.history.ownedCount() + second.history.ownedCount();
  // 2 x 400 = 800 effects: none lost and none taken twice, however the two listeners shared them
  // out.
  EXPECT_EQ(total, 2u * kRounds);
  EXPECT_GT(first.notifications.load() + second.notifications.load(), 0);
  second.leave();
  first.leave();
}

// A listener that is removed may be destroyed at once, while another thread keeps notifying.
TEST(PluginComObject, RemovedListenerIsNoLongerCalled) {
  // The counter is raised before and after a pause, so an odd value means that a call is still in
  // progress.
  class SlowListener : public SimpleCallback {
   public:
    void notify(void*) override {
      calls.fetch_add(1);
      std::this_thread::sleep_for(std::chrono::microseconds(50));
      calls.fetch_add(1);
    }
    std::atomic<int> calls{0};
  };
  PluginComObject* channel = createPluginComObject();
  std::atomic<bool> stop{false};
  std::thread notifier([&] {
    while (!stop) channel->notifyListeners();
  });
  for (int i = 0; i < 200; ++i) {
    auto listener = std::make_unique<SlowListener>();
    channel->addListener(listener.get());
    std::this_thread::sleep_for(std::chrono::microseconds(20));
    // Removal must not return while a call into this listener runs, because the listener is
    // destroyed at the end of this iteration.
    channel->removeListener(listener.get());
    EXPECT_EQ(listener->calls % 2, 0) << "no call is still running";
  }
  // The thread uses the channel without a reference of its own, so it has to be joined before the
  // Release.
  stop = true;
  notifier.join();
  channel->Release();
}

}  // namespace
