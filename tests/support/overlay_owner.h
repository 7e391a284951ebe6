// An owner of detector overlays for tests, in place of the task-geometry editor: it keeps an
// overlay list (not owned), hands out a canvas, and records every record that the overlays
// submit, add or withdraw, answering with a result the test chooses.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "common/graphics/GraphicCanvas.h"
#include "common/graphics/GraphicEditorI.h"
#include "common/graphics/GraphicObject.h"
#include "common/wizard/task_model/GeometryRecord.h"

namespace overlaytest {

class RecordingOverlayOwner : public GraphicEditorI {
 public:
  explicit RecordingOverlayOwner(GraphicCanvas* canvas = nullptr) : m_canvas(canvas) {}

  bool replaceGeometry(const GeometryRecord* record) override {
    replaced.push_back(*record);
    return answer;
  }
  bool removeGeometry(std::uint32_t id, std::uint32_t kind) override {
    removed.emplace_back(id, kind);
    return answer;
  }
  bool addGeometry(const GeometryRecord* record) override {
    added.push_back(*record);
    return answer;
  }
  GraphicObject* firstOverlay() override { return m_head; }
  GraphicCanvas* canvas() override { return m_canvas; }
  void refreshPageWindows() override { ++pageRefreshes; }

  // Puts the overlay at the head of the list (the caller keeps it alive).
  void link(GraphicObject* overlay) {
    overlay->setNext(m_head);
    m_head = overlay;
  }
  void unlinkAll() {
    while (m_head != nullptr) {
      GraphicObject* next = m_head->next();
      m_head->setNext(nullptr);
      m_head = next;
    }
  }

  bool answer = true;
  std::vector<GeometryRecord> replaced;
  std::vector<GeometryRecord> added;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> removed;
  int pageRefreshes = 0;

 private:
  GraphicCanvas* m_canvas;
  GraphicObject* m_head = nullptr;
};

}  // namespace overlaytest
