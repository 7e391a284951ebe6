// The document's task operations: finding, replacing, adding and removing task blocks.
#include "common/wizard/task_model/RuleScriptDocument.h"

#include <string>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

// Slots run from 1 to m_taskCount in m_tasks, so 0 is free to mean that no task has this index.
int RuleScriptDocument::findTaskSlot(int index) const {
  for (int s = 1; s <= m_taskCount; ++s) {
    if (m_tasks[s].index() == index) return s;
  }
  return 0;
}

int RuleScriptDocument::getTask(int index, TaskContent& out) const {
  if (index < 1) return kTaskBadIndex;
  const TaskContent* task = findTask(index);
  if (task == nullptr) return kTaskAbsent;
  out = *task;
  return kScriptOk;
}

// The result points into m_tasks, so it must not be kept across an edit, which parses the script
// again and refills the table.
const TaskContent* RuleScriptDocument::findTask(int index) const {
  const int slot = index < 1 ? 0 : findTaskSlot(index);
  return slot == 0 ? nullptr : &m_tasks[slot];
}

// Here `i` is a zero-based position, not a task index: 0 gives slot 1. A position outside
// 0..kMaxTasks-1 gives the entry in slot 0.
const TaskContent& RuleScriptDocument::taskAt(int i) const {
  return i >= 0 && i < kMaxTasks ? m_tasks[i + 1] : m_tasks[0];
}

// Guarantees 0 <= first <= last <= length, so callers can cut the text at both offsets. With
// length 100, a span 120..130 becomes 100..100.
void RuleScriptDocument::clampedSpan(const TextSpan& span, int& first, int& last) const {
  const int length = m_script.length;
  first = span.first_offset < 0 ? 0 : (span.first_offset > length ? length : span.first_offset);
  last = span.last_offset < first ? first : (span.last_offset > length ? length : span.last_offset);
}

// The slot's block and the blank run before it (never the text's first character) give way to
// a line feed and the block of `task`, or to nothing when `task` is null.
int RuleScriptDocument::replaceTaskBlock(int slot, const TaskContent* task) {
  int first = 0;
  int end = 0;
  clampedSpan(m_tasks[slot].span(), first, end);
  // For "A", two line feeds and a block at offset 3, p moves back to 1, so repeated edits do not
  // pile up blank lines.
  int p = first;
  while (p - 1 > 0 && isBlank(m_script.text[p - 1])) --p;
  std::string text(m_script.text, static_cast<std::size_t>(p));
  if (task != nullptr) {
    TaskContent block(*task);
    text += '\n';
    text += block.format().c_str();
  }
  text.append(m_script.text + end);
  // A new block must parse as the old text did; a removed one leaves what the rest makes of it.
  if (task != nullptr) return commitTaskEdit(text);
  return setScript(text.c_str(), 0) == kTextTooLong ? kTextTooLong : kScriptOk;
}

// The longest accepted text has 16382 characters, which equals kScriptMaxLength. The copy taken
// before the edit goes to commitEdit, and every result of it other than kScriptOk becomes
// kTaskRefused.
int RuleScriptDocument::commitTaskEdit(const std::string& text) {
  if (text.size() + 1 >= static_cast<std::size_t>(kScriptTextCapacity)) return kTextTooLong;
  const RuleScriptDocument before(*this);
  return commitEdit(text, nullptr, before) == kScriptOk ? kScriptOk : kTaskRefused;
}

int RuleScriptDocument::setTask(int index, const TaskContent& task) {
  if (index < 1) return kTaskBadIndex;
  const int slot = findTaskSlot(index);
  if (slot == 0) return kTaskAbsent;
  if (task.nameRefused()) return kTaskNameRefused;
  return replaceTaskBlock(slot, &task);
}

int RuleScriptDocument::removeTask(int index) {
  if (index < 1) return kTaskBadIndex;
  const int slot = findTaskSlot(index);
  if (slot == 0) return kTaskAbsent;
  return replaceTaskBlock(slot, nullptr);
}

// Keeps tasks ascending by index: with tasks 1, 2 and 5, index 3 goes behind task 2. Without a
// larger index the position is the end of the last task.
int RuleScriptDocument::findTaskInsertPosition(int index) const {
  const int afterGeometry = m_geometryCount == 0 ? -1 : findInsertLine(255);
  if (m_taskCount == 0) return afterGeometry >= 0 ? afterGeometry : m_resolutionSpan.last_offset;
  for (int k = 1; k <= m_taskCount; ++k) {
    if (m_tasks[k].index() <= index) continue;
    if (k == 1) return afterGeometry >= 0 ? afterGeometry : 0;
    return m_tasks[k - 1].span().last_offset + 1;
  }
  return m_tasks[m_taskCount].span().last_offset;
}

int RuleScriptDocument::addTask(const TaskContent& task) {
  if (task.index() == 0) return kTaskBadIndex;
  if (m_taskCount >= kMaxTasks) return kTaskTableFull;
  if (findTaskSlot(task.index()) != 0) return kTaskIndexInUse;
  if (task.nameRefused()) return kTaskNameRefused;
  int p = findTaskInsertPosition(task.index());
  // The text is cut at p and read from there, so p must lie within 0..length.
  if (p < 0) p = 0;
  if (p > m_script.length) p = m_script.length;
  TaskContent block(task);
  std::string text(m_script.text, static_cast<std::size_t>(p));
  text += '\n';
  text += block.format().c_str();
  const char next = m_script.text[p];
  // Text that would follow directly gets a line of its own instead of running on from the new
  // block.
  if (next != '\0' && next != '\n' && next != '\r') text += '\n';
  text.append(m_script.text + p);
  return commitTaskEdit(text);
}

// Each setTask rebuilds m_tasks, so the loop changes a copy and reads m_taskCount afresh on every
// round.
void RuleScriptDocument::enableAllTasks() {
  for (int i = 1; i <= m_taskCount; ++i) {
    if (m_tasks[i].enabled()) continue;
    TaskContent task(m_tasks[i]);
    task.setEnabled(1);
    setTask(task.index(), task);
  }
}
