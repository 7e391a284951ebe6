// What the bundled sample scene must give with a field task and a line task, worked out from the
// scene's own geometry (the objects' straight paths, tools/sample_gen/SampleSceneObjects.h) and
// the geometry statements of the task script - not from the plug-in's code:
// - a field task (an object state "inside the field") is in alarm for an object over every run
//   of frames in which the object's position lies inside the field polygon;
// - a line task (an event "crossed the line") raises one alarm in each frame whose step from the
//   frame before takes an object's position from one side of the line to the other.
// Frames are placed by their capture times, as a host gives them.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "SampleSceneObjects.h"
#include "support/plugin_host.h"

namespace samplealarms {

struct Point {
  double x, y;
};

struct TaskGeometry {
  std::vector<Point> field;  // Field #1
  Point lineFrom{}, lineTo{};  // Line #1
};

// The points of a "<kind> #<n> := { Point(x,y) ... };" statement.
inline std::vector<Point> statementPoints(const std::string& script, const std::string& kind, int number) {
  std::vector<Point> points;
  const std::regex statement(kind + " #" + std::to_string(number) + R"( := \{([^}]*)\};)");
  std::smatch m;
  if (!std::regex_search(script, m, statement)) return points;
  const std::string body = m[1];
  const std::regex point(R"(Point\(\s*([-0-9.]+)\s*,\s*([-0-9.]+)\s*\))");
  for (auto it = std::sregex_iterator(body.begin(), body.end(), point); it != std::sregex_iterator(); ++it)
    points.push_back({std::stod((*it)[1]), std::stod((*it)[2])});
  return points;
}

inline TaskGeometry geometryOf(const std::string& script) {
  TaskGeometry g;
  g.field = statementPoints(script, "Field", 1);
  const std::vector<Point> line = statementPoints(script, "Line", 1);
  if (line.size() == 2) {
    g.lineFrom = line[0];
    g.lineTo = line[1];
  }
  return g;
}

inline std::string readText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bundled task script.
inline std::string bundledScript() { return readText(std::string(RYL_SOURCE_DIR) + "/data/tasks/sample_scene.evl"); }

// Even-odd rule: a point on no edge is inside when a ray from it crosses the outline an odd
// number of times.
inline bool inside(const std::vector<Point>& polygon, double x, double y) {
  bool in = false;
  for (std::size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
    const Point a = polygon[i], b = polygon[j];
    if ((a.y > y) != (b.y > y) && x < (b.x - a.x) * (y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// The side of the line a point lies on: > 0 left, < 0 right.
inline double side(const TaskGeometry& g, double x, double y) {
  return (g.lineTo.x - g.lineFrom.x) * (y - g.lineFrom.y) - (g.lineTo.y - g.lineFrom.y) * (x - g.lineFrom.x);
}

struct ExpectedAlarm {
  std::uint32_t task;
  std::uint32_t objectId;
  int beginFrame, endFrame;
};

inline std::vector<ExpectedAlarm> expectedAlarms(const TaskGeometry& g) {
  using namespace samplescene;
  std::vector<ExpectedAlarm> out;
  for (const SceneObject& o : kObjects) {
    int runStart = -1;
    for (int f = o.firstFrame; f <= o.lastFrame + 1; ++f) {
      const bool in = f <= o.lastFrame && inside(g.field, positionAt(o, f).x, positionAt(o, f).y);
      if (in && runStart < 0) runStart = f;
      if (!in && runStart >= 0) {
        out.push_back({1, o.id, runStart, f - 1});
        runStart = -1;
      }
    }
    for (int f = o.firstFrame + 1; f <= o.lastFrame; ++f) {
      const Position a = positionAt(o, f - 1), b = positionAt(o, f);
      if ((side(g, a.x, a.y) > 0) != (side(g, b.x, b.y) > 0)) out.push_back({2, o.id, f, f});
    }
  }
  return out;
}

inline std::uint64_t frameTime(int frame) { return pluginhost::time64OfMicros(samplescene::captureMicrosOfFrame(frame)); }

// The name of task `id` in a script's task headers ("//@Task T:.. V:.. I:<id> "<name>" {").
inline std::string taskName(const std::string& script, std::uint32_t id) {
  const std::regex header("//@Task T:[0-9]+ V:[0-9]+ I:" + std::to_string(id) + R"re( "([^"]*)" \{)re");
  std::smatch m;
  return std::regex_search(script, m, header) ? std::string(m[1]) : std::string();
}

// The alarm text of an expected alarm of a script's tasks.
inline std::string alarmTextOf(const ExpectedAlarm& a, const std::string& script) {
  return pluginhost::alarmText(frameTime(a.beginFrame), frameTime(a.endFrame), taskName(script, a.task), a.task);
}

}  // namespace samplealarms
