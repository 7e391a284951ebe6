// The writers of task and geometry text: every text they write compiles with the rule engine
// and reads back as the record it came from; records that the language cannot express are
// refused whole.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/vcd/config/TaskRecord.h"
#include "common/vcd/config/TaskText.h"
#include "common/vcd/config/ZAMConfigPayloadReaders.h"
#include "support/CommaLocale.h"
#include "support/script_compiles.h"

namespace {

using ryl_test::FakeGeometryComponent;

// The normalised space itself: coordinates are written as they stand.
const ZamScriptFrame kUnitFrame{0.0, 0.0, 32768.0, 32768.0};

// Limits the copy to the bytes that optionLength declares, so a comparison never sees the unused
// tail.
std::vector<std::uint8_t> optionBytes(const ZamTaskRecord& r) {
  return std::vector<std::uint8_t>(r.options, r.options + r.optionLength);
}

// Builds a record directly, without the parser, so a test can also state values that no text would
// give. The options must fit the record's area, as nothing here checks their size.
ZamTaskRecord taskRecord(std::uint16_t type, std::uint16_t id, std::uint16_t reference,
                         const std::vector<std::uint8_t>& options, std::uint32_t flags = kZamTaskActive) {
  ZamTaskRecord record;
  record.taskType = type;
  record.taskId = id;
  record.geometryReference = reference;
  record.flags = flags;
  std::strcpy(record.name, "task name");
  // Nine characters and the terminator, the way the parser counts names.
  record.nameLength = 10;
  // An empty vector may give a null data pointer, which memcpy must not receive.
  if (!options.empty()) std::memcpy(record.options, options.data(), options.size());
  record.optionLength = static_cast<std::uint16_t>(options.size());
  return record;
}

std::string taskText(const ZamTaskRecord& record) {
  char text[2048];
  const std::size_t length = writeTaskText(record, text, sizeof text);
  // The returned length excludes the terminator. A refusal satisfies this too, with length 0 and
  // an empty string, so callers see it as "".
  EXPECT_EQ(length, std::strlen(text));
  return text;
}

// Takes the writer as an argument, because the line, field and route writers share one parameter
// order: record, frame, buffer, size. The check on the returned length therefore covers all three.
template <typename Record, typename Write>
std::string geometryText(const Record& record, Write write, const ZamScriptFrame& frame = kUnitFrame) {
  char text[1024];
  const std::size_t length = write(record, frame, text, sizeof text);
  EXPECT_EQ(length, std::strlen(text));
  return text;
}

// Sets only the id and two distinct points; direction and debounce time keep the defaults of
// LineSettings until a test changes them.
LineSettings line(std::uint16_t id) {
  LineSettings r;
  r.id = id;
  r.pointCount = 2;
  r.x[0] = 100;
  r.y[0] = 200;
  r.x[1] = 30000;
  r.y[1] = 20000;
  return r;
}

// Lays the points out as a zigzag: x grows by 2000 while y alternates between 500 and 30000. With
// 16 points the last x is 1000 + 2000 * 15 = 31000, still inside the 32768 range.
ImageArea field(std::uint16_t id, std::uint8_t points = 4) {
  ImageArea r;
  r.id = id;
  r.pointCount = points;
  for (std::uint8_t i = 0; i < points; ++i) {
    r.x[i] = static_cast<std::uint16_t>(1000 + 2000 * i);
    r.y[i] = static_cast<std::uint16_t>(i % 2 ? 30000 : 500);
  }
  return r;
}

// Every point gets its own width, 100, 101 and so on, so a mix-up between points would show. Eight
// points end at x 24000 and y 16000.
TrackSettings route(std::uint16_t id, std::uint8_t points = 3) {
  TrackSettings r;
  r.id = id;
  r.pointCount = points;
  for (std::uint8_t i = 0; i < points; ++i) {
    r.x[i] = static_cast<std::uint16_t>(3000 * (i + 1));
    r.y[i] = static_cast<std::uint16_t>(2000 * (i + 1));
    r.width[i] = static_cast<std::uint16_t>(100 + i);
  }
  return r;
}

// The geometry that every task below refers to: field 1, line 2, route 3 and field 5.
std::string referencedGeometry() {
  return geometryText(field(1), writeFieldText) + geometryText(line(2), writeLineText) +
         geometryText(route(3), writeRouteText) + geometryText(field(5, 3), writeFieldText);
}

// Compiles the text in the frame of the normalised space; the blocks it wrote are in `world`.
::testing::AssertionResult compiles(const std::string& text, FakeGeometryComponent& world) {
  // With this resolution the engine's coordinates run over 0 to 32768, the same range as
  // kUnitFrame, so the values that come back can be compared unscaled.
  return ryl_test::scriptCompiles("Resolution := { Min(0,0) Max(32768,32768) };\n" + text, world);
}

// The record of the only block a compilation wrote.
C_ZAMConfigDecoder& onlyBlock(const FakeGeometryComponent& world, C_ZAMConfigDecoder& decoder) {
  // The check does not stop the test, because gtest's ASSERT macros need a function returning
  // void. The caller supplies the decoder, so the returned reference stays valid and a decode call
  // can be chained to it.
  EXPECT_EQ(world.blocks().size(), 1u);
  const std::vector<std::uint8_t>& b = world.blocks().front();
  EXPECT_TRUE(decoder.setBuffer(b.data(), static_cast<std::uint32_t>(b.size())));
  return decoder;
}

TEST(TaskText, EveryGeometryRecordCompilesBackToItself) {
  struct LineCase {
    std::uint8_t direction;
    std::uint32_t debounce;
  };
  // 45000 ticks are half a second at 90000 ticks a second. 23039100 ticks are exactly 255.99 s,
  // the longest time that two decimals can state below 256 s.
  for (const LineCase c : {LineCase{0, 0}, LineCase{1, 0}, LineCase{2, 45000},
                           LineCase{255, kZamMaxDebounceTicks}, LineCase{0, 23039100}}) {
    LineSettings r = line(7);
    r.direction = c.direction;
    r.debounceTime = c.debounce;
    // A new component for each record keeps blocks of earlier rounds out, which onlyBlock relies
    // on.
    FakeGeometryComponent world;
    ASSERT_TRUE(compiles(geometryText(r, writeLineText), world));
    C_ZAMConfigDecoder decoder;
    LineSettings back;
    ASSERT_TRUE(onlyBlock(world, decoder).decodeLineSettings(back));
    EXPECT_EQ(back.id, 7);
    EXPECT_EQ(back.direction, c.direction);
    EXPECT_EQ(back.x[1], 30000);
    EXPECT_EQ(back.y[0], 200);
    // Times come back to the 1/256 s of the wire; the longest one that fits to 255.99 s.
    const std::uint32_t wire = zamTicksToTime(c.debounce);
    // The limit comes from the two decimals of the text: 255.99 * 256 = 65533.44, cut to 65533.
    // Longer debounce times come back as that value.
    EXPECT_EQ(zamTicksToTime(back.debounceTime), wire > 65533 ? 65533u : wire);
  }
  // Object sets: none, bounding box, covering box, foot point; a foot point beside a bounding
  // box is not tested by the field and is not written.
  const std::uint8_t sets[][2] = {{0, 0}, {2, 2}, {3, 3}, {4, 4}, {6, 2}, {7, 3}, {1, 0}, {5, 4}};
  // The first number of a pair goes into the record and the second is expected back: 6 returns as
  // 2 and 7 as 3, both without the foot point, while 1 alone returns as 0.
  for (const auto& set : sets) {
    // 3 and 16 are the smallest and largest point counts a field may have; the refusal test below
    // tries 2 and 17.
    for (std::uint8_t points : {3, 16}) {
      ImageArea r = field(32, points);
      r.objectSet = set[0];
      // 384 units of 1/256 s are 1.5 s or 135000 ticks, a value that two decimals express exactly,
      // so it returns without loss.
      r.debounceTime = 384 * 90000 / 256;
      FakeGeometryComponent world;
      ASSERT_TRUE(compiles(geometryText(r, writeFieldText), world)) << int(set[0]);
      C_ZAMConfigDecoder decoder;
      ImageArea back;
      ASSERT_TRUE(onlyBlock(world, decoder).decodeImageArea(back));
      EXPECT_EQ(back.objectSet, set[1]) << int(set[0]);
      EXPECT_EQ(back.pointCount, points);
      EXPECT_EQ(back.x[points - 1], r.x[points - 1]);
      EXPECT_EQ(zamTicksToTime(back.debounceTime), 384u);
    }
  }
  // The shortest and longest routes accepted; 1 and 9 points are refused further down.
  for (std::uint8_t points : {2, 8}) {
    TrackSettings r = route(1, points);
    r.directionMode = 2;
    r.minCoverage = 80;
    r.maxGap = 15;
    r.debounceTime = 90000;
    FakeGeometryComponent world;
    ASSERT_TRUE(compiles(geometryText(r, writeRouteText), world));
    C_ZAMConfigDecoder decoder;
    TrackSettings back;
    ASSERT_TRUE(onlyBlock(world, decoder).decodeTrackSettings(back));
    EXPECT_EQ(back.pointCount, points);
    EXPECT_EQ(back.directionMode, 2);
    EXPECT_EQ(back.minCoverage, 80);
    EXPECT_EQ(back.maxGap, 15);
    EXPECT_EQ(back.debounceTime, 90000u);
    // The last width is compared because it shows that the whole list of point and distance pairs
    // was read, not just its start.
    EXPECT_EQ(back.width[points - 1], r.width[points - 1]);
  }
}

TEST(TaskText, EveryTaskKindAndOptionCompiles) {
  // Entries as the binary record holds them: code, payload length, payload. This one is an
  // activity from 10 to 90.
  const std::vector<std::uint8_t> activity = {0, 1, 0, 2, 10, 90};
  const std::vector<std::uint8_t> direction = {0, 2, 0, 4, 0, 45, 0, 90};
  const std::vector<std::uint8_t> wrapped = {0, 2, 0, 4, 1, 94, 1, 114};  // 350 to 370
  const std::vector<std::uint8_t> size = {0, 3, 0, 4, 1, 128, 100, 0};
  // Joins entries in the order given, so that records can state their options in an order
  // different from the one the writer uses.
  auto join = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
    std::vector<std::uint8_t> all;
    for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
  };
  // The ids all differ, because the tasks are later compiled together in one script. The
  // references name only geometry that referencedGeometry() defines.
  const ZamTaskRecord records[] = {
      taskRecord(1, 1, 1, {}),
      taskRecord(1, 2, kZamTaskNoGeometry, {}),
      taskRecord(1, 3, 5, activity),  // options of an in-field task are left out
      taskRecord(2, 4, 2, {}),
      taskRecord(6, 5, 3, {}),
      taskRecord(40, 6, 1, {}),
      taskRecord(40, 7, kZamTaskNoGeometry, activity),
      taskRecord(40, 8, 5, join({activity, direction})),           // activity stated first
      taskRecord(40, 9, 1, join({direction, wrapped, activity})),  // two directions
      taskRecord(40, 10, 1, join({direction, direction, direction, activity, activity})),
      taskRecord(42, 11, kZamTaskNoGeometry, {}),
      taskRecord(42, 12, 5, join({size, activity})),  // size stated first
      taskRecord(42, 13, 1, join({size, size, activity, direction})),
      taskRecord(2, 14, 2, {}, 0),   // commented out
      taskRecord(42, 16, 1, size, 0),
  };
  std::string script = referencedGeometry();
  for (const ZamTaskRecord& record : records) {
    const std::string text = taskText(record);
    // Needed before compiling: the geometry compiles on its own, so a refused task, being empty
    // text, would pass unnoticed.
    ASSERT_FALSE(text.empty()) << record.taskType << " " << record.taskId;
    FakeGeometryComponent world;
    // Compiling a task alone first makes a failure point to that task, before the joint script
    // brings possible conflicts between tasks.
    EXPECT_TRUE(compiles(referencedGeometry() + text, world));
    script += text;
  }
  // All tasks together, as a script holds them.
  FakeGeometryComponent world;
  EXPECT_TRUE(compiles(script, world));
}

TEST(TaskText, WrittenTasksParseBackToTheirRecords) {
  struct Case {
    std::uint16_t type;
    std::uint16_t reference;
    std::vector<std::uint8_t> options;
    std::uint32_t flags;
    std::vector<std::uint8_t> parsed;  // the options as the task's annotation gives them
  };
  // These texts go only to the header parser, not the rule engine, so references such as 4 or 7
  // need no matching geometry.
  const std::vector<Case> cases = {
      {1, 4, {}, kZamTaskActive, {}},
      {1, kZamTaskNoGeometry, {}, 0, {}},
      {2, 7, {}, kZamTaskActive, {}},
      {6, 3, {}, kZamTaskActive, {}},
      // Directions come before the activity.
      {40, 5, {0, 1, 0, 2, 10, 90, 0, 2, 0, 4, 0, 45, 0, 90}, kZamTaskActive,
       {0, 2, 0, 4, 0, 45, 0, 90, 0, 1, 0, 2, 10, 90}},
      // The size group also names the activity range 0 to 100.
      {42, kZamTaskNoGeometry, {0, 3, 0, 4, 1, 128, 100, 0}, kZamTaskActive,
       {0, 1, 0, 2, 0, 100, 0, 3, 0, 4, 1, 128, 100, 0}},
  };
  for (const Case& c : cases) {
    const std::string text = taskText(taskRecord(c.type, 8, c.reference, c.options, c.flags));
    ZamTaskRecord parsed;
    ASSERT_EQ(parseTaskHeader(parsed, text.c_str()), 0) << text;
    EXPECT_EQ(parsed.taskType, c.type) << text;
    EXPECT_EQ(parsed.taskId, 8) << text;
    EXPECT_EQ(parsed.geometryReference, c.reference) << text;
    EXPECT_EQ(parsed.flags, c.flags) << text;
    EXPECT_STREQ(parsed.name, "task name");
    // Options are compared for the detector types, 40 and above; the lower types are written
    // without any.
    if (c.type >= 40) {
      EXPECT_EQ(optionBytes(parsed), c.parsed) << text;
    }
  }
}

// A record that the rule language cannot express is refused whole: no text at all.
TEST(TaskText, RecordsTheLanguageCannotExpressAreRefused) {
  // A quote inside the name would end it early in the text, and a line break would split the
  // header line.
  ZamTaskRecord quoted = taskRecord(1, 1, 1, {});
  std::strcpy(quoted.name, "a \"quoted\" name");
  ZamTaskRecord broken = taskRecord(1, 1, 1, {});
  std::strcpy(broken.name, "two\nlines");
  // Ids 0 and 17 lie just outside the accepted 1 to 16, and references 0 and 33 outside 1 to 32.
  // Types 2 and 6 need a geometry even when the task is commented out, as the record with flags 0
  // shows.
  const ZamTaskRecord tasks[] = {
      taskRecord(1, 0, 1, {}),  taskRecord(1, 17, 1, {}), taskRecord(2, 1, kZamTaskNoGeometry, {}),
      taskRecord(6, 1, kZamTaskNoGeometry, {}, 0), taskRecord(1, 1, 33, {}),
      taskRecord(40, 1, 0, {}), taskRecord(5, 1, 1, {}), quoted, broken,
  };
  for (const ZamTaskRecord& task : tasks) {
    char text[512];
    // The filler proves that the writer itself put the terminator at the front, instead of finding
    // a zero there.
    std::memset(text, 'Z', sizeof text);
    EXPECT_EQ(writeTaskText(task, text, sizeof text), 0u) << task.taskType << " " << task.taskId;
    EXPECT_EQ(text[0], 0);
  }
  LineSettings threePoints = line(1);
  threePoints.pointCount = 3;
  LineSettings longDebounce = line(1);
  // 256 s lies just above the 255.99 s that the text can state.
  longDebounce.debounceTime = 256 * kZamTicksPerSecond;
  const LineSettings lines[] = {line(0), line(33), threePoints, longDebounce};
  // geometryText also compares the returned length with the text, so "" means that the writer
  // returned 0.
  for (const LineSettings& r : lines) EXPECT_EQ(geometryText(r, writeLineText), "");
  const ImageArea fields[] = {field(1, 2), field(0, 3)};
  for (const ImageArea& r : fields) EXPECT_EQ(geometryText(r, writeFieldText), "");
  ImageArea seventeen = field(1, 16);
  // The count is raised only after field() has filled 16 points, so the helper does not write a
  // seventeenth itself; the writer has to refuse on the count alone.
  seventeen.pointCount = 17;
  EXPECT_EQ(geometryText(seventeen, writeFieldText), "");
  TrackSettings nine = route(1, 8);
  nine.pointCount = 9;
  TrackSettings slow = route(1);
  // A single tick over the limit, whereas the limit itself is accepted in the round trip of the
  // lines.
  slow.debounceTime = kZamMaxDebounceTicks + 1;
  const TrackSettings routes[] = {route(1, 1), nine, slow};
  for (const TrackSettings& r : routes) EXPECT_EQ(geometryText(r, writeRouteText), "");
}

// A text that does not fit is refused whole, never cut.
TEST(TaskText, TextThatDoesNotFitIsRefusedWhole) {
  const ZamTaskRecord record = taskRecord(1, 1, 2, {});
  const std::string whole = taskText(record);
  std::vector<char> text(whole.size() + 8, 'Z');
  // The room equals the text without its terminator, one byte too few.
  EXPECT_EQ(writeTaskText(record, text.data(), whole.size()), 0u);
  EXPECT_EQ(text[0], 0);
  // The byte right behind the stated room still holds the filler, so the refused attempt did not
  // write past its end.
  EXPECT_EQ(text[whole.size()], 'Z');
  EXPECT_EQ(writeTaskText(record, text.data(), whole.size() + 1), whole.size());
  EXPECT_EQ(std::string(text.data()), whole);
  // The buffer still holds the task text written above, so the zero at its front shows that a
  // refusal clears old content.
  EXPECT_EQ(writeLineText(line(1), kUnitFrame, text.data(), 10), 0u);
  EXPECT_EQ(text[0], 0);
}

// A record whose lengths claim more than its areas hold is written from those areas only.
TEST(TaskText, RecordLengthsBeyondTheirAreasAreBounded) {
  auto record = std::make_unique<ZamTaskRecord>();  // on the heap, so that overreads show
  record->taskType = 40;
  record->taskId = 3;
  record->geometryReference = 5;
  record->flags = kZamTaskActive;
  std::memset(record->name, 'n', sizeof record->name);  // no terminator
  const std::uint8_t direction[] = {0, 2, 0, 4, 0, 10, 0, 20};  // fills the area exactly
  // Steps through the area in entries of eight bytes, so kZamTaskOptionsSize has to be a multiple
  // of eight for the last copy to stay inside.
  for (std::size_t at = 0; at < kZamTaskOptionsSize; at += sizeof direction) {
    std::memcpy(record->options + at, direction, sizeof direction);
  }
  record->optionLength = 0xFFFF;
  std::vector<char> text(8192);
  writeTaskText(*record, text.data(), text.size());
  const std::string out(text.data());
  // The header's start, "//@Task T:40 V:0 I:3 ", is 21 characters long, so the quote stands at
  // index 21. The name is cut to its area less one byte for the terminator.
  EXPECT_EQ(out.find("\"" + std::string(kZamTaskNameSize - 1, 'n') + "\" {"), 21u) << out;
  // A flow detector takes two directions; the others are left out.
  std::size_t groups = 0;
  // Each direction group starts with this text, so counting its occurrences counts the directions
  // written.
  for (std::size_t at = out.find("2.a=(e1:1"); at != std::string::npos;
       at = out.find("2.a=(e1:1", at + 1)) {
    ++groups;
  }
  EXPECT_EQ(groups, 2u);
}

TEST(TaskText, LineFieldAndRoute) {
  ZamScriptFrame frame;
  frame.maxX = 176;
  frame.maxY = 144;
  LineSettings l = line(3);
  l.x[0] = l.y[0] = 0;
  // Half of 32768 becomes half the frame width, 88 of 176; the quarter below becomes 36 of 144.
  l.x[1] = 16384;
  l.y[1] = 32768 / 4;
  l.direction = 1;
  l.debounceTime = 90000;
  EXPECT_EQ(geometryText(l, writeLineText, frame),
            "Line #3 := { Point(0.00, 0.00) Point(88.00, 36.00) Direction(1) "
            "DebounceTime(1.00) };\n");

  ImageArea f;
  f.id = 1;
  f.pointCount = 3;
  // Coordinates not set here are expected as 0.00, so the three points span the corners of the
  // frame.
  f.x[1] = 32768;
  f.y[2] = 32768;
  f.objectSet = 3;
  EXPECT_EQ(geometryText(f, writeFieldText, frame),
            "Field #1 := { Point(0.00, 0.00) Point(176.00, 0.00) Point(0.00, 144.00) "
            "ObjectSet(BoundingBox) SetRelation(Covering) };\n");
  f.objectSet = 4;
  EXPECT_EQ(geometryText(f, writeFieldText, frame),
            "Field #1 := { Point(0.00, 0.00) Point(176.00, 0.00) Point(0.00, 144.00) "
            "ObjectSet(FootPoint) };\n");

  TrackSettings r;
  r.id = 2;
  r.pointCount = 2;
  // Route widths scale with the frame's width, not its height: half of the range gives 88.00,
  // where the height would give 72.00.
  r.width[0] = r.width[1] = 16384;
  r.minCoverage = 80;
  r.maxGap = 5;
  r.debounceTime = 45000;
  EXPECT_EQ(geometryText(r, writeRouteText, frame),
            "Route #2 := { Point(0.00, 0.00) Distance(88.00) Point(0.00, 0.00) "
            "Distance(88.00) DebounceTime(0.50) MinPercentage(80) MaxGap(5) };\n");
}

// Numbers keep "." as the decimal point under a locale whose separator is a comma.
TEST(TaskText, NumbersIgnoreTheProcessLocale) {
  LineSettings l = line(1);
  l.debounceTime = 45000;
  // The size entry holds 384 and 25600, which are 1.50 and 100.00 in 1/256 units, so the task text
  // has decimals to get wrong.
  ZamTaskRecord motion = taskRecord(42, 1, kZamTaskNoGeometry, {0, 3, 0, 4, 1, 128, 100, 0});
  const std::string expectedLine = geometryText(l, writeLineText);
  const std::string expectedTask = taskText(motion);
  if (!test_locale::setCommaNumericLocale()) GTEST_SKIP() << "no decimal-comma locale";
  const std::string lineText = geometryText(l, writeLineText);
  const std::string taskWritten = taskText(motion);
  // Both texts are taken first and the locale is restored before the comparisons, so neither the
  // checks nor later tests run under the comma.
  test_locale::restoreNumericLocale();
  EXPECT_EQ(lineText, expectedLine);
  EXPECT_EQ(taskWritten, expectedTask);
  // Comparing the two runs alone would also pass if both were empty or equally wrong, so the
  // decimals are checked literally too.
  EXPECT_NE(lineText.find("DebounceTime(0.50)"), std::string::npos) << lineText;
  EXPECT_NE(taskWritten.find("Size(1.50, 100.00)"), std::string::npos) << taskWritten;
}

}  // namespace
