#pragma once
// CSelectColorDialog: the page of the colour question. The user clicks colours on a colour wheel
// (12 hue sectors by 4 saturation rings at one of four brightness levels, chosen with a vertical
// slider) into five colour slots, and chooses a precision 1 to 4. The list of colours goes into
// the element's `c`, the precision into `pr`; a precision of 0 switches the condition off and
// releases the colour-histogram id `i`. Every change rewrites the task at once, so that the wheel
// can hatch the colours the running condition would not accept. A slot holds a colour exactly
// when the list reaches it; its swatch is the colour of its bin.

#include "common/controls/ColorButton.h"
#include "common/controls/ColorSliderCtrl.h"
#include "common/controls/ColorTracker.h"
#include "common/controls/ColoredButton.h"
#include "common/controls/PrecisionSliderCtrl.h"
#include "common/graphics/SimpleCallback.h"
#include "common/rule_engine/colour/ColorList.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"

class CSelectColorDialog : public CWizardDialog, public SimpleCallback {
 public:
  static constexpr UINT kTemplate = 1043;
  enum : int { kIdBrightness = 1174, kIdPrecision = 1175, kIdPrecisionLabel = 1189, kIdClear = 1203 };
  static constexpr int kSlots = 5;
  static constexpr int kSlotIds[kSlots] = {1181, 1185, 1186, 1187, 1188};
  static constexpr int kMaxPrecision = 4;
  static constexpr int kBrightnessBand = 20;
  static constexpr int kBrightnessMaximum = 79;

  CSelectColorDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CSelectColorDialog() override;

  // A pick on the video: the wizard's buttons may change.
  void notify(void* source) override;

  // A click on the page at a client pixel, as the left mouse button gives it.
  void clickAt(int x, int y);
  // The brightness level the wheel shows (3 brightest, 0 darkest).
  int valueLevel() const;
  const ColorList& colours() const { return m_list; }
  const CColorTracker& wheel() const { return m_wheel; }
  const ColorButton& slot(int index) const { return m_slots[index]; }
  int selectedSlot() const { return m_selected; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  BOOL PreTranslateMessage(MSG* msg) override;
  void OnOK() override;
  void OnCancel() override;
  afx_msg void OnPaint();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar);
  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* scrollBar);
  afx_msg void OnClear();
  afx_msg void OnSlotClicked();
  afx_msg LRESULT OnElementPageShown(WPARAM shown, LPARAM value);
  DECLARE_MESSAGE_MAP()

 private:
  int firstCheckedSlot() const;
  bool slotHasColour(int index) const { return index >= 0 && static_cast<unsigned int>(index) < m_list.count(); }
  void updateSlots();
  void refreshWheel();
  // Reads the stored list and precision into the slots and the slider: colours that are not on
  // the wheel (with the element's message) and those beyond five are dropped, a precision that
  // is no slider position reads as none; whatever the page cannot show is written back as it
  // shows it. True when the parameters were rewritten.
  bool loadStoredAnswers();
  void showSlotColours();
  void storeList();
  void setPrecision(int position);

  CColorSliderCtrl m_brightness;
  CPrecisionSliderCtrl m_precision;
  ColorButton m_slots[kSlots];
  CColoredButton m_clear;
  ColorList m_list;
  CColorTracker m_wheel;
  HBITMAP m_sliderBitmap = nullptr;
  bool m_registered = false;  // the page holds pick registration 0
  int m_selected = -1;
};
