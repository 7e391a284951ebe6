// A task script of 8 tasks padded to 16 KiB, as the task model writes one: the input of the
// compile and syntax-check benchmarks.
#pragma once

#include <string>

namespace ryl_bench {

// One task block as the task model writes it, with its wizard answers as comment lines.
inline std::string taskBlock(int task) {
  const std::string n = std::to_string(task);
  std::string block = "//@Task T:" + n + " V:0 I:" + n + " \"Task " + n + "\" {\n";
  for (int i = 0; i < 6; ++i)
    block += "//[ answer " + std::to_string(i) + " of the wizard for task " + n + "\n";
  block += "Field #" + n +
           " := { Point(10, 10) Point(160, 12) Point(150, 130) Point(12, 120) "
           "ObjectSet(FootPoint) DebounceTime(0.5) };\n";
  block += "Line #" + n + " := { Point(5, 70) Point(170, 72) Direction(1) DebounceTime(1) };\n";
  // One route and one loitering detector serve every task: eight of each would take more state
  // per object than a world state holds.
  if (task == 1) {
    block += "Route #1 := { Point(10, 10) Distance(5) Point(90, 70) Distance(5) Point(170, 130) "
             "Distance(5) MaxGap(20) MinPercentage(60) };\n";
    block += "Loitering #1 := { Radius(2.5) Time (10) };\n";
  }
  block += "FlowDetector #" + n +
           " := { Direction(350, 10) Velocity(1, 20) Activity(5, 50) Field #" + n + " };\n";
  block += "ObjectState #" + n + " := InsideField #" + n +
           " and (HasClass(Person Car) or Velocity within (1.5, *)) "
           "and not IsLoitering #1;\n";
  block += "external ObjectState #" + std::to_string(task + 8) + " := ObjectState #" + n +
           " and Direction within (-10, 10);\n";
  block += "SimpleState #" + n + " := DetectedFlow #" + n + " or ObjectsInField #" + n +
           " within (2, *);\n";
  block += "external Event #" + n + " := { EnteredField #" + n + " before (0, 10) LeftField #" + n +
           " where InsideField #" + n + " (first.oid) } or { CrossedLine #" + n +
           " where ObjectSize within (1, 50) };\n";
  block += "Event #" + std::to_string(task + 8) + " := OnSet ObjectState #" + n +
           " or FollowedRoute #1;\n";
  // The counters of the first two tasks are shown on the video.
  block += "Counter #" + n + " := { Event #" + std::to_string(task + 8) +
           " within (0, 1000) Text(\"Count " + n + "\")" + (task <= 2 ? " TopLeft(10, " + n + "0)" : "") +
           " };\n";
  block += "//@}\n";
  return block;
}

inline std::string script16k() {
  std::string text = "Resolution := { Min(0,0) Max(176,144) };\n";
  for (int task = 1; task <= 8; ++task) text += taskBlock(task);
  // Pad with comment text up to 16 KiB, as long task names and answers would.
  while (text.size() + 40 < 16384) text += "/* padding of the task model's comments */\n";
  return text;
}

}  // namespace ryl_bench
