// TrackPopupMenu as a scriptable fake: queued choices, recorded menu trees.
#include <deque>
#include <mutex>

#include "platform/menus/menu_internal.h"

namespace platform {

namespace {

// Shared by every thread of the process: `mutex` guards both the queue and the record, and each
// function that touches them takes it first.
struct MenuFake {
  std::mutex mutex;
  std::deque<MenuChoice> choices;
  std::vector<MenuRequest> requests;
};

MenuFake& fake() {
  static MenuFake instance;
  return instance;
}

// Drops the '&' that marks an access key and turns a doubled one into a plain '&': "Save && E&xit"
// becomes "Save & Exit". A lone '&' at the very end has nothing to mark and is kept.
std::u16string withoutMarks(const std::u16string& text) {
  std::u16string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'&' && i + 1 < text.size()) {
      ++i;
      if (text[i] != u'&') {
        out.push_back(text[i]);
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// Copies the menu depth first, so the record stays as it was even if the menu is changed or
// destroyed later. The depth limit ends the recursion for a menu that contains itself; a handle
// not in the table gives an empty list.
std::vector<MenuItemRecord> recordTree(HMENU menu, int depth) {
  std::vector<MenuItemRecord> out;
  auto m = detail::menuTable().find(handleValue(menu));
  if (m == nullptr || depth > detail::kMaxMenuDepth) return out;
  for (const detail::MenuItem& item : m->items) {
    MenuItemRecord r;
    r.flags = item.flags;
    r.id = item.id;
    r.text = item.text;
    if (item.flags & MF_POPUP) r.popup = recordTree(item.popup, depth + 1);
    out.push_back(std::move(r));
  }
  return out;
}

bool selectable(const MenuItemRecord& item) {
  return !(item.flags & (MF_POPUP | MF_SEPARATOR | MF_GRAYED | MF_DISABLED));
}

// The command the choice names among the enabled command items; 0 for none.
UINT resolve(const std::vector<MenuItemRecord>& items, const MenuChoice& choice) {
  for (const MenuItemRecord& item : items) {
    // A popup whose recorded tree is empty goes on to the name test below, where `selectable`
    // refuses it because of MF_POPUP.
    if (!item.popup.empty()) {
      if (UINT found = resolve(item.popup, choice)) return found;
      continue;
    }
    const bool named = choice.kind == MenuChoice::Kind::Id ? item.id == choice.id
                       : choice.kind == MenuChoice::Kind::Text ? withoutMarks(item.text) == withoutMarks(choice.text)
                                                              : false;
    // The first match ends the search of this list, even when it is grey and so gives 0; a later
    // item with the same id or text is not tried.
    if (named) return selectable(item) ? item.id : 0;
  }
  return 0;
}

}  // namespace

void queueMenuChoice(MenuChoice choice) {
  std::lock_guard<std::mutex> lock(fake().mutex);
  fake().choices.push_back(std::move(choice));
}

std::vector<MenuRequest> menuRequests() {
  std::lock_guard<std::mutex> lock(fake().mutex);
  return fake().requests;
}

std::size_t resetMenuFake() {
  std::lock_guard<std::mutex> lock(fake().mutex);
  const std::size_t left = fake().choices.size();
  fake().choices.clear();
  fake().requests.clear();
  return left;
}

}  // namespace platform

using namespace platform;

BOOL TrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner, const TPMPARAMS* params) {
  (void)params;
  if (!IsMenu(menu)) {
    SetLastError(ERROR_INVALID_MENU_HANDLE);
    return FALSE;
  }
  if (!IsWindow(owner)) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  MenuRequest request;
  request.menu = menu;
  request.owner = owner;
  request.flags = flags;
  request.at = POINT{x, y};
  // Recorded before the lock is taken, and `resolve` then works on this copy, so the menu table is
  // not used while the fake's mutex is held.
  request.items = recordTree(menu, 0);
  {
    std::lock_guard<std::mutex> lock(fake().mutex);
    if (!fake().choices.empty()) {
      request.answered = true;
      request.chosen = resolve(request.items, fake().choices.front());
      // The choice is used up even when it resolved to 0, so one that names nothing does not stay
      // to answer the next menu.
      fake().choices.pop_front();
    }
    fake().requests.push_back(request);
  }
  // From here on the lock is released, so posting the command does not hold up other users of the
  // fake.
  if (flags & TPM_RETURNCMD) return static_cast<BOOL>(request.chosen);
  if (request.chosen == 0) return FALSE;
  PostMessageW(owner, WM_COMMAND, MAKEWPARAM(request.chosen, 0), 0);
  return TRUE;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* ignored) {
  (void)reserved;
  (void)ignored;
  return TrackPopupMenuEx(menu, flags, x, y, owner, nullptr);
}
