// The wizard list and the scan of the wizard folder: which files are listed and under which
// type, the names and icons, the algorithm's and the configuration's rules, and bad files.
#include "plugin_ryl/wizards/dialog/WizardList.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>

#include "platform/image_objects.h"
#include "plugin_ryl/wizards/dialog/WizardFolder.h"
#include "support/wizard_harness.h"

namespace {

namespace fs = std::filesystem;

// A wizard folder of its own for one test.
class Folder {
 public:
  // The process id keeps parallel test runs apart, and the counter keeps several folders of one
  // process apart. A process id can come round again, so leftovers of an earlier run are removed
  // before the directory is created.
  Folder() : m_path(fs::temp_directory_path() / ("ryl_wizard_list_" + std::to_string(::getpid()) + "_" + std::to_string(s_count++))) {
    fs::remove_all(m_path);
    fs::create_directories(m_path);
  }
  ~Folder() { fs::remove_all(m_path); }
  void write(const std::string& name, const std::string& text) const {
    std::ofstream(m_path / name, std::ios::binary) << text;
  }
  void copyIcon(const std::string& from, const std::string& to) const {
    fs::copy_file(fs::path(wizardtest::fixtures()) / "ryl_wizard" / from, m_path / to);
  }
  // The string made from m_path lives only until the end of this statement, so the copy is taken
  // while it still exists.
  cstring path() const { return cstring(m_path.string().c_str()).copy(); }

 private:
  static inline int s_count = 0;
  fs::path m_path;
};

// Builds a small wizard with one empty page and an empty script. Nothing is escaped: the name must
// hold no quote or markup, and extra goes into the opening tag as it is, so it must be complete
// attributes such as version="3".
std::string wizardFile(int type, const std::string& name, const std::string& extra = "") {
  return "<wizard xmlversion=\"0\" wizardtype=\"" + std::to_string(type) + "\" wizardname=\"" + name + "\" " + extra +
         "><page id=\"p1\"></page><script>''</script></wizard>";
}

// Empty text is answered first, so its c_str() is never used.
std::string utf8(const cwstring& text) { return text.empty() ? std::string() : std::string(cstring(text.c_str()).c_str()); }

class WizardFolderTest : public ::testing::Test {
 protected:
  WizardFolderTest() { m_ui.facts.algorithmId = 0x00070005; }
  // Each call builds a new WizardFolder, so files, facts and tags changed between two calls count
  // in the next scan.
  std::unique_ptr<WizardList> scan() { return WizardFolder(m_folder.path(), &m_ui).scan(); }

  Folder m_folder;
  wizardtest::FakeUi m_ui;
};

TEST_F(WizardFolderTest, TheFixtureFolderIsListedWithNamesIconsAndScriptIcons) {
  wizardtest::wizardModule();
  // The folder holds 30 wizard files; without type 42 that leaves 29. The plain script, type 0,
  // has icons here but is not part of the count.
  auto list = WizardFolder(cstring((wizardtest::fixtures() + "/ryl_wizard").c_str()), &m_ui).scan();
  // Every fixture but the motion wizard (42); the first page hides the calibration wizard (16).
  EXPECT_EQ(list->size(), 29u);
  EXPECT_EQ(utf8(list->nameOfType(1)), "Object in field");
  EXPECT_EQ(utf8(list->shortNameOfType(1)), "Field %d");
  EXPECT_NE(list->filePathOfType(1).find("selectarea.xml"), list->filePathOfType(1).size());
  EXPECT_NE(list->icon32OfType(1), nullptr);
  EXPECT_NE(list->icon24OfType(5), nullptr);
  EXPECT_NE(list->icon32OfType(0), nullptr);  // the plain script's icons
  EXPECT_NE(list->icon24OfType(0), nullptr);
  EXPECT_TRUE(list->filePathOfType(42).empty());
  // The handle alone does not tell which file it came from, so the picture behind it is looked up
  // and its width compared: 32 pixels from one getter, 24 from the other.
  auto icon = platform::findIcon(list->icon32OfType(1));
  ASSERT_NE(icon, nullptr);
  EXPECT_EQ(icon->color.width, 32);
  EXPECT_EQ(platform::findIcon(list->icon24OfType(1))->color.width, 24);
}

TEST_F(WizardFolderTest, FilesAreReadInNameOrderSoTheLastOfATypeIsAlwaysTheSame) {
  // Written in the reverse of name order, so that the order of creation cannot give the expected
  // result: a.xml is read first, then b.xml replaces its entry for type 3.
  m_folder.write("b.xml", wizardFile(3, "Second"));
  m_folder.write("a.xml", wizardFile(3, "First"));
  m_folder.write("c.XML", wizardFile(4, "Upper-case ending"));
  // The content is a complete wizard, so only the file's ending keeps it off the list.
  m_folder.write("notes.txt", wizardFile(5, "Not a wizard file"));
  auto list = scan();
  EXPECT_EQ(utf8(list->nameOfType(3)), "Second");
  EXPECT_EQ(utf8(list->nameOfType(4)), "Upper-case ending");
  EXPECT_TRUE(list->filePathOfType(5).empty());
}

TEST_F(WizardFolderTest, UnreadableFilesAreSkippedNotListedAsPlainScript) {
  // The type stands before the point where the text breaks off, yet a file that cannot be read to
  // its end must leave no entry for type 3.
  m_folder.write("broken.xml", "<wizard xmlversion=\"0\" wizardtype=\"3\" wizardname=\"unterminated");
  m_folder.write("empty.xml", "");
  m_folder.write("other.xml", "<config><item/></config>");
  // A directory can carry the ending too, so a matching name is not enough to make an entry.
  fs::create_directories(std::string(m_folder.path().c_str()) + "/folder.xml");
  auto list = scan();
  EXPECT_EQ(list->size(), 0u);
  EXPECT_EQ(list->first(), nullptr);
  // An entry that was never filled has type 0, which is also the plain script's type; a failed
  // read that was stored anyway would show up here.
  EXPECT_TRUE(list->filePathOfType(0).empty());
}

// A pipe named like a wizard file is never opened for a read that waits: the scan runs on the
// user-interface thread. Should the scan block all the same, the test opens the pipe's other
// end so that the scan can end, and fails.
TEST_F(WizardFolderTest, APipeNamedLikeAWizardFileIsSkippedWithoutWaiting) {
  // Sorts after the pipe a.xml, so finding it in the list proves that the scan went on past the
  // pipe.
  m_folder.write("b.xml", wizardFile(5, "Kept"));
  const std::string pipe = std::string(m_folder.path().c_str()) + "/a.xml";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  // Runs on a thread of its own so that this one can stop waiting after ten seconds.
  auto scanned = std::async(std::launch::async, [this] { return scan(); });
  const bool ended = scanned.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  // Opening the write end releases a reader blocked in open, and closing it gives that reader an
  // end of file. Without this, get() below would wait forever. It is done only when the scan still
  // hangs, because with no reader this open would itself block.
  if (!ended) ::close(::open(pipe.c_str(), O_WRONLY));
  EXPECT_TRUE(ended) << "the scan waited on the pipe";
  auto list = scanned.get();
  EXPECT_EQ(list->size(), 1u);
  EXPECT_EQ(utf8(list->nameOfType(5)), "Kept");
  // The session's reader refuses the pipe the same way.
  wizardtest::FakeUi ui;
  auto opened = std::async(std::launch::async, [&ui, &pipe] {
    return std::make_unique<WizardSession>(cstring(pipe.c_str()), &ui, cwstring(u"Task"), 0);
  });
  const bool refused = opened.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
  if (!refused) ::close(::open(pipe.c_str(), O_WRONLY));
  EXPECT_TRUE(refused) << "the session waited on the pipe";
  // The session returned by get() is a temporary that ends with this statement, before the ui and
  // the pipe name it was given.
  EXPECT_EQ(opened.get()->getTemplate(), nullptr);
  EXPECT_EQ(wizardtest::takeMessages(), std::vector<std::string>{"Wizard Error: Main node is not closed."});
}

TEST_F(WizardFolderTest, NamesAreUtf8AndCutAt126Characters) {
  // The literal is split after \x9C because a hex escape takes every hex digit that follows, and
  // the b and e of the next word are hex digits.
  const std::string umlaut = "\xC3\x9C" "berwachung \xE2\x82\xAC";  // "Überwachung €"
  m_folder.write("a.xml", wizardFile(1, umlaut, "shortname=\"" + std::string(200, 'x') + "\""));
  m_folder.write("b.xml", wizardFile(2, "bad \xFF\xFE utf-8"));
  auto list = scan();
  EXPECT_EQ(list->nameOfType(1), cwstring(u"\u00DCberwachung \u20AC"));
  EXPECT_EQ(list->shortNameOfType(1).length(), WizardFolder::kMaxNameLength);
  // Bytes that are no UTF-8 read as replacement characters; the wizard is listed.
  EXPECT_EQ(list->nameOfType(2), cwstring(u"bad \uFFFD\uFFFD utf-8"));
  EXPECT_EQ(list->entryOfType(2).type, 2);
}

TEST_F(WizardFolderTest, IconsComeFromPlainFileNamesInTheFolderOnly) {
  // An iconfile of "line" stands for line-32.ico and line-24.ico. Only the first is put here, so
  // the 32-pixel icon is found and the 24-pixel one stays null.
  m_folder.copyIcon("line-32.ico", "line-32.ico");
  m_folder.write("broken-32.ico", "not an icon");
  m_folder.write("a.xml", wizardFile(1, "With icon", "iconfile=\"line\""));
  m_folder.write("b.xml", wizardFile(2, "Missing 24", "iconfile=\"line\""));
  m_folder.write("c.xml", wizardFile(3, "Broken", "iconfile=\"broken\""));
  m_folder.write("d.xml", wizardFile(4, "Outside", "iconfile=\"../ryl_wizard/line\""));
  auto list = scan();
  EXPECT_NE(list->icon32OfType(1), nullptr);
  EXPECT_EQ(list->icon24OfType(1), nullptr);  // no -24 file
  EXPECT_EQ(list->icon32OfType(3), nullptr);
  EXPECT_EQ(list->icon32OfType(4), nullptr);
  EXPECT_EQ(list->icon32OfType(0), nullptr);  // no script icons in this folder
  // An icon that is missing, broken or refused costs a wizard its picture, not its place in the
  // list.
  EXPECT_EQ(list->size(), 4u);
}

TEST_F(WizardFolderTest, TheAlgorithmsLevelAndClassChooseTheWizards) {
  // The version attribute is the lowest level that gets the wizard. At level 2 this one is
  // withheld, while the wizard of type 2, which names no version, is still listed.
  m_folder.write("a.xml", wizardFile(1, "Level 3", "version=\"3\""));
  m_folder.write("b.xml", wizardFile(42, "Motion"));
  m_folder.write("c.xml", wizardFile(2, "Level 0"));
  // The three flags say whether types 1, 42 and 2 are expected in the list for that algorithm.
  struct Case {
    std::uint32_t algorithm;
    bool level3, motion, plain;
  };
  const Case cases[] = {
      {0x000A0000, true, false, true},   // class 0x000A: level 10
      {0x00070002, false, false, true},  // level 2
      {0x000D0000, true, false, true},   // class 0x000D: level 20
      {0xB0C20005, false, true, false},  // the motion class offers only type 42
  };
  for (const Case& c : cases) {
    m_ui.facts.algorithmId = c.algorithm;
    auto list = scan();
    EXPECT_EQ(!list->filePathOfType(1).empty(), c.level3) << std::hex << c.algorithm;
    EXPECT_EQ(!list->filePathOfType(42).empty(), c.motion) << std::hex << c.algorithm;
    EXPECT_EQ(!list->filePathOfType(2).empty(), c.plain) << std::hex << c.algorithm;
  }
}

TEST_F(WizardFolderTest, TheCalibrationWizardNeedsTheCameraCalibrationWhenPoseAndLensAreSet) {
  m_folder.write("a.xml", wizardFile(16, "Calibrated"));
  EXPECT_FALSE(scan()->filePathOfType(16).empty());
  m_ui.tags[65] = 1;
  EXPECT_FALSE(scan()->filePathOfType(16).empty());  // tag 76 missing
  // Only now are both tags set, and the wizard is withheld until the configuration uses the
  // camera's calibration. One tag alone changes nothing.
  m_ui.tags[76] = 2;
  EXPECT_TRUE(scan()->filePathOfType(16).empty());
  m_ui.facts.useCameraCalibration = true;
  EXPECT_FALSE(scan()->filePathOfType(16).empty());
}

TEST(WizardList, AvailableEntriesAreCountedInTypeOrderAndFirstNextWalkAll) {
  WizardList list;
  // Stored out of order on purpose: the list sorts by type, whatever the order of storing.
  for (int type : {9, 2, 5}) {
    WizardListEntry entry;
    entry.type = type;
    list.store(entry);
  }
  list.entryOfType(5);
  // The walk hands out pointers to the list's own entries, so a mark set here is seen by
  // availableAt. With 5 marked, index 0 is type 2, index 1 is type 9 and index 2 is past the end.
  for (WizardListEntry* e = list.first(); e != nullptr; e = list.next()) e->unavailable = e->type == 5 ? 1 : 0;
  ASSERT_NE(list.availableAt(1), nullptr);
  EXPECT_EQ(list.availableAt(1)->type, 9);
  EXPECT_EQ(list.availableAt(0)->type, 2);
  EXPECT_EQ(list.availableAt(2), nullptr);
  EXPECT_EQ(list.availableAt(-1), nullptr);
  EXPECT_EQ(list.next(), nullptr);  // after the end
  std::vector<int> order;
  // first() starts the walk again after it has run out, and the walk includes type 5 although it
  // is marked unavailable.
  for (WizardListEntry* e = list.first(); e != nullptr; e = list.next()) order.push_back(e->type);
  EXPECT_EQ(order, (std::vector<int>{2, 5, 9}));
  list.clear();
  EXPECT_EQ(list.first(), nullptr);
  // Asking for a type that is not stored gives an entry of type 0 rather than a failure.
  EXPECT_EQ(list.entryOfType(2).type, 0);
}

}  // namespace
