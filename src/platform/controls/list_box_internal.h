#pragma once
// The list box's record and the parts of it that its source files share: item layout,
// selection, notifications and painting. The drop-down list of a combo box is a list box that
// reports to its combo box instead of its parent.

#include <string>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/controls/system_procedures.h"

namespace platform::controls {

// Private messages between a combo box and its drop-down list.
constexpr UINT kComboListChosen = WM_USER + 0x7F01;  // wParam: item index (the user picked it)
constexpr UINT kComboListCancel = WM_USER + 0x7F02;  // the list was dismissed without a choice

constexpr int kDefaultColumnWidth = 100;
constexpr int kItemTextIndent = 2;

struct ListItem {
  std::u16string text;
  ULONG_PTR data = 0;
  bool selected = false;
  int height = 0;  // owner-drawn lists of variable height
};

struct ListBoxState {
  HFONT font = nullptr;
  std::vector<ListItem> items;
  int selection = -1;  // single-selection lists
  int caret = -1;      // the item with the focus rectangle
  int anchor = -1;     // start of a shift-extended selection
  int top = 0;
  int itemHeight = 0;  // 0: not measured yet
  bool measured = false;
  int columnWidth = kDefaultColumnWidth;
  bool tracking = false;     // the left button is held on the list
  int selectionAtPress = -1; // single selection when the button went down
  bool changedWhileTracking = false;
  HWND combo = nullptr;  // set for a combo box's drop-down list
  bool verticalBar = false;  // made with WS_VSCROLL (the style itself goes while the bar is hidden)
};

enum class SelectionMode { Single, Multiple, Extended, None };

SelectionMode selectionMode(DWORD style);
bool hasStrings(DWORD style);
bool isOwnerDrawn(DWORD style);
int itemCount(const ListBoxState& s);
bool validIndex(const ListBoxState& s, WPARAM index);
int fixedItemHeight(HWND window, ListBoxState& s);
int heightOf(HWND window, ListBoxState& s, int index);
// Rectangle of an item in client coordinates (items above the top index get negative tops).
RECT itemRect(HWND window, ListBoxState& s, int index);
// The item under a client point: its index and whether the point lies outside every item.
int itemFromPoint(HWND window, ListBoxState& s, POINT point, bool& outside);
// Rows that fit in the client area (at least 1).
int visibleRows(HWND window, ListBoxState& s);
void ensureVisible(HWND window, ListBoxState& s, int index);

// The vertical scroll bar: the highest top index (the last items fill the list), the bar set
// from the items and the top index, scrolling to a top index (clamped), and WM_VSCROLL.
int lastTop(HWND window, ListBoxState& s);
void updateScrollBar(HWND window, ListBoxState& s);
void scrollTo(HWND window, ListBoxState& s, int top);
void listVerticalScroll(HWND window, ListBoxState& s, WPARAM wParam);

// Selection changes as the user makes them; they repaint what changed. Return whether the
// selection changed.
bool selectOnly(HWND window, ListBoxState& s, int index);
bool toggle(HWND window, ListBoxState& s, int index);
bool selectRange(HWND window, ListBoxState& s, int from, int to);
void setCaret(HWND window, ListBoxState& s, int index);
// LBN_* to the parent (LBS_NOTIFY), not for a combo box's list.
void notifyList(HWND window, WORD code);
// Repaints items: owner-drawn lists get WM_DRAWITEM with the action at once, others are
// invalidated.
void redrawItem(HWND window, ListBoxState& s, int index, UINT action);

void paintList(HWND window, ListBoxState& s, HDC dc, const RECT& client);

// Mouse and keyboard input.
void listMouseDown(HWND window, ListBoxState& s, LPARAM lParam, bool doubleClick);
void listMouseMove(HWND window, ListBoxState& s, LPARAM lParam);
void listMouseUp(HWND window, ListBoxState& s, LPARAM lParam);
void listKeyDown(HWND window, ListBoxState& s, WPARAM key);
void listCharacter(HWND window, ListBoxState& s, WCHAR character);

}  // namespace platform::controls
