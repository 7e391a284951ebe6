// The colour element's histogram definition with its own id, and the pick-object element.
#include "plugin_ryl/wizards/dialog/ColorElements.h"

#include <gtest/gtest.h>

#include "support/wizard_harness.h"

namespace {

using wizardtest::ElementSession;
using wizardtest::onePageWizard;

// A colour is four hex digits, two for the bin on the wheel and two for its weight. "1319" is bin
// 0x13, written as HSV(30,0,100), with weight 0x19, which is 25; the outlier is what the weights
// leave of 100, here 75.
TEST(SelectColorElement, ColoursBecomeAHistogramWithSimilarityAndOutlier) {
  ElementSession s(onePageWizard("<element type=\"selectcolor\" id=\"c\"></element><element type=\"selectcolor\" id=\"d\"></element>"));
  s.set("p.c", "c", "1319");
  EXPECT_EQ(s.fragment("p.c"), "");  // no precision
  s.set("p.c", "pr", "2");
  EXPECT_EQ(s.fragment("p.c"), "ColorHistogram #1:= { HSV(30,0,100,25)  Similarity(75) Outlier(75) };");
  // Asking for the fragment also stores the id it took under i, so later calls write the same
  // number.
  EXPECT_STREQ(s.element("p.c").getParameter("i").c_str(), "1");
  s.set("p.c", "c", "1319a414");
  s.set("p.c", "pr", "4");
  // The weights are 0x19 and 0x14, 25 and 20, so the outlier is 100 - 45 = 55. Precision 4 gives
  // similarity 90, where 2 gave 75.
  EXPECT_EQ(s.fragment("p.c"), "ColorHistogram #1:= { HSV(30,0,100,25) HSV(300,19,12,20)  Similarity(90) Outlier(55) };");
  s.set("p.c", "c", "01190214030f040a0505");  // the page's weights 25, 20, 15, 10, 5
  // The five weights add up to 75, which leaves 25.
  EXPECT_NE(s.fragment("p.c").find(" Outlier(25) };"), std::string::npos);
  s.set("p.c", "c", "01640232");  // 100 and 50: no outlier
  EXPECT_EQ(s.fragment("p.c").find("Outlier"), std::string::npos);
  // A second colour element never takes the first one's id.
  s.set("p.d", "c", "1319");
  s.set("p.d", "pr", "1");
  EXPECT_EQ(s.fragment("p.d"), "ColorHistogram #2:= { HSV(30,0,100,25)  Similarity(55) Outlier(75) };");
  s.set("p.d", "pr", "7");  // no similarity of its own: no histogram
  EXPECT_EQ(s.fragment("p.d"), "");
  s.set("p.d", "pr", "");
  s.set("p.d", "c", "");
  EXPECT_EQ(s.fragment("p.d"), "");
}

// A group that is no colour of the wheel is left out of the histogram, never written as another
// colour, and the element refuses the list with its message.
TEST(SelectColorElement, GroupsThatAreNoWheelColourAreLeftOutAndRefused) {
  // One element serves all rows, so each row overwrites the colours of the last while the
  // precision set before the loop stays.
  ElementSession s(onePageWizard("<element type=\"selectcolor\" id=\"c\"></element>"));
  wizardtest::takeMessages();
  struct Case {
    const char* colours;
    const char* fragment;
  };
  // 0xc0 is one past the last bin, 0xbf. The last row splits into "zz19", "1319" and " -19": the
  // middle group is written, and the text is still cut every four characters after a bad group.
  const Case cases[] = {
      {"c019", ""},
      {"zz19", ""},
      {"1319c019", "ColorHistogram #1:= { HSV(30,0,100,25)  Similarity(75) Outlier(75) };"},
      {"zz191319 -19", "ColorHistogram #1:= { HSV(30,0,100,25)  Similarity(75) Outlier(75) };"},
  };
  s.set("p.c", "pr", "2");
  for (const Case& c : cases) {
    s.set("p.c", "c", c.colours);
    EXPECT_EQ(s.fragment("p.c"), c.fragment) << c.colours;
    // The element refuses the list even when a good group gave a usable histogram, and it reports
    // once, also in the row with two bad groups.
    EXPECT_FALSE(s.element("p.c").validate(&s.session(), true)) << c.colours;
    EXPECT_EQ(wizardtest::takeMessages(),
              std::vector<std::string>{"Error: The color list holds a color that is not on the color wheel."});
  }
  s.set("p.c", "c", "1319bf05");  // 0xbf, the last bin, is a colour
  EXPECT_TRUE(s.element("p.c").validate(&s.session(), true));
  EXPECT_NE(s.fragment("p.c").find("HSV(330,100,100,5)"), std::string::npos) << s.fragment("p.c");
}

// The task being edited is number 1, so histogram 1 in the script is its own and may be kept.
// Histogram 2 belongs to the other task, and asking for it leads to the next unused id, 3.
TEST(SelectColorElement, AKeptIdIsKeptUnlessAnotherTaskNowUsesIt) {
  const std::string script =
      "//@Task T:23 V:0 I:1 \"Mine\" {\nColorHistogram #1 := { HSV(30,0,100,25) Similarity(75) };\n//@}\n"
      "//@Task T:23 V:0 I:2 \"Other\" {\nColorHistogram #2 := { HSV(30,0,100,25) Similarity(75) };\n//@}\n";
  ElementSession s(onePageWizard("<element type=\"selectcolor\" id=\"c\"></element>"), script, 1);
  s.set("p.c", "c", "1319");
  s.set("p.c", "pr", "2");
  s.set("p.c", "i", "1");  // the task's own histogram
  // 18 characters reach just past the colon, so the comparison covers the whole id and #3 cannot
  // pass for #30.
  EXPECT_EQ(s.fragment("p.c").substr(0, 18), "ColorHistogram #1:");
  s.set("p.c", "i", "2");  // now the other task's
  EXPECT_EQ(s.fragment("p.c").substr(0, 18), "ColorHistogram #3:");
  EXPECT_STREQ(s.element("p.c").getParameter("i").c_str(), "3");
}

TEST(SelectColorElement, WithoutAFreeIdNothingIsWrittenAndThePageSaysWhy) {
  std::string script;
  // Ids run from 1 to 32, so these definitions use them all up.
  for (int id = 1; id <= 32; ++id) script += "ColorHistogram #" + std::to_string(id) + " := { HSV(0,0,0,10) Similarity(55) };\n";
  ElementSession s(onePageWizard("<element type=\"selectcolor\" id=\"c\"></element>"), script);
  wizardtest::takeMessages();
  s.set("p.c", "c", "1319");
  s.set("p.c", "pr", "2");
  EXPECT_EQ(s.fragment("p.c"), "");
  // Colour and precision are both valid here, which leaves the missing id as the one reason for
  // the refusal.
  EXPECT_FALSE(s.element("p.c").validate(&s.session(), true));
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Error: No free id is left for this task."});
}

TEST(PickObjectElement, KeepsItsTargetsCaptionsAndNoFragment) {
  // The two targets are handed over in the constructor and come back unchanged; the element needs
  // no session, not even to validate.
  PickObjectElement pick("p3.oc", "p3.col");
  EXPECT_STREQ(pick.target().c_str(), "p3.oc");
  EXPECT_STREQ(pick.target2().c_str(), "p3.col");
  EXPECT_EQ(pick.getAttribute("title6"), cwstring(u"Color"));
  EXPECT_STREQ(pick.getParameter("").c_str(), "");
  pick.setParameter("", "stored");
  EXPECT_STREQ(pick.getParameter("").c_str(), "stored");
  EXPECT_TRUE(pick.validate(nullptr, true));
}

}  // namespace
