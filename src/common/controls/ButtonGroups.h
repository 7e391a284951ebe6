#pragma once
// Named groups of buttons, in which the owner keeps at most one button on: a map from group name
// to the window handles of its members. ColorButton and CIconButton each keep one, freed when the
// last button of the class goes.

#include <vector>

#include "platform/mfc/afx_collections.h"
#include "platform/window.h"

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
