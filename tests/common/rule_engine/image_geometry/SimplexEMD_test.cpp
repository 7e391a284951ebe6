/*
 * Exercises C_SimplexEMD, which finds the cheapest way to move row supplies to column demands. A
 * problem passes through prepare for its size, then the supply, demand and cost setters, then
 * solve; load runs everything before solve from one Problem. Results are held against sums worked
 * out by hand, against bounds from other solve arguments, and against OpenCV through a Python
 * script. Random problems come from fixed seeds, so a failure repeats on the next run.
 */
#include "common/rule_engine/image_geometry/SimplexEMD.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "support/python_reference.h"

namespace {

// Costs lie row by row: with 3 columns, cell (1, 2) is index 1 * 3 + 2 = 5. The vectors must hold
// rows, columns and rows * columns entries, because load indexes them unchecked.
struct Problem {
  unsigned int rows = 0, columns = 0;
  std::vector<std::uint32_t> supplies, demands, costs;
};

// A failing ASSERT_TRUE leaves only this function; the calling test goes on with a half-filled
// problem, so read the first failure reported. prepare has to come first, since the setters refuse
// indices outside the prepared size.
void load(C_SimplexEMD& emd, const Problem& p) {
  ASSERT_TRUE(emd.prepare(p.rows, p.columns));
  for (unsigned int r = 0; r < p.rows; ++r) ASSERT_TRUE(emd.setSupply(r, p.supplies[r]));
  for (unsigned int c = 0; c < p.columns; ++c) ASSERT_TRUE(emd.setDemand(c, p.demands[c]));
  for (unsigned int r = 0; r < p.rows; ++r)
    for (unsigned int c = 0; c < p.columns; ++c)
      ASSERT_TRUE(emd.setCost(r, c, p.costs[r * p.columns + c]));
}

// Weights that sum to `total`, as the colour detector normalises them; some may be 0.
std::vector<std::uint32_t> weights(std::mt19937& random, unsigned int count, std::uint32_t total,
                                   bool zeros) {
  std::vector<std::uint32_t> raw(count);
  std::uint64_t sum = 0;
  for (auto& w : raw) {
    w = (zeros && random() % 4 == 0) ? 0 : 1 + random() % 1000;
    sum += w;
  }
  // If every draw was zero, the division below would divide by zero and the last loop would find
  // no entry to raise.
  if (sum == 0) {
    raw[0] = 1;
    sum = 1;
  }
  std::vector<std::uint32_t> out(count);
  std::uint32_t placed = 0;
  for (unsigned int i = 0; i < count; ++i) {
    // The product is formed in 32 bits and fits, being at most 1000 * 32767 = 32767000. A larger
    // total or raw range could wrap before the division.
    out[i] = static_cast<std::uint32_t>(raw[i] * total / sum);
    placed += out[i];
  }
  // Hands out what truncation lost: three equal raw weights and a total of 32767 give 10922 each,
  // and the first entry gets the missing unit. Entries drawn as zero are skipped so that they stay
  // zero.
  for (unsigned int i = 0; placed < total; i = (i + 1) % count)
    if (raw[i] != 0) ++out[i], ++placed;
  return out;
}

Problem randomProblem(std::mt19937& random, unsigned int rows, unsigned int columns, bool zeros,
                      std::uint32_t maxCost) {
  Problem p;
  p.rows = rows;
  p.columns = columns;
  // Equal totals on both sides keep the problem balanced. With costs up to 65535 the result is at
  // most 32767 * 65535 = 2147385345, which fits 32 bits.
  p.supplies = weights(random, rows, 32767, zeros);
  p.demands = weights(random, columns, 32767, zeros);
  p.costs.resize(rows * columns);
  for (auto& c : p.costs) c = static_cast<std::uint32_t>(random() % (maxCost + 1));
  return p;
}

constexpr std::uint32_t kNoCutoff = 0xFFFFFFFFu;

}  // namespace

TEST(C_SimplexEMD, PrepareRefusesSizesBeyondCapacity) {
  struct Case {
    unsigned int rows, columns;
    bool accepted;
  };
  // Both the sum and the product of the sizes matter: 1 + 383 = 384 is accepted and 384 + 1
  // refused, while 6 * 321 = 1926 is refused and 40 * 48 = 1920 accepted. In the last case a
  // 32-bit sum would wrap to 1.
  const Case cases[] = {{7, 384, false}, {6, 321, false}, {6, 192, true},  {1, 383, true},
                        {0, 0, true},    {384, 1, false}, {2, 960, false}, {40, 48, true},
                        {0xFFFFFFFFu, 2, false}};
  auto emd = std::make_unique<C_SimplexEMD>();
  ASSERT_TRUE(emd->prepare(3, 4));
  for (const Case& c : cases) {
    // Read before each call, because a refused prepare must keep the size of the last accepted
    // one, at first 3 x 4.
    const unsigned int rows = emd->rows(), columns = emd->columns();
    EXPECT_EQ(emd->prepare(c.rows, c.columns), c.accepted) << c.rows << " x " << c.columns;
    if (!c.accepted) {
      EXPECT_EQ(emd->rows(), rows);
      EXPECT_EQ(emd->columns(), columns);
    }
  }
}

TEST(C_SimplexEMD, InputsOutsideThePreparedSizeAreRefused) {
  auto emd = std::make_unique<C_SimplexEMD>();
  ASSERT_TRUE(emd->prepare(2, 3));
  EXPECT_FALSE(emd->setSupply(2, 1));
  EXPECT_FALSE(emd->setDemand(3, 1));
  EXPECT_FALSE(emd->setCost(2, 0, 1));
  EXPECT_FALSE(emd->setCost(0, 3, 1));
  EXPECT_TRUE(emd->setCost(1, 2, 1));
}

TEST(C_SimplexEMD, SmallProblemsHaveTheirKnownOptimum) {
  auto emd = std::make_unique<C_SimplexEMD>();
  // Two piles, two holes: crossing over is cheaper than going straight.
  load(*emd, {2, 2, {10, 20}, {20, 10}, {4, 1, 1, 4}});
  // Row 0 sends 10 to column 1 and row 1 sends 20 to column 0, all at cost 1. Filling the diagonal
  // first would cost 10 * 4 + 10 * 1 + 10 * 4 = 90.
  EXPECT_EQ(emd->solve(0, kNoCutoff), 10u * 1 + 20u * 1);
  EXPECT_EQ(emd->solve(0, kNoCutoff), 30u) << "solving again gives the same";
  // Three piles where the cheapest cells do not suffice: 10 * 1 + 5 * 2 + 5 * 3 + 10 * 1.
  load(*emd, {2, 3, {20, 20}, {10, 15, 15}, {1, 2, 9, 9, 3, 1}});
  // Row 0 sends 10 to column 0 and 10 to column 1; row 1 adds the 5 still needed there and sends
  // 15 to column 2, 60 in all.
  EXPECT_EQ(emd->solve(0, kNoCutoff), 10u * 1 + 10u * 2 + 5u * 3 + 15u * 1);
  // A single row moves everything at the listed costs.
  load(*emd, {1, 4, {100}, {10, 20, 30, 40}, {1, 2, 3, 4}});
  EXPECT_EQ(emd->solve(0, kNoCutoff), 10u + 40 + 90 + 160);
  // A single column likewise.
  load(*emd, {3, 1, {5, 6, 7}, {18}, {3, 0, 1}});
  EXPECT_EQ(emd->solve(0, kNoCutoff), 15u + 0 + 7);
  // Equal sets at zero distance.
  load(*emd, {3, 3, {1, 2, 3}, {1, 2, 3}, {0, 9, 9, 9, 0, 9, 9, 9, 0}});
  EXPECT_EQ(emd->solve(0, kNoCutoff), 0u);
}

TEST(C_SimplexEMD, EmptyAndZeroWeightProblemsSolveToZero) {
  auto emd = std::make_unique<C_SimplexEMD>();
  EXPECT_EQ(emd->solve(0, kNoCutoff), 0u);  // never prepared
  ASSERT_TRUE(emd->prepare(0, 5));
  EXPECT_EQ(emd->solve(0, kNoCutoff), 0u);
  load(*emd, {4, 6, {0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, std::vector<std::uint32_t>(24, 7)});
  EXPECT_EQ(emd->solve(0, kNoCutoff), 0u);
}

// Zero weights among the rows or columns leave nodes that no scan of the starting tree reaches;
// they must still join the tree, so that every later pivot walks a spanning tree.
TEST(C_SimplexEMD, ZeroWeightEntriesStillGiveTheOptimum) {
  auto emd = std::make_unique<C_SimplexEMD>();
  load(*emd, {3, 4, {0, 10, 0}, {0, 0, 4, 6}, {1, 1, 1, 1, 9, 9, 2, 3, 1, 1, 1, 1}});
  // Only row 1 has anything to send, so the cells of cost 1 in the empty rows cannot be used.
  EXPECT_EQ(emd->solve(0, kNoCutoff), 4u * 2 + 6u * 3);
  load(*emd, {4, 2, {5, 0, 0, 0}, {0, 5}, {7, 7, 1, 1, 1, 1, 1, 1}});
  EXPECT_EQ(emd->solve(0, kNoCutoff), 35u);
}

TEST(C_SimplexEMD, UnbalancedOrExtremeInputsStayDefined) {
  auto emd = std::make_unique<C_SimplexEMD>();
  std::mt19937 random(11);
  for (int n = 0; n < 200; ++n) {
    const unsigned int rows = 1 + random() % 6, columns = 1 + random() % 60;
    Problem p;
    p.rows = rows;
    p.columns = columns;
    // About a third of the entries are zero and the rest span 32 bits, so supplies and demands
    // need not balance. No total is expected; solve only has to return.
    for (unsigned int r = 0; r < rows; ++r) p.supplies.push_back(random() % 3 ? random() : 0);
    for (unsigned int c = 0; c < columns; ++c) p.demands.push_back(random() % 3 ? random() : 0);
    for (unsigned int i = 0; i < rows * columns; ++i) p.costs.push_back(random());
    load(*emd, p);
    (void)emd->solve(0, kNoCutoff);
  }
}

TEST(C_SimplexEMD, CutoffReturnsALowerBoundAndStopEndsEarly) {
  auto emd = std::make_unique<C_SimplexEMD>();
  std::mt19937 random(5);
  int boundsReturned = 0;
  for (int n = 0; n < 50; ++n) {
    load(*emd, randomProblem(random, 5, 40, false, 65535));
    const std::uint32_t optimum = emd->solve(0, kNoCutoff);
    // A second argument of 0 lets solve give up with a lower bound, where kNoCutoff makes it run
    // to the optimum.
    const std::uint32_t bound = emd->solve(0, 0);
    EXPECT_LE(bound, optimum);
    // A bound of 0 would pass the comparison trivially, so at least one round must return more.
    if (bound > 0) ++boundsReturned;
    EXPECT_GE(emd->solve(kNoCutoff, kNoCutoff), optimum);  // stops after the first pivot
  }
  EXPECT_GT(boundsReturned, 0);
}

// Totals of random problems of the colour detector's shapes against OpenCV's EMD with the same
// cost matrix.
TEST(C_SimplexEMD, TotalsMatchOpenCvEmd) {
  std::mt19937 random(2024);
  std::vector<Problem> problems;
  const unsigned int shapes[][2] = {{1, 1},  {1, 30}, {2, 2},  {3, 7},   {5, 5},  {6, 20},
                                    {6, 192}, {4, 100}, {6, 50}, {20, 20}, {12, 160}, {40, 48}};
  for (const auto& shape : shapes) {
    for (int k = 0; k < 3; ++k) {
      // The second problem of each shape has costs of 0 to 20 only, which makes ties frequent; the
      // third may contain zero weights.
      problems.push_back(randomProblem(random, shape[0], shape[1], k == 2, k == 1 ? 20 : 65535));
    }
  }
  std::ostringstream input;
  // The script reads the number of problems, then four lines for each: sizes, supplies, demands
  // and costs. It must answer with one integer per problem in the same order.
  input << problems.size() << '\n';
  for (const Problem& p : problems) {
    input << p.rows << ' ' << p.columns << '\n';
    for (auto v : p.supplies) input << v << ' ';
    input << '\n';
    for (auto v : p.demands) input << v << ' ';
    input << '\n';
    for (auto v : p.costs) input << v << ' ';
    input << '\n';
  }
  RYL_RUN_PYTHON_REFERENCE(
      reference, testref::sourcePath("tests/common/rule_engine/image_geometry/emd_reference.py"),
      input.str());
  std::istringstream expected(reference.output);
  auto emd = std::make_unique<C_SimplexEMD>();
  for (const Problem& p : problems) {
    long long total = 0;
    ASSERT_TRUE(expected >> total) << reference.output;
    load(*emd, p);
    const std::uint32_t ours = emd->solve(0, kNoCutoff);
    EXPECT_NEAR(static_cast<double>(ours), static_cast<double>(total), 1.0)
        << p.rows << " x " << p.columns;
  }
}
