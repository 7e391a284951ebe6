/*
 * Declares a class that pairs one menu handle with the calls that act on it. An object starts
 * empty, gets its handle from a create call or Attach, and gives it up through Detach or
 * DestroyMenu.
 */
#pragma once
// CMenu: a menu handle with MFC's operations; the menu is destroyed with the object unless
// detached.

#include "platform/menus/menus.h"
#include "platform/mfc/afx_object.h"
#include "platform/mfc/afx_string.h"

class CWnd;

class CMenu : public CObject {
  DECLARE_DYNAMIC(CMenu)

 public:
  HMENU m_hMenu = nullptr;

  CMenu() = default;
  ~CMenu() override;

  // The result belongs to the thread's temporaryMenus map, so callers must not delete it; a null
  // handle gives null.
  static CMenu* FromHandle(HMENU menu);
  BOOL Attach(HMENU menu);
  // After this the caller has to destroy the returned menu.
  HMENU Detach();
  HMENU GetSafeHmenu() const { return m_hMenu; }
  operator HMENU() const { return m_hMenu; }  // NOLINT: implicit, as MFC

  BOOL CreatePopupMenu();
  BOOL CreateMenu();
  BOOL DestroyMenu();
  BOOL AppendMenu(UINT flags, UINT_PTR item = 0, LPCWSTR text = nullptr);
  BOOL InsertMenu(UINT position, UINT flags, UINT_PTR item = 0, LPCWSTR text = nullptr);
  BOOL RemoveMenu(UINT position, UINT flags);
  BOOL DeleteMenu(UINT position, UINT flags);
  UINT EnableMenuItem(UINT item, UINT enable);
  UINT CheckMenuItem(UINT item, UINT check);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  CMenu* GetSubMenu(int position) const;
  // See TrackPopupMenu (platform/menus/menus.h).
  BOOL TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, LPCRECT ignored = nullptr);
};
