// The edits a user makes on the fields of the task-geometry editor, one mouse action at a time
// at a logical point: moves without the button (hover), presses, moves with the button held
// (dragging a node, an edge or the whole field), releases, double clicks (insert a node on the
// edge under the pointer) and Shift double clicks (delete the node under the pointer), each
// double click coming with the press and release before it as a mouse gives them. Scripts of
// fields that are simple, thin ones among them, to start from.
#pragma once

#include <cstdint>
#include <string>

#include "common/graphics/GraphicEditor.h"
#include "platform/messages.h"

namespace geometrytest {

enum class FieldEdit : std::uint8_t { Hover, Press, Drag, Release, Insert, Delete, Count };

inline void editField(GraphicEditor& editor, FieldEdit edit, float x, float y) {
  const PointF p{x, y};
  const auto send = [&](std::uint32_t message, WPARAM wParam) { editor.handleMessage(message, wParam, 0, &p); };
  switch (edit) {
    case FieldEdit::Hover: send(WM_MOUSEMOVE, 0); break;
    case FieldEdit::Press: send(WM_LBUTTONDOWN, MK_LBUTTON); break;
    case FieldEdit::Drag: send(WM_MOUSEMOVE, MK_LBUTTON); break;
    case FieldEdit::Release: send(WM_LBUTTONUP, 0); break;
    case FieldEdit::Insert:
    case FieldEdit::Delete: {
      const WPARAM shift = edit == FieldEdit::Delete ? MK_SHIFT : 0;
      send(WM_LBUTTONDOWN, MK_LBUTTON | shift);
      send(WM_LBUTTONUP, shift);
      send(WM_LBUTTONDBLCLK, MK_LBUTTON | shift);
      send(WM_LBUTTONUP, shift);
      break;
    }
    default: break;
  }
}

// Scripts of simple fields on a 320 x 240 picture: a thin sliver, a thin concave comb, a narrow
// triangle, a square with a notch, and two fields side by side.
inline const std::string& simpleFieldScript(unsigned which) {
  static const std::string scripts[5] = {
      "Field #1 := { Point(20, 100) Point(300, 104) Point(160, 107) };\n",
      "Field #1 := { Point(30, 50) Point(290, 50) Point(290, 58) Point(200, 53) Point(110, 58) Point(30, 54) };\n",
      "Field #1 := { Point(40, 200) Point(47, 20) Point(52, 200) };\n",
      "Field #1 := { Point(60, 60) Point(200, 60) Point(200, 180) Point(132, 180) Point(130, 90) Point(128, 180) "
      "Point(60, 180) };\n",
      "Field #1 := { Point(20, 20) Point(150, 30) Point(140, 40) };\nField #2 := { Point(20, 44) Point(150, 35) "
      "Point(145, 60) Point(25, 70) };\n"};
  return scripts[which % 5];
}

}  // namespace geometrytest
