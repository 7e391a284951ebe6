// Every fixture wizard of the question pages walked by hand: the user types the awkward values
// into every field of the page (under a decimal-comma locale too) and the task written after
// each answer compiles with the rule engine, or the page refuses the answer; never a wrapped
// value, a crash or a task that does not build.
#include <gtest/gtest.h>

#include "platform/dialog.h"
#include "support/wizard_page_walk.h"

namespace {

using pagewalk::PageKind;
using pagewalk::Walk;

class WizardPageFixtures : public ::testing::TestWithParam<PageKind> {};

const std::u16string kTyped[] = {u"-5", u"0", u"100", u"101", u"999", u"", u"1e9", u"12345678901234567890", u"2,5", u"2.5"};

TEST_P(WizardPageFixtures, TypedValuesGiveATaskThatCompilesOrARefusal) {
  const PageKind& kind = GetParam();
  const std::string text = pagewalk::readFile(wizardtest::fixtures() + "/ryl_wizard/" + kind.fixture);
  ASSERT_FALSE(text.empty()) << kind.fixture;
  for (const bool comma : {false, true}) {
    platform::setUserLocale(comma ? "de_DE.UTF-8" : nullptr);
    for (const std::u16string& typed : kTyped) {
      Walk walk(kind, text);
      ASSERT_TRUE(walk.open()) << kind.fixture;
      ASSERT_TRUE(walk.reachThePage()) << kind.fixture;
      walk.typeEverywhere(typed);
      std::string errors;
      EXPECT_TRUE(walk.answersHold(&errors)) << kind.fixture << " typed " << cstring(typed.c_str()).c_str() << "\n"
                                             << errors << walk.m_ui.live.scriptText();
      wizardtest::takeMessages();
      // Finishing writes the same task, or the page refuses.
      walk.m_ui.session->finish();
      walk.m_panel.pump();
      wizardtest::takeMessages();
      std::string finished;
      EXPECT_TRUE(pagewalk::liveScriptCompiles(walk.m_ui, &finished)) << kind.fixture << "\n" << finished;
    }
  }
  platform::setUserLocale(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Pages, WizardPageFixtures, ::testing::ValuesIn(pagewalk::pageKinds()),
                         [](const ::testing::TestParamInfo<PageKind>& info) {
                           std::string name = info.param.fixture;
                           return name.substr(0, name.find('.'));
                         });

}  // namespace
