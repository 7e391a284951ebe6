#pragma once
// GeometryEditorLink: the settings pages' calls on the task-geometry editor (SettingsUiIfc's
// geometry section) carried out on a GraphicEditorBase: overlay ids, selection, edit kinds and
// modes, the page's callback, creation and deletion, the shapes of crowd fields and masks, and
// the rebuild of their overlays from the configuration. Without an editor every call does
// nothing and answers false, 0 or none.

class GraphicEditorBase;
class SimpleCallback;
struct GeometryShape;
struct ZamCrowdDensityEstimatorSettings;
struct ZamPolygonList;

class GeometryEditorLink {
 public:
  explicit GeometryEditorLink(GraphicEditorBase* editor = nullptr) : m_editor(editor) {}

  void setEditor(GraphicEditorBase* editor) { m_editor = editor; }
  GraphicEditorBase* editor() const { return m_editor; }

  void setEditKinds(int kinds) const;
  bool getOverlayIds(int kind, int* ids, int& count) const;
  bool selectOverlay(int kind, int id) const;
  int selectedId(int kind) const;
  void setCallback(SimpleCallback* callback) const;
  void removeCallback(SimpleCallback* callback) const;
  bool isEditor(const void* sender) const;
  void setMaskEditMode(bool on) const;
  bool createCrowdField() const;
  bool createMask() const;
  void deleteSelected() const;
  // The points of the overlay (its full count, at most 16 of them held); false without one.
  bool shape(int kind, int id, GeometryShape& shape) const;
  void updateCrowdFieldOverlays(const ZamCrowdDensityEstimatorSettings& record) const;
  void updateMaskOverlays(const ZamPolygonList& record) const;
  void invalidate() const;

 private:
  GraphicEditorBase* m_editor;
};
