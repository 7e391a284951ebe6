/*
 * Routes posted measurements to the tab page they belong to and keeps one tab per field overlay
 * that the UI controller lists. The tab control, m_pages, m_keys and m_fields describe the same
 * tabs: the first three are indexed by tab, while m_fields maps a field id to its position, which
 * is the tab index minus 2, so adding or removing a tab must change all four. A refresh adds new
 * ids, removes stale tabs and then chooses a tab; a posted value finds its page through m_fields.
 * Both run under m_lock, which must exist before the window is created and outlive it.
 */
#include "plugin_ryl/dialogs/InfoTabs.h"

#include <algorithm>
#include <string>

#include "common/controls/ApplicationFont.h"
#include "common/graphics/WindowLockScope.h"
#include "common/util/MessageIds.h"
#include "common/util/TranslationCatalogue.h"
#include "plugin_ryl/dialogs/DetectorStatistics.h"
#include "plugin_ryl/dialogs/ObjectPropertyDialog.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SectionLock.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"
#include "plugin_ryl/wizards/dialog/WizardText.h"

BEGIN_MESSAGE_MAP(InfoTabs, CDialog)
  ON_NOTIFY(TCN_SELCHANGE, InfoTabs::kTabControl, &InfoTabs::OnTabChange)
  ON_COMMAND(kCmdLiveValues, &InfoTabs::OnLiveValues)
  ON_COMMAND(kCmdReloadConfiguration, &InfoTabs::OnRefresh)
  ON_WM_DESTROY()
  ON_WM_HELPINFO()
  ON_WM_CTLCOLOR()
  ON_MESSAGE(kMsgPageShown, &InfoTabs::OnPageShown)
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "InfoTabs";
constexpr int kObjectTab = 0;
constexpr int kScreenTab = 1;
constexpr int kFirstFieldTab = 2;
constexpr int kIdCapacity = 32;

}  // namespace

InfoTabs::InfoTabs(CWnd* parent, SettingsUiIfc* ui)
    : CDialog(kTemplate, parent), m_ui(ui), m_windowLock(ui != nullptr ? ui->windowLock() : nullptr) {
  // Create runs OnInitDialog, which takes m_lock, so the section has to be ready first.
  InitializeCriticalSection(&m_lock);
  Create(kTemplate, parent);
}

InfoTabs::~InfoTabs() {
  // The pages are the window's children: they go with it and delete themselves.
  if (m_hWnd != nullptr) DestroyWindow();
  // DestroyWindow runs OnDestroy and PostNcDestroy, which both take m_lock, so the section is
  // deleted last.
  DeleteCriticalSection(&m_lock);
}

LRESULT InfoTabs::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Handlers take m_lock inside this lock. A thread that holds m_lock must therefore not wait for
  // the window lock, or the two can block each other.
  const WindowLockScope hold(m_windowLock);
  return CDialog::WindowProc(message, wParam, lParam);
}

void InfoTabs::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kTabControl, m_tabs);
}

ObjectPropertyDialog* InfoTabs::objectPage() const { return static_cast<ObjectPropertyDialog*>(m_pages[0]); }

// Slot 0 and indexes outside the array, such as the -1 of an empty selection, give nullptr, so
// callers can pass a tab index unchecked.
DetectorStatistics* InfoTabs::statisticsPage(int slot) const {
  return slot >= 1 && slot < kSlots ? static_cast<DetectorStatistics*>(m_pages[static_cast<std::size_t>(slot)]) : nullptr;
}

// Reads m_keys because m_fields is sorted by id. If field 7 was added before field 3, the tabs
// hold 7, 3 while the map would yield 3, 7.
std::vector<int> InfoTabs::fieldTabs() const {
  SectionLock lock(&m_lock);
  std::vector<int> out;
  for (std::size_t i = 0; i < m_fields.size(); ++i) out.push_back(m_keys[i + kFirstFieldTab]);
  return out;
}

BOOL InfoTabs::OnInitDialog() {
  if (m_ui == nullptr) return FALSE;
  EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(m_ui->getNormalFont()));
  CDialog::OnInitDialog();
  SectionLock lock(&m_lock);
  // A page whose window cannot be made is not kept.
  auto* object = new ObjectPropertyDialog(this, m_ui, &m_lock);
  if (object->m_hWnd == nullptr) {
    delete object;
    object = nullptr;
  }
  m_pages[0] = object;
  auto* screen = new DetectorStatistics(this, m_ui, &m_lock);
  if (screen->m_hWnd == nullptr) {
    delete screen;
    screen = nullptr;
  }
  m_pages[1] = screen;
  m_tabs.InsertItem(kObjectTab, tr(kContext, u"Object"));
  m_tabs.InsertItem(kScreenTab, tr(kContext, u"Screen"));
  // The refresh returns without showing anything when its choice is already the current tab, so
  // the page is shown explicitly afterwards.
  refreshFromConfiguration();
  showSelectedPage(false);
  return TRUE;
}

// ---- Values (any thread) ----

void InfoTabs::postValue(std::uint32_t channel, std::uint32_t key, std::uint32_t alarm, std::uint32_t kind,
                         float value) {
  // Key 0 on the statistics channel means the screen page; other keys are looked up, and an id
  // without a tab drops the value. With m_fields[7] == 1, key 7 goes to slot 2 + 1 = 3. The lock
  // is held until the page has taken the value, so removeFieldTab cannot destroy the page
  // meanwhile.
  SectionLock lock(&m_lock);
  if (channel == kInfoChannelStatistics) {
    int slot = kScreenTab;
    if (key != 0) {
      const auto found = m_fields.find(static_cast<int>(key));
      if (found == m_fields.end()) return;
      slot = kFirstFieldTab + found->second;
    }
    if (DetectorStatistics* page = statisticsPage(slot)) page->addValue(kind, alarm != 0, value);
    return;
  }
  ObjectPropertyDialog* object = objectPage();
  if (channel != kInfoChannelObject || object == nullptr) return;
  switch (kind) {
    case kInfoKindArea: object->addArea(value); break;
    case kInfoKindAspectRatio: object->addAspectRatio(value); break;
    case kInfoKindDirection: object->addDirection(value); break;
    case kInfoKindSpeed: object->addSpeed(value); break;
    case kInfoKindColorCount:
      // The posted number is not used here: the colours themselves are fetched from the UI
      // controller.
      if (m_ui != nullptr) object->setColors(m_ui->selectedColors());
      break;
    default: break;
  }
}

int InfoTabs::getCurrentTabKey() const {
  SectionLock lock(&m_lock);
  // Reads the stored index, not the tab control, since the caller may be on another thread. The
  // first test also covers -1, which OnDestroy sets.
  const int tab = m_selectedTab.load();
  if (tab <= kObjectTab) return -1;
  if (tab == kScreenTab) return 0;
  return tab < kSlots ? m_keys[static_cast<std::size_t>(tab)] : -1;
}

void InfoTabs::resetObjectPage() {
  SectionLock lock(&m_lock);
  if (ObjectPropertyDialog* object = objectPage()) object->reset();
}

// The pages are detached first and m_ui is cleared last, all in one hold of the lock. Later
// refreshes return at once, and PostNcDestroy has no controller left to call.
void InfoTabs::detachUi() {
  SectionLock lock(&m_lock);
  if (ObjectPropertyDialog* object = objectPage()) object->detachUi();
  for (int slot = 1; slot < kSlots; ++slot) {
    if (DetectorStatistics* page = statisticsPage(slot)) page->detachUi();
  }
  m_ui = nullptr;
}

// ---- Pages (the window's thread, under the lock) ----

CRect InfoTabs::displayRect() { return pagetext::tabDisplayRect(m_tabs); }

// SetCurSel sends no TCN_SELCHANGE, so callers show the page themselves. Reading the selection
// back records what the control accepted, not what was asked for.
void InfoTabs::selectTab(int tab) {
  m_tabs.SetCurSel(tab);
  m_selectedTab = m_tabs.GetCurSel();
}

// byUser is false for selections the code makes itself: then only the pages change. When it is
// true, the field overlay and the help context follow the tab; the object tab leaves the overlay
// selection alone.
void InfoTabs::showSelectedPage(bool byUser) {
  int tab = m_tabs.m_hWnd != nullptr ? m_tabs.GetCurSel() : -1;
  if (tab < 0) {
    if (m_pages[kScreenTab] == nullptr) return;
    selectTab(kObjectTab);
    tab = kObjectTab;
  }
  m_selectedTab = tab;
  if (m_ui != nullptr && byUser) {
    if (tab >= kFirstFieldTab) {
      m_ui->selectGeometryOverlay(kGeometryKindField, m_keys[static_cast<std::size_t>(tab)]);
    } else if (tab == kScreenTab) {
      m_ui->selectGeometryOverlay(kGeometryKindField, 0);
    }
    m_ui->setHelpContext(tab == kObjectTab ? helpcontext::kObjectProperties : helpcontext::kStatistics);
  }
  CWnd* selected = tab < kSlots ? m_pages[static_cast<std::size_t>(tab)] : nullptr;
  if (tab > kObjectTab && m_pages[0] != nullptr) m_pages[0]->ShowWindow(SW_HIDE);
  if (selected != nullptr) selected->ShowWindow(SW_HIDE);
  const CRect area = displayRect();
  // Field pages sit without gaps, so the first empty slot ends the loop. The pages visited are
  // placed but hidden; the selected one is raised and shown below.
  for (int slot = 1; slot < kSlots && m_pages[static_cast<std::size_t>(slot)] != nullptr; ++slot) {
    DetectorStatistics* page = statisticsPage(slot);
    page->applySpeedMode();
    page->SetWindowPos(&CWnd::wndTop, area.left, area.top, area.Width(), area.Height(), SWP_HIDEWINDOW);
  }
  if (selected == nullptr) return;
  selected->SetWindowPos(&CWnd::wndTop, area.left, area.top, area.Width(), area.Height(), SWP_SHOWWINDOW);
  selected->ShowWindow(SW_SHOW);
}

// The caller has made sure that the id has no tab yet and that a slot is free. The containers
// change only once the page has a window, so a failure leaves the tabs as they were.
void InfoTabs::addFieldTab(int id) {
  const int position = static_cast<int>(m_fields.size());
  const int tab = kFirstFieldTab + position;
  auto* page = new DetectorStatistics(this, m_ui, &m_lock);
  if (page->m_hWnd == nullptr) {
    delete page;
    return;
  }
  m_fields[id] = position;
  m_keys[static_cast<std::size_t>(tab)] = id;
  m_pages[static_cast<std::size_t>(tab)] = page;
  const std::u16string title = fillPlaceholders(tr(kContext, u"Field %d"), {decimalText(id)});
  m_tabs.InsertItem(tab, title.c_str());
}

// Closes the gap that the tab leaves. With ids 3, 7, 9 on tabs 2 to 4, removing position 1 erases
// 7, gives last = 4, moves 9 from tab 4 to tab 3, empties slot 4 and lowers the position of 9 from
// 2 to 1.
void InfoTabs::removeFieldTab(int position) {
  const int tab = kFirstFieldTab + position;
  m_fields.erase(m_keys[static_cast<std::size_t>(tab)]);
  m_tabs.DeleteItem(tab);
  CWnd* page = m_pages[static_cast<std::size_t>(tab)];
  const int last = kFirstFieldTab + static_cast<int>(m_fields.size());
  // m_fields has already shrunk, so last is at most 2 + 30 = 32 and t + 1 stays inside the 33
  // slots.
  for (int t = tab; t < last; ++t) {
    m_pages[static_cast<std::size_t>(t)] = m_pages[static_cast<std::size_t>(t + 1)];
    m_keys[static_cast<std::size_t>(t)] = m_keys[static_cast<std::size_t>(t + 1)];
  }
  m_pages[static_cast<std::size_t>(last)] = nullptr;
  m_keys[static_cast<std::size_t>(last)] = 0;
  for (auto& [id, at] : m_fields) {
    if (at > position) --at;
  }
  if (page != nullptr) page->DestroyWindow();  // the page deletes itself
  // Deleting a tab can shift or clear the control's selection, so the copy for other threads is
  // read again.
  m_selectedTab = m_tabs.GetCurSel();
}

void InfoTabs::refreshFromConfiguration() {
  if (m_ui == nullptr) return;
  int ids[kIdCapacity] = {};
  int count = kIdCapacity;
  m_ui->getGeometryOverlayIds(kGeometryKindField, ids, count);
  // One mark per tab that stood before this refresh; a tab added now is not stale, and an id
  // that the list names twice finds its tab the second time.
  std::vector<bool> stale(m_fields.size(), true);
  // With tabs for 3 and 7 and the list 7, 9: 7 clears its mark, 9 gets position 2, beyond the two
  // marks, and 3 stays stale. After the removal 7 stands at position 0 and 9 at 1.
  for (int i = 0; i < count; ++i) {
    const auto found = m_fields.find(ids[i]);
    if (found == m_fields.end()) {
      if (static_cast<int>(m_fields.size()) < kMaxFieldTabs) addFieldTab(ids[i]);
    } else if (static_cast<std::size_t>(found->second) < stale.size()) {
      stale[static_cast<std::size_t>(found->second)] = false;
    }
  }
  // From the last to the first, so that the positions still to remove stay where they are.
  for (int position = static_cast<int>(stale.size()) - 1; position >= 0; --position) {
    if (stale[static_cast<std::size_t>(position)]) removeFieldTab(position);
  }
  // A picked object wins over a selected field and clears the field selection. With neither, the
  // screen tab is chosen.
  int choice = kScreenTab;
  const auto selected = m_fields.find(m_ui->selectedGeometryId(kGeometryKindField));
  if (selected != m_fields.end()) choice = kFirstFieldTab + selected->second;
  if (m_ui->hasSelectedObject()) {
    choice = kObjectTab;
    m_ui->selectGeometryOverlay(kGeometryKindField, 0);
  }
  if (choice == m_tabs.GetCurSel()) return;
  selectTab(choice);
  showSelectedPage(false);
}

// ---- Messages ----

void InfoTabs::OnTabChange(NMHDR*, LRESULT* result) {
  SectionLock lock(&m_lock);
  showSelectedPage(true);
  if (result != nullptr) *result = 0;
}

void InfoTabs::OnLiveValues() {
  // With no selection the index is -1 and statisticsPage gives nullptr, so nothing is repainted.
  const int tab = m_tabs.GetCurSel();
  if (tab == kObjectTab) {
    if (ObjectPropertyDialog* object = objectPage()) object->refreshValues();
  } else if (DetectorStatistics* page = statisticsPage(tab)) {
    page->invalidateIfDirty(false);
  }
}

void InfoTabs::OnRefresh() {
  SectionLock lock(&m_lock);
  refreshFromConfiguration();
}

// Becoming visible counts as a user selection, so that the overlay selection and the help context
// match the tab again; being hidden changes nothing.
LRESULT InfoTabs::OnPageShown(WPARAM shown, LPARAM) {
  if (shown == 0) return 0;
  SectionLock lock(&m_lock);
  showSelectedPage(true);
  return 0;
}

BOOL InfoTabs::OnHelpInfo(HELPINFO*) {
  SectionLock lock(&m_lock);
  if (m_ui != nullptr) m_ui->showHelp();
  return FALSE;
}

HBRUSH InfoTabs::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  const HBRUSH brush = CDialog::OnCtlColor(dc, control, ctlColor);
  return m_drawLines.CtlColorWithBrush(dc, control, ctlColor, brush);
}

void InfoTabs::OnDestroy() {
  {
    // The pages go with the window: no value may reach them any more.
    SectionLock lock(&m_lock);
    // With slot 1 null and m_fields empty, a late value finds no page. The lock is released before
    // the base class goes on with the teardown.
    m_pages.fill(nullptr);
    m_fields.clear();
    m_selectedTab = -1;
  }
  CDialog::OnDestroy();
}

void InfoTabs::PostNcDestroy() {
  // The pointer is copied under the lock, but the controller is called after its release, so that
  // call does not run with m_lock held here.
  SettingsUiIfc* ui = nullptr;
  {
    SectionLock lock(&m_lock);
    ui = m_ui;
  }
  // The host's panel went with this window: the UI controller forgets its page windows (it owns
  // this object and deletes it later).
  if (ui != nullptr) ui->setPropertyPanelParent(nullptr);
  CDialog::PostNcDestroy();
}
