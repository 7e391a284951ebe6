// The camera fields' set-up (the edits' limits and the tool buttons) and the creation tools.
#include "common/controls/EditIP.h"
#include "common/controls/IconButton.h"
#include "common/util/TranslationCatalogue.h"
#include "plugin_ryl/calibration/CalibrationUiIfc.h"
#include "plugin_ryl/calibration/CameraFields.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

// Six decimals, so 0.01 becomes "0.010000".
CString limitText(float value) {
  CString text;
  text.Format(u"%f", static_cast<double>(value));
  return text;
}

}  // namespace

// Fields that are missing or have no window are skipped in the loops, yet the limits further down
// need all seven bound. The controls must therefore be bound and created before this call.
void CameraFields::setUpEdits(bool withBounds) {
  for (CEditIP* field : {m_c.tilt, m_c.roll, m_c.focal, m_c.height, m_c.element}) {
    if (field == nullptr || field->m_hWnd == nullptr) continue;
    field->LimitText(10);
    field->setDecimals(2);
  }
  for (CEditIP* field : {m_c.aspectWidth, m_c.aspectHeight}) {
    if (field == nullptr || field->m_hWnd == nullptr) continue;
    // Restricts typing only: a ratio such as "1.78" set by the program is still shown in full.
    field->LimitText(3);
    field->setDecimals(field == m_c.aspectHeight ? 0 : 2);
  }
  if (m_c.tilt == nullptr || m_c.roll == nullptr || m_c.focal == nullptr || m_c.aspectWidth == nullptr ||
      m_c.aspectHeight == nullptr || m_c.element == nullptr || m_c.height == nullptr)
    return;
  // These limits are separate from those in CalibrationLimits.h that the handlers check, so a
  // changed range has to be changed in both places.
  m_c.tilt->setMinimum(limitText(0.0f));
  m_c.tilt->setMaximum(limitText(90.0f));
  m_c.roll->setMinimum(limitText(-20.0f));
  m_c.roll->setMaximum(limitText(20.0f));
  m_c.focal->setMinimum(limitText(0.01f));
  m_c.aspectWidth->setMinimum(limitText(0.2f));
  m_c.aspectHeight->setLowerBound(u"1");
  m_c.aspectHeight->setMinimum(u"1");
  // The element's limits are in the shown unit: a factor of 3.28 gives 0.0328 to 3280. The factor
  // is read once, so a change of unit needs this set-up again.
  const float factor = unitFactor();
  m_c.element->setLowerBound(limitText(0.01f * factor));
  m_c.element->setMinimum(limitText(0.01f * factor));
  m_c.element->setUpperBound(limitText(1000.0f * factor));
  m_c.element->setMaximum(limitText(1000.0f * factor));
  if (!withBounds) return;
  m_c.height->setLowerBound(limitText(0.1f));
  m_c.focal->setLowerBound(limitText(0.01f));
  m_c.focal->setUpperBound(limitText(10000.0f));
}

void CameraFields::setUpToolButtons(CIconButton* const (&buttons)[5], CXPTheme& theme) {
  // Icons and tips are indexed like `buttons`, so the order of the caller's array matters.
  constexpr UINT icons[5] = {1123, 1125, 1126, 1127, 1124};
  const char16_t* const tips[5] = {u"Line on ground", u"Vertical line", u"Angle on ground", nullptr, nullptr};
  for (int i = 0; i < 5; ++i) {
    CIconButton* button = buttons[i];
    if (button == nullptr) continue;
    button->m_iconId = icons[i];
    button->SetGroup(u"CEB");
    button->SetStyle(3);
    button->m_iconWidth = 32;
    button->m_iconHeight = 32;
    // The button keeps the address, so the theme must outlive the buttons.
    button->m_theme = &theme;
    if (tips[i] != nullptr) button->SetTooltip(tr(m_context, tips[i]), true);
  }
}

// Leaves the buttons as they are; the callers release the button group themselves.
void CameraFields::releaseTool() {
  tool = 0;
  if (m_editor != nullptr) m_editor->setCreationTool(0);
}

void CameraFields::afterEdit() {
  if (tool != 0 && CIconButton::UncheckGroup(u"CEB", false)) releaseTool();
  // Checked after every edit, so deleting an element from a full list enables the tools again.
  if (m_editor != nullptr) setCreationEnabled(m_editor->elementCount() < SimpleCalibEditor::kMaxElements);
}

void CameraFields::setCreationEnabled(bool enable) {
  // The two flags have opposite senses, so being unequal means that the wanted state already
  // holds.
  if (enable != creationDisabled) return;
  creationDisabled = !enable;
  if (!enable && CIconButton::UncheckGroup(u"CEB", true)) releaseTool();
  if (m_c.page == nullptr || m_c.page->m_hWnd == nullptr) return;
  for (int id : {kLineTool, kVerticalTool, kAngleTool})
    if (CWnd* button = m_c.page->GetDlgItem(id)) button->EnableWindow(enable ? TRUE : FALSE);
}
