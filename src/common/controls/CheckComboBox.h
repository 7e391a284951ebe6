#pragma once
// CCheckComboBox: a drop-down list (owner-drawn with its texts: CBS_DROPDOWNLIST |
// CBS_OWNERDRAWFIXED | CBS_HASSTRINGS) whose items carry check marks. An item's data holds its
// mark; a click on an item of the open list, or Space while the list is open, turns the mark
// over and leaves the list open. The field shows the marked items' texts joined by the
// locale's list separator (";" when the locale gives none) and a blank.

#include "common/controls/ColoredCombo.h"

class CCheckComboBox : public CColoredCombo {
 public:
  CCheckComboBox();
  ~CCheckComboBox() override;

  // Sets or clears an item's mark and repaints; CB_ERR for an index outside the list.
  int SetCheck(int index, bool checked);
  // 1 for a marked item, 0 for an unmarked one, CB_ERR outside the list.
  int GetCheck(int index) const;
  void CheckAll(bool checked);
  // The text of the field: the marked items, joined.
  CString GetCheckedText() const;

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // Rows as high as the font, and at least as high as a check box.
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;

 protected:
  afx_msg HBRUSH OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor);
  afx_msg void OnChar(UINT character, UINT repeat, UINT flags);

  DECLARE_MESSAGE_MAP()

 private:
  // The drop-down list, subclassed when it first asks for its colours: its clicks turn marks
  // over instead of choosing.
  class CheckList : public CWnd {
   public:
    explicit CheckList(CCheckComboBox& owner) : m_owner(owner) {}

   protected:
    afx_msg void OnLButtonDown(UINT flags, CPoint point);
    afx_msg void OnLButtonUp(UINT flags, CPoint point);
    DECLARE_MESSAGE_MAP()

   private:
    CCheckComboBox& m_owner;
  };

  void toggle(int index);
  void drawField(CDC& dc, const DRAWITEMSTRUCT& item);
  void drawListItem(CDC& dc, const DRAWITEMSTRUCT& item);

  CheckList m_list;
  CString m_separator;  // the list separator and a blank
};
