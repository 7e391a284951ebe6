// The wizard element base: attributes, parameters, the child tree and the value annotation that
// records every element's parameters in front of a task's script.
#include "common/wizard/template/WizardElement.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "support/wizard_elements.h"

namespace {

using ryl_test::addElement;
using ryl_test::parameter;

// Exercises the element tree through small trees built per test: parameters go in, then are read
// back directly or as annotation text. Writing and reading are checked first apart and then as a
// pair, where a line written from one tree is read into a fresh tree of the same shape. The two
// sides meet only in the path of ids, such as p1.limits, so a value finds its element again only
// if both trees use the same ids. This helper turns the library's string into a standard one, so
// that failed comparisons print readable text.
std::string text(const cstring& s) { return s.c_str(); }

// Key and value are copied because the map is often a temporary of the calling statement, while
// the element is read after that statement has ended.
void setParameters(WizardElement& element, const std::map<std::string, std::string>& values) {
  for (const auto& [key, value] : values) {
    element.setParameter(cstring(key.c_str()).copy(), cstring(value.c_str()).copy());
  }
}

// The tree of the worked example: page p1 with area and limits, page p2 with lines.
struct ExampleTree {
  // Must stay the first member: members are initialised in order of declaration, and each
  // addElement call below needs its parent already built. The raw pointers only observe the tree
  // and hold no share in it.
  WizardElement root;
  WizardElement* p1 = addElement(root, "p1");
  WizardElement* p2 = addElement(root, "p2");
  WizardElement* area = addElement(*p1, "area");
  WizardElement* limits = addElement(*p1, "limits");
  WizardElement* lines = addElement(*p2, "lines");
};

TEST(WizardElement, AttributeIdSetsTheIdAndIsStoredToo) {
  WizardElement element;
  element.setAttribute("id", cwstring(u"p1"));
  EXPECT_EQ(text(element.getId()), "p1");
  EXPECT_TRUE(element.getAttribute("id") == cwstring(u"p1"));
  element.setAttribute("id", cwstring(u"p2"));
  EXPECT_EQ(text(element.getId()), "p2");
  EXPECT_TRUE(element.getAttribute("id") == cwstring(u"p2"));
  element.setAttribute("title", cwstring(u"T\u00e4tigkeit"));
  // Clearing drops the stored attributes, but the id already taken from them remains, so the
  // element can still be found by its path.
  element.clearAttributes();
  EXPECT_TRUE(element.getAttribute("title").empty());
  EXPECT_EQ(text(element.getId()), "p2");
}

TEST(WizardElement, AbsentAndEmptyParametersReadEmpty) {
  WizardElement element;
  element.setParameter("s1", "");
  EXPECT_TRUE(element.getParameter("s1").empty());
  EXPECT_TRUE(element.getParameter("s2").empty());
  EXPECT_EQ(element.getParameterW("s1").size(), 0u);
  EXPECT_EQ(element.getParameterW("s2").size(), 0u);
}

TEST(WizardElement, WideParametersGoThroughTheVirtualAccessors) {
  // The fragment element answers the empty key by running this function, so the wide getter can
  // return its text only by going through the overridden accessor. The bytes C3 A4 are UTF-8 for
  // U+00E4.
  ryl_test::FragmentElement element([](WizardElement&) { return std::string("fragment \xc3\xa4"); });
  element.setParameterW("name", u"Caf\u00e9");
  EXPECT_EQ(element.stored("name"), "Caf\xc3\xa9");
  EXPECT_TRUE(element.getParameterW("") == cwstring(u"fragment \u00e4"));
}

TEST(WizardElement, ChildrenAreFoundByIdAndKeepTheirOrderOfAdding) {
  WizardElement root;
  WizardElement* b = addElement(root, "b");
  WizardElement* a = addElement(root, "a");
  EXPECT_EQ(root.findChild("a").get(), a);
  EXPECT_EQ(b->getParent(), &root);
  EXPECT_FALSE(root.findChild("c"));
  ASSERT_EQ(root.getChildOrder().size(), 2u);
  EXPECT_EQ(text(root.getChildOrder()[0]), "b");
  EXPECT_TRUE(root.addChild(smart_ptr<WizardElement>()));

  auto* second = new WizardElement(3);
  second->setAttribute("id", cwstring(u"a"));
  // A false result does not mean that the child was refused: the second "a" is what findChild
  // returns from here on. The order list grows as well, so its 3 entries stand for 2 distinct ids.
  EXPECT_FALSE(root.addChild(smart_ptr<WizardElement>(second, true)));
  EXPECT_EQ(root.findChild("a").get(), second);
  EXPECT_EQ(root.getChildOrder().size(), 3u);
}

TEST(WizardElement, ReleasingTheRootDestroysTheTree) {
  struct Counted : WizardElement {
    explicit Counted(int& count) : m_count(count) {}
    ~Counted() override { ++m_count; }
    int& m_count;
  };
  int destroyed = 0;
  {
    smart_ptr<WizardElement> root(new Counted(destroyed), true);
    Counted* page = addElement(*root, "p1", new Counted(destroyed));
    addElement(*page, "e", new Counted(destroyed));
    // This second reference keeps the page alive when the root is released: reset destroys the
    // root alone, count 1. At the end of the block the page goes and takes its child e with it,
    // count 3.
    smart_ptr<WizardElement> kept = root->findChild("p1");
    root.reset();
    EXPECT_EQ(destroyed, 1);
  }
  EXPECT_EQ(destroyed, 3);
}

struct EntryCase {
  const char* name;
  std::map<std::string, std::string> parameters;
  const char* entry;  // null: no entry
};

TEST(WizardElement, WritesOneEntryPerParameterShape) {
  // Round brackets depend on how many parameters are stored, not on how many are written: a empty
  // and b = x makes two, hence (b:x), while s1 = 4 alone gives s1:4 without them.
  const std::vector<EntryCase> cases = {
      {"no parameter", {}, nullptr},
      {"empty key alone", {{"", "12"}}, "p1.e=12"},
      {"one pair", {{"s1", "4"}}, "p1.e=s1:4"},
      {"one empty value", {{"s1", ""}}, "p1.e="},
      {"empty values are counted, not written", {{"a", ""}, {"b", "x"}}, "p1.e=(b:x)"},
      {"pairs in key order", {{"c1", "7"}, {"b2", ""}, {"b1", "2"}}, "p1.e=(b1:2,c1:7)"},
      {"a bare value replaces the pairs", {{"a", "1"}, {"", "5"}}, "p1.e=(5)"},
      {"an empty bare value keeps them", {{"a", "1"}, {"", ""}}, "p1.e=(a:1)"},
  };
  for (const EntryCase& c : cases) {
    WizardElement element;
    setParameters(element, c.parameters);
    const cstring entry = element.writeValues("p1.e");
    if (c.entry == nullptr) {
      EXPECT_EQ(entry.size(), 0u) << c.name;
    } else {
      EXPECT_EQ(text(entry), c.entry) << c.name;
    }
  }
}

TEST(WizardElement, WritesTheAnnotationLineDepthFirstInIdOrder) {
  ExampleTree tree;
  setParameters(*tree.area, {{"", "5"}});
  setParameters(*tree.limits, {{"b1", "2"}, {"b2", ""}, {"c1", "7"}});
  setParameters(*tree.lines, {{"s1", ""}, {"s2", "3"}});
  // The root is addressed by the empty path, and its own parameters are left out of the line.
  setParameters(tree.root, {{"never", "written"}});
  EXPECT_EQ(text(tree.root.writeAnnotation(cstring())),
            "//[p1.area=5;p1.limits=(b1:2,c1:7);p2.lines=(s2:3);]\n");

  // Each element before its children; the page's own entry first.
  setParameters(*tree.p1, {{"x", "1"}});
  WizardElement* inner = addElement(*tree.area, "0inner");
  setParameters(*inner, {{"k", "v"}});
  // With a path given, the result is the bare run of entries, without the //[ ] frame and the line
  // break that the empty path adds.
  EXPECT_EQ(text(tree.p1->writeAnnotation("p1")),
            "p1=x:1;p1.area=5;p1.area.0inner=k:v;p1.limits=(b1:2,c1:7);");
}

TEST(WizardElement, ATreeWithoutParametersWritesAnEmptyAnnotation) {
  ExampleTree tree;
  EXPECT_EQ(text(tree.root.writeAnnotation(cstring())), "//[]\n");
}

TEST(WizardElement, ReadsTheAnnotationBackIntoTheNamedElements) {
  ExampleTree tree;
  // Presets one key that the annotation names and one that it doesn't: c1 changes from 1 to 7.
  setParameters(*tree.limits, {{"b2", "9"}, {"c1", "1"}});
  // The entries for p3.x and p1.nothing lead to no element. They are passed over without making
  // the result false, and the rule text behind the closing bracket is ignored.
  EXPECT_TRUE(tree.root.readAnnotation(
      "//[p1.area=5;p1.limits=(b1:2,c1:7);p2.lines=(s2:3);p3.x=1;p1.nothing=2;]\nexternal Event #1 := Appeared;"));
  EXPECT_EQ(parameter(*tree.area, ""), "5");
  EXPECT_EQ(parameter(*tree.limits, "b1"), "2");
  EXPECT_EQ(parameter(*tree.limits, "c1"), "7");
  EXPECT_EQ(parameter(*tree.limits, "b2"), "9");  // not named: kept
  EXPECT_EQ(parameter(*tree.lines, "s2"), "3");
}

struct ReadCase {
  const char* name;
  const char* annotation;
  const char* key;
  const char* expected;  // parameter of p1.e afterwards
};

TEST(WizardElement, ReadsOnlyWhatItCanPlace) {
  const std::vector<ReadCase> cases = {
      {"no bracket reads nothing", "p1.e=s1:4;", "s1", "old"},
      {"text after the last ; is not read", "//[p1.e=s1:4]", "s1", "old"},
      {"an unmatched [ reads to the end", "//[p1.e=s1:4;", "s1", "4"},
      {"a piece without = is skipped", "//[p1.e;p1.e=s1:5;]", "s1", "5"},
      {"a value may hold :", "//[p1.e=s1:a:b;]", "s1", "a:b"},
      {"pieces without : are ignored", "//[p1.e=(x,s1:6,);]", "s1", "6"},
      {"a value without : is the empty key", "//[p1.e=12;]", "", "12"},
      {"a ( value loses its last character", "//[p1.e=(s1:7x;]", "s1", "7"},
      {"a lone ( is an empty value", "//[p1.e=(;]", "s1", "old"},
      {"a nested [ needs its own ]", "//[p1.e=s1:[x];p1.e=s2:1;]", "s2", "1"},
      {"a path ending in . names nothing", "//[p1.e.=s1:8;]", "s1", "old"},
  };
  for (const ReadCase& c : cases) {
    WizardElement root;
    WizardElement* e = addElement(*addElement(root, "p1"), "e");
    // The preset tells a skipped piece from one that was read: "old" survives only if nothing was
    // stored under s1.
    e->setParameter("s1", "old");
    // The result is true even for the row without a bracket, so callers can't learn from it
    // whether a value was placed.
    EXPECT_TRUE(root.readAnnotation(c.annotation)) << c.name;
    EXPECT_EQ(parameter(*e, c.key), c.expected) << c.name;
  }
}

TEST(WizardElement, AnEmptyPathNamesTheElementItself) {
  WizardElement root;
  root.readAnnotation("//[=k:v;]");
  EXPECT_EQ(parameter(root, "k"), "v");
}

TEST(WizardElement, ReadValuesRefusesAnEmptyText) {
  WizardElement element;
  EXPECT_FALSE(element.readValues(cstring()));
  EXPECT_TRUE(element.readValues("s1:4"));
  EXPECT_EQ(parameter(element, "s1"), "4");
}

// Values that hold the annotation's own characters, line breaks, the rule language's task
// markers and comment ends: each comes back exactly, and the line stays one inert comment.
TEST(WizardElement, AnnotationValuesWithStructureCharactersRoundTrip) {
  const std::vector<std::string> values = {
      "a;b", "a,b", "a=b", "a:b", "(a)", "(", ")", "line\nbreak", "cr\rlf\r\n", "[x]", "]",
      "//@}", "@Task T:1", "*/ Event #9 := Appeared; /*", "100%", "%3B", "%", "\t\x7f\x01",
      "caf\xc3\xa9", "p1.e['s1']", "' \" \\"};
  for (const std::string& value : values) {
    // Covers both written forms of a bare value: alone it follows the = directly, while a second
    // parameter on the same element puts it in round brackets.
    for (const bool alone : {true, false}) {
      ExampleTree written;
      written.limits->setParameter("b1", cstring(value.c_str()).copy());
      // Keys pass through the same escaping as values; written as it stands, this one would end
      // its entry at the semicolon.
      written.limits->setParameter("k;e:y", cstring(value.c_str()).copy());
      written.area->setParameter(cstring(), cstring(value.c_str()).copy());
      if (!alone) written.area->setParameter("x", "1");
      const std::string line = text(written.root.writeAnnotation(cstring()));
      // The first line break must also be the last character, so no value can split the comment
      // line and spill into the script.
      EXPECT_EQ(line.find('\n'), line.size() - 1) << value;
      EXPECT_EQ(line.find('\r'), std::string::npos) << value;
      EXPECT_EQ(line.find("*/"), std::string::npos) << value;
      EXPECT_EQ(line.find('@'), std::string::npos) << value;

      // A fresh tree, so that the values compared below can only have come from the line.
      ExampleTree read;
      read.root.readAnnotation(line.c_str());
      EXPECT_EQ(parameter(*read.limits, "b1"), value) << line;
      EXPECT_EQ(parameter(*read.limits, "k;e:y"), value) << line;
      EXPECT_EQ(ryl_test::parameter(*read.area, ""), value) << line;
    }
  }
}

TEST(WizardElement, AnnotationsWithoutEscapesReadAsTheyStand) {
  // Percent signs that do not form an escape of the annotation are kept.
  WizardElement root;
  WizardElement* e = addElement(*addElement(root, "p1"), "e");
  // Decoding is narrower than in URLs, where %41 would become A and %3b a semicolon. Here both
  // stay as typed, as do the cut-off %2 and the lone percent sign.
  root.readAnnotation("//[p1.e=(a:50%,b:%41,c:%3b,d:%2,f:%);]");
  EXPECT_EQ(parameter(*e, "a"), "50%");
  EXPECT_EQ(parameter(*e, "b"), "%41");
  EXPECT_EQ(parameter(*e, "c"), "%3b");
  EXPECT_EQ(parameter(*e, "d"), "%2");
  EXPECT_EQ(parameter(*e, "f"), "%");
}

}  // namespace
