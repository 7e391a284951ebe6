#pragma once
// The editor's key bindings: a key code (SCK_* or an upper-case character) with modifiers
// (SCMOD_*) runs a keyboard command (SCI_*). A new editor has the standard bindings; bindings
// can be removed one by one.

#include <vector>

#include "platform/base.h"

namespace platform::editor {

class KeyMap {
 public:
  KeyMap();
  // The command bound to the key, 0 for none.
  UINT find(int key, int modifiers) const;
  void clear(int key, int modifiers);

 private:
  struct Binding {
    int key;
    int modifiers;
    UINT command;
  };
  std::vector<Binding> m_bindings;
};

// The key code of a virtual key (0 for keys that have none), and the SCMOD_* of the keys held.
int keyCodeOf(UINT virtualKey);
int heldModifiers();

}  // namespace platform::editor
