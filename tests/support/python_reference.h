// Runs an independent reference written in Python (numpy, scipy, OpenCV, colorsys) on inputs
// that a test wrote, for the comparisons of the image-geometry and colour tests. The reference
// runs under the system interpreter, /usr/bin/python3, which sees the Debian python3-* modules.
// A script exits with kPythonReferenceMissing when a module it needs is not installed; the test
// then skips.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace testref {

constexpr const char* kPythonInterpreter = "/usr/bin/python3";
constexpr int kPythonReferenceMissing = 3;

struct PythonReference {
  bool available = false;  // false: the interpreter or a module is missing
  bool ok = false;         // the script ran and exited with 0
  std::string output;      // what the script printed (standard output and error)
};

// The path of a reference script in the source tree, given relative to the project root.
inline std::string sourcePath(const std::string& relative) {
  return std::string(RYL_SOURCE_DIR) + "/" + relative;
}

// Writes `input` to a temporary file, runs `script` (a path) with the file's path as its only
// argument and returns what it printed.
inline PythonReference runPythonReference(const std::string& script, const std::string& input) {
  PythonReference result;
  if (access(kPythonInterpreter, X_OK) != 0) return result;
  char path[] = "/tmp/ryl_reference_XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return result;
  close(fd);
  {
    std::ofstream file(path, std::ios::binary);
    file << input;
  }
  const std::string command =
      std::string(kPythonInterpreter) + " '" + script + "' '" + path + "' 2>&1";
  std::FILE* pipe = popen(command.c_str(), "r");
  if (pipe != nullptr) {
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.output.append(buffer, n);
    const int status = pclose(pipe);
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.available = code != kPythonReferenceMissing;
    result.ok = code == 0;
  }
  std::remove(path);
  return result;
}

}  // namespace testref

// Runs the reference or skips the test when its tools are missing; fails when it breaks.
#define RYL_RUN_PYTHON_REFERENCE(result, script, input)                                   \
  const testref::PythonReference result = testref::runPythonReference((script), (input)); \
  if (!result.available) GTEST_SKIP() << "python3 or a reference module is not installed"; \
  ASSERT_TRUE(result.ok) << result.output
