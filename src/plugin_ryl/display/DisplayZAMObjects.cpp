/*
 * Adds alarm colours, picking and a context menu to the metadata drawing inherited from
 * DisplayVCD. An object packet is decoded here for its id, then handed to the packet drawing
 * together with the colour and level the history gives for that id. Window messages go to the base
 * class first; while the display is interactive, commands then flip options, left clicks pick an
 * object and right clicks open the menu. The menu entries carry the same command ids that
 * handleCommand matches, so both have to change together.
 */
#include "plugin_ryl/display/DisplayZAMObjects.h"

#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/util/MessageIds.h"
#include "common/util/TranslationCatalogue.h"
#include "common/vcd/stream/VCDObjectDecoder.h"
#include "platform/messages.h"
#include "platform/mfc/afx_menu.h"
#include "plugin_ryl/display/DisplayMath.h"

namespace {

// The messages the plane looks at while interactive: WM_COMMAND up to WM_RBUTTONDOWN.
constexpr std::uint32_t kFirstInputMessage = WM_COMMAND;
// WM_LBUTTONDOWN (0x0201) and WM_LBUTTONDBLCLK (0x0203) lie between WM_COMMAND (0x0111) and this
// bound (0x0204), so one range test lets through each message handled below.
constexpr std::uint32_t kLastInputMessage = WM_RBUTTONDOWN;

struct ShowEntry {
  std::uint32_t command;
  const char16_t* text;
  bool translated;
};
constexpr ShowEntry kShowEntries[] = {
    {kCmdShowOutlines, u"Object Outlines", true},
    {kCmdShowBoxes, u"Object Bounding Boxes", true},
    {kCmdShowTrajectories, u"Trajectories", true},
    {kCmdShowHeadFlag, u"Head Detection Flag", true},
    {kCmdShowClass, u"Show Class", false},
};

}  // namespace

void DisplayZAMObjects::setResolution(std::uint32_t value, std::uint16_t width, std::uint16_t height) {
  DisplayVCD::setResolution(value, width, height);
  if (m_canvas != nullptr && m_canvas->logicalWidth() != 0 && m_ui != nullptr) m_ui->setSnapshotScale(m_scaleX, m_scaleY);
}

void DisplayZAMObjects::processVcdPacket(C_VCDBitStreamReader payload) {
  C_VCDObjectDecoder decoder;
  if (!decoder.setObject(payload)) return;
  // Colour and level stay 0 when no history is set; the object is passed on all the same.
  std::uint32_t colour = 0;
  std::uint8_t state = 0;
  if (m_history != nullptr) m_history->getObjectColor(decoder.getObjectId(), &colour, &state);
  processObjectPacket(payload, colour, state);
}

bool DisplayZAMObjects::editorTogglesOptions() const {
  if (m_ui == nullptr || m_canvas == nullptr) return false;
  GraphicPlane* editor = m_ui->editor(0);
  // A null editor is ruled out first, because an empty layer 1 would otherwise compare equal to it
  // and the toggle would be left to an editor that is not there.
  return editor != nullptr && m_canvas->plane(1) == editor;
}

void DisplayZAMObjects::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) {
  DisplayVCD::handleMessage(message, wParam, lParam, point);
  if (!m_interactive || message < kFirstInputMessage || message > kLastInputMessage) return;
  if (message == WM_COMMAND) {
    // The low word holds the command id; the high word can carry a notification code.
    handleCommand(LOWORD(static_cast<DWORD_PTR>(wParam)));
  } else if ((message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) && m_ui != nullptr && point != nullptr) {
    pick(*point);
  } else if (message == WM_RBUTTONDOWN) {
    showMenu(point);
  }
}

void DisplayZAMObjects::handleCommand(std::uint32_t command) {
  if (showOptionBit(command) != 0) {
    if (editorTogglesOptions()) return;
    setOptionFlag(command, !isOptionSet(command));
    invalidateDirtyRect();
  } else if (command == kCmdShowObjectId) {
    setShowObjectId(!showObjectId());
  } else if (command == kCmdShowCrowdLevel) {
    setShowCrowdLevel(!showCrowdLevel());
  }
}

// Needs m_ui, which handleMessage checks before the call. Adding 0.5 before truncating rounds to
// the nearest pixel: 12.4 gives 12 and 12.6 gives 13. A click that hits no object ends the current
// pick.
void DisplayZAMObjects::pick(const PointF& point) {
  const std::int32_t x = display::truncF(point.X + 0.5f);
  const std::int32_t y = display::truncF(point.Y + 0.5f);
  DisplayObjectRecord* r = findObjectAt(currentSlot(), x, y);
  if (r == nullptr) {
    cancelPick();
    invalidateDirtyRect();
    m_ui->clearSelectedObject();
    return;
  }
  m_ui->updateSelectedObject(r->objectId, m_canvas != nullptr ? m_canvas->currentTime() : 0, true);
  startPick(r->objectId);
  if (builder() == nullptr) drawObjectFlag(*r, true);
}

void DisplayZAMObjects::showMenu(const PointF* point) {
  CMenu outer;
  CMenu show;
  if (!outer.CreatePopupMenu() || !show.CreatePopupMenu()) return;
  for (const ShowEntry& entry : kShowEntries) {
    const UINT check = isOptionSet(entry.command) ? MF_CHECKED : 0;
    show.AppendMenu(MF_STRING | check, entry.command, entry.translated ? tr("Menu", entry.text) : entry.text);
  }
  if (m_ui != nullptr && m_logLevel != 0) {
    show.AppendMenu(MF_STRING | (showObjectId() ? MF_CHECKED : 0), kCmdShowObjectId, u"Show Object Id");
    show.AppendMenu(MF_STRING | (showCrowdLevel() ? MF_CHECKED : 0), kCmdShowCrowdLevel, u"Show Crowd Level");
  }
  // The submenu now belongs to the outer menu, which destroys it.
  outer.AppendMenu(MF_POPUP, platform::handleValue(show.Detach()), tr("Menu", u"Show"));
  trackPopupMenu(&outer, point);
}
