/*
 * Lets the user set a smallest and a largest object area with a double square laid on the
 * calibration editor's grid. Areas are converted to square sides through the calibration scale,
 * and getArea converts them back. attach must find the calibration editor first; showSquare then
 * creates the square and switches the editor's masks, and detach undoes both. Drawing and most
 * messages pass through to the calibration editor, with the callback told of changes.
 */
#include "plugin_ryl/calibration/GlobalSettingsEditor.h"

#include <cmath>

#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/SimpleCallback.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/messages.h"
#include "platform/mfc/afx_menu.h"
#include "plugin_ryl/calibration/O3D_DoubleSquare.h"
#include "plugin_ryl/calibration/O3D_Grid.h"
#include "plugin_ryl/calibration/SimpleCalibEditor.h"

namespace {

// The calibration editor's slot in the owner's editor table.
constexpr std::uint32_t kCalibrationSlot = 1;
// Shown and editable while the square is up: the grid and the square, only the square.
constexpr std::int32_t kSquareShowMask = 5;
constexpr std::int32_t kSquareEditMask = 4;

}  // namespace

// The bounds are sides, not areas. Until attach divides them by the calibration scale they stand
// as if the scale were 1.
GlobalSettingsEditor::GlobalSettingsEditor() : m_minBound(std::sqrt(kMinArea)), m_maxBound(std::sqrt(kMaxArea)) {}

GlobalSettingsEditor::~GlobalSettingsEditor() = default;

void GlobalSettingsEditor::attach(EditorOwnerIfc* owner) {
  m_owner = owner;
  if (owner == nullptr) return;
  m_canvas = owner->canvas();
  m_graphics = m_canvas != nullptr ? m_canvas->graphics() : nullptr;
  // If the slot is empty or holds another kind of editor, the cast gives null, and the methods
  // that need the calibration editor return without effect.
  m_calib = dynamic_cast<SimpleCalibEditor*>(owner->editor(kCalibrationSlot));
  if (m_calib == nullptr) return;
  m_square = nullptr;
  // Example: area 16 at scale 2 gives side 4 / 2 = 2, and getArea returns (2 x 2)^2 = 16.
  m_minBound = std::sqrt(kMinArea) / m_calib->getScale();
  m_maxBound = std::sqrt(kMaxArea) / m_calib->getScale();
  m_callback = nullptr;
  m_buttonDown = false;
}

// showSquare hands the flag on only when it creates a square, so set it before the square is
// shown.
void GlobalSettingsEditor::setSquareFlag(std::uint8_t flag) {
  m_squareFlag = flag;
  if (m_calib != nullptr) m_calib->saveCameraState();
}

float GlobalSettingsEditor::getArea(bool maximum) const {
  if (m_calib == nullptr || m_square == nullptr) return 0.0f;
  const float side = m_calib->getScale() * (maximum ? m_square->maxSide() : m_square->minSide());
  return side * side;
}

void GlobalSettingsEditor::setAreas(float minArea, float maxArea) {
  if (m_calib == nullptr) return;
  const float scale = m_calib->getScale();
  showSquare(std::sqrt(minArea) / scale, std::sqrt(maxArea) / scale);
}

void GlobalSettingsEditor::showSquare(float minSide, float maxSide) {
  if (m_calib == nullptr || m_calib->grid() == nullptr) return;
  // A square already up is only resized. Saving the masks again here would store the square's own
  // masks and lose the ones detach has to restore.
  if (m_square != nullptr) {
    m_square->setSide(0, minSide);
    m_square->setSide(1, maxSide);
  } else {
    auto square = std::make_unique<O3D_DoubleSquare>(minSide, maxSide);
    square->setNoTopHandle(m_squareFlag != 0);
    // The grid takes ownership in the next statement, so the raw pointer must be fetched before
    // the move. m_square never owns the square.
    m_square = square.get();
    m_calib->grid()->addChild(std::move(square));
    // The masks the calibration editor had before the square came.
    m_savedShowMask = m_calib->editFlags();
    m_savedEditMask = m_calib->elementFlags();
  }
  m_square->setPosition(Vec3(0, 0, 0));
  m_calib->setEditFlags(kSquareShowMask);
  m_calib->setElementFlags(kSquareEditMask);
}

// True means the side was taken as given; false means it was replaced by a limit or there is no
// square. With bound 1 and largest side 5, a request for 7 sets 5 and returns false.
bool GlobalSettingsEditor::setMinSide(float side) {
  if (m_square == nullptr) return false;
  if (side < m_minBound) {
    m_square->setSide(0, m_minBound);
    return false;
  }
  if (side <= m_square->maxSide()) {
    m_square->setSide(0, side);
    return true;
  }
  m_square->setSide(0, m_square->maxSide());
  return false;
}

// Mirror of setMinSide: held between the current smallest side and m_maxBound, so the two sides
// never cross here.
bool GlobalSettingsEditor::setMaxSide(float side) {
  if (m_square == nullptr) return false;
  if (side > m_maxBound) {
    m_square->setSide(1, m_maxBound);
    return false;
  }
  if (side >= m_square->minSide()) {
    m_square->setSide(1, side);
    return true;
  }
  m_square->setSide(1, m_square->minSide());
  return false;
}

// Sets the lower limit and also moves the smallest side onto it. If the limit lies above the
// current largest side, setMinSide stops at that side while m_minBound keeps the new value.
void GlobalSettingsEditor::setMinObjectArea(float area) {
  if (m_calib == nullptr) return;
  m_minBound = std::sqrt(area) / m_calib->getScale();
  setMinSide(m_minBound);
}

void GlobalSettingsEditor::setMaxObjectArea(float area) {
  if (m_calib == nullptr) return;
  m_maxBound = std::sqrt(area) / m_calib->getScale();
  setMaxSide(m_maxBound);
}

// Puts back the masks that showSquare saved, then takes the square out of its parent. m_calib is
// kept, so showSquare can create a new square later.
void GlobalSettingsEditor::detach() {
  if (m_calib == nullptr) return;
  m_calib->setEditFlags(m_savedShowMask);
  m_calib->setElementFlags(m_savedEditMask);
  if (m_square != nullptr && m_square->parent() != nullptr) m_square->parent()->removeChild(m_square);
  m_square = nullptr;  // the unique_ptr returned by removeChild has deleted it
}

void GlobalSettingsEditor::lendCanvas() {
  if (m_calib == nullptr) return;
  // The calibration editor may lie on no layer: it draws and measures on this one's canvas.
  m_calib->setCanvas(m_canvas);
  m_calib->setGraphics(m_graphics);
}

void GlobalSettingsEditor::draw(const Rect* dirty) {
  if (m_calib == nullptr) return;
  lendCanvas();
  m_calib->draw(dirty);
}

void GlobalSettingsEditor::notify() {
  if (m_callback != nullptr) m_callback->notify(this);
}

void GlobalSettingsEditor::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) {
  if (m_calib == nullptr) return;
  lendCanvas();
  switch (message) {
    case WM_MOUSEMOVE:
      // Moves are reported only while the left button is down, that is during a drag. The callback
      // runs before the message reaches the calibration editor, so it sees the square as the
      // previous message left it.
      if (m_buttonDown) notify();
      break;
    case WM_LBUTTONDOWN: m_buttonDown = true; break;
    case WM_LBUTTONUP:
      notify();
      m_buttonDown = false;
      break;
    case WM_RBUTTONDOWN: {
      CMenu menu;
      if (menu.CreatePopupMenu()) {
        menu.AppendMenu(MF_STRING, kCmdReset, tr("GlobalSettings", u"Reset"));
        trackPopupMenu(&menu, point);
      }
      // Right clicks and commands end here and are not passed on, so the calibration editor does
      // not act on them as well.
      return;
    }
    case WM_COMMAND:
      // The low word of wParam carries the command identifier. Reset restores the limits as well
      // as the sides, undoing earlier calls of setMinObjectArea and setMaxObjectArea.
      if ((wParam & 0xFFFF) == kCmdReset && m_square != nullptr) {
        setMinObjectArea(kMinArea);
        setMaxObjectArea(kMaxArea);
        invalidate();
        notify();
      }
      return;
    default: break;
  }
  m_calib->handleMessage(message, wParam, lParam, point);
}
