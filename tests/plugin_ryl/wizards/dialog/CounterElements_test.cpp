// The counter elements: where a counter's display lies, and names and maximums as the script
// may hold them.
#include "plugin_ryl/wizards/dialog/CounterElements.h"

#include <gtest/gtest.h>

#include "common/wizard/task_model/RuleScriptDocument.h"
#include "support/CommaLocale.h"
#include "support/wizard_harness.h"

#include <algorithm>

namespace {

// Without a record in the script a counter takes its place from its number. The grid fills
// downwards from (4,4) in steps of 10, so counter 11 stands at y = 4 + 10 * 10 = 104. Counter 12
// opens the next column, 58 further right, with y back at 4.
TEST(CounterPositionElement, CountersStandInTheDefaultGridOrAtTheirRecordsPoint) {
  RuleScriptDocument document(352, 288);
  CounterPositionElement position(&document);
  EXPECT_STREQ(position.getParameter("1").c_str(), "TopLeft(4,4)");
  EXPECT_STREQ(position.getParameter("11").c_str(), "TopLeft(4,104)");
  EXPECT_STREQ(position.getParameter("12").c_str(), "TopLeft(62,4)");
  // The element must read the document at each call: it was built before this script was set, yet
  // counter 3 now answers with its own Appeared point instead of its grid place.
  document.setScript("external Counter #3 := { Appeared TopLeft(300,250) };\n", 0);
  EXPECT_STREQ(position.getParameter("3").c_str(), "TopLeft(300,250)");
  // This element has no page, so the null arguments are harmless here: validation passes, and
  // createPage leaves getPage null.
  EXPECT_TRUE(position.validate(nullptr, true));
  EXPECT_EQ(position.getPage(), nullptr);
  position.createPage(nullptr, nullptr);
  EXPECT_EQ(position.getPage(), nullptr);
}

TEST(CounterPositionElement, ATransformedFrameWritesThreeDecimalsWithADot) {
  // The result tells whether a comma locale could be set. Without one the test still runs, and
  // there is then nothing to restore.
  const bool comma = test_locale::setCommaNumericLocale();
  RuleScriptDocument document(352, 288);
  document.setScript("Resolution := { Min(-1,-1) Max(1,1) };\n", 0);
  CounterPositionElement position(&document);
  const std::string text = position.getParameter("1").c_str();
  EXPECT_EQ(text.substr(0, 8), "TopLeft(");
  EXPECT_NE(text.find('.'), std::string::npos) << text;
  // The one comma is the separator between x and y. A decimal comma taken from the locale would
  // raise the count and break the script's syntax.
  EXPECT_EQ(std::count(text.begin(), text.end(), ','), 1) << text;
  if (comma) test_locale::restoreNumericLocale();
}

TEST(CounterElements, NamesHoldNoQuoteOrLineBreakAndTheMaximumIsANumber) {
  CounterDescriptionWizardElement description;
  description.setParameter("t1", "Hall \"A\"\r\nEast");
  // Each quote becomes an apostrophe and each control character one space, so the CR LF pair
  // leaves two spaces before East.
  EXPECT_STREQ(description.getParameter("t1").c_str(), "Hall 'A'  East");
  description.readValues("t2:Line\\x2c \"B\"");
  // A line number must be a number as a whole. The trailing semicolon empties the answer; the
  // leading 4 is not kept.
  description.setParameter("s1", "4;");
  EXPECT_STREQ(description.getParameter("s1").c_str(), "");
  EXPECT_EQ(description.getAttribute("title3"), cwstring(u"Counter name"));
  CounterTriggerWizardElement trigger;
  trigger.setParameter("n", "Task \"X\"");
  EXPECT_STREQ(trigger.getParameter("n").c_str(), "Task 'X'");
  CounterSettingsWizardElement settings;
  EXPECT_STREQ(settings.getParameter("m").c_str(), CounterSettingsWizardElement::kDefaultMaximum);
  settings.setParameter("m", "250");
  EXPECT_STREQ(settings.getParameter("m").c_str(), "250");
  // This text would close the within clause early and add a mode of its own. It is replaced by the
  // default as a whole, not cut down to its leading digits.
  settings.setParameter("m", "1e9) Mode(KeepMax");
  EXPECT_STREQ(settings.getParameter("m").c_str(), CounterSettingsWizardElement::kDefaultMaximum);
  EXPECT_TRUE(settings.getAttribute("title1").empty());
  EXPECT_TRUE(settings.validate(nullptr, true));
  EXPECT_STREQ(settings.getParameter("").c_str(), "");
}

// A stored maximum reaches the script as the page writes a typed one: a whole number from 0 to
// the largest maximum, so that "within(0,m)" is a span the rule engine takes.
TEST(CounterElements, AStoredMaximumIsWrittenWithinTheRangeThePageOffers) {
  struct Case {
    const char* stored;
    const char* written;
  };
  // Whole numbers are clamped: -5 becomes 0, and 1000000001 becomes 1000000000. The twenty-digit
  // number is larger than a signed 64-bit integer holds and must still end at the upper bound, not
  // wrap round. Text that is no whole number, such as 2.5, gives the default, which is that same
  // upper bound.
  for (const Case& c : {Case{"-5", "0"}, Case{"-0", "0"}, Case{"0", "0"}, Case{"7", "7"}, Case{"1000000000", "1000000000"},
                        Case{"1000000001", "1000000000"}, Case{"12345678901234567890", "1000000000"}, Case{"2.5", "1000000000"},
                        Case{"abc", "1000000000"}}) {
    // A new element for each case keeps a value left by the case before from passing as the
    // default.
    CounterSettingsWizardElement settings;
    settings.setParameter("m", c.stored);
    EXPECT_STREQ(settings.getParameter("m").c_str(), c.written) << c.stored;
  }
}

}  // namespace
