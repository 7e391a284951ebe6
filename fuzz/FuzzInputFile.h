// For targets whose input is a file: writes the fuzz input to `path` in the working folder
// (the runner gives each target a folder of its own). False when it cannot be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

inline bool writeFuzzInputFile(const char* path, const std::uint8_t* data, std::size_t size) {
  std::FILE* f = std::fopen(path, "wb");
  if (f == nullptr) return false;
  const bool ok = std::fwrite(data, 1, size, f) == size;
  return std::fclose(f) == 0 && ok;
}
