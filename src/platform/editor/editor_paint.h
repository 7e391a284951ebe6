#pragma once
// Draws the editor through GDI: the margins (line numbers), the text in its styles with the
// selection behind it, the indicators under it and the caret.

#include "platform/editor/editor_layout.h"
#include "platform/editor/editor_look.h"
#include "platform/editor/text_document.h"

namespace platform::editor {

struct PaintState {
  Position selectionStart = 0;
  Position selectionEnd = 0;
  Position caret = 0;
  bool caretVisible = false;
};

void paintEditor(HDC dc, const RECT& client, TextDocument& document, EditorLook& look, EditorLayout& layout,
                 const PaintState& state);

}  // namespace platform::editor
