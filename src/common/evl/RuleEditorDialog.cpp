// The rule-script editor window: construction, the set-up of the editor panes, the operations
// the graphic editor calls, and closing.
#include "common/evl/RuleEditorDialog.h"

#include <cstring>
#include <initializer_list>

#include "common/controls/ApplicationFont.h"
#include "common/controls/ColorScheme.h"
#include "common/evl/RuleEditorKeyboardHook.h"
#include "common/evl/RuleEditorKeywords.h"
#include "common/evl/RuleEditorResources.h"
#include "common/graphics/WindowLockScope.h"
#include "common/util/TextFitChecker.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/codepage.h"
#include "platform/mfc/afx_app.h"
#include "platform/modal_fakes.h"
#include "platform/modules.h"

namespace {

constexpr char16_t kSourceFile[] = u"RuleEditorDialog.cpp";
constexpr char kContext[] = "RuleEditor";

const char16_t* trEditor(const char16_t* text) { return tr(kContext, text); }

// Style colours of the "evl" lexer: comments, numbers, keywords and strings from the scheme's
// code colours; every other style black.
COLORREF styleColour(const ColorScheme& scheme, int style) {
  switch (style) {
    case 1:
    case 2:
    case 3:
    case 15: return scheme.getColor(kForeCodeComment);
    case 4: return scheme.getColor(kForeCodeNumber);
    case 5: return scheme.getColor(kForeCodeKeyword);
    case 6:
    case 7: return scheme.getColor(kForeCodeString);
    default: return 0;
  }
}

}  // namespace

BEGIN_MESSAGE_MAP(CRuleEditorDialog, CDialog)
  ON_WM_SIZE()
  ON_WM_SHOWWINDOW()
  ON_WM_CLOSE()
  ON_COMMAND(CRuleEditorDialog::kApplyId, &CRuleEditorDialog::OnApply)
  ON_WM_HELPINFO()
  ON_WM_DESTROY()
END_MESSAGE_MAP()

CRuleEditorDialog::CRuleEditorDialog(RuleEditorUi* ui, CWnd* parent)
    : CDialog(kDialogRuleEditor, parent),
      m_checkText(kCheckBufferSize),
      m_document(CoordinateScaler::kDefaultWidth, CoordinateScaler::kDefaultHeight),
      m_ui(ui),
      m_windowLock(ui != nullptr ? ui->windowLock() : nullptr) {
  m_document.setSyntaxCallback(this);
  CDialog::Create(kDialogRuleEditor, parent);
}

CRuleEditorDialog::~CRuleEditorDialog() {
  // The window goes with the object; its last message must not ask the owner to delete it.
  m_owner = nullptr;
  if (m_hWnd != nullptr) DestroyWindow();
  m_menu.DestroyMenu();
  if (m_library != nullptr) FreeLibrary(m_library);
}

BOOL CRuleEditorDialog::Create(LPCWSTR, LPCWSTR, DWORD, const RECT&, CWnd* parent, UINT, void*) {
  return CDialog::Create(kDialogRuleEditor, parent);
}

void CRuleEditorDialog::DoDataExchange(CDataExchange* exchange) {
  CDialog::DoDataExchange(exchange);
  DDX_Control(exchange, IDOK, m_buttons[kOk]);
  DDX_Control(exchange, IDCANCEL, m_buttons[kCancel]);
  DDX_Control(exchange, kApplyId, m_buttons[kApply]);
}

// ---- Set-up ----

BOOL CRuleEditorDialog::OnInitDialog() {
  setButtonTexts();
  ::EnableWindow(::GetDlgItem(m_hWnd, IDOK), TRUE);  // the buttons are bound further on
  TextFitChecker::instance().setWindowText(m_hWnd, trEditor(u"Ryl Task Editor"), u"tr(\"Ryl Task Editor\")", kSourceFile,
                                           __LINE__);
  if (m_ui != nullptr) {
    EnumChildWindows(m_hWnd, TApplicationFont::SetFontProc, reinterpret_cast<LPARAM>(m_ui->getNormalFont()));
  }
  CDialog::OnInitDialog();
  const ColorScheme* scheme = ColorScheme::instance(-1);
  for (CColoredButton& button : m_buttons) {
    button.SetTextColor(scheme->getColor(kForeButton));
    button.SetFaceColor(scheme->getColor(kBackButton));
  }
  m_holdsHook = RuleEditorKeyboardHook::acquire();
  if (!loadEditorLibrary()) {
    MessageBoxW(m_hWnd, trEditor(u"Error loading Ryl task editor."), trEditor(u"Error"), MB_OK);
    return FALSE;
  }
  m_self = m_hWnd;
  if (!createPanes()) return FALSE;
  setButtonTexts();
  setUpPanes();
  m_initialised = true;
  return TRUE;
}

void CRuleEditorDialog::setButtonTexts() {
  TextFitChecker& checker = TextFitChecker::instance();
  checker.setWindowText(::GetDlgItem(m_hWnd, IDOK), trEditor(u"OK"), u"tr(\"OK\")", kSourceFile, __LINE__);
  checker.setWindowText(::GetDlgItem(m_hWnd, kApplyId), trEditor(u"Apply"), u"tr(\"Apply\")", kSourceFile, __LINE__);
  checker.setWindowText(::GetDlgItem(m_hWnd, IDCANCEL), trEditor(u"Cancel"), u"tr(\"Cancel\")", kSourceFile, __LINE__);
}

// The editor library beside the plug-in. A folder whose path would not leave room for the
// library's name is refused rather than cut, which could name another library.
bool CRuleEditorDialog::loadEditorLibrary() {
  const std::string folder = m_ui != nullptr ? m_ui->installationFolder() : std::string();
  const std::string path = folder + "\\" + platform::editor::kEditorModuleName;
  if (path.size() > kMaxLibraryPath) return false;
  m_library = LoadLibraryA(path.c_str());
  return m_library != nullptr;
}

bool CRuleEditorDialog::createPanes() {
  constexpr DWORD kStyle = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
  const HINSTANCE instance = AfxGetInstanceHandle();
  const HWND editor = CreateWindowExW(0, platform::editor::kEditorClassName, u"Editor", kStyle | WS_TABSTOP, kLeftMargin,
                                      kTopMargin, 100, 100, m_hWnd, nullptr, instance, nullptr);
  const HWND output = CreateWindowExW(0, platform::editor::kEditorClassName, u"Output", kStyle, kLeftMargin, kTopMargin,
                                      100, 100, m_hWnd, nullptr, instance, nullptr);
  // A library that registers no editor class (or panes without a direct function) leaves the
  // window without panes, like a library that cannot be loaded.
  return editor != nullptr && output != nullptr && m_editor.bind(editor) && m_output.bind(output);
}

void CRuleEditorDialog::setUpPanes() {
  for (const ScintillaPane* pane : {&m_editor, &m_output}) {
    pane->send(SCI_SETHSCROLLBAR, 0);
    pane->send(SCI_SETWRAPMODE, SC_WRAP_WORD);
  }
  m_editor.sendText(SCI_SETLEXERLANGUAGE, 0, "evl");
  m_editor.send(SCI_SETSTYLEBITS, static_cast<uptr_t>(m_editor.send(SCI_GETSTYLEBITSNEEDED)));
  // Ctrl with these keys, and Ctrl+Shift with any key from '0' to 'z', do nothing in the editor.
  constexpr int kCtrl = SCMOD_CTRL << 16;
  constexpr int kCtrlShift = (SCMOD_CTRL | SCMOD_SHIFT) << 16;
  for (const int key : std::initializer_list<int>{'Q', 'W', 'E', 'R', 'I', 'O', 'P', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', 'B', 'N', 'M', 0xBA, 0xBB, 0xE2}) {
    m_editor.send(SCI_CLEARCMDKEY, static_cast<uptr_t>(kCtrl | key));
  }
  for (int key = 0x30; key <= 0x7A; ++key) m_editor.send(SCI_CLEARCMDKEY, static_cast<uptr_t>(kCtrlShift | key));
  m_editor.sendText(SCI_SETKEYWORDS, 0, kRuleEditorKeywords);
  setUpEditorStyles();
  m_editor.send(SCI_SETMODEVENTMASK, SC_MOD_INSERTTEXT | SC_MOD_DELETETEXT | SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE);
  m_output.send(SCI_SETMODEVENTMASK, 0);
  m_editor.send(SCI_STARTSTYLING, 0, INDICS_MASK);
  m_editor.send(SCI_INDICSETSTYLE, 0, INDIC_PLAIN);
  m_editor.send(SCI_INDICSETFORE, 0, 0x0000FF);
  m_editor.send(SCI_INDICSETSTYLE, 1, INDIC_SQUIGGLE);
  m_editor.send(SCI_INDICSETFORE, 1, 0x0096FF);
  for (const ScintillaPane* pane : {&m_editor, &m_output}) {
    pane->send(SCI_SETCODEPAGE, SC_CP_UTF8);
    pane->send(SCI_USEPOPUP, 0);
  }
  m_editor.send(SCI_SETMARGINWIDTHN, 0, 25);
  m_editor.send(SCI_SETMARGINWIDTHN, 1, 0);
  m_output.send(SCI_SETMARGINWIDTHN, 0, 0);
  m_output.send(SCI_SETMARGINWIDTHN, 1, 25);
  m_editor.send(SCI_SETPROPERTY, reinterpret_cast<uptr_t>("fold"), reinterpret_cast<sptr_t>("1"));
}

void CRuleEditorDialog::setUpEditorStyles() {
  const ColorScheme* scheme = ColorScheme::instance(-1);
  const FontEntry font = scheme->getFont(kFontCode);
  const std::string face = platform::utf16ToUtf8(font.face);
  for (int style = 0; style < 128; ++style) {
    const auto s = static_cast<uptr_t>(style);
    m_editor.sendText(SCI_STYLESETFONT, s, face.c_str());
    m_editor.send(SCI_STYLESETSIZE, s, font.size);
    m_editor.send(SCI_STYLESETFORE, s, static_cast<sptr_t>(styleColour(*scheme, style)));
  }
}

// ---- What the graphic editor calls ----

void CRuleEditorDialog::setResolution(int width, int height) {
  // The re-parse that a new resolution causes reports to no one: the output pane shows checks.
  m_document.setSyntaxCallback(nullptr);
  m_document.setResolution(width, height);
  m_document.setSyntaxCallback(this);
}

void CRuleEditorDialog::replaceAllText(const char* text, bool checkText) {
  m_checkOnChange = checkText;
  m_ignoreDeletions = true;
  m_editor.sendText(SCI_SETTEXT, 0, text);
  m_checkOnChange = true;
  m_ignoreDeletions = false;
  // An empty text inserts nothing, so the replacement itself ran no check.
  if (checkText && text[0] == '\0') check(false);
}

void CRuleEditorDialog::setScriptText(const char* text, bool checkOnChange) {
  m_restoreText.assign(text != nullptr ? text : "");
  replaceAllText(m_restoreText.c_str(), checkOnChange);
}

void CRuleEditorDialog::scrollLines(int lines) {
  m_editor.send(SCI_SETENDATLASTLINE, 0);
  m_editor.send(SCI_LINESCROLL, 0, lines);
}

void CRuleEditorDialog::show() {
  if (m_hWnd != nullptr) ShowWindow(SW_SHOW);
}

void CRuleEditorDialog::appendEditorText(const char* text) {
  if (text != nullptr) m_editor.appendText(text);
}

void CRuleEditorDialog::appendOutputText(const char* text) {
  if (text != nullptr) m_output.appendText(text);
}

void CRuleEditorDialog::enableOk(bool enable) {
  if (m_buttons[kOk].m_hWnd != nullptr) m_buttons[kOk].EnableWindow(enable ? TRUE : FALSE);
}

bool CRuleEditorDialog::isBlankAt(sptr_t position) const {
  const auto c = static_cast<char>(m_editor.send(SCI_GETCHARAT, static_cast<uptr_t>(position)));
  const bool blank = c == ' ' || c == '\r' || c == '\n' || c == '\t';
  // Only the lexer's style counts, not the marks in the indicator bits.
  return blank && (m_editor.send(SCI_GETSTYLEAT, static_cast<uptr_t>(position)) & 0x1F) == 0;
}

int CRuleEditorDialog::statementEnd(const std::string& text, int kind, int last) const {
  // A definition runs through the ";" after its closing brace; blanks and comments may stand
  // between them. A counter's position is an option inside its statement.
  if (kind == geometrykind::CounterPosition) return last - 1;
  std::size_t p = static_cast<std::size_t>(last);
  while (p < text.size()) {
    if (text[p] == ' ' || text[p] == '\t' || text[p] == '\r' || text[p] == '\n') {
      ++p;
    } else if (text.compare(p, 2, "/*") == 0) {
      const std::size_t close = text.find("*/", p + 2);
      if (close == std::string::npos) break;
      p = close + 2;
    } else if (text.compare(p, 2, "//") == 0) {
      p = text.find('\n', p);
    } else {
      break;
    }
  }
  return p < text.size() && text[p] == ';' ? static_cast<int>(p) : last - 1;
}

void CRuleEditorDialog::removeStatement(const GeometryRecord& geometry) {
  // The item's place in the window's own text, which may differ from the text of the document
  // that the graphic editor knows it from.
  const std::string text = m_editor.text();
  RuleScriptDocument parsed(m_document);
  parsed.setSyntaxCallback(nullptr);
  if (parsed.setScript(text.c_str(), 0) == kTextTooLong) return;
  const GeometryRecord* own = parsed.findGeometry(geometry.id, geometry.kind);
  if (own == nullptr || own->span.first_offset < 0 || own->span.last_offset <= own->span.first_offset ||
      own->span.last_offset > static_cast<int>(text.size())) {
    return;
  }
  sptr_t p = own->span.first_offset - 1;
  while (p >= 0 && isBlankAt(p)) --p;
  const sptr_t start = p + 1;
  const sptr_t end = statementEnd(text, own->kind, own->span.last_offset);
  const auto length = static_cast<sptr_t>(text.size());
  sptr_t cut = end + 1;
  sptr_t q = end + 1;
  do {
    ++q;
    if (q < length && text[static_cast<std::size_t>(q)] == '\n') cut = q;
  } while (q < length && isBlankAt(q));
  m_editor.send(SCI_SETSELECTIONSTART, static_cast<uptr_t>(start));
  m_editor.send(SCI_SETSELECTIONEND, static_cast<uptr_t>(std::min(cut, length)));
  m_editor.send(SCI_CLEAR);
}

bool CRuleEditorDialog::generateStatement(const GeometryRecord& geometry, char* block) const {
  // In the script's own coordinates when it has a frame of its own.
  const CoordinateScaler& frame = m_document.frame();
  const CoordinateScaler* scaler = frame.isActive() && frame.isTransformed() ? &frame : nullptr;
  constexpr int kSize = RuleScriptDocument::kGeometryBufferSize;
  return RuleScriptDocument::generateGeometryText(geometry, block, kSize, scaler) < kSize;
}

void CRuleEditorDialog::insertStatement(const GeometryRecord& geometry) {
  const int p = m_document.findInsertLine(geometry.id);
  char block[RuleScriptDocument::kGeometryBufferSize];
  if (!generateStatement(geometry, block)) return;
  std::string text = p != 0 ? "\n" : "";
  text += block;
  if (m_editor.send(SCI_GETCHARAT, static_cast<uptr_t>(p + 1)) != '\n') text += '\n';
  m_editor.sendText(SCI_INSERTTEXT, static_cast<uptr_t>(p), text.c_str());
}

void CRuleEditorDialog::replaceStatement(const GeometryRecord& geometry) {
  char block[RuleScriptDocument::kGeometryBufferSize];
  if (!generateStatement(geometry, block)) return;
  const int first = geometry.span.first_offset;
  const int last = geometry.span.last_offset;
  if (first < 0) return;
  // The new text replaces the old one through its ";" (a block's text brings its own).
  const int through = last > first ? statementEnd(m_editor.text(), geometry.kind, last) + 1 : first;
  const std::string text = std::string(first > last ? " " : "") + block;
  m_checkOnChange = true;
  m_ignoreDeletions = true;
  m_editor.send(SCI_SETTARGETSTART, static_cast<uptr_t>(first));
  m_editor.send(SCI_SETTARGETEND, static_cast<uptr_t>(through));
  m_editor.send(SCI_REPLACETARGET, static_cast<uptr_t>(-1), reinterpret_cast<sptr_t>(text.c_str()));
  m_ignoreDeletions = false;
}

// ---- Window messages ----

LRESULT CRuleEditorDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  // Every message is handled inside the plug-in object's main lock; the window may be deleted
  // inside (closing), so the scope keeps only the lock.
  const WindowLockScope hold(m_windowLock);
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP: splitterMouse(message, lParam); break;
    case WM_PAINT: paintSplitter(); break;
    case WM_CONTEXTMENU:
      if (contextMenu(lParam)) return 0;
      break;
    case WM_COMMAND: menuCommand(LOWORD(wParam)); break;
    case WM_NOTIFY: {
      const auto* header = reinterpret_cast<const NMHDR*>(lParam);
      if (header != nullptr && (header->hwndFrom == m_editor.window() || header->hwndFrom == m_output.window())) {
        onEditorNotify(*reinterpret_cast<const SCNotification*>(lParam));
      }
      break;
    }
    case WM_SIZING: limitWidth(reinterpret_cast<RECT*>(lParam)); break;
    default: break;
  }
  // The object may be gone once the base has handled the message (PostNcDestroy).
  return CDialog::WindowProc(message, wParam, lParam);
}

BOOL CRuleEditorDialog::OnHelpInfo(HELPINFO*) {
  if (m_owner != nullptr && m_owner->ui() != nullptr) m_owner->ui()->showHelp();
  SetFocus();
  return FALSE;
}

// ---- Closing ----

void CRuleEditorDialog::closeWindow(bool ok) {
  if (m_owner != nullptr) {
    DestroyWindow();
  } else if (ok) {
    CDialog::OnOK();
  } else {
    CDialog::OnCancel();
  }
}

// The close box cancels: the text that was handed over while editing goes back to the restore
// text before the window closes, also when that text does not pass the check.
void CRuleEditorDialog::OnClose() {
  if (m_initialised) restore();
  closeWindow(false);
}

void CRuleEditorDialog::OnDestroy() {
  if (m_holdsHook) RuleEditorKeyboardHook::release();
  m_holdsHook = false;
  CDialog::OnDestroy();
}

void CRuleEditorDialog::PostNcDestroy() {
  CDialog::PostNcDestroy();
  // The owner deletes this object; nothing of it is touched afterwards.
  if (m_owner != nullptr) m_owner->deleteRuleEditor();
}

std::unique_ptr<RuleEditorIfc> createRuleEditor(RuleEditorUi* ui, HWND parent) {
  AFX_MANAGE_STATE(AfxGetStaticModuleState());
  return std::make_unique<CRuleEditorDialog>(ui, CWnd::FromHandle(parent));
}
