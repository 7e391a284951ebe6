// Runs the rule-engine builder's two passes over a script as the engine's compilation does, and
// reads back the geometry blocks that pass 2 wrote into the fake geometry component.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/evtmgr/ParserLock.h"
#include "common/rule_engine/ParserActionRE.h"
#include "common/vcd/config/ZAMConfigDecoder.h"
#include "fake_geometry_component.h"

namespace ryl_test {

struct BuildResult {
  int pass1 = -1;         // pass counter after pass 1
  int pass2 = -1;         // pass counter after pass 2 (-1: not run)
  bool geometryOk = false;
  std::string errors;     // the error buffer

  bool compiled() const { return pass1 == 1 && pass2 == 2 && geometryOk; }
};

// Init, pass 1, PrepareBuild, pass 2 and the external state masks, under the parser lock.
inline BuildResult buildScript(C_ParserActionRE& builder, C_VCDGeometryComponentIfc* world,
                               const std::string& text, std::uint32_t errorSize = 1024) {
  BuildResult result;
  std::vector<char> errors(errorSize + 1, '\0');
  C_ParserLockGuard lock;
  if (!builder.Init(errors.data(), errorSize, world)) return result;
  builder.Parse(text.c_str());
  result.pass1 = builder.GetPass();
  if (result.pass1 == 1 && builder.PrepareBuild()) {
    builder.SetPass(2);
    builder.Parse(text.c_str());
    result.pass2 = builder.GetPass();
    result.geometryOk = builder.IsGeometryOk();
    builder.WriteExternalStateMasks();
  }
  result.errors = errors.data();
  return result;
}

// The first entry of a block that the builder wrote (version 123, one entry, no end entry).
struct BlockEntry {
  std::uint32_t version = 0;
  std::uint16_t tag = 0;
  C_VCDBitStreamReader payload;
};

inline bool readBlock(const std::vector<std::uint8_t>& block, BlockEntry& entry,
                      C_ZAMConfigDecoder& decoder) {
  if (!decoder.setBuffer(block.data(), static_cast<std::uint32_t>(block.size()))) return false;
  entry.version = decoder.getVersion();
  entry.tag = decoder.getTagId();
  decoder.getTagStream(entry.payload);
  return true;
}

// Tags of all blocks written, in order.
inline std::vector<std::uint16_t> blockTags(const FakeGeometryComponent& world) {
  std::vector<std::uint16_t> tags;
  for (const auto& block : world.blocks()) {
    C_ZAMConfigDecoder decoder;
    BlockEntry entry;
    tags.push_back(readBlock(block, entry, decoder) ? entry.tag : 0xFFFF);
  }
  return tags;
}

}  // namespace ryl_test
