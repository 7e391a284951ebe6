#pragma once
// Named groups of buttons, in which the owner keeps at most one button on: a map from group name
// to the window handles of its members. ColorButton and CIconButton each keep one, freed when the
// last button of the class goes.

#include <vector>

#include "platform/mfc/afx_collections.h"
#include "platform/mfc/afx_wnd.h"

class ButtonGroups {
 public:
  ButtonGroups() = default;
  ~ButtonGroups() { clear(); }
  ButtonGroups(const ButtonGroups&) = delete;
  ButtonGroups& operator=(const ButtonGroups&) = delete;

  // Adds the window to the group (made when new) unless it is a member already.
  void join(LPCWSTR name, HWND window);
  // Removes the window from the group; false when it was no member.
  bool leave(LPCWSTR name, HWND window);
  // The members of a group that are still windows; none for an unknown group.
  std::vector<HWND> members(LPCWSTR name) const;
  bool exists(LPCWSTR name) const;
  // Deletes every group.
  void clear();

  // Counting the live buttons that share the groups: the last one clears them.
  void addButton() { ++m_buttons; }
  void removeButton() {
    if (--m_buttons == 0) clear();
  }

 private:
  CMapStringToPtr m_groups;  // name -> CPtrArray* of window handles
  int m_buttons = 0;
};

// One button's place in a ButtonGroups: the group's name and the handle the group holds for it
// (kept, so that the button can leave also once its window is gone).
class GroupMembership {
 public:
  explicit GroupMembership(ButtonGroups& groups) : m_groups(groups) {}

  // False for an empty name; otherwise leaves the current group, takes the name and adds the
  // window (when there is one) to that group.
  bool join(const CString& name, HWND window);
  // True when the button was a member; the name is emptied either way.
  bool leave();
  const CString& name() const { return m_name; }
  // The other members of the group that are buttons of class T.
  template <class T>
  std::vector<T*> others(HWND self) const {
    std::vector<T*> out;
    if (m_name.IsEmpty()) return out;
    for (const HWND member : m_groups.members(m_name)) {
      if (member == self) continue;
      if (auto* button = dynamic_cast<T*>(CWnd::FromHandlePermanent(member))) out.push_back(button);
    }
    return out;
  }

 private:
  ButtonGroups& m_groups;
  CString m_name;
  HWND m_window = nullptr;
};
