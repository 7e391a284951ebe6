/*
 * Puts a direction widget over the video and passes changes between the page, the mouse and the
 * widget. The editor keeps no angles of its own: getters read them from the widget, and the
 * setters reduce a typed angle and write it there. Mouse moves go to the widget as a drag or a
 * hover. Setters and moves during a press end in notifyCallback, after the widget has been
 * updated, so a listener can read the new angles back.
 */
#include "common/graphics/DirectionEditor.h"

#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/Geometry2D.h"
#include "common/graphics/SimpleCallback.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/messages.h"

namespace {

constexpr std::uint32_t kBaseColour = 0xFFE0E026;
constexpr std::uint32_t kHighlight = 0xFFFFFF21;
constexpr std::uint32_t kCmdRedrawWidget = 409;

// Guards the angle getters and setters, so the widget is never asked for a range index outside its
// table.
bool isRange(std::int32_t range) { return range >= 0 && range < kDirectionRanges; }

}  // namespace

const char16_t* DirectionEditor::tr(const char16_t* text) { return ::tr("DirectionEditor", text); }
const char16_t* DirectionEditor::trMenu(const char16_t* text) { return ::tr("Menu", text); }

DirectionEditor::DirectionEditor(EditorOwnerIfc* owner) : Editor(owner) {
  m_canvas = owner != nullptr ? owner->canvas() : nullptr;
  m_widget = std::make_unique<GO_DirectionWidget>(m_canvas, kBaseColour);
  m_widget->setHighlightColour(kHighlight);
  m_widget->prepare();
}

DirectionEditor::~DirectionEditor() = default;

void DirectionEditor::dropBuilderNodes() { m_widget->dropArrowNode(); }

void DirectionEditor::setRangeCount(std::int32_t count) { m_widget->setRangeCount(count); }
std::int32_t DirectionEditor::getRangeCount() const { return m_widget->rangeCount(); }

std::int32_t DirectionEditor::getStartAngle(std::int32_t range) const {
  return isRange(range) ? m_widget->rangeStart(range) : 0;
}

std::int32_t DirectionEditor::getEndAngle(std::int32_t range) const {
  return isRange(range) ? m_widget->rangeEnd(range) : 0;
}

bool DirectionEditor::setStartAngle(std::int32_t range, std::int32_t degrees) {
  if (!isRange(range)) return false;
  // Invalidated before and after the change, so that both the old and the new picture are redrawn.
  // setRange takes both ends, hence the untouched end is read back and passed along.
  m_widget->invalidate();
  m_widget->setRange(range, normalizedAngle(degrees), m_widget->rangeEnd(range));
  m_widget->invalidate();
  notifyCallback();
  return true;
}

bool DirectionEditor::setEndAngle(std::int32_t range, std::int32_t degrees) {
  if (!isRange(range)) return false;
  m_widget->invalidate();
  m_widget->setRange(range, m_widget->rangeStart(range), normalizedAngle(degrees));
  m_widget->invalidate();
  notifyCallback();
  return true;
}

std::int32_t DirectionEditor::normalizedAngle(std::int32_t degrees) {
  // The remainder first: adding a turn to the largest values would overflow.
  const std::int32_t rest = degrees % 360;
  // The remainder keeps the sign of the angle: -450 leaves -90 and becomes 270, while -720 leaves
  // 0 and stays 0.
  return rest < 0 ? rest + 360 : rest;
}

void DirectionEditor::notifyCallback() {
  if (m_callback != nullptr) m_callback->notify(this);
}

void DirectionEditor::draw(const Rect*) {
  SG::Builder4* builder = m_canvas != nullptr ? m_canvas->builder() : nullptr;
  if (builder != nullptr) {
    m_widget->build(m_graphics, builder, nullptr);
  } else {
    m_widget->draw(m_graphics);
  }
}

void DirectionEditor::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM, const PointF* point) {
  switch (message) {
    case WM_LBUTTONDOWN: m_pressed = true; break;
    case WM_MOUSEMOVE:
      if (point == nullptr) return;
      if ((wParam & MK_LBUTTON) != 0) {
        m_widget->dragTo(truncateToInt(point->X), truncateToInt(point->Y));
      } else {
        m_widget->hover(point);
      }
      // The press seen by this editor decides, not the button state in wParam; until the release
      // each move with a point notifies, whether or not an angle changed.
      if (m_pressed) notifyCallback();
      break;
    case WM_LBUTTONUP: m_pressed = false; break;
    case WM_COMMAND:
      if (LOWORD(static_cast<DWORD_PTR>(wParam)) == kCmdRedrawWidget && m_canvas != nullptr) m_canvas->invalidate();
      break;
    default: break;
  }
}
