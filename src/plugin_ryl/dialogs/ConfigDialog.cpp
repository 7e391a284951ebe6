/*
 * Gives the settings pages their shared life cycle: creation, message handling under a lock,
 * keyboard hook, apply sequence and self-deletion. createPage takes over the page object and
 * reports through two thread-local variables whether it deleted itself while its window was being
 * made. Messages then pass through WindowProc, which holds the window lock around the dialog's own
 * handling. Most virtual operations do nothing here and are meant to be overridden, while
 * applyWithMessage and showPending offer derived pages the usual sequence and button states.
 */
#include "plugin_ryl/dialogs/ConfigDialog.h"

#include "common/controls/ColoredButton.h"
#include "common/graphics/WindowLockScope.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/modal_fakes.h"
#include "plugin_ryl/dialogs/PageKeyboardHook.h"
#include "plugin_ryl/dialogs/PageText.h"

BEGIN_MESSAGE_MAP(CConfigDialog, CDialog)
  ON_WM_CTLCOLOR()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

namespace {

// The page whose window is being created, and whether it went (and deleted itself) meanwhile.
thread_local CConfigDialog* t_creating = nullptr;
thread_local bool t_deletedWhileCreating = false;

PageKeyboardHook& baseHook() { return PageKeyboardHook::of(PageKeyboardHook::Slot::kSettingsPage); }

}  // namespace

CConfigDialog::CConfigDialog(UINT templateId, CWnd* parent) : CDialog(templateId, parent) {}

// Covers a page deleted without a window, where OnDestroy does not run and the hook would keep a
// pointer to a dead page.
CConfigDialog::~CConfigDialog() { baseHook().removeHeldBy(this); }

LRESULT CConfigDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // The page may delete itself inside (PostNcDestroy): the scope keeps only the lock.
  const WindowLockScope hold(m_windowLock);
  return CDialog::WindowProc(message, wParam, lParam);
}

bool CConfigDialog::hasPendingChanges() { return false; }

void CConfigDialog::activate(bool active) {
  if (active) {
    baseHook().install(this, true);
  } else {
    baseHook().remove();
  }
}

void CConfigDialog::update() {}

bool CConfigDialog::validateAndStore(CString&) { return true; }

void CConfigDialog::setPageTitle(const cwstring& title) { m_pageTitle = title.copy(); }

cwstring CConfigDialog::getPageTitle() const { return m_pageTitle.copy(); }

void CConfigDialog::reload() {
  if (hasPendingChanges()) {
    followConfiguration();
  } else {
    loadConfiguration();
  }
}

void CConfigDialog::loadConfiguration() {}

void CConfigDialog::followConfiguration() {}

void CConfigDialog::detachUi() {}

CConfigDialog* CConfigDialog::createPage(CConfigDialog* page, CWnd* sheet) {
  if (page == nullptr) return nullptr;
  // Saved and restored because creating a window can lead to another createPage on the same
  // thread.
  CConfigDialog* const outer = t_creating;
  t_creating = page;
  t_deletedWhileCreating = false;
  const BOOL made = page->Create(page->m_lpszTemplateName, sheet);
  const bool deleted = t_deletedWhileCreating;
  t_creating = outer;
  // After a failed Create the page may be gone already, so the flag copied above decides and
  // `page` is not read before that.
  if (made) return page;
  // A window made and destroyed inside Create has deleted the page already.
  if (!deleted) delete page;
  return nullptr;
}

void CConfigDialog::OnOK() {}

void CConfigDialog::OnCancel() {}

void CConfigDialog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // Has to come before the delete, as createPage learns from this flag that it must not delete the
  // page a second time. No member may be used after `delete this`.
  if (t_creating == this) t_deletedWhileCreating = true;
  delete this;
}

LRESULT CALLBACK CConfigDialog::keyboardHookProc(int code, WPARAM removal, LPARAM message) {
  return PageKeyboardHook::filter(PageKeyboardHook::Slot::kSettingsPage, code, removal, message);
}

bool CConfigDialog::isKeyboardHookInstalled() { return baseHook().installed(); }

// Calls update only after validation has succeeded; a refusal shows the message and leaves the
// pending changes on the page.
void CConfigDialog::applyWithMessage(const char* context) {
  CString message;
  if (validateAndStore(message)) {
    update();
    return;
  }
  MessageBoxW(m_hWnd, message.GetString(), tr(context, u"Error"), MB_OK);
}

void CConfigDialog::showPending(CColoredButton& apply, CColoredButton& cancel, bool pending, UINT cleanDefault) {
  apply.EnableWindow(pending ? TRUE : FALSE);
  cancel.EnableWindow(pending ? TRUE : FALSE);
  pagetext::setDefaultButton(*this, pending ? kIdApply : cleanDefault);
}

HBRUSH CConfigDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  // The base class chooses a brush first, and m_drawLines receives it and decides which one is
  // returned.
  const HBRUSH brush = CDialog::OnCtlColor(dc, control, ctlColor);
  return m_drawLines.CtlColorWithBrush(dc, control, ctlColor, brush);
}

void CConfigDialog::OnDestroy() {
  // A hook this page installed goes with its window.
  baseHook().removeHeldBy(this);
  CDialog::OnDestroy();
}
