// The rule-script editor window's context menu: editing commands for the pane under the
// pointer, and the script files in the editor pane.
#include "common/evl/RuleEditorDialog.h"

#include "common/util/TranslationCatalogue.h"

namespace {

constexpr int kMenuEditor = 1;
constexpr int kMenuOutput = 2;
constexpr int kMenuOffsetX = 4;

// All four edges count as inside, so where the panes' rectangles touch, the caller's order of
// tests decides.
bool inWindow(HWND window, POINT screen) {
  RECT rect{};
  GetWindowRect(window, &rect);
  return screen.x >= rect.left && screen.x <= rect.right && screen.y >= rect.top && screen.y <= rect.bottom;
}

void addItem(CMenu& menu, UINT id, const char16_t* text, bool grey) {
  menu.AppendMenu(MF_STRING | (grey ? MF_GRAYED | MF_DISABLED : 0u), id, tr("RuleEditor", text));
}

}  // namespace

bool CRuleEditorDialog::contextMenu(LPARAM screenPosition) {
  const POINT at{GET_X_LPARAM(screenPosition), GET_Y_LPARAM(screenPosition)};
  // The keyboard's menu request (-1, -1) lies in neither pane.
  if (m_editor.window() != nullptr && inWindow(m_editor.window(), at)) {
    // The choice outlives the menu, because menuCommand needs it when the chosen command arrives.
    m_menuTarget = kMenuEditor;
  } else if (m_output.window() != nullptr && inWindow(m_output.window(), at)) {
    m_menuTarget = kMenuOutput;
  } else {
    return false;
  }
  const bool editor = m_menuTarget == kMenuEditor;
  // CreatePopupMenu needs an m_menu with no menu attached, so whatever it still holds goes first.
  m_menu.DestroyMenu();
  m_menu.CreatePopupMenu();
  buildMenu(m_menu, editor ? m_editor : m_output, editor);
  // The menu opens slightly left of the pointer: a click at x = 300 puts it at 296. The call
  // returns once the menu has closed, so the menu can be destroyed straight after.
  m_menu.TrackPopupMenu(TPM_RIGHTBUTTON, at.x - kMenuOffsetX, at.y, this);
  m_menu.DestroyMenu();
  return true;
}

void CRuleEditorDialog::buildMenu(CMenu& menu, const ScintillaPane& pane, bool editor) {
  // An empty selection has equal start and end positions, for example a bare caret at 12 gives 12
  // and 12.
  const bool noSelection = pane.send(SCI_GETSELECTIONSTART) == pane.send(SCI_GETSELECTIONEND);
  if (editor) {
    addItem(menu, kCmdUndo, u"Undo", pane.send(SCI_CANUNDO) == 0);
    addItem(menu, kCmdRedo, u"Redo", pane.send(SCI_CANREDO) == 0);
    menu.AppendMenu(MF_SEPARATOR);
  }
  addItem(menu, kCmdCut, u"Cut", noSelection);
  addItem(menu, kCmdCopy, u"Copy", noSelection);
  if (editor) addItem(menu, kCmdPaste, u"Paste", pane.send(SCI_CANPASTE) == 0);
  // Greyed without a selection because SCI_CLEAR would then delete the character after the caret.
  addItem(menu, kCmdDelete, u"Delete", noSelection);
  menu.AppendMenu(MF_SEPARATOR);
  if (editor) {
    addItem(menu, kCmdSaveAs, u"Save As...", false);
    addItem(menu, kCmdLoad, u"Load...", false);
    menu.AppendMenu(MF_SEPARATOR);
  } else {
    addItem(menu, kCmdDeleteAll, u"Delete All", false);
  }
  addItem(menu, kCmdSelectAll, u"Select All", false);
}

// A command of the menu, carried out on the pane the menu was opened for; false for any other
// command id.
bool CRuleEditorDialog::menuCommand(UINT id) {
  // A target of 0, before any menu has opened, also means the editor.
  const ScintillaPane& pane = m_menuTarget == kMenuOutput ? m_output : m_editor;
  switch (id) {
    case kCmdCut: pane.send(SCI_CUT); return true;
    case kCmdCopy: pane.send(SCI_COPY); return true;
    case kCmdDelete: pane.send(SCI_CLEAR); return true;
    case kCmdUndo: pane.send(SCI_UNDO); return true;
    case kCmdRedo: pane.send(SCI_REDO); return true;
    case kCmdPaste: pane.send(SCI_PASTE); return true;
    // Cancelling the file dialog still counts as a handled command, since the result of saveAs or
    // load is dropped.
    case kCmdSaveAs: saveAs(); return true;
    case kCmdLoad: load(); return true;
    case kCmdDeleteAll:
      // SCI_CLEAR removes only the selection, so the whole text has to be selected first.
      pane.send(SCI_SELECTALL);
      pane.send(SCI_CLEAR);
      return true;
    case kCmdSelectAll: pane.send(SCI_SELECTALL); return true;
    default: return false;
  }
}
