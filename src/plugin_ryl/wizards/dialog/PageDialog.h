#pragma once
// CPageDialog: the frame of one wizard page: a modeless dialog (resource 1025) in the plug-in's
// panel with the page's title header, its element pages and the buttons Previous, Next, Finish
// and Cancel, which it turns into the session's steps. It passes the plug-in UI's shown/hidden
// notice on to its element pages, and deletes itself when its window goes.

#include "common/controls/ColoredButton.h"
#include "common/controls/PanelWindow.h"
#include "platform/mfc/afx_dialog.h"
#include "plugin_ryl/wizards/dialog/DrawLines.h"

class CanvasLock;
class CTitleDialog;
class PageElement;
class WizardSession;

class CPageDialog : public CDialog, public PanelWindow {
 public:
  // Creates the frame's window in the plug-in's panel, its title header from the page's title
  // and subtitle, and the buttons' captions from the page's descriptors.
  CPageDialog(WizardSession* session, PageElement* currentPageElement);
  ~CPageDialog() override;

  HWND window() const override { return m_hWnd; }
  // The page and the session are gone (or going): from now on the frame does nothing for them.
  void detachPage();

  // The buttons by control id (2, 3, 4, 1100); null for another id.
  CColoredButton* button(int id);
  PageElement* page() const { return m_page; }
  CTitleDialog* titleHeader() const { return m_title; }
  // The UI controller's window lock, inside which the frame handles its messages.
  CanvasLock* windowLock() const { return m_windowLock; }

 protected:
  // Every message is handled inside the UI controller's window lock.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void PostNcDestroy() override;
  afx_msg void OnNext();
  afx_msg void OnPrevious();
  afx_msg void OnFinish();
  afx_msg void OnPaint();
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg LRESULT OnPageShown(WPARAM shown, LPARAM value);
  DECLARE_MESSAGE_MAP()

 private:
  void setCaptions();

  CColoredButton m_prev;
  CColoredButton m_next;
  CColoredButton m_finish;
  CColoredButton m_cancel;
  CDrawLines m_drawLines;
  PageElement* m_page = nullptr;
  CTitleDialog* m_title = nullptr;
  WizardSession* m_session = nullptr;
  CanvasLock* m_windowLock = nullptr;
};
