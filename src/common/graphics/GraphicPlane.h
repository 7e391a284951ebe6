#pragma once
// GraphicPlane: a layer of the overlay canvas (the metadata display, the task geometry editor,
// the calibration and cell-mask editors). The canvas hands every plane its mode word and deletes
// nothing; the owner of a plane deletes it through this base.

#include <cstdint>

class SGBuilderProxy;

class GraphicPlane {
 public:
  virtual ~GraphicPlane() = default;
  // The canvas's mode word (layers shown, editing mode).
  virtual void setMode(std::uint32_t mode) { m_mode = mode; }
  std::uint32_t mode() const { return m_mode; }
  // Drawing through the host's scene-graph builder (null: drawing itself).
  virtual void setBuilder(SGBuilderProxy* builder) { m_builder = builder; }
  SGBuilderProxy* builder() const { return m_builder; }

 private:
  std::uint32_t m_mode = 0;
  SGBuilderProxy* m_builder = nullptr;
};
