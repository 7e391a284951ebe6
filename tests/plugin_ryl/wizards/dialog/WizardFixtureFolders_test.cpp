// The fixture folders as files: every wizard of the test folder is well-formed XML by xmllint's
// judgement, and each file of the folder of broken wizards is refused with its message, or read
// on where it stays usable; the folder scan lists what it can read.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "plugin_ryl/wizards/dialog/WizardFolder.h"
#include "support/wizard_harness.h"

namespace {

namespace fs = std::filesystem;

bool haveXmllint() { return std::system("xmllint --version >/dev/null 2>&1") == 0; }

bool xmllintAccepts(const fs::path& file) {
  return std::system(("xmllint --noout '" + file.string() + "' >/dev/null 2>&1").c_str()) == 0;
}

TEST(WizardFixtureFolders, EveryTestWizardIsWellFormedXml) {
  if (!haveXmllint()) GTEST_SKIP() << "xmllint is not installed";
  int files = 0;
  for (const auto& entry : fs::directory_iterator(wizardtest::fixtures() + "/ryl_wizard")) {
    if (entry.path().extension() != ".xml") continue;
    ++files;
    EXPECT_TRUE(xmllintAccepts(entry.path())) << entry.path();
  }
  EXPECT_EQ(files, 30);
}

struct Broken {
  bool wellFormed;             // by xmllint
  bool loads;                  // the wizard reader keeps a template
  std::vector<std::string> messages;
};

TEST(WizardFixtureFolders, EachBrokenWizardGivesItsMessageNeverACrash) {
  const std::map<std::string, Broken> expected = {
      {"unclosed.xml", {false, false, {"Wizard Error: Main node is not closed."}}},
      {"notxml.xml", {false, false, {"Wizard Error: Main node is not closed."}}},
      {"version1.xml", {true, false, {"Wizard Error: Version is not compatible."}}},
      {"noversion.xml", {true, false, {"Wizard Error: Version is not compatible."}}},
      {"elementbeforepage.xml", {true, false, {"Wizard Error: Invalid file."}}},
      {"underscoreid.xml", {true, false, {"Wizard Error: Page with the following invalid ID was found: p_1"}}},
      {"emptyid.xml", {true, false, {"Wizard Error: Element with the following invalid ID was found: "}}},
      {"duplicateids.xml", {true, false, {"Wizard Error: The following ID is used multiple times: a"}}},
      {"emptyelementbutton.xml", {true, false, {"Wizard Error: The following node is not closed: Element"}}},
      {"templatetype.xml", {true, false, {}}},
      {"unknowncbutton.xml", {true, true, {"Wizard Error: Invalid file."}}},
      {"shortnameformat.xml", {true, true, {}}},
      {"invalidutf8.xml", {false, true, {}}},
      {"missingicon.xml", {true, true, {}}},
      {"brokenicon.xml", {true, true, {}}},
      // xmllint refuses text after the root; the reader never reads it.
      {"trailinggarbage.xml", {false, true, {}}},
  };
  const bool lint = haveXmllint();
  wizardtest::takeMessages();
  for (const auto& [name, broken] : expected) {
    const fs::path file = fs::path(wizardtest::fixtures()) / "broken" / name;
    ASSERT_TRUE(fs::exists(file)) << name;
    if (lint) {
      EXPECT_EQ(xmllintAccepts(file), broken.wellFormed) << name;
    }
    wizardtest::FakeUi ui;
    WizardSession session(cstring(file.string().c_str()), &ui, cwstring(u"Task"), 0);
    EXPECT_EQ(session.getTemplate() != nullptr, broken.loads) << name;
    EXPECT_EQ(wizardtest::takeMessages(), broken.messages) << name;
    EXPECT_EQ(ui.live.taskCount(), broken.loads ? 1 : 0) << name;
  }
}

TEST(WizardFixtureFolders, TheScanListsTheBrokenWizardsItCanRead) {
  wizardtest::wizardModule();
  wizardtest::FakeUi ui;
  ui.facts.algorithmId = 0x000D0001;
  auto list = WizardFolder(cstring((wizardtest::fixtures() + "/broken").c_str()), &ui).scan();
  std::vector<int> types;
  for (WizardListEntry* e = list->first(); e != nullptr; e = list->next()) types.push_back(e->type);
  // Every file with a wizard element is listed (the file reader judges the rest when the
  // wizard starts); the file without markup is not.
  EXPECT_EQ(types, (std::vector<int>{101, 102, 103, 104, 105, 106, 107, 108, 109, 110, 111, 112, 113, 114, 115}));
  EXPECT_EQ(list->icon32OfType(111), nullptr);
  EXPECT_EQ(list->icon32OfType(112), nullptr);
  EXPECT_EQ(list->icon24OfType(112), nullptr);
  EXPECT_EQ(list->shortNameOfType(109), cwstring(u"%s%n"));
}

}  // namespace
