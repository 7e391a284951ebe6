/*
 * Wraps one system menu handle and forwards operations on it to the Win32 menu functions. A menu
 * created here or taken with Attach is destroyed with the object, while FromHandle hands out
 * wrappers kept in a per-thread map. GetSubMenu goes through that map, so its result belongs to
 * the thread state and not to the caller.
 */
#include "platform/mfc/afx_menu.h"

#include "platform/mfc/afx_state.h"

IMPLEMENT_DYNAMIC(CMenu, CObject)

CMenu::~CMenu() { DestroyMenu(); }

CMenu* CMenu::FromHandle(HMENU menu) {
  if (menu == nullptr) return nullptr;
  // operator[] adds an empty slot for a handle not yet in the map, filled below; later calls get
  // the same CMenu while the slot remains.
  auto& slot = platform::mfc::threadState().temporaryMenus[menu];
  if (slot == nullptr) {
    slot = std::make_unique<CMenu>();
    slot->m_hMenu = menu;
  }
  return slot.get();
}

BOOL CMenu::Attach(HMENU menu) {
  // Null is refused too, so CreatePopupMenu and CreateMenu answer FALSE when the system gives no
  // handle.
  if (menu == nullptr || m_hMenu != nullptr) return FALSE;
  m_hMenu = menu;
  return TRUE;
}

HMENU CMenu::Detach() {
  const HMENU menu = m_hMenu;
  m_hMenu = nullptr;
  return menu;
}

BOOL CMenu::CreatePopupMenu() { return Attach(::CreatePopupMenu()); }
BOOL CMenu::CreateMenu() { return Attach(::CreateMenu()); }
BOOL CMenu::DestroyMenu() {
  if (m_hMenu == nullptr) return FALSE;
  // Detach clears m_hMenu first, so a later call, such as the destructor's, returns FALSE instead
  // of destroying the handle again.
  return ::DestroyMenu(Detach());
}
BOOL CMenu::AppendMenu(UINT flags, UINT_PTR item, LPCWSTR text) { return ::AppendMenuW(m_hMenu, flags, item, text); }
BOOL CMenu::InsertMenu(UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
  return ::InsertMenuW(m_hMenu, position, flags, item, text);
}
BOOL CMenu::RemoveMenu(UINT position, UINT flags) { return ::RemoveMenu(m_hMenu, position, flags); }
BOOL CMenu::DeleteMenu(UINT position, UINT flags) { return ::DeleteMenu(m_hMenu, position, flags); }
UINT CMenu::EnableMenuItem(UINT item, UINT enable) { return ::EnableMenuItem(m_hMenu, item, enable); }
UINT CMenu::CheckMenuItem(UINT item, UINT check) { return static_cast<UINT>(::CheckMenuItem(m_hMenu, item, check)); }
UINT CMenu::GetMenuItemCount() const { return static_cast<UINT>(::GetMenuItemCount(m_hMenu)); }
UINT CMenu::GetMenuItemID(int position) const { return ::GetMenuItemID(m_hMenu, position); }
UINT CMenu::GetMenuState(UINT item, UINT flags) const { return ::GetMenuState(m_hMenu, item, flags); }
int CMenu::GetMenuString(UINT item, CString& text, UINT flags) const {
  // This call only measures, without the terminator: "Save" gives 4, and the second call is told 5
  // so that the final zero fits.
  const int length = ::GetMenuStringW(m_hMenu, item, nullptr, 0, flags);
  LPWSTR buffer = text.GetBufferSetLength(length);
  const int copied = ::GetMenuStringW(m_hMenu, item, buffer, length + 1, flags);
  text.ReleaseBuffer(copied);
  return copied;
}
CMenu* CMenu::GetSubMenu(int position) const { return FromHandle(::GetSubMenu(m_hMenu, position)); }
BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT ignored) {
  return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner != nullptr ? owner->m_hWnd : nullptr, ignored);
}
