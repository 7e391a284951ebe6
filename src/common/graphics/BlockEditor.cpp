/*
 * Mouse input is turned into cell coordinates and painted into m_mask, either as brush strokes
 * while the button is held or as a rectangle filled on release. The base class supplies the grid
 * geometry and draws the cells; this layer adds the cursor, the tools and one level of undo in
 * m_backup. A left press saves the mask before anything is painted, so a single undo takes back
 * the whole stroke. Painting needs a laid-out grid, which setGrid or setMask provides. Cell
 * changes made by painting, Set All or Clear All are posted to the notify window.
 */
#include "common/graphics/BlockEditor.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/Geometry2D.h"
#include "common/util/MessageIds.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/messages.h"
#include "platform/mfc/afx_menu.h"
#include "platform/window.h"

namespace {

constexpr std::uint32_t kColourOn = 0xFFFF0000;
constexpr std::uint32_t kColourOff = 0x7FFFFFFF;
constexpr std::uint32_t kCursorColour = 0xFF7F0000;
constexpr std::uint32_t kSceneCursorColour = 0x3F7F0000;
// WM_CHAR delivers Ctrl+Z as control character 26, Z being the 26th letter.
constexpr WPARAM kCtrlZ = 0x1A;

const char16_t* trBlockEditor(const char16_t* text) { return tr("BlockEditor", text); }

}  // namespace

C_BlockEditor::C_BlockEditor(bool flag)
    : C_CellGrid(kColourOn, kColourOff), m_mode(flag ? 0xFFFFFFFFu : 0xFFFFFFFEu) {}

// ---- The mask ----

bool C_BlockEditor::setGrid(const C_VCDImageFormat& format) {
  std::uint8_t header[kZamMaskHeaderSize] = {};
  format.getGridHeader(header);
  BlockMask mask;
  mask.setHeader(header);
  // All bits set means that each cell is on, whatever the number of columns and rows in the
  // header.
  std::memset(mask.cells, 0xFF, sizeof mask.cells);
  if (!layout(static_cast<std::uint16_t>(format.getWidth()), static_cast<std::uint16_t>(format.getHeight()), mask))
    return false;
  // The backup is replaced only after layout has accepted the grid, so a refusal leaves both masks
  // as they were.
  m_backup = mask;
  return true;
}

bool C_BlockEditor::setMask(std::uint32_t imageWidth, std::uint32_t imageHeight, const BlockMask& mask) {
  if (!layout(static_cast<std::uint16_t>(imageWidth), static_cast<std::uint16_t>(imageHeight), mask)) return false;
  // Storing the new mask as backup too keeps undo from bringing back a mask with the previous
  // grid's dimensions, which would not fit the origin and cell size that layout has just set.
  m_backup = mask;
  return true;
}

void C_BlockEditor::restoreBackup() {
  // The mask being replaced is not kept, so a second undo changes nothing and there is no redo.
  // Any cell may differ, hence the repaint of the whole canvas.
  m_mask = m_backup;
  if (m_canvas != nullptr) m_canvas->invalidate();
}

bool C_BlockEditor::setAll(bool on) {
  if (m_mask.columns == 0) return false;
  bool changed = false;
  for (std::int32_t y = 0; y < m_mask.rows; ++y) {
    for (std::int32_t x = 0; x < m_mask.columns; ++x) {
      if (cellOn(x, y) == on) continue;
      // One undo step: the mask as it was before the first cell changes.
      if (!changed) storeBackup();
      m_mask.setCell(static_cast<unsigned>(x), static_cast<unsigned>(y), on);
      changed = true;
      if (m_canvas != nullptr) invalidateCell(x, y, 0);
    }
  }
  return changed;
}

void C_BlockEditor::setTool(std::int32_t tool) {
  // The square on screen has the size of the old tool, so it is invalidated before m_tool changes.
  invalidateCell(m_cursorX, m_cursorY, m_tool);
  m_tool = tool;
}

// The tool number serves directly as the radius: 0, 1 and 2 give squares of 1, 3 and 5 cells. Only
// cells whose value differs count as a change, so moving over cells already painted neither
// repaints nor notifies.
bool C_BlockEditor::paintCells(std::int32_t x, std::int32_t y, bool on, std::int32_t radius) {
  if (m_mask.columns == 0) return false;
  const std::int32_t r = std::max(radius, 0);
  bool changed = false;
  // The bounds cut the square to the grid on all sides. Radius 1 around cell (0, 0) touches only
  // the four cells from (0, 0) to (1, 1), and a cursor far beyond the last column touches none.
  for (std::int32_t row = std::max(y - r, 0); row <= y + r && row < m_mask.rows; ++row) {
    for (std::int32_t column = std::max(x - r, 0); column <= x + r && column < m_mask.columns; ++column) {
      if (cellOn(column, row) == on) continue;
      m_mask.setCell(static_cast<unsigned>(column), static_cast<unsigned>(row), on);
      changed = true;
    }
  }
  if (changed) invalidateCell(x, y, r);
  return changed;
}

bool C_BlockEditor::fillCells(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, bool on) {
  if (m_mask.columns == 0 || m_mask.rows == 0) return false;
  // The corners may come in either order, as a drag can run in any direction. If both lie beyond
  // the same edge of the grid, the cut leaves an empty range and the loops do nothing.
  const std::int32_t left = std::max(std::min(x1, x2), 0);
  const std::int32_t top = std::max(std::min(y1, y2), 0);
  const std::int32_t right = std::min(std::max(x1, x2), m_mask.columns - 1);
  const std::int32_t bottom = std::min(std::max(y1, y2), m_mask.rows - 1);
  bool changed = false;
  for (std::int32_t row = top; row <= bottom; ++row) {
    for (std::int32_t column = left; column <= right; ++column) {
      if (cellOn(column, row) == on) continue;
      m_mask.setCell(static_cast<unsigned>(column), static_cast<unsigned>(row), on);
      changed = true;
    }
  }
  return changed;
}

// ---- Invalidation and the cursor ----

void C_BlockEditor::invalidateCell(std::int32_t x, std::int32_t y, std::int32_t radius) {
  if (m_canvas == nullptr) return;
  const auto r = static_cast<float>(std::max(radius, 0));
  const float side = 2.0f * r + 1.0f;
  // The allowance of 2.5 covers the truncation here and the rounding in drawCursor. With cells 22
  // wide, origin 0.5, column 2 and radius 1, the area starts at 22 and is 68 wide, while the
  // cursor is drawn from 23 with a width of 66.
  m_canvas->invalidateRect(truncateToInt((static_cast<float>(x) - r) * m_cellWidth + m_originX),
                           truncateToInt((static_cast<float>(y) - r) * m_cellHeight + m_originY),
                           truncateToInt(side * m_cellWidth + 2.5f), truncateToInt(side * m_cellHeight + 2.5f));
}

void C_BlockEditor::invalidateCellRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  if (m_canvas == nullptr) return;
  const auto left = static_cast<float>(std::min(x1, x2));
  const auto top = static_cast<float>(std::min(y1, y2));
  // Both end cells belong to the rectangle, hence the 1: columns 2 and 5 span 4 columns.
  const auto columns = static_cast<float>(std::abs(x2 - x1) + 1);
  const auto rows = static_cast<float>(std::abs(y2 - y1) + 1);
  m_canvas->invalidateRect(truncateToInt(left * m_cellWidth + m_originX), truncateToInt(top * m_cellHeight + m_originY),
                           truncateToInt(columns * m_cellWidth + 1.9999f), truncateToInt(rows * m_cellHeight + 1.9999f));
}

void C_BlockEditor::cellAt(const PointF* point, std::int32_t& x, std::int32_t& y) const {
  // Divides by the cell size, so a grid must be laid out first; handleMessage makes sure of that.
  // Only the lower side is limited, so the result can lie beyond the last column or row, and
  // paintCells and fillCells do the cutting.
  x = std::max(truncateToInt((point->X - m_originX) / m_cellWidth), 0);
  y = std::max(truncateToInt((point->Y - m_originY) / m_cellHeight), 0);
}

bool C_BlockEditor::moveCursor(const PointF* point) {
  std::int32_t x = 0;
  std::int32_t y = 0;
  cellAt(point, x, y);
  if (x == m_cursorX && y == m_cursorY) return false;
  // The old and the new cursor shape are both invalidated, one before and one after the move.
  // During a drag the shape is the rectangle between anchor and cursor, otherwise the brush
  // square.
  if (!m_dragging) {
    invalidateCell(m_cursorX, m_cursorY, m_tool);
    m_cursorX = x;
    m_cursorY = y;
    invalidateCell(m_cursorX, m_cursorY, m_tool);
  } else {
    invalidateCellRect(m_cursorX, m_cursorY, m_anchorX, m_anchorY);
    m_cursorX = x;
    m_cursorY = y;
    invalidateCellRect(m_cursorX, m_cursorY, m_anchorX, m_anchorY);
  }
  return true;
}

void C_BlockEditor::notifyCellsChanged() const {
  // Posted, not sent, so the window's handler does not run in the middle of the mouse message.
  if (m_notifyWindow != nullptr) PostMessageW(m_notifyWindow, WM_COMMAND, kCmdBlockCellsChanged, 0);
}

// ---- Messages ----

void C_BlockEditor::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) {
  // Passed on ahead of the checks below, because the base class has to take over the canvas's
  // graphics even while no grid is laid out.
  if (message == kPlanePlacedMessage || message == kPlaneImageMessage) {
    C_CellGrid::handleMessage(message, wParam, lParam, point);
    return;
  }
  // Without a canvas, columns or a positive cell size there is nothing to paint on, and cellAt
  // would divide by zero.
  if (m_canvas == nullptr || m_mask.columns == 0 || m_cellWidth <= 0.0f || m_cellHeight <= 0.0f) return;
  const bool on = (wParam & MK_SHIFT) == 0;
  switch (message) {
    case WM_LBUTTONDOWN:
      if (point == nullptr) return;
      storeBackup();
      // Set before the fall-through: moveCursor and the painting condition below depend on it.
      // With a brush tool the press itself already paints the first cells; with the rubber band it
      // only fixes the anchor.
      m_dragging = m_tool == kToolRubberBand;
      cellAt(point, m_anchorX, m_anchorY);
      invalidateCell(m_cursorX, m_cursorY, m_tool);
      [[fallthrough]];
    case WM_MOUSEMOVE:
      if (point == nullptr) return;
      moveCursor(point);
      if ((wParam & MK_LBUTTON) != 0 && !m_dragging && paintCells(m_cursorX, m_cursorY, on, m_tool)) notifyCellsChanged();
      break;
    case WM_LBUTTONUP:
      if (!m_dragging) break;
      {
        // Whether the rectangle turns cells on or off is decided by Shift at the release, not at
        // the press.
        const bool changed = fillCells(m_cursorX, m_cursorY, m_anchorX, m_anchorY, on);
        m_dragging = false;
        // fillCells invalidates nothing, and the rubber band has to vanish as well, so the whole
        // canvas is repainted even if no cell changed.
        m_canvas->invalidate();
        if (changed) notifyCellsChanged();
      }
      break;
    case WM_RBUTTONDOWN: showContextMenu(point); break;
    case WM_MOUSELEAVE:
      // Leaving the canvas abandons a rubber band without filling it.
      m_dragging = false;
      m_canvas->invalidate();
      invalidateCell(m_cursorX, m_cursorY, m_tool);
      // Even the largest brush then reaches only to column and row -8. As cellAt never yields a
      // negative cell, the next mouse move is certain to count as a change and show the cursor
      // again.
      m_cursorX = m_cursorY = -10;
      break;
    case WM_CHAR:
      if (wParam == kCtrlZ) restoreBackup();
      break;
    case WM_COMMAND: {
      const std::uint32_t command = LOWORD(static_cast<DWORD_PTR>(wParam));
      if (command == kCmdBlockUndo) {
        restoreBackup();
      } else if (command == kCmdBlockSetAll || command == kCmdBlockClearAll) {
        if (setAll(command == kCmdBlockSetAll)) notifyCellsChanged();
      } else if (command >= kCmdBlockRubberBand && command <= kCmdBlockLargeSquare) {
        invalidateCell(m_cursorX, m_cursorY, m_tool);
        // The four tool commands must stay consecutive and in the order of the tools:
        // kCmdBlockRubberBand + 2 gives -1 + 2 = 1, the medium square.
        m_tool = static_cast<std::int32_t>(command) - static_cast<std::int32_t>(kCmdBlockRubberBand) + kToolRubberBand;
      }
      break;
    }
    default:
      break;
  }
}

void C_BlockEditor::showContextMenu(const PointF* point) {
  CMenu menu;
  menu.CreatePopupMenu();
  menu.AppendMenu(MF_STRING, kCmdBlockUndo, trBlockEditor(u"Undo"));
  menu.AppendMenu(MF_SEPARATOR);
  menu.AppendMenu(MF_STRING, kCmdBlockSetAll, trBlockEditor(u"Set All"));
  menu.AppendMenu(MF_STRING, kCmdBlockClearAll, trBlockEditor(u"Clear All"));
  menu.AppendMenu(MF_SEPARATOR);
  CMenu tools;
  tools.CreatePopupMenu();
  const char16_t* names[] = {u"Rubber Band", u"Small Square", u"Medium Square", u"Large Square"};
  for (std::int32_t t = kToolRubberBand; t <= kToolLargeSquare; ++t) {
    const auto command = static_cast<UINT>(static_cast<std::int32_t>(kCmdBlockRubberBand) + t - kToolRubberBand);
    // Tools start at -1, so the name of tool t stands at index t + 1.
    tools.AppendMenu(MF_STRING | (t == m_tool ? MF_CHECKED : MF_UNCHECKED), command, trBlockEditor(names[t + 1]));
  }
  menu.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(tools.m_hMenu), trBlockEditor(u"Tool"));
  // As a popup the submenu now belongs to the outer menu, which destroys it. Detaching keeps the
  // destructor of tools from destroying the same handle again.
  tools.Detach();
  trackPopupMenu(&menu, point);
}

// ---- Drawing ----

void C_BlockEditor::draw(const Rect* dirty) {
  if (m_builder != nullptr) {
    // Filled cells go below the cursor, but outlines are drawn after it so that the grid lines
    // stay visible across it. The GDI+ path further down keeps the same order.
    if ((m_flags & kGridFilled) != 0) drawToBuilder(dirty, m_builder);
    buildCursor(*m_builder);
    if ((m_flags & kGridFilled) == 0) drawToBuilder(dirty, m_builder);
    return;
  }
  if ((m_flags & kGridFilled) != 0) C_CellGrid::draw(dirty);
  if (m_graphics != nullptr) drawCursor();
  if ((m_flags & kGridFilled) == 0) C_CellGrid::draw(dirty);
}

void C_BlockEditor::drawCellsOff(const Rect* dirty, std::uint32_t colour) {
  const std::uint32_t flags = m_flags;
  const std::uint32_t on = m_colourOn;
  const std::uint32_t off = m_colourOff;
  // Colour 0 makes the base class skip the cells that are on. The flags and colours are borrowed
  // for this one drawing and put back at the end.
  setColors((flags | kGridFilled) & ~kGridMargins, 0, colour);
  if (m_builder != nullptr) {
    drawToBuilder(dirty, m_builder);
  } else {
    // Calls the base class directly, since this class's own draw would add the cursor.
    C_CellGrid::draw(dirty);
  }
  setColors(flags, on, off);
}

void C_BlockEditor::drawCursor() {
  std::int32_t x = 0;
  std::int32_t y = 0;
  std::int32_t w = 0;
  std::int32_t h = 0;
  if (m_dragging) {
    x = truncateToInt(static_cast<float>(std::min(m_cursorX, m_anchorX)) * m_cellWidth + m_originX + 0.5f);
    y = truncateToInt(static_cast<float>(std::min(m_cursorY, m_anchorY)) * m_cellHeight + m_originY + 0.5f);
    w = truncateToInt(static_cast<float>(std::abs(m_cursorX - m_anchorX) + 1) * m_cellWidth);
    h = truncateToInt(static_cast<float>(std::abs(m_cursorY - m_anchorY) + 1) * m_cellHeight);
  } else if (m_tool >= kToolSmallSquare) {
    const auto r = static_cast<float>(m_tool);
    x = truncateToInt((static_cast<float>(m_cursorX) - r) * m_cellWidth + m_originX + 0.5f);
    y = truncateToInt((static_cast<float>(m_cursorY) - r) * m_cellHeight + m_originY + 0.5f);
    w = truncateToInt((2.0f * r + 1.0f) * m_cellWidth);
    h = truncateToInt((2.0f * r + 1.0f) * m_cellHeight);
  } else {
    // The rubber band has no cursor until a drag begins.
    return;
  }
  GpHatch* brush = nullptr;
  GdipCreateHatchBrush(HatchStyle50Percent, kCursorColour, 0, &brush);
  GdipFillRectangleI(m_graphics, brush, x, y, w, h);
  if (brush != nullptr) GdipDeleteBrush(brush);
}

void C_BlockEditor::buildCursor(SG::Builder4& builder) {
  float x = 0.0f;
  float y = 0.0f;
  float w = 0.0f;
  float h = 0.0f;
  if (m_dragging) {
    x = static_cast<float>(std::min(m_cursorX, m_anchorX)) * m_cellWidth + m_originX;
    y = static_cast<float>(std::min(m_cursorY, m_anchorY)) * m_cellHeight + m_originY;
    w = static_cast<float>(std::abs(m_cursorX - m_anchorX) + 1) * m_cellWidth;
    h = static_cast<float>(std::abs(m_cursorY - m_anchorY) + 1) * m_cellHeight;
  } else {
    const auto r = static_cast<float>(m_tool);
    x = (static_cast<float>(m_cursorX) - r) * m_cellWidth + m_originX;
    y = (static_cast<float>(m_cursorY) - r) * m_cellHeight + m_originY;
    w = (2.0f * r + 1.0f) * m_cellWidth;
    h = (2.0f * r + 1.0f) * m_cellHeight;
  }
  // An idle rubber band is dropped here: with the tool at -1 the side is 2 * -1 + 1 = -1 cells,
  // which makes the width and height negative.
  if (w > 0.0f && h > 0.0f) buildFilledRect(builder, x, y, w, h, kSceneCursorColour);
}
