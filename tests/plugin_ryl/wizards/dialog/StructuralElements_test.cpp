// The structural elements: free ids for a task's states, events and counters, the capability
// and settings answers, the copy of answers between elements, the calibration element, and the
// two shared validations.
#include "plugin_ryl/wizards/dialog/StructuralElements.h"

#include <gtest/gtest.h>

#include "plugin_ryl/wizards/dialog/ElementChecks.h"
#include "support/wizard_harness.h"

namespace {

using wizardtest::ElementSession;
using wizardtest::onePageWizard;

// Each id becomes one rule line, so states({1, 2}) puts simple states 1 and 2 in use in the
// session's document; an empty list gives an empty text.
std::string states(std::initializer_list<int> ids) {
  std::string s;
  for (int id : ids) s += "external SimpleState #" + std::to_string(id) + " := true;\n";
  return s;
}

// The attribute isexternal picks the id: absent, the search starts at the top and runs down; 2
// makes it run up from the bottom; 1 gives the task's own id. All of them step over the ids the
// script already uses.
TEST(EIDCreatorElement, IdsComeFromTheChosenMasksInTheChosenDirection) {
  // Simple states 1 to 4 in use: the new task gets 5.
  ElementSession s(onePageWizard("<element type=\"eidcreator\" id=\"down\" eidtype=\"1\"></element>"
                                 "<element type=\"eidcreator\" id=\"up\" eidtype=\"1\" isexternal=\"2\"></element>"
                                 "<element type=\"eidcreator\" id=\"own\" eidtype=\"1\" isexternal=\"1\"></element>"
                                 "<element type=\"eidcreator\" id=\"none\" eidtype=\"7\"></element>"),
                   states({1, 2, 3, 4}));
  // The session itself takes the lowest free id, here 5, before a creator is asked for its own.
  EXPECT_EQ(s.session().taskId(), 5);
  // Nothing uses the top id, so the downward search ends at its first try.
  EXPECT_EQ(s.fragment("p.down"), "32");
  EXPECT_EQ(s.fragment("p.up"), "6");  // 5 is the task's own, marked by the session
  EXPECT_EQ(s.fragment("p.own"), "5");
  // Kind 7 is none that the element knows, so it answers with an empty fragment and not with an
  // id.
  EXPECT_EQ(s.fragment("p.none"), "");
  EXPECT_EQ(std::string(s.element("p.down").getParameter("x").c_str()), "32");  // every key the same id
  EXPECT_EQ(s.fragment("p.down"), "32");  // kept once given
}

// Events 1 to 29 are in use, which leaves 30, 31 and 32. The session takes 30, creator a takes 32
// from the top and b the next one down, 31, so c finds nothing. This holds only because each id is
// marked as it is handed out; without the mark a and b would both get 32.
TEST(EIDCreatorElement, EachCreatorMarksItsIdSoTheNextGetsAnother) {
  std::string events;
  for (int id = 1; id <= 29; ++id) events += "external Event #" + std::to_string(id) + " := Appeared;\n";
  ElementSession s(onePageWizard("<element type=\"eidcreator\" id=\"a\" eidtype=\"2\"></element>"
                                 "<element type=\"eidcreator\" id=\"b\" eidtype=\"2\"></element>"
                                 "<element type=\"eidcreator\" id=\"c\" eidtype=\"2\"></element>"),
                   states({}) + events);
  EXPECT_EQ(s.session().taskId(), 30);  // marked as an event too
  EXPECT_EQ(s.fragment("p.a"), "32");
  EXPECT_EQ(s.fragment("p.b"), "31");
  // No id left: no id at all, never 0, and the page says why.
  EXPECT_EQ(s.fragment("p.c"), "");
  // The creator without an id fails its validation and so stops the page, while p.a, which has
  // one, still passes in the same session.
  EXPECT_FALSE(s.element("p.c").validate(&s.session(), true));
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Error: No free id is left for this task."});
  EXPECT_TRUE(s.element("p.a").validate(&s.session(), true));
}

// Kind 0 looks at several kinds of id at once: 1 is the task's own, 2 an object state, 3 an event
// and 4 a simple state, so the upward search ends at 5.
TEST(EIDCreatorElement, KindZeroSkipsIdsOfAnyStateOrEventAndAKeptIdStays) {
  ElementSession s(onePageWizard("<element type=\"eidcreator\" id=\"e\" eidtype=\"0\" isexternal=\"2\"></element>"
                                 "<element type=\"eidcreator\" id=\"k\" eidtype=\"3\"></element>"),
                   "external ObjectState #2 := true;\nexternal Event #3 := Appeared;\nexternal SimpleState #4 := true;\n");
  EXPECT_EQ(s.session().taskId(), 1);
  EXPECT_EQ(s.fragment("p.e"), "5");
  // An id set from outside is kept as it is; the element does not search again, or a task that is
  // edited would change its ids.
  s.set("p.k", "", "7");  // restored from an annotation
  EXPECT_EQ(s.fragment("p.k"), "7");
  s.set("p.k", "", "x#");  // a hand-edited annotation: allocated anew
  EXPECT_EQ(s.fragment("p.k"), "32");
}

// The capability element answers "normal" from the flag given to its constructor. The check state
// element answers from the user interface's facts, with the key itself for yes and an empty text
// for no.
TEST(CapabilityAndCheckStateElements, AnswerFromTheFlagAndThePlugInsSettings) {
  const std::uint32_t record[4] = {0, 0, 0, 0};
  // Of the three flags, 1 alone empties the answer; 2 gives the same as 0, so the flag is not a
  // plain yes or no.
  for (const auto& [flag, normal] : {std::pair<int, const char*>{0, "true"}, {1, ""}, {2, "true"}}) {
    CapabilityElement element(record, static_cast<std::uint8_t>(flag));
    EXPECT_STREQ(element.getParameter("normal").c_str(), normal) << flag;
    // A key other than "normal" is an ordinary parameter and comes back as it was stored.
    element.setParameter("other", "x");
    EXPECT_STREQ(element.getParameter("other").c_str(), "x");
  }
  wizardtest::FakeUi ui;
  // One element serves for all the checks below: it reads the facts at each question, so a change
  // to ui.facts shows in the next answer without making it anew.
  CheckStateElement check(&ui);
  ui.facts.algorithmId = 0x000A0F01;
  EXPECT_STREQ(check.getParameter("ri").c_str(), "ri");
  EXPECT_STREQ(check.getParameter("class").c_str(), "");
  // With the same algorithm id "class" was empty a moment ago; the calibration and tracking facts
  // turn it on.
  ui.facts.calibrationInUse = true;
  ui.facts.trackingMode = 2;
  EXPECT_STREQ(check.getParameter("class").c_str(), "class");
  EXPECT_STREQ(check.getParameter("calib").c_str(), "calib");
  // This id differs from the first in the bits 0x0F00 alone. That takes away "ri" and also
  // "class", though the calibration and tracking facts stay as they were.
  ui.facts.algorithmId = 0x000A0001;
  EXPECT_STREQ(check.getParameter("ri").c_str(), "");
  EXPECT_STREQ(check.getParameter("class").c_str(), "");
  // The two flag values are told apart: 0x08 gives "head" and not "bev", and 0x04 gives "bev".
  ui.facts.trackingFlags = 0x08;
  EXPECT_STREQ(check.getParameter("head").c_str(), "head");
  EXPECT_STREQ(check.getParameter("bev").c_str(), "");
  ui.facts.trackingFlags = 0x04;
  EXPECT_STREQ(check.getParameter("bev").c_str(), "bev");
  EXPECT_STREQ(check.getParameter("config").c_str(), "config");
  check.setParameter("", "stored");
  EXPECT_STREQ(check.getParameter("").c_str(), "");  // its own parameters are never read
}

// A path without a key copies every answer of the source; a key in brackets copies that one, and
// the target's key may differ from the source's. The key on the target path of "all" does not
// rename anything: b1 and b2 arrive under their own names.
TEST(CopyElement, CopiesOneKeyOrEveryAnswerWhenItsPageIsShown) {
  ElementSession s(onePageWizard("<element type=\"objectconstraints\" id=\"src\"></element>"
                                 "<element type=\"selectlines\" id=\"dst\"></element>"
                                 "<element type=\"copy\" id=\"all\" from=\"p.src\" to=\"p.dst['f']\"></element>"
                                 "<element type=\"copy\" id=\"one\" from=\"p.src['b2']\" to=\"p.dst['x']\"></element>"
                                 "<element type=\"copy\" id=\"frag\" from=\"p.src['']\" to=\"p.dst['frag']\"></element>"
                                 "<element type=\"copy\" id=\"lost\" from=\"p.src\" to=\"p.missing\"></element>"));
  s.set("p.src", "b1", "1");
  s.set("p.src", "b2", "1.5");
  s.set("p.dst", "s2", "9");
  // The copy happens in createPage, not when the file is read, so the answers above have to be set
  // before this loop. The last one names a target that does not exist and must pass without
  // effect.
  for (const char* copy : {"p.all", "p.one", "p.frag", "p.lost"}) s.element(copy).createPage(&s.session(), nullptr);
  WizardElement& dst = s.element("p.dst");
  EXPECT_STREQ(dst.getParameter("b1").c_str(), "1");
  EXPECT_STREQ(dst.getParameter("b2").c_str(), "1.5");
  EXPECT_STREQ(dst.getParameter("s2").c_str(), "9");  // kept
  EXPECT_STREQ(dst.getParameter("x").c_str(), "1.5");
  // The empty key stands for the source's script fragment, which is built from its answers: b1
  // switched on and b2 at 1.5 give this text, with its trailing blank.
  EXPECT_STREQ(dst.getParameter("frag").c_str(), "ObjectSize within(1.5,*) ");
  // Copying answers into an element must not make that element's page.
  EXPECT_EQ(dst.getPage(), nullptr);
  // A key that the source lacks stores an empty text.
  ElementSession t(onePageWizard("<element type=\"selectarea\" id=\"a\"></element><element type=\"selectlines\" id=\"c\"></element>"
                                 "<element type=\"copy\" id=\"k\" from=\"p.a['b2']\" to=\"p.c['x']\"></element>"));
  // The old value tells an overwrite with an empty text from a copy that did nothing.
  t.set("p.c", "x", "old");
  t.element("p.k").createPage(&t.session(), nullptr);
  EXPECT_STREQ(t.element("p.c").getParameter("x").c_str(), "");
}

// The element is made without a wizard file, so the title is its own default. What is stored under
// the empty key never comes out as a fragment, while other keys work as usual, and validation
// passes even with a null session.
TEST(CalibWizardElement, HasItsTitlesAndAddsNothingToTheScript) {
  CalibWizardElement element;
  EXPECT_EQ(element.getAttribute("title"), cwstring(u"Calibration"));
  element.setParameter("", "anything");
  element.setParameter("k", "v");
  EXPECT_STREQ(element.getParameter("").c_str(), "");
  EXPECT_STREQ(element.getParameter("k").c_str(), "v");
  EXPECT_TRUE(element.validate(nullptr, true));
}

TEST(ElementChecks, ThePairAndTheLimitChecks) {
  // Taking the messages also empties their queue, so nothing left by an earlier test is counted
  // here.
  wizardtest::takeMessages();
  WizardElement element(9);
  // A null message stands for a case in which nothing may be shown.
  struct Case {
    const char* minimum;
    const char* maximum;
    bool passes;
    const char* message;
  };
  // Equal bounds pass, and an empty side sets no bound. A negative value is reported as such even
  // where the order is right, as with -1 and 3, and "-0" counts as negative. A maximum that is no
  // number fails as a wrong order.
  const Case cases[] = {{"5", "5", true, nullptr},   {"5", "4", false, "Error: order"}, {"-1", "", false, "Error: negative"},
                        {"-1", "3", false, "Error: negative"}, {"", "", true, nullptr}, {"2", "x", false, "Error: order"},
                        {"0.5", "0.25", false, "Error: order"}, {"", "-5", false, "Error: negative"},
                        {"-0", "", false, "Error: negative"}, {"", "", true, nullptr}};
  for (const Case& c : cases) {
    element.setParameter("min", c.minimum);
    element.setParameter("max", c.maximum);
    EXPECT_EQ(checkMinMaxPair("min", "max", u"order", u"negative", nullptr, &element, true), c.passes)
        << c.minimum << " " << c.maximum;
    const auto shown = wizardtest::takeMessages();
    EXPECT_EQ(shown, c.message != nullptr ? std::vector<std::string>{c.message} : std::vector<std::string>{});
    EXPECT_EQ(checkMinMaxPair("min", "max", u"order", u"negative", nullptr, &element, false), c.passes);
    EXPECT_TRUE(wizardtest::takeMessages().empty());  // the same answer, silently
  }
  // The limit itself does not pass: 0 fails against 0 and 1 passes. Unlike in the pair check, an
  // empty value fails too, and each failure shows exactly one message.
  for (const auto& [value, passes] : {std::pair<const char*, bool>{"", false}, {"0", false}, {"1", true}, {"x", false}}) {
    element.setParameter("v", value);
    EXPECT_EQ(checkGreaterThan("v", 0.0f, u"message", u"Caption", nullptr, &element, true), passes) << value;
    EXPECT_EQ(wizardtest::takeMessages().size(), passes ? 0u : 1u);
  }
}

}  // namespace
