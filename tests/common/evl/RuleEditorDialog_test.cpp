// The rule-script editor window: its set-up (the editor library, the two panes with the rule
// language's colours and keys), a missing or unreachable library, the layout with its splitter
// and smallest width, the context menus and their commands, the keyboard hook and closing.
#include "common/evl/RuleEditorDialog.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <set>
#include <sstream>

#include "common/controls/ColorScheme.h"
#include "common/evl/RuleEditorKeyboardHook.h"
#include "common/evl/RuleEditorKeywords.h"
#include "platform/harness/pump.h"
#include "support/rule_editor_host.h"

namespace {

using test::RuleEditorFixture;

constexpr char kScript[] =
    "// Two fields and a line.\n"
    "Field #1 := { Point(10, 10) Point(100, 10) Point(100, 100) };\n"
    "\n"
    "Line #2 := { Point(1, 1) Point(50, 50) };\n"
    "\n"
    "Field #3 := { Point(200, 10) Point(300, 10) Point(300, 100) };\n";

RECT clientOf(HWND window) {
  RECT r{};
  GetClientRect(window, &r);
  return r;
}

RECT childRect(HWND parent, HWND child) {
  RECT r{};
  GetWindowRect(child, &r);
  POINT corners[2] = {{r.left, r.top}, {r.right, r.bottom}};
  ScreenToClient(parent, &corners[0]);
  ScreenToClient(parent, &corners[1]);
  return RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

class RuleEditorDialogTest : public RuleEditorFixture {
 protected:
  // Sizes the window so that its client area is width x height.
  void sizeClient(int width, int height) {
    RECT window{};
    GetWindowRect(dialog().m_hWnd, &window);
    const RECT client = clientOf(dialog().m_hWnd);
    SetWindowPos(dialog().m_hWnd, nullptr, 0, 0, width + (window.right - window.left) - client.right,
                 height + (window.bottom - window.top) - client.bottom, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    host.pump();
  }
  // A right click at a client point of the dialog, as the panes pass it up.
  void contextMenuAt(POINT client) {
    ClientToScreen(dialog().m_hWnd, &client);
    SendMessageW(dialog().m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog().m_hWnd), MAKELPARAM(client.x, client.y));
    host.pump();
  }
  POINT insideEditor() {
    const RECT r = childRect(dialog().m_hWnd, dialog().editorWindow());
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  POINT insideOutput() {
    const RECT r = childRect(dialog().m_hWnd, dialog().outputWindow());
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The items of the last menu shown: text (empty for a separator) and whether it is grey.
  std::vector<std::pair<std::u16string, bool>> lastMenu() {
    std::vector<std::pair<std::u16string, bool>> out;
    const auto requests = platform::menuRequests();
    if (requests.empty()) return out;
    for (const auto& item : requests.back().items) out.emplace_back(item.text, (item.flags & MF_GRAYED) != 0);
    return out;
  }
};

TEST_F(RuleEditorDialogTest, SetsUpTheEditorPaneForTheRuleLanguage) {
  CRuleEditorDialog& window = open(kScript);
  const ColorScheme* scheme = ColorScheme::instance(-1);
  const FontEntry code = scheme->getFont(kFontCode);
  EXPECT_EQ(editorSend(SCI_GETCODEPAGE), SC_CP_UTF8);
  EXPECT_EQ(outputSend(SCI_GETCODEPAGE), SC_CP_UTF8);
  EXPECT_EQ(editorSend(SCI_GETWRAPMODE), SC_WRAP_WORD);
  EXPECT_EQ(outputSend(SCI_GETWRAPMODE), SC_WRAP_WORD);
  EXPECT_EQ(editorSend(SCI_GETHSCROLLBAR), 0);
  EXPECT_EQ(editorSend(SCI_GETMODEVENTMASK), 0xC03);
  EXPECT_EQ(outputSend(SCI_GETMODEVENTMASK), 0);
  EXPECT_EQ(editorSend(SCI_GETMARGINWIDTHN, 0), 25);
  EXPECT_EQ(editorSend(SCI_GETMARGINWIDTHN, 1), 0);
  EXPECT_EQ(outputSend(SCI_GETMARGINWIDTHN, 0), 0);
  EXPECT_EQ(outputSend(SCI_GETMARGINWIDTHN, 1), 25);
  EXPECT_EQ(editorSend(SCI_INDICGETSTYLE, 0), INDIC_PLAIN);
  EXPECT_EQ(editorSend(SCI_INDICGETFORE, 0), 0x0000FF);
  EXPECT_EQ(editorSend(SCI_INDICGETSTYLE, 1), INDIC_SQUIGGLE);
  EXPECT_EQ(editorSend(SCI_INDICGETFORE, 1), 0x0096FF);
  // Comments, numbers, keywords and strings in the scheme's code colours; the rest black.
  const struct {
    int style;
    COLORREF colour;
  } styles[] = {{0, 0},
                {1, scheme->getColor(kForeCodeComment)},
                {2, scheme->getColor(kForeCodeComment)},
                {3, scheme->getColor(kForeCodeComment)},
                {4, scheme->getColor(kForeCodeNumber)},
                {5, scheme->getColor(kForeCodeKeyword)},
                {6, scheme->getColor(kForeCodeString)},
                {7, scheme->getColor(kForeCodeString)},
                {10, 0},
                {11, 0},
                {15, scheme->getColor(kForeCodeComment)},
                {127, 0}};
  for (const auto& s : styles) {
    EXPECT_EQ(static_cast<COLORREF>(editorSend(SCI_STYLEGETFORE, static_cast<uptr_t>(s.style))), s.colour) << s.style;
    EXPECT_EQ(editorSend(SCI_STYLEGETSIZE, static_cast<uptr_t>(s.style)), code.size) << s.style;
  }
  EXPECT_EQ(editorText(), kScript);
  EXPECT_EQ(editorSend(SCI_GETSTYLEAT, 0) & 0x1F, 2);  // the line comment
  const std::string text = kScript;
  EXPECT_EQ(editorSend(SCI_GETSTYLEAT, text.find("Field")) & 0x1F, 5);
  EXPECT_EQ(editorSend(SCI_GETSTYLEAT, text.find("#1")) & 0x1F, 4);
  // The caption and the buttons carry their texts.
  WCHAR caption[64] = {};
  GetWindowTextW(window.m_hWnd, caption, 64);
  EXPECT_EQ(std::u16string(caption), u"Ryl Task Editor");
  GetWindowTextW(GetDlgItem(window.m_hWnd, CRuleEditorDialog::kApplyId), caption, 64);
  EXPECT_EQ(std::u16string(caption), u"Apply");
}

// The keyword set is what the scanner reads as keywords: every word of its keyword rules, and
// no other word.
TEST_F(RuleEditorDialogTest, KeywordsAreTheScannersKeywords) {
  std::ifstream lexer(std::string(RYL_SOURCE_DIR) + "/src/common/evtmgr/RuleLexer.l");
  ASSERT_TRUE(lexer.good());
  std::set<std::string> scanner;
  bool rules = false;
  for (std::string line; std::getline(lexer, line);) {
    if (line == "%%") {
      if (rules) break;
      rules = true;
      continue;
    }
    if (!rules || line.size() < 3 || line[0] != '"') continue;
    const std::size_t close = line.find('"', 1);
    const std::string word = line.substr(1, close - 1);
    if (std::all_of(word.begin(), word.end(), [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; })) {
      scanner.insert(word);
    }
  }
  std::set<std::string> keywords;
  std::istringstream words(kRuleEditorKeywords);
  for (std::string w; words >> w;) keywords.insert(w);
  EXPECT_EQ(keywords, scanner);
  EXPECT_TRUE(keywords.count("Disappeared"));
  EXPECT_TRUE(keywords.count("BaryCenter"));
  EXPECT_FALSE(keywords.count("Disappered"));
}

TEST_F(RuleEditorDialogTest, EditorPaneLosesTheCtrlKeysItDoesNotNeedAndOutputKeepsThem) {
  open("first line\nsecond line\n");
  // Each key on the second line of the pane's text.
  auto keyIn = [&](HWND pane, UINT key, bool shift) {
    SetFocus(pane);
    SendMessageW(pane, SCI_GOTOPOS, static_cast<WPARAM>(SendMessageW(pane, SCI_POSITIONFROMLINE, 1, 0)), 0);
    host.input().key(key, shift, true);
    host.pump();
  };
  keyIn(dialog().editorWindow(), 'L', false);  // line cut
  keyIn(dialog().editorWindow(), 'D', false);  // duplicate
  keyIn(dialog().editorWindow(), 'U', true);   // upper case
  keyIn(dialog().editorWindow(), 'S', false);
  EXPECT_EQ(editorText().substr(0, 22), "first line\nsecond line");
  keyIn(dialog().editorWindow(), 'T', false);  // transpose stays bound
  EXPECT_EQ(editorText().substr(0, 11), "second line");
  outputSend(SCI_SETTEXT, 0, reinterpret_cast<sptr_t>("one\ntwo\n"));
  keyIn(dialog().outputWindow(), 'L', false);
  EXPECT_EQ(outputText(), "one\n");  // the second line cut
}

TEST_F(RuleEditorDialogTest, AMissingEditorLibraryShowsAnErrorAndLeavesTheWindowUnset) {
  test::MissingEditorLibrary missing;
  platform::queueMessageBoxAnswer(IDOK);
  CRuleEditorDialog window(&ui, CWnd::FromHandle(host.handle()));
  EXPECT_FALSE(window.isInitialised());
  EXPECT_EQ(window.editorWindow(), nullptr);
  const auto boxes = platform::messageBoxRecords();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, u"Error loading Ryl task editor.");
  EXPECT_EQ(boxes[0].caption, u"Error");
  EXPECT_EQ(boxes[0].type, MB_OK);
}

// A folder whose path leaves no room for the library's name is refused, not cut down to
// another path.
TEST_F(RuleEditorDialogTest, AnEditorLibraryPathOver1023CharactersIsRefused) {
  for (const std::size_t folderLength : {1010u, 1011u}) {
    ui.folder = "C:\\" + std::string(folderLength - 3, 'd');
    platform::resetModalFakes();
    platform::queueMessageBoxAnswer(IDOK);
    CRuleEditorDialog window(&ui, CWnd::FromHandle(host.handle()));
    // "\SciLexer.dll" adds 13 characters: 1023 in all is the longest path taken.
    EXPECT_EQ(window.isInitialised(), folderLength + 13 <= 1023) << folderLength;
  }
}

TEST_F(RuleEditorDialogTest, LaysOutPanesAndButtonsFromTheClientSize) {
  CRuleEditorDialog& window = open(kScript);
  sizeClient(600, 500);
  const RECT editor = childRect(window.m_hWnd, window.editorWindow());
  const RECT output = childRect(window.m_hWnd, window.outputWindow());
  EXPECT_EQ(editor.left, 0);
  EXPECT_EQ(editor.top, 10);
  EXPECT_EQ(editor.right, 590);
  EXPECT_EQ(editor.bottom, 500 - 7 - 50 - 70);
  EXPECT_EQ(output.top, 500 - 70 - 50);
  EXPECT_EQ(output.bottom, 450);
  const struct {
    int id;
    int left;
  } buttons[] = {{IDOK, 250}, {CRuleEditorDialog::kApplyId, 370}, {IDCANCEL, 490}};
  for (const auto& b : buttons) {
    const RECT r = childRect(window.m_hWnd, GetDlgItem(window.m_hWnd, b.id));
    EXPECT_EQ(r.left, b.left) << b.id;
    EXPECT_EQ(r.top, 460) << b.id;
    EXPECT_EQ(r.right - r.left, 100) << b.id;
    EXPECT_EQ(r.bottom - r.top, 28) << b.id;
  }
  // Narrower than 400 pixels is refused; the height may shrink freely.
  RECT proposed{100, 100, 350, 150};
  SendMessageW(window.m_hWnd, WM_SIZING, WMSZ_RIGHT, reinterpret_cast<LPARAM>(&proposed));
  EXPECT_EQ(proposed.right, 500);
  EXPECT_EQ(proposed.bottom, 150);
}

TEST_F(RuleEditorDialogTest, DraggingTheSplitterResizesAndClosesThePanes) {
  CRuleEditorDialog& window = open(kScript);
  sizeClient(600, 500);
  UpdateWindow(window.m_hWnd);
  const RECT bar = window.splitterRect();
  EXPECT_EQ(bar.top, 500 - 50 - 7 - 70);
  EXPECT_EQ(bar.bottom - bar.top, 7);
  // Each drag starts on the bar. Up enlarges the output pane; below 20 pixels it closes; with
  // less than 20 pixels left for the editor the editor closes (the output takes all 433).
  struct Case {
    int dy;
    int height;
  };
  for (const Case c : {Case{-30, 100}, Case{85, 0}, Case{-420, 433}, Case{33, 400}, Case{330, 70}}) {
    const POINT from{300, window.splitterRect().top + 3};
    host.input().drag(window.m_hWnd, from, POINT{from.x, from.y + c.dy});
    UpdateWindow(window.m_hWnd);
    EXPECT_EQ(window.outputHeight(), c.height) << c.dy;
    EXPECT_EQ(window.splitterRect().top, 500 - 50 - 7 - c.height) << c.dy;
  }
  // A press outside the bar starts no drag.
  host.input().drag(window.m_hWnd, POINT{300, 40}, POINT{300, 10});
  EXPECT_EQ(window.outputHeight(), 70);
}

TEST_F(RuleEditorDialogTest, ContextMenusFollowThePaneAndItsState) {
  open(kScript);
  platform::queueMenuChoice(platform::MenuChoice::cancel());
  contextMenuAt(insideEditor());
  using Items = std::vector<std::pair<std::u16string, bool>>;
  // A fresh text: nothing to undo or redo, no selection, an empty clipboard.
  EXPECT_EQ(lastMenu(), (Items{{u"Undo", false}, {u"Redo", true}, {u"", false}, {u"Cut", true}, {u"Copy", true},
                               {u"Paste", true}, {u"Delete", true}, {u"", false}, {u"Save As...", false},
                               {u"Load...", false}, {u"", false}, {u"Select All", false}}));
  editorSend(SCI_SETSEL, 0, 5);
  editorSend(SCI_COPY);
  platform::queueMenuChoice(platform::MenuChoice::cancel());
  contextMenuAt(insideEditor());
  const Items editorItems = lastMenu();
  EXPECT_FALSE(editorItems[3].second);  // Cut
  EXPECT_FALSE(editorItems[5].second);  // Paste
  platform::queueMenuChoice(platform::MenuChoice::cancel());
  contextMenuAt(insideOutput());
  EXPECT_EQ(lastMenu(), (Items{{u"Cut", true}, {u"Copy", true}, {u"Delete", true}, {u"", false}, {u"Delete All", false},
                               {u"Select All", false}}));
  // Outside both panes, and from the keyboard (-1, -1): no menu.
  const std::size_t shown = platform::menuRequests().size();
  contextMenuAt(POINT{300, 2});
  SendMessageW(dialog().m_hWnd, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(dialog().m_hWnd), MAKELPARAM(-1, -1));
  EXPECT_EQ(platform::menuRequests().size(), shown);
}

TEST_F(RuleEditorDialogTest, MenuCommandsWorkOnThePaneTheMenuWasOpenedFor) {
  open(kScript);
  const std::size_t outputLength = outputText().size();
  ASSERT_GT(outputLength, 0u);
  // Select All and Delete in the editor empty it; Undo brings the text back.
  platform::queueMenuChoice(platform::MenuChoice::byId(CRuleEditorDialog::kCmdSelectAll));
  contextMenuAt(insideEditor());
  platform::queueMenuChoice(platform::MenuChoice::byId(CRuleEditorDialog::kCmdDelete));
  contextMenuAt(insideEditor());
  EXPECT_EQ(editorText(), "");
  platform::queueMenuChoice(platform::MenuChoice::byId(CRuleEditorDialog::kCmdUndo));
  contextMenuAt(insideEditor());
  EXPECT_EQ(editorText(), kScript);
  // Delete All in the output pane empties the output pane only.
  platform::queueMenuChoice(platform::MenuChoice::byId(CRuleEditorDialog::kCmdDeleteAll));
  contextMenuAt(insideOutput());
  EXPECT_EQ(outputText(), "");
  EXPECT_EQ(editorText(), kScript);
}

TEST_F(RuleEditorDialogTest, ScrollLinesPutsTheLineAtTheTop) {
  std::string script;
  for (int i = 1; i <= 80; ++i) script += "// line " + std::to_string(i) + "\n";
  open(script);
  dialog().scrollLines(40);
  EXPECT_EQ(editorSend(SCI_GETFIRSTVISIBLELINE), 40);
  // Past the last line too: the pane may scroll beyond its end.
  dialog().scrollLines(35);
  EXPECT_EQ(editorSend(SCI_GETFIRSTVISIBLELINE), 75);
}

// The graphic editor sets the whole script after each edit over the video: however far the pane
// was scrolled, the new script shows from its first line.
TEST_F(RuleEditorDialogTest, AScriptSetIntoAScrolledPaneShowsFromItsFirstLine) {
  std::string script;
  for (int i = 1; i <= 80; ++i) script += "// line " + std::to_string(i) + "\n";
  open(script);
  for (const int lines : {3, 40, 75}) {
    dialog().scrollLines(lines);
    ASSERT_GT(editorSend(SCI_GETFIRSTVISIBLELINE), 0);
    dialog().setScriptText(script.c_str(), false);
    EXPECT_EQ(editorSend(SCI_GETFIRSTVISIBLELINE), 0) << lines;
    EXPECT_EQ(editorText(), script);
  }
}

TEST_F(RuleEditorDialogTest, HelpGoesToThePluginUi) {
  open(kScript);
  HELPINFO info{};
  info.cbSize = sizeof info;
  SendMessageW(dialog().m_hWnd, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(ui.helpRequests, 1);
}

// One hook for all windows of the process: installed with the first, removed with the last,
// however each window goes.
TEST_F(RuleEditorDialogTest, TheKeyboardHookGoesWithTheLastWindow) {
  EXPECT_FALSE(RuleEditorKeyboardHook::installed());
  open(kScript);
  EXPECT_TRUE(RuleEditorKeyboardHook::installed());
  {
    CRuleEditorDialog second(&ui, CWnd::FromHandle(host.handle()));
    EXPECT_TRUE(RuleEditorKeyboardHook::installed());
  }
  EXPECT_TRUE(RuleEditorKeyboardHook::installed());
  // OK closes the window without the close box.
  click(IDOK);
  EXPECT_FALSE(isOpen());
  EXPECT_FALSE(RuleEditorKeyboardHook::installed());
  {
    test::MissingEditorLibrary missing;
    platform::queueMessageBoxAnswer(IDOK);
    CRuleEditorDialog unset(&ui, CWnd::FromHandle(host.handle()));
    EXPECT_FALSE(unset.isInitialised());
  }
  EXPECT_FALSE(RuleEditorKeyboardHook::installed());
}

TEST_F(RuleEditorDialogTest, KeysReachTheEditorThroughTheHook) {
  open("");
  typeAtEnd(u"Line #1 := {");
  EXPECT_EQ(editorText(), "Line #1 := {");
}

TEST_F(RuleEditorDialogTest, TheCloseBoxClosesTheWindowAndTheOwnerDeletesIt) {
  open(kScript);
  SendMessageW(dialog().m_hWnd, WM_CLOSE, 0, 0);
  host.pump();
  EXPECT_FALSE(isOpen());
  EXPECT_EQ(owner.deletions, 1);
}

TEST_F(RuleEditorDialogTest, OpensAgainAfterTwentyThousandOpeningsInOneProcess) {
  // Each opening loads the editor library, which registers the editor's window class, and the
  // last closing unloads it again: the class's atom is given back every time.
  constexpr int kOpenings = 20000;
  int set = 0;
  for (int i = 0; i < kOpenings; ++i) {
    CRuleEditorDialog& window = openRuleEditor(owner, ui, host.handle(), "");
    if (window.isInitialised()) ++set;
    SendMessageW(window.m_hWnd, WM_CLOSE, 0, 0);
  }
  EXPECT_EQ(set, kOpenings);
  EXPECT_EQ(owner.deletions, kOpenings);
  EXPECT_TRUE(open(kScript).isInitialised());
}

TEST_F(RuleEditorDialogTest, DeletingTheWindowObjectDestroysTheWindowWithoutAskingTheOwner) {
  CRuleEditorDialog& window = open(kScript);
  const HWND handle = window.m_hWnd;
  owner.editor.reset();
  EXPECT_FALSE(IsWindow(handle));
  EXPECT_EQ(owner.deletions, 0);
}

}  // namespace
