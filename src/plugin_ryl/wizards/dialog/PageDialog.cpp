/*
 * Frames one wizard page in a modeless window and turns its buttons into session steps. The
 * constructor creates the window, then the title header, and only then links the page and writes
 * the captions. Messages run inside the UI's window lock, and the shown or hidden notice is
 * relayed to the windows of the page's children. The link to the page ends through detachPage()
 * from the page's side or frameGone() from the frame's side, and PostNcDestroy frees the object.
 */
#include "plugin_ryl/wizards/dialog/PageDialog.h"

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/controls/TitleDialog.h"
#include "common/graphics/WindowLockScope.h"
#include "common/util/TextFitChecker.h"
#include "plugin_ryl/wizards/dialog/PageElement.h"
#include "plugin_ryl/wizards/dialog/WizardDialog.h"
#include "plugin_ryl/wizards/dialog/WizardMessages.h"
#include "plugin_ryl/wizards/dialog/WizardSession.h"
#include "plugin_ryl/wizards/dialog/WizardUiIfc.h"

// Enter and Escape arrive as IDOK and IDCANCEL and need no entries here: CDialog's own map routes
// them to the virtual OnOK and OnCancel.
BEGIN_MESSAGE_MAP(CPageDialog, CDialog)
  ON_BN_CLICKED(kIdNext, &CPageDialog::OnNext)
  ON_BN_CLICKED(kIdPrevious, &CPageDialog::OnPrevious)
  ON_BN_CLICKED(kIdFinish, &CPageDialog::OnFinish)
  ON_WM_PAINT()
  ON_WM_CTLCOLOR()
  ON_WM_SHOWWINDOW()
  ON_WM_HELPINFO()
  ON_MESSAGE(wizardmsg::kPageShown, &CPageDialog::OnPageShown)
END_MESSAGE_MAP()

namespace {

constexpr char16_t kSourceFile[] = u"PageDialog.cpp";

}  // namespace

LRESULT CPageDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const WindowLockScope hold(m_windowLock);
  return CDialog::WindowProc(message, wParam, lParam);
}

CPageDialog::CPageDialog(WizardSession* session, PageElement* currentPageElement)
    : CDialog(kDialogPageFrame, nullptr), m_session(session) {
  WizardUiIfc* ui = session != nullptr ? session->ui() : nullptr;
  // Set before Create(), because creating the window already sends messages through WindowProc,
  // which reads m_windowLock.
  m_windowLock = ui != nullptr ? ui->windowLock() : nullptr;
  CWnd* parent = ui != nullptr ? CWnd::FromHandle(ui->panelWindow()) : nullptr;
  m_pParentWnd = parent;
  if (!Create(kDialogPageFrame, parent)) return;
  const cwstring title = currentPageElement != nullptr ? currentPageElement->getAttribute("title") : cwstring();
  const cwstring subtitle = currentPageElement != nullptr ? currentPageElement->getAttribute("subtitle") : cwstring();
  m_title = new CTitleDialog(this, title.c_str(), subtitle.c_str(), ui != nullptr ? ui->getBoldFont() : nullptr,
                             ui != nullptr ? ui->getNormalFont() : nullptr);
  // Linked only once Create() has succeeded; after a failure m_page stays null and the destructor
  // reports nothing to the page. OnInitDialog runs inside Create() and therefore sees no page yet.
  m_page = currentPageElement;
  setCaptions();
}

CPageDialog::~CPageDialog() {
  if (m_page != nullptr && m_page->frame() == this) m_page->frameGone();
}

// Each button handler tests m_session, so clicks do nothing from here on. m_windowLock is kept, so
// the messages of a following DestroyWindow() still run under the lock.
void CPageDialog::detachPage() {
  m_page = nullptr;
  m_session = nullptr;
}

void CPageDialog::setCaptions() {
  if (m_page == nullptr) return;
  TextFitChecker& checker = TextFitChecker::instance();
  const struct {
    int id;
    const PageButton& button;
  } buttons[] = {{kIdPrevious, m_page->prevButton()},
                 {kIdNext, m_page->nextButton()},
                 {kIdFinish, m_page->finishButton()},
                 {kIdCancel, m_page->cancelButton()}};
  for (const auto& b : buttons) {
    checker.setWindowText(::GetDlgItem(m_hWnd, b.id), b.button.getTitle().c_str(), u"button.getTitle()", kSourceFile,
                          __LINE__);
  }
}

CColoredButton* CPageDialog::button(int id) {
  switch (id) {
    case kIdPrevious: return &m_prev;
    case kIdNext: return &m_next;
    case kIdFinish: return &m_finish;
    case kIdCancel: return &m_cancel;
    default: return nullptr;
  }
}

void CPageDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, kIdCancel, m_cancel);
  DDX_Control(exchange, kIdPrevious, m_prev);
  DDX_Control(exchange, kIdNext, m_next);
  DDX_Control(exchange, kIdFinish, m_finish);
}

BOOL CPageDialog::OnInitDialog() {
  WizardUiIfc* ui = m_session != nullptr ? m_session->ui() : nullptr;
  if (ui != nullptr) EnumChildWindows(m_hWnd, &TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(ui->getNormalFont()));
  CDialog::OnInitDialog();
  const COLORREF body = ColorScheme::instance(-1)->getColor(kBackWizardBody);
  // The base call has run DoDataExchange, so the four members are attached to their controls by
  // now.
  for (CColoredButton* b : {&m_prev, &m_next, &m_finish, &m_cancel}) b->SetBkColor(body);
  Invalidate(TRUE);
  return TRUE;
}

// The session's steps may end the session and with it this frame: nothing of the frame is used
// after them.
void CPageDialog::OnNext() {
  if (WizardSession* session = m_session) session->next();
}

void CPageDialog::OnPrevious() {
  if (WizardSession* session = m_session) session->previous();
}

void CPageDialog::OnFinish() {
  if (WizardSession* session = m_session) session->finish();
}

// CDialog::OnOK and OnCancel are deliberately not called: they use EndDialog, which only hides a
// modeless dialog and would leave the window alive.
void CPageDialog::OnOK() {
  if (WizardSession* session = m_session) session->onDefaultButton();
}

void CPageDialog::OnCancel() {
  if (WizardSession* session = m_session) session->cancel();
}

void CPageDialog::OnPaint() {
  // The base call comes first because it validates the update region; the frame is then drawn over
  // the result through a client DC, which is not clipped to that region.
  CDialog::OnPaint();
  CClientDC dc(this);
  m_drawLines.DrawPageFrame(&dc, nullptr);
}

HBRUSH CPageDialog::OnCtlColor(CDC* dc, CWnd* control, UINT ctlColor) {
  CDialog::OnCtlColor(dc, control, ctlColor);
  if (m_title != nullptr && m_title->m_hWnd != nullptr) m_title->InvalidateRect(nullptr, TRUE);
  // This brush replaces the one from the base call, whose result is dropped.
  return m_drawLines.CtlColor(dc, control, ctlColor);
}

void CPageDialog::OnShowWindow(BOOL show, UINT status) {
  CDialog::OnShowWindow(show, status);
  if (m_title != nullptr && m_title->m_hWnd != nullptr) m_title->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

BOOL CPageDialog::OnHelpInfo(HELPINFO*) {
  if (m_session != nullptr && m_session->ui() != nullptr) m_session->ui()->showHelp();
  return FALSE;
}

LRESULT CPageDialog::OnPageShown(WPARAM shown, LPARAM value) {
  if (m_page != nullptr) {
    WizardUiIfc* ui = m_session != nullptr ? m_session->ui() : nullptr;
    for (const cstring& id : m_page->getChildOrder()) {
      const smart_ptr<WizardElement> child = m_page->findChild(id);
      CWizardDialog* page = child ? child->getPage() : nullptr;
      if (page == nullptr || page->m_hWnd == nullptr) continue;
      // The help page comes from the session's current page, not from the child, and is set before
      // the child hears that it is shown. A non-null ui implies a non-null m_session here.
      if (shown != 0 && ui != nullptr && m_session->currentPage() != nullptr)
        ui->setHelpPage(m_session->currentPage()->helpPage());
      ::SendMessageW(page->m_hWnd, wizardmsg::kElementPageShown, shown, value);
    }
  }
  if (shown != 0) SetFocus();
  return 0;
}

// Last call for the window, so the frame must live on the heap and nothing may touch it after
// DestroyWindow(). Clearing m_page keeps the destructor from calling frameGone() a second time.
void CPageDialog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  if (m_page != nullptr && m_page->frame() == this) m_page->frameGone();
  m_page = nullptr;
  delete this;
}
