#pragma once
// CPickObjectDialog: the page of the pick-object question. While it is shown the user clicks an
// object on the video; the page shows the object's area, aspect ratio, speed, direction and main
// colours, and a tolerance slider per row (0: the row is not used). When the page is left with
// its apply box checked, the picked values widened by the tolerances become the minimum and
// maximum values of the object-constraints element named by `target` and the colours and
// precision of the colour element named by `target2`; the session then rewrites the task. With
// the element attribute `saveValues` the page also keeps its slider positions and values.

#include "common/controls/ColorLabel.h"
#include "common/controls/PrecisionSliderCtrl.h"
#include "common/graphics/SimpleCallback.h"
#include "common/rule_engine/colour/ColorList.h"
#include "common/util/cstring.h"
#include "plugin_ryl/display/ObjectPropertySnapshot.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class CPickObjectDialog : public CWizardDialog, public SimpleCallback {
 public:
  static constexpr UINT kTemplate = 1189;
  enum : int {
    kIdApply = 1103,
    kIdAreaCaption = 1121, kIdArea = 1123, kIdAreaSlider = 1184,
    kIdRatioCaption = 1126, kIdRatio = 1128, kIdRatioSlider = 1185,
    kIdSpeedCaption = 1131, kIdSpeed = 1133, kIdSpeedSlider = 1186,
    kIdDirectionCaption = 1157, kIdDirection = 1138, kIdDirectionSlider = 1187,
    kIdColourCaption = 1183, kIdColours = 1193, kIdColourSlider = 1188,
  };
  // The rows by slider: area, aspect ratio, speed, direction, colour.
  enum Row : int { kArea, kRatio, kSpeed, kDirection, kColour, kRows };
  static constexpr int kSliderIds[kRows] = {kIdAreaSlider, kIdRatioSlider, kIdSpeedSlider, kIdDirectionSlider,
                                            kIdColourSlider};
  static constexpr int kValueIds[kColour] = {kIdArea, kIdRatio, kIdSpeed, kIdDirection};
  static constexpr int kMaxPosition = 4;
  static constexpr unsigned int kMaxColours = 5;

  // The target paths come from the pick-object element (none for another element).
  CPickObjectDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CPickObjectDialog() override;

  // The plug-in UI tells the page that the snapshot holds a newly picked object.
  void notify(void* source) override;

  // The factor by which a slider position widens a value (3, 2.5, 2, 1.5; 0 for position 0).
  static double toleranceFactor(int position);
  const ColorList& colours() const { return m_colours; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnPaint();
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar);
  afx_msg void OnApply();
  afx_msg LRESULT OnElementPageShown(WPARAM shown, LPARAM value);
  DECLARE_MESSAGE_MAP()

 private:
  bool optionSet(const char* attribute) const;
  void enableRows(bool enable);
  void showValue(Row row, float value);
  void showColours();
  void restoreSavedValues();
  void applyValues();
  void saveOwnValues();
  void writeConstraints(WizardElement* target);
  int sliderPosition(Row row) const;

  CColorLabel m_colourLabel;
  CPrecisionSliderCtrl m_sliders[kRows];
  HBITMAP m_sliderBitmap = nullptr;
  bool m_registered = false;  // the page holds pick registration 0
  float m_values[kColour] = {0.0f, 0.0f, 0.0f, 0.0f};
  bool m_coloursOffered = true;
  ObjectPropertySnapshot m_currentObject;  // the object whose values are shown, when m_hasObject
  bool m_hasObject = false;
  bool m_picked = false;
  ColorList m_colours;
  cstring m_target;
  cstring m_target2;
};
