/*
 * Runs a floating tabbed window whose inner page hosts the windows of the UI controller's pages.
 * Construction creates the window at once, and OnInitDialog fills the tabs, lays the inner page
 * over their display area and asks the controller for the first page; later tab changes take the
 * same path through showSelectedPage. The pointer to the controller may become null at any time
 * through detachUi, so the handlers test it before use. Closing puts the controller back on its
 * tasks page and takes the panel parent away before the window is destroyed.
 */
#include "plugin_ryl/dialogs/Popup.h"

#include "common/controls/ApplicationFont.h"
#include "common/graphics/WindowLockScope.h"
#include "common/util/TranslationCatalogue.h"
#include "common/vcd/config/ZAMConfigTags.h"
#include "common/config_model/ZamConfigModel.h"
#include "plugin_ryl/dialogs/PageText.h"
#include "plugin_ryl/dialogs/SettingsUiIfc.h"

BEGIN_MESSAGE_MAP(EmptyDialog, CDialog)
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(Popup, CDialog)
  ON_NOTIFY(TCN_SELCHANGE, Popup::kTabControl, &Popup::OnTabChange)
  ON_WM_CLOSE()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr char kContext[] = "Popup";
constexpr char16_t kSourceFile[] = u"Popup.cpp";

}  // namespace

HBRUSH EmptyDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  const HBRUSH brush = CDialog::OnCtlColor(dc, control, ctlColor);
  return m_drawLines.CtlColorWithBrush(dc, control, ctlColor, brush);
}

LRESULT Popup::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The lock is held for the whole dispatch, so the calls that the handlers make into the
  // controller run inside it too.
  const WindowLockScope hold(m_windowLock);
  return CDialog::WindowProc(message, wParam, lParam);
}

Popup::Popup(CWnd* parent, SettingsUiIfc* ui)
    : CDialog(kTemplate, parent), m_page(parent), m_ui(ui), m_windowLock(ui != nullptr ? ui->windowLock() : nullptr) {
  // Create sends WM_INITDIALOG before it returns, so OnInitDialog runs inside this constructor and
  // needs m_ui and m_windowLock already set.
  Create(kTemplate, nullptr);
}

Popup::~Popup() {
  // The UI controller is going or has forgotten the popup: the window goes without telling it.
  m_ui = nullptr;
  // DestroyWindow leads to PostNcDestroy, which finds m_ui null and leaves the controller alone.
  // It must happen here, while the object is still a Popup and its overrides are in force.
  if (m_hWnd != nullptr) DestroyWindow();
}

void Popup::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kTabControl, m_tabs);
}

BOOL Popup::OnInitDialog() {
  if (m_ui != nullptr)
    EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(m_ui->getNormalFont()));
  // The base attaches m_tabs through DoDataExchange; before this call the tab control has no
  // window to insert items into.
  CDialog::OnInitDialog();
  pagetext::setTranslated(*this, 0, kContext, u"Settings", kSourceFile, __LINE__);
  m_tabCount = 1;
  m_tabs.InsertItem(0, tr(kContext, u"Tasks"));
  const bool search = m_ui != nullptr && zamFamily(m_ui->model().version()) == kSearchClass;
  if (m_ui != nullptr && !search) {
    // The count before the increment is the new tab's index. The result is 1 tab without a
    // controller or for the search class, 2 without the settings window, else 3.
    if (m_ui->offersSettingsSheet()) m_tabs.InsertItem(m_tabCount++, tr(kContext, u"Metadata Generation"));
    m_tabs.InsertItem(m_tabCount++, tr(kContext, u"Metadata Inspection"));
  }
  const CRect area = pagetext::tabDisplayRect(m_tabs);
  if (m_page.Create(EmptyDialog::kTemplate, this))
    m_page.SetWindowPos(&CWnd::wndTop, area.left, area.top, area.Width(), area.Height(), SWP_SHOWWINDOW);
  m_tabs.SetCurSel(0);
  // SetCurSel sends no TCN_SELCHANGE, so the first page has to be asked for directly.
  showSelectedPage();
  return TRUE;
}

void Popup::showSelectedPage() {
  if (m_ui == nullptr) return;
  const int tab = m_tabs.GetCurSel();
  if (tab < 0) return;
  if (tab == 0) {
    // The meaning of tab 1 depends on the count: with three tabs it is Metadata Generation, with
    // two it is Metadata Inspection.
    m_ui->showTasksPage();
  } else if (tab == 1 && m_tabCount == 3) {
    m_ui->showMetadataGenerationPage();
  } else {
    m_ui->showMetadataInspectionPage();
  }
}

void Popup::OnTabChange(NMHDR*, LRESULT* result) {
  showSelectedPage();
  *result = 0;
}

void Popup::OnClose() {
  if (SettingsUiIfc* ui = m_ui) {
    ui->showTasksPage();
    ui->forgetPopup();
    // The page windows live in the inner page: they go before the popup's window.
    ui->setPropertyPanelParent(nullptr);
    ui->destroyWizardSession();
  }
  DestroyWindow();
}

void Popup::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // Reached however the window is destroyed, also without OnClose. m_ui is cleared before the
  // calls, so anything they trigger in the popup finds no controller.
  if (SettingsUiIfc* ui = m_ui) {
    m_ui = nullptr;
    ui->showTasksPage();
    ui->forgetPopup();
    ui->setPropertyPanelParent(nullptr);
  }
}

HBRUSH Popup::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  const HBRUSH brush = CDialog::OnCtlColor(dc, control, ctlColor);
  return m_drawLines.CtlColorWithBrush(dc, control, ctlColor, brush);
}
