#pragma once
// The popup: the window that holds the property panel when the host gives none of its own. Its
// inner page becomes the parent of the page windows; its tabs switch the UI controller between
// its pages.
//
// PopupWindow is what the UI controller holds of the popup.

#include "common/controls/PanelWindow.h"
#include "common/controls/XPTabCtrl.h"
#include "platform/mfc/afx_dialog.h"
#include "plugin_ryl/wizards/dialog/DrawLines.h"

class CanvasLock;
class SettingsUiIfc;

class PopupWindow : public virtual PanelWindow {
 public:
  // The window of its inner page (the panel parent).
  virtual HWND pageWindow() const = 0;
  // Forgets the UI controller.
  virtual void detachUi() = 0;
};

// EmptyDialog: the popup's blank inner page (template 1030), coloured like the settings pages.
class EmptyDialog : public CDialog {
 public:
  static constexpr UINT kTemplate = 1030;
  // Does not create the window.
  explicit EmptyDialog(CWnd* parent) : CDialog(kTemplate, parent) {}

 protected:
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

 private:
  CDrawLines m_drawLines;
};

// Popup (template 1029): a floating window with the tabs "Tasks", "Metadata Generation" (when the
// UI controller offers the settings window) and "Metadata Inspection" (both not for the search
// algorithm class) over its EmptyDialog. The UI controller owns the object: when the window goes
// the popup only tells the controller, which deletes it later.
class Popup : public CDialog, public PopupWindow {
 public:
  static constexpr UINT kTemplate = 1029;
  static constexpr int kTabControl = 1106;
  // The algorithm class of the search plug-in, which has no settings of its own.
  static constexpr std::uint16_t kSearchClass = 0x0800;

  // Creates the window (without a parent window: it floats beside the video) and shows nothing
  // yet; `parent` becomes the inner page's parent until the popup's window exists.
  Popup(CWnd* parent, SettingsUiIfc* ui);
  ~Popup() override;

  HWND window() const override { return m_hWnd; }
  HWND pageWindow() const override { return m_page.m_hWnd; }
  void detachUi() override { m_ui = nullptr; }

  CXPTabCtrl& tabControl() { return m_tabs; }
  int tabCount() const { return m_tabCount; }
  EmptyDialog& page() { return m_page; }

 protected:
  // Every message is handled inside the UI controller's window lock.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* exchange) override;
  BOOL OnInitDialog() override;
  void OnOK() override {}
  void OnCancel() override {}
  void PostNcDestroy() override;
  afx_msg void OnTabChange(NMHDR* header, LRESULT* result);
  afx_msg void OnClose();
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  DECLARE_MESSAGE_MAP()

 private:
  // Switches the UI controller to the page of the selected tab.
  void showSelectedPage();

  EmptyDialog m_page;
  CXPTabCtrl m_tabs;
  SettingsUiIfc* m_ui;
  // Taken from the UI controller at construction; kept when the controller is detached.
  CanvasLock* m_windowLock;
  CDrawLines m_drawLines;
  int m_tabCount = 0;
};
