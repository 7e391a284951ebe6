// The rule-script editor window's statement edits: removing the statement of a deleted item
// (found in the window's own text, with the blanks around it), and inserting and replacing
// generated statements.
#include <gtest/gtest.h>

#include "common/evl/RuleEditorDialog.h"
#include "support/rule_editor_host.h"

namespace {

using test::RuleEditorFixture;

constexpr char kField1[] = "Field #1 := { Point(10, 10) Point(100, 10) Point(100, 100) };";
constexpr char kLine2[] = "Line #2 := { Point(1, 1) Point(50, 50) };";
constexpr char kField3[] = "Field #3 := { Point(200, 10) Point(300, 10) Point(300, 100) };";

// The record of an item as another document (the graphic editor's) knows it.
GeometryRecord recordIn(const std::string& script, int id, int kind) {
  RuleScriptDocument document(320, 240);
  document.setScript(script.c_str(), 0);
  const GeometryRecord* record = document.findGeometry(id, kind);
  EXPECT_NE(record, nullptr) << id;
  return record != nullptr ? *record : GeometryRecord{};
}

class RuleEditorStatementsTest : public RuleEditorFixture {};

TEST_F(RuleEditorStatementsTest, RemovingAStatementTakesTheBlanksAroundIt) {
  const std::string script = std::string(kField1) + "\n\n" + kLine2 + "\n\n\n" + kField3 + "\n";
  const struct {
    int id;
    int kind;
    std::string left;
  } cases[] = {
      // Back to the end of the statement before, and up to (not including) the last line feed
      // of the blanks after it.
      {2, geometrykind::Line, std::string(kField1) + "\n" + kField3 + "\n"},
      // The first statement: from the start of the text.
      {1, geometrykind::Field, "\n" + std::string(kLine2) + "\n\n\n" + kField3 + "\n"},
      // The last one: its blanks to the end of the text go, the line feed after the one before stays.
      {3, geometrykind::Field, std::string(kField1) + "\n\n" + kLine2 + "\n"},
  };
  for (const auto& c : cases) {
    CRuleEditorDialog& window = open(script);
    window.removeStatement(recordIn(script, c.id, c.kind));
    EXPECT_EQ(editorText(), c.left) << c.id;
    // The deletion is an edit like any other: checked and handed over.
    EXPECT_EQ(std::string(ui.document.scriptText()), c.left) << c.id;
  }
}

// The graphic editor names the item by the record of its own document; the window finds the
// statement where its own text has it.
TEST_F(RuleEditorStatementsTest, RemoveStatementFindsTheStatementInTheWindowsOwnText) {
  const std::string script = std::string(kField1) + "\n" + kLine2 + "\n" + kField3 + "\n";
  const GeometryRecord line = recordIn(script, 2, geometrykind::Line);
  CRuleEditorDialog& window = open(script);
  const std::string typed = "// a comment typed in front, moving every statement\n";
  editorSend(SCI_INSERTTEXT, 0, reinterpret_cast<sptr_t>(typed.c_str()));
  window.removeStatement(line);
  EXPECT_EQ(editorText(), typed + kField1 + "\n" + kField3 + "\n");
  // An item that the window's text does not define leaves the text alone.
  window.removeStatement(line);
  window.removeStatement(recordIn(std::string(kLine2) + "\nLine #7 := { Point(1, 1) Point(2, 2) };", 7, geometrykind::Line));
  EXPECT_EQ(editorText(), typed + kField1 + "\n" + kField3 + "\n");
}

TEST_F(RuleEditorStatementsTest, ReplacesAndInsertsGeneratedStatements) {
  const std::string script = std::string(kField1) + "\n" + kLine2 + "\n";
  CRuleEditorDialog& window = open(script);
  GeometryRecord line = recordIn(script, 2, geometrykind::Line);
  line.line.x[1] = 60;
  line.line.y[1] = 70;
  window.replaceStatement(line);
  EXPECT_EQ(editorText(), std::string(kField1) + "\nLine #2 := { Point(1, 1) Point(60, 70) };\n");
  EXPECT_EQ(window.messageCount(), 0);
  GeometryRecord added = line;
  added.setId(4);
  // After the statement with the next lower id, on a line of its own; the line feed after it
  // is added unless the text goes on with one a byte further.
  window.insertStatement(added);
  EXPECT_EQ(editorText(), std::string(kField1) + "\nLine #2 := { Point(1, 1) Point(60, 70) };\nLine #4 := { Point(1, 1) Point(60, 70) };\n\n");
  EXPECT_EQ(window.document().geometryCount(), 3);
}

}  // namespace
