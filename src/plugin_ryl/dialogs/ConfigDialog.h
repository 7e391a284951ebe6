#pragma once
// CConfigDialog: the base of every page of the settings window (ConfigTabs). A page is a modeless
// child dialog of the sheet that also receives the notifications of the editors drawn over the
// video (SimpleCallback). The sheet asks it, through the operations below, whether it holds
// unapplied changes, has them validated and applied (validateAndStore, then update) or thrown
// away (OnCancel), tells it when it becomes the current page (activate), reloads it (reload)
// and labels its tab with its title.
//
// Pages show their state by their buttons: without unapplied changes Apply and Cancel are
// disabled and Reset (where there is one) is the default button; with changes Apply and Cancel
// are enabled and Apply is the default button, so that Enter applies. hasPendingChanges answers
// whether Apply is enabled.
//
// While a page that keeps the base activate is current, the base's keyboard hook gives the
// dialog keyboard interface its keys inside the host's message loop (PageKeyboardHook). A page
// lives as long as its window: it deletes itself in PostNcDestroy.

#include "common/graphics/SimpleCallback.h"
#include "common/util/cwstring.h"
#include "platform/mfc/afx_dialog.h"
#include "plugin_ryl/wizards/dialog/DrawLines.h"

class CanvasLock;
class CColoredButton;

class CConfigDialog : public CDialog, public SimpleCallback {
 public:
  // The button ids every page uses.
  static constexpr UINT kIdApply = 1;
  static constexpr UINT kIdCancel = 2;
  static constexpr UINT kIdReset = 1102;

  // The page on its template; the sheet creates the window (CDialog::Create with the template
  // id and itself as parent).
  CConfigDialog(UINT templateId, CWnd* parent);
  ~CConfigDialog() override;

  // The page shows values not applied to the configuration. Base: false.
  virtual bool hasPendingChanges();
  // The sheet shows (true) or leaves (false) the page. Base: installs or removes the keyboard
  // hook.
  virtual void activate(bool active);
  // Writes the page's values into the configuration and tells the UI controller; afterwards
  // hasPendingChanges answers false. Called only after validateAndStore answered true. Base:
  // nothing.
  virtual void update();
  // Checks every value against its limits: true when all hold; otherwise appends the
  // translated text of each violated limit, one per line, to `message` and answers false.
  // Base: true (a page without limits has nothing to refuse).
  virtual bool validateAndStore(CString& message);
  // The tab text; the sheet sets it once after creating the page. The title is kept, and
  // handed out, as a copy of its own.
  virtual void setPageTitle(const cwstring& title);
  virtual cwstring getPageTitle() const;
  // Shows the configured values again (the sheet calls it where the page kind asks for it, and
  // the configuration may have changed under the page). Base: a page without pending changes
  // loads every value (loadConfiguration); a page with them keeps what the user edited and
  // takes only the configuration that Apply compares it with (followConfiguration), so that
  // Apply says whether the page differs from the configuration as it is now.
  virtual void reload();
  // The UI controller goes: the page lets go of the editors it holds and forgets the controller.
  // Base: nothing.
  virtual void detachUi();

  // The lock inside which the page handles its messages (the UI controller's window lock); the
  // sheet sets it before it creates the page's window.
  void setWindowLock(CanvasLock* lock) { m_windowLock = lock; }
  CanvasLock* windowLock() const { return m_windowLock; }

  // Creates the page's window on its template as a child of the sheet: the page, or null when
  // no window could be made (the page is then deleted).
  static CConfigDialog* createPage(CConfigDialog* page, CWnd* sheet);

  // Throws the pending changes away; the sheet calls it when the user discards them.
  void OnCancel() override;

  // The base's keyboard hook procedure and whether its hook is installed.
  static LRESULT CALLBACK keyboardHookProc(int code, WPARAM removal, LPARAM message);
  static bool isKeyboardHookInstalled();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // The two halves of the base reload. Base: nothing.
  virtual void loadConfiguration();
  virtual void followConfiguration();
  // Enter does what the page's Part says; the base does nothing.
  void OnOK() override;
  // The window's last message: the object deletes itself.
  void PostNcDestroy() override;

  // The usual Apply: validateAndStore, then update; or the message in an error box titled
  // tr(context, "Error").
  void applyWithMessage(const char* context);
  // Pending changes shown (Apply and Cancel enabled, Apply the default button) or none (both
  // disabled, `cleanDefault` the default button).
  void showPending(CColoredButton& apply, CColoredButton& cancel, bool pending, UINT cleanDefault = kIdReset);

  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

  CDrawLines m_drawLines;

 private:
  cwstring m_pageTitle;
  CanvasLock* m_windowLock = nullptr;
};
