#pragma once
// The keyboard route of the rule-script editor windows inside a host whose message loop knows
// nothing of them: one WH_GETMESSAGE hook on the user-interface thread gives every key message
// being removed from the queue to the plug-in module's application object (PreTranslateMessage),
// so that the windows' keyboard interface runs; a claimed message goes on as message 0.
//
// The hook is shared by every open rule-editor window of the process: the first window that is
// set up installs it, and the last one that goes, however it goes, removes it.

class RuleEditorKeyboardHook {
 public:
  // A window holds the hook (installed when it is the first); false when it cannot be installed,
  // in which case the window works without it and holds nothing.
  static bool acquire();
  // A window that held the hook lets it go (removed with the last one).
  static void release();
  static bool installed();
};
