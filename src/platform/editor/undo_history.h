#pragma once
// The undo history: every insertion and deletion with its bytes, in steps. One undo or redo
// takes back or repeats one step. An action joins the step before it when it continues it:
// an insertion right after the previous insertion (typing), a deletion of one or two bytes right
// before or at the previous deletion (Backspace, Delete). A group (an edit made of several
// actions, such as replacing a selection or the whole text) is always one step of its own, and
// the step before it is closed, so nothing later joins either.
//
// The history keeps at most kMaxUndoBytes of action text; beyond that its oldest steps go.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/editor/text_document.h"

namespace platform::editor {

constexpr std::size_t kMaxUndoBytes = 16u << 20;

struct UndoAction {
  enum class Kind : unsigned char { Insert, Remove };
  Kind kind = Kind::Insert;
  bool startsStep = false;
  bool closed = false;  // on a step's first action: nothing may join the step any more
  Position position = 0;
  std::string text;
};

class UndoHistory {
 public:
  // A group for the life of the object (when `on`).
  class Group {
   public:
    explicit Group(UndoHistory& history, bool on = true) : m_history(history), m_on(on) {
      if (m_on) m_history.beginGroup();
    }
    ~Group() {
      if (m_on) m_history.endGroup();
    }
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

   private:
    UndoHistory& m_history;
    bool m_on;
  };

  // Records an action that was carried out; true when it starts a new step.
  bool record(UndoAction::Kind kind, Position position, std::string_view text);
  void beginGroup();
  void endGroup();
  bool inGroup() const { return m_groupDepth > 0; }

  bool canUndo() const { return m_current > 0; }
  bool canRedo() const { return m_current < m_actions.size(); }
  // The actions of the step that undo takes back, in the order they were done.
  std::span<const UndoAction> stepToUndo() const;
  void undone();
  // The actions of the step that redo repeats, in order.
  std::span<const UndoAction> stepToRedo() const;
  void redone();
  void clear();

 private:
  bool continues(const UndoAction& previous, UndoAction::Kind kind, Position position, std::size_t length) const;
  std::size_t stepStartBefore(std::size_t end) const;
  std::size_t stepEndAfter(std::size_t start) const;
  void closeLastStep();
  void dropOldSteps();

  std::vector<UndoAction> m_actions;
  std::size_t m_current = 0;        // actions [0, m_current) are done
  std::size_t m_lastStepStart = 0;  // first action of the step that ends at m_current
  std::size_t m_bytes = 0;          // text held by all actions
  int m_groupDepth = 0;
  bool m_groupRecorded = false;  // the open group has its first action
};

}  // namespace platform::editor
