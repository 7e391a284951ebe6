// The wizard template: expanding template texts against the answers of its element tree,
// variables, paths, the annotation written with a committed task, and scripts of whole task
// wizards that the rule engine compiles.
#include "common/wizard/template/WizardTemplate.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "common/rule_engine/RuleEngine.h"
#include "common/rule_engine/fake_geometry_component.h"
#include "support/CommaLocale.h"
#include "support/wizard_elements.h"

namespace {

using ryl_test::addElement;
using ryl_test::FragmentElement;

std::string str(const cstring& s) { return s.c_str(); }

// Page p1 holding element e (s1 = 5, script fragment "fragment") and element k (which = s1).
struct SmallWizard {
  WizardTemplate wizard{cwstring(u"My task")};
  WizardElement* p1 = addElement(wizard, "p1");
  WizardElement* e = addElement(*p1, "e");
  WizardElement* k = addElement(*p1, "k");
  SmallWizard() {
    e->setParameter("s1", "5");
    e->setParameter("", "fragment");
    k->setParameter("which", "s1");
  }
  std::string expand(const char* text) { return str(wizard.expand(text)); }
};

TEST(WizardTemplate, StartsWithTheDefaultsAndAnOwnCopyOfTheTaskName) {
  char16_t name[] = u"Task";
  WizardTemplate wizard{cwstring(name)};
  name[0] = u'X';
  EXPECT_TRUE(wizard.getTaskName() == cwstring(u"Task"));
  EXPECT_EQ(wizard.getKind(), 0);
  EXPECT_EQ(str(wizard.getWizardVersion()), "-1");
  EXPECT_EQ(str(wizard.getWizardType()), "-1");
  EXPECT_TRUE(wizard.getWizardName().empty());
  EXPECT_TRUE(wizard.getScriptText().empty());
}

TEST(WizardTemplate, ReferencesReadTheAnswersOfTheElements) {
  SmallWizard w;
  EXPECT_EQ(w.expand("p1.e['s1']"), "5");
  EXPECT_EQ(w.expand("p1.e['s2']"), "");
  EXPECT_EQ(w.expand("p1.e"), "fragment");
  EXPECT_EQ(w.expand("(p1.e['s1'] ? 'yes' : 'no')"), "yes");
  EXPECT_EQ(w.expand("(p1.e['s2'] ? 'yes' : 'no')"), "no");
  // The key may hold references of its own; the element of the path is kept meanwhile.
  EXPECT_EQ(w.expand("p1.e[p1.k['which']]"), "5");
  EXPECT_EQ(w.expand("p1.e[p1.k['which']] p1.e['s1']"), "55");
}

TEST(WizardTemplate, NamesThatLeadToNoElementAreVariables) {
  SmallWizard w;
  EXPECT_EQ(w.expand("(p2e = 'v') p2.e['s1']"), "v");
  EXPECT_EQ(w.expand("(x = p1.e['s1']) x"), "5");
  EXPECT_EQ(w.expand("never"), "");
  EXPECT_EQ(w.expand("(p1x = 'w') p1.x"), "w");
  // Assignments in the script stay visible to an expression expanded later.
  w.wizard.expand("(next = 'page3')");
  EXPECT_EQ(w.expand("next"), "page3");
}

TEST(WizardTemplate, FindsElementsByPath) {
  SmallWizard w;
  EXPECT_EQ(w.wizard.findElementByPath("p1.e").get(), w.e);
  EXPECT_EQ(w.wizard.findElementByPath("p1").get(), w.p1);
  for (const char* path : {"p1.x", "", "p1.", "p1..e", ".p1", "x.e"}) {
    EXPECT_FALSE(w.wizard.findElementByPath(path)) << path;
  }
}

TEST(WizardTemplate, ExpandsTheFallbackScriptForAnEmptyText) {
  SmallWizard w;
  EXPECT_EQ(w.expand(""), "");
  w.wizard.setScript("'fallback ' p1.e['s1']");
  EXPECT_EQ(w.expand(""), "fallback 5");
}

TEST(WizardTemplate, WritesTheAnnotationInFrontOfTheExpansion) {
  SmallWizard w;
  EXPECT_EQ(str(w.wizard.expandWithAnnotation("'Detect any object'")),
            "//[p1.e=(fragment);p1.k=which:s1;]\nDetect any object");
  // The annotation reflects the parameters after the expansion.
  auto* counting = addElement(*w.p1, "z", new FragmentElement([](WizardElement& self) {
    self.setParameter("n", "1");
    return std::string("z");
  }));
  EXPECT_EQ(str(w.wizard.expandWithAnnotation("p1.z")),
            "//[p1.e=(fragment);p1.k=which:s1;p1.z=n:1;]\nz");
  EXPECT_EQ(counting->stored("n"), "1");
}

TEST(WizardTemplate, ReadsTheAnnotationOfAnEditedTaskBack) {
  SmallWizard w;
  EXPECT_TRUE(w.wizard.readAnnotation("//[p1.e=(s1:7,s2:8);p9.x=1;]\nexternal Event #1 := Appeared;"));
  EXPECT_EQ(w.expand("p1.e['s1'] p1.e['s2'] p1.e"), "78fragment");
}

TEST(WizardTemplate, ABrokenTextNeverReturnsTheEarlierExpansion) {
  SmallWizard w;
  EXPECT_EQ(w.expand("'the whole script'"), "the whole script");
  for (const char* broken : {"p1.e['s1'", "(", "'a' )", "p1.e['k'].x"}) {
    EXPECT_EQ(w.expand(broken), "") << broken;
  }
  EXPECT_EQ(w.expand("p1.e['s1']"), "5");
}

TEST(WizardTemplate, AnExpansionThatOutgrowsTheLimitIsEmpty) {
  SmallWizard w;
  // Each assignment doubles x: 2^40 bytes if nothing stopped it.
  std::string doubling = "(x = 'abcdefgh')";
  for (int i = 0; i < 40; ++i) doubling += " (x = x x)";
  EXPECT_EQ(w.expand((doubling + " 'tail'").c_str()), "");
  // Right at the limit it still expands.
  const std::string fits(kMaxTemplateExpansion - 2047, 'y');
  w.e->setParameter("big", cstring(fits.c_str()).copy());
  const std::string literal(2047, 'z');
  EXPECT_EQ(w.expand(("p1.e['big'] '" + literal + "'").c_str()).size(), kMaxTemplateExpansion);
  EXPECT_EQ(w.expand(("p1.e['big'] '" + literal + "' 'z'").c_str()), "");
  // A path of names never grows past the limit either.
  std::string path = "a";
  for (int i = 0; i < 3000; ++i) path += ".bcdefgh";
  EXPECT_EQ(w.expand(path.c_str()), "");
}

// ---------------------------------------------------------------------------------------------
// Whole task wizards: their script templates expand into task bodies that compile.

// The loitering fragment: "Loitering #i:= { Radius (r) Time (s) };" when radius and time are set.
std::string loiteringFragment(WizardElement& self) {
  const std::string r = ryl_test::parameter(self, "r");
  const std::string s = ryl_test::parameter(self, "s");
  if (r.empty() || s.empty()) return "";
  return "Loitering #" + ryl_test::parameter(self, "i") + ":= { Radius (" + r + ") Time (" + s + ") };";
}

// The object-number fragment: "within(min,max)" with 0 and * for missing sides.
std::string objectNumberFragment(WizardElement& self) {
  const std::string low = ryl_test::parameter(self, "o2");
  const std::string high = ryl_test::parameter(self, "o3");
  if (low.empty() && high.empty()) return "";
  return "within(" + (low.empty() ? "0" : low) + "," + (high.empty() ? "*" : high) + ")";
}

// The video-error fragment: the names of the bits of v joined by " or ".
std::string videoErrorFragment(WizardElement& self) {
  static const char* const kNames[] = {"GlobalChange", "ImageTooBlurry", "SignalTooBright",
                                       "SignalTooDark", "SignalTooNoisy", "SignalLoss",
                                       "RefImageCheckFailed"};
  const int mask = std::atoi(ryl_test::parameter(self, "v").c_str());
  std::string out;
  for (int bit = 0; bit < 7; ++bit) {
    if ((mask & (1 << bit)) == 0) continue;
    if (!out.empty()) out += " or ";
    out += kNames[bit];
  }
  return out;
}

// A loitering wizard: an id page, a loitering page, an object-number page and a video-error
// page; its script template uses every construct of the language.
const char* const kLoiteringScript = R"(
/* Objects that stay inside field 1, optionally loitering, optionally counted. */
(l = p2.loiter)
(l ? (l '\n') : '')
'external ObjectState #' p1.id ' := InsideField #1'
(l ? (' and IsLoitering #' p2.loiter['i']) : '') ';\n'
'external Event #' p1.id ' := OnSet ObjectState #' p1.id ';'
(p3.count ? ('\nexternal SimpleState #' p1.sid ' := ObjectsInField #1 ' p3.count ';') : '')
(p4.errors ? ('\nSimpleState #7 := ' p4.errors ';') : '')
)";

struct LoiteringWizard {
  WizardTemplate wizard{cwstring(u"Loitering in the yard")};
  WizardElement* p1 = addElement(wizard, "p1");
  WizardElement* id = addElement(*p1, "id");
  WizardElement* sid = addElement(*p1, "sid");
  FragmentElement* loiter = addElement(*addElement(wizard, "p2"), "loiter", new FragmentElement(loiteringFragment));
  FragmentElement* count = addElement(*addElement(wizard, "p3"), "count", new FragmentElement(objectNumberFragment));
  FragmentElement* errors = addElement(*addElement(wizard, "p4"), "errors", new FragmentElement(videoErrorFragment));
  LoiteringWizard() {
    id->setParameter("", "5");
    sid->setParameter("", "6");
    loiter->setParameter("i", "3");
  }
  void answerAll() {
    loiter->setParameter("r", "2.5");
    loiter->setParameter("s", "30");
    count->setParameter("o2", "2");
    errors->setParameter("v", "33");
  }
};

constexpr char kGeometry[] =
    "Resolution := { Min(0,0) Max(352,288) };\n"
    "//@Task T:1 V:0 I:1 \"geometry\" {\n"
    "Field #1 := { Point(0,0) Point(100,0) Point(100,100) Point(0,100) };\n"
    "//@}\n";

std::string taskBlock(const std::string& body, bool enabled = true) {
  return std::string("//@Task T:3 V:0 I:5 \"Loitering in the yard\" {\n") + (enabled ? "" : "/*\n") +
         body + (enabled ? "" : "\n*/") + "\n//@}\n";
}

struct Compiled {
  int created = 0;
  std::uint32_t rules = 0;
  std::uint32_t states = 0;
  std::string errors;
};

Compiled compile(const std::string& script) {
  ryl_test::FakeGeometryComponent world;
  C_RuleEngine engine;
  char errors[512] = {};
  Compiled result;
  result.created = engine.Create(script.c_str(), 0, errors, sizeof errors, &world);
  result.rules = engine.GetRuleCount();
  result.states = engine.GetStateCount();
  result.errors = errors;
  return result;
}

TEST(WizardTemplate, ExpandsAWholeWizardIntoATaskThatCompiles) {
  LoiteringWizard w;
  w.answerAll();
  const std::string body = str(w.wizard.expandWithAnnotation(kLoiteringScript));
  EXPECT_EQ(body,
            "//[p1.id=5;p1.sid=6;p2.loiter=(i:3,r:2.5,s:30);p3.count=o2:2;p4.errors=v:33;]\n"
            "Loitering #3:= { Radius (2.5) Time (30) };\n"
            "external ObjectState #5 := InsideField #1 and IsLoitering #3;\n"
            "external Event #5 := OnSet ObjectState #5;\n"
            "external SimpleState #6 := ObjectsInField #1 within(2,*);\n"
            "SimpleState #7 := GlobalChange or SignalLoss;");
  const Compiled full = compile(kGeometry + taskBlock(body));
  EXPECT_EQ(full.created, 1) << full.errors;
  EXPECT_EQ(full.states, 3u);

  // Without the optional answers the task still compiles, with fewer statements.
  LoiteringWizard bare;
  const std::string bareBody = str(bare.wizard.expandWithAnnotation(kLoiteringScript));
  EXPECT_EQ(bareBody,
            "//[p1.id=5;p1.sid=6;p2.loiter=i:3;]\n"
            "external ObjectState #5 := InsideField #1;\n"
            "external Event #5 := OnSet ObjectState #5;");
  const Compiled minimal = compile(kGeometry + taskBlock(bareBody));
  EXPECT_EQ(minimal.created, 1) << minimal.errors;
  EXPECT_EQ(minimal.states, 1u);
}

TEST(WizardTemplate, TheWorkedExamplesCompileAsTaskBodies) {
  // The default task of the plug-in, written by a template: the literal example, the sequence
  // example, a reference and a conditional over the answers.
  SmallWizard w;
  w.e->setParameter("", "Appeared");
  const std::string body = str(w.wizard.expandWithAnnotation(
      "(x = 'true') 'external ObjectState #1 := ' x ';\\n' 'external Event #1 := ' p1.e"
      " (p1.e['s1'] ? ';' : ' or Disappeared;')"));
  EXPECT_EQ(body,
            "//[p1.e=(Appeared);p1.k=which:s1;]\n"
            "external ObjectState #1 := true;\nexternal Event #1 := Appeared;");
  const Compiled compiled = compile(taskBlock(body));
  EXPECT_EQ(compiled.created, 1) << compiled.errors;
  EXPECT_EQ(compiled.states, 1u);
}

TEST(WizardTemplate, AnswersInTheAnnotationNeverBecomeScriptText) {
  // Answers that would end the comment, close a disabled task's block comment or read as task
  // markers if they were written as they stand.
  const char* const hostile[] = {"x\nexternal Event #9 := Appeared;", "x\rEvent #9 := Appeared;",
                                 "*/ external Event #9 := Appeared; /*", "@}", "//@}\n//@Task T:1 V:0 I:9 \"x\" {",
                                 "a;p1.id=9;", "])"};
  LoiteringWizard reference;
  reference.answerAll();
  const std::string plain = str(reference.wizard.expandWithAnnotation(kLoiteringScript));
  const Compiled expected = compile(kGeometry + taskBlock(plain));
  ASSERT_EQ(expected.created, 1) << expected.errors;
  for (const char* answer : hostile) {
    LoiteringWizard w;
    w.answerAll();
    w.count->setParameter("note", answer);
    w.loiter->setParameter("label", answer);
    const std::string body = str(w.wizard.expandWithAnnotation(kLoiteringScript));
    const Compiled enabled = compile(kGeometry + taskBlock(body));
    EXPECT_EQ(enabled.created, 1) << answer << "\n" << enabled.errors;
    EXPECT_EQ(enabled.rules, expected.rules) << answer;
    EXPECT_EQ(enabled.states, expected.states) << answer;
    const Compiled disabled = compile(kGeometry + taskBlock(body, false));
    EXPECT_EQ(disabled.created, 1) << answer << "\n" << disabled.errors;
    EXPECT_EQ(disabled.states, 0u) << answer;

    // And the answers come back exactly when the task is edited.
    LoiteringWizard edited;
    edited.wizard.readAnnotation(body.c_str());
    EXPECT_EQ(edited.count->stored("note"), answer);
    EXPECT_EQ(edited.loiter->stored("label"), answer);
    EXPECT_EQ(ryl_test::parameter(*edited.id, ""), "5");
  }
}

TEST(WizardTemplate, ExpandsTheSameTextUnderADecimalCommaLocale) {
  LoiteringWizard before;
  before.answerAll();
  const std::string expected = str(before.wizard.expandWithAnnotation(kLoiteringScript));
  if (!test_locale::setCommaNumericLocale()) GTEST_SKIP() << "no decimal-comma locale";
  LoiteringWizard w;
  w.answerAll();
  const std::string body = str(w.wizard.expandWithAnnotation(kLoiteringScript));
  LoiteringWizard edited;
  edited.wizard.readAnnotation(body.c_str());
  const Compiled compiled = compile(kGeometry + taskBlock(body));
  test_locale::restoreNumericLocale();
  EXPECT_EQ(body, expected);
  EXPECT_NE(body.find("Radius (2.5)"), std::string::npos);
  EXPECT_EQ(edited.loiter->stored("r"), "2.5");
  EXPECT_EQ(compiled.created, 1) << compiled.errors;
}

}  // namespace
