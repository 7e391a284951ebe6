// An owner of editor layers for tests, in place of the plug-in's UI controller: it hands out a
// canvas, an editor table and a configuration model, and counts what the editors ask of it.
#pragma once

#include <array>
#include <cstdint>

#include "common/graphics/EditorOwnerIfc.h"
#include "common/graphics/GraphicCanvas.h"
#include "common/config_model/ZamConfigModel.h"

namespace overlaytest {

class FakeEditorOwner : public EditorOwnerIfc {
 public:
  explicit FakeEditorOwner(GraphicCanvas* canvas) : m_canvas(canvas) {}

  // The model of an edition (its algorithm id) on a picture of width x height.
  void configureFor(std::uint32_t algorithm, int width, int height) {
    configuration.setVersion(algorithm);
    configuration.imageFormat().setImageSize(width, height);
    configuration.document().setResolution(width, height);
  }
  // Makes the editor its editor 0 and, with a canvas, the canvas's layer 1.
  template <typename EditorLayer>
  void placeEditor(EditorLayer& editor) {
    editor.setOwner(this);
    editors[0] = &editor;
    if (m_canvas != nullptr) m_canvas->setPlane(1, &editor);
  }

  GraphicCanvas* canvas() const override { return m_canvas; }
  GraphicPlane* editor(std::uint32_t slot) const override { return slot < editors.size() ? editors[slot] : nullptr; }
  void setPageEditor(std::uint32_t slot) override {
    pageEditor = slot;
    if (m_canvas != nullptr) m_canvas->setPlane(1, editor(slot));
  }
  void deleteEditor(std::uint32_t slot) override {
    if (slot < editors.size()) editors[slot] = nullptr;
  }
  GraphicPlane* displayPlane() const override { return display; }
  C_ZamConfigModel& model() override { return configuration; }
  // As the plug-in UI: the stored script, raw or else compressed, plus `extra` within the limit.
  bool scriptFitsLimit(const RuleScriptDocument& document, std::uint32_t extra) const override {
    const auto fits = [&](int size) { return size >= 0 && static_cast<std::uint64_t>(size) + extra <= room; };
    return fits(document.getStoredScriptSize(0)) || fits(document.getStoredScriptSize(1));
  }
  void notifyConfigChanged() override { ++configChanges; }
  bool isTagChanged(std::uint16_t tag) const override { return configuration.seen(tag) != 0; }
  bool isBlockMaskHidden() const override { return blockMaskHidden; }
  std::uint32_t registryLogLevel() const override { return logLevel; }
  void refreshPageWindows() override { ++pageRefreshes; }
  HWND panelParent() const override { return panel; }
  std::uint32_t currentPage() const override { return page; }
  void setDisplayPlaneVisible(bool, std::uint8_t) override {}
  int faceWidthFromFraction(std::uint8_t fraction) const override { return (fraction * logicalWidth() + 128) / 256; }
  int getFaceWidthLowerLimit() const override { return faceWidthFromFraction(11); }
  int getFaceWidthUpperLimit() const override { return faceWidthFromFraction(48); }
  int getFaceWidthMin() const override { return faceMin; }
  int getFaceWidthMax() const override { return faceMax; }
  bool setFaceWidthMin(std::uint32_t pixels) override { return store(pixels, faceMin); }
  bool setFaceWidthMax(std::uint32_t pixels) override { return store(pixels, faceMax); }
  void updateSelectedObject(std::uint32_t objectId, Time64, bool) override { selected = objectId; }
  void clearSelectedObject() override { selected = 0; }
  void setSnapshotScale(float, float) override {}

  std::array<GraphicPlane*, 8> editors{};
  GraphicPlane* display = nullptr;
  C_ZamConfigModel configuration;
  std::uint32_t room = 2000;  // the stored-script limit
  HWND panel = nullptr;
  bool blockMaskHidden = false;
  std::uint32_t logLevel = 0;
  std::uint32_t page = 0;
  std::uint32_t pageEditor = 0;
  int configChanges = 0;
  int pageRefreshes = 0;
  int faceMin = 0;
  int faceMax = 0;
  std::uint32_t selected = 0;

 private:
  int logicalWidth() const { return m_canvas != nullptr ? m_canvas->logicalWidth() : 0; }
  bool store(std::uint32_t pixels, int& field) {
    const int w = logicalWidth();
    if (w <= 0 || pixels > static_cast<std::uint32_t>(getFaceWidthUpperLimit()) ||
        pixels < static_cast<std::uint32_t>(getFaceWidthLowerLimit()))
      return false;
    field = static_cast<int>(pixels);
    return true;
  }

  GraphicCanvas* m_canvas;
};

}  // namespace overlaytest
