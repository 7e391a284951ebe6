// The UI controller's pages, page windows, popup and wizard session.
#include <exception>

#include "platform/messages.h"
#include "platform/window_styles.h"
#include "plugin_ryl/ConfigurationCallback.h"
#include "plugin_ryl/PluginUi.h"
#include "plugin_ryl/wizards/dialog/WizardOverviewDlg.h"

namespace Ryl {

// ---- Small window steps; each is skipped for a missing window or one without a handle ----

void PluginUi::showPageWindow(PanelWindow* window, bool focus) {
  if (window == nullptr || !window->hasHandle()) return;
  ShowWindow(window->window(), SW_SHOW);
  if (focus) SetFocus(window->window());
}

void PluginUi::hidePageWindow(PanelWindow* window) {
  if (window != nullptr && window->hasHandle()) ShowWindow(window->window(), SW_HIDE);
}

// Sent, not posted: the window has handled the message before the caller goes on to hide or show
// anything.
void PluginUi::sendPageShown(PanelWindow* window, bool shown, LPARAM value) {
  if (window != nullptr && window->hasHandle())
    SendMessageW(window->window(), kMsgPageShown, shown ? 1 : 0, value);
}

void PluginUi::postToWindow(PanelWindow* window, WPARAM command) {
  if (window != nullptr && window->hasHandle()) PostMessageW(window->window(), WM_COMMAND, command, 0);
}

void PluginUi::setPlaneOne(std::uint32_t page) {
  if (m_canvas != nullptr) m_canvas->setPlane(1, editor(m_pageEditors[page]));
}

PanelWindow* PluginUi::pageWindow(std::uint32_t page) const {
  return page < kPanelPageCount ? m_pageWindows[page] : nullptr;
}

// The stored handle alone proves nothing, since the window may have been destroyed meanwhile.
bool PluginUi::hasPanelWindow() const { return m_panelParent != nullptr && IsWindow(m_panelParent) != FALSE; }

// ---- Page switches ----

void PluginUi::showTasksPage() {
  if (m_shuttingDown) return;
  // Set before the test for the current page, so the help context returns to the tasks even when
  // their page is already up.
  setHelpContext(kHelpTasks);
  const std::uint32_t oldPage = m_currentPage;
  if (oldPage == kPageTasks) return;
  PanelWindow* oldWindow = m_pageWindows[oldPage];
  // Changed before any editor is set, because setPageEditor writes the slot of m_currentPage.
  m_currentPage = kPageTasks;
  setPlaneOne(kPageTasks);
  setDisplayPlaneVisible(true, 0);
  PanelWindow* tasks = m_pageWindows[kPageTasks];
  if (oldWindow == nullptr || tasks == nullptr) return;
  if (oldPage == kPageGeneration && m_configTabs != nullptr && oldWindow == m_configTabs.get()) {
    // The result is not used: this switch goes ahead whatever the settings page answers, unlike
    // the one to the inspection page.
    m_configTabs->activatePage(false, false);
    setPageEditor(m_pageEditors[kPageTasks]);
  }
  sendPageShown(tasks, true, 0);
  hidePageWindow(oldWindow);
  showPageWindow(tasks, true);
}

void PluginUi::showMetadataInspectionPage() {
  if (m_shuttingDown) return;
  const std::uint32_t oldPage = m_currentPage;
  if (oldPage == kPageInspection) return;
  setHelpContext(kHelpMetadataInspection);
  PanelWindow* oldWindow = m_pageWindows[oldPage];
  m_currentPage = kPageInspection;
  setPlaneOne(kPageInspection);
  PanelWindow* info = m_pageWindows[kPageInspection];
  if (oldWindow != nullptr && info != nullptr) {
    hidePageWindow(oldWindow);
    showPageWindow(info, false);
    if (oldPage == kPageGeneration && m_configTabs != nullptr && oldWindow == m_configTabs.get()) {
      // A settings page that refuses to be left keeps the settings window.
      if (!m_configTabs->activatePage(false, false)) {
        // Page number, windows and plane 1 go back to the old page. The old window has not been
        // told that it is hidden and the display plane is still untouched, so neither needs
        // undoing.
        m_currentPage = oldPage;
        hidePageWindow(info);
        showPageWindow(oldWindow, true);
        setPlaneOne(oldPage);
        return;
      }
      setPageEditor(m_pageEditors[kPageInspection]);
    }
    sendPageShown(oldWindow, false, 0);
    if (info->hasHandle()) SetFocus(info->window());
  }
  // Only the inspection page asks for display mode 1; the other two pages pass 0.
  setDisplayPlaneVisible(true, 1);
  if (info != nullptr && info->hasHandle()) {
    // The reload is queued while the shown message is sent directly, so on the window's own thread
    // the window learns that it is shown before it reloads.
    postToWindow(info, kCmdReloadConfiguration);
    sendPageShown(info, true, 0);
  }
}

void PluginUi::showMetadataGenerationPage() {
  if (m_shuttingDown) return;
  const std::uint32_t oldPage = m_currentPage;
  if (oldPage == kPageGeneration) return;
  PanelWindow* oldWindow = m_pageWindows[oldPage];
  m_currentPage = kPageGeneration;
  PanelWindow* sheet = m_pageWindows[kPageGeneration];
  if (oldWindow != nullptr && sheet != nullptr) {
    hidePageWindow(oldWindow);
    showPageWindow(sheet, false);
    // The slot may hold a window other than the settings tabs; only the tabs have a page to
    // activate.
    if (m_configTabs != nullptr && sheet == m_configTabs.get()) m_configTabs->activatePage(false, true);
    if (sheet->hasHandle()) SetFocus(sheet->window());
    sendPageShown(oldWindow, false, 0);
  }
  // Comes after the activation, so that an editor slot recorded by setPageEditor during it is the
  // one put on plane 1.
  setPlaneOne(kPageGeneration);
  setDisplayPlaneVisible(true, 0);
  postToWindow(sheet, kCmdReloadConfiguration);
}

void PluginUi::showPage(std::uint32_t page) {
  // SetFocus works only for windows of the calling thread's own message queue. Without settings
  // tabs or their handle there is no thread to compare, and the switch runs right here.
  if (m_configTabs != nullptr && m_configTabs->hasHandle() &&
      GetWindowThreadProcessId(m_configTabs->window(), nullptr) != GetCurrentThreadId()) {
    // The windows' own thread switches them: they are neither shown nor sent to from here.
    PostMessageW(m_configTabs->window(), kMsgShowPanelPage, page, 0);
    return;
  }
  switch (page) {
    case kPageTasks: showTasksPage(); break;
    case kPageInspection: showMetadataInspectionPage(); break;
    case kPageGeneration: showMetadataGenerationPage(); break;
    default: break;
  }
}

// Puts a window in the current page's slot without taking ownership. A window without a handle is
// turned down before the old one is hidden, so the page does not end up empty. The value goes to
// the outgoing window only.
void PluginUi::setPageWindow(PanelWindow* window, LPARAM value) {
  if (window == nullptr || !window->hasHandle()) return;
  PanelWindow* current = m_pageWindows[m_currentPage];
  if (current != nullptr && current->hasHandle()) {
    sendPageShown(current, false, value);
    hidePageWindow(current);
  }
  m_pageWindows[m_currentPage] = window;
  showPageWindow(window, false);
  sendPageShown(window, true, 0);
}

// Changes the table only: nothing is shown, hidden or told. Null empties the slot.
void PluginUi::setPageWindowAt(std::uint32_t page, PanelWindow* window) {
  if (page < kPanelPageCount) m_pageWindows[page] = window;
}

void PluginUi::setPageEditor(std::uint32_t slot) {
  m_pageEditors[m_currentPage] = slot;
  if (m_canvas != nullptr) m_canvas->setPlane(1, editor(slot));
}

void PluginUi::setDisplayPlaneVisible(bool visible, std::uint8_t mode) {
  if (m_canvas == nullptr) return;
  // Hiding empties plane 0 but leaves the display object and its mode as they are; the mode
  // argument is then ignored.
  if (!visible) {
    m_canvas->setPlane(0, nullptr);
    return;
  }
  m_canvas->setPlane(0, m_display);
  if (m_display != nullptr) m_display->setDisplayMode(mode);
}

void PluginUi::refreshPageWindows() {
  if (m_shuttingDown) return;
  for (PanelWindow* window : m_pageWindows) postToWindow(window, kCmdReloadConfiguration);
}

void PluginUi::postLiveValues(std::uint32_t page) {
  if (m_shuttingDown) return;
  postToWindow(pageWindow(page), kCmdLiveValues);
}

// ---- Page windows and the panel parent ----

void PluginUi::dropPageWindows() {
  // m_pageWindows and m_taskList hold plain pointers to these windows, so detachPageWindows must
  // have run first.
  m_infoTabs.reset();
  m_ownedTaskList.reset();
  m_configTabs.reset();
}

void PluginUi::createPageWindows() {
  if (m_panelParent == nullptr) {
    detachPageWindows();
    return;
  }
  // detachPageWindows sets m_panelParent to null, so the handle is kept here and put back at the
  // end.
  const HWND parent = m_panelParent;
  // Windows made for an earlier parent are no longer shown anywhere.
  detachPageWindows();
  // The old windows are destroyed only after detachUi has been called on them and the plain
  // pointers to them are gone.
  dropPageWindows();
  m_infoTabs = m_windows->createInfoTabs(parent, this);
  m_pageWindows[kPageInspection] = m_infoTabs.get();
  hidePageWindow(m_infoTabs.get());
  m_ownedTaskList = m_windows->createTaskList(parent, this);
  m_taskList = m_ownedTaskList.get();
  m_pageWindows[kPageTasks] = m_taskList;
  // The task list is the only window shown, matching the kPageTasks that detachPageWindows has
  // just made current.
  showPageWindow(m_taskList, false);
  m_configTabs = m_windows->createConfigTabs(parent, this);
  m_pageWindows[kPageGeneration] = m_configTabs.get();
  hidePageWindow(m_configTabs.get());
  // Until this point hasPanelWindow answers false, also to the windows while they are being
  // created.
  m_panelParent = parent;
}

// Cuts the links between controller and windows without destroying the windows: the owning
// pointers stay filled until dropPageWindows or a replacement.
void PluginUi::detachPageWindows() {
  m_pickCallbacks.fill(nullptr);
  if (m_infoTabs != nullptr) m_infoTabs->detachUi();
  if (m_configTabs != nullptr) m_configTabs->detachUi();
  m_pageWindows.fill(nullptr);
  if (m_taskList != nullptr) m_taskList->detachUi();
  if (m_wizardOverview != nullptr) m_wizardOverview->detachUi();
  m_taskList = nullptr;
  m_wizardOverview = nullptr;
  m_currentPage = kPageTasks;
  m_panelParent = nullptr;
}

void PluginUi::setPropertyPanelParent(HWND parent) {
  m_panelParent = parent;
  // The cast gives null for an empty slot as well as for an editor of another type. A null parent
  // reaches the editor too, and createPageWindows then only detaches.
  if (auto* geometry = dynamic_cast<GraphicEditor*>(editor(kEditorGeometry))) geometry->setOwnerWindow(parent);
  createPageWindows();
}

// ---- Popup ----

void PluginUi::createPopup() {
  // A popup set aside by forgetPopup is kept until here and destroyed before a new one is made.
  m_closedPopup.reset();
  const HWND video = m_canvas != nullptr ? m_canvas->window() : nullptr;
  m_popup = m_windows->createPopup(video, this);
  if (!m_popup) return;
  if (video != nullptr && m_popup->hasHandle()) {
    RECT rect{};
    GetWindowRect(video, &rect);
    int x = m_popupX;
    int y = m_popupY;
    // Beside the video the stored position is an offset. With the video's right edge at 800, its
    // top at 100 and a stored 10, 0, the popup goes to 810, 100. On the left side kPopupLeftOffset
    // is taken off as well; any other placement uses the position as given.
    if (m_popupPlacement == kPopupRightOfVideo) {
      x += rect.right;
      y += rect.top;
    } else if (m_popupPlacement == kPopupLeftOfVideo) {
      x = x + rect.left - kPopupLeftOffset;
      y += rect.top;
    }
    SetWindowPos(m_popup->window(), HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
  }
  if (m_popup->hasHandle()) ShowWindow(m_popup->window(), SW_SHOW);
  // The page windows are children of the popup's page area, so the parent must be set before they
  // are created.
  m_panelParent = m_popup->pageWindow();
  createPageWindows();
}

void PluginUi::closePopup() {
  if (!m_popup) return;
  // Must come first: it needs the settings tabs, the page table and the wizard session as they
  // stood while the popup was open.
  applyOnClose();
  if (m_popup->hasHandle()) SendMessageW(m_popup->window(), WM_CLOSE, 1, 0);
  m_panelParent = nullptr;
  m_popup.reset();
  // If forgetPopup runs while WM_CLOSE is handled, the popup has moved to m_closedPopup, so both
  // holders are emptied.
  m_closedPopup.reset();
}

void PluginUi::forgetPopup() {
  if (!m_popup) return;
  // Moved instead of destroyed, so that a caller still running inside one of the popup's own
  // methods keeps a live object.
  m_closedPopup = std::move(m_popup);
  m_panelParent = nullptr;
}

// Only stored: an open popup does not move, and the values are read by the next createPopup.
void PluginUi::setPopupPosition(std::int32_t x, std::int32_t y, std::uint32_t placement) {
  m_popupX = x;
  m_popupY = y;
  m_popupPlacement = placement;
}

void PluginUi::applyOnClose() {
  if (m_currentPage == kPageGeneration && m_configTabs != nullptr &&
      m_pageWindows[kPageGeneration] == m_configTabs.get())
    m_configTabs->applyPendingChanges();
  if (!m_wizardSession) return;
  WizardSession* session = m_wizardSession.get();
  // The elements are switched off before the session is finished or cancelled.
  session->setElementsActive(false);
  try {
    // The session is finished only if it is complete and its current element accepts; otherwise it
    // is cancelled.
    if (session->isFinishEnabled() && session->currentElementAccepts(false)) {
      session->finish();
      // A task the document refuses keeps the session: it goes as a cancelled one.
      if (m_wizardSession.get() == session) session->cancel();
    } else {
      session->cancel();
    }
  } catch (const std::exception&) {
    // finish may have ended with the controller dropping the session. The pointer is only compared
    // here, and cancel is called only while the controller still owns that same session.
    if (m_wizardSession.get() == session) session->cancel();
  }
  m_wizardSession.reset();
}

void PluginUi::notifyConfigChanged() {
  if (auto* geometry = dynamic_cast<GraphicEditor*>(editor(kEditorGeometry))) {
    if (ConfigurationCallback* callback = geometry->configurationCallback()) callback->configurationChanged();
  }
  // Sent after the configuration callback has returned, and waits for the parent to handle it.
  if (m_panelParent != nullptr) SendMessageW(m_panelParent, kMsgConfigurationChanged, 0, 0);
}

// Gives -1 when the inspection page is not current or another window stands in its slot.
int PluginUi::getInfoTabKey() const {
  if (m_currentPage != kPageInspection || m_infoTabs == nullptr ||
      m_pageWindows[kPageInspection] != m_infoTabs.get())
    return -1;
  return m_infoTabs->getCurrentTabKey();
}

// ---- Wizard session ----

void PluginUi::setWizardSession(std::unique_ptr<WizardSession> session) { m_wizardSession = std::move(session); }

void PluginUi::destroyWizardSession() { m_wizardSession.reset(); }

void PluginUi::closeWizardSession() {
  // The plain pointers go first, so that nothing reached while the session is destroyed can follow
  // them.
  m_taskList = nullptr;
  m_wizardOverview = nullptr;
  m_wizardSession.reset();
  if (m_wizardList) {
    m_wizardList->clear();
    m_wizardList.reset();
  }
}

}  // namespace Ryl
