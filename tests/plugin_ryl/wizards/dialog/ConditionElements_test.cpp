// The condition elements: the loitering detector with its own id, the object-number range, the
// video-error conditions, and the time-span and number checks; numbers reach the script only
// as numbers.
#include "plugin_ryl/wizards/dialog/ConditionElements.h"

#include <gtest/gtest.h>

#include "support/wizard_harness.h"

namespace {

using wizardtest::ElementSession;
using wizardtest::onePageWizard;

// The script already uses ids 1 and 2, so the first element takes 3. The second must get 4
// although 3 is not yet in the script, which works only if a handed-out id is marked as taken in
// the session.
TEST(LoiteringConditionElement, TheDetectorTakesAFreeIdMarkedSoTwoNeverShareOne) {
  ElementSession s(onePageWizard("<element type=\"loiteringcondition\" id=\"a\"></element>"
                                 "<element type=\"loiteringcondition\" id=\"b\"></element>"),
                   "Loitering #1 := { Radius (5) Time (5) };\nLoitering #2 := { Radius (5) Time (5) };\n");
  EXPECT_EQ(s.fragment("p.a"), "");  // no radius: no detector, no id
  s.set("p.a", "r", "2.5");
  s.set("p.a", "s", "30");
  EXPECT_EQ(s.fragment("p.a"), "Loitering #3:= { Radius (2.5) Time (30) };");
  // A second request must repeat the id. Taking a new one each time would use up the 32 ids and
  // break references to the detector.
  EXPECT_EQ(s.fragment("p.a"), "Loitering #3:= { Radius (2.5) Time (30) };");
  s.set("p.b", "r", "15");
  s.set("p.b", "s", "10");
  EXPECT_EQ(s.fragment("p.b"), "Loitering #4:= { Radius (15) Time (10) };");
  // Texts that are no numbers are written as the defaults.
  s.set("p.b", "r", "15) }; Field #9 := {");
  // Copied as it stands, the radius text set just before would close the detector and start a
  // field definition in the script. Both texts are therefore replaced by numbers, 15 for the
  // radius and 10 for the time.
  s.set("p.b", "s", "ten");
  EXPECT_EQ(s.fragment("p.b"), "Loitering #4:= { Radius (15) Time (10) };");
  EXPECT_TRUE(s.element("p.a").validate(&s.session(), true));
}

TEST(LoiteringConditionElement, WithoutAFreeIdNoDetectorIsWrittenAndThePageSaysWhy) {
  std::string detectors;
  // All 32 ids are taken by the script, so an element with a valid radius and time still gets
  // none.
  for (int id = 1; id <= 32; ++id) detectors += "Loitering #" + std::to_string(id) + " := { Radius (5) Time (5) };\n";
  ElementSession s(onePageWizard("<element type=\"loiteringcondition\" id=\"a\"></element>"), detectors);
  wizardtest::takeMessages();
  s.set("p.a", "r", "15");
  s.set("p.a", "s", "10");
  EXPECT_EQ(s.fragment("p.a"), "");
  EXPECT_FALSE(s.element("p.a").validate(&s.session(), true));
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Error: No free id is left for this task."});
}

TEST(ConditionElements, ObjectNumberAndVideoErrorFragments) {
  struct Case {
    const char* o2;
    const char* o3;
    const char* fragment;
  };
  // A missing minimum becomes 0 and a missing maximum becomes *, so 2 alone gives within(2,*) and
  // 5 alone as the maximum gives within(0,5). A text that is no number counts as missing, so "abc"
  // with 4 gives within(0,4).
  for (const Case& c : {Case{"", "5", "within(0,5)"}, Case{"", "", ""}, Case{"2", "", "within(2,*)"},
                        Case{"abc", "4", "within(0,4)"}, Case{"3", "x)", "within(3,*)"}}) {
    ObjectNumberElement element;
    element.setParameter("o2", c.o2);
    element.setParameter("o3", c.o3);
    EXPECT_STREQ(element.getParameter("").c_str(), c.fragment) << c.o2 << " " << c.o3;
  }
  struct Mask {
    const char* v;
    const char* fragment;
  };
  // The mask is a sum of bits, written in rising order and joined with "or". 61 is 1 + 4 + 8 + 16
  // + 32, five conditions; 2 is the blurry image and 64 the failed reference check. 128 names
  // nothing, so 129 writes the condition of bit 1 alone.
  for (const Mask& m : {Mask{"61", "GlobalChange or SignalTooBright or SignalTooDark or SignalTooNoisy or SignalLoss"},
                        Mask{"2", "ImageTooBlurry"}, Mask{"", ""}, Mask{"0", ""}, Mask{"64", "RefImageCheckFailed"},
                        Mask{"128", ""}, Mask{"129", "GlobalChange"}}) {
    VideoErrorElement element;
    element.setParameter("v", m.v);
    EXPECT_STREQ(element.getParameter("").c_str(), m.fragment) << m.v;
  }
}

TEST(ConditionElements, ValidationsOfTimeSpansNumbersAndTriggers) {
  wizardtest::takeMessages();
  ObjectNumberElement number;
  // The order of the two numbers is checked only when both are there; the sign is checked for each
  // side by itself.
  number.setParameter("o2", "3");
  number.setParameter("o3", "2");
  EXPECT_FALSE(number.validate(nullptr, true));
  number.setParameter("o2", "-1");
  number.setParameter("o3", "4");
  EXPECT_FALSE(number.validate(nullptr, true));
  number.setParameter("o3", "");
  EXPECT_FALSE(number.validate(nullptr, true));  // a negative side fails alone too
  number.setParameter("o2", "");
  EXPECT_TRUE(number.validate(nullptr, true));
  EXPECT_EQ(wizardtest::takeMessages(),
            (std::vector<std::string>{"Error: The minimum value for object number must not be greater than the maximum value.",
                                      "Error: Object number must not be less than zero.",
                                      "Error: Object number must not be less than zero."}));
  // The span from 9 to 3 is the wrong way round from the start. It is refused only once l1, the
  // time span, and l4, the fixed order, are both set, because otherwise no span is written.
  LineConnectionElement lines;
  lines.setParameter("l2", "9");
  lines.setParameter("l3", "3");
  lines.setParameter("l1", "1");
  EXPECT_TRUE(lines.validate(nullptr, true));  // l4 empty: no span is checked
  lines.setParameter("l4", "1");
  EXPECT_FALSE(lines.validate(nullptr, true));
  // The temporal element has a single switch: t1 alone decides whether t2 and t3 are checked.
  TemporalConditionElement temporal;
  temporal.setParameter("t2", "10");
  temporal.setParameter("t3", "5");
  EXPECT_TRUE(temporal.validate(nullptr, true));
  temporal.setParameter("t1", "1");
  EXPECT_FALSE(temporal.validate(nullptr, true));
  EXPECT_EQ(wizardtest::takeMessages(),
            (std::vector<std::string>{"Error: The minimum value for time span must not be greater than the maximum value.",
                                      "Error: The minimum value for time span must not be greater than the maximum value."}));
  // An element without a mask is refused like one whose mask names no condition; 32, signal loss,
  // is enough to pass.
  VideoErrorElement video;
  EXPECT_FALSE(video.validate(nullptr, true));
  video.setParameter("v", "256");  // bits that name no condition write nothing either
  EXPECT_FALSE(video.validate(nullptr, true));
  video.setParameter("v", "32");
  EXPECT_TRUE(video.validate(nullptr, true));
  EXPECT_EQ(wizardtest::takeMessages(),
            (std::vector<std::string>{"Error: No trigger is activated.", "Error: No trigger is activated."}));
  // The exponent form does not count as a number here and is not handed out, while 2.5 comes back
  // exactly as it was stored.
  temporal.setParameter("t2x", "1e5");
  EXPECT_STREQ(temporal.getParameter("t2x").c_str(), "");
  lines.setParameter("l2", "2.5");
  EXPECT_STREQ(lines.getParameter("l2").c_str(), "2.5");
}

// Stored answers that would write a task the rule engine refuses (a negative time, one beyond
// the engine's 47721 seconds, a loitering radius beyond 655.35 m) fail with the element's message.
TEST(ConditionElements, StoredAnswersTheRuleEngineRefusesFailWithTheElementsMessage) {
  const std::string wizard = onePageWizard(
      "<element type=\"lineconnection\" id=\"lc\"></element><element type=\"temporalcondition\" id=\"tc\"></element>"
      "<element type=\"loiteringcondition\" id=\"lo\"></element>");
  struct Case {
    const char* element;
    std::vector<std::pair<const char*, const char*>> answers;
    const char* message;  // null: the answers pass
  };
  // Times are counted in 32-bit ticks of 90 kHz: 47721 s is 4294890000 ticks and fits, 47722 s is
  // 4294980000 and does not. The radius is held in 16-bit centimetres, so 655.35 m is the last
  // that fits. "-0" is refused for its sign although its value is zero, and a switch such as l4
  // counts as on with any text, even "x".
  const Case cases[] = {
      {"p.lc", {{"l4", "1"}, {"l1", "1"}, {"l2", "-5"}}, "Error: Time span must not be less than zero."},
      {"p.lc", {{"l4", "x"}, {"l1", "x"}, {"l3", "-0"}}, "Error: Time span must not be less than zero."},
      {"p.lc", {{"l4", "1"}, {"l1", "1"}, {"l2", "0"}, {"l3", "47721"}}, nullptr},
      {"p.lc", {{"l4", "1"}, {"l1", "1"}, {"l3", "47722"}}, "Error: Time span must not be greater than 47721 seconds."},
      {"p.lc", {{"l4", ""}, {"l1", "1"}, {"l2", "-5"}}, nullptr},  // no span is written
      {"p.tc", {{"t1", "1"}, {"t2", "-5"}}, "Error: Time span must not be less than zero."},
      {"p.tc", {{"t1", "1"}, {"t3", "65536"}}, "Error: Time span must not be greater than 47721 seconds."},
      {"p.tc", {{"t1", "1"}, {"t2", "3"}, {"t2x", "-3"}}, "Error: Time span must not be less than zero."},
      {"p.tc", {{"t1", ""}, {"t3", "65536"}}, nullptr},
      {"p.lo", {{"r", "15"}, {"s", "-0"}}, "Error: Time must not be less than zero."},
      {"p.lo", {{"r", "15"}, {"s", "47722"}}, "Error: Time must not be greater than 47721 seconds."},
      {"p.lo", {{"r", "-1"}, {"s", "10"}}, "Error: Radius must not be less than zero."},
      {"p.lo", {{"r", "655.36"}, {"s", "10"}}, "Error: Radius must not be greater than 655.35."},
      {"p.lo", {{"r", "655.35"}, {"s", "47721"}}, nullptr},
  };
  for (const Case& c : cases) {
    // A new session for each row keeps the answers of one row from reaching the next.
    ElementSession s(wizard);
    wizardtest::takeMessages();
    for (const auto& [key, value] : c.answers) s.set(c.element, key, value);
    WizardElement& element = s.element(c.element);
    // The second argument decides whether a refusal is reported. With false the result must be the
    // same but no message may appear; the second call with true brings the message.
    EXPECT_EQ(element.validate(&s.session(), false), c.message == nullptr) << c.element << " " << c.answers[0].first;
    EXPECT_TRUE(wizardtest::takeMessages().empty());
    element.validate(&s.session(), true);
    EXPECT_EQ(wizardtest::takeMessages(), c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{})
        << c.element << " " << c.answers[0].second;
  }
}

}  // namespace
