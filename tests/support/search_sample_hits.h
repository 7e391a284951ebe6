// What a forensic search over the bundled condensed recording must find with the bundled search
// tasks, worked out from the description of the recording's scene
// (data/samples/vcd_search_recording.scene) and the tasks' geometry, not from the plug-in's
// code: a field task finds each run of frames in which an object's position lies inside the field
// (one hit from the run's first frame to its last), a line task each step from one frame to the
// next that takes a position across the line (a hit without duration). Positions are those of the
// scene, in every frame of an object's track.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "support/sample_scene_alarms.h"

namespace searchhits {

struct SceneObject {
  std::uint32_t id = 0;
  int firstFrame = 0, frames = 0, x0 = 0, y0 = 0, vx = 0;
};

struct Scene {
  std::uint64_t firstUtc = 0;
  std::uint32_t frameTicks = 0;
  int width = 0, height = 0;
  std::vector<SceneObject> objects;

  std::uint64_t frameUtc(int f) const { return firstUtc + static_cast<std::uint64_t>(f) * frameTicks; }
  static bool present(const SceneObject& o, int f) { return f >= o.firstFrame && f < o.firstFrame + o.frames; }
  static int x(const SceneObject& o, int f) { return o.x0 + o.vx * (f - o.firstFrame); }
};

inline const std::string kRecording = std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_search_recording.raw";
inline const std::string kTasks = std::string(RYL_SOURCE_DIR) + "/data/tasks/search_scene.evl";

inline Scene readScene() {
  Scene s;
  std::istringstream in(samplealarms::readText(std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_search_recording.scene"));
  for (std::string line; std::getline(in, line);) {
    std::istringstream fields(line);
    std::string key;
    fields >> key;
    if (key == "first_utc") fields >> s.firstUtc;
    if (key == "frame_ticks") fields >> s.frameTicks;
    if (key == "image") fields >> s.width >> s.height;
    if (key == "object") {
      SceneObject o;
      fields >> o.id >> o.firstFrame >> o.frames >> o.x0 >> o.y0 >> o.vx;
      s.objects.push_back(o);
    }
  }
  return s;
}

struct Hit {
  std::uint32_t task, objectId;
  int beginFrame, endFrame;
};

inline std::vector<Hit> expectedHits(const Scene& s, const samplealarms::TaskGeometry& g) {
  std::vector<Hit> out;
  for (const SceneObject& o : s.objects) {
    int runStart = -1;
    for (int f = o.firstFrame; f <= o.firstFrame + o.frames; ++f) {
      const bool in = Scene::present(o, f) && samplealarms::inside(g.field, Scene::x(o, f), o.y0);
      if (in && runStart < 0) runStart = f;
      if (!in && runStart >= 0) {
        out.push_back({1, o.id, runStart, f - 1});
        runStart = -1;
      }
    }
    for (int f = o.firstFrame + 1; Scene::present(o, f); ++f)
      if ((samplealarms::side(g, Scene::x(o, f - 1), o.y0) > 0) != (samplealarms::side(g, Scene::x(o, f), o.y0) > 0))
        out.push_back({2, o.id, f, f});
  }
  return out;
}

// The begin and end of a hit as an alarm entry gives them: the begin in whole milliseconds, the
// end that begin plus the duration in whole milliseconds.
inline std::pair<std::string, std::string> entryTimes(const Scene& s, const Hit& h) {
  const std::uint64_t begin = s.frameUtc(h.beginFrame), end = s.frameUtc(h.endFrame);
  const std::uint64_t beginMs = begin / 90;
  const std::uint64_t endMs = beginMs + (end - begin) / 90;
  return {pluginhost::alarmTime(beginMs * 90), pluginhost::alarmTime(endMs * 90)};
}

}  // namespace searchhits
