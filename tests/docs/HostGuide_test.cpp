// The host guide's minimal host, built from its code block, as a newcomer runs it on the bundled
// sample: it loads the plug-in, shows its pages and rule-script editor, and prints exactly the
// alarms that the sample scene's geometry gives (those the demo prints), in the plug-in's own
// form.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/sample_scene_alarms.h"

namespace {

struct HostRun {
  int status = -1;
  std::vector<std::string> lines;
};

HostRun runMinimalHost(const std::string& arguments) {
  HostRun r;
  FILE* pipe = popen((std::string(RYL_MINIMAL_HOST) + " " + arguments + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return r;
  std::string out;
  char chunk[4096];
  for (std::size_t n; (n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0;) out.append(chunk, n);
  const int status = pclose(pipe);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) r.lines.push_back(line);
  return r;
}

TEST(HostGuide, MinimalHostPrintsTheSampleAlarmsThatTheSceneGives) {
  const std::string tasks = std::string(RYL_SOURCE_DIR) + "/data/tasks/sample_scene.evl";
  const HostRun r = runMinimalHost(std::string(RYL_PLUGIN_FOLDER) + " " + tasks + " " + RYL_SOURCE_DIR +
                               "/data/samples/vcd_sample_scene.pcap");
  ASSERT_EQ(r.status, 0);
  ASSERT_GE(r.lines.size(), 2u);
  EXPECT_EQ(r.lines[0], "pages: Tasks|Metadata Generation|Metadata Inspection");
  EXPECT_EQ(r.lines[1], "editor: Ryl Task Editor");
  std::vector<std::string> alarms(r.lines.begin() + 2, r.lines.end());
  std::vector<std::string> expected;
  const std::string script = samplealarms::bundledScript();
  for (const auto& a : samplealarms::expectedAlarms(samplealarms::geometryOf(script)))
    expected.push_back(samplealarms::alarmTextOf(a, script));
  std::sort(alarms.begin(), alarms.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(expected.size(), 5u);
  EXPECT_EQ(alarms, expected);
}

TEST(HostGuide, MinimalHostEndsWithAStatusOnBadInput) {
  const std::string folder = RYL_PLUGIN_FOLDER;
  const std::string tasks = std::string(RYL_SOURCE_DIR) + "/data/tasks/sample_scene.evl";
  const std::string sample = std::string(RYL_SOURCE_DIR) + "/data/samples/vcd_sample_scene.pcap";
  const std::string broken = (std::filesystem::temp_directory_path() /
                              ("host_guide_" + std::to_string(getpid()) + ".evl")).string();
  std::ofstream(broken) << "external Event #1 := EnteredField #7;\n";
  const struct {
    std::string arguments;
    int status;
  } kCases[] = {
      {"", 2},
      {"/nonexistent " + tasks + " " + sample, 1},
      {folder + " " + broken + " " + sample, 1},  // the plug-in refuses the tasks
      {folder + " " + sample + " " + sample, 1},  // no task script
      {folder + " " + tasks + " " + tasks, 0},    // no capture: nothing to feed, no alarm
  };
  for (const auto& c : kCases) {
    const HostRun r = runMinimalHost(c.arguments);
    EXPECT_EQ(r.status, c.status) << c.arguments;
    for (const std::string& line : r.lines) EXPECT_EQ(line.find("<alarm>"), std::string::npos) << c.arguments;
  }
  std::filesystem::remove(broken);
}

}  // namespace
