// Test stand-in for the plug-in core's reader of default task scripts: reads at most `size`
// bytes of "<folder>/defaultconfig/<algorithm id as %08x>.evl" in binary mode; 0 when the file
// cannot be opened.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "common/util/cstring.h"

namespace ryl_test {

inline unsigned int readDefaultScript(const cstring& folder, std::uint32_t algorithmId, void* buffer,
                                      unsigned int size) {
  char name[16];
  std::snprintf(name, sizeof name, "%08x", algorithmId);
  const std::string path = std::string(folder.c_str()) + "/defaultconfig/" + name + ".evl";
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return 0;
  const std::size_t read = std::fread(buffer, 1, size, file);
  std::fclose(file);
  return static_cast<unsigned int>(read);
}

}  // namespace ryl_test
