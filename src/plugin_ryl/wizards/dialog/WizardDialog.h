#pragma once
// CWizardDialog: the base of the wizard's element pages. A page lies inside its page frame below
// the frame's title header; the element's `height` and `top` attributes (in percent of the
// page's designed height) let several pages share one frame. Every page answers F1 with the help
// page of its wizard page, colours its controls with CDrawLines and deletes itself when its
// window goes. The page and its element, and the page and the session, forget each other when
// either of them goes first.

#include "platform/mfc/afx_dialog.h"
#include "plugin_ryl/wizards/dialog/DrawLines.h"

class CanvasLock;
class WizardElement;
class WizardSession;

class CWizardDialog : public CDialog {
 public:
  // The page's top in its frame, and what the page keeps of its width.
  static constexpr int kPageTop = 98;
  static constexpr int kPageLeft = 1;
  static constexpr int kWidthTrim = 6;

  CWizardDialog(UINT templateId, CWnd* parent);
  ~CWizardDialog() override;

  // Remembers the element and moves the page inside its parent: left 1, top 98, width W - 6
  // and the designed height H; `height` h keeps h percent of H, `top` t moves the page down by
  // t percent of H (each truncated). Nothing moves without an element.
  void placeFromAttributes(WizardElement* element);
  // Opens the help page that is current, when the page has a session; returns 0.
  virtual int showHelp();

  WizardElement* element() const { return m_we; }
  WizardSession* session() const { return m_session; }
  // The element, or the session, is going away before the page.
  void forgetElement() { m_we = nullptr; }
  void forgetSession() { m_session = nullptr; }
  // The session's UI controller's window lock, inside which the page handles its messages; null
  // without a session.
  CanvasLock* windowLock();

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  // After the window's last message: the element forgets the page, and the page deletes itself.
  void PostNcDestroy() override;
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

  WizardElement* m_we = nullptr;
  CDrawLines m_drawLines;
  WizardSession* m_session = nullptr;

 private:
  // Taken from the session at the page's first message and kept: the session may go first.
  CanvasLock* m_windowLock = nullptr;
  bool m_windowLockTaken = false;
};
