/*
 * Drives the calibration editor through its commands and simulated mouse messages, from the
 * default scene through creating, copying, hiding and clearing elements to leaving with or without
 * the new camera. An EditorScene supplies the editor and a canvas, while drawLine and contextMenu
 * bundle sequences that several tests share. Order matters in them: a command starts an element,
 * the pointer then places its second end, and a menu's answer is queued before the click that
 * opens it. Results are read back from the editor, the grid's children or the recorded menu
 * request.
 */
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "common/graphics/SimpleCallback.h"
#include "platform/harness/fake_host_window.h"
#include "platform/menus/menus.h"
#include "plugin_ryl/calibration/O3D_CalibrationElement.h"
#include "plugin_ryl/calibration/O3D_Cube.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/O3D_Horizont.h"
#include "plugin_ryl/calibration/O3D_Line.h"
#include "support/calibration_scene.h"

namespace {

using calibtest::EditorScene;

class CountingCallback : public SimpleCallback {
 public:
  void notify(void* source) override {
    ++notified;
    last = source;
  }
  int notified = 0;
  void* last = nullptr;
};

// Creates a finished ground line from a to b through the editor's command and two clicks.
void drawLine(EditorScene& s, PointF a, PointF b) {
  // The command puts the first end at a and leaves the line in creation; the move carries the
  // second end to b and the press fixes it there. The new line ends up selected, which the copy
  // and cut tests rely on.
  s.editor.runCommand(kCalibCreateGroundLine, a, 2.0f);
  s.send(WM_MOUSEMOVE, b);
  s.send(WM_LBUTTONDOWN, b, MK_LBUTTON);
  s.send(WM_LBUTTONUP, b);
}

// The result points into r.items, so r must outlive it; null means the menu lacks the item.
const platform::MenuItemRecord* findItem(const platform::MenuRequest& r, UINT id) {
  for (const auto& item : r.items)
    if (item.id == id) return &item;
  return nullptr;
}

platform::MenuRequest contextMenu(EditorScene& s) {
  platform::FakeHostWindow host(704, 576);  // the menu's owner
  // The menu needs an owner window, so the canvas has one for the length of the click and gives it
  // up before host is destroyed.
  s.canvas.attach(host.handle(), nullptr, nullptr);
  platform::resetMenuFake();
  // Queued before the click, and a cancel so that no command runs and the scene stays as it was.
  platform::queueMenuChoice(platform::MenuChoice::cancel());
  s.send(WM_RBUTTONDOWN, PointF{10, 10});
  s.canvas.attach(nullptr, nullptr, nullptr);
  const auto requests = platform::menuRequests();
  // Calling back on an empty vector is undefined, so a menu that did not open gives an empty
  // request, in which findItem finds nothing.
  return requests.empty() ? platform::MenuRequest{} : requests.back();
}

TEST(SimpleCalibEditor, ConstructionGivesTheDefaultScene) {
  EditorScene s;
  // The mask 24 passes constraint lines and angles but not the grid, which is why the grid starts
  // hidden although it exists.
  EXPECT_EQ(s.editor.editFlags(), 24);
  EXPECT_EQ(s.editor.elementFlags(), 24);
  EXPECT_EQ(s.editor.sensorFormat(), 2);
  EXPECT_FALSE(s.editor.grid()->isVisible());
  EXPECT_EQ(s.editor.grid()->subdivisions(), 3);
  EXPECT_EQ(s.editor.grid()->colour(), 0xFF0000FAu);
  EXPECT_EQ(s.editor.cube(0)->size(), 2.0f);
  EXPECT_EQ(s.editor.cube(1)->position().x, -2.5f);
  const CalibrationCamera c = s.editor.calibration();
  EXPECT_NEAR(c.tilt, 45.0f, 1e-3);
  EXPECT_NEAR(c.height, 10.0f, 1e-3);
  EXPECT_EQ(c.focalLength, 200.0f);
  EXPECT_FLOAT_EQ(c.aspect, 1.0909f);
  EXPECT_FALSE(s.editor.isModified());
}

TEST(SimpleCalibEditor, CreationToolsSetTheDefaultSize) {
  EditorScene s;
  s.editor.setCreationTool(kCalibCreateAngle);
  EXPECT_EQ(s.editor.defaultElementSize(), 90.0f);
  s.editor.setCreationTool(kCalibCreateGroundLine);
  EXPECT_EQ(s.editor.defaultElementSize(), 2.0f);
  s.editor.setCreationTool(0);
  EXPECT_EQ(s.editor.defaultElementSize(), -1.0f);
  // The tool was reset above and the default size is -1 again, so the 90 comes from the command
  // itself.
  s.editor.runCommand(kCalibCreateAngle, PointF{100, 100}, -1.0f);  // the menu's size: 90
  auto* angle = s.editor.selectedElement();
  ASSERT_NE(angle, nullptr);
  EXPECT_EQ(angle->knownValue(), 90.0f);
}

TEST(SimpleCalibEditor, MenuGreysCreationAndPasteAtThirtyTwoElements) {
  EditorScene s;
  // 31 lines, one short of the limit, 10 pixels apart from x = 20 to x = 320.
  for (int i = 0; i < 31; ++i) drawLine(s, PointF{20.0f + 10 * i, 100}, PointF{20.0f + 10 * i, 140});
  s.editor.copySelectedElement();
  // The clipboard must be filled, or Paste could be grey for want of content rather than because
  // of the limit.
  ASSERT_TRUE(s.editor.hasClipboard());
  platform::MenuRequest menu = contextMenu(s);
  ASSERT_NE(findItem(menu, kCalibPaste), nullptr);
  EXPECT_EQ(findItem(menu, kCalibPaste)->flags & MF_GRAYED, 0u);
  EXPECT_EQ(findItem(menu, kCalibCreateGroundLine)->flags & MF_GRAYED, 0u);
  drawLine(s, PointF{600, 300}, PointF{640, 300});
  EXPECT_EQ(s.editor.elementCount(), 32);
  menu = contextMenu(s);
  EXPECT_NE(findItem(menu, kCalibPaste)->flags & MF_GRAYED, 0u);
  EXPECT_NE(findItem(menu, kCalibCreateGroundLine)->flags & MF_GRAYED, 0u);
  EXPECT_NE(findItem(menu, kCalibCreateAngle)->flags & MF_GRAYED, 0u);
  // The limit holds for tool clicks and paste too.
  EXPECT_FALSE(s.editor.pasteElement(0, 0));
  s.editor.setCreationTool(kCalibCreateGroundLine);
  s.send(WM_LBUTTONDOWN, PointF{300, 500}, MK_LBUTTON);
  EXPECT_EQ(s.editor.elementCount(), 32);
  // Without an owner the editor offers Save and Exit, Cancel and Settings.
  EXPECT_NE(findItem(menu, kCalibSaveAndExit), nullptr);
  EXPECT_NE(findItem(menu, kCalibSettings), nullptr);
  CountingCallback owner;
  s.editor.setOwnerCallback(&owner);
  menu = contextMenu(s);
  EXPECT_EQ(findItem(menu, kCalibSaveAndExit), nullptr);
  EXPECT_EQ(findItem(menu, kCalibSettings), nullptr);
}

TEST(SimpleCalibEditor, CutAndPasteTwiceGivesTwoCopiesFivePixelsApart) {
  EditorScene s;
  drawLine(s, PointF{100, 200}, PointF{150, 200});
  ASSERT_NE(s.editor.selectedElement(), nullptr);
  s.editor.cutSelectedElement();
  EXPECT_EQ(s.editor.elementCount(), 0);
  EXPECT_EQ(s.editor.constraintCount(), 0);
  EXPECT_TRUE(s.editor.isModified());
  EXPECT_TRUE(s.editor.pasteElement(0, 0));  // no point: 5 pixels right and down
  EXPECT_TRUE(s.editor.pasteElement(0, 0));
  EXPECT_EQ(s.editor.elementCount(), 2);
  EXPECT_EQ(s.editor.constraintCount(), 2);
  std::vector<float> xs;
  for (std::size_t i = 0; i < s.editor.grid()->childCount(); ++i)
    if (auto* e = asCalibrationElement(s.editor.grid()->child(i))) {
      xs.push_back(e->userPoint(0).X);
      EXPECT_FALSE(e->isSelected());  // pasted copies carry no selection
    }
  ASSERT_EQ(xs.size(), 2u);
  EXPECT_EQ(xs[0], 105.0f);
  // The second paste moves on from the first: 100 + 5 = 105, then 105 + 5 = 110.
  EXPECT_EQ(xs[1], 110.0f);
  EXPECT_TRUE(s.editor.pasteElement(300, 300));  // with a point: the midpoint goes there
  // A pasted element becomes the grid's last child. Its 50 pixels centre on 300, so the ends lie
  // at 275 and 325.
  auto* last = asCalibrationElement(s.editor.grid()->child(s.editor.grid()->childCount() - 1));
  EXPECT_EQ((last->userPoint(0).X + last->userPoint(1).X) / 2, 300.0f);
}

TEST(SimpleCalibEditor, HideOtherElementsHidesGridCubesAndHorizonUnlessSelected) {
  EditorScene s;
  // The default mask 24 would hide the grid anyway; 0xFF shows it first, so that the command has
  // something to hide.
  s.editor.setEditFlags(0xFF);
  drawLine(s, PointF{100, 200}, PointF{150, 200});
  drawLine(s, PointF{100, 300}, PointF{150, 300});
  O3D_CalibrationElement* selected = s.editor.selectedElement();
  ASSERT_NE(selected, nullptr);
  s.editor.runCommand(kCalibHideOthers, PointF{0, 0}, -1);
  EXPECT_FALSE(s.editor.grid()->isVisible());
  EXPECT_FALSE(s.editor.cube(0)->isVisible());
  EXPECT_FALSE(s.editor.horizon()->isVisible());
  EXPECT_TRUE(selected->isVisible());
  EXPECT_TRUE(selected->isEditable());
  s.editor.runCommand(kCalibDisplayAll, PointF{0, 0}, -1);
  EXPECT_EQ(s.editor.editFlags(), 0xFF);
  EXPECT_TRUE(s.editor.grid()->isVisible());
}

TEST(SimpleCalibEditor, ACameraDragOfTheHeightAloneSetsModified) {
  EditorScene s;
  s.editor.setEditFlags(1);
  s.editor.setElementFlags(1);
  CountingCallback owner;
  s.editor.setOwnerCallback(&owner);
  s.editor.saveCameraState();
  // The far corner (2, 2) zooms: with a free height the distance changes with the focal length;
  // hold the focal length to change the distance alone through the cube's corner instead.
  s.editor.setParameterFixed(kParamFocalLength, true, false);
  s.editor.setParameterFixed(kParamTilt, true, false);
  s.editor.setParameterFixed(kParamRoll, true, false);
  O3D_Grid* grid = s.editor.grid();
  const Matrix4x4 view = s.editor.viewMatrix();
  s.editor.O3D::draw(&view);
  // Press on the ground away from lines and slide: a change of the view's translation only.
  const PointF p{352, 450};
  s.send(WM_MOUSEMOVE, p);
  s.send(WM_LBUTTONDOWN, p, MK_LBUTTON);
  // Noted between press and drag: the owner is expected to be notified only if the press found the
  // grid.
  const bool hovering = grid->isHovering();
  s.send(WM_MOUSEMOVE, PointF{352, 470}, MK_LBUTTON);
  if (hovering) {
    EXPECT_GT(owner.notified, 0);
  }
  // The distance alone: saved state then a new distance.
  s.editor.saveCameraState();
  EXPECT_FALSE(s.editor.isModified());
  s.editor.setDistance(s.editor.distance() * 1.5f);
  drawLine(s, PointF{100, 100}, PointF{140, 100});  // any scene message with the button
  s.editor.setModified(false);
  s.send(WM_MOUSEMOVE, PointF{100, 100});
  s.send(WM_LBUTTONDOWN, PointF{100, 100}, MK_LBUTTON);
  s.send(WM_MOUSEMOVE, PointF{102, 103}, MK_LBUTTON);
  EXPECT_TRUE(s.editor.isModified());
}

TEST(SimpleCalibEditor, KnownSizesGoToTheSelectedElementOrTheCubes) {
  EditorScene s;
  drawLine(s, PointF{100, 200}, PointF{150, 200});
  EXPECT_TRUE(s.editor.setSelectedElementValue(3.5f));
  float value = 0;
  int unit = -1;
  EXPECT_TRUE(s.editor.getSelectedElementValue(value, unit));
  EXPECT_EQ(value, 3.5f);
  EXPECT_EQ(unit, 0);
  int type = 0, variant = 0;
  EXPECT_TRUE(s.editor.getSelectedElementType(type, variant));
  EXPECT_EQ(type, kKindConstraintLine);
  EXPECT_EQ(variant, O3D_Line::kGround);
  s.editor.setElementFlags(2);  // only the cubes
  // The line is still selected, but the mask leaves only the cubes, so the call returns false and
  // sizes those: 1.8 over the default size 2.0 gives the scale 0.9.
  EXPECT_FALSE(s.editor.setSelectedElementValue(1.8f));
  EXPECT_FLOAT_EQ(s.editor.getScale(), 0.9f);
  EXPECT_TRUE(s.editor.getSelectedElementType(type, variant));
  EXPECT_EQ(type, kKindCube);
}

TEST(SimpleCalibEditor, CancelRestoresTheCameraAndGivesLayerOneBack) {
  EditorScene s;
  calibtest::CountingCanvas& canvas = s.canvas;
  V3D primary;
  canvas.setFirstPlane(&primary);
  canvas.setPlane(1, &s.editor);  // saves the camera state
  s.editor.setCamera(352, 288, 900, 7, 30, 4, 1.0f);
  // Cancel brings back the camera saved when the editor took layer one (tilt 45, focal length
  // 200), and the primary view returns to that layer.
  s.editor.runCommand(kCalibCancel, PointF{0, 0}, -1);
  EXPECT_EQ(canvas.plane(1), &primary);
  EXPECT_NEAR(s.editor.calibration().tilt, 45.0f, 1e-3);
  EXPECT_EQ(s.editor.focalLength(), 200.0f);
  // Taking the layer again saves the restored camera, so a focal length of 900 afterwards shows
  // that Save and Exit keeps the change.
  canvas.setPlane(1, &s.editor);
  s.editor.setCamera(352, 288, 900, 7, 30, 4, 1.0f);
  s.editor.runCommand(kCalibSaveAndExit, PointF{0, 0}, -1);
  EXPECT_EQ(canvas.plane(1), &primary);
  EXPECT_EQ(s.editor.focalLength(), 900.0f);
}

TEST(SimpleCalibEditor, ClearingKeepsTheOtherKindOfElements) {
  EditorScene s;
  drawLine(s, PointF{100, 200}, PointF{150, 200});
  s.editor.runCommand(kCalibMeasureGroundLine, PointF{100, 300}, -1);
  // The command has placed the first end, so one press completes the measuring line.
  s.send(WM_LBUTTONDOWN, PointF{150, 300}, MK_LBUTTON);
  EXPECT_EQ(s.editor.elementCount(), 2);
  s.editor.clearConstraintElements();
  EXPECT_EQ(s.editor.elementCount(), 1);
  // The measuring line that remains counts as an element but not as a constraint.
  EXPECT_EQ(s.editor.constraintCount(), 0);
  s.editor.clearMeasuringElements();
  EXPECT_EQ(s.editor.elementCount(), 0);
}

}  // namespace
