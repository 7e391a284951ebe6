#pragma once
// ObjectPropertyDialog: the "Object" page of the information window (template 1044): the area,
// aspect ratio, speed and direction of the object the user picked, as numbers and as markers
// in property histograms, and its colours as bars. Between two refreshes the page collects the
// values it is given (at most 30 of each); a refresh shows the median of each.
//
// Values arrive from the host's threads while the page lives on the user-interface thread: the
// value lists and the colours are kept under the information window's lock; everything that
// touches windows runs on the page's own thread.

#include <array>
#include <cstdint>

#include "common/controls/EditIP.h"
#include "common/controls/XPColorHistoGroupBox.h"
#include "common/controls/XPObjectPropertyHistoGroupBox.h"
#include "common/rule_engine/colour/ColorList.h"
#include "platform/kernel.h"
#include "platform/mfc/afx_dialog.h"
#include "plugin_ryl/wizards/dialog/DrawLines.h"

class CanvasLock;
class SettingsUiIfc;

class ObjectPropertyDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 1044;
  enum : int {
    kDirectionBox = 1037,
    kAspectBox = 1077,
    kAreaBox = 1009,
    kSpeedBox = 1020,
    kColorBox = 1044,
    kAreaField = 1015,
    kAspectField = 1032,
    kDirectionField = 1041,
    kSpeedField = 1040,
    kFirstTestButton = 1180,
    kLastTestButton = 1183,
  };
  static constexpr int kMaxValues = 30;
  static constexpr int kMaxColorBars = 20;
  static constexpr float kLargestValue = 10000.0f;
  static constexpr float kLargestDirection = 360.0f;

  // Creates the page's window as a child of `parent`; `lock` guards the values.
  ObjectPropertyDialog(CWnd* parent, SettingsUiIfc* ui, CRITICAL_SECTION* lock);
  ~ObjectPropertyDialog() override;

  // One value of the picked object; one outside its range, or no number, is dropped. A list
  // holding 30 values takes no more until the next refresh.
  void addArea(float squareMetres);
  void addAspectRatio(float heightPerWidth);
  void addSpeed(float metresPerSecond);
  void addDirection(float degrees);
  void setColors(const ColorList& colors);
  // Shows the median of each property's values since the last refresh (nothing when none came).
  void refreshValues();
  // Forgets the object: values, markers and colours.
  void reset();
  void detachUi() { m_ui = nullptr; }
  // The colour bar under the point (page coordinates), -1 for none.
  int colorBarAt(POINT point) const;
  // The values collected so far for a property (kArea... order: area, aspect, speed, direction).
  int valueCount(int property) const;

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // Every message is handled inside the UI controller's window lock.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void PostNcDestroy() override;
  afx_msg void OnRefresh();
  afx_msg void OnLiveValues();
  afx_msg void OnResetShown();
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  afx_msg void OnMouseMove(UINT flags, CPoint point);
  afx_msg void OnDestroy();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM);
  afx_msg void OnTestArea();
  afx_msg void OnTestAspect();
  afx_msg void OnTestSpeed();
  afx_msg void OnTestDirection();
  DECLARE_MESSAGE_MAP()

 private:
  struct ValueList {
    int count = 0;
    std::array<float, kMaxValues> values{};
  };
  enum Property { kArea = 0, kAspect = 1, kSpeed = 2, kDirection = 3, kProperties = 4 };

  void add(Property property, float value, float largest, float factor);
  // The median of a property (-1 for none) shown in its field.
  void showMedian(CEditIP& field, float median, bool keepEnabled);
  void showColors(const ColorList& colors);
  // The parts of a reset that touch windows.
  void resetShown();
  bool onOwnThread() const;

  SettingsUiIfc* m_ui;
  // Taken from the UI controller at construction; kept when the controller is detached.
  CanvasLock* m_windowLock;
  CXPObjectPropertyHistoGroupBox m_directionBox;
  CXPObjectPropertyHistoGroupBox m_aspectBox;
  CXPObjectPropertyHistoGroupBox m_areaBox;
  CXPObjectPropertyHistoGroupBox m_speedBox;
  CXPColorHistoGroupBox m_colorBox;
  CEditIP m_areaField;
  CEditIP m_aspectField;
  CEditIP m_directionField;
  CEditIP m_speedField;
  CDrawLines m_drawLines;
  ColorList m_colors;
  CToolTipCtrl m_toolTip;
  std::array<RECT, kMaxColorBars> m_colorBars{};
  int m_colorBarCount = 0;
  bool m_colorsPresent = false;
  std::array<ValueList, kProperties> m_lists;
  CRITICAL_SECTION* m_lock;
  float m_areaFactor = 1.0f;
  float m_speedFactor = 3.6f;
  bool m_calibrationUsed = true;
  int m_testStep = 0;
};
