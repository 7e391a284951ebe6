/*
 * Runs a tabbed settings window whose pages are chosen once, from the algorithm version and the
 * configuration, before the window is created. Pages keep a fixed index while tabs are numbered by
 * what is visible, so pageOfTab and tabOfPage translate between the two. Tab clicks, digit keys
 * and refreshes meet in activatePage, which prepares and shows the new page, deactivates the old
 * one and then lets leaveCheck settle the old page's edits, going back if that fails. Editors
 * shared through the UI controller point at one page at a time and must be released before that
 * page is left or destroyed.
 */
#include "plugin_ryl/dialogs/ConfigTabs.h"

#include "common/controls/ApplicationFont.h"
#include "common/graphics/WindowLockScope.h"
#include "common/util/MessageIds.h"
#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"
#include "plugin_ryl/dialogs/ConfigDialog.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"

BEGIN_MESSAGE_MAP(ConfigTabs, CDialog)
  ON_NOTIFY(TCN_SELCHANGE, ConfigTabs::kTabControl, &ConfigTabs::OnTabChange)
  ON_COMMAND(kCmdReloadConfiguration, &ConfigTabs::OnRefresh)
  ON_MESSAGE(kMsgShowPanelPage, &ConfigTabs::OnShowPanelPage)
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "ConfigTabs";
// Bit 29 is the mask 0x20000000.
constexpr std::uint32_t kCrowdCapabilityBit = 1u << 29;  // first word of tag 31

}  // namespace

// The version word is split into family, variant and revision, and each page has its own rule.
// Torvex5 at revision 4 gets tracking and idle/removed; at revision 3 it gets tracking alone.
// Torvex6 gets idle/removed, but tracking only with variant 0x0F.
SettingsPageOffer settingsPagesOffered(const SettingsUiIfc& ui) {
  C_ZamConfigModel& model = const_cast<SettingsUiIfc&>(ui).model();
  const std::uint32_t algorithm = model.version();
  const std::uint16_t family = zamFamily(algorithm);
  const std::uint8_t variant = zamResolutionClass(algorithm);
  const std::uint8_t low = zamRevision(algorithm);
  const ZamModelRecords& records = model.records();
  SettingsPageOffer offer;
  offer.masks = variant == 0x0F;
  offer.idleRemoved = family == zamfamily::Torvex6 || (family == zamfamily::Torvex5 && low >= 4);
  offer.tracking = family == zamfamily::Torvex5 || variant == 0x0F;
  const bool crowdFamily = family == zamfamily::Torvex6 || family == zamfamily::Torvex5 ||
                           ((family == zamfamily::Torvex4 || family == zamfamily::Flow) && low >= 3);
  // A fitting family is not enough: the configuration must also report the capability bit, and a
  // firstExtra of exactly 1 withdraws the page again.
  offer.crowdFields = crowdFamily && (records.capabilities.words[0] & kCrowdCapabilityBit) != 0 &&
                      records.analysisFlags.firstExtra != 1;
  return offer;
}

// The exact opposite of configfacts::cameraCalibratesItself. A missing tag counts as offered; a
// present tag offers the calibration only if its first switch is non-zero.
bool calibrationTabOffered(const SettingsUiIfc& ui) {
  C_ZamConfigModel& model = const_cast<SettingsUiIfc&>(ui).model();
  return model.seen(zamtag::LensSettings) == 0 || model.records().lens.switches[0] != 0;
}

ConfigTabs::ConfigTabs(CWnd* parent, SettingsUiIfc* ui, const SettingsPageMakers& makers)
    : CDialog(kTemplate, parent), m_ui(ui), m_windowLock(ui != nullptr ? ui->windowLock() : nullptr), m_makers(makers) {
  // Must come before Create, which runs OnInitDialog and through it buildPages, where m_offer is
  // read.
  if (ui != nullptr) m_offer = settingsPagesOffered(*ui);
  Create(kTemplate, parent);
}

// Destroying the window here, while this object is still a whole ConfigTabs, lets its own
// OnDestroy release the editors. In a base class destructor that handler would no longer be
// reached.
ConfigTabs::~ConfigTabs() {
  // The pages are the window's children: they go with it and delete themselves.
  if (m_hWnd != nullptr) DestroyWindow();
}

void ConfigTabs::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kTabControl, m_tabs);
}

BOOL ConfigTabs::OnInitDialog() {
  // Without a controller the window stays an empty shell: no pages are made and m_tabs is never
  // attached to its control, which is why other methods test m_tabs.m_hWnd.
  if (m_ui == nullptr) return FALSE;
  // The pages do not exist yet, so this reaches only the controls of the dialog template.
  EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(m_ui->getNormalFont()));
  // The base call runs DoDataExchange, which attaches m_tabs; buildPages inserts tabs and so has
  // to follow it.
  CDialog::OnInitDialog();
  buildPages();
  const int calibration = 0;
  // Page 0 is only laid out and made visible here. m_currentPage stays -1 and nothing is activated
  // until activatePage runs.
  if (CConfigDialog* first = page(calibration)) {
    const CRect area = displayRect();
    first->SetWindowPos(&CWnd::wndTop, area.left, area.top, area.Width(), area.Height(), SWP_SHOWWINDOW);
  }
  return TRUE;
}

void ConfigTabs::buildPages() {
  // Set before the first addPage, because hasTab reads it to decide whether the calibration page
  // gets a tab.
  m_calibrationTabShown = calibrationTabOffered(*m_ui);
  addPage(SettingsPageKind::kCalibration, u"Calibration");
  addPage(SettingsPageKind::kGlobalSettings, u"Global Settings");
  // Both kinds share index 2 and the same tab text, so index 2 is the area page for every
  // algorithm.
  addPage(m_offer.masks ? SettingsPageKind::kMasks : SettingsPageKind::kSensitiveArea, u"Sensitive Area");
  if (m_offer.tracking) addPage(SettingsPageKind::kTracking, u"Tracking");
  if (m_offer.idleRemoved) addPage(SettingsPageKind::kIdleRemoved, u"Idle/Removed");
  if (m_offer.crowdFields) addPage(SettingsPageKind::kCrowdFields, u"Crowd Fields");
  // Without its page the calibration has no tab.
  if (m_pages[0] == nullptr) m_calibrationTabShown = false;
}

void ConfigTabs::addPage(SettingsPageKind kind, const char16_t* tabText) {
  if (m_pageCount >= kMaxPages) return;
  // The index is used up before the page is made. A page that fails leaves a null entry, and the
  // pages after it keep their expected numbers.
  const int index = m_pageCount++;
  m_kinds[static_cast<std::size_t>(index)] = kind;
  const SettingsPageMakers::Maker make = m_makers[kind];
  // The maker receives the sheet's parent, the property panel, while createPage below is given the
  // sheet itself.
  CConfigDialog* made = make != nullptr ? make(GetParent(), m_ui) : nullptr;
  if (made != nullptr) made->setWindowLock(m_windowLock);
  made = CConfigDialog::createPage(made, this);
  if (made == nullptr) return;
  // Stored before hasTab is asked, since hasTab reports no tab for a null entry.
  m_pages[static_cast<std::size_t>(index)] = made;
  made->setPageTitle(cwstring(tr(kContext, tabText)).copy());
  if (hasTab(index)) {
    const cwstring title = made->getPageTitle();
    // Earlier pages are already entered, so tabOfPage yields the number of tabs so far and the new
    // tab lands at the end.
    m_tabs.InsertItem(tabOfPage(index), title.c_str());
  }
}

CConfigDialog* ConfigTabs::page(int index) const {
  return index >= 0 && index < m_pageCount ? m_pages[static_cast<std::size_t>(index)] : nullptr;
}

// An index outside the table gives kCount, which equals no real kind. Callers can therefore pass
// -1, for no page or no selection, and compare the result directly.
SettingsPageKind ConfigTabs::pageKind(int index) const {
  return index >= 0 && index < m_pageCount ? m_kinds[static_cast<std::size_t>(index)] : SettingsPageKind::kCount;
}

// Calibration is the one kind that can exist as a page and still have no tab.
bool ConfigTabs::hasTab(int index) const {
  if (page(index) == nullptr) return false;
  return pageKind(index) != SettingsPageKind::kCalibration || m_calibrationTabShown;
}

// Walks the pages and counts those with a tab. If the calibration page exists without its tab, tab
// 0 is page 1 and tab 2 is page 3.
int ConfigTabs::pageOfTab(int tab) const {
  if (tab < 0) return -1;
  int seen = 0;
  for (int index = 0; index < m_pageCount; ++index) {
    if (!hasTab(index)) continue;
    if (seen++ == tab) return index;
  }
  return -1;
}

// The inverse of pageOfTab: the number of tabs standing before the page. With the calibration tab
// hidden, page 3 has pages 1 and 2 before it and so is tab 2.
int ConfigTabs::tabOfPage(int index) const {
  if (!hasTab(index)) return -1;
  int tab = 0;
  for (int i = 0; i < index; ++i) tab += hasTab(i) ? 1 : 0;
  return tab;
}

CRect ConfigTabs::displayRect() { return pagetext::tabDisplayRect(m_tabs); }

// ---- Switching pages ----

bool ConfigTabs::activatePage(bool fromTabControl, bool show) {
  if (m_ui == nullptr) return false;
  // -1 stands for no selection; pageOfTab passes it on, and then no page is shown.
  const int selected = m_tabs.m_hWnd != nullptr ? m_tabs.GetCurSel() : -1;
  const int newIndex = pageOfTab(selected);
  const bool shown = newIndex >= 0 && show;
  // Preparing the page again would reload it and hand its editor over anew, and deactivating
  // it would detach the editor: what the user has not applied yet would be lost.
  if (shown && newIndex == m_currentPage && m_currentActive) return true;
  if (shown) {
    // m_currentPage still names the page being left, and preparePage relies on that to see whether
    // the user comes from the calibration.
    preparePage(newIndex);
    showOnly(newIndex);
  }
  CConfigDialog* current = page(m_currentPage);
  // When an inactive current page is entered again, preparePage has just pointed the editors at
  // it; releasing them would undo that.
  const bool stays = shown && newIndex == m_currentPage;
  if (current != nullptr) {
    if (m_currentActive) current->activate(false);
    m_currentActive = false;
    if (!stays) releaseEditors(current);
  }
  if (shown) page(newIndex)->activate(true);
  // Staying on the same page needs no question. With both arguments false the leave check runs
  // even if the tab selection has not moved, so edits are settled when the sheet is merely being
  // left.
  if ((fromTabControl || show) && newIndex == m_currentPage) {
    m_currentActive = shown;
    return true;
  }
  // The new page is already active here, but m_currentPage still names the old one, so the check
  // works on the old page's edits.
  if (!leaveCheck(fromTabControl)) {
    restoreCurrentPage(newIndex, shown);
    return false;
  }
  // Can become -1 when no tab is selected.
  m_currentPage = newIndex;
  m_currentActive = shown;
  return true;
}

void ConfigTabs::preparePage(int index) {
  CConfigDialog* target = page(index);
  if (target == nullptr) return;
  // The casts give null if the slot is empty or holds another editor type, hence the tests before
  // each use below.
  auto* calibration = dynamic_cast<SimpleCalibEditor*>(m_ui->editor(settingsslot::kCalibration));
  auto* sizes = dynamic_cast<GlobalSettingsEditor*>(m_ui->editor(settingsslot::kGlobalSettings));
  // Tells whether the calibration page is the one being left.
  const bool afterCalibration = pageKind(m_currentPage) == SettingsPageKind::kCalibration;
  switch (pageKind(index)) {
    case SettingsPageKind::kCalibration:
      m_ui->setPageEditor(settingsslot::kCalibration);
      m_ui->setHelpContext(helpcontext::kCalibration);
      if (sizes != nullptr) sizes->setCallback(nullptr);
      m_ui->setBlockEditorNotifyWindow(nullptr);
      if (calibration != nullptr) calibration->setOwnerCallback(target);
      target->reload();
      break;
    case SettingsPageKind::kGlobalSettings:
      m_ui->setHelpContext(helpcontext::kGlobalSettings);
      // Coming from the calibration, the editor switch is put off: leaveCheck does it once the
      // calibration's pending changes are settled.
      if (!afterCalibration) m_ui->setPageEditor(settingsslot::kGlobalSettings);
      if (calibration != nullptr) calibration->setOwnerCallback(nullptr);
      m_ui->setBlockEditorNotifyWindow(nullptr);
      target->reload();
      break;
    case SettingsPageKind::kSensitiveArea:
    case SettingsPageKind::kMasks: {
      const bool cells = pageKind(index) == SettingsPageKind::kSensitiveArea;
      m_ui->setHelpContext(helpcontext::kSensitiveArea);
      m_ui->setPageEditor(cells ? settingsslot::kBlocks : settingsslot::kGeometry);
      // Only the cell-based page listens to the block editor; the masks page works with the
      // geometry editor instead.
      if (cells) m_ui->setBlockEditorNotifyWindow(target->m_hWnd);
      if (calibration != nullptr) calibration->setOwnerCallback(nullptr);
      if (sizes != nullptr) sizes->setCallback(nullptr);
      target->notify(this);
      break;
    }
    case SettingsPageKind::kTracking:
      m_ui->setHelpContext(helpcontext::kTracking);
      target->notify(this);
      break;
    case SettingsPageKind::kIdleRemoved:
      m_ui->setHelpContext(helpcontext::kIdleRemoved);
      if (!afterCalibration) m_ui->setPageEditor(settingsslot::kGlobalSettings);
      target->notify(this);
      break;
    case SettingsPageKind::kCrowdFields:
      if (!m_offer.tracking) target->notify(this);
      m_ui->setHelpContext(helpcontext::kCrowdFields);
      m_ui->setPageEditor(settingsslot::kGeometry);
      if (calibration != nullptr) calibration->setOwnerCallback(nullptr);
      if (CConfigDialog* area = page(2)) area->notify(this);
      m_ui->setBlockEditorNotifyWindow(nullptr);
      break;
    default:
      break;
  }
  target->SetFocus();
}

void ConfigTabs::showOnly(int index) {
  CConfigDialog* target = page(index);
  if (target == nullptr) return;
  target->ShowWindow(SW_HIDE);
  const CRect area = displayRect();
  // Every page gets the current display area while hidden, so a changed tab control size reaches
  // them all.
  for (int i = 0; i < m_pageCount; ++i) {
    if (CConfigDialog* p = page(i); p != nullptr && p->m_hWnd != nullptr) {
      p->SetWindowPos(&CWnd::wndTop, area.left, area.top, area.Width(), area.Height(), SWP_HIDEWINDOW);
    }
  }
  // Placed last, so the target ends on top of the pages that the loop also moved to the top.
  target->SetWindowPos(&CWnd::wndTop, area.left, area.top, area.Width(), area.Height(), SWP_SHOWWINDOW);
  target->ShowWindow(SW_SHOW);
}

void ConfigTabs::releaseEditors(const CConfigDialog* left) {
  if (m_ui == nullptr || left == nullptr) return;
  if (auto* calibration = dynamic_cast<SimpleCalibEditor*>(m_ui->editor(settingsslot::kCalibration))) {
    // Cleared only if it still points at the page being left. activatePage prepares the next page
    // first, and its fresh callback must survive.
    if (calibration->ownerCallback() == left) calibration->setOwnerCallback(nullptr);
  }
  if (auto* sizes = dynamic_cast<GlobalSettingsEditor*>(m_ui->editor(settingsslot::kGlobalSettings))) {
    if (sizes->callback() == left) sizes->setCallback(nullptr);
  }
  // The notify window is not compared with the page; m_currentPage decides. Callers therefore have
  // to release a page before they change m_currentPage.
  if (pageKind(m_currentPage) == SettingsPageKind::kSensitiveArea && page(m_currentPage) == left)
    m_ui->setBlockEditorNotifyWindow(nullptr);
}

// Settles the current page's edits and returns true once they are gone. Valid edits are saved on
// Yes and dropped on No; invalid ones are reported and dropped. False means that the edits are
// still pending and the page must stay.
bool ConfigTabs::leaveCheck(bool fromTabControl) {
  if (m_ui == nullptr) return false;
  CConfigDialog* current = page(m_currentPage);
  if (current != nullptr && current->hasPendingChanges()) {
    const cwstring title = current->getPageTitle();
    CString message;
    if (current->validateAndStore(message)) {
      const std::u16string question = fillPlaceholders(
          tr(kContext, u"The following settings sheet contains unsaved changes: %s.\nDo you want to save the changes?"),
          {title.c_str()});
      const int answer = MessageBoxW(m_hWnd, question.c_str(), tr(kContext, u"Warning"), MB_YESNO);
      // MessageBoxW returns 0 when the box could not be shown. Nobody has answered, so nothing is
      // saved or thrown away.
      if (answer == 0) return false;
      if (answer == IDYES) {
        current->update();
      } else {
        current->OnCancel();
      }
    } else {
      const std::u16string error = fillPlaceholders(tr(kContext, u"Error in the following settings sheet: %s.\n%s"),
                                                    {title.c_str(), message.GetString()});
      if (MessageBoxW(m_hWnd, error.c_str(), tr(kContext, u"Error"), MB_OK) == 0) return false;
      current->OnCancel();
    }
  }
  // The editor switch that preparePage put off for the global settings page, made now that the old
  // page's edits are settled.
  if (m_calibrationTabShown && fromTabControl &&
      pageKind(pageOfTab(m_tabs.GetCurSel())) == SettingsPageKind::kGlobalSettings)
    m_ui->setPageEditor(settingsslot::kGlobalSettings);
  return true;
}

void ConfigTabs::restoreCurrentPage(int shownIndex, bool shown) {
  CConfigDialog* current = page(m_currentPage);
  // activatePage had already activated the refused page, so it is deactivated and let go of the
  // editors before the old page takes them back.
  if (shown && shownIndex != m_currentPage) {
    if (CConfigDialog* refused = page(shownIndex)) {
      refused->activate(false);
      releaseEditors(refused);
    }
  }
  if (current == nullptr) return;
  const int tab = tabOfPage(m_currentPage);
  // Setting the selection in code sends no TCN_SELCHANGE, so this does not lead back into
  // activatePage.
  if (tab >= 0 && m_tabs.GetCurSel() != tab) m_tabs.SetCurSel(tab);
  if (shown) {
    const int kept = m_currentPage;
    // Prepared as though it were entered again (the previous page is itself).
    preparePage(kept);
    showOnly(kept);
  }
  current->activate(true);
  m_currentActive = true;
}

// Unlike leaveCheck this neither asks nor discards: invalid edits stay pending on the page.
void ConfigTabs::applyPendingChanges() {
  CConfigDialog* current = page(m_currentPage);
  if (m_ui == nullptr || current == nullptr || !current->hasPendingChanges()) return;
  CString message;
  if (current->validateAndStore(message)) current->update();
}

void ConfigTabs::detachUi() {
  for (int i = 0; i < m_pageCount; ++i) {
    if (CConfigDialog* p = page(i)) {
      releaseEditors(p);
      p->detachUi();
    }
  }
  // Cleared after the loop, because releaseEditors does nothing without the controller.
  m_ui = nullptr;
}

// ---- Messages ----

LRESULT ConfigTabs::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The lock spans the whole handling of a message, base class included. It comes from
  // m_windowLock rather than m_ui, so it still works after detachUi.
  const WindowLockScope hold(m_windowLock);
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL ConfigTabs::PreTranslateMessage(MSG* msg) {
  // MFC calls this before the message is dispatched, outside WindowProc, so it has to take the
  // lock itself.
  const WindowLockScope hold(m_windowLock);
  if (msg != nullptr && msg->message == WM_KEYDOWN && msg->wParam >= '1' && msg->wParam <= '5') {
    // Key '3' gives tab 2. A key beyond the last tab leaves the selection alone, and activatePage
    // then finds the page already current.
    const int tab = static_cast<int>(msg->wParam - '1');
    if (m_tabs.m_hWnd != nullptr && tab < m_tabs.GetItemCount()) m_tabs.SetCurSel(tab);
    // Called directly because SetCurSel sends no change notification.
    activatePage(true, true);
    return TRUE;
  }
  return CDialog::PreTranslateMessage(msg);
}

LRESULT ConfigTabs::OnShowPanelPage(WPARAM page, LPARAM) {
  if (m_ui == nullptr) return 0;
  switch (page) {
    case panelpage::kTasks: m_ui->showTasksPage(); break;
    case panelpage::kInspection: m_ui->showMetadataInspectionPage(); break;
    case panelpage::kGeneration: m_ui->showMetadataGenerationPage(); break;
    default: break;
  }
  return 0;
}

void ConfigTabs::OnTabChange(NMHDR*, LRESULT* result) {
  activatePage(true, true);
  if (result != nullptr) *result = 0;
}

// Brings the calibration tab in line with the configuration without changing the selected page.
// Needs a non-null m_ui, which OnRefresh checks.
void ConfigTabs::updateCalibrationTab() {
  CConfigDialog* calibration = page(0);
  const bool shown = calibration != nullptr && calibrationTabOffered(*m_ui);
  if (shown == m_calibrationTabShown) return;
  // Remembered as a page, since tab numbers shift below. With global settings selected as tab 0, a
  // new calibration tab pushes it to tab 1, and tabOfPage(1) finds it there.
  const int keep = pageOfTab(m_tabs.GetCurSel());
  if (shown) {
    m_calibrationTabShown = true;
    const cwstring title = calibration->getPageTitle();
    m_tabs.InsertItem(0, title.c_str());
  } else {
    m_tabs.DeleteItem(0);
    m_calibrationTabShown = false;
  }
  // The selected page stays the same page; a selected calibration tab that went selects none.
  m_tabs.SetCurSel(keep >= 0 ? tabOfPage(keep) : -1);
}

void ConfigTabs::OnRefresh() {
  // Refreshes are ignored while the panel shows another of its pages.
  if (m_ui == nullptr || m_ui->currentPage() != panelpage::kGeneration) return;
  updateCalibrationTab();
  // Also covers a calibration tab that was selected and has just been removed by
  // updateCalibrationTab.
  if (m_tabs.GetCurSel() < 0) {
    m_tabs.SetCurSel(0);
    if (!activatePage(true, true)) return;
  }
  // Looked up again, as the steps above may have moved or changed the selection.
  const int index = pageOfTab(m_tabs.GetCurSel());
  CConfigDialog* selected = page(index);
  if (selected == nullptr) return;
  switch (pageKind(index)) {
    case SettingsPageKind::kCalibration:
      selected->reload();
      selected->Invalidate(TRUE);
      break;
    case SettingsPageKind::kGlobalSettings:
      selected->reload();
      break;
    default:
      selected->notify(this);
      break;
  }
}

HBRUSH ConfigTabs::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  const HBRUSH brush = CDialog::OnCtlColor(dc, control, ctlColor);
  return m_drawLines.CtlColorWithBrush(dc, control, ctlColor, brush);
}

void ConfigTabs::OnDestroy() {
  // The pages go with the window: nothing may keep pointing at them.
  for (int i = 0; i < m_pageCount; ++i) {
    if (CConfigDialog* p = page(i)) {
      releaseEditors(p);
      // Only a page that was activated is deactivated, so the two calls stay paired.
      if (i == m_currentPage && m_currentActive) p->activate(false);
    }
  }
  // From here page() answers null for every index, even though m_pageCount keeps its value.
  m_pages.fill(nullptr);
  m_currentPage = -1;
  m_currentActive = false;
  CDialog::OnDestroy();
}
