// The configuration road of the plug-in object: configure, the configuration handed back, the
// refusal of a script and the messages that report it.
#include <gtest/gtest.h>

#include <string>

#include "platform/harness/fake_host_window.h"
#include "platform/harness/pump.h"
#include "platform/messages.h"
#include "platform/modal_fakes.h"
#include "support/plugin_blocks.h"
#include "support/plugin_fakes.h"

namespace {

using pluginfakes::noRepaint;
using testbytes::Bytes;

constexpr std::uint32_t kAlgorithm = 0x000A0F04;
// The first statement never closes its brace. The tests use this text wherever the block itself is
// well formed but its script has to be refused.
const char* const kBrokenScript = "Field #1 := { Point(0,0) Point(10,0) ;\nexternal Event #1 := NoSuchEvent;\n";
// The task name "Left band" tells this script from the sample script with its "Middle band"; the
// tests search for these names to see whose tasks the model holds.
const char* const kOtherScript =
    "Resolution := { Min(0,0) Max(640,480) };\n"
    "//@Task T:2 V:0 I:1 \"Left band\" {\n"
    "Field #1 := { Point(0,0) Point(200,0) Point(200,480) Point(0,480) };\n"
    "external Event #1 := EnteredField #1;\n"
    "//@}";

// SettingsObjectBasedZAM (tag 75): the image size of the analysis.
Bytes imageSizeEntry(std::uint16_t width, std::uint16_t height) {
  Bytes payload;
  testbytes::appendU16(payload, width);
  testbytes::appendU16(payload, height);
  return zamtest::entry(75, payload);
}

// Holds a plug-in object whose editors and canvas are recording fakes, so a test can count the
// calls that reach them. m_parts must stay declared before m_plugin: members are built in that
// order, and the constructor of m_plugin already takes what m_parts.make returns.
class PluginConfigure : public ::testing::Test {
 protected:
  PluginConfigure() : m_plugin("en", noRepaint, nullptr, nullptr, m_parts.make(noRepaint)) {}
  // Queued answers and recorded boxes live outside the fixture and would otherwise carry over into
  // the next test.
  ~PluginConfigure() override { platform::resetModalFakes(); }

  int configure(std::uint32_t algorithm, const Bytes& block) {
    return m_plugin.configure(algorithm, block.data(), static_cast<int>(block.size()));
  }
  // Returns the configuration cut to the length the plug-in object reports, so that two snapshots
  // can be compared byte for byte. Each snapshot also checks that the returned algorithm is the
  // version of the model.
  Bytes current() {
    Bytes out(8112);
    unsigned length = 0;
    // An EXPECT, since the fatal ASSERT macros cannot be used in a function that returns a value.
    EXPECT_EQ(m_plugin.getCurrentConfiguration(reinterpret_cast<char*>(out.data()), 8112, &length),
              m_plugin.ui().model().version());
    out.resize(length);
    return out;
  }
  std::string script() { return m_plugin.ui().model().document().scriptText(); }

  pluginfakes::RecordingParts m_parts;
  Ryl::Plugin m_plugin;
};

TEST_F(PluginConfigure, ABlockIsTakenAndHandedBack) {
  ASSERT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, pluginblocks::kSampleFieldScript)), 0);
  EXPECT_NE(script().find("Middle band"), std::string::npos);
  const Bytes first = current();
  // Guards the comparison below, which two empty results would also pass.
  ASSERT_GT(first.size(), 16u);
  // What was handed back configures another object to the same configuration.
  Ryl::Plugin other("en", noRepaint, nullptr, nullptr);
  ASSERT_EQ(other.configure(kAlgorithm, first.data(), static_cast<int>(first.size())), 0);
  Bytes again(8112);
  unsigned length = 0;
  other.getCurrentConfiguration(reinterpret_cast<char*>(again.data()), 8112, &length);
  again.resize(length);
  // Equal bytes show that nothing is lost or reordered on the way out, in and out again.
  EXPECT_EQ(again, first);
}

TEST_F(PluginConfigure, ARefusedScriptLeavesTheModelEditorsAndCanvasOnThePreviousConfiguration) {
  ASSERT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, pluginblocks::kSampleFieldScript, {},
                                                         {imageSizeEntry(320, 240)})),
            0);
  const Bytes before = current();
  const std::string scriptBefore = script();
  // The counters are read after the first configure, so only calls made by the refused one can
  // change them.
  const int refreshes = m_parts.editor->refreshes;
  const int cameras = m_parts.calibEditor->cameraCalls;
  const int sizes = m_parts.canvas->logicalSizeCalls;
  const int width = m_parts.canvas->logicalWidth();
  // Another image size and a script the rule engine refuses.
  EXPECT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, kBrokenScript, {}, {imageSizeEntry(704, 576)})),
            -1);
  EXPECT_EQ(current(), before);
  EXPECT_EQ(script(), scriptBefore);
  // The refused block brought a width of 704. Finding 320 shows that its size entry was not
  // applied ahead of the script check.
  EXPECT_EQ(m_plugin.ui().model().imageWidth(), 320);
  EXPECT_EQ(m_parts.editor->refreshes, refreshes);
  EXPECT_EQ(m_parts.calibEditor->cameraCalls, cameras);
  EXPECT_EQ(m_parts.canvas->logicalSizeCalls, sizes);
  EXPECT_EQ(m_parts.canvas->logicalWidth(), width);
}

TEST_F(PluginConfigure, AVersionTheGraphCannotReachIsRefusedAndChangesNothing) {
  ASSERT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, pluginblocks::kSampleFieldScript)), 0);
  const Bytes before = current();
  // The version inside the block counts here, not the algorithm argument, which is the valid one.
  EXPECT_EQ(configure(kAlgorithm, pluginblocks::compound(0x12340001, kOtherScript)), -1);
  EXPECT_EQ(current(), before);
  EXPECT_EQ(configure(kAlgorithm, Bytes{1, 2}), -1);
  // A null block is refused even with a positive length, before anything could be read through it.
  EXPECT_EQ(m_plugin.configure(kAlgorithm, nullptr, 100), -1);
  EXPECT_EQ(current(), before);
}

// A compound block whose rule-script part, with an entry beside its script, exceeds 2028 bytes.
Bytes oversizedRulesBlock(const char* script) {
  // The 1900 filler bytes alone stay below 2028; the script takes the part over. With the 186
  // characters of kOtherScript the two payloads come to 2086 bytes.
  const Bytes rules = zamtest::block(pluginblocks::kRuleScriptVersion,
                                     {zamtest::entry(zamtag::ScriptRecord, scriptblock::plainScript(script)),
                                      zamtest::entry(99, Bytes(1900, 0x5A))});
  // The first nested block has no entries, so the size of the rules part is the only thing wrong
  // with the result.
  return zamtest::block(kAlgorithm, {zamtest::nested(zamtest::block(kAlgorithm, {})), zamtest::nested(rules)});
}

TEST_F(PluginConfigure, ABlockThatCannotBeTakenWholeIsRefusedAndChangesNothing) {
  // The model's analysis part is nearly full; the second block brings a task entry for it.
  ASSERT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, pluginblocks::kSampleFieldScript, {},
                                                         {zamtest::entry(54, Bytes(1900, 0x33))})),
            0);
  const Bytes before = current();
  const std::string scriptBefore = script();
  struct Case {
    const char* what;
    Bytes block;
  };
  // In the second case 200 more bytes meet the 1900 already in the model, 2100 in all before any
  // entry headers. The script beside them is a good one and must still not be taken.
  const Case cases[] = {
      {"a rule-script part over 2028 bytes", oversizedRulesBlock(kOtherScript)},
      {"a merge that does not fit",
       pluginblocks::compound(kAlgorithm, kOtherScript, {}, {zamtest::entry(23, Bytes(200, 0x44))})},
  };
  // The cases run one after another on the same object and share one snapshot, so a change left by
  // the first would show in the second as well.
  for (const Case& c : cases) {
    EXPECT_EQ(configure(0, c.block), -1) << c.what;
    EXPECT_EQ(current(), before) << c.what;
    EXPECT_EQ(script(), scriptBefore) << c.what;
    // A refusal must leave the mask complete, or the next configure would merge only some of the
    // parts.
    EXPECT_EQ(m_plugin.mergeMask(), Ryl::kMergeAll) << c.what;
  }
}

TEST_F(PluginConfigure, ARefusalUnderAnotherAlgorithmKeepsTheAlgorithm) {
  ASSERT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, pluginblocks::kSampleFieldScript)), 0);
  const Bytes before = current();
  // Copied into a string of its own, so that the later comparisons hold the old name even if the
  // object changes its text.
  const std::u16string helpBefore = m_plugin.ui().getHelpFile().c_str();
  const int canvasWidth = m_parts.canvas->logicalWidth();
  const int canvasHeight = m_parts.canvas->logicalHeight();
  constexpr std::uint32_t kOther = 0x00070301;  // another help module and image size
  struct Case {
    const char* what;
    Bytes block;
  };
  const Case cases[] = {
      {"no block", Bytes{}},
      {"a version the graph cannot reach", pluginblocks::compound(0x12340001, kOtherScript)},
      {"a script the rule engine refuses", pluginblocks::compound(kOther, kBrokenScript)},
  };
  // The calls go to m_plugin directly because the helper cannot pass a null pointer on purpose;
  // the empty block stands for null with length 0.
  for (const Case& c : cases) {
    EXPECT_EQ(m_plugin.configure(kOther, c.block.empty() ? nullptr : c.block.data(), static_cast<int>(c.block.size())),
              -1)
        << c.what;
    // The algorithm argument was kOther each time, so it may take effect only once the block has
    // been accepted.
    EXPECT_EQ(m_plugin.ui().model().version(), kAlgorithm) << c.what;
    EXPECT_EQ(current(), before) << c.what;
    EXPECT_EQ(std::u16string(m_plugin.ui().getHelpFile().c_str()), helpBefore) << c.what;
    EXPECT_EQ(m_parts.canvas->logicalWidth(), canvasWidth) << c.what;
    EXPECT_EQ(m_parts.canvas->logicalHeight(), canvasHeight) << c.what;
  }
  // Taken, the algorithm, its help and its image size follow.
  ASSERT_EQ(m_plugin.configure(kOther, pluginblocks::compound(kOther, kOtherScript).data(),
                               static_cast<int>(pluginblocks::compound(kOther, kOtherScript).size())),
            0);
  EXPECT_EQ(m_plugin.ui().model().version(), kOther);
  EXPECT_NE(std::u16string(m_plugin.ui().getHelpFile().c_str()), helpBefore);
  EXPECT_NE(m_parts.canvas->logicalWidth(), canvasWidth);
}

TEST_F(PluginConfigure, EachConfigureAppliesTheOptionsOfItsOwnBlock) {
  // Builds blocks that differ in nothing but the search layer, so a changed value can come only
  // from the options part.
  const auto withLayer = [](const char* layer) {
    return pluginblocks::compound(kAlgorithm, pluginblocks::kSampleFieldScript,
                                  pluginblocks::optionsBlock({{"searchlayer", layer}}));
  };
  ASSERT_EQ(configure(kAlgorithm, withLayer("5")), 0);
  EXPECT_EQ(m_plugin.searchLayer(), 5);
  ASSERT_EQ(configure(kAlgorithm, withLayer("7")), 0);
  EXPECT_EQ(m_plugin.searchLayer(), 7);
  // A block without options leaves what the host set; no earlier block's options come back.
  ASSERT_EQ(m_plugin.setOption("searchlayer", "9"), 0);
  ASSERT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, kOtherScript)), 0);
  // The 9 set by the host stands. A 7 here would mean that the options of the previous block had
  // been kept and applied again.
  EXPECT_EQ(m_plugin.searchLayer(), 9);
  // Nor does a refused block apply its own.
  EXPECT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, kBrokenScript,
                                                         pluginblocks::optionsBlock({{"searchlayer", "2"}}))),
            -1);
  EXPECT_EQ(m_plugin.searchLayer(), 9);
}

TEST_F(PluginConfigure, AMergeOfTheTamperSettingsKeepsTheTasks) {
  ASSERT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, pluginblocks::kSampleFieldScript)), 0);
  // The mask limits which parts the next configure takes over; with 0x1 the task script is not
  // among them.
  ASSERT_EQ(m_plugin.setOption("mergemask", "0x1"), 0);
  // Algorithm 0 keeps the algorithm; the block of its version merges into the model.
  ASSERT_EQ(configure(0, pluginblocks::compound(kAlgorithm, kOtherScript)), 0);
  EXPECT_EQ(m_plugin.ui().model().version(), kAlgorithm);
  EXPECT_NE(script().find("Middle band"), std::string::npos);
  // The mask holds for a single configure and then returns to kMergeAll, which is why the same
  // block replaces the tasks on its second pass.
  EXPECT_EQ(m_plugin.mergeMask(), Ryl::kMergeAll);
  // With every part merged the tasks follow the block.
  ASSERT_EQ(configure(0, pluginblocks::compound(kAlgorithm, kOtherScript)), 0);
  EXPECT_NE(script().find("Left band"), std::string::npos);
}

TEST_F(PluginConfigure, ABlockWithoutRulesLeavesTheTasks) {
  ASSERT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, pluginblocks::kSampleFieldScript)), 0);
  // Accepted with 0: a block that brings no rules is not an order to delete the existing ones.
  ASSERT_EQ(configure(0, pluginblocks::compound(kAlgorithm, "")), 0);
  EXPECT_NE(script().find("Middle band"), std::string::npos);
}

TEST_F(PluginConfigure, NoRoomGivesNoConfiguration) {
  char buffer[16];
  // A value no call here would write, so that an untouched length can be told from one set to 0.
  unsigned length = 99;
  EXPECT_EQ(m_plugin.getCurrentConfiguration(nullptr, 100, &length), 0u);
  EXPECT_EQ(m_plugin.getCurrentConfiguration(buffer, 0, &length), 0u);
  EXPECT_EQ(length, 99u);
  // Too small for the block: length 0, the algorithm all the same.
  EXPECT_EQ(m_plugin.getCurrentConfiguration(buffer, sizeof buffer, &length), Ryl::kDefaultAlgorithm);
  EXPECT_EQ(length, 0u);
}

TEST_F(PluginConfigure, AnAlarmStateCallbackHearsTheLastMaskAtOnce) {
  pluginfakes::AlarmCalls calls;
  m_plugin.registerAlarmStateCallback(pluginfakes::AlarmCalls::record, &calls);
  // Fatal, because the next line reads the first element.
  ASSERT_EQ(calls.calls.size(), 1u);
  EXPECT_EQ(calls.calls[0].state, 0u);
  // Registering null makes no call, so the count stays at 1.
  m_plugin.registerAlarmStateCallback(nullptr, &calls);
  EXPECT_EQ(calls.calls.size(), 1u);
}

// Adds the host's side: a video window that passes its messages to the plug-in object, and a
// property panel. Both windows are members of the derived class and so are destroyed before
// m_plugin, which the message handler uses.
class PluginConfigureMessages : public PluginConfigure {
 protected:
  void SetUp() override {
    m_plugin.setDisplay(m_video.handle(), nullptr, nullptr);
    // Options travel as text, so the window handle is passed as a decimal number.
    ASSERT_EQ(m_plugin.setOption("propertyPanel", std::to_string(platform::handleValue(m_panel.handle())).c_str()), 0);
    // The host forwards its window's messages to the plug-in object.
    m_video.setHandler([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
      m_plugin.handleEvent(message, wParam, lParam);
      return false;
    });
  }
  platform::FakeHostWindow m_video;
  platform::FakeHostWindow m_panel;
};

TEST_F(PluginConfigureMessages, ARefusedScriptIsShownOnceAndItsTextFreed) {
  // The answer has to be queued before the pump runs, since the box opens inside it with no user
  // to close it.
  platform::queueMessageBoxAnswer(IDOK);
  EXPECT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, kBrokenScript)), -1);
  // configure only stores the text and leaves the box to a message, so the refusal returns to the
  // caller before anything is shown.
  EXPECT_EQ(m_plugin.pendingErrorTexts(), 1u);
  platform::pumpMessages();
  EXPECT_EQ(m_plugin.pendingErrorTexts(), 0u);
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, u"Error");
  // rfind with start position 0 can match only at the beginning, so this tests the prefix and
  // leaves the device's own wording open.
  EXPECT_EQ(boxes[0].text.rfind(u"Script is invalid or too complex.\nDevice error: ", 0), 0u);
  // A message that names no waiting text shows nothing.
  m_plugin.handleEvent(WM_COMMAND, Ryl::kCmdErrorText, 12345);
  EXPECT_EQ(platform::messageBoxRecords().size(), 1u);
}

TEST_F(PluginConfigureMessages, ATextNeverShownIsFreedWithTheObject) {
  // The box fails (no answer queued) and the host never forwards the message: the text goes
  // with the object all the same (the sanitizer build checks the leak).
  EXPECT_EQ(configure(kAlgorithm, pluginblocks::compound(kAlgorithm, kBrokenScript)), -1);
  // Nothing pumps the messages here, so the text is still waiting when the fixture is torn down.
  EXPECT_EQ(m_plugin.pendingErrorTexts(), 1u);
}

}  // namespace
