// The rule-script editor window's check: the parse of the editor text after every edit and on
// Apply, the marks under faulty text, the messages and the summary line in the output pane, the
// hand-over of a passing script, and Apply, OK and Cancel.
//
// Marks live in the indicator bits of the editor's styles: a red underline (indicator 0) under
// the statement of a message, an orange squiggle (indicator 1) under the item the message is
// about. Text that holds the edit position (where the user is typing) is not marked.
#include <algorithm>
#include <cstdarg>
#include <cstring>

#include "common/evl/RuleEditorDialog.h"
#include "platform/crt.h"

namespace {

constexpr int kSummarySize = 1024;

}  // namespace

void CRuleEditorDialog::appendSummary(char* summary, std::size_t size, int& used, const char* format, ...) {
  if (used < 0 || static_cast<std::size_t>(used) >= size) return;
  va_list args;
  va_start(args, format);
  const int n = platform::vformatClassic(summary + used, size - static_cast<std::size_t>(used), format, args);
  va_end(args);
  if (n > 0) used = std::min(used + n, static_cast<int>(size) - 1);
}

bool CRuleEditorDialog::check(bool apply) {
  const sptr_t length = std::min<sptr_t>(m_editor.send(SCI_GETTEXTLENGTH), kCheckBufferSize - 1);
  m_editor.send(SCI_GETTEXT, static_cast<uptr_t>(length + 1), reinterpret_cast<sptr_t>(m_checkText.data()));
  m_checkText[static_cast<std::size_t>(length)] = '\0';
  m_output.send(SCI_SELECTALL);
  m_output.send(SCI_CLEAR);
  m_messageCount = 0;
  m_lastMessageStart = -1;
  m_messageCopy[0] = '\0';
  m_itemMarkCount = 0;
  m_editor.setIndicators(0, length, 0);
  if (apply) {
    m_editPosition = -1;
    appendOutputText("Start parser...\n");
  }
  char summary[kSummarySize];
  summary[0] = '\0';
  int used = 0;
  if (length >= kMaxScriptChars) {
    ++m_messageCount;
    appendSummary(summary, sizeof summary, used, "Maximum script size (%d characters) exceeded.\n", kMaxScriptChars);
  } else {
    m_document.setScript(m_checkText.data(), 1);
    summarise(summary, sizeof summary, used);
  }
  finishCheck(apply, summary, sizeof summary, used);
  appendOutputText(summary);
  m_output.send(SCI_GOTOPOS, static_cast<uptr_t>(m_output.send(SCI_GETTEXTLENGTH)));
  enableOk(m_messageCount == 0);
  return m_messageCount == 0;
}

// The counts and the stored size of the parsed script; a stored size above the limit is an
// error.
void CRuleEditorDialog::summarise(char* summary, std::size_t size, int& used) {
  const int geometry = m_document.geometryCount();
  if (geometry == 1) appendSummary(summary, size, used, "1 geometry statement, ");
  if (geometry > 1) appendSummary(summary, size, used, "%d geometry statements, ", geometry);
  const int tasks = m_document.taskCount();
  if (tasks == 1) appendSummary(summary, size, used, "1 task, ");
  if (tasks > 1) appendSummary(summary, size, used, "%d tasks, ", tasks);
  const int compressed = m_document.getStoredScriptSize(1);
  const int raw = m_document.getStoredScriptSize(0);
  int stored = raw;
  if (compressed >= 0 && compressed < raw) {
    appendSummary(summary, size, used, "scriptsize %d bytes (compressed), ", compressed);
    stored = compressed;
  } else {
    appendSummary(summary, size, used, "scriptsize %d bytes, ", raw);
  }
  RuleEditorUi* ui = m_owner != nullptr ? m_owner->ui() : nullptr;
  if (ui == nullptr) return;
  const std::uint32_t limit = std::min<std::uint32_t>(ui->storedScriptLimit(), kMaxStoredScript);
  if (static_cast<std::uint32_t>(stored) > limit) {
    ++m_messageCount;
    appendSummary(summary, size, used, "Maximum compressed script size (%u bytes) exceeded.\n", limit);
  }
}

// The result part of the summary; a passing script is handed over, and with `apply` the
// configuration has to take it.
void CRuleEditorDialog::finishCheck(bool apply, char* summary, std::size_t size, int& used) {
  if (m_messageCount > 0) {
    if (m_messageCount == 1) {
      appendSummary(summary, size, used, "1 error.\n");
    } else {
      appendSummary(summary, size, used, "%d errors.\n", m_messageCount);
    }
    return;
  }
  const int okAt = used;
  appendSummary(summary, size, used, "ok.\n");
  if (m_owner == nullptr) return;
  handOver();
  if (!apply) return;
  if (m_owner->notifyConfigurationChanged()) {
    m_restoreText.assign(m_checkText.data());
    return;
  }
  used = okAt;
  summary[used] = '\0';
  appendSummary(summary, size, used, "error: out of resources.\n");
  m_messageCount = 1;
}

// The graphic editor takes the geometry and the plug-in UI's document the script; the
// document keeps its own callbacks.
void CRuleEditorDialog::handOver() {
  m_owner->applyGeometryChanges(m_document, true);
  if (RuleEditorUi* ui = m_owner->ui()) ui->ruleScriptDocument() = m_document;
}

bool CRuleEditorDialog::holdsEditPosition(int first, int last) const {
  return first <= m_editPosition && m_editPosition <= last;
}

void CRuleEditorDialog::syntaxResult(int first, int last, const char*) {
  if (holdsEditPosition(first, last)) return;
  m_editor.setIndicators(first, last - first, INDIC1_MASK);
  if (m_itemMarkCount < m_itemMarks.size()) m_itemMarks[m_itemMarkCount++] = ItemMark{first, last};
}

void CRuleEditorDialog::syntaxMessage(int first, int last, const char* text) {
  bool atEdit = holdsEditPosition(first, last);
  for (std::size_t i = 0; i < m_itemMarkCount; ++i) atEdit = atEdit || holdsEditPosition(m_itemMarks[i].first, m_itemMarks[i].last);
  if (atEdit) {
    m_editor.setIndicators(first, last - first, 0);
  } else {
    // The statement's underline, and inside it the squiggles of its items again.
    m_editor.setIndicators(first, last - first, INDIC0_MASK);
    for (std::size_t i = 0; i < m_itemMarkCount; ++i) {
      m_editor.setIndicators(m_itemMarks[i].first, m_itemMarks[i].last - m_itemMarks[i].first, INDIC1_MASK);
    }
  }
  m_itemMarkCount = 0;
  // A message for the same start as the one before it is written and counted once.
  if (text == nullptr || text[0] == '\0' || first == m_lastMessageStart) return;
  const std::size_t n = std::min(std::strlen(text), static_cast<std::size_t>(kMessageSize - 1));
  std::memcpy(m_messageCopy, text, n);
  m_messageCopy[n] = '\0';
  appendOutputText(m_messageCopy);
  m_output.send(SCI_GOTOPOS, static_cast<uptr_t>(m_output.send(SCI_GETTEXTLENGTH)));
  ++m_messageCount;
  m_lastMessageStart = first;
}

void CRuleEditorDialog::onEditorNotify(const SCNotification& notification) {
  if (notification.nmhdr.code == SCN_MODIFIED) {
    const int type = notification.modificationType;
    if ((type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)) != 0) {
      m_editPosition = static_cast<int>(notification.position);
      return;
    }
    if (!m_checkOnChange) return;
    if ((type & SC_MOD_DELETETEXT) != 0 && m_ignoreDeletions) return;
    check(false);
  } else if (notification.nmhdr.code == SCN_CHARADDED) {
    // A ';' or a blank ends what is being typed: messages about it are marked from now on.
    const int ch = notification.ch;
    if (ch == ';') m_editPosition += 2;
    if (ch == ' ' || ch == '\n' || ch == '\t') m_editPosition += 1;
    if (m_checkOnChange) check(false);
  }
}

void CRuleEditorDialog::OnApply() {
  if (check(true) && m_ui != nullptr) m_ui->notifyConfigChanged();
}

void CRuleEditorDialog::OnOK() {
  OnApply();
  if (m_messageCount == 0) closeWindow(true);
}

bool CRuleEditorDialog::restore() {
  replaceAllText(m_restoreText.c_str(), true);
  const int editorMessages = m_messageCount;
  const bool parsed = m_document.setScript(m_restoreText.c_str(), 1) != kTextTooLong;
  // The restore text is what the configuration last took: it goes back to the graphic editor
  // and the plug-in UI's document also when the check refuses it.
  if (editorMessages > 0 && parsed && m_owner != nullptr) handOver();
  if (m_messageCount == 0 && m_owner != nullptr && !m_owner->notifyConfigurationChanged()) {
    m_messageCount = 1;
    enableOk(false);
  }
  return m_messageCount == 0;
}

void CRuleEditorDialog::OnCancel() {
  if (!m_initialised) {
    closeWindow(false);
    return;
  }
  if (restore()) closeWindow(false);
}
