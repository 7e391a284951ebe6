// Feeds arbitrary text to a full compilation of the rule language (both passes of the builder)
// against the fake geometry component. Besides crashes, leaks and hangs it checks that the
// building pass places exactly the condition memory that the declaring pass measured.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/evtmgr/ParserLock.h"
#include "common/rule_engine/MMgrRuleStates.h"
#include "common/rule_engine/ParserActionRE.h"
#include "common/rule_engine/fake_geometry_component.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  ryl_test::FakeGeometryComponent world;
  C_ParserActionRE builder;
  char errors[256];
  C_ParserLockGuard lock;
  if (!builder.Init(errors, sizeof errors, &world)) return 0;
  builder.Parse(text.c_str());
  if (builder.GetPass() == C_ParserActionRE::kPassDeclare && builder.PrepareBuild()) {
    builder.SetPass(C_ParserActionRE::kPassBuild);
    builder.Parse(text.c_str());
    if (builder.GetPass() != C_ParserActionRE::kPassBuild) __builtin_trap();
    const C_MMgrRuleStates* memory = builder.GetConditionMemory();
    if (builder.IsGeometryOk() && memory && memory->GetUsed() != memory->GetCapacity())
      __builtin_trap();
    builder.WriteExternalStateMasks();
  }
  builder.Release();
  return 0;
}
