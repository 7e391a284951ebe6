#pragma once
// CListBoxCH: an owner-drawn list box of named items, each an icon and a one-line name on rows
// of alternating colour, that tells its parent about every change of selection, moves the
// selection with the arrow keys and can rename an item in place through an embedded CEditHelper.
// The window comes from a dialog template with the styles owner-draw fixed and
// want-keyboard-input.

#include "common/controls/EditHelper.h"
#include "platform/mfc/afx_collections.h"
#include "platform/mfc/afx_controls.h"

// The selection changed: wParam the new row, lParam the previous one.
constexpr UINT WM_LISTBOXCH_SELCHANGE = WM_APP + 0x69;  // 0x8069
// An item's name changed (only with LBS_NOTIFY): wParam the row, lParam the new name (WCHAR*).
constexpr UINT WM_LISTBOXCH_NAMECHANGED = WM_APP + 0x840;  // 0x8840

constexpr int kMaxItemName = 255;

// One item of the list box, owned by it.
struct CExtItem {
  WCHAR m_szItemName[kMaxItemName + 1] = {};
  HICON icon = nullptr;  // not owned
};

class CListBoxCH : public CListBox {
 public:
  static constexpr int kRowWidth = 100;
  static constexpr int kRowHeight = 40;

  CListBoxCH();
  ~CListBoxCH() override;

  // Appends an item (the name cut to 255 characters) on a new row.
  void AddItem(const WCHAR* name, HICON icon);
  // Deletes every item, drops an open edit; afterwards nothing is selected.
  void ResetContent();
  int SetCurSel(int row);
  // The list box's own idea of the selection: the row last selected through it.
  int GetCurSel() const { return m_currentSelection; }
  void SetItemSeparators(BOOL on) { m_separators = on; }
  void EnableRename(BOOL allowed) { m_renameAllowed = allowed ? 1 : 0; }
  // Ignored unless below 256.
  void SetMaxNameLength(int length) {
    if (length < kMaxItemName + 1) m_maxNameLength = length;
  }
  void SetSelectedBkColor(COLORREF color) { m_selectedBackground = color; }
  void SetBkColor(COLORREF color) { m_background = color; }
  void SetTextColor(COLORREF color) { m_text = color; }

  // Opens the editor over the selected row (only while renaming is allowed and a row is
  // selected; isEditing() tells whether it opened).
  void BeginRename();
  // Closes it, taking its text as the item's new name when accepted and different.
  void EndRename(BOOL accept);
  bool isEditing() const { return m_editing != 0; }
  CEditHelper& editor() { return m_editor; }
  const CExtItem* item(int row) const;
  int itemCount() const { return static_cast<int>(m_items.GetCount()); }

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;
  int VKeyToItem(UINT key, UINT index) override;

 protected:
  void PreSubclassWindow() override;
  // The selection-change step: tells the parent when the selection moved from the row told
  // last. Each list box keeps its own previous row; its first step tells nothing.
  afx_msg void OnSelChange();
  afx_msg void OnLButtonDown(UINT flags, CPoint point);
  afx_msg void OnRButtonUp(UINT flags, CPoint point);
  afx_msg void OnHScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg void OnVScroll(UINT code, UINT position, CScrollBar* bar);
  afx_msg LRESULT OnEditDone(WPARAM accept, LPARAM byKey);
  DECLARE_MESSAGE_MAP()

 private:
  void drawRow(CDC& dc, const CRect& row, const CExtItem& entry, COLORREF background, COLORREF text, bool fullWidthEdge);
  void invalidateRow(int row);

  BYTE m_editing = 0;
  CTypedPtrList<CPtrList, CExtItem*> m_items{10};
  COLORREF m_selectedBackground;
  COLORREF m_selectedText;
  COLORREF m_background;
  COLORREF m_alternateBackground;
  COLORREF m_text;
  BOOL m_separators = FALSE;
  int m_currentSelection = -1;
  CEditHelper m_editor;
  int m_editedRow = -1;
  BYTE m_renameAllowed = 0;
  int m_maxNameLength = kMaxItemName;
  int m_previousSelection = -1;
  bool m_previousKnown = false;
  bool m_ending = false;  // EndRename is running (the editor's end reports again)
};
