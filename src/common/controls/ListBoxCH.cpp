/*
 * Keeps the items in a list whose order matches the rows, and gives each row a pointer to its
 * item, from which DrawItem paints. Mouse, keyboard and SetCurSel store the selection in
 * m_currentSelection and then run OnSelChange, which compares it with the row told last, repaints
 * both rows and informs the parent. Renaming opens an edit window over the row in BeginRename and
 * ends in EndRename. The flag m_ending is raised while that window is destroyed, so that a report
 * from it does not start EndRename again.
 */
#include "common/controls/ListBoxCH.h"

#include <algorithm>

#include "common/controls/ColorScheme.h"
#include "common/util/TextFitChecker.h"

BEGIN_MESSAGE_MAP(CListBoxCH, CListBox)
  ON_CONTROL_REFLECT(LBN_SELCHANGE, &CListBoxCH::OnSelChange)
  ON_WM_LBUTTONDOWN()
  ON_WM_RBUTTONUP()
  ON_WM_HSCROLL()
  ON_WM_VSCROLL()
  ON_MESSAGE(WM_EDITHELPER_DONE, &CListBoxCH::OnEditDone)
END_MESSAGE_MAP()

namespace {

constexpr int kEditorId = 1;
constexpr char16_t kSourceFile[] = u"ListBoxCH.cpp";

// Cuts the name at kMaxItemName characters, so the closing zero lands at index 255 at most, the
// last place of m_szItemName. A null source gives an empty name.
void copyName(WCHAR* to, const WCHAR* from) {
  int n = 0;
  for (; from != nullptr && from[n] != 0 && n < kMaxItemName; ++n) to[n] = from[n];
  to[n] = 0;
}

}  // namespace

// The colours are read from the scheme once, here; the setters can replace some of them later.
CListBoxCH::CListBoxCH()
    : m_selectedBackground(ColorScheme::instance(-1)->getColor(kBackSelected)),
      m_selectedText(ColorScheme::instance(-1)->getColor(kForeSelected)),
      m_background(ColorScheme::instance(-1)->getColor(kBackTextBox)),
      m_alternateBackground(ColorScheme::instance(-1)->getColor(kBackTextBox2)),
      m_text(ColorScheme::instance(-1)->getColor(kForeTextBox)) {}

CListBoxCH::~CListBoxCH() {
  POSITION position = m_items.GetHeadPosition();
  while (position != nullptr) delete m_items.GetNext(position);
  m_items.RemoveAll();
  if (m_editor.m_hWnd != nullptr) {
    // Makes EndRename return at once if the editor reports its end now, when the items are already
    // deleted.
    m_ending = true;
    m_editor.DestroyWindow();
  }
}

void CListBoxCH::PreSubclassWindow() {
  m_currentSelection = -1;
  // The rows' height, also when the list box asked for it before this object was attached.
  if ((GetStyle() & LBS_OWNERDRAWFIXED) != 0) SetItemHeight(0, kRowHeight);
  CListBox::PreSubclassWindow();
}

const CExtItem* CListBoxCH::item(int row) const {
  if (row < 0 || row >= itemCount()) return nullptr;
  // FindIndex walks the list from its head, so a lookup takes longer the further down the row is.
  return m_items.GetAt(m_items.FindIndex(row));
}

void CListBoxCH::AddItem(const WCHAR* name, HICON icon) {
  auto* entry = new CExtItem;
  copyName(entry->m_szItemName, name);
  entry->icon = icon;
  m_items.AddTail(entry);
  // The row's text stays empty: the name lives only in the item, which the row reaches through its
  // item data.
  const int row = CListBox::AddString(u"");
  if (row >= 0) SetItemDataPtr(row, entry);
}

void CListBoxCH::ResetContent() {
  // An open edit belongs to a row that goes: it is dropped, as it would be by Escape.
  if (m_editor.m_hWnd != nullptr) {
    m_ending = true;
    m_editor.DestroyWindow();
    m_ending = false;
  }
  m_editing = 0;
  m_editedRow = -1;
  // The rows still point at these items until CListBox::ResetContent removes them, so nothing that
  // may draw a row can go in between.
  POSITION position = m_items.GetHeadPosition();
  while (position != nullptr) delete m_items.GetNext(position);
  m_items.RemoveAll();
  CListBox::ResetContent();
  // An empty list has nothing selected (the row told last stays, as the list box's own
  // reset tells nothing either).
  m_currentSelection = -1;
}

int CListBoxCH::SetCurSel(int row) {
  // Stored before OnSelChange, which compares this field. The step is called by hand because a
  // list box sends no LBN_SELCHANGE for a selection set by program. Row -1 clears the selection,
  // and the list box then returns LB_ERR although nothing failed.
  m_currentSelection = row;
  const int result = CListBox::SetCurSel(row);
  OnSelChange();
  return result;
}

void CListBoxCH::invalidateRow(int row) {
  CRect r;
  if (row >= 0 && GetItemRect(row, &r) != LB_ERR) InvalidateRect(&r, TRUE);
}

void CListBoxCH::OnSelChange() {
  // The first call only takes the present row as the starting point. If row 2 is selected first
  // and then row 5, the parent hears nothing of 2 and then gets 5 with previous row 2.
  if (!m_previousKnown) {
    m_previousSelection = m_currentSelection;
    m_previousKnown = true;
  }
  if (m_previousSelection == m_currentSelection) return;
  invalidateRow(m_previousSelection);
  invalidateRow(m_currentSelection);
  if (CWnd* parent = GetParent()) {
    parent->SendMessage(WM_LISTBOXCH_SELCHANGE, static_cast<WPARAM>(m_currentSelection),
                        static_cast<LPARAM>(m_previousSelection));
  }
  m_previousSelection = m_currentSelection;
}

void CListBoxCH::OnLButtonDown(UINT flags, CPoint point) {
  BOOL outside = FALSE;
  // ItemFromPoint gives the nearest row, and `outside` is not looked at, so a click below the last
  // row selects the last row. An empty list gives -1.
  m_currentSelection = GetCount() > 0 ? static_cast<int>(ItemFromPoint(point, outside)) : -1;
  OnSelChange();
  CListBox::OnLButtonDown(flags, point);
}

int CListBoxCH::VKeyToItem(UINT key, UINT) {
  switch (key) {
    case VK_UP:
      // Up stops at row 0 and does nothing without a selection. Down moves from -1 to row 0 and
      // stops at the last row; in an empty list -1 < -1 is false, so nothing moves.
      if (m_currentSelection > 0) {
        CListBox::SetCurSel(--m_currentSelection);
        OnSelChange();
      }
      break;
    case VK_DOWN:
      if (m_currentSelection < GetCount() - 1) {
        CListBox::SetCurSel(++m_currentSelection);
        OnSelChange();
      }
      break;
    case VK_INSERT:
    case VK_F2:
      BeginRename();
      break;
    default:
      break;
  }
  return -2;  // the list box takes no action of its own
}

void CListBoxCH::OnRButtonUp(UINT flags, CPoint point) {
  CRect r;
  // Only a right click on the row already selected opens the editor; the click does not move the
  // selection.
  if (m_currentSelection >= 0 && GetItemRect(m_currentSelection, &r) != LB_ERR && r.PtInRect(point)) BeginRename();
  CListBox::OnRButtonUp(flags, point);
}

void CListBoxCH::OnHScroll(UINT code, UINT position, CScrollBar* bar) {
  // The editor does not belong to a scrolled position, so the rename is finished, with its text
  // accepted, before the rows move.
  EndRename(TRUE);
  CListBox::OnHScroll(code, position, bar);
}

void CListBoxCH::OnVScroll(UINT code, UINT position, CScrollBar* bar) {
  EndRename(TRUE);
  CListBox::OnVScroll(code, position, bar);
}

LRESULT CListBoxCH::OnEditDone(WPARAM accept, LPARAM) {
  EndRename(accept != 0 ? TRUE : FALSE);
  return 0;
}

// ---- Renaming ----

void CListBoxCH::BeginRename() {
  if (!m_renameAllowed) return;
  // Without a selected row there is nothing to rename: no edit opens.
  const CExtItem* entry = item(m_currentSelection);
  CRect row;
  if (entry == nullptr || GetItemRect(m_currentSelection, &row) == LB_ERR) return;
  {
    CClientDC dc(this);
    // Repaints the row without its name, so that the old text does not show around the editor.
    dc.FillSolidRect(&row, m_background);
    if (m_separators) dc.DrawEdge(&row, EDGE_ETCHED, BF_BOTTOM);
    if (entry->icon != nullptr) DrawIconEx(dc.m_hDC, row.left + 2, row.top + 15, entry->icon, 0, 0, 0, nullptr, DI_NORMAL);
  }
  if (m_editor.m_hWnd != nullptr) {
    // An editor still open is closed here without taking its text, as EndRename returns while
    // m_ending is set.
    m_ending = true;
    m_editor.DestroyWindow();
    m_ending = false;
  }
  // In a row 40 high the editor is 16 high, from 12 to 28. Its corner lies where drawRow starts
  // the name.
  const CRect area(row.left + 36, row.top + 12, row.right, row.bottom - 12);
  if (!m_editor.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, area, this, kEditorId)) return;
  m_editing = 1;
  m_editor.SetFont(GetFont());
  m_editor.LimitText(m_maxNameLength);
  TextFitChecker::instance().setWindowText(m_editor.m_hWnd, entry->m_szItemName, u"csItem", kSourceFile, __LINE__);
  m_editor.SetSel(0, -1);
  m_editor.SetFocus();
  // EndRename uses this row and not m_currentSelection, which a click may have moved while the
  // editor was open.
  m_editedRow = m_currentSelection;
}

void CListBoxCH::EndRename(BOOL accept) {
  if (!m_renameAllowed || m_ending) return;
  m_ending = true;
  m_editing = 0;
  if (m_editor.m_hWnd != nullptr) {
    CExtItem* entry = const_cast<CExtItem*>(item(m_editedRow));
    if (accept && entry != nullptr) {
      CString text;
      m_editor.GetWindowText(text);
      // Unchanged text counts as no rename: the item stays as it is and the parent gets no
      // message.
      if (text.Compare(entry->m_szItemName) != 0) {
        copyName(entry->m_szItemName, text.GetString());
        TextFitChecker::instance().setWindowText(m_hWnd, entry->m_szItemName, u"CString(csOldItem->m_szItemName)",
                                                 kSourceFile, __LINE__);
        const int row = m_editedRow;
        // Brings the selection back to the renamed row, so a selection message, if one is due,
        // reaches the parent before the name message.
        SetCurSel(row);
        if ((GetStyle() & LBS_NOTIFY) != 0) {
          if (CWnd* parent = GetParent()) {
            // The pointer leads into the item itself and is valid only as long as the item exists.
            parent->SendMessage(WM_LISTBOXCH_NAMECHANGED, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(entry->m_szItemName));
          }
        }
      }
    }
    m_editedRow = -1;
    m_editor.DestroyWindow();
  }
  m_ending = false;
  OnSelChange();
}

// ---- Drawing ----

void CListBoxCH::MeasureItem(LPMEASUREITEMSTRUCT item) {
  item->itemWidth = kRowWidth;
  item->itemHeight = kRowHeight;
}

void CListBoxCH::drawRow(CDC& dc, const CRect& row, const CExtItem& entry, COLORREF background, COLORREF text,
                         bool fullWidthEdge) {
  dc.FillSolidRect(&row, background);
  if (m_separators) {
    CRect edge = row;
    if (!fullWidthEdge) edge.left = -2;
    dc.DrawEdge(&edge, EDGE_ETCHED, BF_BOTTOM);
  }
  if (entry.icon != nullptr) DrawIconEx(dc.m_hDC, row.left + 2, row.top + 7, entry.icon, 0, 0, 0, nullptr, DI_NORMAL);
  CRect name = row;
  // For a row from 0,0 to 100,40 the steps give 32 as left edge, then 34,2 after deflating and
  // 36,12 after the shift.
  name.left += 32;
  name.DeflateRect(2, 2);
  name.OffsetRect(2, 10);
  dc.SetBkMode(TRANSPARENT);
  dc.SetTextColor(text);
  dc.DrawText(entry.m_szItemName, -1, &name, DT_SINGLELINE);
}

void CListBoxCH::DrawItem(LPDRAWITEMSTRUCT item) {
  // For an empty list itemID is -1, which the cast makes visible as a negative number.
  if (item == nullptr || static_cast<int>(item->itemID) < 0 || item->itemData == 0) return;
  CDC* dc = CDC::FromHandle(item->hDC);
  const auto& entry = *reinterpret_cast<const CExtItem*>(item->itemData);
  const CRect row = item->rcItem;
  const bool selected = (item->itemState & ODS_SELECTED) != 0;
  const bool entire = (item->itemAction & ODA_DRAWENTIRE) != 0;
  const bool select = (item->itemAction & ODA_SELECT) != 0;
  const int oldMode = dc->GetBkMode();
  const COLORREF oldText = dc->GetTextColor();
  // A selected row drawn entirely is painted twice, the selected colours last. A change of focus
  // alone paints nothing.
  if (entire || (select && !selected)) {
    drawRow(*dc, row, entry, item->itemID % 2 == 0 ? m_background : m_alternateBackground, m_text, false);
  }
  if (selected && (entire || select)) drawRow(*dc, row, entry, m_selectedBackground, m_selectedText, true);
  dc->SetBkMode(oldMode);
  dc->SetTextColor(oldText);
}
