// The blocks a configuration model holds, both containers one after the other, for comparing
// what two encodes wrote.
#pragma once

#include <cstdint>
#include <vector>

#include "common/config_model/ZamConfigModel.h"

inline std::vector<std::uint8_t> configModelBlocks(C_ZamConfigModel& model) {
  std::vector<std::uint8_t> bytes;
  for (unsigned int i = 0; i < 2; ++i) {
    const C_ZAMContainer& c = model.split().container(i);
    bytes.insert(bytes.end(), c.getBlock(), c.getBlock() + c.getUsedLength());
    bytes.push_back(0xEE);  // separates the containers
  }
  return bytes;
}
