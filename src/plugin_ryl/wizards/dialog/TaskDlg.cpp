/*
 * Shows one row of the task list and reports what the user does with it. Clicks, keys, check
 * changes and finished renames go to the parent window as messages; the row never selects itself,
 * but waits for setSelected and setAlarmed, which choose its background and colours. A rename lays
 * an edit control over the hidden label from beginRename until endRename, which restores the label
 * and tells the parent.
 */
#include "plugin_ryl/wizards/dialog/TaskDlg.h"

#include "common/controls/ApplicationFont.h"
#include "common/controls/BitmapHelpers.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/ControlNotifications.h"
#include "common/util/TextFitChecker.h"
#include "platform/keys.h"
#include "platform/resources.h"
#include "platform/mfc/afx_app.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"

BEGIN_MESSAGE_MAP(CTaskDlg, CDialog)
  ON_WM_PAINT()
  ON_WM_ERASEBKGND()
  ON_CONTROL(TL_CLICKED, kIdRowLabel, &CTaskDlg::OnLabelClicked)
  ON_CONTROL(STN_DBLCLK, kIdRowLabel, &CTaskDlg::OnLabelDoubleClicked)
  ON_BN_CLICKED(kIdRowCheck, &CTaskDlg::OnCheckClicked)
  ON_WM_LBUTTONDOWN()
  ON_WM_LBUTTONDBLCLK()
  ON_MESSAGE(WM_EDITHELPER_DONE, &CTaskDlg::OnEditDone)
  ON_WM_HELPINFO()
  ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

namespace {

constexpr char16_t kSourceFile[] = u"TaskDlg.cpp";
constexpr int kSeparatorInset = 7;
// The order is fixed by backgroundOf, which adds 1 for selected and 2 for alarmed, and by the
// constructor, which tints the first two as normal and the last two as alarm rows.
constexpr WORD kBackgroundIds[4] = {kBitmapRowNormal, kBitmapRowSelected, kBitmapRowAlarm, kBitmapRowSelectedAlarm};

}  // namespace

CTaskDlg::CTaskDlg(CWnd* parent, int x, int y, int rowIndex, CFont* font, bool showCheckBox)
    : CDialog(kDialogTaskRow, parent), m_rowIndex(rowIndex), m_showCheckBox(showCheckBox) {
  const ColorScheme* scheme = ColorScheme::instance(-1);
  m_taskBrush.CreateSolidBrush(scheme->getColor(kBackTask));
  m_alarmBrush.CreateSolidBrush(scheme->getColor(kBackAlarmTask));
  m_separatorPen.CreatePen(PS_SOLID, 1, scheme->getColor(kPenLine));
  const HINSTANCE module = AfxGetResourceHandle();
  for (int i = 0; i < 4; ++i) {
    // The loaded bitmap is only the source for the tint and is deleted at once; the tinted one is
    // kept and deleted in the destructor. A failed load leaves null, which OnEraseBkgnd replaces
    // by a plain fill.
    const HBITMAP source = LoadBitmapW(module, MAKEINTRESOURCEW(kBackgroundIds[i]));
    const COLORREF tint = scheme->getColor(i < 2 ? kBackTask : kBackAlarmTask);
    m_backgrounds[i] = source != nullptr ? TintBitmap(source, tint, false) : nullptr;
    if (source != nullptr) DeleteObject(source);
  }
  // The row makes its own font from the description, so it does not depend on how long the
  // caller's font lives. This has to happen before Create, because OnInitDialog runs inside that
  // call and hands out m_font.
  if (font != nullptr && font->GetSafeHandle() != nullptr) {
    LOGFONTW logFont{};
    font->GetLogFont(&logFont);
    m_font.CreateFontIndirect(&logFont);
  }
  if (!Create(kDialogTaskRow, parent)) return;
  // Only the position is set; SWP_NOSIZE makes the two zeros for the size irrelevant.
  SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  ShowWindow(SW_SHOW);
}

CTaskDlg::~CTaskDlg() {
  for (HBITMAP& bitmap : m_backgrounds) {
    if (bitmap != nullptr) DeleteObject(bitmap);
    bitmap = nullptr;
  }
}

void CTaskDlg::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdRowLabel, m_label);
  DDX_Control(exchange, kIdRowIcon, m_iconStatic);
  DDX_Control(exchange, kIdRowCheck, m_check);
}

BOOL CTaskDlg::OnInitDialog() {
  if (m_font.GetSafeHandle() != nullptr) EnumChildWindows(m_hWnd, &TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(&m_font));
  // The base call runs DoDataExchange, which attaches the controls, so m_label and m_check can be
  // used only after it.
  CDialog::OnInitDialog();
  m_label.SetIndex(m_rowIndex);
  if (!m_showCheckBox) m_check.ShowWindow(SW_HIDE);
  return TRUE;
}

HBITMAP CTaskDlg::backgroundOf(bool selected, bool alarmed) const {
  return m_backgrounds[(alarmed ? 2 : 0) + (selected ? 1 : 0)];
}

void CTaskDlg::setName(const std::u16string& name) {
  TextFitChecker::instance().setWindowText(m_label.m_hWnd, name, u"name", kSourceFile, __LINE__);
}

std::u16string CTaskDlg::getName() const {
  CString text;
  m_label.GetWindowText(text);
  return std::u16string(static_cast<LPCWSTR>(text));
}

void CTaskDlg::setCheck(bool checked) { m_check.SetCheck(checked ? BST_CHECKED : BST_UNCHECKED); }

bool CTaskDlg::getCheck() const { return m_check.GetCheck() == BST_CHECKED; }

void CTaskDlg::enableCheck(bool enable) { m_check.EnableWindow(enable ? TRUE : FALSE); }

void CTaskDlg::setIcon(HICON icon) {
  m_icon = icon;
  if (m_iconStatic.m_hWnd != nullptr) m_iconStatic.SetIcon(icon);
}

void CTaskDlg::setSelected(bool selected) {
  // Losing the selection accepts the typed name. This stands before the comparison so that an open
  // rename ends even if the row already counts as unselected.
  if (!selected && isRenaming()) endRename(true, false);
  if (selected == m_selected) return;
  m_selected = selected;
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CTaskDlg::setAlarmed(bool alarmed) {
  // The label is told every time, even when the row's own state is unchanged and no repaint
  // follows.
  m_label.SetAlarm(alarmed);
  if (alarmed == m_alarmed) return;
  m_alarmed = alarmed;
  if (m_hWnd != nullptr) Invalidate(TRUE);
}

void CTaskDlg::showRow(bool show) { ShowWindow(show ? SW_SHOW : SW_HIDE); }

void CTaskDlg::enableRow(bool enable) { EnableWindow(enable ? TRUE : FALSE); }

// SendMessage returns only after the parent has handled the message, so pointers passed in lParam
// stay valid for it.
void CTaskDlg::tellList(UINT message, WPARAM wParam, LPARAM lParam) {
  if (CWnd* parent = GetParent()) parent->SendMessage(message, wParam, lParam);
}

void CTaskDlg::beginRename() {
  if (isRenaming() || m_label.m_hWnd == nullptr) return;
  RECT rect{};
  m_label.GetWindowRect(&rect);
  ScreenToClient(&rect);
  // Kept so that a cancelled rename can put the name back.
  m_oldtext = getName();
  m_label.ShowWindow(SW_HIDE);
  // The editor takes the label's rectangle, converted to client coordinates above. If it cannot be
  // created, the label is shown again and no rename is under way.
  if (!m_editor.Create(WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, rect, this, kIdRowLabel + 1)) {
    m_label.ShowWindow(SW_SHOW);
    return;
  }
  if (m_font.GetSafeHandle() != nullptr) m_editor.SetFont(&m_font);
  m_editor.LimitText(m_maxNameLength);
  m_editor.SetWindowText(m_oldtext.c_str());
  m_editor.SetSel(0, -1);
  m_editor.SetFocus();
}

void CTaskDlg::endRename(bool accept, bool byKey) {
  // Destroying the focused editor can trigger another request to end while this one is still
  // running; m_ending makes that second call return at once.
  if (!isRenaming() || m_ending) return;
  m_ending = true;
  CString text;
  m_editor.GetWindowText(text);
  m_label.ShowWindow(SW_SHOW);
  setName(accept ? std::u16string(static_cast<LPCWSTR>(text)) : m_oldtext);
  m_editor.DestroyWindow();
  m_ending = false;
  // Sent last, when the label holds the final name and m_ending is clear, so the list can read the
  // name at once. A cancelled rename is reported too, with the old name in place.
  tellList(wizardmsg::kRowRenamed, static_cast<WPARAM>(m_rowIndex), byKey ? 1 : 0);
}

LRESULT CTaskDlg::OnEditDone(WPARAM accept, LPARAM byKey) {
  endRename(accept != 0, byKey != 0);
  return 0;
}

BOOL CTaskDlg::PreTranslateMessage(MSG* msg) {
  // During a rename these keys belong to the editor. Otherwise they go to the list, and returning
  // TRUE keeps the dialog's default handling of Enter and Escape from closing the row.
  if (msg->message == WM_KEYDOWN && !isRenaming()) {
    switch (msg->wParam) {
      case VK_RETURN: tellList(wizardmsg::kRowEnter, 0, 0); return TRUE;
      case VK_ESCAPE: tellList(wizardmsg::kRowEscape, 0, 0); return TRUE;
      case VK_DELETE: tellList(wizardmsg::kRowDelete, 0, 0); return TRUE;
      default: break;
    }
  }
  return CDialog::PreTranslateMessage(msg);
}

void CTaskDlg::OnLabelClicked() {
  // The first click on the name asks the list to select the row; a click on the name of a selected
  // row starts the rename.
  if (m_selected) {
    beginRename();
  } else {
    tellList(wizardmsg::kRowClicked, static_cast<WPARAM>(m_rowIndex), 0);
  }
}

void CTaskDlg::OnLabelDoubleClicked() { tellList(wizardmsg::kRowDoubleClicked, static_cast<WPARAM>(m_rowIndex), 0); }

void CTaskDlg::OnCheckClicked() {
  tellList(wizardmsg::kRowChecked, static_cast<WPARAM>(m_rowIndex), getCheck() ? 1 : 0);
}

void CTaskDlg::OnLButtonDown(UINT, CPoint) {
  // A click beside the label can select the row but does not start a rename.
  if (!m_selected) tellList(wizardmsg::kRowClicked, static_cast<WPARAM>(m_rowIndex), 0);
}

void CTaskDlg::OnLButtonDblClk(UINT, CPoint) {
  tellList(wizardmsg::kRowDoubleClicked, static_cast<WPARAM>(m_rowIndex), 0);
}

BOOL CTaskDlg::OnHelpInfo(HELPINFO* info) {
  tellList(WM_HELP, 0, reinterpret_cast<LPARAM>(info));
  return TRUE;
}

BOOL CTaskDlg::OnEraseBkgnd(CDC* dc) {
  const HBITMAP background = backgroundOf(m_selected, m_alarmed);
  RECT client{};
  GetClientRect(&client);
  // Without a bitmap the fill shows only the alarm state, so selected and unselected rows look
  // alike.
  if (background == nullptr) {
    ::FillRect(dc->GetSafeHdc(), &client, m_alarmed ? m_alarmBrush : m_taskBrush);
    return TRUE;
  }
  BITMAP info{};
  ::GetObjectW(background, sizeof info, &info);
  CDC memory;
  memory.CreateCompatibleDC(dc);
  const HGDIOBJ previous = memory.SelectObject(background);
  dc->BitBlt(0, 0, info.bmWidth, info.bmHeight, &memory, 0, 0, SRCCOPY);
  // The bitmap must leave the memory context before that is destroyed, because a bitmap still
  // selected into a context cannot be deleted later.
  memory.SelectObject(previous);
  return TRUE;
}

void CTaskDlg::OnPaint() {
  // Constructed even when nothing is drawn: it validates the update region, without which Windows
  // would keep sending WM_PAINT.
  CPaintDC dc(this);
  if (!m_showCheckBox) return;
  RECT client{};
  GetClientRect(&client);
  CPen* previous = dc.SelectObject(&m_separatorPen);
  dc.MoveTo(kSeparatorX, kSeparatorInset);
  // With a client height of 40 the line runs from 7 to 33, leaving the same inset above and below.
  dc.LineTo(kSeparatorX, client.bottom - kSeparatorInset);
  dc.SelectObject(previous);
}

HBRUSH CTaskDlg::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  CDialog::OnCtlColor(dc, control, ctlColor);
  dc->SetTextColor(ColorScheme::instance(-1)->getColor(m_alarmed ? kForeAlarmTask : kForeText));
  dc->SetBkMode(TRANSPARENT);
  // Windows uses the brush after this handler has returned, so it must be one of the row's members
  // and not a local one.
  return m_alarmed ? m_alarmBrush : m_taskBrush;
}
