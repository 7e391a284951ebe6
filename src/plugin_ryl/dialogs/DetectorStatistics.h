#pragma once
// DetectorStatistics: a statistics page of the information window (template 1000): histograms
// of the areas, speeds and directions of the objects on the screen (the "Screen" tab) or inside
// one field, each in two series (objects in alarm and not), widening when larger values arrive.
// Reset clears the counts.
//
// Values arrive from the host's threads (InfoTabs::postValue) while the page draws on the
// user-interface thread: the histograms are fed and drawn under the information window's lock.

#include <cstdint>

#include "common/controls/ColoredButton.h"
#include "common/controls/XPHistoGroupBox.h"
#include "platform/kernel.h"
#include "platform/mfc/afx_dialog.h"
#include "plugin_ryl/wizards/dialog/DrawLines.h"

class CanvasLock;
class SettingsUiIfc;

// A histogram box that reads its record only under a lock.
class LockedHistoGroupBox : public CXPHistoGroupBox {
 public:
  explicit LockedHistoGroupBox(CRITICAL_SECTION* lock) : m_lock(lock) {}
  void DrawContents(CRect* rect, CDC* dc) override;

 private:
  CRITICAL_SECTION* m_lock;
};

class DetectorStatistics : public CDialog {
 public:
  static constexpr UINT kTemplate = 1000;
  enum : int { kSpeedBox = 1020, kAreaBox = 1009, kDirectionBox = 1037, kReset = 1056 };
  // Display bins of each histogram and their first ranges.
  static constexpr int kBins = 32;
  static constexpr int kAreaRange = 8;
  static constexpr int kSpeedRange = 30;
  static constexpr int kDirectionRange = 359;

  // Creates the page's window as a child of `parent`; `lock` guards the histograms.
  DetectorStatistics(CWnd* parent, SettingsUiIfc* ui, CRITICAL_SECTION* lock);
  ~DetectorStatistics() override;

  // One value of an object: kind 0 area (square metres or image share), 2 direction (degrees),
  // 3 speed (m/s); others are ignored, as is everything before the histograms exist.
  void addValue(std::uint32_t kind, bool alarm, float value);
  // Repaints the histograms when they hold new counts.
  void invalidateIfDirty(bool erase);
  // The labels show the units of the boxes' captions: a percentage only on the area axis of
  // image shares; speeds (km/h) and directions (degrees) as plain values.
  void applySpeedMode();
  void detachUi() { m_ui = nullptr; }

  // The records the boxes draw (null before OnInitDialog); read them under the lock.
  HistoData* areaHistogram() const { return m_area.GetHistogram(); }
  HistoData* speedHistogram() const { return m_speed.GetHistogram(); }
  HistoData* directionHistogram() const { return m_direction.GetHistogram(); }

 protected:
  // Every message is handled inside the UI controller's window lock.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void PostNcDestroy() override;
  afx_msg void OnReset();
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

 private:
  void buildHistograms();
  bool anyDirty() const;

  LockedHistoGroupBox m_speed;
  LockedHistoGroupBox m_area;
  LockedHistoGroupBox m_direction;
  CColoredButton m_reset;
  CDrawLines m_drawLines;
  SettingsUiIfc* m_ui;
  // Taken from the UI controller at construction; kept when the controller is detached.
  CanvasLock* m_windowLock;
  CRITICAL_SECTION* m_lock;
  bool m_areaInMetres = true;  // the area caption reads square metres, not a share of the image
  float m_areaFactor = 1.0f;
  float m_speedFactor = 3.6f;
};
