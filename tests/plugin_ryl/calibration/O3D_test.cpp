/*
 * Exercises the O3D node tree: selection, the order of drawing and messages, kind masks, removal,
 * cloning, dirty rectangles and cached transforms. A Tree holds the root view and one log; its
 * nodes belong to their parents, and the tests keep raw pointers to them. Each LogNode notes a
 * call before passing it on, so the log lists nodes in the order they were reached. Calls through
 * the qualified O3D name skip virtual dispatch and test the base traversal alone.
 */
#include "plugin_ryl/calibration/O3D.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/graphics/GraphicCanvas.h"
#include "plugin_ryl/calibration/V3D.h"

namespace {

// A node of a given kind that notes its draws and messages in a shared log and takes the
// messages it is told to.
class LogNode : public O3D {
 public:
  LogNode(std::string name, std::int32_t kind, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {
    setKind(kind);
  }
  void draw(const Matrix4x4* parent) override {
    m_log->push_back("draw " + m_name);
    O3D::draw(parent);
  }
  bool handleMessage(std::uint32_t message, std::uint32_t wParam, const PointF* point) override {
    m_log->push_back("msg " + m_name);
    return takes || O3D::handleMessage(message, wParam, point);
  }
  bool takes = false;

 private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

struct Tree {
  V3D root;
  // Declared after root, the log is destroyed first, so a LogNode must not write to it while it is
  // being destroyed.
  std::vector<std::string> log;
  LogNode* add(const std::string& name, std::int32_t kind, O3D* parent = nullptr) {
    auto node = std::make_unique<LogNode>(name, kind, &log);
    // Taken before the move below, which leaves node empty. The parent owns the object, so the
    // pointer holds only while the node lives.
    LogNode* raw = node.get();
    (parent != nullptr ? parent : &root)->addChild(std::move(node));
    return raw;
  }
};

TEST(O3D, OneSelectedChildPerParentDrawnLastAndAskedFirst) {
  Tree t;
  LogNode* a = t.add("a", kKindConstraintLine);
  LogNode* b = t.add("b", kKindConstraintLine);
  LogNode* c = t.add("c", kKindConstraintAngle);
  a->setSelected(true);
  b->setSelected(true);
  EXPECT_FALSE(a->isSelected());
  EXPECT_TRUE(b->isSelected());
  EXPECT_EQ(t.root.selectedChild(), b);
  a->setSelected(true);
  const Matrix4x4 m;
  t.root.O3D::draw(&m);
  // Insertion order was a, b, c; the selected a moves to the end and is drawn over the others.
  EXPECT_EQ(t.log, (std::vector<std::string>{"draw b", "draw c", "draw a"}));
  t.log.clear();
  const PointF p{1, 1};
  EXPECT_FALSE(t.root.O3D::handleMessage(0x200, 0, &p));
  // Messages run through the draw order backwards, so the node drawn on top is asked first.
  EXPECT_EQ(t.log, (std::vector<std::string>{"msg a", "msg c", "msg b"}));
  t.log.clear();
  c->takes = true;
  EXPECT_TRUE(t.root.O3D::handleMessage(0x200, 0, &p));
  EXPECT_EQ(t.log, (std::vector<std::string>{"msg a", "msg c"}));
}

TEST(O3D, KindMasksHideAndLock) {
  Tree t;
  LogNode* grid = t.add("grid", kKindGrid);
  LogNode* cube = t.add("cube", kKindCube, grid);
  LogNode* line = t.add("line", kKindConstraintLine, grid);
  LogNode* angle = t.add("angle", kKindConstraintAngle, grid);
  LogNode* measure = t.add("measure", kKindMeasuringLine, grid);
  // 24 is 8 + 16: of the five kinds here the constraint line and angle pass. The flag is each
  // node's own, so both stay visible under a hidden grid.
  t.root.setVisibleByKind(24);
  EXPECT_FALSE(grid->isVisible());
  EXPECT_FALSE(cube->isVisible());
  EXPECT_TRUE(line->isVisible());
  EXPECT_TRUE(angle->isVisible());
  EXPECT_FALSE(measure->isVisible());
  EXPECT_TRUE(t.root.isVisible());  // the root has no kind
  line->setSelected(true);
  // The same 24 with the top bit added, which narrows the match to selected nodes: the angle
  // passes the kind test but is not selected.
  t.root.setEditableByKind(static_cast<std::int32_t>(0x80000018u));
  EXPECT_TRUE(line->isEditable());
  EXPECT_FALSE(angle->isEditable());
  EXPECT_FALSE(grid->isEditable());
  // -1 has the top bit set too, so the unselected cube stays hidden although its kind matches.
  t.root.setVisibleByKind(-1);
  EXPECT_TRUE(line->isVisible());
  EXPECT_FALSE(cube->isVisible());
}

TEST(O3D, RemovedChildSurvivesItsOldParent) {
  std::vector<std::string> log;
  std::unique_ptr<O3D> kept;
  {
    Tree t;
    LogNode* a = t.add("a", kKindConstraintLine);
    a->setSelected(true);
    kept = t.root.removeChild(a);
    ASSERT_TRUE(kept);
    EXPECT_EQ(t.root.selectedChild(), nullptr);
    EXPECT_EQ(t.root.childCount(), 0u);
    EXPECT_EQ(t.root.removeChild(a), nullptr);
  }
  // kind reads the node alone. Its log went with the Tree, so nothing may draw it or send it a
  // message here.
  EXPECT_EQ(kept->kind(), kKindConstraintLine);
}

TEST(O3D, MoveToBackPutsTheNodeFirstAndDeselectsIt) {
  Tree t;
  t.add("a", kKindConstraintLine);
  LogNode* b = t.add("b", kKindConstraintLine);
  b->setSelected(true);
  EXPECT_TRUE(b->moveToBack());
  EXPECT_EQ(t.root.child(0), b);
  EXPECT_FALSE(b->isSelected());
  EXPECT_EQ(t.root.selectedChild(), nullptr);
  EXPECT_FALSE(t.root.moveToBack());
}

TEST(O3D, CloneCopiesTheChildrenAndIsNeitherSelectedNorHot) {
  Tree t;
  LogNode* grid = t.add("grid", kKindGrid);
  LogNode* cube = t.add("cube", kKindCube, grid);
  grid->setSelected(true);
  grid->setHot(true);
  grid->setColour(0xFF112233);
  std::unique_ptr<O3D> copy = grid->clone();
  EXPECT_FALSE(copy->isSelected());
  EXPECT_FALSE(copy->isHot());
  EXPECT_EQ(copy->colour(), 0xFF112233u);
  ASSERT_EQ(copy->childCount(), 1u);
  EXPECT_NE(copy->child(0), cube);
  EXPECT_EQ(copy->child(0)->parent(), copy.get());
  EXPECT_EQ(t.root.selectedChild(), grid);
  copy.reset();  // its children go with it; the original keeps its own
  EXPECT_EQ(grid->child(0), cube);
}

TEST(O3D, InvalidateAreaGrowsNonEmptyRectanglesBySixPixels) {
  GraphicCanvas canvas(nullptr, nullptr);
  canvas.setLogicalSize(704, 576);
  Tree t;
  LogNode* a = t.add("a", kKindConstraintLine);
  LogNode* b = t.add("b", kKindConstraintLine);
  // a keeps its empty rectangle and adds nothing. b grows on each side: 100 - 6 = 94, 50 - 6 = 44,
  // 20 + 12 = 32, 10 + 12 = 22.
  b->setScreenRect(Rect{100, 50, 20, 10});
  t.root.O3D::invalidateArea(&canvas);
  EXPECT_EQ(canvas.dirtyRect().X, 94);
  EXPECT_EQ(canvas.dirtyRect().Y, 44);
  EXPECT_EQ(canvas.dirtyRect().Width, 32);
  EXPECT_EQ(canvas.dirtyRect().Height, 22);
  (void)a;
}

TEST(O3D, InvalidatingTransformsMarksTheWholeSubtreeStale) {
  Tree t;
  LogNode* grid = t.add("grid", kKindGrid);
  LogNode* cube = t.add("cube", kKindCube, grid);
  cube->setPlaced(true);
  cube->modelViewCache().set(3, 3, 1.0f);
  t.root.invalidateTransforms();
  EXPECT_FALSE(cube->isPlaced());
  EXPECT_EQ(cube->modelViewCache().at(3, 3), 0.0f);
  EXPECT_EQ(cube->view(), &t.root);
}

}  // namespace
