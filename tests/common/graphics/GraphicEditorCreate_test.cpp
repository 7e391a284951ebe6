// The task-geometry editor's selection, default shapes, clipboard and deletion: what the pages
// and the property panel hear, the room for new items, the placement of default shapes, the
// offsets of pastes and the guard against deleting items that tasks use.
#include <gtest/gtest.h>

#include <string>

#include "common/graphics/GO_AreaDetector.h"
#include "common/graphics/GO_CounterDisplay.h"
#include "common/graphics/GO_SensitivePolygon.h"
#include "common/graphics/GraphicEditorCallback.h"
#include "platform/modal_fakes.h"
#include "support/editor_host.h"
#include "support/scoped_translations.h"

namespace {

using editortest::CountingCallback;
using editortest::EditorHost;

// Builds the script text of a right triangle with corners (x, y), (x + 30, y) and (x + 30, y +
// 20). Point 0 is (x, y) itself, which lets the paste tests read an offset straight from
// `point(0)`. The trailing newline lets calls be concatenated into one script.
std::string field(int id, int x, int y) {
  const auto n = [](int v) { return std::to_string(v); };
  return "Field #" + n(id) + " := { Point(" + n(x) + ", " + n(y) + ") Point(" + n(x + 30) + ", " + n(y) + ") Point(" +
         n(x + 30) + ", " + n(y + 20) + ") };\n";
}

TEST(GraphicEditorCreateTest, SelectionIsReportedToThePanel) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(field(1, 20, 20) + field(2, 100, 20)));
  ASSERT_TRUE(e.editor().selectOverlay(overlaykind::Field, 2));
  ASSERT_FALSE(e.panelMessages.empty());
  // The second value packs the id into the upper 16 bits above a low word of 1, so id 2 arrives as
  // 0x20001. Clearing the selection sends a plain 0 there.
  EXPECT_EQ(e.panelMessages.back(), (std::pair<WPARAM, LPARAM>{1, (2 << 16) | 1}));
  EXPECT_EQ(e.editor().getSelectedId(overlaykind::Field), 2u);
  // The query is per kind: with a field selected, asking for a line gives 0. Kind 0, used further
  // down, matches a selection of whatever kind.
  EXPECT_EQ(e.editor().getSelectedId(overlaykind::Line), 0u);
  // An id that no overlay has leaves the selection; id 0 clears it and reports 0.
  EXPECT_FALSE(e.editor().selectOverlay(overlaykind::Field, 7));
  EXPECT_EQ(e.editor().getSelectedId(0), 2u);
  EXPECT_TRUE(e.editor().selectOverlay(overlaykind::Field, 0));
  EXPECT_EQ(e.panelMessages.back(), (std::pair<WPARAM, LPARAM>{1, 0}));
  EXPECT_EQ(e.editor().selectedOverlay(), nullptr);
}

TEST(GraphicEditorCreateTest, NodeInReachWinsOverAContainingField) {
  EditorHost e;
  ASSERT_TRUE(e.setScript("Field #1 := { Point(10, 10) Point(200, 10) Point(200, 200) Point(10, 200) };\n"
                          "Line #1 := { Point(50, 50) Point(150, 50) };\n"));
  // This point lies inside the field's square as well as one unit below the line at y = 50, so
  // both overlays qualify and the line has to win.
  const PointF nearLine{100, 51};
  EXPECT_EQ(e.editor().hitOverlay(&nearLine, 0), e.overlay(overlaykind::Line, 1));
  // Seventy units from the line, this point is out of its reach, and the field around it is hit.
  const PointF inField{100, 120};
  EXPECT_EQ(e.editor().hitOverlay(&inField, 0), e.overlay(overlaykind::Field, 1));
}

TEST(GraphicEditorCreateTest, DefaultShapesLandFourApartAndNotifyThePage) {
  EditorHost e;
  CountingCallback page;
  e.editor().setCallback(&page);
  GraphicObject* first = e.editor().createField();
  GraphicObject* second = e.editor().createField();
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The casts are unchecked and rely on `createField` returning a `GO_AreaDetector`. Centroids are
  // compared because they give the placement without depending on the default shape's size.
  const PointF a = static_cast<GO_AreaDetector*>(first)->centroid();
  const PointF b = static_cast<GO_AreaDetector*>(second)->centroid();
  // The first shape is centred on the default 320 x 240 image. The second finds that spot taken
  // and moves by 4 in both directions, to (164, 124).
  EXPECT_EQ(a.X, 160);
  EXPECT_EQ(a.Y, 120);
  EXPECT_EQ(b.X - a.X, 4);
  EXPECT_EQ(b.Y - a.Y, 4);
  EXPECT_EQ(page.notified, 2);
  // Creating a shape also selects it, so the newest one is the selection.
  EXPECT_EQ(e.editor().selectedOverlay(), second);
  EXPECT_EQ(e.document().geometryCount(), 2);
  EXPECT_TRUE(e.editor().createLine());
  EXPECT_TRUE(e.editor().createRoute());
  EXPECT_EQ(e.document().geometryCount(), 4);
  EXPECT_TRUE(e.editor().createCrowdField());
  EXPECT_TRUE(e.editor().createMask());
  // Crowd fields and masks belong to the configuration.
  EXPECT_EQ(e.document().geometryCount(), 4);
}

TEST(GraphicEditorCreateTest, TheRoomForNewItemsIsSharedAndCounted) {
  EditorHost e(1280, 960, 640, 480);
  std::string text;
  // Sixteen triangles 30 wide, placed 38 apart, do not overlap, and the last one ends at x = 610,
  // inside the 640 wide image. Ids start at 1.
  for (int i = 0; i < 16; ++i) text += field(i + 1, 10 + 38 * (i % 16), 10 + 30 * (i % 4));
  ASSERT_TRUE(e.setScript(text));
  ASSERT_EQ(e.overlayCount(), 16);
  const FreeCounts room = e.editor().getFreeCounts();
  EXPECT_EQ(room.geometry, 0);
  // The script holds only fields, yet there is no room for lines either: fields, lines and routes
  // draw on the same 16 places.
  EXPECT_EQ(room.lines, 0);
  EXPECT_EQ(room.crowdFields, 3);
  EXPECT_EQ(e.editor().createField(), nullptr);
  EXPECT_FALSE(e.editor().createLine());
  EXPECT_FALSE(e.editor().createRoute());
  // Paste does nothing at all.
  e.editor().selectOverlay(overlaykind::Field, 1);
  // The copy fills the clipboard first, so it is the lack of room that stops the paste below and
  // not an empty clipboard.
  e.editor().copy();
  // Taken before the paste, to show that a refused paste does not report a configuration change to
  // the owner either.
  const int changes = e.owner().configChanges;
  e.editor().paste();
  EXPECT_EQ(e.overlayCount(), 16);
  EXPECT_EQ(e.owner().configChanges, changes);
  // Crowd fields and masks have their own limits.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(e.editor().createCrowdField());
  // The fourth one fails, in line with the 3 that `getFreeCounts` reported, although the geometry
  // was full all along.
  EXPECT_FALSE(e.editor().createCrowdField());
}

TEST(GraphicEditorCreateTest, PastesStepFiveUnitsAndAfterADeletionStartAtTheCopy) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(field(1, 20, 20)));
  e.editor().selectOverlay(overlaykind::Field, 1);
  e.editor().copy();
  e.editor().paste();
  e.editor().paste();
  ASSERT_EQ(e.overlayCount(), 3);
  // Each paste adds another 5 to the copied position: 20 + 5 = 25 for the first and 20 + 10 = 30
  // for the second. The new fields take the next free ids, 2 and 3.
  EXPECT_EQ(e.overlay(overlaykind::Field, 2)->point(0).X, 25);
  EXPECT_EQ(e.overlay(overlaykind::Field, 3)->point(0).X, 30);
  EXPECT_EQ(e.document().geometryCount(), 3);
  e.editor().selectOverlay(overlaykind::Field, 3);
  // Deleting works as a cut: the field goes to the clipboard and the step returns to 0. Its id 3
  // becomes free, so the next paste gets it again, at x = 30 and not 35.
  e.editor().deleteSelected();
  EXPECT_EQ(e.editor().pasteStep(), 0);
  e.editor().paste();
  // The clipboard now holds the cut overlay, pasted where it was.
  EXPECT_EQ(e.overlay(overlaykind::Field, 3)->point(0).X, 30);
}

TEST(GraphicEditorCreateTest, CopySkipsCounters) {
  EditorHost e;
  // The counter counts an event, so the script has to declare that event before it.
  ASSERT_TRUE(e.setScript("external Event #1 := Appeared;\n"
                          "Counter #1 := { Event #1 within (0, 1000) Text(\"In:\") TopLeft(200, 20) };\n"));
  ASSERT_NE(e.overlay(overlaykind::Counter, 1), nullptr);
  e.editor().selectOverlay(overlaykind::Counter, 1);
  // Character 3 is what Ctrl+C sends, and 0x16 below is Ctrl+V. Going through the window message
  // covers the keyboard path as well as the copy itself.
  e.send(WM_CHAR, 0, 0, 3);
  EXPECT_EQ(e.editor().clipboard(), nullptr);
  e.send(WM_CHAR, 0, 0, 0x16);
  EXPECT_EQ(e.overlayCount(), 1);
}

TEST(GraphicEditorCreateTest, AnItemInUseIsKeptWithTheNamesOfItsTasks) {
  EditorHost e;
  const std::string uses = "external Event #1 := { EnteredField #1 };\n";
  std::string text = field(1, 20, 20) + editortest::taskScript("", uses, 1) +
                     editortest::taskScript("", "external Event #2 := Appeared;\n", 2) +
                     editortest::taskScript("", "external Event #3 := { LeftField #1 };\n", 3);
  ASSERT_TRUE(e.setScript(text));
  // One bit per task, starting at bit 0: tasks 1 and 3 refer to the field, giving 1 + 4 = 5. Task
  // 2 has an event without a field and adds nothing.
  ASSERT_EQ(e.overlay(overlaykind::Field, 1)->usage(), 5u);
  platform::FakeHostWindow panel(100, 100);
  e.owner().panel = panel.handle();
  platform::resetModalFakes();
  // The fake shows a box only while an answer is queued. One answer therefore serves exactly the
  // first deletion, and the reset further down leaves none for the second.
  platform::queueMessageBoxAnswer(IDOK);
  CountingCallback page;
  e.editor().setCallback(&page);
  e.editor().selectOverlay(overlaykind::Field, 1);
  e.editor().deleteSelected();
  const std::vector<platform::MessageBoxRecord> boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  // Every task name is quoted and ends with its own newline. Together with the two newlines of the
  // message text, that makes three before the last sentence.
  EXPECT_EQ(boxes[0].text, u"The selected item is used by the following tasks:\n\"Task 1\"\n\"Task 3\"\n\n\nDelete the tasks first.");
  EXPECT_EQ(boxes[0].caption, u"Note");
  EXPECT_NE(e.overlay(overlaykind::Field, 1), nullptr);
  EXPECT_EQ(e.editor().getSelectedId(overlaykind::Field), 1u);
  // The callback was attached before the selection, so this single notification covers the
  // selection and the refused deletion together.
  EXPECT_EQ(page.notified, 1);
  // A box that cannot be shown ends the deletion without a word.
  platform::resetModalFakes();
  e.editor().deleteSelected();
  EXPECT_EQ(page.notified, 1);
  // The fake window is destroyed before the host, being declared after it, so the owner must not
  // keep its handle.
  e.owner().panel = nullptr;
}

TEST(GraphicEditorCreateTest, ATranslationIsNeverAFormat) {
  // The translation has more placeholders than the message has values. Passed to a printf-style
  // call, `%n`, the second `%s` and `%d` would each take an argument that was never given.
  ryl_test::ScopedTranslations menu(
      {{"Menu", "The selected item is used by the following tasks:\n%s\n\nDelete the tasks first.",
        "%n Aufgaben: %s und %s %d"}});
  ASSERT_TRUE(menu.loaded);
  EditorHost e;
  ASSERT_TRUE(e.setScript(field(1, 20, 20) + editortest::taskScript("", "external Event #1 := { EnteredField #1 };\n")));
  platform::FakeHostWindow panel(100, 100);
  e.owner().panel = panel.handle();
  platform::resetModalFakes();
  platform::queueMessageBoxAnswer(IDOK);
  e.editor().selectOverlay(overlaykind::Field, 1);
  e.editor().deleteSelected();
  ASSERT_EQ(platform::messageBoxRecords().size(), 1u);
  // Only the first `%s` is replaced, by the list of names with its newline. The rest of the
  // translation appears literally.
  EXPECT_EQ(platform::messageBoxRecords()[0].text, u"%n Aufgaben: \"Task 1\"\n und %s %d");
  e.owner().panel = nullptr;
}

TEST(GraphicEditorCreateTest, MaskModeDeletesWithoutAskingAndKeepsNothing) {
  EditorHost e;
  ASSERT_TRUE(e.editor().createMask());
  e.editor().setMaskEditMode(true);
  // There is no select call because the new mask is already selected. No box answer is queued
  // either, so a deletion that asked first would leave the mask in place.
  e.editor().deleteSelected();
  EXPECT_EQ(e.overlayCount(), 0);
  // Unlike the deletion of a field, which leaves it ready to paste, deleting in mask mode does not
  // touch the clipboard.
  EXPECT_EQ(e.editor().clipboard(), nullptr);
  EXPECT_EQ(e.editor().selectedOverlay(), nullptr);
}

TEST(GraphicEditorCreateTest, RemoveCallbackDetachesOnlyTheOneGiven) {
  EditorHost e;
  CountingCallback first;
  CountingCallback other;
  e.editor().setCallback(&first);
  // Removal compares the pointer with the attached callback. A page that closes late therefore
  // cannot detach the page that took its place.
  e.editor().removeCallback(&other);
  EXPECT_EQ(first.detached, 0);
  EXPECT_EQ(e.editor().callback(), &first);
  e.editor().removeCallback(&first);
  EXPECT_EQ(first.detached, 1);
  EXPECT_EQ(e.editor().callback(), nullptr);
}

// Counts the changes it hears. Attaching and releasing come from the base class, which keeps the
// link to the editor.
class Page : public GraphicEditorCallback {
 public:
  void geometryChanged() override { ++changes; }
  int changes = 0;
};

TEST(GraphicEditorCreateTest, AWizardPageHearsWhileAttached) {
  EditorHost e;
  Page page;
  page.attach(&e.editor());
  EXPECT_TRUE(e.editor().createLine());
  EXPECT_EQ(page.changes, 1);
  // Releasing clears the editor's pointer too, so the line created afterwards leaves the count at
  // 1.
  page.release();
  EXPECT_EQ(e.editor().callback(), nullptr);
  EXPECT_TRUE(e.editor().createLine());
  EXPECT_EQ(page.changes, 1);
  // The editor going detaches a page still attached.
  auto editor = std::make_unique<GraphicEditor>();
  page.attach(editor.get());
  // The editor is destroyed first and has to clear the page's link, or the page would keep a
  // pointer to a deleted editor.
  editor.reset();
  EXPECT_EQ(page.attachedEditor(), nullptr);
}

TEST(GraphicEditorCreateTest, PlacementEndsOnATinyOrCrowdedCanvas) {
  for (int size : {40, 60}) {
    EditorHost e(size * 2, size * 2, size, size);
    // The call comes first in the condition, so it runs all 20 times, but only the first three
    // have to succeed. Later attempts just have to return, even with no free spot left to find.
    for (int i = 0; i < 20; ++i) EXPECT_TRUE(e.editor().createCrowdField() || i >= 3) << size;
    for (int i = 0; i < 20; ++i) e.editor().createMask();
    // Of the 20 attempts at each kind, 3 crowd fields and 16 masks remain, on both canvas sizes.
    EXPECT_EQ(e.overlayCount(), 3 + 16);
  }
}

}  // namespace
