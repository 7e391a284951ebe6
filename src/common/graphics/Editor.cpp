/*
 * Passes an editor's redraw request on to its canvas.
 */
#include "common/graphics/Editor.h"

#include "common/graphics/GraphicCanvas.h"

void Editor::invalidate() {
  if (m_canvas != nullptr) m_canvas->invalidate();
}
