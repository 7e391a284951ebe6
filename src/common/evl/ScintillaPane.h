#pragma once
// One pane of the editor component, driven through its direct function: every message goes to
// the function with the pane's pointer, as the component's own interface asks.

#include <string>

#include "platform/editor/scintilla.h"
#include "platform/window.h"

class ScintillaPane {
 public:
  // Asks the window for its direct function and pointer; false when it has none.
  bool bind(HWND window) {
    m_window = window;
    m_function = reinterpret_cast<SciFnDirect>(SendMessageW(window, SCI_GETDIRECTFUNCTION, 0, 0));
    m_pointer = static_cast<sptr_t>(SendMessageW(window, SCI_GETDIRECTPOINTER, 0, 0));
    return m_function != nullptr;
  }
  HWND window() const { return m_window; }

  // 0 while the pane is not bound.
  sptr_t send(UINT message, uptr_t wParam = 0, sptr_t lParam = 0) const {
    return m_function != nullptr ? m_function(m_pointer, message, wParam, lParam) : 0;
  }
  sptr_t sendText(UINT message, uptr_t wParam, const char* text) const {
    return send(message, wParam, reinterpret_cast<sptr_t>(text));
  }
  // Marks or clears bytes with the indicator bits (mask 0xE0) and puts the styling position
  // back where the lexer had it.
  void setIndicators(sptr_t position, sptr_t length, int bits) const {
    if (length <= 0) return;
    const sptr_t styled = send(SCI_GETENDSTYLED);
    send(SCI_STARTSTYLING, static_cast<uptr_t>(position), INDICS_MASK);
    send(SCI_SETSTYLING, static_cast<uptr_t>(length), bits);
    send(SCI_STARTSTYLING, static_cast<uptr_t>(styled), 0x1F);
  }
  // The whole text.
  std::string text() const {
    const auto length = static_cast<std::size_t>(send(SCI_GETTEXTLENGTH));
    std::string out(length + 1, '\0');
    send(SCI_GETTEXT, length + 1, reinterpret_cast<sptr_t>(out.data()));
    out.resize(length);
    return out;
  }
  void appendText(const char* text) const {
    send(SCI_APPENDTEXT, std::char_traits<char>::length(text), reinterpret_cast<sptr_t>(text));
  }

 private:
  HWND m_window = nullptr;
  SciFnDirect m_function = nullptr;
  sptr_t m_pointer = 0;
};
