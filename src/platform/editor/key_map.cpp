/*
 * Holds the standard keyboard bindings as a flat list and finds the command for a key with its
 * modifiers. The two free functions give the numbers to look up: one translates a Windows virtual
 * key into the key codes of the list, the other packs the held modifier keys into one integer. A
 * lookup compares both numbers exactly, so a binding is found only if key codes and modifier bits
 * are built the same way on both sides.
 */
#include "platform/editor/key_map.h"

#include <algorithm>

#include "platform/editor/scintilla.h"
#include "platform/window.h"

namespace platform::editor {

namespace {

// Separate bits, so they combine with |: Ctrl with Shift is 2 | 1 = 3.
constexpr int kShift = SCMOD_SHIFT;
constexpr int kCtrl = SCMOD_CTRL;
constexpr int kAlt = SCMOD_ALT;

}  // namespace

// Each pair of key and modifiers stands here once. A combination needs a row of its own even when
// it does the same as the plain key, as Shift with Backspace or Return does, because find never
// falls back to fewer modifiers.
KeyMap::KeyMap()
    : m_bindings{
          {SCK_DOWN, SCMOD_NORM, SCI_LINEDOWN},
          {SCK_DOWN, kShift, SCI_LINEDOWNEXTEND},
          {SCK_DOWN, kCtrl, SCI_LINESCROLLDOWN},
          {SCK_UP, SCMOD_NORM, SCI_LINEUP},
          {SCK_UP, kShift, SCI_LINEUPEXTEND},
          {SCK_UP, kCtrl, SCI_LINESCROLLUP},
          {SCK_LEFT, SCMOD_NORM, SCI_CHARLEFT},
          {SCK_LEFT, kShift, SCI_CHARLEFTEXTEND},
          {SCK_LEFT, kCtrl, SCI_WORDLEFT},
          {SCK_LEFT, kShift | kCtrl, SCI_WORDLEFTEXTEND},
          {SCK_RIGHT, SCMOD_NORM, SCI_CHARRIGHT},
          {SCK_RIGHT, kShift, SCI_CHARRIGHTEXTEND},
          {SCK_RIGHT, kCtrl, SCI_WORDRIGHT},
          {SCK_RIGHT, kShift | kCtrl, SCI_WORDRIGHTEXTEND},
          {SCK_HOME, SCMOD_NORM, SCI_VCHOME},
          {SCK_HOME, kShift, SCI_VCHOMEEXTEND},
          {SCK_HOME, kCtrl, SCI_DOCUMENTSTART},
          {SCK_HOME, kShift | kCtrl, SCI_DOCUMENTSTARTEXTEND},
          {SCK_END, SCMOD_NORM, SCI_LINEEND},
          {SCK_END, kShift, SCI_LINEENDEXTEND},
          {SCK_END, kCtrl, SCI_DOCUMENTEND},
          {SCK_END, kShift | kCtrl, SCI_DOCUMENTENDEXTEND},
          {SCK_PRIOR, SCMOD_NORM, SCI_PAGEUP},
          {SCK_PRIOR, kShift, SCI_PAGEUPEXTEND},
          {SCK_NEXT, SCMOD_NORM, SCI_PAGEDOWN},
          {SCK_NEXT, kShift, SCI_PAGEDOWNEXTEND},
          {SCK_DELETE, SCMOD_NORM, SCI_CLEAR},
          {SCK_DELETE, kShift, SCI_CUT},
          {SCK_DELETE, kCtrl, SCI_DELWORDRIGHT},
          {SCK_DELETE, kShift | kCtrl, SCI_DELLINERIGHT},
          {SCK_INSERT, kShift, SCI_PASTE},
          {SCK_INSERT, kCtrl, SCI_COPY},
          {SCK_ESCAPE, SCMOD_NORM, SCI_CANCEL},
          {SCK_BACK, SCMOD_NORM, SCI_DELETEBACK},
          {SCK_BACK, kShift, SCI_DELETEBACK},
          {SCK_BACK, kCtrl, SCI_DELWORDLEFT},
          {SCK_BACK, kAlt, SCI_UNDO},
          {SCK_BACK, kShift | kCtrl, SCI_DELLINELEFT},
          {'Z', kCtrl, SCI_UNDO},
          {'Y', kCtrl, SCI_REDO},
          {'X', kCtrl, SCI_CUT},
          {'C', kCtrl, SCI_COPY},
          {'V', kCtrl, SCI_PASTE},
          {'A', kCtrl, SCI_SELECTALL},
          {SCK_TAB, SCMOD_NORM, SCI_TAB},
          {SCK_RETURN, SCMOD_NORM, SCI_NEWLINE},
          {SCK_RETURN, kShift, SCI_NEWLINE},
          {'L', kCtrl, SCI_LINECUT},
          {'L', kShift | kCtrl, SCI_LINEDELETE},
          {'T', kShift | kCtrl, SCI_LINECOPY},
          {'T', kCtrl, SCI_LINETRANSPOSE},
          {'D', kCtrl, SCI_SELECTIONDUPLICATE},
          {'U', kCtrl, SCI_LOWERCASE},
          {'U', kShift | kCtrl, SCI_UPPERCASE},
      } {}

UINT KeyMap::find(int key, int modifiers) const {
  for (const Binding& b : m_bindings) {
    // The modifiers must be equal as a whole: 'Z' with Ctrl (2) gives SCI_UNDO, but 'Z' with Ctrl
    // and Shift (3) matches no row and gives 0.
    if (b.key == key && b.modifiers == modifiers) return b.command;
  }
  return 0;
}

void KeyMap::clear(int key, int modifiers) {
  // Only this exact pair goes; the key's bindings with other modifiers stay. For a pair that is
  // not bound, the erased range is empty and nothing changes.
  m_bindings.erase(std::remove_if(m_bindings.begin(), m_bindings.end(),
                                  [&](const Binding& b) { return b.key == key && b.modifiers == modifiers; }),
                   m_bindings.end());
}

// The codes from 300 up lie above the virtual key range, so a translated arrow key cannot be
// mistaken for a key that passes through unchanged.
int keyCodeOf(UINT virtualKey) {
  switch (virtualKey) {
    case VK_DOWN: return SCK_DOWN;
    case VK_UP: return SCK_UP;
    case VK_LEFT: return SCK_LEFT;
    case VK_RIGHT: return SCK_RIGHT;
    case VK_HOME: return SCK_HOME;
    case VK_END: return SCK_END;
    case VK_PRIOR: return SCK_PRIOR;
    case VK_NEXT: return SCK_NEXT;
    case VK_DELETE: return SCK_DELETE;
    case VK_INSERT: return SCK_INSERT;
    case VK_ESCAPE: return SCK_ESCAPE;
    case VK_BACK: return SCK_BACK;
    case VK_TAB: return SCK_TAB;
    case VK_RETURN: return SCK_RETURN;
    default: break;
  }
  // Letters and digits are their own codes; other keys keep their virtual key code.
  return static_cast<int>(virtualKey);
}

int heldModifiers() {
  // The high bit of GetKeyState means the key is down; the low bit is only the toggle state. The
  // answer follows the messages this thread has taken from its queue, so it fits the key message
  // being handled.
  auto held = [](UINT key) { return (GetKeyState(static_cast<int>(key)) & 0x8000) != 0; };
  return (held(VK_SHIFT) ? kShift : 0) | (held(VK_CONTROL) ? kCtrl : 0) | (held(VK_MENU) ? kAlt : 0);
}

}  // namespace platform::editor
