#pragma once
// Inner records of the menus, shared by their source files.

#include <memory>
#include <string>
#include <vector>

#include "platform/handle_table.h"
#include "platform/menus/menus.h"

namespace platform::detail {

// Limits that keep a menu tree of any origin finite.
constexpr std::size_t kMaxMenuItems = 4096;
constexpr int kMaxMenuDepth = 16;

struct MenuItem {
  UINT flags = 0;
  UINT id = 0;
  HMENU popup = nullptr;
  std::u16string text;
};

struct MenuObject {
  bool popup = true;
  std::vector<MenuItem> items;
};

HandleTable<MenuObject>& menuTable();
// The menu of a live handle; null with ERROR_INVALID_MENU_HANDLE.
std::shared_ptr<MenuObject> findMenu(HMENU menu);
MenuItem* findItem(MenuObject& menu, UINT item, UINT flags, std::size_t* position);
MenuItem* findItemDeep(HMENU menu, UINT item, UINT flags, std::shared_ptr<MenuObject>& holder, int depth);

}  // namespace platform::detail
