// The class conditions of the classification and class elements, and their validations.
#include "plugin_ryl/wizards/dialog/ClassElements.h"

#include <gtest/gtest.h>

#include "support/wizard_harness.h"

namespace {

// Runs each stored choice through both elements, because they read the codes differently: to the
// classification element 5 is a bike and 6 a truck, to the class element 2 is a bike and 4 a
// truck, while 0, 1 and 3 mean the same to both.
TEST(ClassElements, ConditionsNameTheChosenClasses) {
  struct Case {
    const char* choice;
    const char* classification;
    const char* selectClass;
  };
  // In "|1||3" the empty groups are skipped and the missing last bar does no harm, so it gives the
  // same as "1|3|". In "x|" the text reads as 0, which is NoClass.
  const Case cases[] = {{"1|3|", "HasClass( Person Car )", "HasClass( Person Car )"},
                        {"0|5|6|", "HasClass( NoClass Bike Truck )", "HasClass( NoClass )"},
                        {"2|4|", "", "HasClass( Bike Truck )"},
                        {"|1||3", "HasClass( Person Car )", "HasClass( Person Car )"},
                        {"7|", "", ""},
                        {"x|", "HasClass( NoClass )", "HasClass( NoClass )"},
                        {"", "", ""}};
  for (const Case& c : cases) {
    ClassificationElement classification;
    classification.setParameter("c", c.choice);
    EXPECT_STREQ(classification.getParameter("").c_str(), c.classification) << c.choice;
    SelectClassElement selectClass;
    selectClass.setParameter("c", c.choice);
    EXPECT_STREQ(selectClass.getParameter("").c_str(), c.selectClass) << c.choice;
  }
}

TEST(ClassElements, AFilterInUseNeedsAValidChoiceAndSaysWhy) {
  // Drains messages left by earlier tests, so that the list compared at the end holds this test's
  // refusals alone.
  wizardtest::takeMessages();
  ClassificationElement element;
  EXPECT_TRUE(element.validate(nullptr, true));  // not in use
  element.setParameter("r", "3");
  EXPECT_TRUE(element.validate(nullptr, true));
  // With u set the filter is in use, so the r value 3 that passed a moment ago is now refused.
  element.setParameter("u", "1");
  EXPECT_FALSE(element.validate(nullptr, true));
  element.setParameter("r", "x");
  EXPECT_FALSE(element.validate(nullptr, true));
  element.setParameter("r", "");
  EXPECT_FALSE(element.validate(nullptr, true));  // in use without a class
  element.setParameter("c", "1|");
  EXPECT_TRUE(element.validate(nullptr, true));
  // One message per refusal, in call order: r as 3, r as x, then the missing class. The calls that
  // pass add nothing.
  EXPECT_EQ(wizardtest::takeMessages(),
            (std::vector<std::string>{"Error: The class detection filter is not valid.",
                                      "Error: The class detection filter is not valid.",
                                      "Error: Select at least one object class."}));
  EXPECT_EQ(element.getAttribute("title"), cwstring(u"Use class detection filter"));
  EXPECT_EQ(SelectClassElement().getAttribute("title"), cwstring(u"Select class of tracking object"));
}

}  // namespace
