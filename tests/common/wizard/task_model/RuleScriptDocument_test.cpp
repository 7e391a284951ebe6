/*
 * Exercises a rule script document from outside: text goes in whole through setScript or a stored
 * record, single task blocks are added, replaced, removed or enabled, and the resulting text is
 * compared character by character. A refused call has to leave text and task count as they were,
 * so many tests keep a copy of the text and compare it after the failure. The later tests carry
 * the text through the raw and gzip stored forms, at and just beyond their size limits. Small
 * helpers build blocks in the very layout the document writes, which makes the exact comparisons
 * possible.
 */
#include "common/wizard/task_model/RuleScriptDocument.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/util/GzipWrapper.h"
#include "support/recording_syntax_callback.h"
#include "support/wizard_elements.h"

namespace {

// Gives the block without a line feed behind its closing mark, so callers put the separators in
// themselves and can check exactly which line feeds an edit adds or removes. The name goes in
// unescaped, so it must hold no quote or line break.
std::string taskBlock(int index, const std::string& name, const std::string& body) {
  return "//@Task T:1 V:0 I:" + std::to_string(index) + " \"" + name + "\" {\n" + body + "\n//@}";
}

// The event needs no geometry and carries the task's own number, so several such blocks parse
// together without an undefined reference or a repeated event.
std::string eventTask(int index) {
  return taskBlock(index, "T" + std::to_string(index),
                   "external Event #" + std::to_string(index) + " := Appeared;");
}

// Builds a task that has no place in a text yet, hence the empty span. The type 1, version 0 and
// name "New" must match what taskBlock writes, because the replaced text is compared with a block
// made there.
TaskContent newTask(int index, const char* body, std::uint8_t enabled = 1) {
  TaskContent t(kEmptyTextSpan, 1, 0, static_cast<std::uint16_t>(index), cstring("New"), enabled);
  t.setBody(cstring(body));
  return t;
}

// A comment line that fills a text up to `length` characters.
std::string paddedScript(std::size_t length) {
  // The fixed start takes 42 characters, so `length` must not be smaller, or resize would cut into
  // the statement. The padding continues the comment, which leaves one line as the geometry to
  // count whatever the length.
  std::string text = "Line #1 := { Point(1, 1) Point(2, 2) };\n//";
  text.resize(length, 'x');
  return text;
}

// Copies the text into a string, so that a comparison is by content and a saved copy survives
// later edits of the document.
std::string script(const RuleScriptDocument& d) { return d.scriptText(); }

}  // namespace

// Checks both sides of the limit: 16382 characters are taken, 16383 are not. After the refusal the
// earlier text and its one geometry are still there, so the length is checked before anything is
// replaced.
TEST(RuleScriptDocument, TextOfAtMost16382CharactersIsAccepted) {
  RuleScriptDocument d(176, 144);
  const std::string longest = paddedScript(16382);
  EXPECT_EQ(d.setScript(longest.c_str(), 0), 0);
  EXPECT_EQ(d.scriptLength(), 16382);
  EXPECT_EQ(d.geometryCount(), 1);
  const std::string tooLong = paddedScript(16383);
  EXPECT_EQ(d.setScript(tooLong.c_str(), 0), kTextTooLong);
  EXPECT_EQ(script(d), longest);
  EXPECT_EQ(d.geometryCount(), 1);
  EXPECT_EQ(d.setScriptText(tooLong.c_str()), kTextTooLong);
  // The stored text has 16382 characters, far more than the 16 bytes offered; the copy reports -1
  // instead of a shortened text.
  char small[16];
  EXPECT_EQ(d.copyScriptText(small, sizeof small), -1);
}

// The language comes in with the stored record and stays with the document: the later setScript
// passes the same valid line, yet still yields no geometry. A result of 0 therefore does not mean
// that the text was parsed.
TEST(RuleScriptDocument, ScriptOfAnotherLanguageIsStoredButNotParsed) {
  RuleScriptDocument d(176, 144);
  StoredScriptRecord record{};
  record.language = 2;
  const char text[] = "Line #1 := { Point(1, 1) Point(2, 2) };";
  std::memcpy(record.data, text, sizeof text);
  // The length leaves out the terminating zero that memcpy brought along.
  record.dataLength = sizeof text - 1;
  EXPECT_EQ(d.setStoredScriptRecord(record), 0);
  EXPECT_EQ(d.setScript(text, 0), 0);
  EXPECT_EQ(script(d), text);
  EXPECT_EQ(d.geometryCount(), 0);
  EXPECT_EQ(d.taskCount(), 0);
}

// Separates the two ways to reach a task. getTask takes the index written in the block, 1 upwards,
// while taskAt takes a position in the table: with tasks 2 and 5, index 5 is at position 1.
TEST(RuleScriptDocument, TasksAreFoundByTheirIndex) {
  RuleScriptDocument d(176, 144);
  ASSERT_EQ(d.setScript((eventTask(2) + "\n" + eventTask(5)).c_str(), 0), 0);
  TaskContent out;
  EXPECT_EQ(d.getTask(0, out), kTaskBadIndex);
  EXPECT_EQ(d.getTask(3, out), kTaskAbsent);
  ASSERT_EQ(d.getTask(5, out), 0);
  EXPECT_EQ(std::string(out.name().c_str()), "T5");
  EXPECT_EQ(std::string(out.body().c_str()), "external Event #5 := Appeared;");
  // A position outside the table yields a default task instead of failing, so a caller has to look
  // at the index to tell it from a real one.
  for (int outside : {-1, 8, 100}) {
    EXPECT_EQ(d.taskAt(outside).index(), RuleScriptDocument::kDefaultTaskIndex);
    EXPECT_EQ(std::string(d.taskAt(outside).name().c_str()), "User defined task");
  }
  EXPECT_EQ(d.taskAt(1).index(), 5);
}

// Replacing a block also takes the run of blank lines in front of it: the three line feeds before
// task 2 become one, while the line feed behind the block stays. The failing calls before and
// after must leave the text unchanged.
TEST(RuleScriptDocument, SetTaskReplacesTheBlockAndReportsARefusedText) {
  RuleScriptDocument d(176, 144);
  const std::string original = "Line #1 := { Point(1, 1) Point(2, 2) };\n\n\n" + eventTask(2) + "\n";
  ASSERT_EQ(d.setScript(original.c_str(), 0), 0);
  // Index 3 is a possible index without a block, so it is absent; 0 is no index at all and is
  // refused as such, although the task passed with it carries index 3.
  EXPECT_EQ(d.setTask(3, newTask(3, "")), kTaskAbsent);
  EXPECT_EQ(d.setTask(0, newTask(3, "")), kTaskBadIndex);
  EXPECT_EQ(script(d), original);
  EXPECT_EQ(d.setTask(2, newTask(2, "external Event #4 := Disappeared;")), 0);
  EXPECT_EQ(script(d), "Line #1 := { Point(1, 1) Point(2, 2) };\n" +
                           taskBlock(2, "New", "external Event #4 := Disappeared;") + "\n");
  const std::string before = script(d);
  // The long body is a comment and would parse, so the refusal can come from the length alone:
  // 16400 characters exceed the limit of 16382 before the rest of the script is counted.
  const std::string huge(16400, 'x');
  EXPECT_EQ(d.setTask(2, newTask(2, ("//" + huge).c_str())), kTextTooLong);
  EXPECT_EQ(script(d), before);
  EXPECT_EQ(d.taskCount(), 1);
}

// A new or replaced task block whose text the parse (and so the rule engine) refuses changes
// nothing and reports nothing; once the text fails already, a change is taken as before.
TEST(RuleScriptDocument, TaskBlocksThatDoNotParseAreRefused) {
  ryl_test::RecordingSyntaxCallback callback;
  RuleScriptDocument d(176, 144, &callback);
  const std::string original = "Line #1 := { Point(1, 1) Point(2, 2) };\n" + eventTask(2) + "\n";
  ASSERT_EQ(d.setScript(original.c_str(), 0), 0);
  // Setting the original text may have left messages; clearing them here makes the empty list
  // below speak for setTask and addTask alone.
  callback.clear();
  // Three ways to fail: a value that is refused, a line that is not defined, and a time range that
  // is refused. Each body is tried as a replacement and as a new block, since both paths must put
  // the old text and its parse state back.
  for (const char* body : {"Loitering #1:= { Radius (15) Time (-0) };", "external Event #2 := CrossedLine #9;",
                           "external Event #2 := {CrossedLine #1 before(0,65536) CrossedLine #1};"}) {
    EXPECT_EQ(d.setTask(2, newTask(2, body)), kTaskRefused) << body;
    EXPECT_EQ(d.addTask(newTask(3, body)), kTaskRefused) << body;
    EXPECT_EQ(script(d), original);
    EXPECT_EQ(d.taskCount(), 1);
    EXPECT_FALSE(d.parseFailed());
    EXPECT_TRUE(callback.messages.empty()) << callback.allMessages();
  }
  ASSERT_EQ(d.setScript((original + "external Event #5 := Nonsense;\n").c_str(), 0), 1);
  EXPECT_EQ(d.setTask(2, newTask(2, "external Event #6 := Appeared;")), kScriptOk);
  EXPECT_EQ(d.addTask(newTask(3, "external Event #3 := CrossedLine #9;")), kScriptOk);
  EXPECT_EQ(d.taskCount(), 2);
}

// Starts with tasks 2 and 5 and adds 3, then 1. The table must follow the index order after each
// step, which shows that the block is placed in the text by its index and not at the end.
TEST(RuleScriptDocument, AddTaskKeepsBlocksInIndexOrder) {
  RuleScriptDocument d(176, 144);
  ASSERT_EQ(d.setScript((eventTask(2) + "\n" + eventTask(5) + "\n").c_str(), 0), 0);
  // Index 0 is invalid and 5 is taken; both are refused before the text changes, which the count
  // of three after the next successful call confirms.
  EXPECT_EQ(d.addTask(newTask(0, "")), kTaskBadIndex);
  EXPECT_EQ(d.addTask(newTask(5, "")), kTaskIndexInUse);
  // The position has to be read before addTask, because inserting a block moves the offsets of
  // those behind it.
  const int afterTwo = d.taskAt(0).span().last_offset + 1;
  EXPECT_EQ(d.findTaskInsertPosition(3), afterTwo);
  EXPECT_EQ(d.addTask(newTask(3, "external Event #3 := Appeared;")), 0);
  ASSERT_EQ(d.taskCount(), 3);
  EXPECT_EQ(d.taskAt(0).index(), 2);
  EXPECT_EQ(d.taskAt(1).index(), 3);
  EXPECT_EQ(d.taskAt(2).index(), 5);
  EXPECT_EQ(d.addTask(newTask(1, "")), 0);
  EXPECT_EQ(d.taskAt(0).index(), 1);
  EXPECT_EQ(d.taskAt(0).span().first_offset, 1);  // after the line feed put in front of it
  EXPECT_EQ(d.addTask(newTask(7, ("//" + std::string(16400, 'x')).c_str())), kTextTooLong);
  EXPECT_EQ(d.taskCount(), 4);

  // With no task of a lower index to follow, the new block goes behind the geometry statement and
  // ahead of task 4. The position equals the length of the line, the offset just past its
  // semicolon.
  RuleScriptDocument withGeometry(176, 144);
  const std::string line = "Line #1 := { Point(1, 1) Point(2, 2) };";
  ASSERT_EQ(withGeometry.setScript((line + "\n" + eventTask(4)).c_str(), 0), 0);
  EXPECT_EQ(withGeometry.findTaskInsertPosition(1), static_cast<int>(line.size()));  // after ";"
}

// A quote would end the name early in the task's header line and a line break would split that
// line. The narrow and the wide constructor each take the bad name without failing; the refusal
// shows up when the task is to be written.
TEST(RuleScriptDocument, TaskWhoseNameWasRefusedIsNotWritten) {
  RuleScriptDocument d(176, 144);
  const std::string original = eventTask(2) + "\n";
  ASSERT_EQ(d.setScript(original.c_str(), 0), 0);
  for (const char* bad : {"say \"hi\"", "two\nlines", "cr\rhere"}) {
    const TaskContent utf8(kEmptyTextSpan, 1, 0, 3, cstring(bad), 1);
    EXPECT_EQ(d.addTask(utf8), kTaskNameRefused) << bad;
    const TaskContent wide(1, 0, 2, cwstring(bad), 1);
    EXPECT_EQ(d.setTask(2, wide), kTaskNameRefused) << bad;
    EXPECT_EQ(script(d), original);
    EXPECT_EQ(d.taskCount(), 1);
  }
}

// Index 9 is used by no block, so the answer has to be the full table and not an index in use.
TEST(RuleScriptDocument, AddTaskRefusesANinthTask) {
  RuleScriptDocument d(176, 144);
  std::string text;
  for (int i = 1; i <= 8; ++i) text += eventTask(i) + "\n";
  ASSERT_EQ(d.setScript(text.c_str(), 0), 0);
  EXPECT_EQ(d.addTask(newTask(9, "")), kTaskTableFull);
}

// In the first text the block goes together with the line feed at offset 1, while the one at
// offset 0 and the one behind the block remain, which gives two again. Removing task 2 then leaves
// the single first character.
TEST(RuleScriptDocument, RemoveTaskTakesTheBlankRunBeforeIt) {
  RuleScriptDocument d(176, 144);
  ASSERT_EQ(d.setScript(("\n\n" + eventTask(1) + "\n" + eventTask(2)).c_str(), 0), 0);
  EXPECT_EQ(d.removeTask(4), kTaskAbsent);
  EXPECT_EQ(d.removeTask(1), 0);
  EXPECT_EQ(script(d), "\n\n" + eventTask(2));  // the text's first character stays
  EXPECT_EQ(d.removeTask(2), 0);
  EXPECT_EQ(script(d), "\n");

  // Here the block starts at offset 0 and has no blank run before it; the line feed behind it is
  // not part of the removal and becomes the start of the text.
  RuleScriptDocument first(176, 144);
  ASSERT_EQ(first.setScript((eventTask(1) + "\n" + eventTask(2)).c_str(), 0), 0);
  EXPECT_EQ(first.removeTask(1), 0);
  EXPECT_EQ(script(first), "\n" + eventTask(2));
}

// The block is disabled by the comment marks around its body. Enabling writes it anew without them
// and with a line feed in front, even at the start of the text, while task 2 was enabled before
// and reads the same afterwards.
TEST(RuleScriptDocument, EnableAllTasksRewritesDisabledBlocks) {
  RuleScriptDocument d(176, 144);
  const std::string off = taskBlock(1, "off", "/*\nexternal Event #1 := Appeared;\n*/");
  ASSERT_EQ(d.setScript((off + "\n" + eventTask(2)).c_str(), 0), 0);
  ASSERT_EQ(d.taskAt(0).enabled(), 0);
  d.enableAllTasks();
  EXPECT_EQ(d.taskAt(0).enabled(), 1);
  EXPECT_EQ(d.taskAt(1).enabled(), 1);
  EXPECT_EQ(script(d), "\n" + taskBlock(1, "off", "external Event #1 := Appeared;") + "\n" + eventTask(2));
}

TEST(RuleScriptDocument, AnnotationValuesNeverBecomeScriptText) {
  // Values holding the annotation's own separators, line breaks, a block-comment end and a task
  // end: escaped by the wizard elements, they stay inside the annotation line of their task,
  // enabled or disabled, and read back as they were.
  const char* values[] = {"a;b=c", "two\nlines\r", "*/ external Event #9 := Appeared; /*",
                          "x //@} y", "(p1.e=1)", "k:v,w"};
  for (const std::uint8_t enabled : {std::uint8_t{1}, std::uint8_t{0}}) {
    WizardElement root(0);
    WizardElement* page = ryl_test::addElement(root, "p1");
    WizardElement* element = ryl_test::addElement(*page, "e");
    for (int i = 0; i < 6; ++i) element->setParameter(cstring(("k" + std::to_string(i)).c_str()), cstring(values[i]));
    const std::string annotation = root.writeAnnotation(cstring()).c_str();
    TaskContent task = newTask(1, (annotation + "external Event #1 := Appeared;").c_str(), enabled);
    RuleScriptDocument d(176, 144);
    ASSERT_EQ(d.addTask(task), 0);
    ASSERT_EQ(d.taskCount(), 1) << d.scriptText();
    EXPECT_EQ(d.taskAt(0).enabled(), enabled);
    EXPECT_EQ(std::string(d.taskAt(0).body().c_str()), annotation + "external Event #1 := Appeared;");
    // The first event is bit 0, so an enabled task gives exactly 1. Had the value with event 9
    // broken out of the annotation, bit 8 would be set too, or a disabled task would show a bit at
    // all.
    EXPECT_EQ(d.idMasks().triple(0).mask(RuleScriptDocument::kEventIds).value(), enabled ? 1u : 0u);

    // The reading side needs the same page and element built beforehand, as the values are read
    // back into the elements of this tree.
    WizardElement readRoot(0);
    WizardElement* readPage = ryl_test::addElement(readRoot, "p1");
    WizardElement* readElement = ryl_test::addElement(*readPage, "e");
    readRoot.readAnnotation(d.taskAt(0).body());
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ryl_test::parameter(*readElement, ("k" + std::to_string(i)).c_str()), values[i]);
  }
}

// The reference is entered by hand for owner 3, which is bit 2, since task 3 of the text uses no
// field. Assigning the live document must not wipe it, or an editor would lose its own uses when
// it takes over the live state.
TEST(RuleScriptDocument, AssignmentKeepsTheOwnersReferences) {
  const std::string text = "Field #2 := { Point(1, 2) Point(50, 3) Point(10, 40) };\n" +
                           taskBlock(3, "three", "external Event #3 := Appeared;");
  RuleScriptDocument live(176, 144);
  ASSERT_EQ(live.setScript(text.c_str(), 0), 0);
  RuleScriptDocument editor(176, 144);
  editor.setScript(text.c_str(), 0);
  editor.resetGeometryRefs(3);
  EXPECT_TRUE(editor.addGeometryRef(2, geometrykind::Field));
  EXPECT_EQ(editor.getGeometryRefMask(2, geometrykind::Field), 1u << 2);
  editor = live;  // the live document holds no reference
  EXPECT_EQ(editor.referenceOwner(), 3);
  EXPECT_EQ(editor.getGeometryRefMask(2, geometrykind::Field), 1u << 2);
  // This target has no owner, so there is nothing of its own to keep: it takes the mask over
  // unchanged, but not the owner number.
  RuleScriptDocument plain(176, 144);
  plain = editor;
  EXPECT_EQ(plain.getGeometryRefMask(2, geometrykind::Field), 1u << 2);  // copied as it stands
  EXPECT_EQ(plain.referenceOwner(), 0);
}

// ---- Stored form ----

TEST(RuleScriptDocument, RawFormUpTo2000CharactersThenGzip) {
  // Raw storage is a request, not a promise: at 2000 characters it is honoured, at 2001 the record
  // comes back as gzip although raw was asked for. Readers must go by the record's encoding.
  RuleScriptDocument d(176, 144);
  const std::string text2000 = paddedScript(2000);
  ASSERT_EQ(d.setScript(text2000.c_str(), 0), 0);
  StoredScriptRecord record{};
  d.getStoredScript(record, kStoredRaw);
  EXPECT_EQ(record.language, kRuleLanguage);
  EXPECT_EQ(record.encoding, kStoredRaw);
  EXPECT_EQ(record.dataLength, 2000);
  EXPECT_EQ(std::memcmp(record.data, text2000.data(), 2000), 0);
  EXPECT_EQ(d.getStoredScriptSize(kStoredRaw), 2000);

  const std::string text2001 = paddedScript(2001);
  ASSERT_EQ(d.setScript(text2001.c_str(), 0), 0);
  StoredScriptRecord gz{};
  d.getStoredScript(gz, kStoredRaw);
  EXPECT_EQ(gz.encoding, kStoredGzip);
  // The prefix holds the expanded size, high byte first, and counts the terminating zero: 2001
  // characters give 2002, stored as 7 and 210.
  EXPECT_EQ(gz.data[0], 2002 >> 8);
  EXPECT_EQ(gz.data[1], 2002 & 0xFF);
  EXPECT_EQ(d.getStoredScriptSize(kStoredGzip), gz.dataLength);
  EXPECT_EQ(d.getStoredScriptSize(7), -1);

  RuleScriptDocument back(176, 144);
  back.setStoredScript(gz);
  EXPECT_EQ(script(back), text2001);
  EXPECT_EQ(back.geometryCount(), 1);
}

TEST(RuleScriptDocument, ScriptThatDoesNotFitCompressedStoresNothing) {
  RuleScriptDocument d(176, 144);
  // Fills a comment with 90 different printable characters from a fixed seed, so each run gets the
  // same text. At about 6.5 bits a character, 16000 of them need some 13000 bytes even when packed
  // well, which is more than the payload takes.
  std::string noise = "//";
  unsigned int seed = 12345;
  while (noise.size() < 16000) {
    seed = seed * 1103515245u + 12345u;
    noise += static_cast<char>('!' + (seed >> 16) % 90);
  }
  ASSERT_EQ(d.setScript(noise.c_str(), 0), 0);
  StoredScriptRecord record{};
  d.getStoredScript(record, kStoredGzip);
  EXPECT_EQ(record.language, 0);
  EXPECT_EQ(record.encoding, 0);
  EXPECT_EQ(record.dataLength, 0);
  EXPECT_GT(d.getStoredScriptSize(kStoredGzip), kStoredPayloadMax);  // the size it would have
}

// The records here claim more bytes than they hold, or hold no usable data. The length field must
// be held to the payload's size before it is used: 0xFFFF in the raw form gives 2000 characters.
TEST(RuleScriptDocument, StoredRecordIsNeverReadPastItsPayload) {
  RuleScriptDocument d(176, 144);
  StoredScriptRecord raw{};
  raw.language = kRuleLanguage;
  std::memset(raw.data, 'a', sizeof raw.data);
  raw.dataLength = 0xFFFF;
  EXPECT_EQ(d.setStoredScriptRecord(raw), 0);
  EXPECT_EQ(d.scriptLength(), 2000);

  // A failed gzip form leaves the document with an empty text. This differs from the unknown
  // encoding at the end of the test, which is turned down before the text is touched.
  StoredScriptRecord zeroPrefix{};
  zeroPrefix.language = kRuleLanguage;
  zeroPrefix.encoding = kStoredGzip;
  zeroPrefix.dataLength = 40;
  EXPECT_EQ(d.setStoredScriptRecord(zeroPrefix), kStoredFormFailed);
  EXPECT_EQ(d.scriptLength(), 0);

  StoredScriptRecord corrupt = zeroPrefix;
  corrupt.data[1] = 10;
  corrupt.dataLength = 0xFFFF;
  EXPECT_EQ(d.setStoredScriptRecord(corrupt), kStoredFormFailed);

  StoredScriptRecord unknown = raw;
  unknown.encoding = 5;
  ASSERT_EQ(d.setScript("Line #1 := { Point(1, 1) Point(2, 2) };", 0), 0);
  EXPECT_EQ(d.setStoredScriptRecord(unknown), kStoredFormFailed);
  EXPECT_EQ(script(d), "Line #1 := { Point(1, 1) Point(2, 2) };");
}

TEST(RuleScriptDocument, ExpandedTextBeyondTheLimitIsRefused) {
  // 16384 bytes without a terminator, 16383 characters with one, and the longest text allowed.
  struct Case {
    std::size_t size;
    bool terminated;
    int result;
  } cases[] = {{16384, false, kStoredFormFailed}, {16384, true, kStoredFormFailed}, {16383, true, 0}};
  for (const Case& c : cases) {
    // Each case is packed as a proper gzip member with a matching size prefix, so the refusal
    // depends on the expanded text alone and not on damaged data.
    std::vector<std::uint8_t> text(c.size, 'x');
    if (c.terminated) text.back() = 0;
    StoredScriptRecord record{};
    record.language = kRuleLanguage;
    record.encoding = kStoredGzip;
    record.data[0] = static_cast<std::uint8_t>(c.size >> 8);
    record.data[1] = static_cast<std::uint8_t>(c.size & 0xFF);
    // Goes in as the room left behind the prefix and comes out as the size of the compressed
    // member, to which the record's length adds the two prefix bytes.
    unsigned int member = kStoredPayloadMax - kStoredSizePrefix;
    ASSERT_EQ(gzipCompress(record.data + 2, &member, text.data(), static_cast<unsigned int>(c.size)), 1);
    record.dataLength = static_cast<std::uint16_t>(member + 2);
    RuleScriptDocument d(176, 144);
    EXPECT_EQ(d.setStoredScriptRecord(record), c.result) << c.size << " " << c.terminated;
    // After a refusal too, the length and the terminated text have to agree; both are then 0.
    EXPECT_EQ(static_cast<std::size_t>(d.scriptLength()), std::strlen(d.scriptText()));
    EXPECT_EQ(d.scriptLength(), c.result == 0 ? 16382 : 0);
  }
}

// The gzip form is one gzip member behind a 2-byte size: the gzip program expands it.
TEST(RuleScriptDocument, GzipFormExpandsWithTheGzipProgram) {
  if (std::system("command -v gzip >/dev/null 2>&1") != 0) GTEST_SKIP() << "gzip not installed";
  RuleScriptDocument d(176, 144);
  std::string text;
  for (int i = 1; i <= 8; ++i) text += eventTask(i) + "\n";
  ASSERT_EQ(d.setScript(text.c_str(), 0), 0);
  StoredScriptRecord record{};
  d.getStoredScript(record, kStoredGzip);
  ASSERT_EQ(record.encoding, kStoredGzip);
  const std::string member = ::testing::TempDir() + "/stored_script.gz";
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // gzip opens the file. The two prefix bytes are left out because gzip expects its own header
  // first.
  std::ofstream(member, std::ios::binary)
      .write(reinterpret_cast<const char*>(record.data + 2), record.dataLength - 2);
  FILE* pipe = popen(("gzip -dc '" + member + "'").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string expanded;
  char chunk[4096];
  std::size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) expanded.append(chunk, n);
  // gzip ends with a non-zero status when the checksum or length in the member's trailer does not
  // match, so this checks more than the text comparison below.
  EXPECT_EQ(pclose(pipe), 0);
  // The terminating zero is compressed along with the text, which is why it turns up here and why
  // the prefix is one more than the text's length.
  EXPECT_EQ(expanded, text + std::string(1, '\0'));
  EXPECT_EQ((record.data[0] << 8) | record.data[1], static_cast<int>(text.size()) + 1);
}
