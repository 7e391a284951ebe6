#pragma once
// PageKeyboardHook: the message hook through which the plug-in's modeless pages get their
// messages inside a host whose message loop knows nothing of them. A WH_GETMESSAGE hook on the
// user-interface thread hands each message of its route that is being removed from the queue
// to the plug-in module's application object (PreTranslateMessage, in the module's MFC state):
// the keyboard route takes the key messages 0x100 to 0x109 and turns a claimed one into message
// 0; the mouse route hands on WM_MOUSEMOVE (for tooltips) and changes nothing.
//
// Each page class keeps one hook of its own, shared by all its pages in the process. The page
// that installs it is its holder: the hook goes when it is removed, when its holder's window
// goes, and at the latest when the module is unloaded.

#include "platform/window.h"

class PageKeyboardHook {
 public:
  enum class Route { kKeys, kMouseMoves };
  // The hooks of the page classes.
  enum class Slot { kSettingsPage, kGlobalSettings, kTracking, kIdleRemoved, kObjectProperties, kCount };

  static PageKeyboardHook& of(Slot slot);

  // Installs the hook for the calling thread, replacing one that is installed when `replace`,
  // else keeping it. False when none is installed afterwards.
  bool install(const void* holder, bool replace);
  void remove();
  // Removes the hook when `holder` installed it.
  void removeHeldBy(const void* holder);
  bool installed() const { return m_handle != nullptr; }
  HHOOK handle() const { return m_handle; }

  ~PageKeyboardHook();
  PageKeyboardHook(const PageKeyboardHook&) = delete;
  PageKeyboardHook& operator=(const PageKeyboardHook&) = delete;

  // The hook procedure of a slot: the route's step, then CallNextHookEx.
  static LRESULT filter(Slot slot, int code, WPARAM removal, LPARAM message);

 private:
  PageKeyboardHook(Slot slot, Route route) : m_slot(slot), m_route(route) {}

  Slot m_slot;
  Route m_route;
  HHOOK m_handle = nullptr;
  const void* m_holder = nullptr;
};
