// The head-detection and idle/removed elements: their conditions and their checks.
#include "plugin_ryl/wizards/dialog/HeadDetectionElements.h"

#include <gtest/gtest.h>

#include "support/wizard_harness.h"

namespace {

using Parameters = std::vector<std::pair<const char*, const char*>>;

// The empty key returns the finished condition. Without "u" it is empty; with it, "r" picks the
// test: 1 gives !HadFace, 2 gives HadFace with d1 and d2, 3 gives HasFace with s1.
TEST(HeadDetectionElement, TheConditionOfTheChosenOption) {
  struct Case {
    Parameters parameters;
    const char* fragment;
  };
  // A lone maximum gets 0 as its minimum and a lone minimum gets * as its maximum. Option 1
  // ignores d1, and an unknown option 4 gives nothing. "12.5" and "x" are not whole numbers, so
  // both widths drop out and the bare HadFace remains.
  const Case cases[] = {
      {{{"u", "1"}, {"r", "2"}, {"d2", "40"}}, "HadFace and MaxFaceWidth within(0,40)"},
      {{{"u", "1"}, {"r", "3"}}, "HasFace"},
      {{{"u", "1"}, {"r", "3"}, {"s1", "20"}}, "HasFace and FaceWidth within(20,*)"},
      // Widths in the wrong order are written in order: the task compiles.
      {{{"u", "1"}, {"r", "2"}, {"d1", "999"}, {"d2", "60"}}, "HadFace and MaxFaceWidth within(60,999)"},
      {{{"u", "1"}, {"r", "1"}, {"d1", "5"}}, "!HadFace"},
      {{{"r", "2"}}, ""},
      {{{"u", "1"}, {"r", "4"}}, ""},
      {{{"u", "1"}, {"r", "2"}, {"d1", "12.5"}, {"d2", "x"}}, "HadFace"},
  };
  for (const Case& c : cases) {
    HeadDetectionElement element;
    for (const auto& [key, value] : c.parameters) element.setParameter(key, value);
    EXPECT_STREQ(element.getParameter("").c_str(), c.fragment);
  }
}

// The element needs a real session here, since the allowed widths follow from the image width it
// supplies.
TEST(HeadDetectionElement, WidthsOutsideTheRangeOrCrossedAreReportedInOneBox) {
  wizardtest::ElementSession s(wizardtest::onePageWizard("<element type=\"headdetection\" id=\"h\"></element>"));
  s.ui.imageWidth = 352;  // allowed widths 15 to 66
  wizardtest::takeMessages();
  // Validates twice, first with messages and then silently. The first result must agree with
  // whether a message appeared, so a refusal without a reason fails the test too.
  const auto check = [&](const Parameters& parameters) {
    HeadDetectionElement element;
    for (const auto& [key, value] : parameters) element.setParameter(key, value);
    const bool passed = element.validate(&s.session(), true);
    const auto messages = wizardtest::takeMessages();
    EXPECT_EQ(passed, messages.empty());
    EXPECT_TRUE(element.validate(&s.session(), false));  // silently it accepts
    return messages;
  };
  // Both widths are out of range, 10 below 15 and 70 above 66. They give one vector entry with two
  // lines, which means one box and not two.
  EXPECT_EQ(check({{"u", "1"}, {"r", "2"}, {"d1", "10"}, {"d2", "70"}}),
            std::vector<std::string>{"Error: The minimum head width must be between 15 and 66.\n"
                                     "The maximum head width must be between 15 and 66.\n"});
  // 50 and 30 both lie within 15 to 66, so the order is the one thing left to report. The
  // condition itself would swap them, but the user is still told.
  EXPECT_EQ(check({{"u", "1"}, {"r", "2"}, {"d1", "50"}, {"d2", "30"}}),
            std::vector<std::string>{"Error: The minimum value for head width must not be greater than the maximum value.\n"});
  // Without a maximum there is nothing to compare the minimum with.
  EXPECT_EQ(check({{"u", "1"}, {"r", "2"}, {"d1", "50"}}), std::vector<std::string>{});
  EXPECT_EQ(check({{"u", "1"}, {"r", "3"}, {"s1", "5"}}).size(), 1u);
  // The same width 5 that failed above passes once "u" is missing, because a filter that is off is
  // not checked.
  EXPECT_EQ(check({{"r", "3"}, {"s1", "5"}}), std::vector<std::string>{});
}

// One class serves both kinds: the kind passed to the constructor selects the set of words, and
// "r" selects the word in it. An unset "r" reads as the first choice, "Removed".
TEST(IdleRemovedElement, TheObjectStateWordsAndAnInvalidChoiceRefusedWithItsMessage) {
  wizardtest::takeMessages();
  IdleRemovedElement removed(IdleRemovedElement::kRemovedKind);
  EXPECT_STREQ(removed.getParameter("").c_str(), "Removed");
  removed.setParameter("r", "2");
  EXPECT_STREQ(removed.getParameter("").c_str(), "Taken");
  // 3 lies just past the last choice and -1, further down, just before the first. Both must give
  // an empty word instead of reading outside the list.
  removed.setParameter("r", "3");
  EXPECT_STREQ(removed.getParameter("").c_str(), "");
  EXPECT_FALSE(removed.validate(nullptr, true));
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Error: The chosen type of object is not valid."});
  removed.setParameter("r", "-1");
  EXPECT_STREQ(removed.getParameter("").c_str(), "");
  IdleRemovedElement idle(IdleRemovedElement::kIdleKind);
  idle.setParameter("r", "1");
  EXPECT_STREQ(idle.getParameter("").c_str(), "Stopped");
  // The idle kind accepts a valid choice without a session.
  EXPECT_TRUE(idle.validate(nullptr, true));
  EXPECT_EQ(idle.getAttribute("title4"), cwstring(u"Only placed objects"));
  EXPECT_EQ(removed.getAttribute("title4"), cwstring(u"Only taken objects"));
}

}  // namespace
