// Random input scripts (clicks, drags, keys, typed text, control messages, enabling, hiding and
// destroying) against an MFC page holding one control of each kind, whose handlers themselves
// destroy controls, the page, show message boxes and menus in the middle of notifications.
// Nothing may crash or touch freed memory; handles of dead controls are refused; at the end
// every window, menu and control object is gone.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/harness/input_script.h"
#include "platform/harness/pump.h"
#include "platform/kernel.h"
#include "platform/menus/menus.h"
#include "platform/mfc/afxwin.h"
#include "platform/modal_fakes.h"
#include "support/mfc_keyboard_hook.h"
#include "support/project_fonts.h"

namespace {

// The ids here are repeated in kIds, DoDataExchange and the message map, so a control added or
// renumbered must be changed in all of them.
constexpr char kPage[] = R"(DIALOGEX 1, 0, 0, 240, 150
STYLE DS_SETFONT | WS_CHILD | WS_VISIBLE
FONT 8, "Tahoma"
BEGIN
  DEFPUSHBUTTON "Apply", IDOK, 180, 130, 50, 14
  PUSHBUTTON "Cancel", IDCANCEL, 125, 130, 50, 14
  AUTOCHECKBOX "Fixed", 1002, 5, 5, 60, 10
  AUTORADIOBUTTON "Metres", 1003, 5, 18, 60, 10, WS_GROUP
  AUTORADIOBUTTON "Feet", 1004, 5, 30, 60, 10
  GROUPBOX "Zone", 1005, 70, 2, 60, 40
  LTEXT "Height", 1006, 75, 14, 40, 8
  EDITTEXT 1007, 140, 5, 60, 14, ES_AUTOHSCROLL
  LISTBOX 1008, 5, 45, 60, 40, LBS_NOTIFY | WS_VSCROLL | WS_TABSTOP
  COMBOBOX 1009, 70, 45, 60, 60, CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP
  COMBOBOX 1010, 140, 25, 60, 60, CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP
  CONTROL "", 1011, "msctls_trackbar32", TBS_AUTOTICKS | WS_TABSTOP, 5, 90, 100, 15
  CONTROL "", 1012, "SysTabControl32", WS_TABSTOP, 110, 65, 120, 40
  CONTROL "Draw", 1013, "Button", BS_OWNERDRAW | WS_TABSTOP, 5, 110, 50, 14
  LISTBOX 1014, 60, 110, 60, 30, LBS_OWNERDRAWFIXED | LBS_HASSTRINGS | LBS_NOTIFY | WS_TABSTOP
END
)";

// The order matters: step picks a control by its index here, so moving an entry changes what a
// stored input does.
constexpr int kIds[] = {IDOK, IDCANCEL, 1002, 1003, 1004, 1005, 1006, 1007, 1008, 1009, 1010, 1011, 1012, 1013, 1014};
constexpr std::size_t kControls = sizeof kIds / sizeof kIds[0];

// What a handler does when a notification arrives.
enum class Mischief : std::uint8_t { None, DestroySender, DestroyPage, MessageBox, Menu, Refill, UpdateData, Count };

// Works because the template gives list 1014 LBS_HASSTRINGS: an owner-drawn list without that
// style keeps no text for GetText to fetch.
class COwnerList : public CListBox {
 public:
  void MeasureItem(LPMEASUREITEMSTRUCT item) override { item->itemHeight = 14; }
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    CDC* dc = CDC::FromHandle(item->hDC);
    dc->FillSolidRect(&item->rcItem, (item->itemState & ODS_SELECTED) ? RGB(10, 36, 106) : RGB(255, 255, 255));
    // An empty list asks for its focus to be drawn with itemID -1; there is no text to fetch then,
    // only the background to fill.
    if (item->itemID != static_cast<UINT>(-1)) {
      CString text;
      GetText(static_cast<int>(item->itemID), text);
      dc->TextOut(item->rcItem.left + 2, item->rcItem.top, text);
    }
  }
  // A returned index asks the list to do the key's default action on that item, and -1 to do it on
  // the current one.
  int VKeyToItem(UINT key, UINT caret) override { return key == VK_SPACE ? static_cast<int>(caret) : -1; }
};

class CDrawButton : public CButton {
 public:
  void DrawItem(LPDRAWITEMSTRUCT item) override {
    CDC* dc = CDC::FromHandle(item->hDC);
    CRect r(item->rcItem);
    dc->Draw3dRect(&r, RGB(255, 255, 255), RGB(0, 0, 0));
    if (item->itemState & ODS_FOCUS) dc->DrawFocusRect(&r);
  }
};

// The object does not delete itself when its window is destroyed. act relies on this: it goes on
// using its members after DestroyPage, and the fuzz entry point deletes the page at the very end.
class CFuzzPage : public CDialog {
 public:
  CButton m_fixed;
  CEdit m_height;
  CListBox m_list;
  CComboBox m_choice;
  CComboBox m_name;
  CSliderCtrl m_slider;
  CTabCtrl m_tabs;
  CDrawButton m_draw;
  COwnerList m_owner;
  CToolTipCtrl m_tips;
  // Armed by step and used up by the next notification that reaches act, so one setting causes at
  // most one act of mischief.
  Mischief mischief = Mischief::None;
  // How many calls of act are on the stack; a message box, a menu or a destroyed window can bring
  // in new notifications before the first handler has returned.
  int depth = 0;

  // The tooltip sees mouse messages only if they are relayed, and this must come first because the
  // dialog may consume the message. The handle is null before the tooltip is created and after it
  // is destroyed.
  BOOL PreTranslateMessage(MSG* msg) override {
    if (m_tips.m_hWnd != nullptr) m_tips.RelayEvent(msg);
    return CDialog::PreTranslateMessage(msg);
  }

 protected:
  void DoDataExchange(CDataExchange* pDX) override {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, 1002, m_fixed);
    DDX_Control(pDX, 1007, m_height);
    DDX_Control(pDX, 1008, m_list);
    DDX_Control(pDX, 1009, m_choice);
    DDX_Control(pDX, 1010, m_name);
    DDX_Control(pDX, 1011, m_slider);
    DDX_Control(pDX, 1012, m_tabs);
    DDX_Control(pDX, 1013, m_draw);
    DDX_Control(pDX, 1014, m_owner);
  }
  BOOL OnInitDialog() override {
    // Must come first: the base class runs DoDataExchange, which attaches the members to the
    // template's windows. Before that, refill and the calls below would have no window to work on.
    CDialog::OnInitDialog();
    refill();
    m_slider.SetRange(0, 20);
    m_tabs.InsertItem(0, u"General");
    m_tabs.InsertItem(1, u"Zones");
    m_tabs.InsertItem(2, u"Rules");
    if (m_tips.Create(this)) {
      m_tips.AddTool(&m_height, u"The height of the camera");
      // No text is given, so the tooltip asks for it each time with TTN_NEEDTEXTW, which
      // OnToolTipText answers. The height field above has a fixed text and does not take that
      // path.
      m_tips.AddTool(&m_slider);
    }
    return TRUE;
  }
  // The base class is not called, so Enter or the Apply button does not end the dialog and the
  // script can go on using the page. OnCancel does the same for Escape.
  void OnOK() override { act(IDOK); }
  void OnCancel() override { act(IDCANCEL); }

  afx_msg void OnFixed() { act(1002); }
  afx_msg void OnMetres() { act(1003); }
  afx_msg void OnDraw() { act(1013); }
  afx_msg void OnHeight() { act(1007); }
  afx_msg void OnName() { act(1010); }
  afx_msg void OnChoice() { act(1009); }
  afx_msg void OnList() { act(1008); }
  afx_msg void OnOwner() { act(1014); }
  afx_msg void OnTabChange(NMHDR* header, LRESULT* result) {
    *result = 0;
    // The id is read from the header before act runs, and the result is already written, because
    // act may destroy the tab control that sent the notification.
    act(static_cast<int>(header->idFrom));
  }
  afx_msg void OnHScroll(UINT, UINT, CScrollBar*) { act(1011); }
  afx_msg void OnToolTipText(NMHDR* header, LRESULT* result) {
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(header);
    // The tooltip reads the text after this handler has returned, so it must point to storage that
    // lives on, as a literal does.
    info->lpszText = const_cast<LPWSTR>(u"Position");
    *result = 0;
  }
  DECLARE_MESSAGE_MAP()

 private:
  // m_name is not emptied, so its list grows by six entries with each call while the other three
  // start afresh.
  void refill() {
    m_list.ResetContent();
    m_choice.ResetContent();
    m_owner.ResetContent();
    for (const char16_t* text : {u"Person", u"Car", u"Bicycle", u"Truck", u"Bus", u"Animal"}) {
      m_list.AddString(text);
      m_choice.AddString(text);
      m_name.AddString(text);
      m_owner.AddString(text);
    }
  }

  void act(int id) {
    // Depths 0 to 3 pass, so four calls can be nested and a fifth returns at once. This bounds the
    // recursion when handlers set off further notifications.
    if (depth > 3) return;
    ++depth;
    const Mischief now = mischief;
    // Cleared before the switch: the action itself can cause notifications that come back here,
    // and they would otherwise repeat it.
    mischief = Mischief::None;
    switch (now) {
      case Mischief::DestroySender:
        // The id may belong to a control that is already gone, for instance when Enter reaches
        // OnOK after the Apply button was destroyed; GetDlgItem then gives null.
        if (CWnd* sender = GetDlgItem(id)) sender->DestroyWindow();
        break;
      case Mischief::DestroyPage: DestroyWindow(); break;
      case Mischief::MessageBox: AfxMessageBox(u"The value is out of range.", MB_OKCANCEL); break;
      case Mischief::Menu: {
        CMenu menu;
        if (menu.CreatePopupMenu()) {
          menu.AppendMenu(MF_STRING, 40001, u"Copy");
          menu.AppendMenu(MF_STRING, 40002, u"Delete");
          // TPM_RETURNCMD makes the choice a return value instead of a WM_COMMAND, so choosing an
          // item does not reach the page's handlers. The menu is destroyed with the local object
          // at the end of this block.
          menu.TrackPopupMenu(TPM_LEFTALIGN | TPM_RETURNCMD, 10, 10, this);
        }
        break;
      }
      case Mischief::Refill: refill(); break;
      case Mischief::UpdateData: UpdateData(TRUE); break;
      default: break;
    }
    --depth;
  }
};

// IDOK and IDCANCEL are missing because CDialog's own map routes them to OnOK and OnCancel. Field
// 1007 also reports losing the focus, so DestroySender can destroy it in the middle of a focus
// change.
BEGIN_MESSAGE_MAP(CFuzzPage, CDialog)
  ON_BN_CLICKED(1002, &CFuzzPage::OnFixed)
  ON_BN_CLICKED(1003, &CFuzzPage::OnMetres)
  ON_BN_CLICKED(1013, &CFuzzPage::OnDraw)
  ON_EN_CHANGE(1007, &CFuzzPage::OnHeight)
  ON_EN_KILLFOCUS(1007, &CFuzzPage::OnHeight)
  ON_CBN_EDITCHANGE(1010, &CFuzzPage::OnName)
  ON_CBN_SELCHANGE(1009, &CFuzzPage::OnChoice)
  ON_CBN_SELCHANGE(1010, &CFuzzPage::OnName)
  ON_LBN_SELCHANGE(1008, &CFuzzPage::OnList)
  ON_LBN_DBLCLK(1008, &CFuzzPage::OnList)
  ON_LBN_SELCHANGE(1014, &CFuzzPage::OnOwner)
  ON_NOTIFY(TCN_SELCHANGE, 1012, &CFuzzPage::OnTabChange)
  ON_NOTIFY(TTN_NEEDTEXTW, 0, &CFuzzPage::OnToolTipText)
  ON_WM_HSCROLL()
END_MESSAGE_MAP()

CWinApp g_application(u"Controls fuzz");

struct Reader {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  // Gives 0 once the bytes run out, so a step begun on the last byte still completes with zeros
  // for its arguments.
  std::uint8_t next() { return at < size ? data[at++] : 0; }
  bool more() const { return at < size; }
  // Ranges from -10 to 129, so points also fall outside a control: byte 0 gives -10, 139 gives 129
  // and 140 starts again at -10.
  int coordinate() { return static_cast<int>(next() % 140) - 10; }
};

constexpr UINT kKeys[] = {VK_TAB,  VK_RETURN, VK_ESCAPE, VK_SPACE, VK_LEFT, VK_RIGHT, VK_UP,   VK_DOWN,
                          VK_HOME, VK_END,    VK_PRIOR,  VK_NEXT,  VK_BACK, VK_DELETE, VK_INSERT, 'A',
                          'C',     'V',       'X',       'Z',      '1',     '9',       VK_MENU, VK_SHIFT};

// A control message with arguments that stay within what a caller may pass.
void sendControlMessage(Reader& r, HWND control) {
  static const char16_t* const texts[] = {u"", u"2.5", u"Person", u"\u00e9t\u00e9 \U0001F600", u"a much longer text than fits in the field"};
  const auto text = reinterpret_cast<LPARAM>(texts[r.next() % 5]);
  // Bytes 0 to 255 become -4 to 251. Byte 3 gives -1, which many of these messages treat
  // specially: LB_SETCURSEL clears the selection with it.
  const auto index = static_cast<WPARAM>(static_cast<int>(r.next()) - 4);
  const auto value = static_cast<LPARAM>(static_cast<int>(r.next()) - 4);
  // The message is not matched to the kind of control, so a list message may well go to a button.
  // The values 0 to 21 have their own case and 22 falls to the default.
  switch (r.next() % 23) {
    case 0: SendMessageW(control, WM_SETTEXT, 0, text); break;
    case 1: SendMessageW(control, BM_SETCHECK, index % 3, 0); break;
    case 2: SendMessageW(control, BM_CLICK, 0, 0); break;
    case 3: SendMessageW(control, EM_SETSEL, index, value); break;
    case 4: SendMessageW(control, EM_REPLACESEL, TRUE, text); break;
    case 5: SendMessageW(control, EM_LIMITTEXT, index, 0); break;
    case 6: SendMessageW(control, LB_ADDSTRING, 0, text); break;
    case 7: SendMessageW(control, LB_DELETESTRING, index, 0); break;
    case 8: SendMessageW(control, LB_SETCURSEL, index, 0); break;
    case 9: SendMessageW(control, LB_SETTOPINDEX, index, 0); break;
    case 10: SendMessageW(control, CB_ADDSTRING, 0, text); break;
    case 11: SendMessageW(control, CB_DELETESTRING, index, 0); break;
    case 12: SendMessageW(control, CB_SETCURSEL, index, 0); break;
    case 13: SendMessageW(control, CB_SHOWDROPDOWN, index & 1, 0); break;
    case 14: SendMessageW(control, TBM_SETRANGE, TRUE, MAKELPARAM(r.next(), r.next())); break;
    case 15: SendMessageW(control, TBM_SETPOS, TRUE, value); break;
    case 16: SendMessageW(control, TCM_DELETEITEM, index, 0); break;
    case 17: {
      TCITEMW item{};
      item.mask = TCIF_TEXT;
      item.pszText = const_cast<LPWSTR>(reinterpret_cast<LPCWSTR>(text));
      // The item lives on the stack, which is enough because SendMessageW returns only after the
      // message has been handled.
      SendMessageW(control, TCM_INSERTITEMW, index, reinterpret_cast<LPARAM>(&item));
      break;
    }
    case 18: SendMessageW(control, TCM_SETCURSEL, index, 0); break;
    case 19: SendMessageW(control, WM_SETFONT, 0, TRUE); break;
    case 20: SendMessageW(control, WM_PASTE, 0, 0); break;
    case 21:  // the tab control's rows: one that scrolls, or several
      SetWindowLongW(control, GWL_STYLE, GetWindowLongW(control, GWL_STYLE) ^ static_cast<LONG>(TCS_MULTILINE));
      break;
    default: SendMessageW(control, EM_UNDO, 0, 0); break;
  }
}

void step(Reader& r, platform::InputScript& input, HWND (&controls)[kControls], CFuzzPage& page) {
  const std::uint8_t op = r.next() % 13;
  // Two bytes are taken for every step, even where the operation ignores the control. The handles
  // were collected once at the start, so one destroyed earlier can be chosen again, which tests
  // that dead handles are refused.
  const HWND control = controls[r.next() % kControls];
  switch (op) {
    case 0: {
      // The control, or the first window inside it (a combo box's edit, a tab row's arrows).
      const HWND inner = GetWindow(control, GW_CHILD);
      input.click((r.next() & 1) && inner != nullptr ? inner : control, POINT{r.coordinate(), r.coordinate()});
      break;
    }
    case 1: input.doubleClick(control, POINT{r.coordinate(), r.coordinate()}); break;
    case 2: input.drag(control, POINT{r.coordinate(), r.coordinate()}, POINT{r.coordinate(), r.coordinate()}, 1 + r.next() % 4); break;
    case 3: {
      const std::uint8_t b = r.next();
      // One byte gives both the key and the two flags. For example 0x41 is 65, and 65 % 24 is 17,
      // so it presses 'V' with the first flag set.
      input.key(kKeys[b % (sizeof kKeys / sizeof kKeys[0])], (b & 0x40) != 0, (b & 0x80) != 0);
      break;
    }
    case 4: {
      std::u16string text;
      for (std::uint8_t n = r.next() % 6; n > 0; --n) {
        const std::uint8_t c = r.next();
        // Bytes below 0xE0 give printable ASCII, 0x20 to 0x7E; the rest give 0x01C0 to 0x01DF,
        // letters outside Latin-1.
        text.push_back(c < 0xE0 ? static_cast<char16_t>(0x20 + c % 0x5F) : static_cast<char16_t>(0x00E0 + c));
      }
      input.type(text);
      break;
    }
    case 5: sendControlMessage(r, control); break;
    case 6: EnableWindow(control, r.next() & 1); break;
    case 7: ShowWindow(control, (r.next() & 1) ? SW_SHOW : SW_HIDE); break;
    case 8: DestroyWindow(control); break;
    // Count is only the bound and is never stored; drawing None disarms a mischief set earlier.
    case 9: page.mischief = static_cast<Mischief>(r.next() % static_cast<std::uint8_t>(Mischief::Count)); break;
    case 10: SetFocus(control); break;
    case 11: input.wait(r.next() * 10u); break;
    default: {
      // A script line that sets a menu or message box answer for the next one asked.
      if (r.next() & 1) {
        // The text must match an item of the menu that act builds.
        platform::queueMenuChoice(r.next() & 1 ? platform::MenuChoice::byText(u"Copy") : platform::MenuChoice::cancel());
      } else {
        platform::queueMessageBoxAnswer((r.next() & 1) ? IDOK : IDCANCEL);
      }
      break;
    }
  }
}

// The class is registered once per process, as a second registration under the same name would
// fail, while each run gets a window of its own.
HWND host() {
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"FuzzControlsHost";
    return RegisterClassExW(&wc) != 0;
  }();
  (void)registered;
  return CreateWindowExW(0, u"FuzzControlsHost", u"Host", WS_POPUP | WS_VISIBLE, 0, 0, 500, 400, nullptr, nullptr,
                         nullptr, nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 1024) return 0;
  static const platform::DialogTemplate page = [] {
    platform::DialogTemplate t;
    if (!platform::parseDialogTemplate(kPage, t)) std::abort();
    return t;
  }();
  platform::VirtualClock clock;
  // Set before any window exists, so that time moves only as the script advances it and a run can
  // be repeated exactly.
  platform::setClock(&clock);
  {
    test::MfcKeyboardHook hook;
    const HWND parent = host();
    SetActiveWindow(parent);
    auto* dialog = new CFuzzPage;
    if (!dialog->CreateIndirect(&page, CWnd::FromHandle(parent))) std::abort();
    HWND controls[kControls];
    for (std::size_t i = 0; i < kControls; ++i) controls[i] = ::GetDlgItem(dialog->m_hWnd, kIds[i]);
    platform::InputScript input([&clock](std::uint64_t ms) { clock.advanceMilliseconds(ms); });
    Reader r{data, size};
    while (r.more()) step(r, input, controls, *dialog);
    platform::pumpMessages();
    // Takes the page and its controls along, as they are child windows, unless the script has
    // destroyed them already. The C++ object is deleted only afterwards, when no window refers to
    // it.
    DestroyWindow(parent);
    delete dialog;
  }
  // Answers the script queued but nobody asked for would otherwise carry over into the next input.
  // The clock is a local variable and must be detached before this function returns.
  platform::resetModalFakes();
  platform::resetMenuFake();
  platform::resetThreadWindowState();
  platform::setClock(nullptr);
  if (platform::liveWindowCount() != 0 || platform::liveMenuCount() != 0) std::abort();
  return 0;
}
