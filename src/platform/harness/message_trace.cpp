/*
 * Installs itself as the message observer for its lifetime and appends every message reported to
 * it to one list. The queries filter that list under the same mutex that onMessage takes, so they
 * can run while other threads send messages.
 */
#include "platform/harness/message_trace.h"

#include <algorithm>

namespace platform {

MessageTrace::MessageTrace() { setMessageObserver(this); }

MessageTrace::~MessageTrace() { setMessageObserver(nullptr); }

void MessageTrace::onMessage(Kind kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.push_back(Entry{kind, window, message, wParam, lParam});
}

std::vector<MessageTrace::Entry> MessageTrace::entries() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The copy is made while the lock is held, so the caller's list does not change as further
  // messages arrive.
  return m_entries;
}

std::vector<MessageTrace::Entry> MessageTrace::only(std::initializer_list<UINT> messages) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<Entry> out;
  for (const Entry& e : m_entries) {
    if (std::find(messages.begin(), messages.end(), e.message) != messages.end()) out.push_back(e);
  }
  return out;
}

std::vector<UINT> MessageTrace::messagesOf(Kind kind) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<UINT> out;
  for (const Entry& e : m_entries) {
    if (e.kind == kind) out.push_back(e.message);
  }
  return out;
}

std::vector<std::pair<int, int>> MessageTrace::commands() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::pair<int, int>> out;
  for (const Entry& e : m_entries) {
    // Posted and dispatched entries are left out. The low word is the control id and the high word
    // the code: wParam 0x00010064 gives (100, 1).
    if (e.kind == Kind::Sent && e.message == WM_COMMAND) out.emplace_back(LOWORD(e.wParam), HIWORD(e.wParam));
  }
  return out;
}

void MessageTrace::clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_entries.clear();
}

}  // namespace platform
