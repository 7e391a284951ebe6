/*
 * Turns a drop-down list into a multiple-choice one by keeping a mark in each item's data and
 * painting both the field and the rows itself. Clicks reach toggle through the subclassed list
 * window and Space reaches it through OnChar; toggle calls SetCheck, which repaints both windows.
 * The field text is rebuilt from the marks at each paint, so there is no second copy to keep in
 * step.
 */
#include "common/controls/CheckComboBox.h"

#include <algorithm>

#include "platform/kernel.h"
#include "platform/system_params.h"

namespace {

constexpr int kCheckBoxSize = 13;
constexpr int kTextIndent = 2;

CString listSeparator() {
  WCHAR separator[8] = {};
  // The returned length counts the terminating null, so 0 is a failure and 1 an empty separator.
  if (GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SLIST, separator, 8) <= 1) return CString(u";");
  return CString(separator);
}

}  // namespace

BEGIN_MESSAGE_MAP(CCheckComboBox, CColoredCombo)
  ON_WM_CTLCOLOR()
  ON_WM_CHAR()
END_MESSAGE_MAP()

BEGIN_MESSAGE_MAP(CCheckComboBox::CheckList, CWnd)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CCheckComboBox::CCheckComboBox() : m_list(*this), m_separator(listSeparator() + u" ") {}

// Detaches the list window while m_list still exists, because members are destroyed after this
// body has run.
CCheckComboBox::~CCheckComboBox() {
  if (m_list.m_hWnd != nullptr) m_list.UnsubclassWindow();
}

int CCheckComboBox::SetCheck(int index, bool checked) {
  if (index < 0 || index >= GetCount()) return CB_ERR;
  SetItemData(index, checked ? 1 : 0);
  // The field joins all the marked texts, so a change to one item alters it as well as the list
  // row.
  Invalidate();
  if (m_list.m_hWnd != nullptr) m_list.Invalidate();
  return 0;
}

int CCheckComboBox::GetCheck(int index) const {
  if (index < 0 || index >= GetCount()) return CB_ERR;
  return GetItemData(index) != 0 ? 1 : 0;
}

void CCheckComboBox::CheckAll(bool checked) {
  for (int i = 0; i < GetCount(); ++i) SetCheck(i, checked);
}

CString CCheckComboBox::GetCheckedText() const {
  CString text;
  for (int i = 0; i < GetCount(); ++i) {
    if (GetCheck(i) != 1) continue;
    CString item;
    GetLBText(i, item);
    // The separator goes in only once there is text before it: marks on A and C with "; " give "A;
    // C".
    if (!text.IsEmpty()) text += m_separator;
    text += item;
  }
  return text;
}

void CCheckComboBox::toggle(int index) {
  // GetCurSel gives CB_ERR when nothing is selected, and that index ends here without effect.
  if (GetCheck(index) == CB_ERR) return;
  SetCheck(index, GetCheck(index) == 0);
}

void CCheckComboBox::MeasureItem(LPMEASUREITEMSTRUCT item) {
  CClientDC dc(this);
  CFont* font = GetFont();
  CFont* old = font != nullptr ? dc.SelectObject(font) : nullptr;
  TEXTMETRICW metrics{};
  dc.GetTextMetrics(&metrics);
  // The font must be out of the device context before the context is released. A text height of 16
  // gives rows of 18, while one of 11 gives the minimum of 15.
  if (old != nullptr) dc.SelectObject(old);
  item->itemHeight = static_cast<UINT>(std::max<LONG>(metrics.tmHeight + 2, kCheckBoxSize + 2));
}

void CCheckComboBox::DrawItem(LPDRAWITEMSTRUCT item) {
  CDC* dc = CDC::FromHandle(item->hDC);
  // The field shows every marked item, so its itemID is not used. An itemID of -1, as sent for an
  // empty list, turns negative in the cast and draws nothing.
  if (item->itemState & ODS_COMBOBOXEDIT) {
    drawField(*dc, *item);
  } else if (static_cast<int>(item->itemID) >= 0) {
    drawListItem(*dc, *item);
  }
}

void CCheckComboBox::drawField(CDC& dc, const DRAWITEMSTRUCT& item) {
  const bool highlight = (item.itemState & ODS_SELECTED) != 0;
  CRect rect(item.rcItem);
  CBrush background(highlight ? GetSysColor(COLOR_HIGHLIGHT) : GetBkColor());
  dc.FillRect(&rect, &background);
  COLORREF ink = highlight ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor();
  // Comes after the highlight choice so that grey wins for a disabled control.
  if (item.itemState & ODS_DISABLED) ink = GetSysColor(COLOR_GRAYTEXT);
  const COLORREF oldInk = dc.SetTextColor(ink);
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  rect.left += kTextIndent;
  dc.DrawText(GetCheckedText(), &rect, DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldInk);
}

void CCheckComboBox::drawListItem(CDC& dc, const DRAWITEMSTRUCT& item) {
  const bool selected = (item.itemState & ODS_SELECTED) != 0;
  CRect rect(item.rcItem);
  CBrush background(selected ? GetSysColor(COLOR_HIGHLIGHT) : GetBkColor());
  dc.FillRect(&rect, &background);
  // In a row lower than 15 pixels the box shrinks, which keeps a pixel free above and below it.
  const int side = std::min<int>(kCheckBoxSize, rect.Height() - 2);
  CRect box(rect.left + kTextIndent, rect.top + (rect.Height() - side) / 2, 0, 0);
  box.right = box.left + side;
  box.bottom = box.top + side;
  const auto index = static_cast<int>(item.itemID);
  dc.DrawFrameControl(&box, DFC_BUTTON, DFCS_BUTTONCHECK | (GetCheck(index) == 1 ? DFCS_CHECKED : 0u));
  CString text;
  GetLBText(index, text);
  const COLORREF oldInk = dc.SetTextColor(selected ? GetSysColor(COLOR_HIGHLIGHTTEXT) : GetTextColor());
  const int oldMode = dc.SetBkMode(TRANSPARENT);
  rect.left = box.right + kTextIndent + 1;
  dc.DrawText(text, &rect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  dc.SetBkMode(oldMode);
  dc.SetTextColor(oldInk);
}

HBRUSH CCheckComboBox::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  // The combo box creates its list itself, so the handle is picked up from a colour request. The
  // test of m_list.m_hWnd keeps later requests from subclassing it again.
  if (ctlColor == static_cast<UINT>(CTLCOLOR_LISTBOX) && m_list.m_hWnd == nullptr && control != nullptr &&
      control->m_hWnd != m_hWnd) {
    m_list.SubclassWindow(control->m_hWnd);
  }
  return CColoredCombo::OnCtlColor(dc, control, ctlColor);
}

void CCheckComboBox::OnChar(UINT character, UINT repeat, UINT flags) {
  // Space is not passed on while the list is open, so the base class cannot treat it as a search
  // character.
  if (character == u' ' && GetDroppedState()) {
    toggle(GetCurSel());
    return;
  }
  CColoredCombo::OnChar(character, repeat, flags);
}

void CCheckComboBox::CheckList::OnLButtonDown(UINT, CPoint point) {
  const LRESULT hit = SendMessage(LB_ITEMFROMPOINT, 0, MAKELPARAM(point.x, point.y));
  // The high word is set for a point below the last item.
  if (HIWORD(hit) == 0) m_owner.toggle(static_cast<int>(LOWORD(hit)));
}

// The list of a combo box takes its choice and closes on the button's release; swallowing the
// message keeps it open for more clicks.
void CCheckComboBox::CheckList::OnLButtonUp(UINT, CPoint) {}
