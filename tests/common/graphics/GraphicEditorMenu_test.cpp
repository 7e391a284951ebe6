// The task editor's context menu, checked as the menu tree that was shown: entries by the
// selection, the pointer, the room left, the edition and the page. In the rendering below "~"
// marks a greyed entry, "*" a checked one, "|" a separator and "Name[...]" a submenu.
#include <gtest/gtest.h>

#include <string>

#include "common/graphics/DisplayPlaneOptions.h"
#include "platform/menus/menus.h"
#include "support/editor_host.h"

namespace {

using editortest::EditorHost;

std::string utf8(const std::u16string& text) { return std::string(text.begin(), text.end()); }

std::string render(const std::vector<platform::MenuItemRecord>& items) {
  std::string out;
  for (const platform::MenuItemRecord& item : items) {
    if (!out.empty()) out += ",";
    if ((item.flags & MF_SEPARATOR) != 0) {
      out += "|";
      continue;
    }
    if ((item.flags & MF_GRAYED) != 0) out += "~";
    if ((item.flags & MF_CHECKED) != 0) out += "*";
    out += utf8(item.text);
    if ((item.flags & MF_POPUP) != 0) out += "[" + render(item.popup) + "]";
  }
  return out;
}

// The menu that a right press at the point shows.
std::string menuAt(EditorHost& e, float x, float y) {
  platform::resetMenuFake();
  e.send(WM_RBUTTONDOWN, x, y);
  const std::vector<platform::MenuRequest> shown = platform::menuRequests();
  return shown.size() == 1 ? render(shown[0].items) : "(" + std::to_string(shown.size()) + " menus)";
}

const std::string kShow = "Show[*Sensitive Area,Object Outlines,Object Bounding Boxes,*Items,Trajectories,Class Flag]";
const std::string kAdvanced = "Advanced[Ryl Task Editor]";
const std::string kField = "Field #1 := { Point(100, 100) Point(160, 100) Point(160, 150) Point(100, 150) };\n";

TEST(GraphicEditorMenuTest, EmptyGroundOffersTheCreationEntries) {
  EditorHost e;
  EXPECT_EQ(menuAt(e, 30, 30), "Create Field,Create Line,Create Route,|," + kShow + "," + kAdvanced);
}

TEST(GraphicEditorMenuTest, ASelectedFieldOffersItsNodesAndTheCreateSubmenu) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kField));
  e.editor().selectOverlay(overlaykind::Field, 1);
  // On an edge: a node can go in; no node is active to delete.
  EXPECT_EQ(menuAt(e, 130, 100),
            "Cut,Copy,Insert Node,~Delete Node,|,Create[Field,Line,Route]," + kShow + "," + kAdvanced);
  // A line offers no node editing: the creation entries instead.
  ASSERT_TRUE(e.editor().createLine());
  EXPECT_EQ(menuAt(e, 300, 230), "Cut,Copy,Create Field,Create Line,Create Route,|," + kShow + "," + kAdvanced);
}

TEST(GraphicEditorMenuTest, WithItemsHiddenTheSelectionIsNotLookedAt) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kField));
  e.editor().selectOverlay(overlaykind::Field, 1);
  e.canvas().setMode(0x100);
  EXPECT_EQ(menuAt(e, 130, 100),
            "Create Field,Create Line,Create Route,|,Show[*Sensitive Area,Object Outlines,Object Bounding Boxes,"
            "Items,Trajectories,Class Flag]," + kAdvanced);
}

TEST(GraphicEditorMenuTest, CrowdFieldEditingOffersOnlyCrowdFields) {
  EditorHost e;
  e.editor().setEditKinds(kindbit::CrowdField);
  EXPECT_EQ(menuAt(e, 30, 30), "Create Crowd Field,|," + kShow + "," + kAdvanced);
  ASSERT_TRUE(e.editor().createCrowdField());
  EXPECT_EQ(menuAt(e, 135, 95), "Insert Node,~Delete Node,|,Create[Crowd Field]," + kShow + "," + kAdvanced);
}

TEST(GraphicEditorMenuTest, PasteIsGreyedWithoutRoom) {
  EditorHost e;
  ASSERT_TRUE(e.setScript(kField));
  e.editor().selectOverlay(overlaykind::Field, 1);
  e.editor().copy();
  e.editor().selectOverlay(overlaykind::Field, 0);
  EXPECT_EQ(menuAt(e, 30, 30), "Paste,|,Create Field,Create Line,Create Route,|," + kShow + "," + kAdvanced);
  e.owner().room = static_cast<std::uint32_t>(e.document().getStoredScriptSize(0)) + 100;
  EXPECT_EQ(menuAt(e, 30, 30), "~Paste,|,~Create Field,~Create Line,~Create Route,|," + kShow + "," + kAdvanced);
}

TEST(GraphicEditorMenuTest, TheSearchPluginShowsOnlyShowAndAdvanced) {
  EditorHost e(640, 480, 320, 240, editortest::kSearchPlugin);
  EXPECT_EQ(menuAt(e, 30, 30),
            "Show[Object Outlines,Object Bounding Boxes,*Items,Trajectories,Class Flag]," + kAdvanced);
}

TEST(GraphicEditorMenuTest, DiagnosticEntriesFollowTheLogLevelAndTheAdvancedMenuThePage) {
  EditorHost e(640, 480, 320, 240, editortest::kNormalisedEdition);
  e.owner().logLevel = 1;
  e.command(kCmdViewOriginalData);
  EXPECT_EQ(menuAt(e, 30, 30),
            "Create Field,Create Line,Create Route,|,Show[*Zam Mask,Object Outlines,Object Bounding Boxes,*Items,"
            "Trajectories,Class Flag,Crowd Density],Advanced[Ryl Task Editor,*View Original Data]");
  e.owner().logLevel = 0;
  e.owner().page = 2;
  EXPECT_EQ(menuAt(e, 30, 30), "Create Field,Create Line,Create Route,|,Show[*Zam Mask,Object Outlines,"
                               "Object Bounding Boxes,*Items,Trajectories,Class Flag]");
}

class CrowdLevelDisplay : public GraphicPlane, public DisplayPlaneOptions {
 public:
  bool showsCrowdLevel() const override { return shows; }
  void setShowsCrowdLevel(bool on) override { shows = on; }
  bool shows = true;
};

TEST(GraphicEditorMenuTest, CrowdDensityIsCheckedByTheDisplaysFlag) {
  EditorHost e;
  CrowdLevelDisplay display;
  e.owner().display = &display;
  e.owner().logLevel = 1;
  EXPECT_NE(menuAt(e, 30, 30).find("*Crowd Density"), std::string::npos);
  e.editor().toggleCrowdLevelDisplay();
  EXPECT_FALSE(display.shows);
  EXPECT_NE(menuAt(e, 30, 30).find(",Crowd Density"), std::string::npos);
  // The editor only repaints on the entry's command; the display takes it itself.
  e.command(kCmdShowCrowdLevel);
  EXPECT_FALSE(display.shows);
  e.owner().display = nullptr;
}

TEST(GraphicEditorMenuTest, TheChosenEntryComesBackAsItsCommand) {
  EditorHost e;
  platform::resetMenuFake();
  platform::queueMenuChoice(platform::MenuChoice::byText(u"Create Line"));
  e.send(WM_RBUTTONDOWN, 60, 70);
  e.host().pump();
  // The host's window handed the command to the canvas, and the canvas to the editor.
  ASSERT_NE(e.overlay(overlaykind::Line, 1), nullptr);
  EXPECT_EQ(e.editor().pointerState(), kPointerDrawing);
}

}  // namespace
