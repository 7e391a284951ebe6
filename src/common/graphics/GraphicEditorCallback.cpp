/*
 * Ties a page to one editor; release clears m_editor itself too, because removeCallback calls
 * detach only for the callback that the editor currently holds, not for a replaced one.
 */
#include "common/graphics/GraphicEditorCallback.h"

#include "common/graphics/GraphicEditorBase.h"

GraphicEditorCallback::~GraphicEditorCallback() { release(); }

void GraphicEditorCallback::notify(void*) {
  if (m_editor != nullptr) geometryChanged();
}

void GraphicEditorCallback::detach() { m_editor = nullptr; }

void GraphicEditorCallback::attach(GraphicEditorBase* editor) {
  m_editor = editor;
  if (editor != nullptr) editor->setCallback(this);
}

void GraphicEditorCallback::release() {
  if (GraphicEditorBase* editor = m_editor) editor->removeCallback(this);
  m_editor = nullptr;
}
