/*
 * Draws list items from two parallel vectors, the kept texts and the error marks, both indexed by
 * list position. Adding and resetting change both vectors together with the list; drawing and
 * marking check the index against them.
 */
#include "common/controls/ColoredListBox.h"

BEGIN_MESSAGE_MAP(CColoredListBox, CListBox)
END_MESSAGE_MAP()

CColoredListBox::CColoredListBox() = default;

CColoredListBox::~CColoredListBox() = default;

// The entry is appended, so its index matches the list's only if the list also adds at its end,
// that is, without sorting. It is stored before the base call so that it exists by the time the
// item is drawn.
int CColoredListBox::AddString(LPCWSTR text) {
  m_itemTexts.push_back(cwstring(text).toOwned());
  m_itemErrors.push_back(false);
  return CListBox::AddString(text);
}

void CColoredListBox::ResetContent() {
  m_itemTexts.clear();
  m_itemErrors.clear();
  CListBox::ResetContent();
}

void CColoredListBox::SetItemError(int index, bool error) {
  // An unchanged mark returns early and causes no repaint.
  if (index < 0 || static_cast<std::size_t>(index) >= m_itemErrors.size() || m_itemErrors[static_cast<std::size_t>(index)] == error) return;
  m_itemErrors[static_cast<std::size_t>(index)] = error;
  CRect item;
  if (m_hWnd != nullptr && GetItemRect(index, &item) != LB_ERR) InvalidateRect(&item, TRUE);
}

bool CColoredListBox::ItemError(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < m_itemErrors.size() && m_itemErrors[static_cast<std::size_t>(index)];
}

void CColoredListBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
  CClientDC dc(this);
  CRect text(0, 0, 0, 0);
  dc.DrawText(u"M", 1, &text, DT_CALCRECT);
  item->itemHeight = static_cast<UINT>(text.Height());
}

// The system can send item number -1, for example for the focus in an empty list; the signed test
// catches it.
void CColoredListBox::DrawItem(LPDRAWITEMSTRUCT item) {
  // An item that was not added through AddString has no kept text: it is left undrawn.
  if (static_cast<int>(item->itemID) < 0 || item->itemID >= m_itemTexts.size()) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const bool error = ItemError(static_cast<int>(item->itemID));
  CRect rect(item->rcItem);
  // Error colours win over selection colours, which is why a selected item in error needs the
  // frame below to show its selection.
  CBrush background(error ? m_errorBackColor : selected ? m_selectedBackColor : m_backColor);
  dc->FillRect(&rect, &background);
  if (error && selected) {
    CBrush frame(m_selectedBackColor);
    dc->FrameRect(&rect, &frame);
  }
  const COLORREF oldText = dc->SetTextColor(error ? m_errorTextColor : selected ? m_selectedTextColor : m_textColor);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->DrawText(m_itemTexts[item->itemID].c_str(), -1, &rect, DT_SINGLELINE);
  // The DC belongs to the caller, so its text colour and background mode are put back.
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
}
