/*
 * Checks the editor that shows the smallest and largest object areas as a double square in the
 * calibration scene. Areas go in through setAreas, are kept as side lengths, and come back from
 * getArea multiplied by the world scale. While the square is shown, the calibration editor's edit
 * and element flags are replaced, and detach puts them back. The owner supplies both the
 * calibration editor and the canvas; without a calibration editor the calls do nothing.
 */
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/graphics/SimpleCallback.h"
#include "plugin_ryl/calibration/O3D_DoubleSquare.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "support/calibration_scene.h"
#include "support/fake_editor_owner.h"

namespace {

// Counts notifications, so that a test can tell one from several.
class Counter : public SimpleCallback {
 public:
  void notify(void*) override { ++count; }
  int count = 0;
};

// The order of the members matters: owner takes the address of the scene's canvas, and editor,
// declared last, is destroyed before the two it works on.
struct Fixture {
  calibtest::EditorScene scene;
  overlaytest::FakeEditorOwner owner{&scene.canvas};
  GlobalSettingsEditor editor;
  Fixture() {
    // The calibration editor is found in slot 1 of the owner.
    owner.editors[1] = &scene.editor;
    editor.attach(&owner);
  }
};

TEST(GlobalSettingsEditor, AreasBecomeSidesWithinTheirBounds) {
  Fixture f;
  f.editor.setAreas(0.05f, 600.0f);  // shown as they are
  ASSERT_NE(f.editor.square(), nullptr);
  EXPECT_FLOAT_EQ(f.editor.square()->minSide(), std::sqrt(0.05f));
  EXPECT_FLOAT_EQ(f.editor.square()->maxSide(), std::sqrt(600.0f));
  EXPECT_FALSE(f.editor.setMinSide(0.1f));  // below sqrt(0.1): the bound is taken
  EXPECT_FLOAT_EQ(f.editor.square()->minSide(), std::sqrt(0.1f));
  EXPECT_TRUE(f.editor.setMaxSide(5.0f));
  EXPECT_FALSE(f.editor.setMaxSide(30.0f));  // above sqrt(500)
  EXPECT_FLOAT_EQ(f.editor.square()->maxSide(), std::sqrt(500.0f));
  // The maximum side stays at least sqrt(2) times the minimum.
  f.editor.setMinSide(2.0f);
  // 2.5 lies within the absolute bounds, so the call succeeds, although the side is then raised to
  // 2 * 1.414 = 2.83.
  EXPECT_TRUE(f.editor.setMaxSide(2.5f));
  EXPECT_FLOAT_EQ(f.editor.square()->maxSide(), 2.0f * O3D_DoubleSquare::kRatio);
}

TEST(GlobalSettingsEditor, AreaFollowsTheWorldScale) {
  Fixture f;
  f.editor.setAreas(1.0f, 100.0f);
  f.editor.square()->setSide(0, 0.5f);
  // The side of 0.5 counts double at this scale: (0.5 * 2)^2 = 1.
  f.scene.editor.setScale(2.0f);
  EXPECT_FLOAT_EQ(f.editor.getArea(false), 1.0f);
}

TEST(GlobalSettingsEditor, ResetRestoresTheDefaultAreasAndNotifiesOnce) {
  Fixture f;
  Counter page;
  f.editor.setCallback(&page);
  f.editor.setAreas(2.0f, 50.0f);
  const PointF at{0, 0};
  f.editor.handleMessage(WM_COMMAND, GlobalSettingsEditor::kCmdReset, 0, &at);
  // The callback was already set when setAreas ran, so the count also shows that setAreas does not
  // notify.
  EXPECT_EQ(page.count, 1);
  EXPECT_NEAR(f.editor.getArea(false), 0.1f, 1e-5);
  EXPECT_NEAR(f.editor.getArea(true), 500.0f, 1e-2);
}

TEST(GlobalSettingsEditor, TheSquareNarrowsTheSceneUntilDetached) {
  Fixture f;
  f.scene.editor.setEditFlags(0x7B);
  f.scene.editor.setElementFlags(0x18);
  f.editor.setAreas(1.0f, 100.0f);
  // 5 has bit 2, which 0x7B lacks: the mask is replaced, not narrowed by an AND.
  EXPECT_EQ(f.scene.editor.editFlags(), 5);
  EXPECT_EQ(f.scene.editor.elementFlags(), 4);
  EXPECT_TRUE(f.scene.editor.grid()->isVisible());
  EXPECT_FALSE(f.scene.editor.grid()->isEditable());
  EXPECT_TRUE(f.editor.square()->isEditable());
  f.editor.setAreas(2.0f, 100.0f);  // a second call keeps the masks saved first
  f.editor.detach();
  EXPECT_EQ(f.editor.square(), nullptr);
  EXPECT_EQ(f.scene.editor.editFlags(), 0x7B);
  EXPECT_EQ(f.scene.editor.elementFlags(), 0x18);
}

TEST(GlobalSettingsEditor, WithoutACalibrationEditorEverythingIsANoOp) {
  calibtest::CountingCanvas canvas;
  overlaytest::FakeEditorOwner owner{&canvas};
  GlobalSettingsEditor editor;
  editor.attach(&owner);
  editor.setAreas(1.0f, 2.0f);
  EXPECT_EQ(editor.getArea(true), 0.0f);
  EXPECT_FALSE(editor.setMinSide(1.0f));
  editor.detach();
  const PointF at{1, 1};
  editor.handleMessage(WM_MOUSEMOVE, 0, 0, &at);
  editor.draw(nullptr);
}

TEST(GlobalSettingsEditor, DrawsTheSceneOnItsOwnCanvasWhileTheCalibrationEditorIsOnNoLayer) {
  Fixture f;
  f.scene.editor.setCanvas(nullptr);  // detached
  f.editor.setAreas(1.0f, 100.0f);
  f.editor.draw(nullptr);
  // The owner was built with this canvas, so drawing must have handed it to the calibration
  // editor.
  EXPECT_EQ(f.scene.editor.canvas(), &f.scene.canvas);
}

}  // namespace
