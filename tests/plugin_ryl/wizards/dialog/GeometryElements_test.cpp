// The geometry-selection elements: their captions, the route element's one key, and the ids and
// numbers that they hand to the script (anything else reads as empty).
#include "plugin_ryl/wizards/dialog/GeometryElements.h"

#include <gtest/gtest.h>

#include "support/wizard_harness.h"

namespace {

// Pins the built-in captions and kinds of elements that were never given attributes, and shows
// that validation here needs no session.
TEST(GeometryElements, DefaultCaptionsAndEveryValidationPasses) {
  SelectLinesElement lines;
  EXPECT_EQ(lines.getAttribute("title"), cwstring(u"Select first line or create a new one:"));
  EXPECT_EQ(lines.getAttribute("title6"), cwstring(u"Direction"));
  IdleObjectElement idle;
  EXPECT_EQ(idle.getAttribute("title2"), cwstring(u"Value in Global Settings:"));
  CrowdDensityElement crowd;
  EXPECT_EQ(crowd.getAttribute("title8"), cwstring(u"Maximum time is 120 seconds."));
  EXPECT_EQ(SelectTrajectoryElement().getAttribute("title3"), cwstring(u"Min. match [%]"));
  EXPECT_EQ(RemovedObjectElement().getKind(), 14);
  EXPECT_EQ(IdleObjectElement().getKind(), 15);
  // A text that is no id is stored without complaint. Validation passes even with messages wanted
  // and a null session, so filtering is left to the read through getParameter.
  lines.setParameter("s1", "nonsense");
  EXPECT_TRUE(lines.validate(nullptr, true));
  EXPECT_TRUE(crowd.validate(nullptr, true));
}

// The empty key and "id" are two names for one stored value, so a route given under either is
// found under both.
TEST(SelectTrajectoryElement, TheRouteIsKeptUnderIdWhicheverKeyGivesIt) {
  SelectTrajectoryElement route;
  EXPECT_TRUE(route.setParameter("", "4"));
  EXPECT_STREQ(route.getParameter("").c_str(), "4");
  EXPECT_STREQ(route.getParameter("id").c_str(), "4");
  // An unknown key is refused with false, reads back as empty and leaves the stored 4 untouched.
  EXPECT_FALSE(route.setParameter("s1", "7"));
  EXPECT_STREQ(route.getParameter("s1").c_str(), "");
  EXPECT_STREQ(route.getParameter("id").c_str(), "4");
  // The value came in under the empty key but is written under "id", so the stored task has one
  // form.
  EXPECT_EQ(std::string(route.writeValues("p.r").c_str()), "p.r=id:4");
  SelectTrajectoryElement restored;
  restored.readValues("5");  // a bare value of the empty key
  EXPECT_STREQ(restored.getParameter("id").c_str(), "5");
}

// Each text goes into four elements: three that hand on ids and one that hands on numbers. The two
// columns hold what the script then sees.
TEST(GeometryElements, OnlyIdsAndNumbersReachTheScript) {
  struct Case {
    const char* value;
    const char* id;
    const char* number;
  };
  // "0", "-2" and "12.5" are numbers but not ids, and so is the ten-digit value. "3;" is dropped
  // whole, not cut to 3, so no stray punctuation gets into the script. "007" keeps its zeros
  // because the text is passed on, not a converted number.
  const Case cases[] = {{"3", "3", "3"},      {"", "", ""},       {"0", "", "0"},     {"-2", "", "-2"},
                        {"3;", "", ""},       {"12.5", "", "12.5"}, {"1234567890", "", "1234567890"},
                        {"#1", "", ""},       {"007", "007", "007"}};
  for (const Case& c : cases) {
    SelectAreaElement area;
    area.setParameter("", c.value);
    EXPECT_STREQ(area.getParameter("").c_str(), c.id) << c.value;
    SelectLinesElement lines;
    lines.setParameter("s2", c.value);
    EXPECT_STREQ(lines.getParameter("s2").c_str(), c.id) << c.value;
    SelectCrowdAreaElement crowdField;
    crowdField.setParameter("", c.value);
    EXPECT_STREQ(crowdField.getParameter("").c_str(), c.id) << c.value;
    CrowdDensityElement crowd;
    crowd.setParameter("g2", c.value);
    EXPECT_STREQ(crowd.getParameter("g2").c_str(), c.number) << c.value;
  }
  // The number filter applies to g2 here, while r comes back exactly as it was stored.
  CrowdDensityElement crowd;
  crowd.setParameter("r", "1");
  EXPECT_STREQ(crowd.getParameter("r").c_str(), "1");  // other keys as stored
}

}  // namespace
