#pragma once
// CColoredListBox: an owner-drawn list box (from a template with LBS_OWNERDRAWFIXED) with its
// own item, text and selection colours. It keeps a copy of every item text and draws those, so
// items are added with AddString and removed only with ResetContent. An item marked in error
// (an entry its page cannot take) is drawn in the error colours, framed in the selection colour
// while selected.

#include <vector>

#include "common/util/cwstring.h"
#include "platform/mfc/afxwin.h"

class CColoredListBox : public CListBox {
 public:
  CColoredListBox();
  ~CColoredListBox() override;

  void SetBkColor(COLORREF color) { m_backColor = color; }
  void SetTextColor(COLORREF color) { m_textColor = color; }
  void SetSelectedBkColor(COLORREF color) { m_selectedBackColor = color; }
  void SetSelectedTextColor(COLORREF color) { m_selectedTextColor = color; }
  void SetErrorColors(COLORREF text, COLORREF back) {
    m_errorTextColor = text;
    m_errorBackColor = back;
  }
  // Marks an item in error or clears the mark (and repaints it); ResetContent clears every mark.
  void SetItemError(int index, bool error);
  bool ItemError(int index) const;

  // Keeps a copy of the text, then adds the item; the list's answer (the index, or LB_ERR).
  int AddString(LPCWSTR text);
  void ResetContent();
  // The kept texts, index = list index.
  const std::vector<cwstring>& ItemTexts() const { return m_itemTexts; }

  void DrawItem(LPDRAWITEMSTRUCT item) override;
  // Every item is as high as the text "M".
  void MeasureItem(LPMEASUREITEMSTRUCT item) override;

 protected:
  DECLARE_MESSAGE_MAP()

 private:
  std::vector<cwstring> m_itemTexts;
  std::vector<bool> m_itemErrors;
  COLORREF m_backColor = RGB(255, 255, 255);
  COLORREF m_textColor = RGB(0, 0, 0);
  COLORREF m_selectedBackColor = 0xC56A31;
  COLORREF m_selectedTextColor = RGB(0, 0, 0);
  COLORREF m_errorTextColor = RGB(0, 0, 0);
  COLORREF m_errorBackColor = RGB(255, 255, 0);
};
