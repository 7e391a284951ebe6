/*
 * Checks the table of sixteen numbered tasks: setters fill a record by number, and firstTask and
 * nextTask walk the records that have a name. Zero doubles as "no such task" in the numeric
 * answers, which is why numbering starts at 1.
 */
#include "common/rule_engine/world_state/VCDWorldStateTasks.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VCDWorldStateTasks, NumbersOutsideOneToSixteenAreIgnored) {
  C_VCDWorldStateTasks t;
  for (std::uint32_t n : {0u, 17u, 0xFFFFFFFFu}) {
    t.setTaskName(n, "x");
    t.setTaskType(n, 3);
    t.setTaskKind(n, 1);
    // After the ignored setters the getters still give harmless defaults: an empty string rather
    // than null for the name, but null for the record.
    EXPECT_STREQ(t.getTaskName(n), "");
    EXPECT_EQ(t.getTaskType(n), 0u);
    EXPECT_EQ(t.getTaskKind(n), 0u);
    EXPECT_EQ(t.getTaskRecord(n), nullptr);
    EXPECT_EQ(t.taskExists(n), 0u);
    EXPECT_EQ(t.nextTask(n), 0u);
  }
  EXPECT_EQ(t.firstTask(), 0u);
  EXPECT_EQ(C_VCDWorldStateTasks::validTask(16), 16u);
  EXPECT_EQ(C_VCDWorldStateTasks::validTask(17), 0u);
}

TEST(VCDWorldStateTasks, TasksWithNamesAreListedInOrder) {
  C_VCDWorldStateTasks t;
  t.setTaskName(9, "nine");
  t.setTaskName(2, "two");
  t.setTaskType(5, 4);  // a type without a name does not make a task
  // The walk follows the task numbers, not the order of setting: 2 comes before 9.
  EXPECT_EQ(t.firstTask(), 2u);
  EXPECT_EQ(t.nextTask(2), 9u);
  EXPECT_EQ(t.nextTask(9), 0u);
  EXPECT_EQ(t.taskExists(9), 9u);
  EXPECT_EQ(t.taskExists(5), 0u);
  // A null name takes the task out of the walk again.
  t.setTaskName(9, nullptr);
  EXPECT_EQ(t.nextTask(2), 0u);
}

TEST(VCDWorldStateTasks, LongNamesKeepSixtyThreeBytesAndATerminator) {
  C_VCDWorldStateTasks t;
  t.setTaskName(1, std::string(100, 'q').c_str());
  EXPECT_EQ(std::string(t.getTaskName(1)), std::string(63, 'q'));
  t.setTaskKind(1, 2);
  const C_VCDTaskRecord* r = t.getTaskRecord(1);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->kind, 2u);
  t.clear();
  EXPECT_STREQ(t.getTaskName(1), "");
}

}  // namespace
