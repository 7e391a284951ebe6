#pragma once
// DisplayZAMObjects: the metadata display as the plug-in uses it. Beside what DisplayVCD draws it
// knows the plug-in's effect history (the colours of objects in a colour alarm) and the plug-in's
// UI controller (the properties of a picked object), and, while the page shown lets the user
// interact with it, it offers a "Show" context menu of the display options on a right click and
// picks the object under a left click.
//
// The Show commands toggle bits of the canvas's mode word. Both layers of the canvas receive
// every command; the task-geometry editor carries the toggles out while it is layer 1, so the
// display acts on them only when it is not, and the bit never flips twice.

#include <cstdint>

#include "common/vcd/stream/VCDBitStreamReader.h"
#include "plugin_ryl/display/DisplayVCD.h"

class EditorOwnerIfc;

// The colour-alarm colour and level (0, 1 or 2) of an object at the current time; false when
// the object has none. The plug-in's effect history answers it.
class ObjectAlarmColours {
 public:
  virtual bool getObjectColor(std::uint32_t objectId, std::uint32_t* colour, std::uint8_t* level) const = 0;

 protected:
  ~ObjectAlarmColours() = default;
};

// The dome mode of the "click mode" option.
constexpr std::uint8_t kDomeClickMode = 5;
// The coordinate format the plug-in core passes with a resolution.
constexpr std::uint32_t kDisplayCoordinateFormat = 2;

class DisplayZAMObjects : public DisplayVCD {
 public:
  DisplayZAMObjects() = default;
  ~DisplayZAMObjects() override = default;

  // DisplayVCD's resolution; then the display's scale goes to the picked-object snapshot.
  void setResolution(std::uint32_t value, std::uint16_t width, std::uint16_t height) override;
  // An object record, with its colour-alarm colour and level from the effect history.
  virtual void processVcdPacket(C_VCDBitStreamReader payload);
  // The tick and placed message (DisplayVCD); while interactive also the Show commands, picking
  // with the left button and the context menu with the right one.
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;
  // The context menu with its "Show" submenu at the cursor.
  void showMenu(const PointF* point);

  // ---- What the plug-in core sets ----
  void setEffectHistory(const ObjectAlarmColours* history) { m_history = history; }
  void setPluginUi(EditorOwnerIfc* ui) { m_ui = ui; }
  // The registry's log level: when not 0 the menu also offers the object ids and crowd levels.
  void setRegistryLogLevel(std::uint32_t level) { m_logLevel = level; }
  // 1 while the page shown lets the user interact with the display (the metadata inspection
  // page, the object-picking wizard page), 0 otherwise.
  void setDisplayMode(std::uint8_t mode) { m_interactive = mode != 0; }
  std::uint8_t displayMode() const { return m_interactive ? 1 : 0; }
  bool isInteractive() const { return m_interactive; }
  // The option "replayMode" (kept; the display draws the same either way).
  void setReplay(bool replay) { m_replay = replay; }
  bool isReplay() const { return m_replay; }
  // Letter markers at the objects: the tags' letter set that tells the flag bits apart.
  void setDiagnosticMarkers(bool on) { setTagLettersMode(on); }
  bool diagnosticMarkers() const { return tagLettersMode(); }

 private:
  void handleCommand(std::uint32_t command);
  void pick(const PointF& point);
  // The task-geometry editor is layer 1 and toggles the display options itself.
  bool editorTogglesOptions() const;

  const ObjectAlarmColours* m_history = nullptr;
  EditorOwnerIfc* m_ui = nullptr;
  bool m_interactive = false;
  bool m_replay = false;
  std::uint32_t m_logLevel = 0;
};
