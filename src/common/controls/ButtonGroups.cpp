/*
 * Maps group names to heap-allocated arrays of window handles, which the map owns as untyped
 * pointers. GroupMembership sits on top and remembers one button's name and handle, so that
 * joining a group first leaves the previous one.
 */
#include "common/controls/ButtonGroups.h"

void ButtonGroups::join(LPCWSTR name, HWND window) {
  void* value = nullptr;
  CPtrArray* group = nullptr;
  if (m_groups.Lookup(name, value)) {
    group = static_cast<CPtrArray*>(value);
  } else {
    group = new CPtrArray;
    m_groups.SetAt(name, group);
  }
  // A handle is held once per group, so a single leave is enough to remove it.
  for (INT_PTR i = 0; i < group->GetSize(); ++i) {
    if (group->GetAt(i) == window) return;
  }
  group->Add(window);
}

bool ButtonGroups::leave(LPCWSTR name, HWND window) {
  void* value = nullptr;
  if (!m_groups.Lookup(name, value)) return false;
  auto* group = static_cast<CPtrArray*>(value);
  for (INT_PTR i = 0; i < group->GetSize(); ++i) {
    if (group->GetAt(i) == window) {
      // The array stays in the map even when it is now empty, so exists() remains true until
      // clear().
      group->RemoveAt(i);
      return true;
    }
  }
  return false;
}

std::vector<HWND> ButtonGroups::members(LPCWSTR name) const {
  std::vector<HWND> out;
  void* value = nullptr;
  if (!m_groups.Lookup(name, value)) return out;
  const auto* group = static_cast<const CPtrArray*>(value);
  for (INT_PTR i = 0; i < group->GetSize(); ++i) {
    const auto window = static_cast<HWND>(group->GetAt(i));
    // Dead handles are skipped but stay in the group until leave() or clear().
    if (IsWindow(window)) out.push_back(window);
  }
  return out;
}

bool ButtonGroups::exists(LPCWSTR name) const {
  void* value = nullptr;
  return m_groups.Lookup(name, value) != FALSE;
}

void ButtonGroups::clear() {
  POSITION position = m_groups.GetStartPosition();
  while (position != nullptr) {
    CString key;
    void* value = nullptr;
    m_groups.GetNextAssoc(position, key, value);
    // RemoveAll drops only the pointers, so the arrays are deleted first.
    delete static_cast<CPtrArray*>(value);
  }
  m_groups.RemoveAll();
}

bool GroupMembership::join(const CString& name, HWND window) {
  // An empty name returns before leave(), so the current membership is kept.
  if (name.IsEmpty()) return false;
  leave();
  m_name = name;
  if (window != nullptr) {
    m_groups.join(m_name, window);
    m_window = window;
  }
  return true;
}

bool GroupMembership::leave() {
  // Uses the stored handle, so no live window is needed. With a name but no window, nothing was
  // joined and the result is false.
  const bool member = !m_name.IsEmpty() && m_window != nullptr && m_groups.leave(m_name, m_window);
  m_name.Empty();
  m_window = nullptr;
  return member;
}
