#pragma once
// The information window, page 1 of the property panel ("Metadata Inspection"): the picked
// object's properties and the statistics of the whole screen and of each field.
//
// InfoTabsPage is what the UI controller holds of the window. Values are posted from the host's
// threads (under the plug-in object's main lock) while the window lives on the user-interface
// thread: the window's lock serialises them.

#include <array>
#include <atomic>
#include <cstdint>
#include <map>
#include <vector>

#include "common/controls/PanelWindow.h"
#include "common/controls/XPTabCtrl.h"
#include "platform/kernel.h"
#include "platform/mfc/afx_dialog.h"
#include "plugin_ryl/wizards/dialog/DrawLines.h"

// Channels and kinds of postValue.
constexpr std::uint32_t kInfoChannelStatistics = 2;
constexpr std::uint32_t kInfoChannelObject = 3;
constexpr std::uint32_t kInfoKindArea = 0;
constexpr std::uint32_t kInfoKindAspectRatio = 1;
constexpr std::uint32_t kInfoKindDirection = 2;
constexpr std::uint32_t kInfoKindSpeed = 3;
constexpr std::uint32_t kInfoKindColorCount = 4;

class InfoTabsPage : public virtual PanelWindow {
 public:
  // One measured value: channel 2 the screen (key 0) or a field (its id), channel 3 the picked
  // object; `alarm` non-zero for an object in alarm.
  virtual void postValue(std::uint32_t channel, std::uint32_t key, std::uint32_t alarm, std::uint32_t kind,
                         float value) = 0;
  // The picked object changed or went: the object page forgets its values.
  virtual void resetObjectPage() = 0;
  // -1 for the object tab or none, 0 for the screen, the field id for a field tab.
  virtual int getCurrentTabKey() const = 0;
  // Forgets the UI controller.
  virtual void detachUi() = 0;
};

class CanvasLock;
class DetectorStatistics;
class ObjectPropertyDialog;
class SettingsUiIfc;

// InfoTabs: the information window (template 1019): a tab control with the "Object" tab (the
// picked object's properties), the "Screen" tab (statistics of every object) and one tab per
// field of the task geometry ("Field n", statistics of the objects inside it). It keeps the
// field tabs in step with the geometry and the selection with the task-geometry editor's, routes
// the posted values to their page and has the shown page repaint when values arrived.
class InfoTabs : public CDialog, public InfoTabsPage {
 public:
  static constexpr UINT kTemplate = 1019;
  static constexpr int kTabControl = 1092;
  // Slots: 0 the object page, 1 the screen page, 2 and up the field pages in tab order.
  static constexpr int kSlots = 33;
  static constexpr int kMaxFieldTabs = kSlots - 2;

  // Creates the window (hidden) as a child of `parent`.
  InfoTabs(CWnd* parent, SettingsUiIfc* ui);
  ~InfoTabs() override;

  HWND window() const override { return m_hWnd; }
  void postValue(std::uint32_t channel, std::uint32_t key, std::uint32_t alarm, std::uint32_t kind,
                 float value) override;
  void resetObjectPage() override;
  int getCurrentTabKey() const override;
  void detachUi() override;

  ObjectPropertyDialog* objectPage() const;
  DetectorStatistics* statisticsPage(int slot) const;
  // The field ids of the field tabs, in tab order.
  std::vector<int> fieldTabs() const;
  CXPTabCtrl& tabControl() { return m_tabs; }
  CRITICAL_SECTION* lock() { return &m_lock; }

 protected:
  // Every message is handled inside the UI controller's window lock.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void PostNcDestroy() override;
  afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
  afx_msg void OnLiveValues();
  afx_msg void OnRefresh();
  afx_msg void OnDestroy();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM);
  DECLARE_MESSAGE_MAP()

 private:
  // Both under the lock.
  void showSelectedPage(bool byUser);
  void refreshFromConfiguration();
  void addFieldTab(int id);
  void removeFieldTab(int position);
  CRect displayRect();
  void selectTab(int tab);

  CXPTabCtrl m_tabs;
  mutable CRITICAL_SECTION m_lock;
  SettingsUiIfc* m_ui;
  // Taken from the UI controller at construction; kept when the controller is detached.
  CanvasLock* m_windowLock;
  std::array<CWnd*, kSlots> m_pages{};
  // The field id of each tab, indexed by tab (entries 0 and 1, the object and the screen, unused).
  std::array<int, kSlots> m_keys{};
  CDrawLines m_drawLines;
  std::map<int, int> m_fields;
  // The selected tab as the window's thread last set it, for readers on other threads.
  std::atomic<int> m_selectedTab{-1};
};
