#pragma once
// CameraFields: the camera fields that both calibration pages show (the settings window's page
// and the task wizard's), kept in step with the calibration editor: tilt, roll, elevation, focal
// length, sensor size and sensor aspect ratio, each parameter with its "Fixed" box, and the
// value of the selected element. The page values go to the editor (applyCamera) and come back
// from it (loadFields); each field's handler checks and takes a typed value; the device's optics
// (configuration tag 76) decide which values the user may give; the camera is loaded from and
// stored into the configuration (CameraRecords) with the elements of tag 32.
//
// Lengths are shown in metres times the unit factor; angles, focal length and sensor values are
// never scaled. Shown values are rounded to two decimals, half a hundredth away from zero:
// sign(x) trunc((|x| + 0.005) x 100) / 100.

#include <cstdint>
#include <functional>

#include "plugin_ryl/calibration/CameraRecords.h"

class CalibrationUiIfc;
class CComboBox;
class CEditIP;
class CIconButton;
class CXPTheme;
class CWnd;
class SimpleCalibEditor;

// The controls of the fields, bound by the page.
struct CameraFieldControls {
  CWnd* page = nullptr;
  CEditIP* tilt = nullptr;
  CEditIP* roll = nullptr;
  CEditIP* height = nullptr;
  CEditIP* focal = nullptr;
  CEditIP* aspectWidth = nullptr;
  CEditIP* aspectHeight = nullptr;
  CEditIP* element = nullptr;
  int sensorCombo = 0;  // the sensor-size combo's id
};

class CameraFields {
 public:
  // Control ids shared by both pages' templates.
  enum : int {
    kTilt = 1045,
    kRoll = 1046,
    kHeight = 1048,
    kElementValue = 1051,
    kFocal = 1053,
    kAspectWidth = 1055,
    kAspectHeight = 1063,
    kElementUnit = 1050,
    kElementName = 1216,
    kElementButton = 1211,
    kFixedFirst = 1103,  // 1103 .. 1107: tilt, roll, height, focal length, pixel aspect
    kSensorLabel = 1062,
    kAspectLabel = 1056,
    kAspectColon = 1064,
    kFocalLabel = 1052,
    kFixedFocal = 1106,
    kFixedAspect = 1107,
    kLineTool = 1207,
    kVerticalTool = 1208,
    kAngleTool = 1209,
  };
  static constexpr int kParameters = 5;
  static constexpr int kSensorFormats = 6;

  // `context` translates the texts; the sensor aspect starts at aspectWidth : aspectHeight.
  CameraFields(CalibrationUiIfc* ui, SimpleCalibEditor* editor, const char* context, float aspectWidth,
               float aspectHeight);

  void bind(const CameraFieldControls& controls) { m_c = controls; }
  // The UI controller and the editor go: the fields keep their values and touch neither.
  void detach() {
    m_ui = nullptr;
    m_editor = nullptr;
  }
  // Called after a "Fixed" box changed the editor (unless updating): the page's pending test.
  void setFixedChanged(std::function<void()> changed) { m_fixedChanged = std::move(changed); }

  // ---- Set-up ----
  // Text limits, decimals and the limits that colour a value outside them; `withBounds` adds the
  // settings page's bounds of the elevation and the focal length.
  void setUpEdits(bool withBounds);
  // The tool buttons line, vertical line, angle, cube and self-calibration: icons, the group
  // "CEB", the style, the page's visual style and the tooltips of the first three.
  void setUpToolButtons(CIconButton* const (&buttons)[5], CXPTheme& theme);

  // ---- Page values to the editor and back ----
  void applyCamera();
  // The camera, the sensor and the selected element from the editor into the fields.
  void loadFields();
  // Fixed flags as the editor remembers them, into the boxes (the wizard's refresh).
  void fixedFromEditor();
  // The sensor aspect w : h of pixel aspect a on the page's image: true for a whole-number pair
  // with h up to 14; else w with two decimals and h 1. An image without height gives 1 : 1.
  bool sensorRatioFromAspect(float a, float& w, float& h) const;
  // The page's pixel aspect of its sensor aspect: (w / h) x (H / W), 1 without an image.
  float pixelAspect() const;
  // The pixel aspect of a sensor aspect ratio w / h: ratio x (H / W), 1 without the UI or an
  // image (the reverse of sensorRatioFromAspect).
  float pixelAspectOf(float ratio) const;
  // A typed number (the decimal point '.'), narrowed to float; 0 for a text that is no number.
  static float textToFloat(const char16_t* text);
  // Enables or disables the field of parameter i (with the aspect's second field for i = 4).
  void enableField(int i, bool enable);
  // The focal length in pixels of the page's focal length (mm), 0 without a sensor width.
  float focalPixels() const;
  void showSensorSize();
  void readSensorSize();
  // Colours the values outside their limits.
  void revalidate();

  // ---- Field handlers: true when the typed value was taken ----
  bool takeElementValue();
  bool takeElevation();
  bool takeTilt();
  bool takeFocalLength();
  bool takeSensorAspect();
  bool takeRoll();

  // ---- Creation tools ----
  // No tool armed: the editor creates nothing on a click.
  void releaseTool();
  // After an edit of the editor: a created element releases the armed tool (one element per
  // click of a tool button), and the 32nd element disables the tools.
  void afterEdit();
  // Enables or disables the three tool buttons when the state changes; disabling releases a
  // pressed button and the tool.
  void setCreationEnabled(bool enable);

  // ---- Fixed parameters ----
  void setParameterFixedUi(bool force, int i, bool fixed);
  void syncFixedChecks(bool force);
  bool fixedChecked(int i) const;
  bool allFixedChecked() const;

  // ---- Configuration ----
  // Image size from the UI controller.
  void refreshImageSize();
  // The device's optics (tag 76): which values the user may give, the device's sensor width and
  // focal length held fixed. The first refresh of a device with optics and without tag 32
  // starts an empty element list with the roll held. Returns whether the sensor is editable.
  bool readDeviceOptics();
  // The stored camera into the editor (the page's Cancel): fixed boxes from tag 32, camera and
  // lens values from tag 65 or the camera-parameters record, the sensor format and the elements.
  void loadStoredCamera(bool centerCubes);
  // The page's camera, fixed boxes, sensor format and elements into the configuration; false
  // when the camera was refused (nothing of the camera written).
  bool storeToConfiguration(const CameraStoreRules& rules);
  // The self-calibration button is offered: not for the self-calibrating algorithm class, not
  // while tag 9 withdraws it, and only with the library at hand.
  bool selfCalibrationOffered() const;
  bool selfCalibratingAlgorithm() const;
  // Runs the self-calibration library from the editor's camera; a valid result becomes the
  // editor's camera with every parameter held, the use-calibration flag is set and tag 32 marked.
  // False, nothing changed, without the library or for a result that is refused.
  bool selfCalibrate(CWnd* owner, std::uint8_t caller);
  // The text of a field differs from the page's value by more than 0.005.
  bool fieldDiffers(int id) const;

  // ---- Values ----
  float tilt = 90.0f;
  float roll = 0.0f;
  float height = 100.0f;
  float focalLength = 4.8f;  // mm
  float sensorWidth = 4.8f;  // mm
  float aspectWidth = 1.0f;
  float aspectHeight = 1.0f;
  float elementValue = 2.0f;
  int elementUnit = 0;  // of the selected element: 0 a length, 1 an angle
  std::uint8_t sensorFormat = 0;
  float imageWidth = 176.0f;
  float imageHeight = 144.0f;
  int tool = 0;  // 0 none, 1 line on ground, 2 vertical line, 3 angle on ground
  bool creationDisabled = false;
  bool updating = false;
  bool fixedCache[kParameters] = {false, false, false, false, false};
  bool sensorEditable = true;
  bool focalEditable = true;
  bool lensEditable = true;

  static float sensorWidthOf(std::uint8_t format);
  static const char16_t* sensorText(int index);
  static float round2(float x);

 private:
  void setFieldText(CEditIP* field, float value, const char16_t* pattern);
  void setText(int id, const char16_t* text, int line);
  void showElement();
  float readField(const CEditIP* field) const;
  float unitFactor() const;

  CalibrationUiIfc* m_ui;
  SimpleCalibEditor* m_editor;
  const char* m_context;
  CameraFieldControls m_c;
  std::function<void()> m_fixedChanged;
};
