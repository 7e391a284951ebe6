#pragma once
// GraphicEditorCallback: how a wizard page that selects or creates geometry registers with the
// task-geometry editor. The page attaches (the editor makes it its one callback) while it is
// shown and releases when it lets go; the editor's notify reaches geometryChanged while the page
// is attached, and its detach (when the editor forgets the callback, or goes) clears the page's
// reference to the editor.

#include "common/graphics/SimpleCallback.h"

class GraphicEditorBase;

class GraphicEditorCallback : public SimpleCallback {
 public:
  // While attached: geometryChanged. The source is not looked at.
  void notify(void* source) override;
  // The editor forgets the callback: the page is no longer attached.
  void detach() override;
  // The page re-reads the editor's selection and geometry.
  virtual void geometryChanged() = 0;

  // Registers with the editor (setCallback) and remembers it.
  void attach(GraphicEditorBase* editor);
  // When attached: the editor forgets the callback (removeCallback), and the page the editor.
  void release();
  GraphicEditorBase* attachedEditor() const { return m_editor; }

 protected:
  ~GraphicEditorCallback();

 private:
  GraphicEditorBase* m_editor = nullptr;
};
