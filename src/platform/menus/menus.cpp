// Menu objects and their items.
#include "platform/menus/menus.h"

#include <algorithm>
#include <memory>

#include "platform/handle_table.h"
#include "platform/menus/menu_internal.h"

namespace platform::detail {

// The one table behind every menu call, built at first use so that it is ready whenever the first
// menu is created.
HandleTable<MenuObject>& menuTable() {
  static HandleTable<MenuObject> table(HandleKind::Menu);
  return table;
}

// The shared pointer keeps the menu object alive for the caller even if its handle is erased in
// the meantime.
std::shared_ptr<MenuObject> findMenu(HMENU menu) {
  auto m = menuTable().find(handleValue(menu));
  if (m == nullptr) SetLastError(ERROR_INVALID_MENU_HANDLE);
  return m;
}

// The result points into the item vector, so it is void after an insertion or removal. A command
// search sees this menu alone, skips submenus and separators and takes the first of several equal
// ids. `position` is written only on a hit.
MenuItem* findItem(MenuObject& menu, UINT item, UINT flags, std::size_t* position) {
  if (flags & MF_BYPOSITION) {
    if (item >= menu.items.size()) return nullptr;
    if (position != nullptr) *position = item;
    return &menu.items[item];
  }
  for (std::size_t i = 0; i < menu.items.size(); ++i) {
    MenuItem& candidate = menu.items[i];
    if (!(candidate.flags & MF_POPUP) && !(candidate.flags & MF_SEPARATOR) && candidate.id == item) {
      if (position != nullptr) *position = i;
      return &candidate;
    }
  }
  return nullptr;
}

// By command: the item anywhere in the tree (depth first), with the menu that holds it.
MenuItem* findItemDeep(HMENU menu, UINT item, UINT flags, std::shared_ptr<MenuObject>& holder, int depth) {
  holder = menuTable().find(handleValue(menu));
  // The root has depth 0. The limit ends the search when menus contain one another in a loop.
  if (holder == nullptr || depth > kMaxMenuDepth) return nullptr;
  if (MenuItem* found = findItem(*holder, item, flags, nullptr)) return found;
  // A position counts within the given menu, so it is not looked for in submenus.
  if (flags & MF_BYPOSITION) return nullptr;
  for (const MenuItem& candidate : holder->items) {
    if (!(candidate.flags & MF_POPUP)) continue;
    // Kept apart from `holder`, which keeps the list being walked alive. On a hit `holder` changes
    // to the inner menu, because the returned pointer lies in that menu's items.
    std::shared_ptr<MenuObject> inner;
    if (MenuItem* found = findItemDeep(candidate.popup, item, flags, inner, depth + 1)) {
      holder = inner;
      return found;
    }
  }
  return nullptr;
}

}  // namespace platform::detail

using namespace platform;
using namespace platform::detail;

namespace {

// An insertion that yields 0 becomes a null handle with the last error set.
HMENU newMenu(bool popup) {
  auto m = std::make_shared<MenuObject>();
  m->popup = popup;
  const UINT_PTR value = menuTable().insert(m);
  if (value == 0) SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  return handleFromValue<HMENU>(value);
}

bool makeItem(UINT flags, UINT_PTR item, LPCWSTR text, MenuItem& out) {
  // These bits tell how a call is to be read and are no state of the item, so they are not stored.
  out.flags = flags & ~(MF_BYPOSITION | MF_APPEND | MF_CHANGE);
  // `item` carries either the handle of a submenu, which must be alive, or a command id cut to 32
  // bits.
  if (flags & MF_POPUP) {
    out.popup = reinterpret_cast<HMENU>(item);
    if (menuTable().find(item) == nullptr) {
      SetLastError(ERROR_INVALID_MENU_HANDLE);
      return false;
    }
  } else {
    out.id = static_cast<UINT>(item);
  }
  // For bitmap and owner-drawn items the text argument need not point to a string, so it must not
  // be read as one. Other text is copied, and the caller may free its own.
  if (!(flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) && text != nullptr) {
    for (const WCHAR* p = text; *p != 0; ++p) out.text.push_back(*p);
  }
  return true;
}

// The handle is erased before the submenus are visited. A menu met again through a loop or a
// second parent is then no longer found, and the recursion stops there; `m` keeps the item list
// valid meanwhile.
void destroyTree(HMENU menu, int depth) {
  auto m = menuTable().erase(handleValue(menu));
  if (m == nullptr || depth > kMaxMenuDepth) return;
  for (const MenuItem& item : m->items) {
    if (item.flags & MF_POPUP) destroyTree(item.popup, depth + 1);
  }
}

}  // namespace

HMENU CreatePopupMenu() { return newMenu(true); }

HMENU CreateMenu() { return newMenu(false); }

BOOL DestroyMenu(HMENU menu) {
  // Checked here because destroyTree passes over dead handles silently and could not report the
  // failure.
  if (menuTable().find(handleValue(menu)) == nullptr) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  destroyTree(menu, 0);
  return TRUE;
}

BOOL IsMenu(HMENU menu) { return menuTable().contains(handleValue(menu)) ? TRUE : FALSE; }

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR item, LPCWSTR text) {
  auto m = findMenu(menu);
  if (m == nullptr) return FALSE;
  MenuItem record;
  if (m->items.size() >= kMaxMenuItems || !makeItem(flags, item, text, record)) return FALSE;
  // Refuses a menu as its own submenu. The record is still local at this point, so the menu is
  // unchanged.
  if ((flags & MF_POPUP) && record.popup == menu) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  m->items.push_back(std::move(record));
  return TRUE;
}

BOOL InsertMenuW(HMENU menu, UINT position, UINT flags, UINT_PTR item, LPCWSTR text) {
  auto m = findMenu(menu);
  if (m == nullptr) return FALSE;
  MenuItem record;
  if (m->items.size() >= kMaxMenuItems || !makeItem(flags, item, text, record)) return FALSE;
  // By position, a value past the end, such as 0xFFFFFFFF, appends. By command, the new item goes
  // before the one with that id: with ids 10 and 20, position 20 gives index 1, between them. An
  // unknown id appends as well.
  std::size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    at = std::min<std::size_t>(position, m->items.size());
  } else if (findItem(*m, position, MF_BYCOMMAND, &at) == nullptr) {
    at = m->items.size();
  }
  m->items.insert(m->items.begin() + static_cast<std::ptrdiff_t>(at), std::move(record));
  return TRUE;
}

// Detaches a submenu without destroying it, so its handle stays usable, unlike in DeleteMenu. A
// submenu can be reached by position only, as findItem skips it in a command search.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
  auto m = findMenu(menu);
  std::size_t at = 0;
  if (m == nullptr || findItem(*m, position, flags, &at) == nullptr) return FALSE;
  m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(at));
  return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
  auto m = findMenu(menu);
  std::size_t at = 0;
  MenuItem* item = m != nullptr ? findItem(*m, position, flags, &at) : nullptr;
  if (item == nullptr) return FALSE;
  // Copied before the erase, which invalidates `item`.
  const HMENU popup = (item->flags & MF_POPUP) ? item->popup : nullptr;
  m->items.erase(m->items.begin() + static_cast<std::ptrdiff_t>(at));
  if (popup != nullptr) destroyTree(popup, 0);
  return TRUE;
}

// Replaces just the grayed and disabled bits and returns their former values: passing 0 for a
// grayed item enables it and returns MF_GRAYED. A missing item gives -1, which these bits cannot
// form.
UINT EnableMenuItem(HMENU menu, UINT item, UINT enable) {
  std::shared_ptr<MenuObject> holder;
  MenuItem* found = findItemDeep(menu, item, enable & MF_BYPOSITION, holder, 0);
  if (found == nullptr) return static_cast<UINT>(-1);
  const UINT previous = found->flags & (MF_GRAYED | MF_DISABLED);
  found->flags = (found->flags & ~(MF_GRAYED | MF_DISABLED)) | (enable & (MF_GRAYED | MF_DISABLED));
  return previous;
}

DWORD CheckMenuItem(HMENU menu, UINT item, UINT check) {
  std::shared_ptr<MenuObject> holder;
  MenuItem* found = findItemDeep(menu, item, check & MF_BYPOSITION, holder, 0);
  if (found == nullptr) return static_cast<DWORD>(-1);
  const DWORD previous = found->flags & MF_CHECKED;
  found->flags = (found->flags & ~MF_CHECKED) | (check & MF_CHECKED);
  return previous;
}

int GetMenuItemCount(HMENU menu) {
  auto m = findMenu(menu);
  return m != nullptr ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU menu, int position) {
  auto m = findMenu(menu);
  if (m == nullptr || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return static_cast<UINT>(-1);
  const MenuItem& item = m->items[static_cast<std::size_t>(position)];
  // A submenu has no command id and answers -1, like a position out of range.
  return (item.flags & MF_POPUP) ? static_cast<UINT>(-1) : item.id;
}

HMENU GetSubMenu(HMENU menu, int position) {
  auto m = findMenu(menu);
  if (m == nullptr || position < 0 || static_cast<std::size_t>(position) >= m->items.size()) return nullptr;
  const MenuItem& item = m->items[static_cast<std::size_t>(position)];
  // The item keeps its handle when the submenu is destroyed separately, so the handle is tested
  // before it is given out.
  return (item.flags & MF_POPUP) && IsMenu(item.popup) ? item.popup : nullptr;
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
  std::shared_ptr<MenuObject> holder;
  MenuItem* found = findItemDeep(menu, item, flags & MF_BYPOSITION, holder, 0);
  if (found == nullptr) return static_cast<UINT>(-1);
  // For a submenu the item count sits above the low flag byte: three items give 0x300 plus the
  // flags. A destroyed submenu counts as 0.
  if (found->flags & MF_POPUP) {
    auto inner = menuTable().find(handleValue(found->popup));
    const UINT count = inner != nullptr ? static_cast<UINT>(inner->items.size()) : 0;
    return (count << 8) | (found->flags & 0xFFu);
  }
  return found->flags & 0xFFFFu;
}

int GetMenuStringW(HMENU menu, UINT item, LPWSTR buffer, int size, UINT flags) {
  std::shared_ptr<MenuObject> holder;
  MenuItem* found = findItemDeep(menu, item, flags & MF_BYPOSITION, holder, 0);
  if (found == nullptr) return 0;
  // Without a usable buffer the call returns the full length, not counting the terminator.
  if (buffer == nullptr || size <= 0) return static_cast<int>(found->text.size());
  // One place is kept for the terminator: "Open" with size 3 stores "Op" and returns 2.
  const std::size_t n = std::min(found->text.size(), static_cast<std::size_t>(size - 1));
  std::copy_n(found->text.begin(), n, buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

namespace platform {

std::size_t liveMenuCount() { return menuTable().size(); }

}  // namespace platform
