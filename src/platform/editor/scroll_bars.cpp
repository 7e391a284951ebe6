/*
 * Keeps the last scroll bar state given for each window in a map of the calling thread, until it
 * is forgotten.
 */
#include "platform/editor/scroll_bars.h"

#include <unordered_map>

namespace platform::editor {

namespace {

// Per thread, as the windows themselves.
std::unordered_map<HWND, EditorScrollBars>& shown() {
  thread_local std::unordered_map<HWND, EditorScrollBars> map;
  return map;
}

}  // namespace

void showScrollBars(HWND window, const EditorScrollBars& bars) { shown()[window] = bars; }

EditorScrollBars shownScrollBars(HWND window) {
  // find rather than operator[], so that asking adds no entry.
  const auto it = shown().find(window);
  return it != shown().end() ? it->second : EditorScrollBars{};
}

void forgetScrollBars(HWND window) { shown().erase(window); }

}  // namespace platform::editor
