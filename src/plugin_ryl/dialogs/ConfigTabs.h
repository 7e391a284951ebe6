#pragma once
// ConfigTabs: the settings window, the "Metadata Generation" page of the property panel: a tab
// control with one tab per settings page (CConfigDialog). It decides from the algorithm id and
// the configuration which pages exist, creates them, lays them over the tab control's display
// area, switches between them, makes sure that a page's unapplied changes are applied or thrown
// away when the user leaves it (the pending-changes question), puts the page's editor over the
// video while the page is current, and forwards the UI controller's refresh to the current page.
//
// Pages, in page order: 0 calibration, 1 global settings, 2 sensitive area (or the masks page
// for the variant 0x0F), then tracking, idle/removed and crowd fields where the algorithm offers
// them. The sheet makes each page through its maker (SettingsPageMakers); a kind without a
// maker, or whose maker fails, is entered as null and has no tab. Tabs stand in page order; the
// calibration page's tab only while the configuration offers the calibration.
//
// ConfigTabsPage is what the UI controller holds of the sheet.

#include <array>
#include <cstdint>

#include "common/controls/PanelWindow.h"
#include "common/controls/XPTabCtrl.h"
#include "platform/mfc/afx_dialog.h"
#include "plugin_ryl/wizards/dialog/DrawLines.h"

class CanvasLock;
class CConfigDialog;
class SettingsUiIfc;

// The settings window as the UI controller sees it.
class ConfigTabsPage : public virtual PanelWindow {
 public:
  // Makes the page at the tab control's selection current (see ConfigTabs::activatePage).
  virtual bool activatePage(bool fromTabControl, bool show) = 0;
  // Applies the current page's pending changes when they are valid; shows nothing.
  virtual void applyPendingChanges() = 0;
  // Forgets the UI controller (the pages forget it too).
  virtual void detachUi() = 0;
};

// The kinds of settings pages, by the sheet's page order.
enum class SettingsPageKind : std::uint8_t {
  kCalibration,
  kGlobalSettings,
  kSensitiveArea,
  kMasks,
  kTracking,
  kIdleRemoved,
  kCrowdFields,
  kCount,
};

// How the sheet makes the page of each kind: constructed with the property panel and the UI
// controller (the window is created by the sheet); null for a kind that is not offered.
struct SettingsPageMakers {
  using Maker = CConfigDialog* (*)(CWnd* panel, SettingsUiIfc* ui);
  std::array<Maker, static_cast<std::size_t>(SettingsPageKind::kCount)> makers{};

  Maker& operator[](SettingsPageKind kind) { return makers[static_cast<std::size_t>(kind)]; }
  Maker operator[](SettingsPageKind kind) const { return makers[static_cast<std::size_t>(kind)]; }
};

// The pages this library builds.
SettingsPageMakers defaultSettingsPageMakers();

// Which pages an algorithm and its configuration offer.
struct SettingsPageOffer {
  bool idleRemoved = false;
  bool tracking = false;
  bool crowdFields = false;
  bool masks = false;  // variant 0x0F: the masks page in place of the sensitive area
};
SettingsPageOffer settingsPagesOffered(const SettingsUiIfc& ui);
// The configuration offers the calibration page: no tag 76, or its first byte set.
bool calibrationTabOffered(const SettingsUiIfc& ui);

class ConfigTabs : public CDialog, public ConfigTabsPage {
 public:
  static constexpr UINT kTemplate = 1022;
  static constexpr int kTabControl = 1093;
  static constexpr int kMaxPages = 6;

  // Computes the offered pages and creates the window (hidden) under `parent`.
  ConfigTabs(CWnd* parent, SettingsUiIfc* ui, const SettingsPageMakers& makers = defaultSettingsPageMakers());
  ~ConfigTabs() override;

  HWND window() const override { return m_hWnd; }
  // Makes the page at the tab control's selection current: prepares and shows it when `show`,
  // deactivates the current page and activates the new one; when the page changes, the leave
  // check resolves the old page's pending changes. False when the change is refused (no UI, or
  // a question that cannot be asked): the tab selection and the shown page go back to the
  // current page. Showing the page that is current and active again changes nothing: its
  // pending edits, its editor and its buttons stay as they are.
  bool activatePage(bool fromTabControl, bool show) override;
  void applyPendingChanges() override;
  void detachUi() override;

  // Page table access (page index 0 to pageCount() - 1; null for a page that does not exist).
  int pageCount() const { return m_pageCount; }
  CConfigDialog* page(int index) const;
  SettingsPageKind pageKind(int index) const;
  int currentPage() const { return m_currentPage; }
  bool calibrationTabShown() const { return m_calibrationTabShown; }
  // The page of a tab index, and the tab of a page (-1 for none).
  int pageOfTab(int tab) const;
  int tabOfPage(int index) const;
  CXPTabCtrl& tabControl() { return m_tabs; }

  BOOL PreTranslateMessage(MSG* msg) override;

 protected:
  // Every message is handled inside the UI controller's window lock.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}

  afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
  afx_msg void OnRefresh();
  afx_msg LRESULT OnShowPanelPage(WPARAM page, LPARAM);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  void buildPages();
  void addPage(SettingsPageKind kind, const char16_t* tabText);
  bool hasTab(int index) const;
  CRect displayRect();
  void preparePage(int index);
  void showOnly(int index);
  // Editor callbacks and windows that point at the page are cleared (it is left or goes).
  void releaseEditors(const CConfigDialog* page);
  bool leaveCheck(bool fromTabControl);
  void restoreCurrentPage(int shownIndex, bool shown);
  void updateCalibrationTab();

  CXPTabCtrl m_tabs;
  int m_currentPage = -1;
  bool m_currentActive = false;  // the current page was activated and not deactivated since
  SettingsUiIfc* m_ui;
  // Taken from the UI controller at construction; kept when the controller is detached.
  CanvasLock* m_windowLock;
  SettingsPageOffer m_offer;
  int m_pageCount = 0;
  bool m_calibrationTabShown = false;
  std::array<CConfigDialog*, kMaxPages> m_pages{};
  std::array<SettingsPageKind, kMaxPages> m_kinds{};
  SettingsPageMakers m_makers;
  CDrawLines m_drawLines;
};
