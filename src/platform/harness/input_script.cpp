/*
 * Turns gestures and text into single injected input events, pumping the message loop after each
 * one so that the window has reacted before the next arrives. The mouse gestures are built from
 * press, release and mouse, and typed text goes through key, keyDown and keyUp. The flag
 * m_clickedBefore is shared by click, doubleClick and drag, which use it to put a gap before a
 * gesture that follows another.
 */
#include "platform/harness/input_script.h"

#include "platform/harness/pump.h"

namespace platform {

namespace {

UINT downMessage(InputScript::Button b) {
  return b == InputScript::Button::Left ? WM_LBUTTONDOWN : b == InputScript::Button::Right ? WM_RBUTTONDOWN : WM_MBUTTONDOWN;
}

// The key and shift state that type a character on a US keyboard; key 0 when there is none.
struct KeyStroke {
  UINT key;
  bool shift;
};

// Letter and digit keys have the codes of their uppercase ASCII characters, so 'a' (97) becomes
// key 65 without Shift and 'A' becomes key 65 with it.
KeyStroke strokeOf(char16_t c) {
  if (c >= u'a' && c <= u'z') return {static_cast<UINT>(c - 32), false};
  if (c >= u'A' && c <= u'Z') return {static_cast<UINT>(c), true};
  if (c >= u'0' && c <= u'9') return {static_cast<UINT>(c), false};
  // The position in this string is the digit whose key carries the symbol: '!' stands at index 1
  // and gives the key '1' with Shift.
  static const char16_t kShiftedDigits[] = u")!@#$%^&*(";
  for (UINT i = 0; i < 10; ++i) {
    if (kShiftedDigits[i] == c) return {'0' + i, true};
  }
  switch (c) {
    case u' ': return {VK_SPACE, false};
    case u'\r': return {VK_RETURN, false};
    case u'\t': return {VK_TAB, false};
    case u';': return {VK_OEM_1, false};
    case u':': return {VK_OEM_1, true};
    case u'=': return {VK_OEM_PLUS, false};
    case u'+': return {VK_OEM_PLUS, true};
    case u',': return {VK_OEM_COMMA, false};
    case u'<': return {VK_OEM_COMMA, true};
    case u'-': return {VK_OEM_MINUS, false};
    case u'_': return {VK_OEM_MINUS, true};
    case u'.': return {VK_OEM_PERIOD, false};
    case u'>': return {VK_OEM_PERIOD, true};
    case u'/': return {VK_OEM_2, false};
    case u'?': return {VK_OEM_2, true};
    default: return {0, false};
  }
}

}  // namespace

InputScript::InputScript(std::function<void(std::uint64_t)> advanceClock) : m_advanceClock(std::move(advanceClock)) {}

void InputScript::pump() { pumpMessages(); }

void InputScript::mouse(UINT message, HWND window, POINT client) {
  POINT screen = client;
  // Converted anew for each event, so a client point still lands on the same spot after the window
  // has moved between two steps.
  ClientToScreen(window, &screen);
  injectMouse(message, screen);
  pump();
}

void InputScript::moveTo(HWND window, POINT client) { mouse(WM_MOUSEMOVE, window, client); }

void InputScript::press(HWND window, POINT client, Button button) {
  mouse(WM_MOUSEMOVE, window, client);
  mouse(downMessage(button), window, client);
}

void InputScript::release(HWND window, POINT client, Button button) {
  // Each button's up message is numbered one above its down message, as WM_LBUTTONDOWN 0x0201 and
  // WM_LBUTTONUP 0x0202.
  mouse(downMessage(button) + 1, window, client);
}

void InputScript::click(HWND window, POINT client, Button button) {
  // One millisecond more than the limit, so a limit of 500 ms gives a wait of 501. The first
  // gesture has nothing before it to be paired with and skips the wait.
  if (m_clickedBefore) wait(GetDoubleClickTime() + 1);
  press(window, client, button);
  release(window, client, button);
  m_clickedBefore = true;
}

void InputScript::doubleClick(HWND window, POINT client, Button button) {
  if (m_clickedBefore) wait(GetDoubleClickTime() + 1);
  press(window, client, button);
  release(window, client, button);
  // The second press follows with no move and no wait, so the script itself adds no clock time
  // between the two presses.
  mouse(downMessage(button), window, client);
  release(window, client, button);
  m_clickedBefore = true;
}

void InputScript::drag(HWND window, POINT from, POINT to, int steps, Button button) {
  if (m_clickedBefore) wait(GetDoubleClickTime() + 1);
  press(window, from, button);
  // Keeps the division below from dividing by zero; a count below 1 becomes a single move straight
  // to the end.
  if (steps < 1) steps = 1;
  for (int i = 1; i <= steps; ++i) {
    // Multiplying before dividing keeps rounding errors from adding up and makes the last move
    // land on `to`: from 0 to 10 in 4 steps gives 2, 5, 7, 10.
    const POINT p{from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps};
    mouse(WM_MOUSEMOVE, window, p);
  }
  release(window, to, button);
  m_clickedBefore = true;
}

void InputScript::keyDown(UINT virtualKey) {
  injectKey(virtualKey, true);
  pump();
}

void InputScript::keyUp(UINT virtualKey) {
  injectKey(virtualKey, false);
  pump();
}

void InputScript::key(UINT virtualKey, bool shift, bool control) {
  if (shift) keyDown(VK_SHIFT);
  if (control) keyDown(VK_CONTROL);
  keyDown(virtualKey);
  keyUp(virtualKey);
  // The modifiers are released after the key and in the reverse order of pressing, so the key's
  // own down and up both arrive while they are held.
  if (control) keyUp(VK_CONTROL);
  if (shift) keyUp(VK_SHIFT);
}

void InputScript::type(const std::u16string& text) {
  for (char16_t c : text) {
    const KeyStroke stroke = strokeOf(c);
    if (stroke.key == 0) {
      injectCharacter(c);
      pump();
    } else {
      key(stroke.key, stroke.shift, false);
    }
  }
}

void InputScript::wait(std::uint64_t milliseconds) {
  if (m_advanceClock) m_advanceClock(milliseconds);
  // Pumping after the clock has moved handles the messages that became due during the wait before
  // the caller goes on.
  pump();
}

}  // namespace platform
