// The editor's messages and keys against QScintilla: the same sequences go to the editor pane
// and to QScintilla (tests/platform/editor/scintilla_reference.py), and the texts, positions,
// selections, undo states, style bytes, line queries and notifications must agree.
//
// Where the two differ by design the sequences stay away: positions inside a UTF-8 character
// or past the end (the editor clamps them), SCI_GETTEXT into a buffer longer than the text
// (QScintilla fills it with zeros and answers its length less one; the editor writes the text
// and one zero and answers the text's length), styling with a partial mask (the editor keeps the
// indicator bits that QScintilla no longer has) and style bytes of 128 and above (the editor
// answers them unsigned), and SCI_CANPASTE on an empty clipboard (QScintilla answers 1 whatever
// the clipboard holds; the editor asks the clipboard), and a listener that replaces the whole
// text while an undo runs (QScintilla's history breaks there: it reports a deletion that it did
// not carry out; the editor refuses the listener and undoes). Those behaviours have tests of
// their own. The sequences also keep the caret out of a line's leading blanks when they press
// Tab: the reference then re-indents the whole line, while the editor puts a tab at the caret.
#include <map>
#include <sstream>

#include "editor_fixture.h"
#include "platform/codepage.h"
#include "support/python_reference.h"

namespace {

using test::EditorFixture;
using test::hexOf;

// Compares two editors by giving both the same small scripts and matching the lines that come out.
// cases() builds the scripts from text commands; the test joins them into one input for the
// reference, splits the reference's output by case name, and lets runOurs() replay each case on a
// fresh editor, one command at a time. Text travels as hex and numbers as signed decimals, so that
// a command stays on one line and splits at blanks. Notifications gather in m_log and come out
// with the next "state", so their order is compared too.
struct ReferenceCase {
  std::string name;
  // Run in order on one editor, so a command depends on the text, caret, history and clipboard
  // that the earlier ones left. A command must hold no line break, because the test joins them
  // with "\n".
  std::vector<std::string> commands;
};

// Both arguments are written signed, so -1 stays readable in the script; run() casts it back to
// uptr_t, where it has all bits set, as a direct caller would pass it.
std::string msg(UINT message, long long w = 0, long long l = 0) {
  return "msg " + std::to_string(message) + " " + std::to_string(w) + " " + std::to_string(l);
}
// Empty text is sent as "00", because an empty last word would vanish when the line is split at
// blanks. It decodes to a single zero byte, which a message that reads up to the first zero takes
// as empty text.
std::string msgt(UINT message, long long w, const std::string& text) {
  return "msgt " + std::to_string(message) + " " + std::to_string(w) + " " + (text.empty() ? "00" : hexOf(text));
}
// Only builds a command. Inside the fixture class the same name means the member that changes the
// editor's text at once.
std::string setText(const std::string& text) { return msgt(SCI_SETTEXT, 0, text); }
std::string type(const std::string& text) { return "type " + hexOf(text); }
// The modifiers are letters, "c" for Ctrl and "s" for Shift, so "cs" is both; "-" holds neither
// and keeps the word in its place.
std::string key(const std::string& name, const std::string& modifiers = "-") { return "key " + name + " " + modifiers; }

// Builds the same list on every call, which the test relies on: one call feeds the reference and a
// second one drives the editor. A new step is compared through what it prints, so follow an edit
// or a key with "state", since keys print nothing themselves.
std::vector<ReferenceCase> cases() {
  const std::string state = "state";
  std::string forty;
  for (int i = 0; i < 40; ++i) forty += "line " + std::to_string(i) + (i < 39 ? "\n" : "");
  return {
      {"set_text_undo_redo",
       {setText("hello world"), state, setText("one\ntwo"), state, msg(SCI_UNDO), state, msg(SCI_UNDO), state,
        msg(SCI_REDO), state, msg(SCI_REDO), state, setText("x"), msg(SCI_UNDO), state}},
      {"insert_and_append",
       {setText("0123456789"), msg(SCI_SETSEL, 2, 5), state, msgt(SCI_INSERTTEXT, 0, "XY"), state,
        msgt(SCI_INSERTTEXT, -1, "Z"), state, msgt(SCI_APPENDTEXT, 2, "!!"), state, msgt(SCI_APPENDTEXT, 1, "?"),
        state, msg(SCI_UNDO), state, msg(SCI_UNDO), state, msgt(SCI_INSERTTEXT, 12, "end"), state}},
      {"replace_target",
       {setText("one two three"), msg(SCI_SETTARGETSTART, 4), msg(SCI_SETTARGETEND, 7),
        msgt(SCI_REPLACETARGET, -1, "2"), state, msg(SCI_UNDO), state, msg(SCI_REDO), state,
        msg(SCI_SETTARGETSTART, 0), msg(SCI_SETTARGETEND, 3), msgt(SCI_REPLACETARGET, 2, "xyz"), state,
        msg(SCI_SETTARGETSTART, 5), msg(SCI_SETTARGETEND, 2), msgt(SCI_REPLACETARGET, -1, "<>"), state}},
      {"clear_and_clear_all",
       {setText("abcdef"), msg(SCI_SETSEL, 1, 3), msg(SCI_CLEAR), state, msg(SCI_CLEAR), state, msg(SCI_UNDO), state,
        msg(SCI_UNDO), state, msg(SCI_CLEARALL), state, msg(SCI_UNDO), state, msg(SCI_GOTOPOS, 6), msg(SCI_CLEAR),
        state}},
      {"typing_and_backspace",
       {setText("line one\nline two"), msg(SCI_GOTOPOS, 4), type("abc"), state, key("Back"), key("Back"), state,
        type("d"), state, msg(SCI_UNDO), state, msg(SCI_UNDO), state, msg(SCI_UNDO), state, msg(SCI_REDO), state}},
      {"typing_coalesces_while_adjacent",
       {type("ab"), msg(SCI_GOTOPOS, 0), msg(SCI_GOTOPOS, 2), type("c"), msg(SCI_GOTOPOS, 0), type("x"),
        msg(SCI_UNDO), state, msg(SCI_UNDO), state, type("q"), msg(SCI_UNDO), state}},
      {"type_over_selection_enter_delete",
       {setText("line one\nline two"), msg(SCI_SETSEL, 2, 4), type("Z"), state, key("Return"), state,
        key("Delete"), state, key("Delete"), key("Delete"), msg(SCI_UNDO), state}},
      {"caret_keys",
       {setText("  foo bar\nsecond line\nx"), msg(SCI_GOTOPOS, 7), key("Home"), state, key("Home"), state,
        key("Right", "c"), state, key("Right", "cs"), state, key("Left", "c"), state, key("End", "s"), state,
        key("Left"), state, key("Right"), state, key("Down"), state, key("Down"), state, key("Up"), state,
        key("Up"), key("Up"), state, key("End"), key("Down"), state, key("Down"), state, key("Home", "c"), state,
        key("End", "cs"), state, key("Left", "s"), key("Left", "s"), state}},
      {"clipboard",
       {setText("abc def"), msg(SCI_SETSEL, 0, 3), msg(SCI_COPY), msg(SCI_CANPASTE),
        msg(SCI_GOTOPOS, 7), msg(SCI_PASTE), state, msg(SCI_SETSEL, 4, 7), key("X", "c"), state, key("V", "c"),
        key("V", "c"), state, key("Z", "c"), state, key("Y", "c"), state, key("A", "c"), state, msg(SCI_CUT), state,
        msg(SCI_PASTE), state, msg(SCI_SETSEL, 2, 2), msg(SCI_CUT), msg(SCI_PASTE), state}},
      {"paste_converts_line_ends",
       {setText("a\r\nb\rc"), msg(SCI_SELECTALL), msg(SCI_COPY), msg(SCI_GOTOPOS, 0), msg(SCI_PASTE), state}},
      {"utf8_characters",
       {setText("a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b"), msg(SCI_GOTOPOS, 1), key("Right"), state,
        key("Right"), state, key("Right"), state, key("Left", "s"), state, key("Back"), state, key("Left"),
        key("Back"), state, msg(SCI_CLEAR), state, type("\xC3\xBC\xE2\x82\xAC"), state, key("Left"), key("Left", "c"),
        state, msg(SCI_UNDO), state, msg(SCI_GETCHARAT, 1), msg(SCI_GETCHARAT, 0), msg(SCI_GETCHARAT, 100)}},
      {"line_ends_cr_lf",
       {setText("a\r\nb\rc\nd"), "lines", msg(SCI_GOTOPOS, 1), key("Right"), state, key("Left"), msg(SCI_CLEAR),
        state, "lines", msg(SCI_GOTOPOS, 3), key("Back"), state, key("Return"), state, "lines"}},
      {"line_queries",
       {setText("ab\r\ncd\ref\ngh\n"), "lines", msg(SCI_POSITIONFROMLINE, -1), msg(SCI_POSITIONFROMLINE, 5),
        msg(SCI_POSITIONFROMLINE, 6), msg(SCI_GETLINEENDPOSITION, 9), msg(SCI_LINEFROMPOSITION, -5),
        msg(SCI_SETSEL, 8, 9), msg(SCI_POSITIONFROMLINE, -1), msg(SCI_GETLINECOUNT)}},
      {"styling",
       {setText("abcdefghij"), msg(SCI_STARTSTYLING, 0, 0xFF), msg(SCI_SETSTYLING, 4, 3), "styles",
        msg(SCI_GETENDSTYLED), msg(SCI_STARTSTYLING, 2, 0xFF), msg(SCI_SETSTYLING, 3, 0x45), "styles",
        msg(SCI_GETENDSTYLED), msgt(SCI_INSERTTEXT, 1, "Q"), "styles", msg(SCI_GETENDSTYLED),
        msg(SCI_STARTSTYLING, 0, 0xFF), msg(SCI_SETSTYLING, 11, 2), msg(SCI_SETSEL, 3, 6), msg(SCI_CLEAR), "styles",
        msg(SCI_GETENDSTYLED), msg(SCI_SETSTYLING, 0, 9), msg(SCI_SETSTYLING, -4, 9), msg(SCI_GETENDSTYLED),
        msg(SCI_UNDO), "styles", msg(SCI_GETENDSTYLED), msg(SCI_GETSTYLEAT, 100), msg(SCI_GETSTYLEAT, -1)}},
      {"listener_cannot_change_the_text",
       {setText("abc"), "reenter on", msgt(SCI_INSERTTEXT, 1, "X"), state, msg(SCI_SETSEL, 0, 2), key("Back"), state,
        type("q"), state, "reenter off", msg(SCI_UNDO), state, msg(SCI_UNDO), state}},
      {"get_text_buffers",
       {setText("hello world"), "gettext 5", "gettext 12", "gettext 1", msg(SCI_GETTEXT, 0, 0)}},
      {"line_commands",
       {setText("alpha beta\ngamma delta\nepsilon"), msg(SCI_GOTOPOS, 8), key("Back", "c"), state, key("Delete", "c"),
        state, key("D", "c"), state, key("T", "c"), state, key("L", "c"), state, msg(SCI_PASTE), state,
        key("L", "cs"), state, msg(SCI_SETSEL, 0, 5), key("U", "cs"), state, key("U", "c"), state,
        msg(SCI_GOTOPOS, 3), key("Back", "cs"), state, key("Delete", "cs"), state}},
      {"tab_key",
       {setText("ab\ncd\nef"), msg(SCI_GOTOPOS, 1), key("Tab"), state, msg(SCI_SETSEL, 1, 7), key("Tab"), state,
        msg(SCI_UNDO), state}},
      {"undo_flags_over_lines",
       {setText("a\nb\nc"), setText("x"), msg(SCI_UNDO), state, msg(SCI_REDO), state, msg(SCI_GOTOPOS, 1),
        key("Return"), key("Return"), type("yz"), msg(SCI_UNDO), state, msg(SCI_REDO), state}},
      {"shift_and_insert_keys",
       {setText("copy this text"), msg(SCI_SETSEL, 0, 4), key("Insert", "c"), msg(SCI_GOTOPOS, 14), key("Insert", "s"),
        state, msg(SCI_SETSEL, 5, 9), key("Delete", "s"), state, key("Insert", "s"), state, msg(SCI_UNDO), state}},
      {"word_and_blank_line_keys",
       {setText("  \nfoo.bar(baz, 12)\n\tx"), msg(SCI_GOTOPOS, 1), key("Home"), state, key("Home"), state,
        msg(SCI_GOTOPOS, 18), key("Left", "cs"), state, key("Left", "cs"), state, key("Left", "cs"), state,
        key("Right", "c"), key("Right", "c"), state, msg(SCI_GOTOPOS, 3), key("Back", "c"), state,
        msg(SCI_GOTOPOS, 21), key("Home"), state, key("Back", "c"), state}},
      {"paste_over_selection_and_select_all",
       {setText("one two"), msg(SCI_SETSEL, 0, 3), msg(SCI_COPY), msg(SCI_SETSEL, 4, 7), msg(SCI_PASTE), state,
        msg(SCI_UNDO), state, msg(SCI_REDO), state, key("A", "c"), type("z"), state, msg(SCI_UNDO), state}},
      {"scrolling",
       {setText(forty), "view 5", msg(SCI_LINESONSCREEN), msg(SCI_LINESCROLL, 0, 100), msg(SCI_GETFIRSTVISIBLELINE),
        msg(SCI_SETENDATLASTLINE, 0), msg(SCI_LINESCROLL, 0, 100), msg(SCI_GETFIRSTVISIBLELINE),
        msg(SCI_LINESCROLL, 0, -1000), msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_LINESCROLL, 0, 7),
        msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_SETENDATLASTLINE, 1), msg(SCI_GETFIRSTVISIBLELINE),
        msg(SCI_LINESCROLL, 0, 50), msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_SETENDATLASTLINE, 0),
        msg(SCI_LINESCROLL, 0, 50), msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_SETENDATLASTLINE, 1),
        msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_GOTOPOS, 0), msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_GOTOPOS, 200),
        msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_GOTOPOS, 100), msg(SCI_GETFIRSTVISIBLELINE)}},
      // The whole text replaced once the view is scrolled shows its first line (the rule editor
      // does this after every edit over the video); lines deleted or put back above the view
      // keep the text in view where it was.
      {"scrolled_view_follows_the_text",
       {setText(forty), "view 5", msg(SCI_SETENDATLASTLINE, 0), msg(SCI_LINESCROLL, 0, 30),
        msg(SCI_GETFIRSTVISIBLELINE), setText(forty), msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_LINESCROLL, 0, 20),
        msg(SCI_SETSEL, 0, -1), msg(SCI_CLEAR), msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_UNDO),
        msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_LINESCROLL, 0, 10), msg(SCI_GETFIRSTVISIBLELINE),
        msg(SCI_SETSEL, 0, 35), msg(SCI_CLEAR), msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_UNDO),
        msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_SETSEL, 14, 140), msg(SCI_CLEAR), msg(SCI_GETFIRSTVISIBLELINE),
        msg(SCI_SETSEL, 0, 14), msg(SCI_CLEAR), msg(SCI_GETFIRSTVISIBLELINE), msg(SCI_GOTOPOS, 0),
        msg(SCI_LINESCROLL, 0, 5), setText("one\ntwo"), msg(SCI_GETFIRSTVISIBLELINE), state}},
      {"tab_is_an_undo_step_of_its_own",
       {type("ab"), key("Tab"), state, msg(SCI_UNDO), state, msg(SCI_UNDO), state, type("x"), key("Return"),
        key("Tab"), type("yz"), msg(SCI_UNDO), state, msg(SCI_UNDO), state, msg(SCI_UNDO), state}},
      {"set_sel_with_negative_ends",
       {setText("hello world"), msg(SCI_GOTOPOS, 5), msg(SCI_SETSEL, -1, 8), state, msg(SCI_SETSEL, 3, -1), state,
        msg(SCI_SETSEL, -1, -1), state, msg(SCI_SETSEL, 9, 2), state}},
      {"line_transpose_and_case_changes",
       {setText("aaa\nbbbb\ncc"), msg(SCI_GOTOPOS, 7), msg(SCI_LINETRANSPOSE), state, msg(SCI_UNDO), state,
        msg(SCI_GOTOPOS, 10), key("T", "c"), state, msg(SCI_GOTOPOS, 1), msg(SCI_LINETRANSPOSE), state,
        setText("ABcdEF"), msg(SCI_SETSEL, 0, 6), msg(SCI_UPPERCASE), state, msg(SCI_LOWERCASE), state,
        setText("xAbCx"), msg(SCI_SETSEL, 5, 0), key("U", "cs"), state, msg(SCI_UNDO), state, key("U", "c"), state,
        msg(SCI_LOWERCASE), state}},
      // Searches and markers are not built: they find nothing, as the reference does where
      // there is nothing to find.
      {"unbuilt_searches_find_nothing",
       {setText("hello (world)"), msg(SCI_SETTARGETSTART, 0), msg(SCI_SETTARGETEND, 13),
        msgt(SCI_SEARCHINTARGET, 3, "xyz"), msgt(SCI_SEARCHNEXT, 0, "xyz"), msgt(SCI_SEARCHPREV, 0, "xyz"),
        msg(SCI_BRACEMATCH, 0), msg(SCI_MARKERNEXT, 0, 1), msg(SCI_MARKERPREVIOUS, 0, 1),
        msg(SCI_MARKERLINEFROMHANDLE, 5), msg(SCI_MARKERADD, 99, 0), msg(SCI_POSITIONFROMPOINTCLOSE, 5000, 5000),
        msg(SCI_CHARPOSITIONFROMPOINTCLOSE, 5000, 5000), msg(SCI_AUTOCGETCURRENT), state}},
  };
}

class EditorReference : public EditorFixture {
 protected:
  // Returns the case's lines in the reference's format, beginning with the same "case" header, so
  // the two lists can be compared whole.
  std::vector<std::string> runOurs(const ReferenceCase& c) {
    recreate();
    // The clipboard outlives the editor window, so without this a case could paste what an earlier
    // one copied.
    platform::clearClipboard();
    // 0xC03 lets through insertions, deletions and the notifications before them, and keeps other
    // kinds of change out of the log.
    send(SCI_SETMODEVENTMASK, 0xC03);
    SetFocus(editor);
    // Drops what an earlier case logged after its last "state"; "styling", for one, has no "state"
    // at all.
    m_log.clear();
    m_reenter = false;
    listener = [this](const SCNotification& scn) {
      // Logged before the attempts below, so the notification stands ahead of the "reenter" line
      // it led to.
      m_log.push_back(events.back().describe());
      if (!m_reenter || scn.nmhdr.code != SCN_MODIFIED) return;
      // The answers are logged along with the text length, so a refusal must match the reference
      // in what it returns as well as in leaving the text alone.
      const sptr_t inserted = sendText(SCI_INSERTTEXT, 0, "RE");
      const sptr_t replaced = sendText(SCI_SETTEXT, 0, "RE");
      send(SCI_UNDO);
      m_log.push_back("reenter " + std::to_string(inserted) + " " + std::to_string(replaced) + " " +
                      std::to_string(send(SCI_GETTEXTLENGTH)));
    };
    std::vector<std::string> out{"case " + c.name};
    for (const std::string& command : c.commands) run(command, out);
    listener = nullptr;
    return out;
  }

 private:
  // Turns two hex digits into one byte, so "c3a9" gives the two bytes of "é". A single digit left
  // over at the end is ignored.
  static std::string bytesOf(const std::string& hex) {
    std::string out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
  }

  // Splits a command at blanks and carries it out. Messages and queries add a line to out, while
  // "type", "key", "reenter" and "view" add none and show only in later lines. An unknown word is
  // passed over silently, so a misspelt command shows up only as a difference from the reference.
  void run(const std::string& command, std::vector<std::string>& out) {
    std::istringstream words(command);
    std::string op;
    words >> op;
    if (op == "msg" || op == "msgt") {
      long long message = 0, w = 0;
      words >> message >> w;
      std::string last;
      words >> last;
      // Must live until the send below has returned, because l points into it.
      const std::string text = op == "msgt" ? bytesOf(last) : std::string();
      const sptr_t l = op == "msgt" ? reinterpret_cast<sptr_t>(text.c_str()) : static_cast<sptr_t>(std::stoll(last));
      out.push_back("= " + std::to_string(send(static_cast<UINT>(message), static_cast<uptr_t>(w), l)));
    } else if (op == "gettext") {
      std::size_t size = 0;
      words >> size;
      std::string buffer(size, '\0');
      // The whole buffer goes into the output, not just the bytes counted by the result, so the
      // closing zero and any byte behind it are compared as well. A size of 0 passes a null
      // pointer and asks only for the answer.
      const sptr_t result = send(SCI_GETTEXT, size, size > 0 ? reinterpret_cast<sptr_t>(buffer.data()) : 0);
      out.push_back("gettext " + std::to_string(result) + " " + (buffer.empty() ? "-" : hexOf(buffer)));
    } else if (op == "type") {
      std::string hex;
      words >> hex;
      // Input takes UTF-16, so the UTF-8 bytes are converted first; a character beyond U+FFFF
      // arrives as a surrogate pair.
      host.input().type(platform::utf8ToUtf16(bytesOf(hex)));
    } else if (op == "key") {
      std::string name, modifiers;
      words >> name >> modifiers;
      host.input().key(virtualKey(name), modifiers.find('s') != std::string::npos,
                       modifiers.find('c') != std::string::npos);
    } else if (op == "reenter") {
      std::string on;
      words >> on;
      m_reenter = on == "on";
    } else if (op == "view") {
      int lines = 0;
      words >> lines;
      // Grows the pane a pixel at a time until the wanted number of lines fits, which makes the
      // scrolling cases independent of the font's line height. The limit of 2000 ends the loop if
      // the count is not met.
      for (int height = 10; height < 2000 && send(SCI_LINESONSCREEN) != lines; ++height) resize(300, height);
    } else if (op == "state") {
      state(out);
    } else if (op == "styles") {
      std::string line = "styles";
      for (int s : styles()) line += " " + std::to_string(s & 0xFF);
      out.push_back(line);
    } else if (op == "lines") {
      lines(out);
    }
  }

  // Names outside the table stand for a key by their first character. Virtual key codes of letters
  // equal their capitals, so "X" gives 0x58, while a small "x" would give 0x78, which is F9.
  static UINT virtualKey(const std::string& name) {
    static const std::pair<const char*, UINT> kKeys[] = {
        {"Left", VK_LEFT}, {"Right", VK_RIGHT}, {"Up", VK_UP},         {"Down", VK_DOWN},     {"Home", VK_HOME},
        {"End", VK_END},   {"Back", VK_BACK},   {"Delete", VK_DELETE}, {"Return", VK_RETURN}, {"Tab", VK_TAB},
        {"Insert", VK_INSERT}};
    for (const auto& [text, vk] : kKeys) {
      if (name == text) return vk;
    }
    return static_cast<UINT>(name[0]);
  }

  // Writes one line with everything an edit may have moved, so a wrong caret, target or undo state
  // shows at the step that caused it. An empty text is written as "-" to keep the line's words in
  // place.
  void state(std::vector<std::string>& out) {
    const std::string t = text();
    std::ostringstream line;
    line << "state " << (t.empty() ? "-" : hexOf(t)) << " sel " << send(SCI_GETSELECTIONSTART) << " "
         << send(SCI_GETSELECTIONEND) << " caret " << send(SCI_GETCURRENTPOS) << " anchor " << send(SCI_GETANCHOR)
         << " undo " << send(SCI_CANUNDO) << " redo " << send(SCI_CANREDO) << " styled " << send(SCI_GETENDSTYLED)
         << " lines " << send(SCI_GETLINECOUNT) << " target " << send(SCI_GETTARGETSTART) << " "
         << send(SCI_GETTARGETEND);
    out.push_back(line.str());
    // The notifications since the last "state" follow the state line, and clearing the log keeps
    // them from being reported twice.
    out.insert(out.end(), m_log.begin(), m_log.end());
    m_log.clear();
  }

  // Gives each line as its start and its end without the line end characters. For "a\r\nb\rc\nd"
  // that is 0-1 3-4 5-6 7-8: the pair \r\n counts as one line end, and a lone \r or \n as one too.
  void lines(std::vector<std::string>& out) {
    std::string ranges = "lines";
    for (sptr_t l = 0; l < send(SCI_GETLINECOUNT); ++l) {
      ranges += " " + std::to_string(send(SCI_POSITIONFROMLINE, static_cast<uptr_t>(l))) + "-" +
                std::to_string(send(SCI_GETLINEENDPOSITION, static_cast<uptr_t>(l)));
    }
    out.push_back(ranges);
    std::string of = "line of";
    // Goes one position past the end of the text, so both the end itself and a position outside
    // the text are asked for.
    for (sptr_t p = 0; p < send(SCI_GETTEXTLENGTH) + 2; ++p) of += " " + std::to_string(send(SCI_LINEFROMPOSITION, static_cast<uptr_t>(p)));
    out.push_back(of);
  }

  // Filled by the listener in runOurs() and emptied by state().
  std::vector<std::string> m_log;
  // Switched by the "reenter" command; while it is on, the listener tries to edit the text during
  // each modification notification.
  bool m_reenter = false;
};

// The reference's output split into its cases.
std::map<std::string, std::vector<std::string>> byCase(const std::string& output) {
  std::map<std::string, std::vector<std::string>> out;
  std::istringstream lines(output);
  std::string line, current;
  while (std::getline(lines, line)) {
    // The header line starts a new case and is kept as its first line, as runOurs() also writes
    // it. Lines ahead of the first header belong to no case and are dropped.
    if (line.rfind("case ", 0) == 0) current = line.substr(5);
    if (!current.empty()) out[current].push_back(line);
  }
  return out;
}

TEST_F(EditorReference, MessagesAndKeysAgreeWithQScintilla) {
  std::string input;
  for (const ReferenceCase& c : cases()) {
    input += "case " + c.name + "\n";
    for (const std::string& command : c.commands) input += command + "\n";
  }
  // One run serves all cases, so the output must be split by name before anything can be compared.
  RYL_RUN_PYTHON_REFERENCE(reference, testref::sourcePath("tests/platform/editor/scintilla_reference.py"), input);
  const auto expected = byCase(reference.output);
  for (const ReferenceCase& c : cases()) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> ours = runOurs(c);
    // A case absent from the output ends the test here and shows the whole output, since there is
    // nothing to compare with.
    ASSERT_TRUE(expected.count(c.name)) << reference.output;
    const std::vector<std::string>& theirs = expected.at(c.name);
    if (ours != theirs) {
      std::string shown;
      // Runs to the end of the longer list, with "(none)" on the shorter side. Equal lines are
      // shown too, so the step before the first "! " can be read off.
      for (std::size_t i = 0; i < std::max(ours.size(), theirs.size()); ++i) {
        const std::string a = i < ours.size() ? ours[i] : "(none)";
        const std::string b = i < theirs.size() ? theirs[i] : "(none)";
        shown += (a == b ? "  " : "! ") + a + (a == b ? "" : "\n    reference: " + b) + "\n";
      }
      // Does not stop the test, so one run reports every case that differs.
      ADD_FAILURE() << "case " << c.name << " differs from the reference:\n" << shown;
    }
  }
}

}  // namespace
