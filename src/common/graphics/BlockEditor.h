#pragma once
// C_BlockEditor: the layer through which the user paints the configuration's cell mask (the
// sensitive area) with the mouse: brush squares of 1, 3 or 5 cells (tools 0, 1, 2) or a
// rubber-band rectangle (tool -1); Shift paints cells off. A context menu offers Undo (back to
// the mask of the last left press, Set All or Clear All that changed a cell, or of the last
// setGrid, setMask or storeBackup), Set All, Clear All and the tools. Each change by the user posts WM_COMMAND kCmdBlockCellsChanged to the
// notify window (the sensitive-area page while it is shown).
//
// The plug-in core lays the grid out from the configuration's image format and loads the
// configured mask; the sensitive-area page puts the editor into canvas layer 1. With a
// scene-graph builder of its own the editor emits nodes instead of drawing with GDI+.

#include <cstdint>

#include "common/graphics/CellGrid.h"
#include "common/vcd/stream/VCDImageFormat.h"
#include "platform/handles.h"

constexpr std::int32_t kToolRubberBand = -1;
constexpr std::int32_t kToolSmallSquare = 0;
constexpr std::int32_t kToolMediumSquare = 1;
constexpr std::int32_t kToolLargeSquare = 2;

class C_BlockEditor : public C_CellGrid {
 public:
  // Colour on 0xFFFF0000, off 0x7FFFFFFF; mode 0xFFFFFFFF (flag) or 0xFFFFFFFE.
  explicit C_BlockEditor(bool flag);

  void draw(const Rect* dirty) override;
  // The mask as a view shows it under the task geometry: only the cells that are off (the
  // insensitive area), hatched in `colour`; nothing over the cells that are on, no margins and
  // no cursor. The editor's own look (flags and colours) stays as it was set.
  void drawCellsOff(const Rect* dirty, std::uint32_t colour);
  void handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) override;
  void dropBuilderNodes() override { m_builder = nullptr; }

  // The grid of the format with every cell on, which is also the undo state; false (nothing
  // changed) for a format whose grid is refused.
  bool setGrid(const C_VCDImageFormat& format);
  // The mask becomes the undo state and the current mask; false when its grid is refused.
  bool setMask(std::uint32_t imageWidth, std::uint32_t imageHeight, const BlockMask& mask);
  void storeBackup() { m_backup = m_mask; }
  void restoreBackup();
  // Every cell to the value, as one undo step (the mask before becomes the undo state); true
  // when any changed (else the undo state stays).
  bool setAll(bool on);
  void setTool(std::int32_t tool);
  std::int32_t tool() const { return m_tool; }
  void setMode(std::uint32_t mode) { m_mode = mode; }
  std::uint32_t mode() const { return m_mode; }
  void setNotifyWindow(HWND window) { m_notifyWindow = window; }
  HWND notifyWindow() const { return m_notifyWindow; }
  void setBuilder(SG::Builder4* builder) { m_builder = builder; }
  SG::Builder4* builder() const { return m_builder; }
  const BlockMask& backup() const { return m_backup; }
  std::int32_t cursorX() const { return m_cursorX; }
  std::int32_t cursorY() const { return m_cursorY; }
  bool isDragging() const { return m_dragging; }

  // Invalidation of a cell's square (radius -1 counts as 0) and of the cells between two.
  void invalidateCell(std::int32_t x, std::int32_t y, std::int32_t radius);
  void invalidateCellRect(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  // The square of radius r around the cell to the value, cut to the grid; true when any changed.
  bool paintCells(std::int32_t x, std::int32_t y, bool on, std::int32_t radius);
  // The cells between two to the value; true when any changed. Invalidates nothing.
  bool fillCells(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2, bool on);
  // The cursor follows the point; true when its cell changed.
  bool moveCursor(const PointF* point);
  void showContextMenu(const PointF* point);

 private:
  // The cell under a logical point, negative coordinates raised to 0.
  void cellAt(const PointF* point, std::int32_t& x, std::int32_t& y) const;
  void notifyCellsChanged() const;
  void drawCursor();
  void buildCursor(SG::Builder4& builder);

  HWND m_notifyWindow = nullptr;
  std::uint32_t m_mode;
  BlockMask m_backup;
  std::int32_t m_tool = kToolRubberBand;
  std::int32_t m_cursorX = -10;
  std::int32_t m_cursorY = -10;
  std::int32_t m_anchorX = 0;
  std::int32_t m_anchorY = 0;
  bool m_dragging = false;
  SG::Builder4* m_builder = nullptr;
};
