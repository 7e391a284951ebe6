#pragma once
// An ordered record of the message traffic (sent, posted and dispatched messages) while it is
// installed, for assertions on order. Installing a trace replaces any other observer; the
// destructor removes it. Thread-safe.

#include <mutex>
#include <vector>

#include "platform/window.h"

namespace platform {

class MessageTrace : public MessageObserver {
 public:
  struct Entry {
    Kind kind;
    HWND window;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
  };

  MessageTrace();
  ~MessageTrace() override;
  MessageTrace(const MessageTrace&) = delete;
  MessageTrace& operator=(const MessageTrace&) = delete;

  void onMessage(Kind kind, HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

  std::vector<Entry> entries() const;
  // The entries whose message is one of `messages`, in order.
  std::vector<Entry> only(std::initializer_list<UINT> messages) const;
  // Messages of the entries of one kind, in order.
  std::vector<UINT> messagesOf(Kind kind) const;
  // WM_COMMAND notifications sent: (control id, notification code) in order.
  std::vector<std::pair<int, int>> commands() const;
  void clear();

 private:
  mutable std::mutex m_mutex;
  std::vector<Entry> m_entries;
};

}  // namespace platform
