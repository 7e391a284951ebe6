#include "common/controls/ColoredListBox.h"

BEGIN_MESSAGE_MAP(CColoredListBox, CListBox)
END_MESSAGE_MAP()

CColoredListBox::CColoredListBox() = default;

CColoredListBox::~CColoredListBox() = default;

int CColoredListBox::AddString(LPCWSTR text) {
  m_itemTexts.push_back(cwstring(text).toOwned());
  return CListBox::AddString(text);
}

void CColoredListBox::ResetContent() {
  m_itemTexts.clear();
  CListBox::ResetContent();
}

void CColoredListBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
  CClientDC dc(this);
  CRect text(0, 0, 0, 0);
  dc.DrawText(u"M", 1, &text, DT_CALCRECT);
  item->itemHeight = static_cast<UINT>(text.Height());
}

void CColoredListBox::DrawItem(LPDRAWITEMSTRUCT item) {
  // An item that was not added through AddString has no kept text: it is left undrawn.
  if (static_cast<int>(item->itemID) < 0 || item->itemID >= m_itemTexts.size()) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  CBrush background(selected ? m_selectedBackColor : m_backColor);
  CRect rect(item->rcItem);
  dc->FillRect(&rect, &background);
  const COLORREF oldText = dc->SetTextColor(selected ? m_selectedTextColor : m_textColor);
  const int oldMode = dc->SetBkMode(TRANSPARENT);
  dc->DrawText(m_itemTexts[item->itemID].c_str(), -1, &rect, DT_SINGLELINE);
  dc->SetTextColor(oldText);
  dc->SetBkMode(oldMode);
}
