#pragma once
// The crowd pages. CSelectCrowdAreaDialog ("selectcrowdarea") picks one of the crowd fields of
// the configuration, in the list or in the video. CrowdDensityDialog ("crowddensity") sets the
// task's density threshold on a slider of seven levels (g2, with g3 the upper threshold), shows
// the density measured for the task on the same slider while the page is shown, and sets either
// a debounce time (f2) or a smoothing time (f3) of at most 120 seconds, as r says; f1 marks a
// time within 0 and 120 seconds.

#include <string>

#include "common/controls/ColoredCombo.h"
#include "common/controls/EditIP.h"
#include "common/controls/ThresholdSliderCtrl.h"
#include "common/graphics/SimpleCallback.h"
#include "plugin_ryl/wizards/dialog/GeometryPage.h"

class CSelectCrowdAreaDialog : public CGeometryPage {
 public:
  static constexpr UINT kTemplate = 1222;
  static constexpr int kIdFields = 1113;
  static constexpr int kMaxCrowdFields = 3;

  CSelectCrowdAreaDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CSelectCrowdAreaDialog() override;
  void geometryChanged() override;

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  std::uint16_t geometryKind() const override { return geometrykind::CrowdField; }

  afx_msg void OnFieldChosen();
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  void fillFields();
  void store(int id);

  CColoredCombo m_fields;
  int m_crowdFieldIds[kMaxCrowdFields] = {};
  int m_crowdFieldCount = 0;
  bool m_constructing = false;
};

class CrowdDensityDialog : public CWizardDialog, public SimpleCallback {
 public:
  static constexpr UINT kTemplate = 1220;
  static constexpr int kIdSlider = 1227;
  static constexpr int kIdLow = 1224;
  static constexpr int kIdHigh = 1226;
  static constexpr int kIdDebounceChoice = 1207;
  static constexpr int kIdSmoothingChoice = 1208;
  static constexpr int kIdDebounce = 1231;
  static constexpr int kIdSmoothing = 1233;
  static constexpr UINT_PTR kTimerId = 1231;
  static constexpr UINT kTimerPeriod = 500;
  static constexpr int kMaxTime = 120;

  CrowdDensityDialog(WizardSession* session, CWnd* parent, WizardElement* element);
  ~CrowdDensityDialog() override;

  void notify(void*) override {}
  void detach() override {}

  // Slider position and threshold percent: p -> (p x 100 + levels / 2) / levels; a percent to
  // the nearest position, held within the slider's range.
  static int percentOfPosition(int position, int levels);
  static int positionOfPercent(double percent, int levels);
  // A typed threshold as stored: a whole number within 0 and 100; "" for no number.
  static std::string thresholdText(std::u16string_view text);
  // A typed time as stored: the whole seconds ("0" for an empty field), within 0 and 999 (a
  // negative time never reaches the script or passes the check).
  static std::string timeText(std::u16string_view text);
  // Whether a time passes the check: 0 to 120 seconds.
  static bool timeWithinLimit(long long seconds) { return seconds >= 0 && seconds <= kMaxTime; }
  int shownLevel() const { return m_shownLevel; }
  UINT_PTR timer() const { return m_timer; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnDebounceChosen() { chooseTime(0); }
  afx_msg void OnSmoothingChosen() { chooseTime(1); }
  afx_msg void OnLowChanged();
  afx_msg void OnHighChanged();
  afx_msg void OnTimeChanged();
  afx_msg void OnTimeKillFocus();
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* scrollBar);
  afx_msg void OnTimer(UINT_PTR id);
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // 0 debounce, 1 smoothing (r; any other value counts as the debounce time).
  int timeKind() const;
  CEditIP& timeField() { return timeKind() == 1 ? m_smoothing : m_debounce; }
  // The check of the time in use; with `ask` the question with Yes and No. IDYES, IDNO, or 0
  // when the box fails.
  int checkTime(bool ask);
  void chooseTime(int kind);
  void loadValues();
  void setField(CEditIP& field, std::u16string_view text);
  void store(const char* key, const std::string& value);
  void commitAndUpdate();

  ThresholdSliderCtrl m_slider;
  CEditIP m_low;
  CEditIP m_high;
  CEditIP m_debounce;
  CEditIP m_smoothing;
  int m_levels = 8;
  int m_shownLevel = 0;
  UINT_PTR m_timer = 0;
};
