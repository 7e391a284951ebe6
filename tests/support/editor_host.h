// The task-geometry editor as the plug-in core sets it up, for tests: a host window with a back
// buffer, the canvas over it, an owner with a configuration model whose document holds the
// script, and the editor in layer 1 with the Items option on. A panel window records the
// selection messages the editor sends.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/graphics/GO_DetectorBase.h"
#include "common/graphics/GraphicEditor.h"
#include "common/graphics/SimpleCallback.h"
#include "common/util/MessageIds.h"
#include "platform/messages.h"
#include "support/fake_editor_owner.h"
#include "support/overlay_host.h"

namespace editortest {

// Algorithm ids of the three editions.
constexpr std::uint32_t kNormalEdition = 0x000A0400;      // 320 x 240
constexpr std::uint32_t kNormalisedEdition = 0x000A0F04;  // 15-bit coordinates
constexpr std::uint32_t kSearchPlugin = 0x08000001;
constexpr std::uint32_t kItemsAndMasks = 0x300;

// A page's callback that counts its notifications and detaches.
class CountingCallback : public SimpleCallback {
 public:
  void notify(void* source) override {
    ++notified;
    lastSource = source;
  }
  void detach() override { ++detached; }
  int notified = 0;
  int detached = 0;
  void* lastSource = nullptr;
};

class EditorHost {
 public:
  EditorHost(int deviceWidth = 640, int deviceHeight = 480, int logicalWidth = 320, int logicalHeight = 240,
             std::uint32_t algorithm = kNormalEdition)
      : m_host(deviceWidth, deviceHeight, logicalWidth, logicalHeight), m_owner(&m_host.canvas()), m_panel(200, 100) {
    m_owner.configureFor(algorithm, logicalWidth, logicalHeight);
    C_ZamConfigModel& model = m_owner.configuration;
    m_panel.setHandler([this](UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
      if (message != kMsgConfigurationChanged) return false;
      panelMessages.emplace_back(wParam, lParam);
      result = 0;
      return true;
    });
    m_owner.editors[0] = &m_editor;
    m_editor.setOwner(&m_owner);
    m_editor.setOwnerWindow(m_panel.handle());
    model.document().setSyntaxCallback(&m_editor);
    m_host.canvas().setPlane(1, &m_editor);
    m_host.canvas().setMode(kItemsAndMasks);
    m_host.bind();
  }
  ~EditorHost() { m_host.canvas().setPlane(1, nullptr); }

  // Installs the script into the shared document and lets the editor take it.
  bool setScript(const std::string& text) {
    const int result = document().setScript(text.c_str(), 0);
    m_editor.updateFromConfiguration();
    return result == 0;
  }

  GraphicEditor& editor() { return m_editor; }
  overlaytest::FakeEditorOwner& owner() { return m_owner; }
  RuleScriptDocument& document() { return m_owner.configuration.document(); }
  overlaytest::OverlayHost& host() { return m_host; }
  GraphicCanvas& canvas() { return m_host.canvas(); }

  GO_DetectorBase* overlay(std::int32_t kind, std::uint32_t id) {
    return static_cast<GO_DetectorBase*>(m_editor.findOverlay(static_cast<std::uint32_t>(kind), id));
  }
  int overlayCount() const {
    int n = 0;
    for (GraphicObject* o = const_cast<GraphicEditor&>(m_editor).firstOverlay(); o != nullptr; o = o->next()) ++n;
    return n;
  }

  // A window message to the editor at a logical point.
  void send(std::uint32_t message, float x, float y, WPARAM wParam = 0) {
    const PointF p{x, y};
    m_editor.handleMessage(message, wParam, 0, &p);
  }
  void command(std::uint32_t id, float x = 0, float y = 0) { send(WM_COMMAND, x, y, id); }
  // Press, move in steps and release, as a user drags.
  void drag(float x0, float y0, float x1, float y1, int steps = 4) {
    send(WM_LBUTTONDOWN, x0, y0, MK_LBUTTON);
    for (int i = 1; i <= steps; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(steps);
      send(WM_MOUSEMOVE, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, MK_LBUTTON);
    }
    send(WM_LBUTTONUP, x1, y1);
  }

  std::vector<std::pair<WPARAM, LPARAM>> panelMessages;

 private:
  overlaytest::OverlayHost m_host;
  overlaytest::FakeEditorOwner m_owner;
  platform::FakeHostWindow m_panel;
  GraphicEditor m_editor;
};

// A script of one task that uses a field, a line, a route and a counter, each given.
inline std::string taskScript(const std::string& geometry, const std::string& uses, int task = 1) {
  const std::string n = std::to_string(task);
  return "//@Task T:1 V:0 I:" + n + " \"Task " + n + "\" {\n" + geometry + uses + "//@}\n";
}

}  // namespace editortest
