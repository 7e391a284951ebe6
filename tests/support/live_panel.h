// A live plug-in object as a host with a property panel holds it: the plug-in module made the
// MFC module, the host's video window (whose messages go back to the object, as a viewer
// forwards them) and its panel window, with the object's page windows made on the calling
// thread, which is then the panel's thread. Also the RTP time of a packet, which the tests hand
// over as the host's time.
#pragma once

#include <string>
#include <vector>

#include "platform/harness/fake_host_window.h"
#include "platform/harness/pump.h"
#include "plugin_ryl/Plugin.h"
#include "plugin_ryl/PluginModule.h"

namespace livepanel {

inline const CPlugin_RYL& pluginModule() {
  static const CPlugin_RYL module;
  return module;
}

inline void noRepaint(void*, const ZamRect*) {}

// The header's RTP timestamp of a whole packet.
inline Time64 rtpTimeOf(const std::vector<std::uint8_t>& p) {
  return static_cast<Time64>(p[4]) << 24 | static_cast<Time64>(p[5]) << 16 | static_cast<Time64>(p[6]) << 8 | p[7];
}

class LivePanel {
 public:
  // With `folder`, the object's installation folder (its wizards); the panel is opened at once.
  explicit LivePanel(const std::string& folder = {}) : m_plugin("en", &noRepaint, nullptr, nullptr) {
    if (!folder.empty()) m_plugin.ui().setInstallDir(cstring(folder.c_str()));
    m_plugin.setDisplay(m_video.handle(), nullptr, nullptr);
    m_video.setHandler([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT&) {
      m_plugin.handleEvent(message, wParam, lParam);
      return false;
    });
  }
  // The host hands the object its panel window; false when the object refuses it.
  bool openPanel() {
    const std::string handle = std::to_string(platform::handleValue(m_panel.handle()));
    const bool taken = m_plugin.setOption("propertyPanel", handle.c_str()) == 0;
    platform::pumpMessages();
    return taken;
  }
  Ryl::Plugin& plugin() { return m_plugin; }
  HWND pageWindow(std::uint32_t page) {
    PanelWindow* window = m_plugin.ui().pageWindow(page);
    return window != nullptr ? window->window() : nullptr;
  }

 private:
  // Before the object and its windows.
  const CPlugin_RYL& m_module = pluginModule();
  platform::FakeHostWindow m_video;
  platform::FakeHostWindow m_panel{330, 600};
  Ryl::Plugin m_plugin;
};

}  // namespace livepanel
