/*
 * Finds and calls the handler for a command or notification. OnCmdMsg splits the packed code into
 * message and notification code, then AfxFindMessageEntry searches the maps from the object's own
 * class up to CCmdTarget's empty one.
 */
#include "platform/mfc/afx_cmdtarget.h"

IMPLEMENT_DYNAMIC(CCmdTarget, CObject)

const AFX_MSGMAP_ENTRY* AfxFindMessageEntry(const AFX_MSGMAP* map, UINT message, UINT code, UINT id) {
  // Derived maps come first, so a derived entry hides a matching base entry.
  for (; map != nullptr; map = map->pfnGetBaseMap != nullptr ? map->pfnGetBaseMap() : nullptr) {
    // An entry with a null pfn ends the table.
    for (const AFX_MSGMAP_ENTRY* e = map->lpEntries; e != nullptr && e->pfn != nullptr; ++e) {
      // The ID range includes both ends; a single-ID entry needs nLastID equal to nID.
      if (e->nMessage == message && e->nCode == code && id >= e->nID && id <= e->nLastID) return e;
    }
  }
  return nullptr;
}

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

BOOL CCmdTarget::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO*) {
  // For example, 0x004EFFFE splits into WM_NOTIFY (0x004E) and code 0xFFFE, the low word of -2.
  const auto kind = static_cast<UINT>((static_cast<DWORD>(nCode) >> 16) & 0xFFFFu);
  const auto code = static_cast<UINT>(static_cast<DWORD>(nCode) & 0xFFFFu);
  UINT message = WM_COMMAND;
  UINT id = nID;
  if (kind == WM_NOTIFY || kind == WM_REFLECT_BASE + WM_NOTIFY || kind == WM_REFLECT_BASE + WM_COMMAND) {
    message = kind;
    // Reflected messages are matched with ID 0, so their map entries must cover 0.
    if (kind != WM_NOTIFY) id = 0;
  }
  const AFX_MSGMAP_ENTRY* entry = AfxFindMessageEntry(GetMessageMap(), message, code, id);
  if (entry == nullptr) return FALSE;
  auto* notify = static_cast<AFX_NOTIFY*>(pExtra);
  LRESULT ignored = 0;
  // Handlers get a valid result pointer even when the caller supplied none.
  LRESULT* result = notify != nullptr && notify->pResult != nullptr ? notify->pResult : &ignored;
  const LPARAM lParam = notify != nullptr ? reinterpret_cast<LPARAM>(notify->pNMHDR) : 0;
  return entry->pfn(this, 0, lParam, result) ? TRUE : FALSE;
}
