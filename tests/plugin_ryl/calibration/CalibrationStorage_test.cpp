// The calibration elements in configuration tag 32 and the camera reset from tag 76.
#include <gtest/gtest.h>

#include <cmath>

#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/calibration/O3D_Angle.h"
#include "plugin_ryl/calibration/O3D_CalibrationElement.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/O3D_Line.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "support/calibration_scene.h"

namespace {

using calibtest::EditorScene;

// Builds a two-point record as it sits in the configuration: points in quarter pixels and the
// length in 16.16 fixed point. So x = 401 means 100.25 pixels and 163840 means 163840 / 65536 =
// 2.5.
ZamCalibrationElement lineRecord(std::uint8_t kind, ZamPoint a, ZamPoint b, std::uint32_t length) {
  ZamCalibrationElement r;
  r.kind = kind;
  r.points[0] = a;
  r.points[1] = b;
  r.value = length;
  return r;
}

// The list must be allocated to its final size before setElement can fill it by index. By default
// no parameter is fixed and the sensor format is 2.
ZamCalibrationElementList listOf(const std::vector<ZamCalibrationElement>& records, std::uint8_t fixed = 0,
                                 std::uint8_t sensor = 2) {
  ZamCalibrationElementList l;
  l.allocate(static_cast<int>(records.size()));
  for (std::size_t i = 0; i < records.size(); ++i) l.setElement(static_cast<unsigned>(i), records[i]);
  l.fixedParameters = fixed;
  l.sensorFormat = sensor;
  return l;
}

// Collects the grid's children that asCalibrationElement accepts, in child order. The pointers are
// borrowed from the grid, so the tests fetch them again after each load.
std::vector<O3D_CalibrationElement*> elements(const SimpleCalibEditor& e) {
  std::vector<O3D_CalibrationElement*> out;
  for (std::size_t i = 0; i < e.grid()->childCount(); ++i)
    if (auto* c = asCalibrationElement(e.grid()->child(i))) out.push_back(c);
  return out;
}

TEST(CalibrationStorage, StoresQuarterPixelsLengthsAndAngles) {
  EditorScene s;
  ZamCalibrationElementList loaded = listOf({lineRecord(1, {401, 202}, {800, 320}, 163840)});
  s.editor.loadElements(loaded);
  // The command sets the first point and the known size of 90 degrees. The two move-and-click
  // pairs below then place the vertex and the second arm's end. The drawn arms enclose 45 degrees,
  // so the stored value shows that the given size is saved, not the measured one.
  s.editor.runCommand(kCalibCreateAngle, PointF{300, 300}, 90.0f);
  s.send(WM_MOUSEMOVE, PointF{300, 360});
  s.send(WM_LBUTTONDOWN, PointF{300, 360}, MK_LBUTTON);
  s.send(WM_MOUSEMOVE, PointF{360, 300});
  s.send(WM_LBUTTONDOWN, PointF{360, 300}, MK_LBUTTON);
  ZamCalibrationElementList out;
  ASSERT_TRUE(s.editor.storeToConfiguration(out));
  ASSERT_EQ(out.count(), 2);
  const ZamCalibrationElement* l = out.element(0);
  EXPECT_EQ(l->kind, 1);
  EXPECT_EQ(l->points[0].x, 401);
  EXPECT_EQ(l->points[0].y, 202);
  EXPECT_EQ(l->value, 163840u);
  const ZamCalibrationElement* a = out.element(1);
  EXPECT_EQ(a->kind, 5);
  // A full turn is 2^32 steps, so an exact 90 degrees would be 1073741824. The conversion lands 14
  // steps lower, about 0.000001 degrees, which is why the reloaded angle is compared with a
  // tolerance.
  EXPECT_EQ(a->value, 1073741810u);
  EXPECT_EQ(a->points[1].x, 1200);  // the vertex in the middle, in quarter pixels
  EXPECT_EQ(out.sensorFormat, 2);
  // Loading gives the points back on the quarter-pixel grid.
  s.editor.loadElements(out);
  const auto e = elements(s.editor);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_FLOAT_EQ(e[0]->userPoint(0).X, 100.25f);
  EXPECT_FLOAT_EQ(e[0]->userPoint(0).Y, 50.5f);
  EXPECT_FLOAT_EQ(e[0]->knownValue(), 2.5f);
  EXPECT_NEAR(e[1]->knownValue(), 90.0f, 1e-4);
}

TEST(CalibrationStorage, MeasuringElementsStayInTheSceneAndOutOfTheList) {
  EditorScene s;
  s.editor.runCommand(kCalibMeasureGroundLine, PointF{100, 300}, -1);
  s.send(WM_LBUTTONDOWN, PointF{100, 300}, MK_LBUTTON);
  // 0x1B sets bits 0, 1, 3 and 4 of the fixed-parameter mask and leaves bit 2 clear; 98304 is a
  // length of 1.5. The load has to keep the measuring line that is already in the scene.
  s.editor.loadElements(listOf({lineRecord(2, {400, 800}, {400, 400}, 98304)}, 0x1B, 4));
  ZamCalibrationElementList out;
  s.editor.storeToConfiguration(out);
  EXPECT_EQ(out.count(), 1);
  EXPECT_EQ(out.element(0)->kind, 2);
  EXPECT_EQ(s.editor.elementCount(), 2);  // the measuring line is still there
  EXPECT_EQ(s.editor.sensorFormat(), 4);
  EXPECT_EQ(out.sensorFormat, 4);
  EXPECT_TRUE(s.editor.isParameterFixed(kParamTilt));
  EXPECT_TRUE(s.editor.isParameterFixed(kParamRoll));
  EXPECT_FALSE(s.editor.isParameterFixed(kParamHeight));
  EXPECT_TRUE(s.editor.isParameterFixed(kParamPixelAspect));
  EXPECT_FALSE(s.editor.isModified());
  // The measuring line was in the grid before the load, so the loaded line is the last child.
  EXPECT_FLOAT_EQ(elements(s.editor).back()->knownValue(), 1.5f);
}

TEST(CalibrationStorage, BadListsLoadWhatCanBeLoaded) {
  EditorScene s;
  // Unknown kinds, kind 4, empty kind 0, points far outside, angles 0 and 2^32 - 1.
  ZamCalibrationElement angle0;
  angle0.kind = 5;
  angle0.points[0] = {100, 100};
  angle0.points[1] = {200, 100};
  angle0.points[2] = {200, 200};
  angle0.value = 0;
  ZamCalibrationElement angleMax = angle0;
  angleMax.value = 0xFFFFFFFFu;
  ZamCalibrationElement unknown = lineRecord(9, {1, 1}, {2, 2}, 1);
  ZamCalibrationElement kind4 = lineRecord(4, {1, 1}, {2, 2}, 1);
  ZamCalibrationElement empty;
  // Six records go in and three elements come out, in list order: the line, then the two angles.
  // The records with kinds 9, 4 and 0 are skipped without ending the load.
  s.editor.loadElements(listOf({unknown, kind4, empty, lineRecord(1, {65535, 65535}, {0, 0}, 0xFFFFFFFFu), angle0, angleMax}));
  const auto e = elements(s.editor);
  ASSERT_EQ(e.size(), 3u);
  // 65535 quarter pixels are 16383.75 pixels, far beyond the 704 x 576 image.
  EXPECT_LE(e[0]->userPoint(0).X, 704.0f);  // brought inside the image
  EXPECT_LE(e[0]->userPoint(0).Y, 576.0f);
  EXPECT_EQ(e[1]->knownValue(), 0.0f);
  EXPECT_NEAR(e[2]->knownValue(), 360.0f, 1e-3);
  // A zero angle, a nearly full turn and a line moved onto the border must still give the fit a
  // usable number, since one NaN would spoil the whole sum.
  for (auto* x : e) EXPECT_TRUE(std::isfinite(x->residual(&s.editor)));
  // 255 elements: only the editor's 32 are taken.
  std::vector<ZamCalibrationElement> many(255, lineRecord(1, {400, 400}, {800, 400}, 65536));
  s.editor.loadElements(listOf(many));
  EXPECT_EQ(s.editor.elementCount(), 32);
  // An empty list is a valid load and removes the 32 lines taken before.
  s.editor.loadElements(listOf({}));
  EXPECT_EQ(s.editor.elementCount(), 0);
  // The fit stays finite with what was loaded.
  s.editor.loadElements(listOf({unknown, angle0, angleMax, lineRecord(1, {65535, 65535}, {0, 0}, 0xFFFFFFFFu)}));
  s.editor.calibrate();
  const CalibrationCamera c = s.editor.calibration();
  EXPECT_TRUE(std::isfinite(c.tilt) && std::isfinite(c.height) && std::isfinite(c.focalLength));
}

TEST(CalibrationStorage, AnAngleEndClickedOutsideTheImageIsFittedStoredAndLoadedOnItsArm) {
  // Arm ends clicked beyond the border slide along their arms onto it, as loading brings them
  // in: (750, 650) from the vertex (400, 300) to (676, 576), (250, -60) from (100, 300) to
  // (225, 0), not cut to (250, 0).
  struct Case {
    // The first three points are clicked in this order; onBorder is where the third must end up.
    PointF first, vertex, outside, onBorder;
  };
  // In the second case the arm rises 360 rows from the vertex and meets the border after 300 of
  // them, so it keeps 5/6 of its 150 columns: 100 + 125 = 225.
  const Case cases[] = {{{300, 200}, {400, 300}, {750, 650}, {676, 576}},
                        {{300, 300}, {100, 300}, {250, -60}, {225, 0}}};
  for (const Case& c : cases) {
    EditorScene s;
    s.editor.setCreationTool(kCalibCreateAngle);  // the clicks go to the angle being made
    s.send(WM_LBUTTONDOWN, c.first, MK_LBUTTON);
    for (PointF p : {c.vertex, c.outside}) {
      s.send(WM_MOUSEMOVE, p);
      s.send(WM_LBUTTONDOWN, p, MK_LBUTTON);
    }
    ASSERT_EQ(s.editor.constraintCount(), 1);
    auto* angle = asCalibrationElement(s.editor.selectedElement());
    ASSERT_NE(angle, nullptr);
    // Zero means that the third click finished the angle; an angle still being made would not show
    // the final position of its end.
    ASSERT_EQ(angle->creating(), 0);
    EXPECT_NEAR(angle->userPoint(2).X, c.onBorder.X, 1e-3);
    EXPECT_NEAR(angle->userPoint(2).Y, c.onBorder.Y, 1e-3);
    // Taken before storing, to be compared with the residual after loading. If the fit used the
    // clicked point and the record the moved one, a save and reload would change the calibration.
    const double fitted = angle->residual(&s.editor);
    ZamCalibrationElementList list;
    s.editor.storeToConfiguration(list);
    const ZamPoint stored = list.element(0)->points[2];
    // The border points are whole pixels, so four times their coordinates is exact: 676 becomes
    // 2704 and 225 becomes 900.
    EXPECT_EQ(stored.x, static_cast<std::uint16_t>(4 * c.onBorder.X));
    EXPECT_EQ(stored.y, static_cast<std::uint16_t>(4 * c.onBorder.Y));
    s.editor.loadElements(list);
    ZamCalibrationElementList again;
    // A second store must repeat the first, or points would creep a little with each save.
    s.editor.storeToConfiguration(again);
    EXPECT_EQ(again.element(0)->points[2].x, stored.x);
    EXPECT_EQ(again.element(0)->points[2].y, stored.y);
    std::vector<O3D_CalibrationElement*> loaded = elements(s.editor);
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_NEAR(loaded[0]->residual(&s.editor), fitted, 1e-3);
  }
}

TEST(CalibrationStorage, UnchangedElementsStoreBackTheValuesTheyWereLoadedWith) {
  EditorScene s;
  ZamCalibrationElement angle;
  angle.kind = 5;
  angle.points[0] = {400, 400};
  angle.points[1] = {800, 400};
  angle.points[2] = {800, 800};
  // Near 5.64 degrees neighbouring floats are 2^-21 degrees apart, which is about 5.7 stored
  // steps, so many stored values fall between two floats.
  angle.value = 67306240;  // no float of degrees gives this back
  // The length is about 63480, where floats are 1/256 apart while the record counts in 1/65536. A
  // trip through float would lose the low bits, so the loaded raw value has to survive.
  s.editor.loadElements(listOf({angle, lineRecord(1, {400, 400}, {800, 400}, 0xF7F7F7F7u)}));
  ZamCalibrationElementList out;
  s.editor.storeToConfiguration(out);
  EXPECT_EQ(out.element(0)->value, 67306240u);
  EXPECT_EQ(out.element(1)->value, 0xF7F7F7F7u);
  // A changed size is stored from the new value.
  elements(s.editor)[0]->setKnownValue(45.0f);
  s.editor.storeToConfiguration(out);
  EXPECT_EQ(out.element(0)->value, calib::storeAngle(45.0f));
}

TEST(CalibrationStorage, ResetTakesTheDevicesOpticsFromTag76) {
  C_ZamConfigModel model;
  model.setSeen(zamtag::LensSettings, C_ZamConfigModel::kSeenInAnalysis);
  model.setVersion(0x00070400);  // 320 x 240
  // A reference into the model: the changes to it further down reach the next resetCamera without
  // setting the model again.
  ZamLensSettings& lens = model.records().lens;
  lens.switches[0] = 1;  // sensor 4.8 x 3.6 mm
  lens.lens[0] = 4800;
  lens.lens[1] = 3600;
  lens.switches[1] = 1;  // focal length 4 mm
  lens.second = 4000;
  lens.switches[4] = 1;  // lens values 1.5 and -0.25
  lens.fifth[0] = 98304;
  // Lens values are signed 16.16 numbers kept in unsigned fields: -16384 / 65536 = -0.25.
  lens.fifth[1] = static_cast<std::uint32_t>(-16384);
  EditorScene s;
  s.editor.setConfigModel(&model);
  s.editor.resetCamera();
  const CalibrationCamera c = s.editor.calibration();
  ASSERT_EQ(model.imageWidth(), 320);
  // 0.75 times 1.3333 is 1, so this sensor has square pixels, clearly apart from the default
  // 1.0909.
  EXPECT_NEAR(c.aspect, (240.0 / 320.0) * (4.8 / 3.6), 1e-5);
  // 1280000 / 4800 is 266.67, and the integer division drops the fraction.
  EXPECT_EQ(c.focalLength, 266.0f);  // 4000 * 320 / 4800 in integers
  float a = 0, b = 0;
  s.editor.getLensValues(a, b);
  EXPECT_EQ(a, 1.5f);
  EXPECT_EQ(b, -0.25f);
  // A zero sensor width or image width leaves the defaults.
  lens.lens[0] = 0;
  s.editor.resetCamera();
  EXPECT_EQ(s.editor.calibration().focalLength, 200.0f);
  lens.lens[0] = 4800;
  // The sensor width is valid again, so the zero height is the sole reason for the default; the
  // aspect divides by it.
  lens.lens[1] = 0;  // zero sensor height: the default aspect
  s.editor.resetCamera();
  EXPECT_FLOAT_EQ(s.editor.calibration().aspect, 1.0909f);
}

}  // namespace
