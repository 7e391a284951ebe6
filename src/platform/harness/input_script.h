#pragma once
// Mouse and keyboard input as a person gives it: each step is injected into the calling thread's
// input and the message loop runs until it is idle (see pumpMessages). Points are in the client
// coordinates of the window named. Between two clicks the script lets the double-click time
// pass unless told otherwise, so two clicks stay two clicks.

#include <cstdint>
#include <functional>
#include <string>

#include "platform/window.h"

namespace platform {

class InputScript {
 public:
  enum class Button { Left, Right, Middle };

  // `advanceClock` moves the installed virtual clock by the given milliseconds (for waits and
  // the gaps between clicks); without it, waits do nothing.
  explicit InputScript(std::function<void(std::uint64_t)> advanceClock = {});

  void moveTo(HWND window, POINT client);
  void press(HWND window, POINT client, Button button = Button::Left);
  void release(HWND window, POINT client, Button button = Button::Left);
  void click(HWND window, POINT client, Button button = Button::Left);
  // Two clicks within the double-click time.
  void doubleClick(HWND window, POINT client, Button button = Button::Left);
  // Press at `from`, move in `steps` equal steps to `to`, release there.
  void drag(HWND window, POINT from, POINT to, int steps = 4, Button button = Button::Left);
  void keyDown(UINT virtualKey);
  void keyUp(UINT virtualKey);
  // Press and release, with Shift or Ctrl held around it when asked.
  void key(UINT virtualKey, bool shift = false, bool control = false);
  // Types the text key by key (letters, digits, space and the US punctuation keys; other
  // characters as VK_PACKET).
  void type(const std::u16string& text);
  void wait(std::uint64_t milliseconds);

 private:
  void mouse(UINT message, HWND window, POINT client);
  void pump();

  std::function<void(std::uint64_t)> m_advanceClock;
  bool m_clickedBefore = false;
};

}  // namespace platform
