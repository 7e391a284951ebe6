#pragma once
// CRuleEditorDialog: the text editor of the rule script. A modeless window with two panes of the
// editor component ("SciLexer.dll", loaded from the plug-in folder): "Editor" holds the script,
// coloured by the "evl" lexer, and "Output" the messages of its check; a splitter bar between
// them, OK, Apply and Cancel below. Every edit checks the text; a script that passes goes at once
// to the graphic editor and the plug-in UI's document, but the configuration changes only on
// Apply or OK. Cancel, and closing the window, return everything to the text the window was
// opened with or last applied.
//
// Positions, in the panes and in the checker's reports alike, are byte offsets into the UTF-8
// text.

#include <array>
#include <string>
#include <vector>

#include "common/controls/ColoredButton.h"
#include "common/evl/ScintillaPane.h"
#include "common/graphics/RuleEditor.h"
#include "common/wizard/task_model/RuleScriptDocument.h"
#include "platform/mfc/afx_dialog.h"
#include "platform/mfc/afx_menu.h"

class CRuleEditorDialog : public CDialog, public SyntaxCheckerCallback, public RuleEditorIfc {
 public:
  // Control and command ids.
  static constexpr int kApplyId = 1026;
  enum MenuCommand : UINT {
    kCmdCut = 210,
    kCmdCopy = 211,
    kCmdDelete = 212,
    kCmdUndo = 213,
    kCmdRedo = 214,
    kCmdPaste = 215,
    kCmdSaveAs = 216,
    kCmdLoad = 217,
    kCmdDeleteAll = 218,
    kCmdSelectAll = 219,
  };
  // The texts the check reads: 32767 bytes and the terminator.
  static constexpr int kCheckBufferSize = 32768;
  // Scripts of this many characters and more are not parsed.
  static constexpr int kMaxScriptChars = 16000;
  // The limit of the stored, possibly compressed script, whatever the plug-in UI allows.
  static constexpr int kMaxStoredScript = 2000;
  static constexpr int kMessageSize = 1024;
  // Load reads at most this many bytes.
  static constexpr int kLoadSize = 32768;
  // The longest path of the editor library.
  static constexpr std::size_t kMaxLibraryPath = 1023;
  // Layout in pixels.
  static constexpr int kLeftMargin = 0;
  static constexpr int kTopMargin = 10;
  static constexpr int kRightMargin = 10;
  static constexpr int kBottomMargin = 50;
  static constexpr int kSplitterThickness = 7;
  static constexpr int kInitialOutputHeight = 70;
  static constexpr int kMinimumPaneHeight = 20;
  static constexpr int kMinimumWidth = 400;

  // Creates the window under the parent at once; isInitialised tells whether it was set up.
  CRuleEditorDialog(RuleEditorUi* ui, CWnd* parent);
  ~CRuleEditorDialog() override;
  CRuleEditorDialog(const CRuleEditorDialog&) = delete;
  CRuleEditorDialog& operator=(const CRuleEditorDialog&) = delete;

  // ---- What the graphic editor calls (RuleEditorIfc) ----
  bool isInitialised() const override { return m_initialised; }
  void setResolution(int width, int height) override;
  void setScriptText(const char* text, bool checkOnChange) override;
  void scrollLines(int lines) override;
  // Finds the item's statement (by kind and id) in the window's own text and deletes it with
  // the blanks before it and the blanks after it up to the last line feed of that run; an item
  // that the text does not define leaves the text alone.
  void removeStatement(const GeometryRecord& geometry) override;
  void setOwner(RuleEditorOwner* owner) override { m_owner = owner; }
  void show() override;

  // Inserts the generated statement of a new item where the document puts it; replaces the
  // statement of an item the text defines by its generated text.
  void insertStatement(const GeometryRecord& geometry);
  void replaceStatement(const GeometryRecord& geometry);
  void appendEditorText(const char* text);
  void appendOutputText(const char* text);

  // ---- Check, apply and files ----
  // Checks the editor text: the messages and a summary line into the output pane, marks under
  // faulty text, a passing script to the graphic editor and the plug-in UI's document, and with
  // `apply` the configuration updated. True when the check found no error.
  bool check(bool apply);
  // Writes the whole text to a file chosen in the save dialog (".evl" appended unless the name
  // ends so); false when cancelled or not written whole.
  bool saveAs();
  // Replaces the text by the first 32768 bytes of a file chosen in the open dialog; false
  // (nothing changed) when cancelled or unreadable.
  bool load();

  // ---- SyntaxCheckerCallback: the reports of the window's own document ----
  // A message about the statement from `first` to `last`.
  void syntaxMessage(int first, int last, const char* text) override;
  // The item that the next message is about, from `first` to `last`.
  void syntaxResult(int first, int last, const char* text) override;

  // Creates the window from its template under the parent; the other arguments are not used.
  using CDialog::Create;
  BOOL Create(LPCWSTR className, LPCWSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
              void* context) override;

  // ---- State that the window shows ----
  HWND editorWindow() const { return m_editor.window(); }
  HWND outputWindow() const { return m_output.window(); }
  int messageCount() const { return m_messageCount; }
  int outputHeight() const { return m_outputHeight; }
  const RECT& splitterRect() const { return m_splitter; }
  const std::string& restoreText() const { return m_restoreText; }
  const RuleScriptDocument& document() const { return m_document; }

 protected:
  void DoDataExchange(CDataExchange* exchange) override;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  void PostNcDestroy() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;

  afx_msg void OnSize(UINT type, int cx, int cy);
  afx_msg void OnShowWindow(BOOL show, UINT status);
  afx_msg void OnClose();
  afx_msg void OnApply();
  afx_msg BOOL OnHelpInfo(HELPINFO* info);
  afx_msg void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  // An item a message is about, marked until the message of its statement arrives.
  struct ItemMark {
    int first;
    int last;
  };
  static constexpr std::size_t kItemMarks = 8;

  // ---- Set-up (RuleEditorDialog.cpp) ----
  void setButtonTexts();
  bool loadEditorLibrary();
  bool createPanes();
  void setUpPanes();
  void setUpEditorStyles();
  // Replaces the editor's whole text as the window does it itself: the deletion of the old text
  // runs no check, the insertion of the new one does when `checkText` is set.
  void replaceAllText(const char* text, bool checkText);
  // Closes the window: with an owner the window is destroyed and the owner deletes it from its
  // last message; without one it ends as a dialog (OK or Cancel).
  void closeWindow(bool ok);

  // ---- Layout and splitter (RuleEditorLayout.cpp) ----
  int clampOutputHeight(int height) const;
  void layout();
  void placeButtons(int cx, int cy);
  void paintSplitter();
  bool splitterMouse(UINT message, LPARAM lParam);
  void limitWidth(RECT* proposed) const;

  // ---- Context menu (RuleEditorMenu.cpp) ----
  bool contextMenu(LPARAM screenPosition);
  void buildMenu(CMenu& menu, const ScintillaPane& pane, bool editor);
  bool menuCommand(UINT id);

  // ---- Check (RuleEditorCheck.cpp) ----
  void appendSummary(char* summary, std::size_t size, int& used, const char* format, ...)
      __attribute__((format(printf, 5, 6)));
  void summarise(char* summary, std::size_t size, int& used);
  void finishCheck(bool apply, char* summary, std::size_t size, int& used);
  void handOver();
  bool holdsEditPosition(int first, int last) const;
  void onEditorNotify(const SCNotification& notification);
  // Puts the restore text back into the editor, the graphic editor and the plug-in UI's
  // document, and has the configuration take it; false when messages remain.
  bool restore();
  // The position of the ";" that ends the definition of an item of `kind` whose text ends
  // before `last`, or last - 1 when none follows.
  int statementEnd(const std::string& text, int kind, int last) const;
  // The generated text of an item's statement into a buffer of kGeometryBufferSize bytes;
  // false for an item without text.
  bool generateStatement(const GeometryRecord& geometry, char* block) const;
  bool isBlankAt(sptr_t position) const;
  void enableOk(bool enable);

  // The buttons, in the order of their indexes.
  static constexpr std::size_t kOk = 0;
  static constexpr std::size_t kCancel = 1;
  static constexpr std::size_t kApply = 2;
  std::array<CColoredButton, 3> m_buttons;
  ScintillaPane m_editor;
  ScintillaPane m_output;
  HWND m_self = nullptr;
  int m_menuTarget = 0;  // 1 editor, 2 output
  std::string m_restoreText;
  bool m_checkOnChange = true;
  bool m_ignoreDeletions = false;
  RuleEditorOwner* m_owner = nullptr;
  int m_editPosition = -1;
  int m_messageCount = 0;
  int m_lastMessageStart = -1;
  char m_messageCopy[kMessageSize] = {};
  std::array<ItemMark, kItemMarks> m_itemMarks{};
  std::size_t m_itemMarkCount = 0;
  std::vector<char> m_checkText;
  RuleScriptDocument m_document;
  RuleEditorUi* m_ui;
  // The UI's window lock, taken at construction.
  CanvasLock* m_windowLock;
  CMenu m_menu;
  bool m_initialised = false;
  bool m_holdsHook = false;
  HMODULE m_library = nullptr;
  RECT m_splitter{};
  int m_outputHeight = kInitialOutputHeight;
  bool m_dragging = false;
  POINT m_dragStart{};
  int m_dragStartHeight = 0;
};

// The factory the plug-in gives the graphic editor.
std::unique_ptr<RuleEditorIfc> createRuleEditor(RuleEditorUi* ui, HWND parent);
