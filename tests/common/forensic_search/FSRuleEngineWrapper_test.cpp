// The forensic rule-engine wrapper: its operator and collector, configuration and statuses.
#include "common/forensic_search/FSRuleEngineWrapper.h"

#include <gtest/gtest.h>

#include <cstring>

#include "common/runtime/VCDRuleEngineWrapperWS.h"
#include "common/rule_engine/world_state/VCDReadWorldState.h"
#include "common/forensic_search/SearchVCDEvents.h"
#include "support/script_block.h"
#include "support/search_callback.h"

namespace {

using testbytes::Bytes;

// Codes 0 to 9 each deliver one status whose code and text match; texts is indexed by code, so its
// order must follow the codes.
TEST(FSRuleEngineWrapper, ReportErrorSendsTheStandardRecordOfTheCode) {
  C_RecordingSearchCallback callback;
  C_FSRuleEngineWrapper wrapper(&callback, 0, 0);
  ASSERT_TRUE(wrapper.create());
  const char* texts[] = {"no error", "script too long", "internal error", "no rule selected",
                         "rule engine configuration failed", "rule engine script wrong", "out of memory",
                         "no meta data found", "meta data does not match rules",
                         "forensic search module not created"};
  // The loop goes one past the last text, so code 10 checks that an unknown code is dropped
  // without a status.
  for (std::uint32_t code = 0; code <= 10; ++code) wrapper.reportError(code);
  ASSERT_EQ(callback.statuses.size(), 10u);  // 10 has no record
  for (std::uint32_t code = 0; code < 10; ++code) {
    EXPECT_EQ(callback.statuses[code].code, code);
    EXPECT_STREQ(callback.statuses[code].text, texts[code]);
  }
}

TEST(FSRuleEngineWrapper, ConfigurationGivesTheCollectorTheImageSize) {
  C_RecordingSearchCallback callback;
  C_FSRuleEngineWrapper wrapper(&callback, 1, 1);
  ASSERT_TRUE(wrapper.create());
  // The width before any configuration; it differs from 320, so the later check cannot pass on the
  // initial value.
  EXPECT_EQ(wrapper.collector()->getImageWidth(), 176);
  // The payload of the size setting is two 16-bit values, width first and then height.
  Bytes size;
  testbytes::appendU16(size, 320);
  testbytes::appendU16(size, 240);
  const Bytes block = wstest::ConfigBlock().raw(zamtag::SettingsObjectBasedZAM, size).bytes();
  ASSERT_TRUE(wrapper.configure(block.data(), static_cast<std::uint32_t>(block.size())));
  EXPECT_EQ(wrapper.getReadWorldState()->getImageWidth(), 320u);
  EXPECT_EQ(wrapper.collector()->getImageWidth(), 320);
  EXPECT_EQ(wrapper.collector()->getImageHeight(), 240);
  // A refused script keeps its message; the wrapper's answer is false.
  const Bytes refused = scriptblock::blockWithScript("Event #1 := ;\n");
  // The rule has no expression, so the script cannot compile. The answer is false, the message is
  // non-empty and no hit is sent.
  EXPECT_FALSE(wrapper.configure(refused.data(), static_cast<std::uint32_t>(refused.size())));
  EXPECT_NE(std::strlen(wrapper.configurationError()), 0u);
  EXPECT_TRUE(callback.hits.empty());
}

TEST(FSRuleEngineWrapper, TheCollectorIsADirectSubscriberOfTheOperator) {
  C_RecordingSearchCallback callback;
  C_FSRuleEngineWrapper wrapper(&callback, 1, 1);
  ASSERT_TRUE(wrapper.create());
  const Bytes block = wstest::ConfigBlock().bytes();
  ASSERT_TRUE(wrapper.configure(block.data(), static_cast<std::uint32_t>(block.size())));
  // Without rules every current object is an alarm of task 1: one hit once it has gone.
  I_VCDFillWorldState& fill = *wrapper.getFillWorldState();
  // Object 4 is present in frames 1 and 2 and missing from frame 3, which makes its hit end.
  for (std::uint32_t n = 1; n <= 3; ++n) {
    fill.startFrame();
    *fill.frameTimeBuffer() = n * 3000;
    if (n < 3) {
      C_VCDObjectState* r = fill.findOrCreateObject(4, true);
      C_VCDTrajectoryEntry e{};
      e.time = n * 3000;
      pushTrajectoryEntry(*r, e);
    }
    fill.setSyncInfo(n * 3000, 0, 900000);
    // The frame is closed before processFrame evaluates it.
    fill.endFrame();
    wrapper.processFrame();
  }
  ASSERT_EQ(callback.hits.size(), 1u);
  EXPECT_EQ(callback.hits[0].objectId, 4u);
  EXPECT_EQ(callback.hits[0].taskId, 1);
  // The hit runs from tick 3000 to tick 6000, the last frame with the object. At 90 ticks per
  // millisecond, 3000 / 90 gives 33 in integer division.
  EXPECT_EQ(callback.hits[0].durationMs, 3000u / 90);
}

}  // namespace
