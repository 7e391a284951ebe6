// Every geometry text the document writes compiles with the rule engine and parses back, through
// the syntax checker, into a record equal to the one it was written from: a table of records of
// every kind with text, in pixels and in frames of their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/rule_engine/builder_harness.h"
#include "common/wizard/task_model/RuleScriptDocument.h"
#include "support/recording_syntax_callback.h"
#include "support/geometry_records.h"

namespace {

// The sizes are used for both the document and the rule engine's image, so the two scale
// coordinates alike. The statement goes verbatim in front of the script and therefore ends with
// its own line feed.
struct Frame {
  const char* name;
  int width;
  int height;
  const char* resolution;  // the script's own statement, or empty for pixels
};

// The same -1 to 1 frame appears at two image sizes because precision depends on both: one pixel
// is 2/176, about 0.0114 units, in the small image but 2/1920, about 0.00104, in the large one,
// where rounding has far less room before it hits the neighbouring pixel.
const Frame kFrames[] = {
    {"pixels", 176, 144, ""},
    {"unit square", 176, 144, "Resolution := { Min(-1, -1) Max(1, 1) };\n"},
    {"hd unit square", 1920, 1080, "Resolution := { Min(-1, -1) Max(1, 1) };\n"},
    {"percent", 704, 576, "Resolution := { Min(0, 0) Max(100, 100) };\n"},
};

GeometryRecord field(std::uint16_t id, int points, std::uint8_t flags, std::uint32_t debounce, int w, int h) {
  GeometryRecord r;
  r.kind = geometrykind::Field;
  r.setId(id);
  r.field.pointCount = static_cast<std::uint8_t>(points);
  for (int i = 0; i < points; ++i) {
    // The modulus is the size plus one, so a coordinate may equal the width or height itself. With
    // w = 176 the x values run 3, 40, 77, 114, 151 and then wrap, 188 % 177 = 11.
    r.field.x[i] = static_cast<std::uint16_t>((i * 37 + 3) % (w + 1));
    r.field.y[i] = static_cast<std::uint16_t>((i * 53 + 7) % (h + 1));
  }
  r.field.flags = flags;
  r.field.debounceTime = debounce;
  return r;
}

GeometryRecord route(std::uint16_t id, int points, std::uint8_t direction, std::uint8_t minPercentage,
                     std::uint8_t maxGap, int w, int h, std::uint32_t debounce = 0) {
  GeometryRecord r;
  r.kind = geometrykind::Route;
  r.setId(id);
  r.route.pointCount = static_cast<std::uint8_t>(points);
  // A path across the image that the route detector can follow: its corridor is buildable.
  for (int i = 0; i < points; ++i) {
    // The divisor is fixed at 7, so eight points span the image and fewer points stop short of the
    // right side. With w = 176, point 1 is at 1 + 174 / 7 = 25 and point 7 at 175. Multiplying
    // before dividing keeps the rounding from adding up.
    r.route.x[i] = static_cast<std::uint16_t>(1 + i * (w - 2) / 7);
    // Odd points are shifted by 3 pixels, so the path is not quite straight. With h = 144, point 1
    // gets 11 + 122 / 7 + 3 = 31 and point 2 gets 11 + 244 / 7 = 45.
    r.route.y[i] = static_cast<std::uint16_t>(11 + i * (h - 22) / 7 + (i % 2) * 3);
    r.route.distance[i] = static_cast<std::uint16_t>(i * 3 + 2);
  }
  r.route.direction = direction;
  r.route.minPercentage = minPercentage;
  r.route.maxGap = maxGap;
  r.route.debounceTime = debounce;
  return r;
}

// Ids are unique and differ from the task number in most scripts, so a mix-up of the two shows.
// The points include image corners at the full width and height. Covering appears only together
// with BoundingBox: the generator prints nothing for Covering alone, so such a record could not
// parse back equal.
std::vector<GeometryRecord> recordsFor(const Frame& f) {
  const int w = f.width;
  const int h = f.height;
  const auto W = static_cast<std::uint16_t>(w);
  const auto H = static_cast<std::uint16_t>(h);
  return {
      ryl_test::lineRecord(1, 10, 20, 30, 40, 1500, 1),
      ryl_test::lineRecord(2, 0, 0, W, H, 0, 0),
      ryl_test::lineRecord(3, 5, 5, 6, 6, 1234, 2),
      ryl_test::lineRecord(4, W, 0, 0, H, 70, 0),
      field(5, 3, 0, 0, w, h),
      field(6, 4, kFieldBoundingBox, 250, w, h),
      field(7, 5, kFieldBoundingBox | kFieldCovering, 0, w, h),
      field(8, 6, kFieldFootPoint, 3000, w, h),
      field(9, 7, kFieldBoundingBox | kFieldFootPoint, 0, w, h),
      field(10, 16, kFieldBoundingBox | kFieldCovering | kFieldFootPoint, 10, w, h),
      route(11, 2, 0, 0, 0, w, h),
      route(12, 5, 1, 60, 15, w, h, 2500),
      route(13, 8, 2, 100, 1, w, h),
  };
}

// The event that makes a task use the record's geometry.
std::string useOf(const GeometryRecord& r) {
  const std::string id = std::to_string(r.id);
  // recordsFor makes just lines, fields and routes, so the default case stands for a route. A new
  // kind in that table needs its own event here.
  switch (r.kind) {
    case geometrykind::Line: return "CrossedLine #" + id;
    case geometrykind::Field: return "EnteredField #" + id;
    default: return "FollowedRoute #" + id;
  }
}

// The task number is fixed at 1, which makes its reference bit the lowest one; the mask check in
// the round-trip test depends on that.
std::string usingTask(const std::string& event) {
  return "//@Task T:1 V:0 I:1 \"use\" {\nexternal Event #1 := " + event + ";\n//@}\n";
}

// The script compiles through both passes of the rule engine's builder.
void expectCompiles(const RuleScriptDocument& d, const Frame& f) {
  C_ParserActionRE builder;
  ryl_test::FakeGeometryComponent world;
  // The image size has to match the document's, and is set before the build, because coordinates
  // in a frame of their own get their pixel meaning from it.
  world.setImageSize(static_cast<std::uint32_t>(f.width), static_cast<std::uint32_t>(f.height));
  const ryl_test::BuildResult built = ryl_test::buildScript(builder, &world, d.scriptText());
  EXPECT_TRUE(built.compiled()) << built.errors << "\n" << d.scriptText();
  // A build that reports no error but creates nothing must fail as well.
  EXPECT_FALSE(world.blocks().empty());
}

}  // namespace

TEST(GeometryRoundTrip, GeneratedGeometryCompilesAndParsesBackEqual) {
  for (const Frame& f : kFrames) {
    for (const GeometryRecord& record : recordsFor(f)) {
      SCOPED_TRACE(std::string(f.name) + " record " + std::to_string(record.id));
      ryl_test::RecordingSyntaxCallback callback;
      RuleScriptDocument d(f.width, f.height);
      d.setSyntaxCallback(&callback);
      // The task names a geometry that is not defined yet, so the result of setScript is left
      // unchecked and its messages are cleared before the add. After the add the reference
      // resolves, and any message left is a real failure.
      d.setScript((std::string(f.resolution) + usingTask(useOf(record))).c_str(), 0);
      callback.clear();
      ASSERT_EQ(d.addGeometry(record), 0) << callback.allMessages() << d.scriptText();
      EXPECT_TRUE(callback.messages.empty()) << callback.allMessages();
      const GeometryRecord* parsed = d.findGeometry(record.id, record.kind);
      ASSERT_NE(parsed, nullptr);
      EXPECT_TRUE(parsed->equals(record)) << d.scriptText();
      // Task 1 owns bit 0, so a mask of 1 says that the parse after the add tied the new record to
      // the task.
      EXPECT_EQ(d.getGeometryRefMask(record.id, record.kind), 1u);
      // Writing the parsed record again gives the same text.
      char again[RuleScriptDocument::kGeometryBufferSize];
      // Without a statement the generator gets a null frame and prints whole pixels. Otherwise it
      // needs the document's own frame, or the text would differ from the one in the script.
      const CoordinateScaler* frame = *f.resolution ? &d.frame() : nullptr;
      RuleScriptDocument::generateGeometryText(*parsed, again, sizeof again, frame);
      // A search is used, not a comparison, because the script also holds the task and perhaps the
      // resolution line.
      EXPECT_NE(std::string(d.scriptText()).find(again), std::string::npos);
      expectCompiles(d, f);
    }
  }
}

TEST(GeometryRoundTrip, CounterPositionReplacedParsesBackEqual) {
  for (const Frame& f : kFrames) {
    SCOPED_TRACE(f.name);
    RuleScriptDocument d(f.width, f.height);
    // The point 0.5, 0.5 lies inside both the -1 to 1 and the 0 to 100 frame, so one start text
    // serves each frame that has a statement.
    const std::string start = *f.resolution ? "TopLeft(0.5, 0.5)" : "TopLeft(5, 6)";
    ASSERT_EQ(d.setScript((std::string(f.resolution) + "//@Task T:1 V:0 I:1 \"count\" {\n"
                           "external Counter #1 := { Appeared Text(\"People\") " + start + " };\n//@}\n").c_str(), 0), 0);
    ASSERT_NE(d.findGeometry(1, geometrykind::CounterPosition), nullptr);
    // The left edge, an inner pixel and the last pixel column are tried in turn, each replacing
    // the position written by the round before.
    for (const std::uint16_t x : {std::uint16_t{0}, std::uint16_t{17}, static_cast<std::uint16_t>(f.width - 1)}) {
      // This is a copy, since the replace changes the document's own record. It also carries the
      // counter's text along, which the equality check compares.
      GeometryRecord counter = *d.findGeometry(1, geometrykind::CounterPosition);
      counter.counter.x = x;
      counter.counter.y = static_cast<std::uint16_t>(f.height / 3);
      ASSERT_EQ(d.replaceGeometry(1, geometrykind::CounterPosition, counter), 0) << d.scriptText();
      const GeometryRecord* parsed = d.findGeometry(1, geometrykind::CounterPosition);
      ASSERT_NE(parsed, nullptr) << d.scriptText();
      EXPECT_TRUE(parsed->equals(counter)) << d.scriptText();
      EXPECT_STREQ(parsed->counter.text, "People");
      expectCompiles(d, f);
    }
  }
}

TEST(GeometryRoundTrip, TaskBlocksAndResolutionLinesCompile) {
  RuleScriptDocument d(176, 144);
  ASSERT_EQ(d.addGeometry(ryl_test::lineRecord(1, 10, 20, 30, 40, 0, 0)), 0);
  TaskContent enabled(kEmptyTextSpan, 1, 0, 1, cstring("on"), 1);
  enabled.setBody(cstring("//[p1.l=1;]\nexternal Event #1 := CrossedLine #1;"));
  ASSERT_EQ(d.addTask(enabled), 0);
  TaskContent disabled(kEmptyTextSpan, 1, 0, 2, cstring("off"), 0);
  disabled.setBody(cstring("external Event #2 := CrossedLine #1;"));
  ASSERT_EQ(d.addTask(disabled), 0);
  ASSERT_EQ(d.taskCount(), 2);
  EXPECT_EQ(d.taskAt(1).enabled(), 0);
  expectCompiles(d, kFrames[0]);
  // insertResolutionLine writes the limits set here as a statement into the script, and the whole
  // must compile again with the statement in front. kFrames[0] is passed for its image size alone.
  d.coordinateFrame().setMin(-1, -1);
  d.coordinateFrame().setMax(1, 1);
  ASSERT_EQ(d.insertResolutionLine(), 0);
  EXPECT_TRUE(d.hasResolution());
  expectCompiles(d, kFrames[0]);
}
