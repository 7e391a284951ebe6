/*
 * Provides the do-nothing defaults of a canvas layer, its link to the canvas, and popup menus that
 * run with the canvas lock released.
 */
#include "common/graphics/GraphicPlane.h"

#include "common/graphics/CanvasLock.h"
#include "common/graphics/GraphicCanvas.h"
#include "platform/menus/menus.h"
#include "platform/mfc/afx_menu.h"
#include "platform/mfc/afx_wnd.h"

void GraphicPlane::draw(const Rect* dirty) { (void)dirty; }

void GraphicPlane::handleMessage(std::uint32_t message, WPARAM wParam, LPARAM lParam, const PointF* point) {
  (void)message;
  (void)wParam;
  (void)lParam;
  (void)point;
}

void GraphicPlane::setCanvas(GraphicCanvas* canvas) {
  m_canvas = canvas;
  // This is a snapshot; if the canvas gets new graphics later, setGraphics must pass them on.
  m_graphics = canvas != nullptr ? canvas->graphics() : nullptr;
}

void GraphicPlane::trackPopupMenu(CMenu* menu, const PointF* point) {
  (void)point;
  if (menu == nullptr) return;
  POINT cursor{};
  GetCursorPos(&cursor);
  CanvasLock* lock = m_canvas != nullptr ? m_canvas->lock() : nullptr;
  CWnd* owner = m_canvas != nullptr ? CWnd::FromHandle(m_canvas->window()) : nullptr;
  // TrackPopupMenu runs its own message loop until the menu closes, so a lock kept here would
  // block other threads meanwhile.
  if (lock != nullptr) lock->leave();
  // The command is posted to the owner; the result is not needed.
  menu->TrackPopupMenu(TPM_CENTERALIGN | TPM_RIGHTBUTTON, cursor.x, cursor.y, owner);
  if (lock != nullptr) lock->enter();
  menu->DestroyMenu();
}
