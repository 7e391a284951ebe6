// The camera fields of the calibration pages: the exchange with the editor, the field handlers,
// the fixed parameters and the device's optics.
#include "plugin_ryl/calibration/CameraFields.h"

#include <cmath>

#include "common/controls/EditIP.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/util/TextFitChecker.h"
#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/crt.h"
#include "platform/mfc/afxwin.h"
#include "plugin_ryl/calibration/CalibrationLimits.h"
#include "plugin_ryl/calibration/CalibrationUiIfc.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

struct SensorSize {
  const char16_t* text;
  float width;  // mm
};
// The order is part of the stored data: a row's index is its position in the combo box, and the
// index plus one is the sensorFormat kept in the configuration.
const SensorSize kSensors[CameraFields::kSensorFormats] = {
    {u"1/4''", 3.6f}, {u"1/3''", 4.8f}, {u"1/2''", 6.4f}, {u"2/3''", 8.8f}, {u"1''", 12.8f}, {u"4/3''", 18.0f}};

// A multiple of the ratio this close to a whole number (relative to it) is that whole number
// up to the rounding of the stored scales: the ratio is shown as the two whole numbers. Farther
// away it is a ratio of its own (2.12 : 1 is not 17 : 8), shown with its decimals, so that what
// the page stores loads again as it was.
constexpr float kSameRatio = 1e-4f;
// The largest second number tried when a ratio is turned into two whole numbers.
constexpr int kLargestAspectHeight = 14;

}  // namespace

CameraFields::CameraFields(CalibrationUiIfc* ui, SimpleCalibEditor* editor, const char* context, float width,
                           float heightOfAspect)
    : aspectWidth(width), aspectHeight(heightOfAspect), m_ui(ui), m_editor(editor), m_context(context) {
  if (editor != nullptr) elementValue = editor->defaultElementSize();
}

// Format 0 and unknown formats give a width of 0, which focalPixels() takes as no focal length
// known.
float CameraFields::sensorWidthOf(std::uint8_t format) {
  return format >= 1 && format <= kSensorFormats ? kSensors[format - 1].width : 0.0f;
}

const char16_t* CameraFields::sensorText(int index) {
  return index >= 0 && index < kSensorFormats ? kSensors[index].text : u"";
}

float CameraFields::round2(float x) {
  // Half a hundredth away from zero on either side, so that -5 shows as -5.00 and not -4.99.
  const float magnitude = static_cast<float>(std::trunc((std::fabs(x) + 0.005f) * 100.0f) / 100.0f);
  return x < 0.0f ? -magnitude : magnitude;
}

float CameraFields::unitFactor() const { return m_ui != nullptr ? m_ui->lengthUnitFactor() : 1.0f; }

// An id of 0 addresses the page window itself. Without a page or control window nothing happens,
// so the callers need not check first.
void CameraFields::setText(int id, const char16_t* text, int line) {
  if (m_c.page == nullptr || m_c.page->m_hWnd == nullptr) return;
  CWnd* control = id == 0 ? m_c.page : m_c.page->GetDlgItem(id);
  if (control == nullptr || control->m_hWnd == nullptr) return;
  TextFitChecker::instance().setWindowText(control->m_hWnd, text, u"text", u"CameraFields.cpp", line);
}

// The pattern must hold exactly one floating-point conversion, as the value is passed on as a
// double.
void CameraFields::setFieldText(CEditIP* field, float value, const char16_t* pattern) {
  if (field == nullptr || field->m_hWnd == nullptr) return;
  CString text;
  text.Format(pattern, static_cast<double>(value));
  field->SetValueText(text);
}

// Text that does not start with a number gives 0, and so do infinity and NaN, so the result can go
// into the camera formulas.
float CameraFields::textToFloat(const char16_t* text) {
  if (text == nullptr) return 0.0f;
  const double value = platform::wcstod(text, nullptr);
  return std::isfinite(value) ? static_cast<float>(value) : 0.0f;
}

// A missing field reads as 0 too, so the caller cannot tell it from a typed 0.
float CameraFields::readField(const CEditIP* field) const {
  if (field == nullptr || field->m_hWnd == nullptr) return 0.0f;
  const CString text = field->getText();
  return textToFloat(text.GetString());
}

namespace {

// The pixel aspect of a sensor aspect ratio on an image: ratio x (H / W), 1 without an image.
float aspectOnImage(float ratio, float width, float height) {
  // A 4 : 3 sensor on a 704 x 576 image gives 1.3333 * 576 / 704 = 1.0909.
  return width > 0.0f ? ratio * (height / width) : 1.0f;
}

}  // namespace

float CameraFields::pixelAspectOf(float ratio) const {
  return m_ui != nullptr ? aspectOnImage(ratio, imageWidth, imageHeight) : 1.0f;
}

float CameraFields::pixelAspect() const {
  return aspectHeight > 0.0f ? aspectOnImage(aspectWidth / aspectHeight, imageWidth, imageHeight) : 1.0f;
}

float CameraFields::focalPixels() const {
  if (!(sensorWidth > 0.0f)) return 0.0f;
  return focalLength * imageWidth / sensorWidth;
}

// Sends the page's values to the editor and saves the result as its camera state. Height, tilt and
// roll go over as they are; only focal length and aspect are checked.
void CameraFields::applyCamera() {
  if (m_ui == nullptr || m_editor == nullptr) return;
  m_editor->setSelectedElementValue(elementValue);
  const float fpx = focalPixels();
  const float a = pixelAspect();
  PixelPoint principal;
  float focal = 0, h = 0, t = 0, r = 0, aspect = 0;
  // Read for the principal point and for the focal length and aspect to fall back on; h, t and r
  // are not used further.
  m_editor->getCalibration(principal, focal, h, t, r, aspect);
  // A camera without a focal length or aspect keeps the editor's own.
  m_editor->setCamera(static_cast<std::int32_t>(principal.x), static_cast<std::int32_t>(principal.y),
                      fpx > 0.0f && std::isfinite(fpx) ? fpx : focal, height, tilt, roll,
                      a > 0.0f && std::isfinite(a) ? a : aspect);
  m_editor->saveCameraState();
  if (GraphicCanvas* canvas = m_editor->canvas()) canvas->invalidate();
}

// The inverse of aspectOnImage: it finds the sensor ratio w : h behind a pixel aspect. True means
// that both are whole numbers; false leaves w as a decimal with h at 1. Without an image height
// the answer is 1 : 1.
bool CameraFields::sensorRatioFromAspect(float a, float& w, float& h) const {
  if (!(imageHeight > 0.0f)) {
    w = h = 1.0f;
    return true;
  }
  w = (imageWidth / imageHeight) * a;
  h = 1.0f;
  // Tries w times 1, 2, 3 and so on until the product is nearly whole. For 704 x 576 and an aspect
  // of 1.0909, w is 1.33332 and n = 3 gives 3.99997, shown as 4 : 3. A ratio of 2.12 meets no
  // whole number up to 14 and stays 2.12 : 1.
  for (int n = 1; n <= kLargestAspectHeight; ++n) {
    const float v = static_cast<float>(n) * w;
    const float f = std::fabs(v - std::trunc(v + 0.5f));
    if (f <= kSameRatio * v) {
      h = static_cast<float>(n);
      w = std::trunc(v + 0.5f);
      return true;
    }
  }
  return false;
}

// Carries the format from the member to the combo box and the editor; readSensorSize() goes the
// other way. The width is updated even if the page has no window yet.
void CameraFields::showSensorSize() {
  if (sensorEditable && sensorFormat >= 1 && sensorFormat <= kSensorFormats) {
    sensorWidth = sensorWidthOf(sensorFormat);
    if (m_c.page != nullptr && m_c.page->m_hWnd != nullptr) {
      const int position = sensorFormat - 1;
      const auto current = static_cast<int>(m_c.page->SendDlgItemMessage(m_c.sensorCombo, CB_GETCURSEL, 0, 0));
      // With no selection CB_GETCURSEL returns -1, which differs from every valid position, so an
      // empty combo box is set as well.
      if (current != position) m_c.page->SendDlgItemMessage(m_c.sensorCombo, CB_SETCURSEL, static_cast<WPARAM>(position), 0);
    }
  }
  if (m_editor != nullptr) m_editor->setSensorFormat(sensorFormat);
}

void CameraFields::readSensorSize() {
  if (!sensorEditable) {
    // The editor is told that there is no sensor format, while the member keeps its value.
    if (m_editor != nullptr) m_editor->setSensorFormat(0);
    return;
  }
  if (m_c.page != nullptr && m_c.page->m_hWnd != nullptr) {
    // CB_ERR (no selection) changes nothing.
    const auto p = static_cast<int>(m_c.page->SendDlgItemMessage(m_c.sensorCombo, CB_GETCURSEL, 0, 0));
    if (p >= 0 && p < kSensorFormats) {
      sensorFormat = static_cast<std::uint8_t>(p + 1);
      sensorWidth = sensorWidthOf(sensorFormat);
    }
  }
  if (m_editor != nullptr) m_editor->setSensorFormat(sensorFormat);
}

// Fills members and controls from the editor. The principal point is centred on the canvas before
// the calibration is read, and the sensor size is settled before the focal length, which is
// converted with sensorWidth.
void CameraFields::loadFields() {
  if (m_ui == nullptr || m_editor == nullptr) return;
  if (GraphicCanvas* canvas = m_editor->canvas())
    m_editor->setPrincipalPoint(canvas->logicalWidth() / 2, canvas->logicalHeight() / 2);
  PixelPoint principal;
  float fpx = 0, a = 1;
  m_editor->getCalibration(principal, fpx, height, tilt, roll, a);
  sensorFormat = m_editor->sensorFormat();
  showSensorSize();
  const bool whole = sensorRatioFromAspect(a, aspectWidth, aspectHeight);
  setFieldText(m_c.aspectWidth, aspectWidth, whole ? u"%.0f" : u"%.2f");
  setFieldText(m_c.aspectHeight, aspectHeight, u"%.0f");
  // The members themselves are rounded, not just the text, so that a later applyCamera() sends the
  // values the user sees.
  tilt = round2(tilt);
  roll = round2(roll);
  // Undoes focalPixels(): 4.8 * 586.67 / 704 gives 4.00 mm. If the focal length is not editable,
  // the member keeps its value.
  if (focalEditable && imageWidth > 0.0f) focalLength = round2(sensorWidth * fpx / imageWidth);
  height = round2(height);
  elementValue = round2(elementValue);
  setFieldText(m_c.tilt, tilt, u"%.2f");
  setFieldText(m_c.roll, roll, u"%.2f");
  // The member stays in metres and only the text is converted: 2.35 m shows as 7.71 with a factor
  // of 3.28.
  setFieldText(m_c.height, height * unitFactor(), u"%.2f");
  setFieldText(m_c.focal, focalLength, u"%.2f");
  showElement();
}

void CameraFields::showElement() {
  if (m_c.page == nullptr || m_c.page->m_hWnd == nullptr || m_editor == nullptr) return;
  CWnd& page = *m_c.page;
  float value = 0;
  int unit = 0;
  // With nothing selected the controls are cleared and disabled, but elementValue and elementUnit
  // keep their last values, so applyCamera() still has a size to pass on.
  if (!m_editor->getSelectedElementValue(value, unit)) {
    setText(kElementUnit, u"", __LINE__);
    setText(kElementName, tr(m_context, u"Nothing selected"), __LINE__);
    if (CWnd* button = page.GetDlgItem(kElementButton)) button->EnableWindow(FALSE);
    if (m_c.element != nullptr && m_c.element->m_hWnd != nullptr) {
      m_c.element->EnableWindow(FALSE);
      m_c.element->SetValueText(CString());
    }
    return;
  }
  elementValue = value;
  elementUnit = unit;
  if (m_c.element != nullptr && m_c.element->m_hWnd != nullptr) m_c.element->EnableWindow(TRUE);
  int type = 0, variant = 0;
  const bool typed = m_editor->getSelectedElementType(type, variant);
  // Null leaves the name control as it is, while an empty string clears it.
  const char16_t* name = nullptr;
  float shown = value;
  // Unit 0 is a length, which is shown in the user's unit; any other unit is treated as an angle
  // and shown unconverted. elementValue keeps the editor's number either way.
  if (unit == 0) {
    shown = value * unitFactor();
    setText(kElementUnit, tr(m_context, u"Size [m]"), __LINE__);
    if (!typed) name = u"";
    else if (type == 3 && variant == 1) name = u"Line on ground";
    else if (type == 3 && variant == 2) name = u"Vertical line";
    else if (type == 5 && variant == 5) name = u"Measuring line on ground";
    else if (type == 5 && variant == 6) name = u"Measuring vertical line";
    else if (type == 1) name = u"Cube";
  } else {
    setText(kElementUnit, tr(m_context, u"Angle [\u00B0]"), __LINE__);
    if (typed && type == 4) name = u"Angle on ground";
    else if (typed && type == 6) name = u"Measuring angle on ground";
  }
  if (name != nullptr) setText(kElementName, *name == 0 ? u"" : tr(m_context, name), __LINE__);
  if (CWnd* button = page.GetDlgItem(kElementButton)) button->EnableWindow(TRUE);
  setFieldText(m_c.element, shown, u"%.2f");
}

// Only parameters whose state differs from fixedCache go to setParameterFixedUi, so controls that
// already agree are left alone.
void CameraFields::fixedFromEditor() {
  if (m_ui == nullptr || m_editor == nullptr) return;
  for (int i = 0; i < kParameters; ++i) {
    const bool fixed = m_editor->isParameterFixed(static_cast<std::uint32_t>(i));
    if (fixed != fixedCache[i]) setParameterFixedUi(true, i, fixed);
  }
}

// Has each field check its present content again; fields that are missing or have no window yet
// are skipped.
void CameraFields::revalidate() {
  for (CEditIP* field : {m_c.roll, m_c.tilt, m_c.focal, m_c.aspectWidth, m_c.height, m_c.element})
    if (field != nullptr && field->m_hWnd != nullptr) field->validate();
}
