#pragma once
// Menus behind checked handles, and TrackPopupMenu as a scriptable fake: a test (or a host)
// queues what the user picks (an item by command id or by text, or a cancel); the fake records
// the whole menu tree as it was when shown, then returns the command (TPM_RETURNCMD) or posts
// WM_COMMAND to the owner and returns. An unanswered menu closes at once, as a cancel.

#include <string>
#include <vector>

#include "platform/window.h"

constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_DEFAULT = 0x1000;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;
constexpr UINT TPM_TOPALIGN = 0x0000;
constexpr UINT TPM_VCENTERALIGN = 0x0010;
constexpr UINT TPM_BOTTOMALIGN = 0x0020;
constexpr UINT TPM_NONOTIFY = 0x0080;
constexpr UINT TPM_RETURNCMD = 0x0100;

struct TPMPARAMS {
  UINT cbSize;
  RECT rcExclude;
};

HMENU CreatePopupMenu();
HMENU CreateMenu();
// Destroys the menu and its submenus.
BOOL DestroyMenu(HMENU menu);
BOOL IsMenu(HMENU menu);
// `item` is the command id, or the submenu (HMENU) with MF_POPUP; `text` is ignored for a
// separator.
BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text);
BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text);
// Takes an item out; DeleteMenu also destroys the submenu of a popup item.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);
// The previous state (MF_GRAYED / MF_DISABLED bits, or MF_CHECKED), -1 for an item not found.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable);
DWORD CheckMenuItem(HMENU menu, UINT item, UINT check);
int GetMenuItemCount(HMENU menu);
// -1 for a popup item or a position out of range.
UINT GetMenuItemID(HMENU menu, int position);
HMENU GetSubMenu(HMENU menu, int position);
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags);
// Without TPM_RETURNCMD: nonzero when an item was picked (its WM_COMMAND is posted to the
// owner), 0 otherwise. With TPM_RETURNCMD: the picked command, 0 for none; nothing is posted.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored);
BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params);

namespace platform {

struct MenuChoice {
  enum class Kind { Id, Text, Cancel };
  Kind kind = Kind::Cancel;
  UINT id = 0;
  std::u16string text;  // compared with the item's text without its '&' marks

  static MenuChoice byId(UINT id) { return MenuChoice{Kind::Id, id, {}}; }
  static MenuChoice byText(std::u16string text) { return MenuChoice{Kind::Text, 0, std::move(text)}; }
  static MenuChoice cancel() { return MenuChoice{}; }
};

struct MenuItemRecord {
  UINT flags = 0;
  UINT id = 0;
  std::u16string text;
  std::vector<MenuItemRecord> popup;
};

struct MenuRequest {
  HMENU menu = nullptr;
  HWND owner = nullptr;
  UINT flags = 0;
  POINT at{};
  std::vector<MenuItemRecord> items;
  bool answered = false;  // a choice was queued (a cancel counts)
  UINT chosen = 0;        // the command picked; 0 for none (cancel, no answer, a grey item)
};

// Per process; the oldest queued choice answers the next TrackPopupMenu. A choice that names
// no enabled command item of the menu tree closes the menu without a command.
void queueMenuChoice(MenuChoice choice);
std::vector<MenuRequest> menuRequests();
// Empties the queue and the record; returns the number of choices left unused.
std::size_t resetMenuFake();
std::size_t liveMenuCount();

}  // namespace platform
