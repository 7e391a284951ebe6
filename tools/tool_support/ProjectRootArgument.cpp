/*
 * Checks a generator's command line and returns either the project folder with exit code -1,
 * meaning carry on, or a code to exit with at once: 0 after help, 2 after a refusal.
 */
#include "ProjectRootArgument.h"

#include <cstdio>
#include <cstring>
#include <system_error>

namespace {

void printUsage(std::FILE* to, const char* tool, const char* writes) {
  std::fprintf(to, "usage: %s PROJECT_ROOT\n       %s --help\n\nWrites, under the existing folder PROJECT_ROOT:\n%s",
               tool, tool, writes);
}

ProjectRootArgument refused(const char* tool, const char* writes, const char* why, const char* what) {
  std::fprintf(stderr, "%s: %s%s\n", tool, why, what);
  printUsage(stderr, tool, writes);
  return {{}, 2};
}

}  // namespace

ProjectRootArgument readProjectRootArgument(int argc, char** argv, const char* writes) {
  const char* tool = argc > 0 && argv[0] != nullptr ? argv[0] : "generator";
  // Help is looked for among all arguments first, so it wins even beside an unknown option.
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      printUsage(stdout, tool, writes);
      return {{}, 0};
    }
  }
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] == '-') return refused(tool, writes, "unknown option ", argv[i]);
  if (argc != 2) return refused(tool, writes, argc < 2 ? "no folder given" : "more than one folder given", "");
  std::error_code error;
  // With the error code overload a failed lookup counts as no folder instead of throwing.
  if (!std::filesystem::is_directory(argv[1], error))
    return refused(tool, writes, "not an existing folder: ", argv[1]);
  return {argv[1], -1};
}
