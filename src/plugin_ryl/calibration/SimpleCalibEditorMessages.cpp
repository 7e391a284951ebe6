// The calibration editor's messages, commands and context menu.

#include "common/controls/CursorHelper.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/util/MessageIds.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/messages.h"
#include "platform/mfc/afx_menu.h"
#include "plugin_ryl/calibration/O3D_CalibrationElement.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/O3D_Line.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

constexpr std::uint32_t kCommandMask = 0xFFFF;

// bit is a position from 0 to 31, not a mask: for mask 5 (binary 101), bits 0 and 2 give true and
// bit 1 gives false. The cast to unsigned lets bit 31 be tested like the others.
bool hasBit(std::int32_t mask, int bit) { return (static_cast<std::uint32_t>(mask) & (1u << bit)) != 0; }

}  // namespace

// Offers the message to the scene first, then passes it on according to the answer. While no tool
// is active, the node's own O3D handling gets it. While one is active, only the selected child of
// the grid does, and without a selection the message counts as not taken. A null point is treated
// as (0, 0).
void SimpleCalibEditor::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM, const PointF* point) {
  const PointF p = point != nullptr ? *point : PointF{0.0f, 0.0f};
  // The scene gets only the low word of wParam, where WM_COMMAND keeps the command id: 0x00010198
  // becomes 0x0198, that is 408. The two follow-up methods receive wParam whole.
  const auto low = static_cast<std::uint32_t>(wParam & kCommandMask);
  bool taken = false;
  if (m_tool == 0) {
    taken = O3D::handleMessage(message, low, &p);
    // m_tool is read again because the call above can change it. If a tool has become active and
    // the message is still not taken, the selected child gets the same message at once.
    if (!taken && m_tool != 0 && m_grid->selectedChild() != nullptr)
      taken = m_grid->selectedChild()->handleMessage(message, low, &p);
  } else if (m_grid->selectedChild() != nullptr) {
    taken = m_grid->selectedChild()->handleMessage(message, low, &p);
  }
  if (taken)
    messageTakenByScene(message, wParam);
  else
    messageNotTaken(message, wParam, p);
}

// A press arms m_notifyPending, and each taken move notifies the owner while it stays armed.
// Nothing here disarms it; that happens in messageNotTaken, on a move or release the scene leaves
// alone.
void SimpleCalibEditor::messageTakenByScene(std::uint32_t message, WPARAM wParam) {
  if (message == WM_LBUTTONDOWN) {
    CCursorHelper::shared().SetResourceCursor(0);
    m_notifyPending = true;
    return;
  }
  if (message != WM_MOUSEMOVE) return;
  // Only a drag with the left button held that has really changed the camera counts as a
  // modification. The flag is set before notifyOwner, so it is already current during that call.
  if (m_notifyPending && (wParam & MK_LBUTTON) != 0 && cameraDiffersFromSaved()) m_modified = true;
  if (m_notifyPending) notifyOwner();
  CCursorHelper::shared().SetResourceCursor(0);
}

void SimpleCalibEditor::messageNotTaken(std::uint32_t message, WPARAM wParam, const PointF& point) {
  if (message == WM_COMMAND || message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN)
    CCursorHelper::shared().SetResourceCursor(-1);
  switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
      // Sends one closing notification and disarms, so that later moves without a press or command
      // stay silent.
      if (m_notifyPending) {
        notifyOwner();
        m_notifyPending = false;
      }
      return;
    case WM_RBUTTONDOWN:
      showContextMenu(&point);
      return;
    case WM_LBUTTONDOWN:
      m_notifyPending = true;
      // m_tool holds a command id, so a click on empty space runs that command at the clicked
      // point with the default size. Commands arriving through WM_COMMAND pass -1 as the size
      // instead.
      if (m_tool != 0) runCommand(m_tool, point, m_defaultSize);
      return;
    case WM_COMMAND:
      runCommand(static_cast<std::uint32_t>(wParam & kCommandMask), point, -1.0f);
      return;
    case kPlanePlacedMessage:
      saveCameraState();
      return;
    default:
      return;
  }
}

// Cases that end in break reach the last line and arm m_notifyPending, so the next move or release
// notifies the owner. Cases that return skip this, so choose between the two with care when adding
// a command.
void SimpleCalibEditor::runCommand(std::uint32_t command, PointF point, float size) {
  GraphicCanvas* c = canvas();
  switch (command) {
    case kCalibSaveAndExit:
    case kCalibCancel:
      if (command == kCalibCancel)
        restoreCameraState();
      else
        refreshImageRecord();
      if (c != nullptr) {
        c->setPlane(1, c->firstPlane());  // the canvas's primary plane takes layer 1 back
        c->invalidate();
      }
      return;
    case kCalibCut: cutSelectedElement(); break;
    case kCalibCopy: copySelectedElement(); return;
    case kCalibClearAll: clearConstraintElements(); break;
    case kCalibPaste: pasteElement(point.X, point.Y); break;
    // Falls through so that the cubes are centred after the camera reset, with one redraw for
    // both.
    case kCalibReset: resetCamera(); [[fallthrough]];
    case kCalibCenterCubes:
      centerCubes();
      invalidateCanvas();
      return;
    case kCalibCreateGroundLine: createLine(O3D_Line::kGround, point, size); break;
    case kCalibCreateGroundLine3: createLine(O3D_Line::kGround3, point, size); break;
    case kCalibCreateVerticalLine: createLine(O3D_Line::kVertical, point, size); break;
    case kCalibCreateAngle: createAngle(false, point, size); break;
    // The measuring commands pass -1 whatever size came in, even when a click with an active tool
    // supplied m_defaultSize.
    case kCalibMeasureGroundLine: createLine(O3D_Line::kMeasuringGround, point, -1.0f); break;
    case kCalibMeasureVerticalLine: createLine(O3D_Line::kMeasuringVertical, point, -1.0f); break;
    case kCalibMeasureAngle: createAngle(true, point, -1.0f); break;
    case kCalibClearMeasuring: clearMeasuringElements(); return;
    case kCalibToBackground:
      if (m_grid->selectedChild() != nullptr) m_grid->selectedChild()->moveToBack();
      invalidateCanvas();
      return;
    case kCalibHideOthers:
    case kCalibDisplayAll: {
      const std::uint32_t bit = 0x80000000u;
      // Changes bit 31 alone and keeps the rest of the mask: 0x00000006 becomes 0x80000006 when
      // hiding, and 0x00000006 again when displaying all.
      auto apply = [&](std::int32_t mask) {
        const auto m = static_cast<std::uint32_t>(mask);
        return static_cast<std::int32_t>(command == kCalibHideOthers ? (m | bit) : (m & ~bit));
      };
      setEditFlags(apply(m_showMask));
      setElementFlags(apply(m_editMask));
      return;
    }
    default:
      return;  // 408 "Settings" and unknown commands
  }
  m_notifyPending = true;
}

// Builds the menu afresh on each call from the masks, the selection, the clipboard and the element
// count. Item ids are the command numbers that runCommand switches on.
void SimpleCalibEditor::showContextMenu(const PointF* point) {
  CMenu menu;
  if (!menu.CreatePopupMenu()) return;
  auto item = [&menu](std::uint32_t id, const char16_t* text, bool enabled = true) {
    menu.AppendMenu(MF_STRING | (enabled ? 0u : MF_GRAYED | MF_DISABLED), id, tr("Calibrator", text));
  };
  auto separator = [&menu] { menu.AppendMenu(MF_SEPARATOR); };
  // At kMaxElements the entries that would add an element are greyed, not left out.
  const bool room = m_elementCount < kMaxElements;
  const bool selected = m_grid->selectedChild() != nullptr;
  if (m_owner == nullptr) {
    item(kCalibSaveAndExit, u"Save and Exit Calibration");
    item(kCalibCancel, u"Cancel Calibration");
    separator();
  }
  if (hasBit(m_showMask, kKindCube)) {
    item(kCalibReset, u"Reset");
    item(kCalibCenterCubes, u"Center Cubes");
  }
  if (hasBit(m_editMask, kKindConstraintLine) || hasBit(m_editMask, kKindConstraintAngle)) {
    if (selected) {
      item(kCalibCut, u"Cut");
      item(kCalibCopy, u"Copy");
    }
    if (m_clipboard) item(kCalibPaste, u"Paste", room);
    if (m_elementCount != 0) item(kCalibClearAll, u"Clear All");
    if (selected) {
      separator();
      item(kCalibToBackground, u"To Background");
      item(kCalibHideOthers, u"Hide Other Elements");
    }
    item(kCalibDisplayAll, u"Display All Elements");
    separator();
    if (hasBit(m_editMask, kKindConstraintLine)) {
      item(kCalibCreateGroundLine, u"Create Line on Ground", room);
      item(kCalibCreateVerticalLine, u"Create Vertical Line", room);
    }
    if (hasBit(m_editMask, kKindConstraintAngle)) item(kCalibCreateAngle, u"Create Angle on Ground", room);
  }
  // This group does not exclude the one above; with bits of both kinds set, the menu shows both.
  if (hasBit(m_editMask, kKindMeasuringLine) || hasBit(m_editMask, kKindMeasuringAngle)) {
    // Same command as Cut under another label, so it also runs cutSelectedElement.
    if (selected) item(kCalibCut, u"Delete");
    item(kCalibClearMeasuring, u"Clear All");
    separator();
    item(kCalibMeasureGroundLine, u"Measuring Line on Ground", room);
    item(kCalibMeasureVerticalLine, u"Measuring Vertical Line", room);
    item(kCalibMeasureAngle, u"Measuring Angle on Ground", room);
  }
  if (m_owner == nullptr) {
    separator();
    item(kCalibSettings, u"Settings");
  }
  // CMenu destroys the popup when this method returns, so tracking must be finished by then.
  trackPopupMenu(&menu, point);
}
