// Every fixture wizard end to end: its expansion, with the answers at their defaults and at their
// lower and upper bounds, written into a document with the geometry it names, must parse and
// compile with the rule engine; and every task it writes must read back, from its value
// annotation, into the same answers.
#include <gtest/gtest.h>

#include <filesystem>
#include <algorithm>
#include <functional>
#include <string>

#include "common/wizard/template/WizardTemplate.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "support/script_compiles.h"
#include "support/wizard_harness.h"
#include "support/wizard_page_walk.h"

namespace {

namespace fs = std::filesystem;

// The geometry the fixture wizards name.
constexpr const char* kGeometry = pagewalk::kGeometry;

enum class Answers { Defaults, Lower, Upper };

using Setter = std::function<void(WizardElement&)>;

void set(WizardElement& e, std::initializer_list<std::pair<const char*, const char*>> values) {
  for (const auto& [key, value] : values) e.setParameter(key, value);
}

// The answers of an element kind at its lower or upper bounds.
void answer(WizardElement& e, Answers bounds) {
  const bool upper = bounds == Answers::Upper;
  switch (e.getKind()) {
    case 5: case 14: case 15: case 6: set(e, {{"", "1"}}); break;
    case 3:
      if (upper) set(e, {{"s1", "1"}, {"s2", "2"}, {"s3", "3"}});
      else set(e, {{"s1", "1"}});
      break;
    case 8: set(e, {{"id", "1"}}); break;
    case 7:
      if (upper) set(e, {{"g2", "88"}, {"g3", "100"}, {"r", "1"}, {"f3", "120"}, {"f1", "1"}});
      else set(e, {{"g2", "0"}, {"g3", "0"}, {"f2", "0"}, {"f1", "1"}});
      break;
    case 4:
      if (upper)
        set(e, {{"b1", "1"}, {"b2", "0.01"}, {"b3", "9999"}, {"c1", "1"}, {"c2", "0.25"}, {"c3", "4"}, {"d1", "1"},
                {"d2", "0"}, {"d3", "999999"}, {"e1", "1"}, {"e2", "0"}, {"e3", "359"}, {"f1", "1"}, {"f2", "180"}, {"f3", "90"}});
      else
        set(e, {{"b1", "1"}, {"c1", "1"}, {"d1", "1"}, {"e1", "1"}, {"e2", "0"}, {"e3", "0"}});
      break;
    case 19: set(e, {{"u", "1"}, {"r", upper ? "2" : "1"}, {"c", upper ? "0|1|3|5|6|" : "1|"}}); break;
    case 28: set(e, {{"c", upper ? "0|1|2|3|4|" : "0|"}}); break;
    case 9:
      if (upper) set(e, {{"l4", "1"}, {"l1", "1"}, {"l2", "0"}, {"l3", "3600"}});
      else set(e, {{"l4", "1"}});
      break;
    case 10: set(e, {{"r", upper ? "100" : "0.5"}, {"s", upper ? "3600" : "0"}}); break;
    case 11: set(e, {{"o2", upper ? "0" : "1"}, {"o3", upper ? "100" : ""}}); break;
    case 12:
      if (upper) set(e, {{"t1", "1"}, {"t2", "0"}, {"t3", "3600"}});
      else set(e, {{"t1", "1"}});
      break;
    case 13: set(e, {{"v", upper ? "127" : "1"}}); break;
    case 16: set(e, {{"c", upper ? "01190214030f040a0505" : "bf05"}, {"pr", upper ? "4" : "1"}}); break;
    case 17: set(e, {{"p", "1"}}); break;
    case 18:
      if (upper) set(e, {{"u", "1"}, {"r", "2"}, {"d1", "15"}, {"d2", "66"}});
      else set(e, {{"u", "1"}, {"r", "3"}, {"s1", "15"}});
      break;
    case 29: case 30: set(e, {{"r", upper ? "2" : "0"}}); break;
    case 25: set(e, {{"m", upper ? "1000000000" : "0"}, {"t", upper ? "1" : ""}, {"a", upper ? "1" : ""}}); break;
    case 26:
      if (upper) set(e, {{"f", "1"}, {"n", "Counting \"hall\""}});
      else set(e, {{"l", "1"}});
      break;
    case 27: set(e, {{"t1", "Line 1"}, {"t2", upper ? "Hall, east" : ""}, {"c1", "1"}}); break;
    default: break;
  }
}

// An annotation line as a sorted list of "path=key:value" entries, so that the same answers
// compare equal however the line groups them (a single pair may stand with or without "(" ")").
std::vector<std::string> answersOf(const std::string& line) {
  std::vector<std::string> out;
  std::string body = line.substr(3, line.size() - 5);  // without "//[" and "]\n"
  std::size_t start = 0;
  while (start < body.size()) {
    const std::size_t end = body.find(';', start);
    const std::string entry = body.substr(start, end - start);
    start = end == std::string::npos ? body.size() : end + 1;
    const std::size_t equals = entry.find('=');
    std::string value = entry.substr(equals + 1);
    if (!value.empty() && value.front() == '(') value = value.substr(1, value.size() - 2);
    std::size_t p = 0;
    while (p <= value.size()) {
      const std::size_t comma = value.find(',', p);
      out.push_back(entry.substr(0, equals) + "=" + value.substr(p, comma - p));
      if (comma == std::string::npos) break;
      p = comma + 1;
    }
  }
  std::sort(out.begin(), out.end());
  return out;
}

void forEachElement(WizardElement& parent, const std::function<void(WizardElement&)>& visit) {
  for (const cstring& id : parent.getChildOrder()) {
    const smart_ptr<WizardElement> child = parent.findChild(id);
    if (!child) continue;
    visit(*child);
    forEachElement(*child, visit);
  }
}

class WizardFixtures : public ::testing::TestWithParam<std::string> {
 protected:
  WizardFixtures() { wizardtest::takeMessages(); }

  // Writes the fixture's task with the answers, checks the document and the compilation, and
  // returns the task's annotation line.
  void runWith(Answers answers) {
    wizardtest::FakeUi ui;
    ui.live.setScript(kGeometry, 0);
    ui.facts.algorithmId = 0x000A0002;
    ui.imageWidth = 352;
    const std::string path = wizardtest::fixtures() + "/ryl_wizard/" + GetParam();
    ui.session = std::make_unique<WizardSession>(cstring(path.c_str()), &ui, cwstring(u"Task \"one\""), 0);
    WizardSession& session = *ui.session;
    ASSERT_NE(session.getTemplate(), nullptr);
    if (answers != Answers::Defaults) {
      forEachElement(*session.getTemplate(), [&](WizardElement& e) { answer(e, answers); });
      // Copies run when their page is shown; validations pass at every bound.
      forEachElement(*session.getTemplate(), [&](WizardElement& e) {
        if (e.getKind() == 21) e.createPage(&session, nullptr);
      });
      forEachElement(*session.getTemplate(), [&](WizardElement& e) {
        if (dynamic_cast<PageElement*>(&e) != nullptr) return;
        EXPECT_TRUE(e.validate(&session, true)) << e.getId().c_str();
      });
    }
    ASSERT_TRUE(session.commitTask());
    EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{});
    const std::string script = ui.live.scriptText();
    EXPECT_FALSE(ui.live.parseFailed()) << script;
    ryl_test::FakeGeometryComponent world;
    EXPECT_TRUE(ryl_test::scriptCompiles(script, world));
    // The annotation reads back into the same answers.
    TaskContent task;
    ASSERT_EQ(ui.live.getTask(session.taskId(), task), kScriptOk);
    EXPECT_EQ(std::string(task.name().c_str()), "Task 'one'");
    wizardtest::FakeUi again;
    again.live = ui.live;
    WizardSession edited(cstring(path.c_str()), &again, task.getName(), session.taskId());
    ASSERT_NE(edited.getTemplate(), nullptr);
    edited.getTemplate()->readAnnotation(task.body());
    EXPECT_EQ(answersOf(edited.getTemplate()->writeAnnotation(cstring()).c_str()),
              answersOf(session.getTemplate()->writeAnnotation(cstring()).c_str()));
    ui.session.reset();
  }
};

TEST_P(WizardFixtures, AtTheDefaults) { runWith(Answers::Defaults); }
TEST_P(WizardFixtures, AtTheLowerBounds) { runWith(Answers::Lower); }
TEST_P(WizardFixtures, AtTheUpperBounds) { runWith(Answers::Upper); }

std::vector<std::string> fixtureFiles() {
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(wizardtest::fixtures() + "/ryl_wizard")) {
    if (entry.path().extension() == ".xml") files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

INSTANTIATE_TEST_SUITE_P(Files, WizardFixtures, ::testing::ValuesIn(fixtureFiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           return info.param.substr(0, info.param.size() - 4);
                         });

}  // namespace
