// The builder's symbol table and reference check.
#include <gtest/gtest.h>

#include "common/rule_engine/SemanticCheck.h"
#include "common/rule_engine/SymbolTable.h"
#include "support/VCDTraceCapture.h"

namespace {

// Checks that the table hands out indices in the order of definition and finds entries by number
// with type, or by name, giving -1 for a miss. The reference check works on the same table through
// a pointer, so it sees each later change.
TEST(SymbolTable, DefinitionsByNumberAndType) {
  C_SymTab table;
  C_SemanticCheckRE check(&table);
  EXPECT_EQ(table.Add(nullptr, 1, kSymbolLine), 0);
  // Number 1 is taken by a line already, but another type makes it a separate entry.
  EXPECT_EQ(table.Add("name", 1, kSymbolField), 1);
  EXPECT_EQ(table.Find(1, kSymbolLine), 0);
  EXPECT_EQ(table.Find(1, kSymbolField), 1);
  EXPECT_EQ(table.Find(2, kSymbolLine), -1);
  EXPECT_EQ(table.FindByName("name"), 1);
  EXPECT_EQ(table.FindByName("other"), -1);
  EXPECT_TRUE(check.CheckReference(1, kSymbolField));
  EXPECT_FALSE(check.CheckReference(1, kSymbolRoute));
  // Types outside 7 to 18 (the state types 128 and 129 among them) are not checked.
  EXPECT_TRUE(check.CheckReference(99, 128));
  EXPECT_TRUE(check.CheckReference(99, 6));
  // The setters take an index and alter the entry in place, so entry 0 is now found as route 5.
  EXPECT_TRUE(table.SetNumber(0, 5));
  EXPECT_TRUE(table.SetType(0, kSymbolRoute));
  EXPECT_TRUE(table.SetName(0, "x"));
  EXPECT_EQ(table.Find(5, kSymbolRoute), 0);
  table.Clear();
  EXPECT_EQ(table.Count(), 0);
  EXPECT_FALSE(check.CheckReference(5, kSymbolRoute));
}

TEST(SymbolTable, LimitsAreTraced) {
  C_SymTab table;
  C_VCDTraceCapture trace;
  for (std::uint32_t i = 0; i < 128; ++i)
    ASSERT_EQ(table.Add(nullptr, i, kSymbolEvent), static_cast<int>(i));
  EXPECT_TRUE(table.IsFull());
  // Indices 0 to 127 are taken, so the next Add returns -1.
  EXPECT_EQ(table.Add(nullptr, 200, kSymbolEvent), -1);
  EXPECT_TRUE(trace.contains("Error C_SymTab: \tmax numer of identifiers 128 was reached!\n"));
  EXPECT_EQ(table.Get(128), nullptr);
  EXPECT_EQ(table.Get(-1), nullptr);
  EXPECT_FALSE(table.SetType(500, 1));
  EXPECT_TRUE(trace.contains("Error C_SymTable: out of range!\n"));
  ASSERT_NE(table.Get(127), nullptr);
  // The last entry still has its own number, so the refused 200 did not overwrite it.
  EXPECT_EQ(table.Get(127)->number, 127u);
}

}  // namespace
