// The command line of a generator that writes its files under one folder (the project root):
// `tool ROOT` or `tool --help`.
#pragma once

#include <filesystem>

struct ProjectRootArgument {
  std::filesystem::path root;
  // -1: go on and write under `root`; otherwise the tool ends with this code (0 after --help,
  // 2 after a usage fault, whose reason and the usage went to standard error).
  int exitCode = -1;
};

// Reads the arguments. `writes` says what the tool writes under the root, for the usage text.
// Anything that starts with '-' other than -h and --help is an unknown option; the root must be
// an existing folder, so a mistyped argument never makes folders of its own.
ProjectRootArgument readProjectRootArgument(int argc, char** argv, const char* writes);
