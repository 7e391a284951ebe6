/*
 * Tests a lock that one thread may enter repeatedly, its scoped guard, and a hook called when the
 * outermost hold ends. A counting hook notes how often it ran and whether the calling thread still
 * held the section then; the tests nest enters or guards and check the count at each depth.
 * Exclusion is tested from helper threads, which are joined before their results are read.
 */
#include "plugin_ryl/CriticalSection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

class CountingHook : public CriticalSection::ReleaseHook {
 public:
  explicit CountingHook(CriticalSection& section) : m_section(section) {}
  void afterLastLeave() override {
    ++calls;
    // Sticky: a single call made while the section is still held leaves this true, whatever later
    // calls see.
    heldWhenCalled = heldWhenCalled || m_section.isHeldByCaller();
  }
  int calls = 0;
  bool heldWhenCalled = false;

 private:
  CriticalSection& m_section;
};

TEST(CriticalSection, ReleaseHookRunsOnlyAfterTheLastLeave) {
  CriticalSection section;
  CountingHook hook(section);
  section.setReleaseHook(&hook);
  section.enter();
  section.enter();
  EXPECT_TRUE(section.isHeldByCaller());
  section.leave();
  EXPECT_EQ(hook.calls, 0);
  EXPECT_TRUE(section.isHeldByCaller());
  section.leave();
  EXPECT_EQ(hook.calls, 1);
  EXPECT_FALSE(hook.heldWhenCalled) << "the hook runs outside the section";
  EXPECT_FALSE(section.isHeldByCaller());
}

TEST(CriticalSection, AnotherThreadCannotEnterWhileItIsHeld) {
  CriticalSection section;
  CriticalSectionLock lock(section);
  // Both flags start as the opposite of the expected result, so a thread that stored nothing would
  // fail the test.
  std::atomic<bool> entered{true};
  std::atomic<bool> heldThere{true};
  std::thread other([&] {
    heldThere = section.isHeldByCaller();
    entered = section.tryEnter();
    if (entered) section.leave();
  });
  other.join();
  EXPECT_FALSE(entered);
  EXPECT_FALSE(heldThere);
  lock.release();
  std::thread later([&] {
    entered = section.tryEnter();
    if (entered) section.leave();
  });
  later.join();
  EXPECT_TRUE(entered);
}

TEST(CriticalSectionLock, ReleasesOnceAndOnDestruction) {
  CriticalSection section;
  CountingHook hook(section);
  section.setReleaseHook(&hook);
  {
    CriticalSectionLock outer(section);
    {
      CriticalSectionLock inner(section);
      inner.release();
      // A repeated release must not leave again: outer still has one level, which a second leave
      // would end, calling the hook too early.
      inner.release();
      EXPECT_FALSE(inner.isHeld());
    }
    EXPECT_TRUE(section.isHeldByCaller());
    EXPECT_EQ(hook.calls, 0);
  }
  EXPECT_EQ(hook.calls, 1);
  EXPECT_FALSE(section.isHeldByCaller());
}

}  // namespace
