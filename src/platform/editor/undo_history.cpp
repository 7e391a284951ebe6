/*
 * Done and undone actions share one vector split at m_current: those before it can be undone,
 * those from it on redone. Recording cuts off the redo part, appends the action and decides
 * whether it joins the last step. stepToUndo and stepToRedo only hand out views, so the caller
 * applies the actions and then calls undone or redone to move the split. Such a view points into
 * the vector and must not be kept across record or clear.
 */
#include "platform/editor/undo_history.h"

namespace platform::editor {

bool UndoHistory::continues(const UndoAction& previous, UndoAction::Kind kind, Position position,
                            std::size_t length) const {
  if (previous.kind != kind) return false;
  if (kind == UndoAction::Kind::Insert) {
    // After "abc" inserted at 5, only an insertion at 8 continues it.
    return position == previous.position + static_cast<Position>(previous.text.size());
  }
  if (length != 1 && length != 2) return false;
  // After a removal at 10, a one-byte Backspace at 9 passes the first test (9 + 1), a Delete at 10
  // the second.
  return position + static_cast<Position>(length) == previous.position || position == previous.position;
}

bool UndoHistory::record(UndoAction::Kind kind, Position position, std::string_view text) {
  // The redo part leaves the byte count before resize destroys its texts.
  for (std::size_t i = m_current; i < m_actions.size(); ++i) m_bytes -= m_actions[i].text.size();
  m_actions.resize(m_current);
  bool newStep = true;
  if (m_current > 0) {
    if (m_groupDepth > 0) {
      newStep = !m_groupRecorded;
    } else {
      // The closed flag sits on the step's first action, but continuity is measured from its last
      // one.
      newStep = m_actions[m_lastStepStart].closed ||
                !continues(m_actions[m_current - 1], kind, position, text.size());
    }
  }
  if (m_groupDepth > 0) m_groupRecorded = true;
  UndoAction& action = m_actions.emplace_back();
  action.kind = kind;
  action.startsStep = newStep;
  action.position = position;
  action.text.assign(text);
  m_bytes += text.size();
  // m_current is still the new action's index here, so this comes before the increment.
  if (newStep) m_lastStepStart = m_current;
  ++m_current;
  if (m_bytes > kMaxUndoBytes) dropOldSteps();
  return newStep;
}

void UndoHistory::closeLastStep() {
  if (m_current > 0) m_actions[m_lastStepStart].closed = true;
}

void UndoHistory::beginGroup() {
  if (m_groupDepth++ == 0) {
    m_groupRecorded = false;
    closeLastStep();
  }
}

void UndoHistory::endGroup() {
  if (m_groupDepth == 0) return;
  if (--m_groupDepth == 0) closeLastStep();
}

std::size_t UndoHistory::stepStartBefore(std::size_t end) const {
  // Stops just behind the nearest flagged action: with steps starting at 0 and 2, an end of 4
  // gives 2.
  std::size_t start = end;
  while (start > 0 && !m_actions[start - 1].startsStep) --start;
  return start > 0 ? start - 1 : 0;
}

std::size_t UndoHistory::stepEndAfter(std::size_t start) const {
  std::size_t end = start + 1;
  while (end < m_actions.size() && !m_actions[end].startsStep) ++end;
  return end;
}

std::span<const UndoAction> UndoHistory::stepToUndo() const {
  if (!canUndo()) return {};
  return std::span<const UndoAction>(m_actions).subspan(m_lastStepStart, m_current - m_lastStepStart);
}

void UndoHistory::undone() {
  if (!canUndo()) return;
  m_current = m_lastStepStart;
  m_lastStepStart = m_current > 0 ? stepStartBefore(m_current) : 0;
}

std::span<const UndoAction> UndoHistory::stepToRedo() const {
  if (!canRedo()) return {};
  return std::span<const UndoAction>(m_actions).subspan(m_current, stepEndAfter(m_current) - m_current);
}

void UndoHistory::redone() {
  if (!canRedo()) return;
  m_lastStepStart = m_current;
  m_current = stepEndAfter(m_current);
}

void UndoHistory::clear() {
  m_actions.clear();
  m_current = 0;
  m_lastStepStart = 0;
  m_bytes = 0;
  // An open group stays open; its next action starts a step of its own.
  m_groupRecorded = false;
}

// Drops whole steps from the front until the history fits (the step being recorded stays).
void UndoHistory::dropOldSteps() {
  std::size_t drop = 0;
  std::size_t bytes = m_bytes;
  // Steps of 10, 5 and 4 MiB make 19, over the limit of 16, so the first goes and 9 remain.
  while (bytes > kMaxUndoBytes && drop < m_lastStepStart) {
    const std::size_t end = stepEndAfter(drop);
    if (end > m_lastStepStart) break;
    for (std::size_t i = drop; i < end; ++i) bytes -= m_actions[i].text.size();
    drop = end;
  }
  if (drop == 0) return;
  m_actions.erase(m_actions.begin(), m_actions.begin() + static_cast<std::ptrdiff_t>(drop));
  m_bytes = bytes;
  m_current -= drop;
  m_lastStepStart -= drop;
}

}  // namespace platform::editor
