// Test helper: whether a script text compiles with the rule-engine builder (both passes, over a
// fake world state), for the tests of the writers that produce script text.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "common/rule_engine/builder_harness.h"

namespace ryl_test {

// Success when both passes accept the text and every component is written into `world`;
// otherwise the builder's messages and the text.
inline ::testing::AssertionResult scriptCompiles(const std::string& text, FakeGeometryComponent& world) {
  C_ParserActionRE builder;
  const BuildResult result = buildScript(builder, &world, text);
  if (result.compiled()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << result.errors << "in:\n" << text;
}

inline ::testing::AssertionResult scriptCompiles(const std::string& text) {
  FakeGeometryComponent world;
  return scriptCompiles(text, world);
}

}  // namespace ryl_test
