// An owner of the editor layers for tests: it gives the editors a canvas, an editor table and a
// configuration model, and accepts every other call.
#pragma once

#include <array>

#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GraphicPlane.h"
#include "common/vcd/model/ZamConfigModel.h"

namespace editortest {

class FakeEditorOwner : public EditorOwnerIfc {
 public:
  explicit FakeEditorOwner(GraphicCanvas* canvas) : m_canvas(canvas) {}
  void setEditor(std::uint32_t slot, GraphicPlane* editor) { m_editors.at(slot) = editor; }

  GraphicCanvas* canvas() const override { return m_canvas; }
  GraphicPlane* editor(std::uint32_t slot) const override { return slot < m_editors.size() ? m_editors[slot] : nullptr; }
  void setPageEditor(std::uint32_t) override {}
  void deleteEditor(std::uint32_t slot) override {
    if (slot < m_editors.size()) m_editors[slot] = nullptr;
  }
  GraphicPlane* displayPlane() const override { return nullptr; }
  C_ZamConfigModel& model() override { return m_model; }
  bool scriptFitsLimit(const RuleScriptDocument&, std::uint32_t) const override { return true; }
  void notifyConfigChanged() override {}
  void refreshPageWindows() override {}
  HWND panelParent() const override { return nullptr; }
  std::uint32_t currentPage() const override { return 0; }
  void setDisplayPlaneVisible(bool, std::uint8_t) override {}
  int faceWidthFromFraction(std::uint8_t) const override { return 0; }
  int getFaceWidthLowerLimit() const override { return 0; }
  int getFaceWidthUpperLimit() const override { return 0; }
  int getFaceWidthMin() const override { return 0; }
  int getFaceWidthMax() const override { return 0; }
  bool setFaceWidthMin(std::uint32_t) override { return false; }
  bool setFaceWidthMax(std::uint32_t) override { return false; }
  void updateSelectedObject(std::uint32_t, Time64, bool) override {}
  void clearSelectedObject() override {}
  void setSnapshotScale(float, float) override {}

 private:
  GraphicCanvas* m_canvas;
  std::array<GraphicPlane*, 32> m_editors{};
  C_ZamConfigModel m_model;
};

}  // namespace editortest
