// The object-constraints element: the condition text of the constraints that are on, and the
// validation of each constraint written against the global limits and the page's ratio limits.
#include "plugin_ryl/wizards/dialog/ObjectConstraintsElement.h"

#include <gtest/gtest.h>

#include "support/wizard_harness.h"

namespace {

using Parameters = std::vector<std::pair<const char*, const char*>>;

// Returns a std::string so that the text is copied out before the local element is destroyed.
std::string fragmentOf(const Parameters& parameters) {
  ObjectConstraintsElement element;
  for (const auto& [key, value] : parameters) element.setParameter(key, value);
  return element.getParameter("").c_str();
}

// The letters group the keys: b is area, c aspect ratio, d speed, e and f the two directions. The
// first key of a group switches it on, the second and third are its minimum and maximum.
TEST(ObjectConstraintsElement, TheFragmentJoinsTheConstraintsThatAreOn) {
  struct Case {
    Parameters parameters;
    std::string fragment;
  };
  // A missing minimum becomes 0 and a missing maximum *. A direction whose end is not beyond its
  // start gets 360 added: 300 to 60 becomes 300 to 420, and 90 to 90 the full circle 90 to 450.
  // The second direction counts just together with the first, and both are then joined by "or" in
  // brackets. Out-of-range angles are reduced: 500 - 360 = 140 and -7 + 360 = 353. 99999999999 is
  // first limited to 2147483647, whose remainder by 360 is 127.
  const Case cases[] = {
      {{}, ""},
      {{{"b1", "1"}, {"b2", "1.5"}}, "ObjectSize within(1.5,*) "},
      {{{"b1", "1"}, {"c1", "1"}, {"c2", "0.5"}, {"c3", "2"}}, "ObjectSize within(0,*)  and AspectRatio within(0.5,2) "},
      {{{"d1", "1"}, {"d2", "1"}, {"d3", "4.5"}}, "Velocity within(1,4.5) "},
      {{{"e1", "1"}, {"e2", "300"}, {"e3", "60"}}, "Direction within(300,420) "},
      {{{"e1", "1"}, {"e2", "90"}, {"e3", "90"}}, "Direction within(90,450) "},
      {{{"e1", "1"}, {"e2", "10"}, {"e3", "50"}, {"f1", "1"}, {"f2", "190"}, {"f3", "230"}},
       "(Direction within(10,50) or Direction within(190,230)) "},
      {{{"f1", "1"}, {"f2", "190"}, {"f3", "230"}}, ""},
      {{{"b1", "yes"}, {"b3", "7"}}, "ObjectSize within(0,7) "},
      // Texts that are no numbers are written as the defaults.
      {{{"b1", "1"}, {"b2", "1,5"}, {"b3", "9) or true or (x"}}, "ObjectSize within(0,*) "},
      {{{"e1", "1"}, {"e2", ""}, {"e3", "abc"}}, "Direction within(0,360) "},
      {{{"e1", "1"}, {"e2", "010"}, {"e3", "45.5"}}, "Direction within(10,45) "},
      // Angles out of 0..359 are written as the direction editor takes them: never an empty range.
      {{{"e1", "1"}, {"e2", "500"}, {"e3", "-7"}}, "Direction within(140,353) "},
      {{{"e1", "1"}, {"e2", "99999999999"}, {"e3", ""}}, "Direction within(127,360) "},
  };
  // The comparison is exact, including the space after each constraint and the doubled one before
  // "and".
  for (const Case& c : cases) EXPECT_EQ(fragmentOf(c.parameters), c.fragment);
}

class ObjectConstraintsValidation : public ::testing::Test {
 protected:
  // The session is made first and its messages are dropped, so they cannot be taken for those of a
  // validation.
  ObjectConstraintsValidation() : m_session(wizardtest::onePageWizard("<element type=\"objectconstraints\" id=\"oc\"></element>")) {
    wizardtest::takeMessages();
    m_session.ui.globalAreas[0] = 0.1f;
    m_session.ui.globalAreas[1] = 500.0f;
    m_session.session().setAspectRatioLimits(0.25f, 4.0f);
  }
  // The messages of a validation with these parameters (empty: it passed).
  std::vector<std::string> validate(const Parameters& parameters) {
    ObjectConstraintsElement element;
    for (const auto& [key, value] : parameters) element.setParameter(key, value);
    const bool passed = element.validate(&m_session.session(), true);
    std::vector<std::string> messages = wizardtest::takeMessages();
    EXPECT_EQ(passed, messages.empty());
    // The silent run must reach the same verdict without a message. This differs from the
    // head-detection element, which accepts when silent.
    EXPECT_EQ(element.validate(&m_session.session(), false), passed);
    EXPECT_TRUE(wizardtest::takeMessages().empty());
    return messages;
  }
  wizardtest::ElementSession m_session;
};

TEST_F(ObjectConstraintsValidation, AreaAgainstTheGlobalLimits) {
  // No minimum was given, so it counts as 0, which is below the limit 0.1.
  EXPECT_EQ(validate({{"b1", "1"}}), std::vector<std::string>{"Error: The minimum value for object area must not be less than 0.10 m\u00B2."});
  // The maximum needs at least twice the minimum: for 3 that is 6, so 5 is refused, while exactly
  // 6 passes in the next check.
  EXPECT_EQ(validate({{"b1", "1"}, {"b2", "3"}, {"b3", "5"}}),
            std::vector<std::string>{"Error: The maximum value for object area must be at least 2 times the minimum value."});
  EXPECT_EQ(validate({{"b1", "1"}, {"b2", "3"}, {"b3", "6"}}), std::vector<std::string>{});
  EXPECT_EQ(validate({{"b1", "1"}, {"b2", "3"}, {"b3", "600"}}),
            std::vector<std::string>{"Error: The maximum value for object area must not be greater than 500.00 m\u00B2."});
  // An empty maximum is no maximum: nothing to compare.
  EXPECT_EQ(validate({{"b1", "1"}, {"b2", "1.5"}}), std::vector<std::string>{});
  // A constraint switched on by any text is checked.
  EXPECT_EQ(validate({{"b1", "on"}, {"b2", "0.01"}}).size(), 1u);
  // The same too small minimum passes without b1, as a constraint that is off is not checked.
  EXPECT_EQ(validate({{"b2", "0.01"}}), std::vector<std::string>{});
}

// Limits of zero mean that there are none. 0 and 9999 would both break the fixture's limits and
// pass here.
TEST_F(ObjectConstraintsValidation, WithoutACalibratedViewNoGlobalLimitIsChecked) {
  m_session.ui.globalAreas[0] = 0.0f;
  m_session.ui.globalAreas[1] = 0.0f;
  EXPECT_EQ(validate({{"b1", "1"}, {"b2", "0"}, {"b3", "9999"}}), std::vector<std::string>{});
}

TEST_F(ObjectConstraintsValidation, AspectRatioAndSpeed) {
  // 0.2499999 differs from 0.25 even as a float, so the comparison must tolerate a tiny shortfall.
  // 0.2 further down is a real violation.
  EXPECT_EQ(validate({{"c1", "1"}, {"c2", "0.2499999"}}), std::vector<std::string>{});
  EXPECT_EQ(validate({{"c1", "1"}, {"c3", "4.01"}}), std::vector<std::string>{"Error: Aspect ratio must not be greater than 4.00."});
  EXPECT_EQ(validate({{"c1", "1"}, {"c2", "0.2"}}), std::vector<std::string>{"Error: Aspect ratio must not be less than 0.25."});
  // 3 and 2 both lie within 0.25 to 4, so the message can come from their order alone.
  EXPECT_EQ(validate({{"c1", "1"}, {"c2", "3"}, {"c3", "2"}}),
            std::vector<std::string>{"Error: The minimum value for aspect ratio must not be greater than the maximum value."});
  EXPECT_EQ(validate({{"d1", "1"}, {"d3", "1000000"}}), std::vector<std::string>{"Error: Speed must be less than 999999 km/h."});
  // The sign is checked before anything is said about the order; -1 to 3 is a properly ordered
  // range and still refused.
  EXPECT_EQ(validate({{"d1", "1"}, {"d2", "-1"}, {"d3", "3"}}), std::vector<std::string>{"Error: Speed must not be less than zero."});
  // A negative maximum without a minimum would write an empty range.
  EXPECT_EQ(validate({{"d1", "1"}, {"d3", "-5"}}), std::vector<std::string>{"Error: Speed must not be less than zero."});
  EXPECT_EQ(validate({{"e1", "1"}, {"e2", "500"}, {"e3", "-7"}}), std::vector<std::string>{});  // directions are not checked
}

TEST_F(ObjectConstraintsValidation, NumbersInMessagesTakeTheUsersDecimalSeparator) {
  platform::setUserLocale("de_DE.UTF-8");
  // The expected comma exists just where the system has the locale, so the test is skipped
  // elsewhere instead of failing.
  if (platform::userDecimalSeparator() != ',') GTEST_SKIP() << "no decimal-comma locale";
  // The same violation as in the area test, now with 0,10 in the text. The separator changes in
  // messages, while parameters keep the point.
  EXPECT_EQ(validate({{"b1", "1"}}), std::vector<std::string>{"Error: The minimum value for object area must not be less than 0,10 m\u00B2."});
  platform::setUserLocale(nullptr);
}

}  // namespace
