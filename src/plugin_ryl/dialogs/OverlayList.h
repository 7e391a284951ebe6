#pragma once
// OverlayList: the overlays of one geometry kind that a settings page lists (crowd fields,
// masks): their ids in ascending order as the task-geometry editor reports them, and the list
// box that shows one translated entry per id.

#include <array>

class CColoredButton;
class CColoredListBox;
class CWnd;
class SettingsUiIfc;

class OverlayList {
 public:
  static constexpr int kMaxIds = 16;

  // `entryText` is the English entry with one %d for the id, translated in "Task_Wizard".
  OverlayList(int kind, int capacity, const char16_t* entryText);

  // Takes the editor's ids and refills the list box; false, changing nothing, when they are the
  // ones listed already.
  bool refresh(const SettingsUiIfc& ui, CColoredListBox& list);
  int kind() const { return m_kind; }
  int capacity() const { return m_capacity; }
  int count() const { return m_count; }
  // Add enabled while there is room for another, Remove while one is listed.
  void enableButtons(CWnd& add, CWnd& remove) const;
  // The list and its two buttons in the colour scheme's text-box, selection, error and group-box
  // colours.
  static void colour(CColoredListBox& list, CColoredButton& add, CColoredButton& remove);

  // The id at a list position, 0 outside the list.
  int id(int position) const;
  // The list position of an id, -1 when it is not listed.
  int positionOf(int id) const;

 private:
  int m_kind;
  int m_capacity;
  const char16_t* m_entryText;
  std::array<int, kMaxIds> m_ids{};
  int m_count = 0;
};
