/*
 * Window messages reach one static procedure, which finds the live ControlHost through the pointer
 * in `current()`, so one host at a time can be served. The procedure appends the listed control
 * messages to `notifications`, then offers each message to `handler`, and what stays unanswered
 * goes to DefWindowProcW. The constructor installs the clock before it creates the window, and the
 * destructor takes both away again.
 */
#pragma once
// A top-level window that holds controls in tests and records what they tell it (WM_COMMAND,
// WM_NOTIFY, WM_HSCROLL/WM_VSCROLL, WM_DRAWITEM, WM_MEASUREITEM, WM_VKEYTOITEM), in order. A
// test can answer single messages with `handler`. Input goes through an InputScript on a
// virtual clock, so two clicks stay two clicks.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/comctl/commctrl.h"
#include "platform/controls/controls.h"
#include "platform/gdi/gdi.h"
#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"

namespace test {

struct Notification {
  UINT message;
  // Taken from the low word of wParam, from idFrom, from wParam itself or from the control's
  // handle, depending on the message.
  int id;
  // For WM_VKEYTOITEM this holds the virtual key, the low word of wParam.
  UINT code;  // notification code, scroll code, or 0
  WPARAM wParam;
  // Kept raw: for WM_NOTIFY, WM_DRAWITEM and WM_MEASUREITEM it points to the sender's structure,
  // which may be gone once the message has returned.
  LPARAM lParam;
};

class ControlHost {
 public:
  using Handler = std::function<std::optional<LRESULT>(UINT message, WPARAM wParam, LPARAM lParam)>;

  explicit ControlHost(RECT rect = RECT{0, 0, 480, 360}) {
    platform::setClock(&m_clock);
    // A static initialiser runs once per process, so later hosts reuse the class instead of
    // registering the same name again.
    static const bool registered = [] {
      WNDCLASSEXW wc{};
      wc.cbSize = sizeof wc;
      wc.lpfnWndProc = procedure;
      wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<UINT_PTR>(16));  // COLOR_BTNFACE + 1
      wc.lpszClassName = u"TestControlHost";
      RegisterClassExW(&wc);
      return true;
    }();
    (void)registered;
    // 8 points at 96 dpi are 8 * 96 / 72 = 10.67, rounded to 11; the minus sign asks for character
    // height rather than cell height.
    m_font = CreateFontW(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Tahoma");
    // Must come before CreateWindowExW, which already sends messages to the procedure; `m_window`
    // is still null while those arrive.
    current() = this;
    m_window = CreateWindowExW(0, u"TestControlHost", u"Host", WS_POPUP | WS_VISIBLE, rect.left, rect.top,
                               rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, nullptr, nullptr);
    SetActiveWindow(m_window);
    platform::pumpMessages();
  }
  ~ControlHost() {
    // `current()` is cleared only afterwards, so a message that arrives during the reset still
    // finds a live host.
    platform::resetThreadWindowState();
    current() = nullptr;
    DeleteObject(m_font);
    // The clock is a member and dies after this body, so the platform must let go of its address
    // here.
    platform::setClock(nullptr);
  }
  // The platform's clock pointer and `current()` hold addresses inside this object, so it can't be
  // copied.
  ControlHost(const ControlHost&) = delete;
  ControlHost& operator=(const ControlHost&) = delete;

  HWND handle() const { return m_window; }
  HFONT font() const { return m_font; }
  // A visible child control with the host's font (Tahoma 8).
  HWND add(const char16_t* className, const char16_t* text, DWORD style, RECT r, int id, DWORD exStyle = 0) {
    const HWND control = CreateWindowExW(exStyle, className, text, style | WS_CHILD | WS_VISIBLE, r.left, r.top,
                                         r.right - r.left, r.bottom - r.top, m_window,
                                         reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), nullptr, nullptr);
    if (control != nullptr) SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(m_font), FALSE);
    return control;
  }
  platform::InputScript input() {
    // The script's callback captures this host, so the script must not outlive it.
    return platform::InputScript([this](std::uint64_t ms) { m_clock.advanceMilliseconds(ms); });
  }
  void pump() { platform::pumpMessages(); }
  void clear() { notifications.clear(); }
  // The notification codes (WM_COMMAND and WM_NOTIFY) of one control, in order.
  std::vector<UINT> codesOf(int id) const {
    std::vector<UINT> out;
    for (const Notification& n : notifications) {
      if (n.id == id && (n.message == WM_COMMAND || n.message == WM_NOTIFY)) out.push_back(n.code);
    }
    return out;
  }
  // Codes of all scrolling controls mixed in order of arrival, without the filter by id that
  // codesOf has.
  std::vector<UINT> scrollCodes() const {
    std::vector<UINT> out;
    for (const Notification& n : notifications) {
      if (n.message == WM_HSCROLL || n.message == WM_VSCROLL) out.push_back(n.code);
    }
    return out;
  }

  std::vector<Notification> notifications;
  Handler handler;

 private:
  static ControlHost*& current() {
    static ControlHost* host = nullptr;
    return host;
  }

  static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    ControlHost* host = current();
    if (host != nullptr) {
      switch (message) {
        case WM_COMMAND:
          // With wParam 0x03000007 the id is 7 and the code 0x0300 (EN_CHANGE).
          host->notifications.push_back({message, LOWORD(wParam), HIWORD(wParam), wParam, lParam});
          break;
        case WM_NOTIFY: {
          const auto* header = reinterpret_cast<const NMHDR*>(lParam);
          host->notifications.push_back({message, static_cast<int>(header->idFrom), header->code, wParam, lParam});
          break;
        }
        case WM_HSCROLL:
        case WM_VSCROLL:
          host->notifications.push_back({message, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam), wParam, lParam});
          break;
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
          host->notifications.push_back({message, static_cast<int>(wParam), 0, wParam, lParam});
          break;
        case WM_VKEYTOITEM:
          host->notifications.push_back({message, GetDlgCtrlID(reinterpret_cast<HWND>(lParam)), LOWORD(wParam), wParam, lParam});
          break;
        default:
          break;
      }
      // Recording comes first, so a message that the handler answers is still in the list. An
      // empty optional lets the default processing go on.
      if (host->handler) {
        Handler handler = host->handler;  // a copy: the handler may replace itself
        if (auto answer = handler(message, wParam, lParam)) return *answer;
      }
    }
    return DefWindowProcW(window, message, wParam, lParam);
  }

  platform::VirtualClock m_clock;
  HWND m_window = nullptr;
  HFONT m_font = nullptr;
};

}  // namespace test
