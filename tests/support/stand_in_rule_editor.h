#pragma once
// StandInRuleEditor: a rule-script editor window for the task-geometry editor's tests. It shows
// nothing and records what the editor hands it: the resolution, every script text with its check
// flag, the scrolling, the statements to remove, the owner and how often it was shown.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/graphics/RuleEditor.h"

class StandInRuleEditor final : public RuleEditorIfc {
 public:
  bool isInitialised() const override { return true; }
  void setResolution(int width, int height) override { m_resolution = {width, height}; }
  void setScriptText(const char* text, bool checkOnChange) override {
    m_texts.emplace_back(text != nullptr ? text : "", checkOnChange);
  }
  void scrollLines(int lines) override { m_scrolled.push_back(lines); }
  void removeStatement(const GeometryRecord& geometry) override { m_removed.emplace_back(geometry.kind, geometry.id); }
  void setOwner(RuleEditorOwner* owner) override { m_owner = owner; }
  void show() override { ++m_shown; }

  std::pair<int, int> resolution() const { return m_resolution; }
  const std::vector<std::pair<std::string, bool>>& texts() const { return m_texts; }
  const std::vector<int>& scrolled() const { return m_scrolled; }
  const std::vector<std::pair<int, int>>& removed() const { return m_removed; }
  RuleEditorOwner* owner() const { return m_owner; }
  int shown() const { return m_shown; }

 private:
  std::pair<int, int> m_resolution{0, 0};
  std::vector<std::pair<std::string, bool>> m_texts;
  std::vector<int> m_scrolled;
  std::vector<std::pair<int, int>> m_removed;
  RuleEditorOwner* m_owner = nullptr;
  int m_shown = 0;
};

// The factory of the stand-in, for `GraphicEditor::setRuleEditorFactory`.
inline std::unique_ptr<RuleEditorIfc> makeStandInRuleEditor(RuleEditorUi*, HWND) {
  return std::make_unique<StandInRuleEditor>();
}
