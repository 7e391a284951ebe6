// The wizard file reader and the element factory: the fixture wizards read into the page and
// element trees that Python's xml.etree sees in them, every element kind made by its type name,
// the button descriptors, the page order, and every kind of broken file refused with its
// message (or read on, where the file stays usable).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/wizard/template/WizardTemplate.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "support/python_reference.h"
#include "support/wizard_harness.h"

namespace {

namespace fs = std::filesystem;

// Reads the bytes as they are, without line end conversion; a file that cannot be opened gives an
// empty text.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An empty text is answered directly and does not go through the conversion.
std::string utf8(const cwstring& text) { return text.empty() ? std::string() : std::string(cstring(text.c_str()).c_str()); }

// Writes each element before its children, in the order of the file, with two blanks of indent per
// level. The ids from getChildOrder must all be found by findChild, as the result is used without
// a check.
void dumpElements(WizardElement& parent, int depth, std::string& out) {
  for (const cstring& id : parent.getChildOrder()) {
    const smart_ptr<WizardElement> child = parent.findChild(id);
    out += std::string(static_cast<std::size_t>(2 * depth), ' ') + "element " + id.c_str() + " " +
           utf8(child->getAttribute("type")) + "\n";
    dumpElements(*child, depth + 1, out);
  }
}

// The tree of a template in the reference's form.
std::string dump(WizardTemplate& tmpl) {
  // The layout has to match the output of wizard_tree.py exactly, since the two texts are compared
  // whole. Children that are no pages are skipped, and the script counts with its length alone, so
  // a change of its text that keeps the length does not show here.
  std::string out;
  for (const cstring& id : tmpl.getChildOrder()) {
    auto* page = dynamic_cast<PageElement*>(tmpl.findChild(id).get());
    if (page == nullptr) continue;
    out += std::string("page ") + id.c_str() + " title=" + utf8(page->getAttribute("title")) + " desc=" +
           utf8(page->helpPage()) + "\n";
    dumpElements(*page, 1, out);
  }
  return out + "script " + std::to_string(tmpl.getScriptText().length()) + "\n";
}

// Each test puts its wizard text into a temporary file and opens a session over it, because the
// reader takes a path. A refused file still leaves a session behind; its template is then null.
class WizardFileTest : public ::testing::Test {
 protected:
  WizardFileTest() { wizardtest::takeMessages(); }
  // The session is dropped before its file is removed. For tests that never wrote the file, remove
  // finds nothing, which is no error.
  ~WizardFileTest() override {
    m_ui.session.reset();
    fs::remove(m_path);
  }

  // A session for a new task over the wizard file holding `text`.
  WizardSession& load(const std::string& text) {
    // The stream is a temporary object, closed at the end of this statement, so the text is
    // completely on disk before open reads it.
    std::ofstream(m_path, std::ios::binary) << text;
    return open(m_path);
  }
  // The old session has to go before the document it worked on is replaced. Every call starts with
  // an empty document, so task ids and counts do not carry over from one case to the next.
  WizardSession& open(const std::string& path) {
    m_ui.session.reset();
    m_ui.live = RuleScriptDocument(352, 288);
    m_ui.session = std::make_unique<WizardSession>(cstring(path.c_str()), &m_ui, cwstring(u"Task"), 0);
    return *m_ui.session;
  }

  // The process id in the name keeps test processes that run at the same time from overwriting
  // each other's file.
  std::string m_path = (fs::temp_directory_path() / ("ryl_wizard_file_" + std::to_string(::getpid()) + ".xml")).string();
  wizardtest::FakeUi m_ui;
};

// Puts the root and a small script around the given pages. The second argument replaces the
// default attributes and does not add to them, so a test that changes one has to repeat the others
// it needs.
std::string wizard(const std::string& inner, const std::string& root = "xmlversion=\"0\" wizardtype=\"5\"") {
  return "<wizard " + root + ">" + inner + "<script>'x'</script></wizard>";
}

// Python's parser serves as an independent reference: the same file goes through both readers and
// the two trees have to agree, without any message from ours.
TEST_F(WizardFileTest, EveryFixtureReadsIntoTheTreeThatXmlEtreeSees) {
  int files = 0;
  for (const auto& entry : fs::directory_iterator(wizardtest::fixtures() + "/ryl_wizard")) {
    if (entry.path().extension() != ".xml") continue;
    ++files;
    const std::string text = readFile(entry.path().string());
    RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/plugin_ryl/wizards/dialog/wizard_tree.py"), text);
    WizardSession& session = open(entry.path().string());
    // The template is used in the next line, so a null one has to end the test here; the reader's
    // messages are printed to tell why.
    ASSERT_NE(session.getTemplate(), nullptr) << entry.path() << testing::PrintToString(wizardtest::takeMessages());
    EXPECT_EQ(dump(*session.getTemplate()), reference.output) << entry.path();
    EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{}) << entry.path();
  }
  // Without this count the test would also pass over an empty folder. It has to be changed
  // whenever a fixture is added or removed.
  EXPECT_EQ(files, 30);
}

// Opening a session for a new task already adds the task to the live document. Its type comes from
// the wizard's type, 5, and a missing version counts as 0.
TEST_F(WizardFileTest, AFileWithoutVersionOfItsOwnHasTaskVersionZeroAndItsFirstPage) {
  WizardSession& session = load(wizard("<page id=\"p1\"></page><page id=\"p2\"></page>"));
  ASSERT_NE(session.getTemplate(), nullptr);
  EXPECT_STREQ(session.getTemplate()->getWizardType().c_str(), "5");
  EXPECT_STREQ(session.getTemplate()->getWizardVersion().c_str(), "0");
  ASSERT_NE(session.firstPage(), nullptr);
  EXPECT_STREQ(session.firstPage()->getId().c_str(), "p1");
  EXPECT_EQ(session.taskId(), 1);  // the first task of an empty document
  TaskContent task;
  ASSERT_EQ(m_ui.live.getTask(1, task), kScriptOk);
  EXPECT_EQ(task.type(), 5);
  EXPECT_EQ(task.version(), 0);
}

// One broken file with the messages it must give, in their order; an empty list means that the
// file is refused without a word.
struct RefusedCase {
  const char* name;
  std::string text;
  std::vector<std::string> messages;
};

TEST_F(WizardFileTest, BrokenFilesAreRefusedWithTheirMessage) {
  // A valid page for the cases whose fault lies elsewhere, so that a missing page cannot be the
  // reason for the refusal.
  const std::string page = "<page id=\"p1\"></page>";
  // Most faults have a message of their own. The version must be written as 0: "0.0" is refused
  // although it is the same number. Ids in a message are shown as they stand in the file, even
  // empty or non-ASCII ones. The two unknown element types at the end are refused silently.
  const std::vector<RefusedCase> cases = {
      {"no closing tag", "<wizard xmlversion=\"0\" wizardtype=\"5\"><page id=\"p1\"></page>",
       {"Wizard Error: Main node is not closed."}},
      {"empty file", "", {"Wizard Error: Main node is not closed."}},
      {"xmlversion 1", wizard(page, "xmlversion=\"1\" wizardtype=\"5\""), {"Wizard Error: Version is not compatible."}},
      {"xmlversion 0.0", wizard(page, "xmlversion=\"0.0\" wizardtype=\"5\""), {"Wizard Error: Version is not compatible."}},
      {"no xmlversion", wizard(page, "wizardtype=\"5\""), {"Wizard Error: Version is not compatible."}},
      {"no type", wizard(page, "xmlversion=\"0\" wizardtype=\"\""), {"Wizard Error: Type is missing."}},
      {"page id with _", wizard("<page id=\"p_1\"></page>"),
       {"Wizard Error: Page with the following invalid ID was found: p_1"}},
      {"empty page id", wizard("<page id=\"\"></page>"), {"Wizard Error: Page with the following invalid ID was found: "}},
      {"element id with blank", wizard("<page id=\"p1\"><element type=\"selectarea\" id=\"a b\"></element></page>"),
       {"Wizard Error: Element with the following invalid ID was found: a b"}},
      {"element id missing", wizard("<page id=\"p1\"><element type=\"selectarea\"></element></page>"),
       {"Wizard Error: Element with the following invalid ID was found: "}},
      {"non-ASCII id", wizard("<page id=\"p1\"><element type=\"copy\" id=\"\xC3\xA4\"></element></page>"),
       {"Wizard Error: Element with the following invalid ID was found: \xC3\xA4"}},
      {"sibling elements with one id",
       wizard("<page id=\"p1\"><element type=\"copy\" id=\"a\"></element><element type=\"copy\" id=\"a\"></element></page>"),
       {"Wizard Error: The following ID is used multiple times: a"}},
      {"undefined node", wizard("<page id=\"p1\"><button/></page>"),
       {"Wizard Error: The following undefined node was found: button"}},
      {"closing tag of no node", wizard("<page id=\"p1\"></p>"), {"Wizard Error: Start tag is missing."}},
      {"empty-element button", wizard("<page id=\"p1\"><element type=\"cbutton\" id=\"next\"/></page>"),
       {"Wizard Error: The following node is not closed: Element"}},
      {"page closed in the script", "<wizard xmlversion=\"0\" wizardtype=\"5\"><script>'x'</page></wizard>",
       {"Wizard Error: The following node is not closed: Script"}},
      {"element before any page", wizard("<element type=\"copy\" id=\"a\"></element>" + page),
       {"Wizard Error: Invalid file."}},
      {"button before any page", wizard("<element type=\"cbutton\" id=\"next\"></element>" + page),
       {"Wizard Error: Invalid file."}},
      {"unknown element type", wizard("<page id=\"p1\"><element type=\"dial\" id=\"a\"></element></page>"), {}},
      {"template type", wizard("<page id=\"p1\"><element type=\"template\" id=\"a\"></element></page>"), {}},
  };
  for (const RefusedCase& c : cases) {
    WizardSession& session = load(c.text);
    EXPECT_EQ(session.getTemplate(), nullptr) << c.name;
    // Taking the messages empties the queue too, so each case is compared with its own messages
    // alone.
    EXPECT_EQ(wizardtest::takeMessages(), c.messages) << c.name;
    EXPECT_EQ(m_ui.live.taskCount(), 0) << c.name;  // nothing was added
  }
}

// Two faults that do not stop the reader. Two sibling elements with one id refuse the whole file,
// but a second page with a known id is reported and takes the place of the first, and an unknown
// button is reported and left out.
TEST_F(WizardFileTest, ADuplicatePageOrAnUnknownButtonIsReportedAndTheFileStillLoads) {
  WizardSession& session = load(wizard(
      "<page id=\"p1\" title=\"First\"></page><page id=\"p1\" title=\"Second\"><element type=\"cbutton\" id=\"help\">"
      "</element></page>"));
  ASSERT_NE(session.getTemplate(), nullptr);
  EXPECT_EQ(wizardtest::takeMessages(), (std::vector<std::string>{"Wizard Error: The following ID is used multiple times: p1",
                                                                   "Wizard Error: Invalid file."}));
  // The first page is the page now stored under the first id.
  ASSERT_NE(session.firstPage(), nullptr);
  EXPECT_EQ(utf8(session.firstPage()->getAttribute("title")), "Second");
}

// Reading ends at the closing tag of the root; the rest here would be a syntax error in any XML
// parser.
TEST_F(WizardFileTest, TextAfterTheRootIsNeverRead) {
  const std::string text = wizard("<page id=\"p1\"></page>") + "<<< garbage & <unclosed \"";
  EXPECT_NE(load(text).getTemplate(), nullptr);
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{});
}

// Elements of type cbutton set up the page's own buttons. A next button without a target of its
// own leads to the page that follows in the file.
TEST_F(WizardFileTest, ButtonDescriptorsSetTheirButtonsAndThePageOrderFillsNextTargets) {
  WizardSession& session = load(wizard(
      "<page id=\"a\">"
      "<element type=\"cbutton\" id=\"next\" title=\"Weiter \xE2\x86\x92\" deactivate=\"1.5\"></element>"
      "<element type=\"cbutton\" id=\"previous\" invisible=\"1\"></element>"
      "<element type=\"cbutton\" id=\"cancel\" deactivate=\"2\"></element>"
      "<element type=\"cbutton\" id=\"finish\" deactivate=\"yes\" notempty=\"a.x\"></element></page>"
      "<page id=\"b\"><element type=\"cbutton\" id=\"next\" ifempty=\"b.c\"></element></page>"
      "<page id=\"c\"><element type=\"cbutton\" id=\"next\" ifempty=\"c.d\" true=\"a\"></element></page>"
      "<page id=\"0\"></page>"));
  ASSERT_NE(session.getTemplate(), nullptr);
  // Gives null for an id that is no page. The plain pointer stays usable because the template
  // keeps the page.
  auto page = [&](const char* id) { return dynamic_cast<PageElement*>(session.getTemplate()->findChild(id).get()); };
  PageElement* a = page("a");
  EXPECT_EQ(a->nextButton().getTitle(), cwstring(u"Weiter \u2192"));  // UTF-8, not translated
  // The value 1.5 switches the button off, while 2 and "yes" on the buttons below leave theirs
  // enabled.
  EXPECT_FALSE(a->nextButton().enabled);
  // The descriptor names no target, so the following page, b, is filled in.
  EXPECT_STREQ(a->nextButton().target.c_str(), "b");
  EXPECT_FALSE(a->prevButton().visible);
  EXPECT_TRUE(a->cancelButton().enabled);
  EXPECT_TRUE(a->finishButton().enabled);
  EXPECT_STREQ(a->finishButton().notEmpty.c_str(), "a.x");
  // A descriptor without a title leaves the button its default one.
  EXPECT_EQ(a->prevButton().getTitle(), cwstring(u"Previous"));
  // ifempty without targets: both lead to the following page.
  EXPECT_STREQ(page("b")->nextButton().target.c_str(), "c");
  EXPECT_STREQ(page("b")->nextButton().falseTarget.c_str(), "c");
  // A target given in the file wins over the page order; the missing one for the other case is
  // still filled in, here with page 0, whose id is an ordinary id and not a sign for no page.
  EXPECT_STREQ(page("c")->nextButton().target.c_str(), "a");
  EXPECT_STREQ(page("c")->nextButton().falseTarget.c_str(), "0");
  EXPECT_TRUE(page("0")->nextButton().target.empty());  // the last page
}

// The table pairs each type name of the file format with the number that getKind must answer. The
// numbers do not follow the order of the table, so a new kind needs its own entry.
TEST_F(WizardFileTest, EveryElementKindIsMadeWithItsKindNumberAndAttributes) {
  const std::vector<std::pair<std::string, int>> kinds = {
      {"eidcreator", 2},          {"copy", 21},           {"checkstate", 23},        {"capability", 22},
      {"counterposition", 24},    {"selectlines", 3},     {"objectconstraints", 4},  {"selectarea", 5},
      {"selectcrowdarea", 6},     {"crowddensity", 7},    {"removedobject", 14},     {"idleobject", 15},
      {"selecttrajectory", 8},    {"lineconnection", 9},  {"loiteringcondition", 10}, {"objectnumber", 11},
      {"temporalcondition", 12},  {"videoerror", 13},     {"selectcolor", 16},       {"pickobject", 17},
      {"headdetection", 18},      {"classification", 19}, {"selectclass", 28},      {"idletype", 29},
      {"removedtype", 30},        {"calibration", 20},    {"countersettings", 25},   {"countertrigger", 26},
      {"counterdescription", 27}};
  std::string elements;
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // Each element gets an id and a title from its place in the table, e0 with T0, e1 with T1, so
    // a mix-up between two elements shows.
    elements += "<element type=\"" + kinds[i].first + "\" id=\"e" + std::to_string(i) + "\" title=\"T" + std::to_string(i) +
                "\" height=\"50\"></element>";
  }
  WizardSession& session = load(wizard("<page id=\"p\">" + elements + "</page>"));
  ASSERT_NE(session.getTemplate(), nullptr);
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    // The path is the page's id, a dot and the element's id, for example p.e0.
    const smart_ptr<WizardElement> e = session.getTemplate()->findElementByPath(cstring(("p.e" + std::to_string(i)).c_str()));
    ASSERT_TRUE(e) << kinds[i].first;
    EXPECT_EQ(e->getKind(), kinds[i].second) << kinds[i].first;
    EXPECT_EQ(utf8(e->getAttribute("title")), "T" + std::to_string(i)) << kinds[i].first;  // the file's replace defaults
    EXPECT_EQ(utf8(e->getAttribute("type")), kinds[i].first);
    // Attributes are kept as text, so the height is compared as "50" and not as a number.
    EXPECT_EQ(utf8(e->getAttribute("height")), "50");
  }
}

// Each file here is extreme in one way: its size, its depth or its bytes. What counts is that the
// reader ends in a defined way, with a template or with a message.
TEST_F(WizardFileTest, LargeDeepAndOddFilesGiveAMessageOrLoadNeverACrash) {
  // A megabyte of script text: read, and the expansion that does not fit gives an empty body.
  const std::string big = "<wizard xmlversion=\"0\" wizardtype=\"5\"><page id=\"p1\"></page><script>'" +
                          std::string(1 << 20, 'a') + "'</script></wizard>";
  EXPECT_NE(load(big).getTemplate(), nullptr);
  // Elements nested 1,000 deep are refused.
  std::string deep = "<wizard xmlversion=\"0\" wizardtype=\"5\"><page id=\"p1\">";
  // The elements nest because all are opened before the first one is closed.
  for (int i = 0; i < 1000; ++i) deep += "<element type=\"copy\" id=\"c" + std::to_string(i) + "\">";
  for (int i = 0; i < 1000; ++i) deep += "</element>";
  deep += "</page></wizard>";
  EXPECT_EQ(load(deep).getTemplate(), nullptr);
  // The last message alone is compared, so others before it do not matter here.
  EXPECT_EQ(wizardtest::takeMessages().back(), "Wizard Error: Invalid file.");
  // Names that are no UTF-8, and a format in a short name, are only texts.
  WizardSession& odd = load(wizard("<page id=\"p1\" title=\"\xFF\xFE\"></page>",
                                   "xmlversion=\"0\" wizardtype=\"5\" shortname=\"%s%n\" wizardname=\"\xC0\""));
  ASSERT_NE(odd.getTemplate(), nullptr) << testing::PrintToString(wizardtest::takeMessages());
  // Each of the two bytes that cannot start a UTF-8 character becomes one replacement character.
  EXPECT_EQ(odd.firstPage()->getAttribute("title"), cwstring(u"\uFFFD\uFFFD"));
  // The percent signs in the short name must pass through as plain text; neither they nor the
  // broken wizard name cause a message.
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{});
}

// A file that cannot be opened is handled like an empty one and gives the same message as the
// "empty file" case above.
TEST_F(WizardFileTest, AMissingFileIsRefused) {
  open("/nonexistent/wizard.xml");
  EXPECT_EQ(m_ui.session->getTemplate(), nullptr);
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Wizard Error: Main node is not closed."});
}

// The underscore, the blank, the hyphen and the dot are refused, and so are letters outside ASCII.
// The dot matters most, as it separates page and element in a path such as p.e0. An empty id and a
// null pointer are invalid, so a caller may pass a null id without checking it first.
TEST(WizardSessionIds, ValidIdsAreAsciiLettersAndDigits) {
  for (const char* ok : {"0", "p1", "Abc9", "Z"}) EXPECT_TRUE(WizardSession::isValidId(ok)) << ok;
  for (const char* bad : {"", "p_1", "a b", "a-b", "\xC3\xA4", "a."}) EXPECT_FALSE(WizardSession::isValidId(bad)) << bad;
  EXPECT_FALSE(WizardSession::isValidId(nullptr));
}

}  // namespace
