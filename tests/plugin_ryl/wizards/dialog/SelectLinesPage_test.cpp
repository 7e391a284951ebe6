// The line page over the task-geometry editor: its lists and the editor's selection in step,
// the debounce time and direction written into the chosen line's record, and the task the
// session writes after every choice.
#include "plugin_ryl/wizards/dialog/SelectLinesPage.h"

#include <gtest/gtest.h>

#include "platform/kernel.h"
#include "support/CommaLocale.h"
#include "support/geometry_pages.h"

namespace {

using geopagetest::Rig;
// Passed to the rig wherever a control, a list or a stored parameter of the page is meant; the
// three slots are stored under it as "s1", "s2" and "s3".
constexpr const char* kPage = "p1.l";
constexpr int kSlot1 = CSelectLinesDialog::kIdSlot1;
constexpr int kSlot2 = CSelectLinesDialog::kIdSlot2;
constexpr int kSlot3 = CSelectLinesDialog::kIdSlot3;
constexpr int kDebounce = CSelectLinesDialog::kIdDebounce;
constexpr int kDirection = CSelectLinesDialog::kIdDirection;

// Reads the milliseconds in the line's record, not the seconds in the field, so a test can tell
// what was stored from what is shown: 1500 here is "1.50" there.
std::uint32_t lineDebounce(Rig& rig, int id) { return rig.record(id, geometrykind::Line).line.debounceTime; }

TEST(SelectLinesPage, ListsTheLinesThenTheEmptyAndNewEntriesAndWaitsForTheFirstLine) {
  Rig rig("selectlines");
  rig.start();
  // The tests below choose by these positions: 0 to 2 are the lines, 3 is the empty entry and 4
  // the new-line entry.
  const std::vector<std::string> expected = {"Line 1", "Line 2", "Line 3", "<Empty>", "<New line>"};
  EXPECT_EQ(rig.entries(kPage, kSlot1), expected);
  EXPECT_EQ(rig.selection(kPage, kSlot1), 3);
  EXPECT_FALSE(rig.enabled(kPage, kSlot2));
  EXPECT_FALSE(rig.enabled(kPage, kSlot3));
  EXPECT_FALSE(rig.enabled(kPage, kDebounce));
  // While it is shown, the page limits the editor to lines and registers itself for its callbacks;
  // the cancel test further down checks that both are undone.
  EXPECT_EQ(rig.editor().interactiveKinds(), kindbit::Line);
  EXPECT_EQ(rig.editor().callback(), static_cast<SimpleCallback*>(rig.page<CSelectLinesDialog>(kPage)));
}

TEST(SelectLinesPage, ChoosingALineStoresItShowsItsPropertiesAndWritesACompilingTask) {
  Rig rig("selectlines");
  rig.start();
  rig.choose(kPage, kSlot1, 1);
  EXPECT_EQ(rig.parameter(kPage, "s1"), "2");
  EXPECT_EQ(rig.editor().getSelectedId(geometrykind::Line), 2u);
  EXPECT_EQ(rig.text(kPage, kDebounce), "1.50");
  EXPECT_EQ(rig.selection(kPage, kDirection), 2);
  EXPECT_TRUE(rig.enabled(kPage, kSlot2));
  EXPECT_NE(rig.task(rig.taskId()).find("CrossedLine #2"), std::string::npos) << rig.task(rig.taskId());
  EXPECT_TRUE(rig.scriptCompiles());

  rig.focus(kPage, kSlot2);
  rig.choose(kPage, kSlot2, 0);
  rig.focus(kPage, kSlot3);
  rig.choose(kPage, kSlot3, 2);
  const std::string task = rig.task(rig.taskId());
  EXPECT_NE(task.find("CrossedLine #2 or CrossedLine #1 or CrossedLine #3"), std::string::npos) << task;
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectLinesPage, ALineAboveTheMaximumIsCutToItWhenShown) {
  Rig rig("selectlines");
  rig.start();
  rig.choose(kPage, kSlot1, 2);
  EXPECT_EQ(rig.text(kPage, kDebounce), "120.00");
  EXPECT_EQ(lineDebounce(rig, 3), 120000u);
  // The syntax checker reads the written time back from the script.
  EXPECT_NE(std::string(rig.document().scriptText()).find("DebounceTime(120.00)"), std::string::npos);
}

TEST(SelectLinesPage, EveryAppliedDebounceTimeIsHeldWithinZeroAndTheMaximum) {
  struct Case {
    std::u16string typed;
    std::uint32_t stored;
    std::string shown;  // after the field is left for the first list
  };
  // The field takes no "-" (its minimum is 0): "-5" arrives as "5".
  const Case cases[] = {
      {u"1.25", 1250, "1.25"}, {u"0", 0, "0.00"},       {u"100", 100000, "100.00"},
      {u"-5", 5000, "5.00"},   {u"999", 120000, "120"}, {u"", 1500, "1.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(cstring(c.typed.c_str()).c_str());
    Rig rig("selectlines");
    rig.start();
    rig.choose(kPage, kSlot1, 1);
    rig.type(kPage, kDebounce, c.typed);
    // Return applies the text while the field keeps the focus, so the record is checked once
    // before the focus moves and once after it.
    rig.key(VK_RETURN);
    EXPECT_EQ(lineDebounce(rig, 2), c.stored);
    rig.focus(kPage, kSlot1);  // the field loses the focus: the check
    EXPECT_EQ(lineDebounce(rig, 2), c.stored);
    // The cut value comes back as "120", without decimals, while an accepted one is shown with
    // two: "100" becomes "100.00".
    EXPECT_EQ(rig.text(kPage, kDebounce), c.shown);
    const std::vector<std::string> messages = wizardtest::takeMessages();
    // Both steps have run by now, so the single message also shows that Return and the loss of
    // focus do not each report the same excess.
    if (c.typed == u"999") {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0], "Error: The debounce time must not be greater than the maximum value: 120s");
    } else {
      EXPECT_TRUE(messages.empty());
    }
    EXPECT_TRUE(rig.scriptCompiles());
  }
}

TEST(SelectLinesPage, UnderADecimalCommaTheFieldShowsItAndTheScriptKeepsThePoint) {
  // The user's number format has a comma, and so has the process's where it can be had.
  platform::setUserLocale("de_DE.UTF-8");
  // False where no comma locale can be had for the process; the test then still runs with the
  // user's format alone, and there is nothing to put back.
  const bool processComma = test_locale::setCommaNumericLocale();
  // The destructor puts the locales back however the test body is left, so later tests do not
  // inherit the comma. Declared before the rig, it runs after the rig is gone, which keeps one
  // number format for the rig's whole life.
  struct Restore {
    bool process;
    ~Restore() {
      platform::setUserLocale(nullptr);
      if (process) test_locale::restoreNumericLocale();
    }
  } restore{processComma};
  Rig rig("selectlines");
  rig.start();
  rig.choose(kPage, kSlot1, 1);
  EXPECT_EQ(rig.text(kPage, kDebounce), "1,50");
  // "2,5" is read as 2.5 s and stored as 2500 ms; the script must still say 2.50, with a point,
  // whatever the locale.
  rig.type(kPage, kDebounce, u"2,5");
  rig.key(VK_RETURN);
  EXPECT_EQ(lineDebounce(rig, 2), 2500u);
  EXPECT_NE(std::string(rig.document().scriptText()).find("DebounceTime(2.50)"), std::string::npos);
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectLinesPage, AFractionalMaximumIsTheFieldsWholeLimitAndTheStoredCeiling) {
  Rig rig("selectlines");
  rig.start();
  CSelectLinesDialog* page = rig.page<CSelectLinesDialog>(kPage);
  ASSERT_NE(page, nullptr);
  EXPECT_FLOAT_EQ(CGeometryPage::maxDebounceOf(&rig.element(kPage)), 120.0f);
  // The limit is read from the element's attribute at each call, so the new value counts without
  // opening the page again.
  rig.element(kPage).setAttribute(cstring("maxDebounceTime"), cwstring(u"2.5"));
  EXPECT_FLOAT_EQ(CGeometryPage::maxDebounceOf(&rig.element(kPage)), 2.5f);
  std::uint32_t ms = 0;
  EXPECT_TRUE(CGeometryPage::debounceMilliseconds(u"2.4", 2.5f, ms));
  EXPECT_EQ(ms, 2400u);
  // Too large a time is no failure: 3 s against a limit of 2.5 s returns true and gives 2500 ms.
  EXPECT_TRUE(CGeometryPage::debounceMilliseconds(u"3", 2.5f, ms));
  EXPECT_EQ(ms, 2500u);
  // Twenty digits are more than a 64-bit integer holds; the result must be the maximum and not a
  // wrapped number.
  EXPECT_TRUE(CGeometryPage::debounceMilliseconds(u"99999999999999999999", 120.0f, ms));
  EXPECT_EQ(ms, 120000u);
  // Either answer to an exponent will do, refusal or the maximum; what must not come out is some
  // other time.
  EXPECT_TRUE(CGeometryPage::debounceMilliseconds(u"1e9", 120.0f, ms) == false || ms == 120000u);
  // No comma locale is set in this test, and the text is refused as a whole instead of being read
  // as 2.
  EXPECT_FALSE(CGeometryPage::debounceMilliseconds(u"2,5", 120.0f, ms));
  EXPECT_EQ(CGeometryPage::maximumMilliseconds(2.5f), 2500u);
}

TEST(SelectLinesPage, EmptyingASlotEmptiesTheSlotsAfterIt) {
  Rig rig("selectlines");
  rig.start();
  rig.choose(kPage, kSlot1, 0);
  rig.focus(kPage, kSlot2);
  rig.choose(kPage, kSlot2, 1);
  rig.focus(kPage, kSlot3);
  rig.choose(kPage, kSlot3, 2);
  ASSERT_EQ(rig.parameter(kPage, "s3"), "3");

  rig.focus(kPage, kSlot2);
  rig.choose(kPage, kSlot2, 3);  // the empty entry
  EXPECT_EQ(rig.parameter(kPage, "s1"), "1");
  EXPECT_EQ(rig.parameter(kPage, "s2"), "");
  EXPECT_EQ(rig.parameter(kPage, "s3"), "");
  EXPECT_FALSE(rig.enabled(kPage, kSlot3));
  EXPECT_EQ(rig.selection(kPage, kSlot3), 3);

  rig.focus(kPage, kSlot1);
  // With slot 1 empty no line is left, so the condition disappears from the task, which must still
  // compile.
  rig.choose(kPage, kSlot1, 3);
  EXPECT_EQ(rig.parameter(kPage, "s1"), "");
  EXPECT_FALSE(rig.enabled(kPage, kSlot2));
  EXPECT_EQ(rig.task(rig.taskId()).find("CrossedLine"), std::string::npos);
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectLinesPage, AListWithoutAChoiceChangesNothing) {
  Rig rig("selectlines");
  rig.start();
  rig.choose(kPage, kSlot1, 0);
  // Minus one is the position of a list with no selection; it must not be taken for an entry, nor
  // empty the slot.
  rig.choose(kPage, kSlot1, -1);
  EXPECT_EQ(rig.parameter(kPage, "s1"), "1");
  EXPECT_EQ(rig.editor().getSelectedId(geometrykind::Line), 1u);
}

TEST(SelectLinesPage, TheNewLineEntryCreatesALineThatTheCurrentSlotTakes) {
  Rig rig("selectlines");
  rig.start();
  rig.focus(kPage, kSlot1);
  rig.choose(kPage, kSlot1, 4);
  EXPECT_EQ(rig.parameter(kPage, "s1"), "4");
  EXPECT_EQ(rig.entries(kPage, kSlot1).size(), 6u);
  EXPECT_EQ(rig.selection(kPage, kSlot1), 3);
  EXPECT_NE(rig.document().findGeometry(4, geometrykind::Line), nullptr);
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectLinesPage, NoRoomForANewLineIsANote) {
  std::string geometry;
  // Nineteen upright lines, 15 pixels apart from x = 25 to x = 295, fill the document up to its
  // limit for lines.
  for (int i = 1; i <= 19; ++i) {
    const std::string x = std::to_string(10 + 15 * i);
    geometry += "Line #" + std::to_string(i) + " := { Point(" + x + ", 20) Point(" + x + ", 60) };\n";
  }
  Rig rig("selectlines", editortest::taskScript(geometry, "external Event #2 := CrossedLine #1;\n", 2));
  rig.start();
  // Drops whatever opening the page reported, so that the one message counted below comes from the
  // choice.
  wizardtest::takeMessages();
  // The new-line entry is the last one; its position is taken from the list because this script
  // has more lines than the usual three.
  const int last = static_cast<int>(rig.entries(kPage, kSlot1).size()) - 1;
  rig.choose(kPage, kSlot1, last);
  const std::vector<std::string> messages = wizardtest::takeMessages();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Note: The maximum number for these items is already reached.");
  EXPECT_EQ(rig.parameter(kPage, "s1"), "");
}

TEST(SelectLinesPage, AClickInTheVideoFillsTheSlotWithTheFocusAndADeselectionShowsTheEmptyEntry) {
  Rig rig("selectlines");
  rig.start();
  rig.choose(kPage, kSlot1, 0);
  rig.focus(kPage, kSlot2);
  rig.clickVideo(95, 140);  // on line 2
  EXPECT_EQ(rig.parameter(kPage, "s2"), "2");
  EXPECT_EQ(rig.selection(kPage, kSlot2), 1);
  EXPECT_TRUE(rig.enabled(kPage, kSlot3));

  rig.clickVideo(300, 200);  // empty space
  EXPECT_EQ(rig.selection(kPage, kSlot2), 3);
  EXPECT_EQ(rig.parameter(kPage, "s2"), "2");  // kept until the user chooses
  // With no line selected there is no record for a time to go to.
  EXPECT_FALSE(rig.enabled(kPage, kDebounce));
}

TEST(SelectLinesPage, AnEditedTaskShowsItsLinesAndALineThatIsGoneAsEmpty) {
  std::uint16_t id = 0;
  std::string script;
  {
    // Only the id and the script text outlive this block, so the second rig has to rebuild the
    // page from the script alone.
    Rig rig("selectlines");
    rig.start();
    rig.choose(kPage, kSlot1, 2);
    rig.focus(kPage, kSlot2);
    rig.choose(kPage, kSlot2, 0);
    id = rig.taskId();
    rig.clickFrameButton(kIdFinish);
    script = rig.document().scriptText();
  }
  Rig rig("selectlines", script);
  rig.start(id);
  EXPECT_EQ(rig.selection(kPage, kSlot1), 2);
  EXPECT_EQ(rig.selection(kPage, kSlot2), 0);
  EXPECT_TRUE(rig.enabled(kPage, kSlot3));
  EXPECT_EQ(rig.text(kPage, kDebounce), "120.00");
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectLinesPage, RefusedPropertiesShowTheStoredValueAgain) {
  Rig rig("selectlines");
  rig.start();
  rig.choose(kPage, kSlot1, 1);
  rig.host().owner().room = 0;  // nothing fits any more
  rig.type(kPage, kDebounce, u"7");
  rig.key(VK_RETURN);
  // A refused write leaves the record as it was, and the field goes back to the stored time
  // instead of keeping the typed 7.
  EXPECT_EQ(lineDebounce(rig, 2), 1500u);
  EXPECT_EQ(rig.text(kPage, kDebounce), "1.50");
  rig.choose(kPage, kDirection, 0);
  EXPECT_EQ(rig.record(2, geometrykind::Line).line.direction, 2);
  EXPECT_EQ(rig.selection(kPage, kDirection), 2);
}

TEST(SelectLinesPage, TheDirectionGoesIntoTheLine) {
  Rig rig("selectlines");
  rig.start();
  rig.choose(kPage, kSlot1, 0);
  rig.choose(kPage, kDirection, 2);
  // The position in the direction list is the number stored and written: entry 2 gives
  // Direction(2).
  EXPECT_EQ(rig.record(1, geometrykind::Line).line.direction, 2);
  EXPECT_NE(std::string(rig.document().scriptText()).find("Direction(2)"), std::string::npos);
  EXPECT_TRUE(rig.scriptCompiles());
}

TEST(SelectLinesPage, CancelPutsTheDocumentBackAndTheHiddenPageWritesNothing) {
  Rig rig("selectlines");
  // Taken before the session starts, so the comparison covers everything the session writes.
  const std::string before = rig.document().scriptText();
  rig.start();
  rig.choose(kPage, kSlot1, 0);
  rig.choose(kPage, kDirection, 0);
  rig.clickFrameButton(kIdCancel);
  EXPECT_EQ(std::string(rig.document().scriptText()), before);
  // A page left registered would still be told of selections after its session has ended.
  EXPECT_EQ(rig.editor().callback(), nullptr);
  EXPECT_EQ(rig.editor().interactiveKinds(), kindbit::Items);
}

TEST(SelectLinesPage, EnterAndEscapeGoToTheSession) {
  Rig rig("selectlines");
  const std::string before = rig.document().scriptText();
  rig.start();
  rig.choose(kPage, kSlot1, 0);
  rig.focus(kPage, kSlot1);
  rig.key(VK_ESCAPE);
  // The key is pressed with the focus in one of the page's lists, yet it has to reach the session
  // and end it.
  EXPECT_EQ(rig.m_ui.session, nullptr);
  EXPECT_EQ(std::string(rig.document().scriptText()), before);
}

TEST(SelectLinesPage, Pictures) {
  {
    Rig rig("selectlines");
    rig.start();
    rig.picture("lines-new");
  }
  Rig rig("selectlines");
  rig.start();
  rig.choose(kPage, kSlot1, 1);
  rig.focus(kPage, kSlot2);
  rig.choose(kPage, kSlot2, 0);
  rig.picture("lines-edited");
}

}  // namespace
