// Geometry editing, references and the change list of the rule-script document.
#include <gtest/gtest.h>

#include <string>

#include "common/wizard/task_model/RuleScriptDocument.h"
#include "support/geometry_records.h"
#include "support/recording_syntax_callback.h"

namespace {

// Spelled exactly as the generator writes a line without options, so whole scripts can be
// compared. With one-digit id and x the text is 39 characters long, a length that several tests
// below rely on.
std::string lineText(int id, int x = 1) {
  return "Line #" + std::to_string(id) + " := { Point(" + std::to_string(x) + ", 1) Point(2, 2) };";
}

std::string script(const RuleScriptDocument& d) { return d.scriptText(); }

const std::string kField2 = "Field #2 := { Point(1, 2) Point(50, 3) Point(10, 40) };";

}  // namespace

TEST(RuleScriptDocumentGeometry, NewBlockGoesInIdOrder) {
  RuleScriptDocument d(176, 144);
  const std::string text = lineText(1) + "\n" + lineText(2) + "\n" + lineText(5) + "\n";
  ASSERT_EQ(d.setScript(text.c_str(), 0), 0);
  // Two blocks of 39 characters and the line feed between them put this at offset 79, the line
  // feed that ends the second block.
  const int afterTwo = static_cast<int>(2 * lineText(1).size() + 1);  // the line feed after ";"
  EXPECT_EQ(d.findInsertLine(3), afterTwo);
  // An id above all others goes after the last block, at the script's final line feed.
  EXPECT_EQ(d.findInsertLine(255), static_cast<int>(text.size()) - 1);
  ASSERT_EQ(d.addGeometry(ryl_test::lineRecord(3, 7, 8, 9, 10)), 0);
  EXPECT_EQ(script(d), lineText(1) + "\n" + lineText(2) + "\n" +
                           "Line #3 := { Point(7, 8) Point(9, 10) };\n" + lineText(5) + "\n");
  ASSERT_EQ(d.geometryCount(), 4);
  EXPECT_EQ(d.geometryAt(2)->id, 3);
  EXPECT_EQ(d.addGeometry(ryl_test::lineRecord(3, 1, 1, 2, 2)), kGeometryExists);
  EXPECT_EQ(d.addGeometry(ryl_test::lineRecord(0, 1, 1, 2, 2)), kGeometryBadId);
}

TEST(RuleScriptDocumentGeometry, FirstBlockOfAnEmptyScriptLandsAtTheStart) {
  RuleScriptDocument d(176, 144);
  ASSERT_EQ(d.addGeometry(ryl_test::lineRecord(4, 1, 2, 3, 4)), 0);
  EXPECT_EQ(script(d), "Line #4 := { Point(1, 2) Point(3, 4) };\n");
  RuleScriptDocument full(176, 144);
  std::string text;
  for (int i = 1; i <= 19; ++i) text += lineText(i) + "\n";
  ASSERT_EQ(full.setScript(text.c_str(), 0), 0);
  // Nineteen records fill the table. The text has plenty of room left, so it is the count that
  // stops the twentieth.
  EXPECT_EQ(full.addGeometry(ryl_test::lineRecord(20, 1, 1, 2, 2)), kGeometryFull);
}

TEST(RuleScriptDocumentGeometry, AddReportsARefusedOrFailingText) {
  RuleScriptDocument d(176, 144);
  std::string text = lineText(1) + "\n//";
  // The filler is a comment, so the long script still parses. The new block needs 39 characters
  // and a line feed, which would bring 16370 up to 16410, more than the document takes.
  text.resize(16370, 'x');
  ASSERT_EQ(d.setScript(text.c_str(), 0), 0);
  EXPECT_EQ(d.addGeometry(ryl_test::lineRecord(2, 1, 1, 2, 2)), kGeometryRefused);
  EXPECT_EQ(script(d), text);
  RuleScriptDocument outside(176, 144);
  EXPECT_EQ(outside.addGeometry(ryl_test::lineRecord(2, 500, 1, 2, 2)), kGeometryRefused);  // beyond the frame
}

TEST(RuleScriptDocumentGeometry, SameLengthReplaceWorksInPlace) {
  RuleScriptDocument d(176, 144);
  // Task 1 crosses the line, which gives the record bit 0 from the parse.
  const std::string use = "\n//@Task T:1 V:0 I:1 \"t\" {\nexternal Event #1 := CrossedLine #1;\n//@}";
  ASSERT_EQ(d.setScript((lineText(1) + use).c_str(), 0), 0);
  ASSERT_EQ(d.getGeometryRefMask(1, geometrykind::Line), 1u);
  // This makes task 2 the owner of the references that the editor adds. The next call then sets
  // its bit 1, and 1 | 2 = 3.
  d.resetGeometryRefs(2);
  d.addGeometryRef(1, geometrykind::Line);
  ASSERT_EQ(d.getGeometryRefMask(1, geometrykind::Line), 3u);
  // Same text length: no parse, so the editor's extra bit stays.
  ASSERT_EQ(d.replaceGeometry(1, geometrykind::Line, ryl_test::lineRecord(1, 9, 9, 8, 8)), 0);
  EXPECT_EQ(script(d), "Line #1 := { Point(9, 9) Point(8, 8) };" + use);
  EXPECT_EQ(d.findGeometry(1, geometrykind::Line)->line.x[0], 9);
  EXPECT_EQ(d.getGeometryRefMask(1, geometrykind::Line), 3u);
  // A longer text is parsed again.
  ASSERT_EQ(d.replaceGeometry(1, geometrykind::Line, ryl_test::lineRecord(1, 100, 9, 8, 8)), 0);
  EXPECT_EQ(script(d), "Line #1 := { Point(100, 9) Point(8, 8) };" + use);
  // The text grew from 39 to 41 characters and last_offset is inclusive, so it points at the
  // semicolon at offset 40.
  EXPECT_EQ(d.findGeometry(1, geometrykind::Line)->span.last_offset, 40);
  // The parse rebuilds the mask from the script, where task 1 alone uses the line, so the bit
  // added by hand is gone.
  EXPECT_EQ(d.getGeometryRefMask(1, geometrykind::Line), 1u);
}

TEST(RuleScriptDocumentGeometry, ReplaceReportsWhatItCannotDo) {
  RuleScriptDocument d(176, 144);
  // The estimator statement creates the crowd field's record, so the refusal below comes from the
  // missing text form and not from an absent record.
  ASSERT_EQ(d.setScript(("CrowdDensityEstimator #1 := { CrowdDensityField #1 };\n" + lineText(1)).c_str(), 0), 0);
  GeometryRecord crowd;
  crowd.kind = geometrykind::CrowdField;
  crowd.setId(1);
  const std::string before = script(d);
  EXPECT_EQ(d.replaceGeometry(1, geometrykind::CrowdField, crowd), kGeometryRefused);  // no text form
  EXPECT_EQ(d.replaceGeometry(0, geometrykind::Line, ryl_test::lineRecord(1, 1, 1, 2, 2)), kGeometryBadId);
  EXPECT_EQ(d.replaceGeometry(2, geometrykind::Line, ryl_test::lineRecord(2, 1, 1, 2, 2)), kGeometryAbsent);
  EXPECT_EQ(script(d), before);

  RuleScriptDocument longText(176, 144);
  std::string text = lineText(1) + "\n//";
  // The replacement has 47 characters instead of 39, so 16382 would grow to 16390. The script
  // itself is accepted, but the edit is refused and must leave the text untouched.
  text.resize(16382, 'x');
  ASSERT_EQ(longText.setScript(text.c_str(), 0), 0);
  EXPECT_EQ(longText.replaceGeometry(1, geometrykind::Line, ryl_test::lineRecord(1, 100, 100, 100, 100)),
            kGeometryRefused);
  EXPECT_EQ(script(longText), text);
}

TEST(RuleScriptDocumentGeometry, RemoveTakesTheSemicolonButNotTheLineFeed) {
  RuleScriptDocument d(176, 144);
  ASSERT_EQ(d.setScript((lineText(1) + "\n" + kField2 + "\n").c_str(), 0), 0);
  EXPECT_EQ(d.removeGeometry(0, geometrykind::Line), kGeometryBadId);
  EXPECT_EQ(d.removeGeometry(3, geometrykind::Line), kGeometryAbsent);
  EXPECT_EQ(d.removeGeometry(1, geometrykind::Line), 0);
  // The line feed stays behind, so the script now starts with an empty line.
  EXPECT_EQ(script(d), "\n" + kField2 + "\n");
  EXPECT_EQ(d.geometryCount(), 1);

  // A record whose span lies beyond the text (the text was changed without a parse).
  RuleScriptDocument stale(176, 144);
  ASSERT_EQ(stale.setScript(lineText(1).c_str(), 0), 0);
  // The record still claims offsets 0 to 38 while the text has one character. The remove has to
  // notice this and not cut outside the text.
  stale.setScriptText("x");
  EXPECT_EQ(stale.removeGeometry(1, geometrykind::Line), kGeometryRefused);
  EXPECT_EQ(script(stale), "x");
}

TEST(RuleScriptDocumentGeometry, FrameWithoutStatementGetsOneBeforeTheFirstBlock) {
  RuleScriptDocument d(176, 144);
  ASSERT_EQ(d.setScript("", 0), 0);
  // The frame is set in the document while the script has no statement for it. Adding a block must
  // write the statement first, since the block's 0.000 and 1.000 would otherwise be read as
  // pixels.
  d.coordinateFrame().setMin(-1, -1);
  d.coordinateFrame().setMax(1, 1);
  ASSERT_EQ(d.addGeometry(ryl_test::lineRecord(1, 88, 72, 176, 144)), 0);
  EXPECT_EQ(script(d), "Resolution := { Min(-1, -1) Max(1, 1) };\n"
                       "Line #1 := { Point(0.000, 0.000) Point(1.000, 1.000) };\n");
  EXPECT_TRUE(d.hasResolution());
  const GeometryRecord* line = d.findGeometry(1, geometrykind::Line);
  ASSERT_NE(line, nullptr);
  // Read back through the new statement, 0.000 and 1.000 are the original pixels 88 and 144 again.
  EXPECT_EQ(line->line.x[0], 88);
  EXPECT_EQ(line->line.y[1], 144);
  // A statement already there is replaced.
  d.coordinateFrame().setMax(2, 2);
  EXPECT_EQ(d.insertResolutionLine(), 0);
  // The statement with its line feed is 41 characters long. The new one takes the place of the old
  // one.
  EXPECT_EQ(script(d).substr(0, 41), "Resolution := { Min(-1, -1) Max(2, 2) };\n");
}

TEST(RuleScriptDocumentGeometry, ExtraReferencesOfTheOwnerTask) {
  RuleScriptDocument d(176, 144);
  ASSERT_EQ(d.setScript(kField2.c_str(), 0), 0);
  EXPECT_FALSE(d.addGeometryRef(2, geometrykind::Field));  // no owner yet
  // Naming the owner task comes before any add, which is refused without one. Task 3 owns bit 2.
  d.resetGeometryRefs(3);
  EXPECT_TRUE(d.addGeometryRef(2, geometrykind::Field));
  EXPECT_EQ(d.getGeometryRefMask(2, geometrykind::Field), 1u << 2);
  EXPECT_TRUE(d.releaseGeometryRef(2, geometrykind::Field));
  EXPECT_EQ(d.getGeometryRefMask(2, geometrykind::Field), 0u);
  // The count is signed and can fall below zero, and the bit is set only while it is positive.
  // After this release the next add merely brings it from -1 to 0, so a further add would be
  // needed to set the bit.
  EXPECT_FALSE(d.releaseGeometryRef(2, geometrykind::Field));  // count -1
  EXPECT_FALSE(d.addGeometryRef(2, geometrykind::Field));      // back to 0: no bit
  EXPECT_EQ(d.getGeometryRefMask(2, geometrykind::Field), 0u);
  // No record has this id, so nothing is counted and the mask reads as zero.
  EXPECT_FALSE(d.addGeometryRef(9, geometrykind::Field));
  EXPECT_EQ(d.getGeometryRefMask(9, geometrykind::Field), 0u);
}

TEST(RuleScriptDocumentGeometry, ChangeListComparesRecordsAndUsage) {
  RuleScriptDocument before(176, 144);
  ASSERT_EQ(before.setScript((lineText(1) + "\n" + kField2 + "\n" + lineText(3)).c_str(), 0), 0);
  RuleScriptDocument after(176, 144);
  const std::string fieldWithFlag = "Field #2 := { Point(1, 2) Point(50, 3) Point(10, 40) ObjectSet(FootPoint) };";
  ASSERT_EQ(after.setScript((lineText(1) + "\n" + fieldWithFlag + "\n" + lineText(4)).c_str(), 0), 0);
  GeometryChangeList changes;
  // The list holds the records of the document called on, in their order, each compared with its
  // partner of the same id and kind, followed by those found only in the other document. Here 1 is
  // equal, 2 differs, 3 is missing there and 4 is new.
  EXPECT_EQ(before.collectGeometryChanges(after, changes), 0);
  ASSERT_EQ(changes.count, 4);
  EXPECT_EQ(changes.entries[0].code, kGeometryUnchanged);
  EXPECT_EQ(changes.entries[1].code, kGeometryModified);  // the field's flags differ
  EXPECT_EQ(changes.entries[2].code, kGeometryRemoved);
  EXPECT_EQ(changes.entries[2].record.id, 3);
  EXPECT_EQ(changes.entries[3].code, kGeometryNew);
  EXPECT_EQ(changes.entries[3].record.id, 4);

  RuleScriptDocument used(176, 144);
  ASSERT_EQ(used.setScript((lineText(1) + "\n//@Task T:1 V:0 I:2 \"t\" {\nexternal Event #1 := CrossedLine #1;\n//@}").c_str(), 0), 0);
  RuleScriptDocument unused(176, 144);
  ASSERT_EQ(unused.setScript(lineText(1).c_str(), 0), 0);
  // The list used above is filled afresh, not extended: it had four entries and now has one.
  unused.collectGeometryChanges(used, changes);
  ASSERT_EQ(changes.count, 1);
  // The reference masks are compared too, 0 here against bit 0 of task 1 there.
  EXPECT_EQ(changes.entries[0].code, kGeometryModified);  // equal record, other usage
}

// The positions are equal, so the difference comes from the counter's text alone.
TEST(RuleScriptDocumentGeometry, CounterWithAnotherTextIsModified) {
  RuleScriptDocument a(176, 144);
  ASSERT_EQ(a.setScript("Counter #1 := { Appeared Text(\"in\") TopLeft(5, 6) };", 0), 0);
  RuleScriptDocument b(176, 144);
  ASSERT_EQ(b.setScript("Counter #1 := { Appeared Text(\"out\") TopLeft(5, 6) };", 0), 0);
  GeometryChangeList changes;
  a.collectGeometryChanges(b, changes);
  ASSERT_EQ(changes.count, 1);
  EXPECT_EQ(changes.entries[0].code, kGeometryModified);
  a.collectGeometryChanges(a, changes);
  EXPECT_EQ(changes.entries[0].code, kGeometryUnchanged);
}

TEST(GeometryRecord, EqualityComparesTheContentOfTheKind) {
  GeometryRecord a;
  a.kind = geometrykind::Field;
  a.setId(2);
  a.field.pointCount = 3;
  GeometryRecord b = a;
  // Index 5 is outside the three points in use. Leftover values there must not make two fields
  // differ.
  b.field.x[5] = 99;  // beyond the point count
  EXPECT_TRUE(a.equals(b));
  b.field.flags = kFieldFootPoint;
  EXPECT_FALSE(a.equals(b));
  b = a;
  // Colour counts as content, although the field texts in these tests never show it.
  b.field.colour[1] = 100;
  EXPECT_FALSE(a.equals(b));
  b = a;
  b.setId(3);
  EXPECT_FALSE(a.equals(b));
  GeometryRecord crowd;
  crowd.kind = geometrykind::CrowdField;
  // A crowd field has no content to compare, so equals is false even for the record itself. Do not
  // use it to detect an unchanged crowd field.
  EXPECT_FALSE(crowd.equals(crowd));
}

TEST(RuleScriptDocumentGeometry, RouteDebounceTimeSurvivesAGraphicEdit) {
  RuleScriptDocument d(176, 144);
  ASSERT_EQ(d.setScript("Route #1 := { Point(0, 5) Distance(3) Point(10, 6) Distance(3) DebounceTime(1.5) "
                        "Direction(1) };", 0), 0);
  const GeometryRecord* parsed = d.findGeometry(1, geometrykind::Route);
  ASSERT_NE(parsed, nullptr);
  EXPECT_EQ(parsed->route.debounceTime, 1500u);
  // Editing works on a copy because the pointer leads into the document, whose records the replace
  // may rebuild. That is also why the record is looked up again afterwards.
  GeometryRecord moved = *parsed;
  moved.route.x[1] = 40;
  // The debounce 1.5 is written as 1.50, one character longer, so the text is parsed again and the
  // 1500 checked below has made the trip through the script.
  ASSERT_EQ(d.replaceGeometry(1, geometrykind::Route, moved), 0);
  EXPECT_EQ(script(d), "Route #1 := { Point(0, 5) Distance(3) Point(40, 6) Distance(3) DebounceTime(1.50) "
                       "Direction(1) };");
  ASSERT_NE(d.findGeometry(1, geometrykind::Route), nullptr);
  EXPECT_EQ(d.findGeometry(1, geometrykind::Route)->route.debounceTime, 1500u);
}

namespace {

// Hand-written forms of a definition's end: the ";" apart from the "}".
const char* const kHandWrittenEnds[] = {" ;", "\n;", " /* end */;", " // end\n;"};

}  // namespace

// An edit that leaves an item's points where they are (a debounce, a direction, the object
// set) keeps the points as the script writes them: the script's own coordinates, between
// pixels or in its own frame, are never rewritten as the pixels they stand for. Points that
// move are written anew.
TEST(RuleScriptDocumentGeometry, AnEditThatLeavesThePointsKeepsTheirText) {
  // The kind selects which part of the record gets the debounce, and the edited text is the
  // definition with that one option inserted before any Direction.
  struct Case {
    std::string definition;
    int kind;
    std::string edited;
  };
  const Case cases[] = {
      {"Field #2 := { Point(176.5,20) Point(236.7, 30)  Point(200, 100) };", geometrykind::Field,
       "Field #2 := { Point(176.5,20) Point(236.7, 30)  Point(200, 100) DebounceTime(1.00) };"},
      {"Line #2 := { Point(10.25, 7) Point(300,200) Direction(1) };", geometrykind::Line,
       "Line #2 := { Point(10.25, 7) Point(300,200) DebounceTime(1.00) Direction(1) };"},
      {"Route #2 := { Point(20.5, 200) Distance(10.5) Point(120, 170) Distance(14) };", geometrykind::Route,
       "Route #2 := { Point(20.5, 200) Distance(10.5) Point(120, 170) Distance(14) DebounceTime(1.00) };"},
  };
  // Both runs expect the same definition. In the 320 x 240 frame, x = 176.5 stands for 176.5 * 352
  // / 320 = 194.15 pixels, so writing points back from the record would clearly change the text.
  for (const bool framed : {false, true}) {
    for (const Case& c : cases) {
      // A script in its own 320 x 240 frame over a 352 x 288 video, or in pixels.
      const std::string head = framed ? "Resolution := { Min(0,0) Max(320,240) };\n" : "";
      RuleScriptDocument d(352, 288);
      // Field 1 in front gives the edited definition a span that does not start at zero, and must
      // come through unchanged.
      const std::string text = head + "Field #1 := { Point(1, 1) Point(50, 1) Point(10, 40) };\n" + c.definition + "\n";
      ASSERT_EQ(d.setScript(text.c_str(), 0), 0) << text;
      GeometryRecord edited = *d.findGeometry(2, c.kind);
      if (c.kind == geometrykind::Field) edited.field.debounceTime = 1000;
      if (c.kind == geometrykind::Line) edited.line.debounceTime = 1000;
      if (c.kind == geometrykind::Route) edited.route.debounceTime = 1000;
      ASSERT_EQ(d.replaceGeometry(2, c.kind, edited), 0);
      EXPECT_EQ(script(d), head + "Field #1 := { Point(1, 1) Point(50, 1) Point(10, 40) };\n" + c.edited + "\n");
      // The record found afterwards must carry the new debounce and still the same whole pixels as
      // before.
      EXPECT_TRUE(d.findGeometry(2, c.kind)->equals(edited));
    }
  }
  RuleScriptDocument d(352, 288);
  ASSERT_EQ(d.setScript("Field #2 := { Point(176.5,20) Point(236.7, 30) Point(200, 100) };\n", 0), 0);
  GeometryRecord moved = *d.findGeometry(2, geometrykind::Field);
  // Moving one point makes all of them be written from the record. The second did not move, yet
  // its 236.7 becomes 236, the whole pixel the record holds.
  moved.field.x[0] = 180;
  ASSERT_EQ(d.replaceGeometry(2, geometrykind::Field, moved), 0);
  EXPECT_EQ(script(d), "Field #2 := { Point(180, 20) Point(236, 30) Point(200, 100) };\n");
}

TEST(RuleScriptDocumentGeometry, RemoveTakesAHandWrittenSemicolonWithItsDefinition) {
  // Blanks, line feeds and comments may stand between the brace and the semicolon. The remove has
  // to take them too, or a stray semicolon or half a comment would stay in the script.
  for (const char* end : kHandWrittenEnds) {
    RuleScriptDocument d(176, 144);
    const std::string first = "Line #1 := { Point(1, 1) Point(2, 2) }" + std::string(end);
    ASSERT_EQ(d.setScript((first + "\n" + kField2 + "\n").c_str(), 0), 0) << end;
    EXPECT_EQ(d.removeGeometry(1, geometrykind::Line), 0) << end;
    EXPECT_EQ(script(d), "\n" + kField2 + "\n") << end;
    EXPECT_FALSE(d.parseFailed()) << end;
    EXPECT_EQ(d.geometryCount(), 1);
  }
}

TEST(RuleScriptDocumentGeometry, ReplaceOfAHandWrittenDefinitionLeavesOneSemicolon) {
  for (const char* end : kHandWrittenEnds) {
    RuleScriptDocument d(176, 144);
    const std::string first = "Line #1 := { Point(1, 1) Point(2, 2) }" + std::string(end);
    ASSERT_EQ(d.setScript((first + "\n" + kField2).c_str(), 0), 0) << end;
    // Once with a text of the length of the old span, once longer.
    for (const std::uint16_t x : {5, 100}) {
      // The second round starts from the text the first one wrote, already with its semicolon next
      // to the brace. There x = 100 makes the block two characters longer, 41 instead of 39.
      ASSERT_EQ(d.replaceGeometry(1, geometrykind::Line, ryl_test::lineRecord(1, x, 1, 2, 2)), 0) << end;
      EXPECT_EQ(script(d), lineText(1, x) + "\n" + kField2) << end;
      EXPECT_FALSE(d.parseFailed()) << end;
      ASSERT_NE(d.findGeometry(1, geometrykind::Line), nullptr);
      EXPECT_EQ(d.findGeometry(1, geometrykind::Line)->line.x[0], x);
    }
  }
}

TEST(RuleScriptDocumentGeometry, CrowdFieldHasNoTextToRemove) {
  RuleScriptDocument d(176, 144);
  const std::string text = lineText(1) + "\nCrowdDensityEstimator #1 := { CrowdDensityField #2 };\n";
  ASSERT_EQ(d.setScript(text.c_str(), 0), 0);
  ASSERT_NE(d.findGeometry(2, geometrykind::CrowdField), nullptr);
  // The field is named inside the estimator's statement and has no block of its own to cut out.
  EXPECT_EQ(d.removeGeometry(2, geometrykind::CrowdField), kGeometryRefused);
  EXPECT_EQ(script(d), text);  // the line's ";" stays
  EXPECT_NE(d.findGeometry(2, geometrykind::CrowdField), nullptr);
}

// A block of the same length that names another item is no change in place: the text is parsed
// and the records follow it.
TEST(RuleScriptDocumentGeometry, ReplaceByAnotherIdIsParsed) {
  RuleScriptDocument d(176, 144);
  const std::string use = "\n//@Task T:1 V:0 I:1 \"t\" {\nexternal Event #1 := CrossedLine #2;\n//@}";
  ASSERT_EQ(d.setScript((lineText(1) + "\n" + lineText(2) + use).c_str(), 0), 0);
  // Removing the line would leave the task's event without its geometry, so the edit is refused
  // and the script stays as it was for the replace below.
  ASSERT_EQ(d.removeGeometry(2, geometrykind::Line), kGeometryRefused);  // task 1 crosses it
  ASSERT_EQ(d.replaceGeometry(1, geometrykind::Line, ryl_test::lineRecord(3, 1, 1, 2, 2)), 0);
  EXPECT_EQ(script(d), lineText(3) + "\n" + lineText(2) + use);
  EXPECT_EQ(d.findGeometry(1, geometrykind::Line), nullptr);
  ASSERT_NE(d.findGeometry(3, geometrykind::Line), nullptr);
  EXPECT_EQ(d.getGeometryRefMask(3, geometrykind::Line), 0u);
  EXPECT_EQ(d.getGeometryRefMask(2, geometrykind::Line), 1u);
}

// Every edit is checked by a parse of its result: one that breaks a script that parsed is
// refused, and the text, the records and the messages stay as they were.
TEST(RuleScriptDocumentGeometry, EditWhoseResultDoesNotParseIsRefused) {
  ryl_test::RecordingSyntaxCallback callback;
  RuleScriptDocument d(176, 144);
  d.setSyntaxCallback(&callback);
  const std::string text = lineText(1) + "\n" + lineText(2) + "\n";
  ASSERT_EQ(d.setScript(text.c_str(), 0), 0);
  // The messages of the first parse are dropped, so whatever arrives later comes from the refused
  // edits.
  callback.clear();
  // Line 1 under the number of line 2, of the same length and longer.
  EXPECT_EQ(d.replaceGeometry(1, geometrykind::Line, ryl_test::lineRecord(2, 1, 1, 2, 2)), kGeometryRefused);
  EXPECT_EQ(d.replaceGeometry(1, geometrykind::Line, ryl_test::lineRecord(2, 100, 1, 2, 2)), kGeometryRefused);
  EXPECT_EQ(script(d), text);
  EXPECT_FALSE(d.parseFailed());
  EXPECT_EQ(d.geometryCount(), 2);
  // The span is still that of the original 39 characters, ending at offset 38, even after the
  // attempt with the longer text.
  EXPECT_EQ(d.findGeometry(1, geometrykind::Line)->span.last_offset, static_cast<int>(lineText(1).size()) - 1);
  // The parse that checks an edit stays silent towards the callback when the edit is refused:
  // neither messages nor results arrive.
  EXPECT_TRUE(callback.messages.empty()) << callback.allMessages();
  EXPECT_TRUE(callback.results.empty());
  // A script that did not parse before takes edits that break nothing more.
  ASSERT_EQ(d.setScript((text + "foo\n").c_str(), 0), 1);
  // The script goes on failing because of the stray word, which this edit did not cause, so the
  // edit is accepted and the word stays in the text.
  EXPECT_EQ(d.replaceGeometry(1, geometrykind::Line, ryl_test::lineRecord(1, 100, 1, 2, 2)), 0);
  EXPECT_EQ(script(d), lineText(1, 100) + "\n" + lineText(2) + "\nfoo\n");
}
