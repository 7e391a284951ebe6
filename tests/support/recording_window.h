#pragma once
// A window class for tests of the window layer: its procedure records every message it gets
// (per thread) and lets a test take over single messages; the rest go to DefWindowProc.

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "platform/window.h"

namespace test {

struct Recorded {
  HWND window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

using Handler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<Recorded>& recorded() {
  thread_local std::vector<Recorded> log;
  return log;
}

inline std::map<std::pair<HWND, UINT>, Handler>& handlers() {
  thread_local std::map<std::pair<HWND, UINT>, Handler> map;
  return map;
}

// A handler for every window (window null) or one, for one message.
inline void onMessage(HWND window, UINT message, Handler handler) { handlers()[{window, message}] = std::move(handler); }

inline LRESULT recordingProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  recorded().push_back(Recorded{window, message, wParam, lParam});
  for (HWND key : {window, static_cast<HWND>(nullptr)}) {
    auto it = handlers().find({key, message});
    if (it != handlers().end()) {
      Handler handler = it->second;  // a copy: the handler may replace itself
      if (auto answer = handler(window, message, wParam, lParam)) return *answer;
      break;
    }
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

constexpr char16_t kRecordingClass[] = u"TestRecording";
constexpr char16_t kRecordingClassDoubleClicks[] = u"TestRecordingDbl";

inline void registerRecordingClasses() {
  static const bool done = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = recordingProcedure;
    wc.lpszClassName = kRecordingClass;
    RegisterClassExW(&wc);
    wc.style = CS_DBLCLKS;
    wc.lpszClassName = kRecordingClassDoubleClicks;
    RegisterClassExW(&wc);
    return true;
  }();
  (void)done;
}

inline HWND makeWindow(HWND parent, DWORD style, RECT r, int id = 0, DWORD exStyle = 0,
                       const char16_t* className = kRecordingClass, const char16_t* text = u"") {
  registerRecordingClasses();
  return CreateWindowExW(exStyle, className, text, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
}

// The messages of the log (optionally of one window) that are among `wanted`, in order.
inline std::vector<std::pair<HWND, UINT>> recordedOf(std::initializer_list<UINT> wanted, HWND window = nullptr) {
  std::vector<std::pair<HWND, UINT>> out;
  for (const Recorded& r : recorded()) {
    if (window != nullptr && r.window != window) continue;
    for (UINT m : wanted) {
      if (r.message == m) out.emplace_back(r.window, r.message);
    }
  }
  return out;
}

// Resets the thread's windows, the log and the handlers.
inline void resetWindows() {
  handlers().clear();
  platform::resetThreadWindowState();
  recorded().clear();
}

}  // namespace test
