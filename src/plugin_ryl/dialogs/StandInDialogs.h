#pragma once
// Stand-ins of the popup and the information window: plain windows that show nothing and accept
// every call.

#include <memory>

#include "common/controls/StandInWindow.h"
#include "plugin_ryl/dialogs/InfoTabs.h"
#include "plugin_ryl/dialogs/Popup.h"

// The popup's size and the distance from the video window that placement 2 keeps.
constexpr int kPopupWidth = 362;
constexpr int kPopupHeight = 520;

class StandInInfoTabs : public InfoTabsPage, public StandInWindow {
 public:
  explicit StandInInfoTabs(HWND parent) : StandInWindow(parent) {}
  HWND window() const override { return StandInWindow::window(); }
  void postValue(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t, float) override {}
  void resetObjectPage() override {}
  int getCurrentTabKey() const override { return 0; }
  void detachUi() override {}
};

class StandInPopup : public PopupWindow, public StandInWindow {
 public:
  StandInPopup() : StandInWindow(nullptr, kPopupWidth, kPopupHeight), m_page(StandInWindow::window()) {}
  HWND window() const override { return StandInWindow::window(); }
  HWND pageWindow() const override { return m_page.window(); }
  void detachUi() override {}

 private:
  StandInWindow m_page;
};
