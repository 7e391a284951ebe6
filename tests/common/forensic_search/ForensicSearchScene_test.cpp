// Forensic search end to end over a synthetic recording made with the project's encoders: a
// field search and a line search find exactly the hits that the scene's own geometry predicts.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "common/forensic_search/FSRuleEngineWrapper.h"
#include "common/forensic_search/ForensicSearch.h"
#include "common/forensic_search/SearchVCDEvents.h"
#include "support/search_callback.h"
#include "support/search_scene.h"

namespace {

using namespace searchscene;

// A quick-search coordinate (0..65535) in pixels, through the configuration's normalised space.
int toPixels(std::uint32_t v, std::uint32_t pixels) {
  const std::uint32_t normalised = v * 32768 / 65535;
  return static_cast<int>((normalised * pixels + 16384) / 32768);
}

struct Hit {
  std::uint32_t objectId, task, seconds, milliseconds, duration;
  int left, top, right, bottom;
  bool operator<(const Hit& o) const {
    return std::tie(objectId, seconds, milliseconds, task) < std::tie(o.objectId, o.seconds, o.milliseconds, o.task);
  }
  bool operator==(const Hit& o) const {
    return std::tie(objectId, task, seconds, milliseconds, duration, left, top, right, bottom) ==
           std::tie(o.objectId, o.task, o.seconds, o.milliseconds, o.duration, o.left, o.top, o.right, o.bottom);
  }
};

std::ostream& operator<<(std::ostream& out, const Hit& h) {
  return out << "{object " << h.objectId << " task " << h.task << " at " << h.seconds << "." << h.milliseconds
             << " for " << h.duration << " ms box " << h.left << "," << h.top << "," << h.right << "," << h.bottom << "}";
}

// The hit of an object from frame `begin` to frame `end`, its box that of the first frame.
Hit expectedHit(const Scene& s, const SceneObject& o, std::uint32_t begin, std::uint32_t end, std::uint32_t task) {
  const Time64 b = s.frameUtc(begin), e = s.frameUtc(end);
  const int x = Scene::x(o, begin);
  auto scaled = [](int v, int size, int margin) { return std::clamp(v * 255 / size + margin, 0, 255); };
  int left = scaled(x - kHalfWidth, kWidth, -2), top = scaled(o.y0 - kHalfHeight, kHeight, -2);
  if (left < 1) left = 0;
  if (top < 1) top = 0;
  return Hit{o.id, task, static_cast<std::uint32_t>(b / 90000), static_cast<std::uint32_t>(b % 90000 / 90),
             static_cast<std::uint32_t>((e - b) / 90), left, top, scaled(x + kHalfWidth, kWidth, 2),
             scaled(o.y0 + kHalfHeight, kHeight, 2)};
}

std::vector<Hit> search(const Scene& scene, const testbytes::Bytes& request, std::uint8_t mode,
                        bool syncFirst = false) {
  const Recording recording = recordScene(scene, syncFirst);
  EXPECT_FALSE(recording.packets.empty());
  C_RecordingSearchCallback callback;
  std::unique_ptr<C_ForensicSearchIfc> s(make_ForensicSearch(&callback));
  EXPECT_NE(s, nullptr);
  EXPECT_NE(s->configure(request.data(), static_cast<std::uint32_t>(request.size()), mode), 0u);
  s->setConfigVersion(kConfigVersion);
  s->resetStatistics();
  for (std::size_t i = 0; i < recording.packets.size(); ++i)
    EXPECT_EQ(s->processPacket(recording.packets[i].data(), static_cast<std::uint32_t>(recording.packets[i].size()),
                               recording.layers[i]),
              0);
  s->report();
  EXPECT_TRUE(callback.statuses.empty()) << static_cast<int>(callback.statuses[0].code);
  std::vector<Hit> hits;
  for (const HitReport& h : callback.hits)
    hits.push_back({h.objectId, h.taskId, h.seconds, h.milliseconds, h.durationMs, h.left, h.top, h.right, h.bottom});
  std::sort(hits.begin(), hits.end());
  return hits;
}

TEST(ForensicSearchScene, AFieldSearchFindsEveryStayInTheField) {
  const Scene scene = makeScene();
  // The field over the whole height between columns 100 and 200.
  const std::uint16_t x0 = 20480, x1 = 40960;
  const int left = toPixels(x0, kWidth), right = toPixels(x1, kWidth);
  ASSERT_EQ(left, 100);
  ASSERT_EQ(right, 200);
  testbytes::Bytes request;
  for (std::uint32_t v : {std::uint32_t{x0}, 0u, std::uint32_t{x1}, 65535u}) testbytes::appendU16(request, v);

  // Oracle: every run of frames in which an object's barycentre lies inside.
  std::vector<Hit> expected;
  for (const SceneObject& o : scene.objects) {
    std::uint32_t runStart = 0;
    bool inside = false;
    for (std::uint32_t f = o.firstFrame; f <= o.firstFrame + o.frames; ++f) {
      const bool now = Scene::present(o, f) && Scene::x(o, f) > left && Scene::x(o, f) < right;
      if (now && !inside) runStart = f;
      if (!now && inside) expected.push_back(expectedHit(scene, o, runStart, f - 1, 3));
      inside = now;
    }
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_GT(expected.size(), 10u);
  EXPECT_EQ(search(scene, request, kSearchModeField), expected);
}

TEST(ForensicSearchScene, ALineSearchFindsEveryCrossingOfTheLine) {
  const Scene scene = makeScene();
  // A vertical line over the whole height at column 150, both directions.
  const std::uint16_t x = 30720;
  const int column = toPixels(x, kWidth);
  ASSERT_EQ(column, 150);
  testbytes::Bytes request;
  for (std::uint32_t v : {std::uint32_t{x}, 0u, std::uint32_t{x}, 65535u, 0u}) testbytes::appendU16(request, v);
  request.push_back(0);

  // Oracle: every step from one frame to the next that takes a barycentre across the column.
  std::vector<Hit> expected;
  for (const SceneObject& o : scene.objects)
    for (std::uint32_t f = o.firstFrame + 1; Scene::present(o, f); ++f)
      if ((Scene::x(o, f - 1) < column) != (Scene::x(o, f) < column)) expected.push_back(expectedHit(scene, o, f, f, 3));
  std::sort(expected.begin(), expected.end());
  ASSERT_GT(expected.size(), 5u);
  EXPECT_EQ(search(scene, request, kSearchModeLine), expected);
}

// The recorded ObjectClass properties give the objects their classes: a search for persons
// finds each person over its whole track, from its first frame to its last, and no car.
TEST(ForensicSearchScene, AClassSearchFindsTheRecordedPersonsOnly) {
  const Scene scene = makeScene();
  const std::string script = "external ObjectState #1 := HasClass(Person);\n";
  const testbytes::Bytes request(script.begin(), script.end());
  std::vector<Hit> expected;
  for (const SceneObject& o : scene.objects)
    if (classIndexOf(o) == 1) expected.push_back(expectedHit(scene, o, o.firstFrame, o.firstFrame + o.frames - 1, 1));
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(expected.size(), scene.objects.size() / 2);
  EXPECT_EQ(search(scene, request, kSearchModeScript), expected);
}

// The time reference may sit in any packet of a batch: at the batch's start it gives the hits
// (and their times) that it gives at the batch's end.
TEST(ForensicSearchScene, ATimeReferenceInTheFirstPacketOfABatchGivesTheSameHits) {
  const Scene scene = makeScene();
  const Recording recording = recordScene(scene, true);
  std::size_t opening = 0;  // packets that open a batch of two packets or more
  for (std::size_t i = 1; i < recording.packets.size(); ++i)
    opening += (recording.packets[i][1] & 0x80) == 0 && (recording.packets[i - 1][1] & 0x80) != 0 ? 1 : 0;
  ASSERT_GE(opening, 3u);
  testbytes::Bytes field;
  for (std::uint32_t v : {20480u, 0u, 40960u, 65535u}) testbytes::appendU16(field, v);
  testbytes::Bytes line;
  for (std::uint32_t v : {30720u, 0u, 30720u, 65535u, 0u}) testbytes::appendU16(line, v);
  line.push_back(0);
  for (const auto& [request, mode] : {std::pair{field, kSearchModeField}, std::pair{line, kSearchModeLine}}) {
    const std::vector<Hit> last = search(scene, request, mode);
    ASSERT_FALSE(last.empty());
    EXPECT_EQ(search(scene, request, mode, true), last);
  }
}

// Recordings damaged byte by byte, cut short and shuffled: every packet is taken or refused,
// and after the report no search is left with an open hit.
TEST(ForensicSearchScene, CorruptRecordingsEndWithEveryHitReported) {
  const Scene scene = makeScene(8, 60);
  const Recording clean = recordScene(scene);
  testbytes::Bytes request;
  for (std::uint32_t v : {20480u, 0u, 40960u, 65535u}) testbytes::appendU16(request, v);
  std::mt19937 random(77);
  for (int round = 0; round < 40; ++round) {
    Recording r = clean;
    for (std::size_t i = 1; i < r.packets.size(); ++i) {
      testbytes::Bytes& p = r.packets[i];
      const std::uint32_t damage = random() % 4;
      if (damage == 0) p[12 + random() % (p.size() - 12)] ^= static_cast<std::uint8_t>(1 + random() % 255);
      if (damage == 1) p.resize(12 + random() % (p.size() - 12));
      if (damage == 2 && i + 1 < r.packets.size()) std::swap(p, r.packets[i + 1]);
    }
    C_RecordingSearchCallback callback;
    std::unique_ptr<C_ForensicSearchIfc> s(make_ForensicSearch(&callback));
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->configure(request.data(), static_cast<std::uint32_t>(request.size()), kSearchModeField), 0u);
    s->resetStatistics();
    for (std::size_t i = 0; i < r.packets.size(); ++i) {
      const std::int32_t result =
          s->processPacket(r.packets[i].data(), static_cast<std::uint32_t>(r.packets[i].size()), r.layers[i]);
      EXPECT_TRUE(result == 0 || result == -1);
    }
    s->report();
    auto* search = static_cast<C_ForensicSearch*>(s.get());
    for (bool motion : {false, true})
      EXPECT_EQ(search->wrapper(motion)->collector()->openObjectHits(), 0u);
    for (const HitReport& h : callback.hits) {
      EXPECT_GE(h.taskId, 1);
      EXPECT_LE(h.taskId, 16);
    }
  }
}

}  // namespace
