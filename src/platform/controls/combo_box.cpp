// The combo box: a selection field (CBS_DROPDOWNLIST) or an edit child (CBS_DROPDOWN; a simple
// combo box works the same way) over a drop-down list that is a list box of its own. Its
// list's messages (CB_ADDSTRING ...) pass to that list; it reports CBN_* to its parent.
#include <algorithm>

#include "platform/controls/combo_internal.h"
#include "platform/controls/list_box_internal.h"
#include "platform/gdi_objects.h"
#include "platform/system_params.h"
#include "platform/window_internal.h"

namespace platform::controls {

namespace {

// The selection field is the font's height plus borders and margins.
constexpr int kFieldExtraHeight = 8;
// Thickness of the sunken edge that paintCombo draws; buttonRect and layout use it to keep the
// arrow button and the edit child inside that edge.
constexpr int kBorder = 2;
constexpr UINT kKeyF4 = 0x73;  // opens and closes the list

// `edit` tells the two kinds apart everywhere below: it is null for a combo box without an edit
// part, which then paints its selection itself. `list` holds the items and the current selection,
// so neither is stored here.
struct ComboState {
  HFONT font = nullptr;
  HWND list = nullptr;
  HWND edit = nullptr;
  int droppedHeight = 0;  // the height given at creation: the field and the list below it
  bool dropped = false;
  bool focused = false;  // the combo box or its edit child has the focus
  // The selection to go back to when the open list is cancelled, and the one a choice is compared
  // with to decide on CBN_SELCHANGE; -1 means none.
  int selectionAtDrop = -1;
  bool quietEdit = false;  // the combo box writes its edit's text: no CBN_EDIT* for it
};

using Records = ControlRecords<ComboState>;

int buttonWidth() { return GetSystemMetrics(SM_CXVSCROLL); }

// CB_ERR and LB_ERR are both -1, so callers can test the result in the same way whether the list
// refused the request or does not exist.
LRESULT toList(const ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  return s.list != nullptr ? SendMessageW(s.list, message, wParam, lParam) : CB_ERR;
}

int currentSelection(const ComboState& s) { return static_cast<int>(toList(s, LB_GETCURSEL, 0, 0)); }

std::u16string itemText(const ComboState& s, int index) {
  // The length leaves out the terminator that LB_GETTEXT writes, so the buffer gets one unit more
  // and is cut back afterwards. An error (-1) and an empty item both give an empty string.
  const LRESULT length = toList(s, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length <= 0) return {};
  std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
  toList(s, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return text;
}

RECT buttonRect(HWND window) {
  const RECT client = clientRect(window);
  return RECT{client.right - kBorder - buttonWidth(), client.top + kBorder, client.right - kBorder, client.bottom - kBorder};
}

// Forces the window to the height of its field, whatever height it was given, and fits the edit
// child beside the arrow button. WM_SIZE calls this as well, so it must settle after one resize.
void layout(HWND window, ComboState& s) {
  const int field = fontHeightOf(s.font) + kFieldExtraHeight;
  RECT r{};
  GetWindowRect(window, &r);
  // The SetWindowPos below leads to WM_SIZE and back into layout; this test ends that loop once
  // the height is right.
  if (r.bottom - r.top != field) {
    SetWindowPos(window, nullptr, 0, 0, r.right - r.left, field, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (s.edit != nullptr) {
    const RECT client = clientRect(window);
    // The width leaves out both borders and the arrow button. It is held at zero or more, because
    // a very narrow combo box would otherwise give a negative size.
    MoveWindow(s.edit, kBorder, kBorder, std::max<LONG>(0, client.right - 2 * kBorder - buttonWidth()),
               std::max<LONG>(0, client.bottom - 2 * kBorder), TRUE);
  }
}

void showSelectionText(HWND window, ComboState& s) {
  const int selection = currentSelection(s);
  if (s.edit != nullptr) {
    // With nothing selected the edit is emptied.
    const std::u16string text = selection >= 0 ? itemText(s, selection) : std::u16string();
    // SetWindowTextW makes the edit send its change notifications before it returns, and
    // childCommand drops them while this flag is set. The parent thus hears CBN_EDIT* only for the
    // user's typing.
    s.quietEdit = true;
    SetWindowTextW(s.edit, text.c_str());
    s.quietEdit = false;
    SendMessageW(s.edit, EM_SETSEL, 0, -1);
  }
  InvalidateRect(window, nullptr, TRUE);
}

void showList(HWND window, ComboState& s) {
  if (s.dropped || s.list == nullptr) return;
  // Sent before the list is measured and shown, so a parent can fill the list in its handler. That
  // handler may also destroy the combo box, hence the test that follows.
  notifyParent(window, CBN_DROPDOWN);
  if (!IsWindow(window)) return;
  RECT r{};
  GetWindowRect(window, &r);
  // The list gets what the creation height leaves below the field: a combo box created 120 high
  // with a 24 high field opens a list of 96. It is never lower than one item plus its border of
  // two pixels.
  const int height = std::max<int>(static_cast<int>(toList(s, LB_GETITEMHEIGHT, 0, 0)) + 2,
                                   s.droppedHeight - static_cast<int>(r.bottom - r.top));
  s.dropped = true;
  s.selectionAtDrop = currentSelection(s);
  // The list is a popup placed in screen coordinates directly under the field. SWP_NOACTIVATE
  // keeps the activation, and with it the focus, where it was.
  SetWindowPos(s.list, HWND_TOP, r.left, r.bottom, r.right - r.left, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
  InvalidateRect(window, nullptr, TRUE);
}

// Closes the list; `chosen` says whether the user's choice stands (CBN_SELENDOK) or not.
void hideList(HWND window, ComboState& s, bool chosen) {
  if (!s.dropped) return;
  // Cleared before any message goes out, so a nested call, such as one from a focus change in the
  // parent's handler, returns at once and does not report the closing twice.
  s.dropped = false;
  // Puts back the selection from the moment of opening; -1 clears it.
  if (!chosen && currentSelection(s) != s.selectionAtDrop) toList(s, LB_SETCURSEL, static_cast<WPARAM>(s.selectionAtDrop), 0);
  SetWindowPos(s.list, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  InvalidateRect(window, nullptr, TRUE);
  notifyParent(window, chosen ? CBN_SELENDOK : CBN_SELENDCANCEL);
  if (IsWindow(window)) notifyParent(window, CBN_CLOSEUP);
}

// The user chose an item (click in the list, Enter, arrow keys of a closed list).
void choose(HWND window, ComboState& s, int index, bool closing) {
  // While the list is open its own selection may already have moved to the clicked item, so
  // comparing with it would hide the change. The selection at opening is the true "before".
  const int before = s.dropped ? s.selectionAtDrop : currentSelection(s);
  toList(s, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
  // Makes the new item the one a later cancel returns to.
  s.selectionAtDrop = index;
  showSelectionText(window, s);
  const bool changed = index != before;
  if (closing && s.dropped) {
    // Closes the list here instead of through hideList, because CBN_SELCHANGE has to go out ahead
    // of CBN_SELENDOK and CBN_CLOSEUP. Each handler may destroy the window, so it is tested
    // between the messages.
    s.dropped = false;
    SetWindowPos(s.list, nullptr, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (changed) notifyParent(window, CBN_SELCHANGE);
    if (IsWindow(window)) notifyParent(window, CBN_SELENDOK);
    if (IsWindow(window)) notifyParent(window, CBN_CLOSEUP);
    return;
  }
  // Reached when the list stays as it was, as with arrow keys: picking the item that was already
  // selected reports nothing.
  if (changed) notifyParent(window, CBN_SELCHANGE);
}

void focusGained(HWND window, ComboState& s) {
  // The combo box and its edit child count as one focus holder, so the parent gets a single
  // CBN_SETFOCUS until the focus has left both.
  if (s.focused) return;
  s.focused = true;
  InvalidateRect(window, nullptr, TRUE);
  notifyParent(window, CBN_SETFOCUS);
}

void focusLost(HWND window, ComboState& s) {
  if (!s.focused) return;
  const HWND now = GetFocus();
  // The focus only moved between the combo box and its own edit child, which the parent must not
  // see as a loss.
  if (now == window || (now != nullptr && now == s.edit)) return;
  s.focused = false;
  // Leaving the combo box cancels an open list. Its notifications can destroy the window, so this
  // is tested before CBN_KILLFOCUS.
  hideList(window, s, false);
  if (!IsWindow(window)) return;
  InvalidateRect(window, nullptr, TRUE);
  notifyParent(window, CBN_KILLFOCUS);
}

// Keys of the combo box (its own, or passed on by its edit child); true when handled.
bool comboKey(HWND window, ComboState& s, WPARAM key, bool system) {
  const int count = static_cast<int>(toList(s, LB_GETCOUNT, 0, 0));
  // F4 toggles the list when pressed without Alt; the up and down arrows do so with it. Closing
  // this way keeps the current selection.
  if ((key == kKeyF4 && !system) || (system && (key == VK_DOWN || key == VK_UP))) {
    if (s.dropped) hideList(window, s, true);
    else showList(window, s);
    return true;
  }
  if (key == VK_RETURN && s.dropped) {
    hideList(window, s, true);
    return true;
  }
  if (key == VK_ESCAPE && s.dropped) {
    hideList(window, s, false);
    return true;
  }
  // An edit part keeps its own caret keys.
  if (s.edit != nullptr && key != VK_UP && key != VK_DOWN) return false;
  // In an empty list the up and down arrows still count as handled, so they are not passed on, but
  // there is nothing to move to.
  if (count == 0) return key == VK_UP || key == VK_DOWN;
  const int selection = currentSelection(s);
  int target = selection;
  // Each target is held within 0 and count - 1, and no selection (-1) leads to a valid item. With
  // 10 items, page down goes from 5 to 9 and from -1 to 8, page up goes from 3 to 0, and the down
  // arrow goes from -1 to 0.
  switch (key) {
    case VK_UP:
    case VK_LEFT: target = selection <= 0 ? 0 : selection - 1; break;
    case VK_DOWN:
    case VK_RIGHT: target = selection < 0 ? 0 : std::min(selection + 1, count - 1); break;
    case VK_HOME: target = 0; break;
    case VK_END: target = count - 1; break;
    case VK_PRIOR: target = std::max(0, selection - 8); break;
    case VK_NEXT: target = std::min(count - 1, std::max(selection, 0) + 8); break;
    default: return false;
  }
  // At either end the key is used up without a CBN_SELCHANGE.
  if (target != selection) choose(window, s, target, false);
  return true;
}

void mouseDown(HWND window, ComboState& s, LPARAM lParam) {
  const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  const RECT button = buttonRect(window);
  // With an edit part the focus belongs to the edit, otherwise to the combo box itself.
  const HWND target = s.edit != nullptr ? s.edit : window;
  if (GetFocus() != target) SetFocus(target);
  if (!IsWindow(window)) return;
  // With an edit part only the arrow button works the list; without one, a click anywhere in the
  // field does.
  if (s.edit != nullptr && !PtInRect(&button, p)) return;
  if (s.dropped) hideList(window, s, false);
  else showList(window, s);
}

void childCommand(HWND window, ComboState& s, WPARAM wParam) {
  // `edit` is set only after CreateWindowExW returns, so whatever the edit sends while it is being
  // created is ignored here.
  if (s.edit == nullptr || LOWORD(wParam) != kComboEditId) return;
  switch (HIWORD(wParam)) {
    case EN_SETFOCUS:
      // Entering the field selects all its text, so typing replaces it.
      SendMessageW(s.edit, EM_SETSEL, 0, -1);
      focusGained(window, s);
      break;
    case EN_KILLFOCUS: focusLost(window, s); break;
    case EN_UPDATE:
      if (!s.quietEdit) notifyParent(window, CBN_EDITUPDATE);
      break;
    case EN_CHANGE:
      if (!s.quietEdit) notifyParent(window, CBN_EDITCHANGE);
      break;
    default: break;
  }
}

void drawArrow(HDC dc, const RECT& button, bool enabled, bool pushed) {
  const LONG cx = (button.left + button.right) / 2 + (pushed ? 1 : 0);
  const LONG cy = (button.top + button.bottom) / 2 - 1 + (pushed ? 1 : 0);
  const HBRUSH brush = GetSysColorBrush(enabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT);
  // Four rows, each two pixels shorter than the one above (7, 5, 3, 1), form a triangle pointing
  // down. A pressed button moves it one pixel right and down.
  for (int row = 0; row < 4; ++row) {
    RECT line{cx - 3 + row, cy - 1 + row, cx + 4 - row, cy + row};
    FillRect(dc, &line, brush);
  }
}

// The selection field of an owner-drawn combo box: its parent draws the selected item there,
// with ODS_COMBOBOXEDIT (itemID -1 when nothing is selected).
void drawOwnerField(HWND window, const ComboState& s, HDC dc, const RECT& field, bool highlight, bool enabled) {
  DRAWITEMSTRUCT item{};
  item.CtlType = ODT_COMBOBOX;
  item.CtlID = static_cast<UINT>(GetDlgCtrlID(window));
  const int selection = currentSelection(s);
  item.itemID = static_cast<UINT>(selection);
  item.itemAction = ODA_DRAWENTIRE;
  item.itemState = ODS_COMBOBOXEDIT | (highlight ? ODS_SELECTED | ODS_FOCUS : 0u) | (enabled ? 0u : ODS_DISABLED);
  // With nothing selected there is no item to ask about, so itemData stays zero from the
  // initialiser.
  if (selection >= 0) item.itemData = static_cast<ULONG_PTR>(toList(s, LB_GETITEMDATA, static_cast<WPARAM>(selection), 0));
  item.hwndItem = window;
  item.hDC = dc;
  item.rcItem = field;
  if (const HWND parent = notifyTarget(window)) SendMessageW(parent, WM_DRAWITEM, item.CtlID, reinterpret_cast<LPARAM>(&item));
}

void paintCombo(HWND window, const ComboState& s, HDC dc, const RECT& client) {
  RECT r = client;
  const bool enabled = isEnabled(window);
  // A disabled combo box asks for the colours of static text, an enabled one for those of an edit.
  const HBRUSH brush = controlColorBrush(window, dc, enabled ? WM_CTLCOLOREDIT : WM_CTLCOLORSTATIC);
  FillRect(dc, &r, brush);
  // BF_ADJUST shrinks `r` to the inside of the edge, and the field below is cut from what remains.
  DrawEdge(dc, &r, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
  RECT button = buttonRect(window);
  DrawFrameControl(dc, &button, DFC_BUTTON, DFCS_BUTTONPUSH | (s.dropped ? DFCS_PUSHED : 0u));
  drawArrow(dc, button, enabled, s.dropped);
  // The edit child covers the rest and paints itself.
  if (s.edit != nullptr) return;
  RECT field{r.left, r.top, button.left, r.bottom};
  const int selection = currentSelection(s);
  // The highlight shows that the field itself takes the keys; while the list is open it is left
  // off.
  const bool highlight = s.focused && !s.dropped && enabled;
  RECT mark = field;
  InflateRect(&mark, -1, -1);
  if (highlight) FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
  if (styleOf(window) & CBS_OWNERDRAWFIXED) {
    drawOwnerField(window, s, dc, mark, highlight, enabled);
    return;
  }
  if (selection >= 0) {
    // `old` is meaningful only when the colour was changed, so it is put back under the same
    // condition.
    const COLORREF old = highlight ? SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT)) : 0;
    RECT text = field;
    text.left += kItemTextIndent;
    const std::u16string item = itemText(s, selection);
    drawControlText(dc, item, text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX, enabled);
    if (highlight) SetTextColor(dc, old);
  }
  if (highlight) DrawFocusRect(dc, &mark);
}

void create(HWND window, ComboState& s, const CREATESTRUCTW& cs) {
  // Saved first, because layout at the end cuts the window down to the field and the original
  // height would be lost. showList and CB_GETDROPPEDCONTROLRECT need it later.
  s.droppedHeight = cs.cy;
  const DWORD style = static_cast<DWORD>(cs.style);
  DWORD listStyle = WS_POPUP | WS_BORDER | LBS_NOTIFY;
  if (style & CBS_SORT) listStyle |= LBS_SORT;
  // An owner-drawn combo box has an owner-drawn list, whose items its parent draws.
  if (style & CBS_OWNERDRAWFIXED) listStyle |= LBS_OWNERDRAWFIXED;
  if (style & CBS_HASSTRINGS) listStyle |= LBS_HASSTRINGS;
  // The scroll bar asked for belongs to the drop-down list; the box itself has none.
  listStyle |= style & WS_VSCROLL;
  if (style & (WS_VSCROLL | WS_HSCROLL)) SetWindowLongW(window, GWL_STYLE, static_cast<LONG>(style & ~(WS_VSCROLL | WS_HSCROLL)));
  // WS_POPUP makes `window` the owner here rather than the parent, so the list can reach beyond
  // the combo box. The last argument also passes the handle to the list as its creation parameter.
  s.list = CreateWindowExW(WS_EX_TOOLWINDOW, WC_COMBOLBOX, u"", listStyle, 0, 0, cs.cx, 0, window, nullptr, cs.hInstance, window);
  // CBS_DROPDOWNLIST is 3, both of the low bits, so the bits have to be compared as a value:
  // testing for a single one would also match the other combo box types.
  if ((style & 0x3) != CBS_DROPDOWNLIST) {
    DWORD editStyle = WS_CHILD | WS_VISIBLE;
    if (style & CBS_AUTOHSCROLL) editStyle |= ES_AUTOHSCROLL;
    // A window name can be a resource ordinal instead of a pointer to text, and such a value must
    // not be read as a string. The edit starts with no size and gets its place from layout; its id
    // is what childCommand checks.
    s.edit = CreateWindowExW(0, WC_EDIT, cs.lpszName != nullptr && !IS_INTRESOURCE(cs.lpszName) ? cs.lpszName : u"", editStyle, 0, 0,
                             0, 0, window, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(kComboEditId)), cs.hInstance, nullptr);
  }
  // Last, because it places the edit child that has just been created.
  layout(window, s);
}

LRESULT getText(HWND window, const ComboState& s, WPARAM size, LPARAM buffer, bool lengthOnly) {
  if (s.edit != nullptr) {
    return lengthOnly ? GetWindowTextLengthW(s.edit) : GetWindowTextW(s.edit, reinterpret_cast<LPWSTR>(buffer), static_cast<int>(size));
  }
  const int selection = currentSelection(s);
  const std::u16string text = selection >= 0 ? itemText(s, selection) : std::u16string();
  if (lengthOnly) return static_cast<LRESULT>(text.size());
  auto* out = reinterpret_cast<LPWSTR>(buffer);
  if (out == nullptr || size == 0) return 0;
  // One unit is kept for the terminator: with a size of 4, "Hello" is copied as "Hel" and 3 is
  // returned.
  const std::size_t n = std::min(text.size(), static_cast<std::size_t>(size - 1));
  std::copy_n(text.begin(), n, out);
  out[n] = 0;
  (void)window;
  return static_cast<LRESULT>(n);
}

LRESULT setText(HWND window, ComboState& s, LPARAM text) {
  if (s.edit != nullptr) {
    s.quietEdit = true;
    SetWindowTextW(s.edit, reinterpret_cast<LPCWSTR>(text));
    s.quietEdit = false;
    return TRUE;
  }
  // Without an edit part, setting the text means selecting the item that matches it exactly; -1
  // starts the search at the first item. If there is none, the selection stays as it was. The
  // parent gets no CBN_SELCHANGE, since the program made the change and not the user.
  const LRESULT found = toList(s, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1), text);
  if (found == LB_ERR) return CB_ERR;
  toList(s, LB_SETCURSEL, static_cast<WPARAM>(found), 0);
  InvalidateRect(window, nullptr, TRUE);
  return TRUE;
}

// Shared by CB_SETCURSEL and CB_SELECTSTRING. It reads the selection back from the list instead of
// trusting `index`, which may be out of range, and sends no CBN_SELCHANGE.
LRESULT setCurrentSelection(HWND window, ComboState& s, WPARAM index) {
  const LRESULT result = toList(s, LB_SETCURSEL, index, 0);
  s.selectionAtDrop = currentSelection(s);
  showSelectionText(window, s);
  // An index of -1 clears the selection, and the list answers it with LB_ERR, so CB_ERR is the
  // normal result in that case.
  return result == LB_ERR ? CB_ERR : result;
}

bool listMessage(HWND window, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  switch (message) {
    case CB_ADDSTRING: result = toList(s, LB_ADDSTRING, wParam, lParam); return true;
    case CB_INSERTSTRING: result = toList(s, LB_INSERTSTRING, wParam, lParam); return true;
    // The item removed may be the one shown in the field, so the field is painted again.
    case CB_DELETESTRING: result = toList(s, LB_DELETESTRING, wParam, lParam); InvalidateRect(window, nullptr, TRUE); return true;
    case CB_RESETCONTENT:
      toList(s, LB_RESETCONTENT, 0, 0);
      // Nothing is selected any more, so this also empties the edit part.
      showSelectionText(window, s);
      result = CB_OKAY;
      return true;
    case CB_GETCOUNT: result = toList(s, LB_GETCOUNT, 0, 0); return true;
    case CB_GETCURSEL: result = toList(s, LB_GETCURSEL, 0, 0); return true;
    case CB_SETCURSEL: result = setCurrentSelection(window, s, wParam); return true;
    case CB_GETLBTEXT: result = toList(s, LB_GETTEXT, wParam, lParam); return true;
    case CB_GETLBTEXTLEN: result = toList(s, LB_GETTEXTLEN, wParam, lParam); return true;
    case CB_GETITEMDATA: result = toList(s, LB_GETITEMDATA, wParam, lParam); return true;
    case CB_SETITEMDATA: result = toList(s, LB_SETITEMDATA, wParam, lParam); return true;
    case CB_FINDSTRING: result = toList(s, LB_FINDSTRING, wParam, lParam); return true;
    case CB_FINDSTRINGEXACT: result = toList(s, LB_FINDSTRINGEXACT, wParam, lParam); return true;
    case CB_SELECTSTRING: {
      // LB_FINDSTRING matches the start of an item and begins after the index in wParam. When
      // nothing matches, selection and edit text stay as they are.
      const LRESULT found = toList(s, LB_FINDSTRING, wParam, lParam);
      result = found == LB_ERR ? CB_ERR : setCurrentSelection(window, s, static_cast<WPARAM>(found));
      return true;
    }
    case CB_SETITEMHEIGHT:
      // An index of -1 means the selection field, whose height follows the font and cannot be set
      // here. The casts keep the low 32 bits, so -1 is recognised whether it arrives as 0xFFFFFFFF
      // or sign-extended to 64 bits.
      result = static_cast<int>(static_cast<DWORD>(wParam)) == -1 ? CB_ERR : toList(s, LB_SETITEMHEIGHT, 0, lParam);
      return true;
    case CB_GETITEMHEIGHT:
      // For -1 this gives the height of the font alone, without the extra that layout adds for
      // borders and margins.
      result = static_cast<int>(static_cast<DWORD>(wParam)) == -1 ? fontHeightOf(s.font) : toList(s, LB_GETITEMHEIGHT, 0, 0);
      return true;
    default: return false;
  }
}

bool comboMessage(HWND window, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
  // Cases that set no result of their own, such as kComboListChosen, answer with zero.
  result = 0;
  switch (message) {
    case CB_SHOWDROPDOWN:
      if (wParam != 0) showList(window, s);
      else hideList(window, s, false);
      result = TRUE;
      return true;
    case CB_GETDROPPEDSTATE: result = s.dropped ? TRUE : FALSE; return true;
    case CB_GETDROPPEDCONTROLRECT:
      if (auto* r = reinterpret_cast<RECT*>(lParam)) {
        GetWindowRect(window, r);
        // Covers the field and the list below it, whether or not the list is open.
        r->bottom = r->top + s.droppedHeight;
      }
      result = CB_OKAY;
      return true;
    case CB_LIMITTEXT:
      if (s.edit == nullptr) {
        result = CB_ERR;
        return true;
      }
      SendMessageW(s.edit, EM_LIMITTEXT, wParam, 0);
      result = TRUE;
      return true;
    case CB_GETEDITSEL: result = s.edit != nullptr ? SendMessageW(s.edit, EM_GETSEL, wParam, lParam) : CB_ERR; return true;
    case CB_SETEDITSEL:
      if (s.edit == nullptr) {
        result = CB_ERR;
        return true;
      }
      // Both halves are signed 16-bit values, and the sign must survive the widening: an end of
      // 0xFFFF becomes -1, which the edit takes as the end of its text. Start 0 with end 0xFFFF
      // therefore selects everything.
      SendMessageW(s.edit, EM_SETSEL, static_cast<WPARAM>(static_cast<LONG_PTR>(static_cast<SHORT>(LOWORD(static_cast<DWORD_PTR>(lParam))))),
                   static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(lParam))));
      result = TRUE;
      return true;
    case kComboListChosen: choose(window, s, static_cast<int>(wParam), true); return true;
    case kComboListCancel: hideList(window, s, false); return true;
    // A nonzero lParam marks a system key, one pressed with Alt. The answer tells the sender
    // whether the key was used here.
    case kComboEditKey: result = comboKey(window, s, wParam, lParam != 0) ? TRUE : FALSE; return true;
    default: return listMessage(window, s, message, wParam, lParam, result);
  }
}

LRESULT windowMessage(HWND window, ComboState& s, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (const auto* cs = reinterpret_cast<const CREATESTRUCTW*>(lParam)) create(window, s, *cs);
      return 0;
    // While the list is open the combo box claims all keys; otherwise a dialog would take Enter
    // and Escape for its own buttons before comboKey could close the list.
    case WM_GETDLGCODE: return DLGC_WANTARROWS | DLGC_WANTCHARS | (s.dropped ? DLGC_WANTALLKEYS : 0);
    case WM_SETFONT:
      s.font = reinterpret_cast<HFONT>(wParam);
      if (s.edit != nullptr) SendMessageW(s.edit, WM_SETFONT, wParam, lParam);
      if (s.list != nullptr) SendMessageW(s.list, WM_SETFONT, wParam, 0);
      // The field's height depends on the font, so the window is measured again after each font
      // change.
      layout(window, s);
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != 0) InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_GETFONT: return reinterpret_cast<LRESULT>(s.font);
    case WM_SETTEXT: return setText(window, s, lParam);
    case WM_GETTEXT: return getText(window, s, wParam, lParam, false);
    case WM_GETTEXTLENGTH: return getText(window, s, 0, 0, true);
    case WM_SETFOCUS:
      if (s.edit != nullptr) {
        // The edit's EN_SETFOCUS then comes back through childCommand, which calls focusGained, so
        // it is not called here.
        SetFocus(s.edit);
      } else {
        focusGained(window, s);
      }
      return 0;
    case WM_KILLFOCUS: focusLost(window, s); return 0;
    case WM_COMMAND: childCommand(window, s, wParam); return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: mouseDown(window, s, lParam); return 0;
    case WM_KEYDOWN: comboKey(window, s, wParam, false); return 0;
    case WM_SYSKEYDOWN:
      // Alt combinations that comboKey does not use must reach the default procedure, or the menu
      // and system keys would stop working over a combo box.
      if (!comboKey(window, s, wParam, true)) return DefWindowProcW(window, message, wParam, lParam);
      return 0;
    case WM_CHAR:
      if (s.list != nullptr && s.edit == nullptr && wParam >= 0x20) {
        // The search starts after the current item and wraps round, so typing the same letter
        // again steps through the items that begin with it. The temporary string lives until the
        // end of this statement, long enough for the message.
        const LRESULT found = toList(s, LB_FINDSTRING, static_cast<WPARAM>(currentSelection(s)),
                                     reinterpret_cast<LPARAM>(std::u16string(1, static_cast<char16_t>(wParam)).c_str()));
        // If the current item is the only match, the search comes back to it and nothing is
        // reported.
        if (found != LB_ERR && found != currentSelection(s)) choose(window, s, static_cast<int>(found), false);
      }
      return 0;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
      // The colours of the edit part and the list come from the combo box's parent.
      const HWND parent = notifyTarget(window);
      if (parent == nullptr) return DefWindowProcW(window, message, wParam, lParam);
      const LRESULT brush = SendMessageW(parent, message, wParam, lParam);
      // A parent that does not answer these messages may return something that is not a brush.
      // Such a result is dropped, and the default colours are asked for on the parent's behalf.
      if (findBrush(reinterpret_cast<HBRUSH>(brush)) != nullptr) return brush;
      return DefWindowProcW(parent, message, wParam, lParam);
    }
    case WM_SIZE: layout(window, s); return 0;
    case WM_ENABLE:
      if (s.edit != nullptr) EnableWindow(s.edit, wParam != 0 ? TRUE : FALSE);
      // A disabled combo box must not leave its list open, so it closes as cancelled.
      if (wParam == 0) hideList(window, s, false);
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PaintScope paint(window, wParam, s.font);
      if (paint.dc() != nullptr) paintCombo(window, s, paint.dc(), paint.client());
      return 0;
    }
    case WM_DESTROY:
      // The list is a popup and not a child, so it is destroyed here by hand, while the edit goes
      // with its parent. With `list` cleared, later messages get CB_ERR from toList instead of
      // reaching a dead window.
      if (s.list != nullptr && IsWindow(s.list)) DestroyWindow(s.list);
      s.list = nullptr;
      return 0;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

}  // namespace

bool isComboBox(HWND window) {
  // Longer class names are cut to 15 characters plus the terminator, which still cannot be
  // mistaken for the shorter name compared here.
  WCHAR name[16] = {};
  if (window == nullptr || GetClassNameW(window, name, 16) == 0) return false;
  return detail::sameClassName(WC_COMBOBOX, name);
}

LRESULT CALLBACK comboBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Two handlers share the work: comboMessage takes the CB_* messages and those from the list and
  // the edit child, and returns false for the rest; windowMessage deals with the WM_* messages and
  // ends in the default procedure.
  return Records::dispatch(window, message, wParam, lParam, comboMessage, windowMessage);
}

}  // namespace platform::controls
