/*
 * Tests an allocator that serves requests from two fixed pools chosen by size, first as separate
 * objects and then through the static functions around one process-wide instance. The allocation
 * spy counts and fails the underlying allocations, while the trace capture makes messages and
 * statistics visible. Because the process-wide instance outlives each test, the fixture tests must
 * free what they take, or the counts in later ones shift. States that need a process without that
 * instance run in child processes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/util/ParserMemAlloc.h"
#include "support/VCDAllocSpy.h"
#include "support/VCDTraceCapture.h"

namespace {

const std::string kHeading = "\nStatistics of C_ParserMemAlloc\n=============================\n\n";

// The arguments follow the printed order: free, used and max of the big pool, then the same for
// the small one.
std::string expectedStatistics(unsigned bigFree, unsigned bigUsed, unsigned bigMax,
                               unsigned smallFree, unsigned smallUsed, unsigned smallMax) {
  char text[256];
  std::snprintf(text, sizeof text,
                "\tbig   buffer (free / used / max): %u / %u / %u\n"
                "\tsmall buffer (free / used / max): %u / %u / %u\n",
                bigFree, bigUsed, bigMax, smallFree, smallUsed, smallMax);
  return kHeading + text;
}

TEST(ParserMemAlloc, ServesBySizeFromTwoBoundedPools) {
  C_VCDAllocSpy spy;
  {
    C_ParserMemAlloc alloc;
    ASSERT_TRUE(alloc.isCreated());
    ASSERT_EQ(spy.calls().size(), 4u) << "each pool: its block and its in-use map";
    for (const auto& call : spy.calls()) EXPECT_EQ(call.alignment, 8u);
    // Each item is four bytes larger than the largest request its pool serves: 100 + 4 = 104 and
    // 16388 + 4 = 16392. Both are multiples of 8, which keeps consecutive items aligned.
    EXPECT_EQ(alloc.smallPool().getItemSize(), 104u);
    EXPECT_EQ(alloc.bigPool().getItemSize(), 16392u);
    EXPECT_EQ(alloc.smallPool().capacity(), 20u);
    EXPECT_EQ(alloc.bigPool().capacity(), 8u);

    // The sizes sit on both sides of each limit: 100 is the last small request, 101 the first big
    // one, and 16389 fits neither pool. A request for 0 bytes still takes a small item.
    struct Case {
      std::size_t size;
      bool small;
      bool big;
    } cases[] = {{0, true, false},     {1, true, false},      {100, true, false},
                 {101, false, true},   {16384, false, true},  {16388, false, true},
                 {16389, false, false}};
    for (const Case& c : cases) {
      void* p = alloc.getBuffer(c.size);
      EXPECT_EQ(alloc.smallPool().owns(p), c.small) << c.size;
      EXPECT_EQ(alloc.bigPool().owns(p), c.big) << c.size;
      alloc.returnBuffer(p);
    }
    EXPECT_EQ(alloc.smallPool().getFreeCount(), 20u);
    EXPECT_EQ(alloc.bigPool().getFreeCount(), 8u);

    // No overflow from one pool into the other.
    std::vector<void*> small;
    for (int i = 0; i < 20; ++i) small.push_back(alloc.getBuffer(50));
    EXPECT_EQ(alloc.getBuffer(50), nullptr) << "21st small request";
    EXPECT_EQ(alloc.bigPool().getFreeCount(), 8u);
    for (void* p : small) alloc.returnBuffer(p);
  }
  // Checked after the inner block, because the allocator has to be destroyed before its pools'
  // memory can be back.
  EXPECT_EQ(spy.live(), 0u);
}

TEST(ParserMemAlloc, EveryItemIsEightByteAligned) {
  C_ParserMemAlloc alloc;
  ASSERT_TRUE(alloc.isCreated());
  for (std::size_t size : {std::size_t{100}, std::size_t{16388}}) {
    std::vector<void*> taken;
    // Drains the pool until it returns null, so every item's address is checked and not just the
    // first.
    while (void* item = alloc.getBuffer(size)) {
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(item) % 8, 0u) << size;
      taken.push_back(item);
    }
    EXPECT_EQ(taken.size(), size == 100 ? 20u : 8u);
    for (void* item : taken) alloc.returnBuffer(item);
  }
}

TEST(ParserMemAlloc, ForeignBufferIsTracedAndIgnored) {
  C_VCDTraceCapture capture;
  C_ParserMemAlloc alloc;
  int local = 0;
  alloc.returnBuffer(&local);
  EXPECT_TRUE(capture.contains("ParserOwnAlloc::returnBuffer failed for buf 0x")) << capture.text();
  EXPECT_EQ(alloc.smallPool().getFreeCount(), 20u);
  EXPECT_EQ(alloc.bigPool().getFreeCount(), 8u);
}

TEST(ParserMemAlloc, FailedPoolCreationIsReported) {
  C_VCDAllocSpy spy;
  spy.failAfter(1);  // the small pool gets its block, the big one does not
  C_ParserMemAlloc alloc;
  EXPECT_FALSE(alloc.isCreated());
  EXPECT_EQ(alloc.getBuffer(16000), nullptr);
}

// The process-wide instance: every test below gives back what it takes.
class ParserAllocEvl : public ::testing::Test {
 protected:
  // Creates the instance in the first test and merely confirms it in later ones. A failed ASSERT
  // here keeps the test body from running.
  void SetUp() override { ASSERT_EQ(C_ParserAllocEvl::s_CreatedOwnMalloc(), 1); }
};

TEST_F(ParserAllocEvl, SmallAndBigRequestsComeFromTheirPools) {
  EXPECT_EQ(C_ParserAllocEvl::s_CreatedOwnMalloc(), 1) << "later calls return at once";
  // The capture must be active before the statistics are printed; with the default trace hooks
  // nothing is written.
  C_VCDTraceCapture capture;
  void* small = C_ParserAllocEvl::s_Malloc(100);
  void* big = C_ParserAllocEvl::s_Malloc(101);
  ASSERT_NE(small, nullptr);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(C_ParserAllocEvl::s_Malloc(16389), nullptr);
  char text[512];
  int n = C_ParserAllocEvl::s_PrintStatistics(text, sizeof text);
  // One item is out of each pool, leaving 7 of 8 and 19 of 20, and the refused request for 16389
  // bytes leaves no mark. The maxima are 1 because no earlier test in this process has used the
  // instance.
  EXPECT_EQ(std::string(text, static_cast<std::size_t>(n)), expectedStatistics(7, 1, 1, 19, 1, 1));
  C_ParserAllocEvl::s_Free(small);
  C_ParserAllocEvl::s_Free(big);
  C_ParserAllocEvl::s_Free(nullptr);
}

TEST_F(ParserAllocEvl, StatisticsStayEmptyWithDefaultTraceHooks) {
  char text[512];
  // The filler shows that the buffer stays untouched, which the return value of 0 alone would not
  // prove.
  std::memset(text, '#', sizeof text);
  EXPECT_EQ(C_ParserAllocEvl::s_PrintStatistics(text, sizeof text), 0);
  EXPECT_EQ(text[0], '#');
}

TEST_F(ParserAllocEvl, ReallocKeepsTheOldContents) {
  auto* small = static_cast<unsigned char*>(C_ParserAllocEvl::s_Malloc(60));
  ASSERT_NE(small, nullptr);
  // Fills 100 bytes although 60 were requested: a small item is usable up to the pool's limit, and
  // a move must carry all of it, not just the requested part.
  for (int i = 0; i < 100; ++i) small[i] = static_cast<unsigned char>(i + 1);

  // 200 exceeds the small limit of 100, so the contents have to move to a big item at another
  // address.
  auto* big = static_cast<unsigned char*>(C_ParserAllocEvl::s_Realloc(small, 200));
  ASSERT_NE(big, nullptr);
  EXPECT_NE(big, small);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(big[i], i + 1) << i;
  // Fills the big item up to its limit of 16388, so the move back down has far more data than the
  // small item can hold and must stop after 100 bytes.
  for (int i = 100; i < 16388; ++i) big[i] = static_cast<unsigned char>(i * 7);

  // Back down: the first 100 bytes of the big buffer.
  auto* back = static_cast<unsigned char*>(C_ParserAllocEvl::s_Realloc(big, 10));
  ASSERT_NE(back, nullptr);
  for (int i = 0; i < 100; ++i) ASSERT_EQ(back[i], i + 1) << i;

  // Within one pool the buffer stays where it is.
  EXPECT_EQ(C_ParserAllocEvl::s_Realloc(back, 90), back);

  // The old buffers went back: one small item in use, no big one.
  C_VCDTraceCapture capture;
  char text[512];
  int n = C_ParserAllocEvl::s_PrintStatistics(text, sizeof text);
  std::string stats(text, static_cast<std::size_t>(n));
  // The maximum is left out of the search text, since it depends on what earlier tests took from
  // the shared instance.
  EXPECT_NE(stats.find("big   buffer (free / used / max): 8 / 0 /"), std::string::npos) << stats;
  EXPECT_NE(stats.find("small buffer (free / used / max): 19 / 1 /"), std::string::npos) << stats;
  C_ParserAllocEvl::s_Free(back);
}

TEST_F(ParserAllocEvl, ReallocThatCannotBeServedKeepsTheOldBuffer) {
  auto* small = static_cast<unsigned char*>(C_ParserAllocEvl::s_Malloc(10));
  ASSERT_NE(small, nullptr);
  // Marks the whole usable item, so that damage from either refused call below would show.
  std::memset(small, 0x77, 100);

  EXPECT_EQ(C_ParserAllocEvl::s_Realloc(small, 16389), nullptr) << "too large for any pool";

  // 1000 bytes come from the big pool, so taking until null empties it and leaves the small pool
  // alone.
  std::vector<void*> bigs;
  while (void* p = C_ParserAllocEvl::s_Malloc(1000)) bigs.push_back(p);
  ASSERT_EQ(bigs.size(), 8u);
  EXPECT_EQ(C_ParserAllocEvl::s_Realloc(small, 200), nullptr) << "big pool exhausted";

  // The old buffer is still in use and intact: freeing it makes exactly one small item free.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(small[i], 0x77) << i;
  for (void* p : bigs) C_ParserAllocEvl::s_Free(p);
  // The same request that failed above succeeds once big items are free, and it takes over the old
  // contents up to the last byte, index 99.
  void* again = C_ParserAllocEvl::s_Realloc(small, 200);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(static_cast<unsigned char*>(again)[99], 0x77);
  C_ParserAllocEvl::s_Free(again);
}

TEST_F(ParserAllocEvl, ReallocOfNullAllocatesAndOfForeignPointerIsRefused) {
  // With no old buffer, reallocation acts as a plain allocation.
  void* p = C_ParserAllocEvl::s_Realloc(nullptr, 20);
  ASSERT_NE(p, nullptr);
  C_ParserAllocEvl::s_Free(p);

  C_VCDTraceCapture capture;
  char local[200] = {};
  EXPECT_EQ(C_ParserAllocEvl::s_Realloc(local, 150), nullptr);
  EXPECT_TRUE(capture.contains("returnBuffer failed")) << capture.text();
  auto* inside = static_cast<char*>(C_ParserAllocEvl::s_Malloc(20));
  // The address lies inside a pool but four bytes past the start of an item, so belonging to the
  // pool's memory is not enough. The original pointer stays valid and is freed next.
  EXPECT_EQ(C_ParserAllocEvl::s_Realloc(inside + 4, 150), nullptr) << "not a buffer start";
  C_ParserAllocEvl::s_Free(inside);
}

// The process-wide instance is created once, so the states before and without it are checked
// in fresh processes.
class ParserAllocEvlDeathTest : public ::testing::Test {
 protected:
  // In this style the child process runs the test program afresh instead of continuing from a
  // fork, so an instance created by another test cannot be present.
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(ParserAllocEvlDeathTest, WithoutInstanceEverythingIsRefused) {
  // Failed expectations inside the child would not reach the parent, so the results are gathered
  // in ok and passed on as the exit code, 0 meaning all held.
  EXPECT_EXIT(
      {
        C_VCDTraceCapture capture;
        char text[256];
        int n = C_ParserAllocEvl::s_PrintStatistics(text, sizeof text);
        bool ok = std::string(text, static_cast<std::size_t>(n)) == kHeading + "\tnot created\n" &&
                  C_ParserAllocEvl::s_Malloc(10) == nullptr &&
                  C_ParserAllocEvl::s_Realloc(nullptr, 10) == nullptr;
        C_ParserAllocEvl::s_Free(text);  // ignored
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(ParserAllocEvlDeathTest, CreationIsAttemptedOnce) {
  // The second call is made after allocation works again and must still return 0: the failed first
  // attempt is final for the process. The inner block ends the spy's life before std::exit, which
  // does not destroy local objects.
  EXPECT_EXIT(
      {
        bool ok;
        {
          C_VCDAllocSpy spy;
          spy.failAll();
          ok = C_ParserAllocEvl::s_CreatedOwnMalloc() == 0;
          spy.succeed();
          ok = ok && C_ParserAllocEvl::s_CreatedOwnMalloc() == 0;
          ok = ok && spy.live() == 0;
        }
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
  // Creation breaks off halfway here, and live() == 0 shows that the parts already allocated were
  // given back.
  EXPECT_EXIT(
      {
        C_VCDAllocSpy spy;
        spy.failAfter(2);  // the object and its small pool, not the big pool
        bool ok = C_ParserAllocEvl::s_CreatedOwnMalloc() == 0 && spy.live() == 0;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
