#include "common/util/smart_ptr.h"

#include <gtest/gtest.h>

#include <thread>
#include <utility>
#include <vector>

namespace {

// An object that counts how many of its kind are alive.
struct Counted {
  explicit Counted(int v = 0) : value(v) { ++alive; }
  ~Counted() { --alive; }
  int value;
  static int alive;
};
int Counted::alive = 0;

// A tree node as later subsystems hold them: children owned through holders.
struct Node {
  Counted payload;
  smart_ptr<Node> left;
  smart_ptr<Node> right;
};

// A holder whose objects come from elsewhere and go back there: release() is its own.
class PooledHolder : public smart_ptr<Counted> {
 public:
  PooledHolder(Counted* p, int& releases) : smart_ptr<Counted>(p, true), m_releases(&releases) {}
  PooledHolder(const PooledHolder&) = default;
  PooledHolder& operator=(const PooledHolder&) = default;
  ~PooledHolder() override { drop(); }

 protected:
  void release(Counted* p) override {
    ++*m_releases;
    delete p;
  }

 private:
  int* m_releases;
};

// Starts a test with no object alive and checks at its end that every owned one was released.
struct AllReleased {
  AllReleased() { Counted::alive = 0; }
  ~AllReleased() { EXPECT_EQ(Counted::alive, 0) << "every owned object is released"; }
};

TEST(smart_ptr, AnAdoptingHolderOwnsAndTheLastReferenceReleases) {
  AllReleased check;
  {
    smart_ptr<Counted> owner(new Counted(7), true);
    EXPECT_TRUE(owner.owns());
    EXPECT_EQ(owner.useCount(), 1);
    EXPECT_EQ(owner->value, 7);
    EXPECT_EQ((*owner).value, 7);
    EXPECT_TRUE(static_cast<bool>(owner));
    EXPECT_EQ(Counted::alive, 1);
  }
  EXPECT_EQ(Counted::alive, 0);
  smart_ptr<Counted> none(nullptr, true);
  EXPECT_FALSE(none.owns());
  EXPECT_FALSE(static_cast<bool>(none));
  EXPECT_EQ(none.useCount(), 0);
}

TEST(smart_ptr, ABorrowingHolderNeverReleases) {
  AllReleased check;
  Counted outside(3);
  {
    smart_ptr<Counted> borrowed(&outside, false);
    EXPECT_FALSE(borrowed.owns());
    EXPECT_EQ(borrowed.useCount(), 0);
    EXPECT_EQ(borrowed.get(), &outside);
    smart_ptr<Counted> copy = borrowed;
    EXPECT_EQ(copy.get(), &outside);
    copy.reset();
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(borrowed.get(), &outside);
  }
  EXPECT_EQ(Counted::alive, 1) << "the borrowed object lives on";
}

TEST(smart_ptr, CopiesShareOneObjectUntilTheLastGoes) {
  AllReleased check;
  smart_ptr<Counted> a(new Counted(1), true);
  smart_ptr<Counted> b = a;
  smart_ptr<Counted> c;
  c = b;
  EXPECT_EQ(a.get(), c.get());
  EXPECT_EQ(a.useCount(), 3);
  a.reset();
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.useCount(), 2);
  EXPECT_EQ(Counted::alive, 1);
  b = smart_ptr<Counted>(new Counted(2), true);  // assigning over a shared holder
  EXPECT_EQ(c.useCount(), 1);
  EXPECT_EQ(Counted::alive, 2);
  c = b;  // the last reference to the first object goes
  EXPECT_EQ(Counted::alive, 1);
  EXPECT_EQ(c->value, 2);
  EXPECT_EQ(b.useCount(), 2);
}

TEST(smart_ptr, CopiesMadeAndDroppedOnSeveralThreadsCountEveryReference) {
  // A text copied under one lock and dropped on other threads (as the plug-in's windows and its
  // host threads do) shares one count: no reference may be lost or counted twice.
  int releases = 0;
  PooledHolder shared(new Counted(7), releases);
  constexpr int kThreads = 4;
  constexpr int kCopies = 100000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&shared] {
      std::vector<PooledHolder> held;
      held.reserve(16);
      for (int i = 0; i < kCopies; ++i) {
        held.push_back(shared);
        if (held.size() == 16) held.clear();
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(shared.useCount(), 1);
  EXPECT_EQ(releases, 0);
  shared.reset();
  EXPECT_EQ(releases, 1);
}

TEST(smart_ptr, MovesHandOverWithoutCounting) {
  AllReleased check;
  smart_ptr<Counted> a(new Counted(4), true);
  smart_ptr<Counted> b = std::move(a);
  EXPECT_EQ(a.get(), nullptr);
  EXPECT_EQ(b.useCount(), 1);
  smart_ptr<Counted> c(new Counted(5), true);
  c = std::move(b);  // c's own object is released
  EXPECT_EQ(Counted::alive, 1);
  EXPECT_EQ(c->value, 4);
  EXPECT_EQ(c.useCount(), 1);
}

TEST(smart_ptr, SelfAssignmentChangesNothing) {
  AllReleased check;
  smart_ptr<Counted> a(new Counted(9), true);
  smart_ptr<Counted>& same = a;
  a = same;
  EXPECT_EQ(a.useCount(), 1);
  EXPECT_EQ(a->value, 9);
  a = std::move(same);
  EXPECT_EQ(a.useCount(), 1);
  EXPECT_EQ(a->value, 9);
  // A holder sharing the block assigned to another: the count stays right.
  smart_ptr<Counted> b = a;
  a = b;
  EXPECT_EQ(a.useCount(), 2);
  b = a;
  EXPECT_EQ(b.useCount(), 2);
  EXPECT_EQ(Counted::alive, 1);
}

TEST(smart_ptr, ADerivedHolderReleasesItsOwnWay) {
  AllReleased check;
  int releases = 0;
  {
    PooledHolder a(new Counted, releases);
    PooledHolder b = a;
    a.reset();
    EXPECT_EQ(releases, 0);
  }
  EXPECT_EQ(releases, 1) << "once, through the derived release";
}

TEST(smart_ptr, TreesHeldThroughHoldersAreReleasedWhole) {
  AllReleased check;
  {
    smart_ptr<Node> root(new Node, true);
    root->left = smart_ptr<Node>(new Node, true);
    root->right = smart_ptr<Node>(new Node, true);
    root->left->left = smart_ptr<Node>(new Node, true);
    const smart_ptr<Node> shared = root->left;  // a second holder of a subtree
    EXPECT_EQ(Counted::alive, 4);
    root.reset();
    EXPECT_EQ(Counted::alive, 2) << "the shared subtree lives on";
    EXPECT_TRUE(static_cast<bool>(shared->left));
  }
  EXPECT_EQ(Counted::alive, 0);
}

}  // namespace
