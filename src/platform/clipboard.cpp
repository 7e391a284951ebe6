/*
 * Holds one optional UTF-16 text behind a mutex that setting, reading and clearing all take, so
 * threads see whole values.
 */
#include "platform/clipboard.h"

#include <mutex>

namespace platform {

namespace {

struct Clipboard {
  std::mutex mutex;
  std::optional<std::u16string> text;
};

Clipboard& clipboard() {
  static Clipboard instance;
  return instance;
}

}  // namespace

void setClipboardText(std::u16string text) {
  Clipboard& c = clipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.text = std::move(text);
}

std::optional<std::u16string> clipboardText() {
  Clipboard& c = clipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  // The copy is made before the lock is released.
  return c.text;
}

void clearClipboard() {
  Clipboard& c = clipboard();
  std::lock_guard<std::mutex> lock(c.mutex);
  c.text.reset();
}

}  // namespace platform

BOOL IsClipboardFormatAvailable(UINT format) {
  if (format != CF_TEXT && format != CF_UNICODETEXT) return FALSE;
  // An empty string that was set still counts as text.
  return platform::clipboardText().has_value() ? TRUE : FALSE;
}
