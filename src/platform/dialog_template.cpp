/*
 * Turns the resource-script text of one dialog into a DialogTemplate: a header, option statements,
 * then the controls between BEGIN and END. parseDialogTemplate checks the size, and Parser then
 * pulls tokens from Lexer one at a time and fills a local result. Constant tables turn style and
 * id names into numbers and give each short control keyword its window class and default style.
 * The reading methods of Parser expect their first token in m_token and leave the next unread one
 * there; on failure they return false and the first message recorded is kept. The caller's
 * template is written only after the whole text has been accepted.
 */
#include "platform/dialog_template.h"

#include <cctype>
#include <charconv>
#include <limits>
#include <optional>

#include "platform/codepage.h"
#include "platform/window_styles.h"

namespace platform {

namespace {

// A row of the name tables, which are searched from the start with exact, case-sensitive
// comparison.
struct NamedValue {
  std::string_view name;
  DWORD value;
};

// Makes the spelling and the value from the same identifier, so a row's name cannot drift from its
// constant.
#define RYL_NAMED(x) {#x, x}
// One flat table serves STYLE, EXSTYLE and the styles of all controls. The parser does not check
// that a name suits the place where it stands, so an ES_ name on a button is accepted and adds its
// bits. A style missing here makes the template fail with "unknown style".
constexpr NamedValue kStyleNames[] = {
    RYL_NAMED(WS_OVERLAPPED), RYL_NAMED(WS_POPUP), RYL_NAMED(WS_CHILD), RYL_NAMED(WS_MINIMIZE), RYL_NAMED(WS_VISIBLE),
    RYL_NAMED(WS_DISABLED), RYL_NAMED(WS_CLIPSIBLINGS), RYL_NAMED(WS_CLIPCHILDREN), RYL_NAMED(WS_MAXIMIZE),
    RYL_NAMED(WS_CAPTION), RYL_NAMED(WS_BORDER), RYL_NAMED(WS_DLGFRAME), RYL_NAMED(WS_VSCROLL), RYL_NAMED(WS_HSCROLL),
    RYL_NAMED(WS_SYSMENU), RYL_NAMED(WS_THICKFRAME), RYL_NAMED(WS_SIZEBOX), RYL_NAMED(WS_GROUP), RYL_NAMED(WS_TABSTOP),
    RYL_NAMED(WS_MINIMIZEBOX), RYL_NAMED(WS_MAXIMIZEBOX), RYL_NAMED(WS_OVERLAPPEDWINDOW), RYL_NAMED(WS_POPUPWINDOW),
    RYL_NAMED(WS_CHILDWINDOW),
    RYL_NAMED(WS_EX_DLGMODALFRAME), RYL_NAMED(WS_EX_NOPARENTNOTIFY), RYL_NAMED(WS_EX_TOPMOST),
    RYL_NAMED(WS_EX_TRANSPARENT), RYL_NAMED(WS_EX_TOOLWINDOW), RYL_NAMED(WS_EX_WINDOWEDGE), RYL_NAMED(WS_EX_CLIENTEDGE),
    RYL_NAMED(WS_EX_CONTEXTHELP), RYL_NAMED(WS_EX_CONTROLPARENT), RYL_NAMED(WS_EX_STATICEDGE),
    RYL_NAMED(WS_EX_APPWINDOW),
    RYL_NAMED(DS_ABSALIGN), RYL_NAMED(DS_SYSMODAL), RYL_NAMED(DS_3DLOOK), RYL_NAMED(DS_FIXEDSYS),
    RYL_NAMED(DS_NOFAILCREATE), RYL_NAMED(DS_LOCALEDIT), RYL_NAMED(DS_SETFONT), RYL_NAMED(DS_MODALFRAME),
    RYL_NAMED(DS_NOIDLEMSG), RYL_NAMED(DS_SETFOREGROUND), RYL_NAMED(DS_CONTROL), RYL_NAMED(DS_CENTER),
    RYL_NAMED(DS_CENTERMOUSE), RYL_NAMED(DS_CONTEXTHELP), RYL_NAMED(DS_SHELLFONT),
    RYL_NAMED(BS_PUSHBUTTON), RYL_NAMED(BS_DEFPUSHBUTTON), RYL_NAMED(BS_CHECKBOX), RYL_NAMED(BS_AUTOCHECKBOX),
    RYL_NAMED(BS_RADIOBUTTON), RYL_NAMED(BS_3STATE), RYL_NAMED(BS_AUTO3STATE), RYL_NAMED(BS_GROUPBOX),
    RYL_NAMED(BS_USERBUTTON), RYL_NAMED(BS_AUTORADIOBUTTON), RYL_NAMED(BS_PUSHBOX), RYL_NAMED(BS_OWNERDRAW),
    RYL_NAMED(BS_TYPEMASK), RYL_NAMED(BS_LEFTTEXT), RYL_NAMED(BS_TEXT), RYL_NAMED(BS_ICON), RYL_NAMED(BS_BITMAP),
    RYL_NAMED(BS_LEFT), RYL_NAMED(BS_RIGHT), RYL_NAMED(BS_CENTER), RYL_NAMED(BS_TOP), RYL_NAMED(BS_BOTTOM),
    RYL_NAMED(BS_VCENTER), RYL_NAMED(BS_PUSHLIKE), RYL_NAMED(BS_MULTILINE), RYL_NAMED(BS_NOTIFY), RYL_NAMED(BS_FLAT),
    RYL_NAMED(ES_LEFT), RYL_NAMED(ES_CENTER), RYL_NAMED(ES_RIGHT), RYL_NAMED(ES_MULTILINE), RYL_NAMED(ES_UPPERCASE),
    RYL_NAMED(ES_LOWERCASE), RYL_NAMED(ES_PASSWORD), RYL_NAMED(ES_AUTOVSCROLL), RYL_NAMED(ES_AUTOHSCROLL),
    RYL_NAMED(ES_NOHIDESEL), RYL_NAMED(ES_OEMCONVERT), RYL_NAMED(ES_READONLY), RYL_NAMED(ES_WANTRETURN),
    RYL_NAMED(ES_NUMBER),
    RYL_NAMED(SS_LEFT), RYL_NAMED(SS_CENTER), RYL_NAMED(SS_RIGHT), RYL_NAMED(SS_ICON), RYL_NAMED(SS_BLACKRECT),
    RYL_NAMED(SS_GRAYRECT), RYL_NAMED(SS_WHITERECT), RYL_NAMED(SS_BLACKFRAME), RYL_NAMED(SS_GRAYFRAME),
    RYL_NAMED(SS_WHITEFRAME), RYL_NAMED(SS_SIMPLE), RYL_NAMED(SS_LEFTNOWORDWRAP), RYL_NAMED(SS_OWNERDRAW),
    RYL_NAMED(SS_BITMAP), RYL_NAMED(SS_ETCHEDHORZ), RYL_NAMED(SS_ETCHEDVERT), RYL_NAMED(SS_ETCHEDFRAME),
    RYL_NAMED(SS_TYPEMASK), RYL_NAMED(SS_NOPREFIX), RYL_NAMED(SS_NOTIFY), RYL_NAMED(SS_CENTERIMAGE),
    RYL_NAMED(SS_RIGHTJUST), RYL_NAMED(SS_REALSIZEIMAGE), RYL_NAMED(SS_SUNKEN), RYL_NAMED(SS_ENDELLIPSIS),
    RYL_NAMED(SS_PATHELLIPSIS), RYL_NAMED(SS_WORDELLIPSIS),
    RYL_NAMED(LBS_NOTIFY), RYL_NAMED(LBS_SORT), RYL_NAMED(LBS_NOREDRAW), RYL_NAMED(LBS_MULTIPLESEL),
    RYL_NAMED(LBS_OWNERDRAWFIXED), RYL_NAMED(LBS_OWNERDRAWVARIABLE), RYL_NAMED(LBS_HASSTRINGS),
    RYL_NAMED(LBS_USETABSTOPS), RYL_NAMED(LBS_NOINTEGRALHEIGHT), RYL_NAMED(LBS_MULTICOLUMN),
    RYL_NAMED(LBS_WANTKEYBOARDINPUT), RYL_NAMED(LBS_EXTENDEDSEL), RYL_NAMED(LBS_DISABLENOSCROLL), RYL_NAMED(LBS_NOSEL),
    RYL_NAMED(LBS_STANDARD),
    RYL_NAMED(CBS_SIMPLE), RYL_NAMED(CBS_DROPDOWN), RYL_NAMED(CBS_DROPDOWNLIST), RYL_NAMED(CBS_OWNERDRAWFIXED),
    RYL_NAMED(CBS_OWNERDRAWVARIABLE), RYL_NAMED(CBS_AUTOHSCROLL), RYL_NAMED(CBS_SORT), RYL_NAMED(CBS_HASSTRINGS),
    RYL_NAMED(CBS_NOINTEGRALHEIGHT), RYL_NAMED(CBS_DISABLENOSCROLL),
    RYL_NAMED(TBS_AUTOTICKS), RYL_NAMED(TBS_VERT), RYL_NAMED(TBS_HORZ), RYL_NAMED(TBS_TOP), RYL_NAMED(TBS_BOTTOM),
    RYL_NAMED(TBS_LEFT), RYL_NAMED(TBS_RIGHT), RYL_NAMED(TBS_BOTH), RYL_NAMED(TBS_NOTICKS),
    RYL_NAMED(TBS_ENABLESELRANGE), RYL_NAMED(TBS_FIXEDLENGTH), RYL_NAMED(TBS_NOTHUMB), RYL_NAMED(TBS_TOOLTIPS),
    RYL_NAMED(TCS_BOTTOM), RYL_NAMED(TCS_VERTICAL), RYL_NAMED(TCS_MULTILINE), RYL_NAMED(TCS_FIXEDWIDTH),
    RYL_NAMED(TCS_OWNERDRAWFIXED), RYL_NAMED(TCS_TOOLTIPS), RYL_NAMED(TCS_FOCUSNEVER),
};
#undef RYL_NAMED

// The names that number() accepts, so any other id must be written as a number. IDC_STATIC is
// 0xFFFF, the same WORD that id() makes from -1.
constexpr NamedValue kIdNames[] = {{"IDOK", 1}, {"IDCANCEL", 2}, {"IDABORT", 3}, {"IDRETRY", 4}, {"IDIGNORE", 5},
                                   {"IDYES", 6}, {"IDNO", 7},    {"IDCLOSE", 8}, {"IDHELP", 9},  {"IDC_STATIC", 0xFFFF}};

// How each short control statement expands.
struct ControlKind {
  // The first word of the statement. The whole word is compared, so PUSHBUTTON does not match
  // DEFPUSHBUTTON and the order of the rows does not matter.
  std::string_view keyword;
  std::u16string_view className;
  // Starting bits, to which WS_CHILD and WS_VISIBLE are added; the statement's own style list can
  // add more or remove some with NOT.
  DWORD style;
  // Whether a quoted text and a comma stand before the id. EDITTEXT, COMBOBOX and LISTBOX begin
  // directly with the id.
  bool hasText;
};
constexpr ControlKind kControlKinds[] = {
    {"LTEXT", u"Static", SS_LEFT | WS_GROUP, true},
    {"RTEXT", u"Static", SS_RIGHT | WS_GROUP, true},
    {"CTEXT", u"Static", SS_CENTER | WS_GROUP, true},
    {"PUSHBUTTON", u"Button", BS_PUSHBUTTON | WS_TABSTOP, true},
    {"DEFPUSHBUTTON", u"Button", BS_DEFPUSHBUTTON | WS_TABSTOP, true},
    {"CHECKBOX", u"Button", BS_CHECKBOX | WS_TABSTOP, true},
    {"AUTOCHECKBOX", u"Button", BS_AUTOCHECKBOX | WS_TABSTOP, true},
    {"RADIOBUTTON", u"Button", BS_RADIOBUTTON, true},
    {"AUTORADIOBUTTON", u"Button", BS_AUTORADIOBUTTON, true},
    {"GROUPBOX", u"Button", BS_GROUPBOX, true},
    {"EDITTEXT", u"Edit", ES_LEFT | WS_BORDER | WS_TABSTOP, false},
    {"COMBOBOX", u"ComboBox", CBS_SIMPLE | WS_TABSTOP, false},
    {"LISTBOX", u"ListBox", LBS_NOTIFY | WS_BORDER, false},
};

// LineEnd is a token of its own because a statement ends with its line; End is also what a default
// Token holds.
enum class TokenKind { End, Word, Number, Text, Comma, Bar, LineEnd };

// `text` is filled for Word and Text tokens and `number` for Number tokens; the other kinds carry
// neither.
struct Token {
  TokenKind kind = TokenKind::End;
  std::string text;
  long long number = 0;
};

// A tokenizer over the text; every read is bounded by the text's end.
class Lexer {
 public:
  // Keeps a view and no copy, so the text must outlive the lexer.
  explicit Lexer(std::string_view text) : m_text(text) {}

  // False with the error set on a malformed token.
  bool next(Token& token, std::string& error) {
    skipBlanksAndComments();
    // Clears what the previous token left, which readText relies on because it appends. It also
    // leaves the kind at End, so the end of the text, and a failed read, give an End token.
    token = Token{};
    if (m_pos >= m_text.size()) return true;
    const char c = m_text[m_pos];
    if (c == '\n') {
      ++m_pos;
      ++m_line;
      token.kind = TokenKind::LineEnd;
      return true;
    }
    if (c == ',' || c == '|') {
      ++m_pos;
      token.kind = c == ',' ? TokenKind::Comma : TokenKind::Bar;
      return true;
    }
    if (c == '"') return readText(token, error);
    // A minus sign always starts a number; the language has no subtraction.
    if (c == '-' || (c >= '0' && c <= '9')) return readNumber(token, error);
    // The cast matters: isalpha on a negative char, such as a byte of UTF-8 text, is undefined
    // behaviour.
    if (std::isalpha(static_cast<unsigned char>(c)) || c == '_' || c == '#') {
      const std::size_t start = m_pos;
      while (m_pos < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) || m_text[m_pos] == '_' ||
                                       m_text[m_pos] == '#')) {
        ++m_pos;
      }
      token.kind = TokenKind::Word;
      token.text = std::string(m_text.substr(start, m_pos - start));
      return true;
    }
    error = "unexpected character";
    return false;
  }

  int line() const { return m_line; }

 private:
  // Stops before '\n', also after a // comment, because the parser needs the line end as a token.
  // Skipping '\r' lets CRLF text read the same as LF text.
  void skipBlanksAndComments() {
    while (m_pos < m_text.size()) {
      const char c = m_text[m_pos];
      if (c == ' ' || c == '\t' || c == '\r') {
        ++m_pos;
      } else if (c == '/' && m_pos + 1 < m_text.size() && m_text[m_pos + 1] == '/') {
        while (m_pos < m_text.size() && m_text[m_pos] != '\n') ++m_pos;
      } else {
        return;
      }
    }
  }

  // Reads to the closing quote and decodes on the way: a doubled quote stands for one quote, and a
  // backslash takes the next character. The script text "a""b\t" thus becomes a, a quote, b and a
  // tab. A string cannot run over the end of its line.
  bool readText(Token& token, std::string& error) {
    ++m_pos;
    while (m_pos < m_text.size()) {
      char c = m_text[m_pos++];
      if (c == '\n') break;
      if (c == '"') {
        if (m_pos < m_text.size() && m_text[m_pos] == '"') {
          ++m_pos;
        } else {
          token.kind = TokenKind::Text;
          return true;
        }
      } else if (c == '\\' && m_pos < m_text.size()) {
        const char escaped = m_text[m_pos++];
        c = escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
      }
      // Counts decoded bytes, before the conversion to UTF-16. The test comes before the append,
      // so a text of exactly kMaxDialogTextLength bytes still passes.
      if (token.text.size() >= kMaxDialogTextLength) {
        error = "text too long";
        return false;
      }
      token.text.push_back(c);
    }
    error = "unterminated text";
    return false;
  }

  // Reads an optional minus, then decimal or 0x digits, then at most one L or U suffix. The sign
  // is kept in the long long, and the callers apply the range that fits their field.
  bool readNumber(Token& token, std::string& error) {
    bool negative = false;
    if (m_text[m_pos] == '-') {
      negative = true;
      ++m_pos;
    }
    int base = 10;
    // from_chars does not accept a 0x prefix even for base 16, so it is stepped over by hand.
    if (m_pos + 1 < m_text.size() && m_text[m_pos] == '0' && (m_text[m_pos + 1] == 'x' || m_text[m_pos + 1] == 'X')) {
      base = 16;
      m_pos += 2;
    }
    unsigned long long value = 0;
    const char* begin = m_text.data() + m_pos;
    const auto [end, ec] = std::from_chars(begin, m_text.data() + m_text.size(), value, base);
    // Refuses a lone minus or a bare 0x, which leave no digits, and anything above 32 bits, so
    // that a style number always fits a DWORD.
    if (ec != std::errc() || end == begin || value > 0xFFFFFFFFull) {
      error = "bad number";
      return false;
    }
    m_pos = static_cast<std::size_t>(end - m_text.data());
    if (m_pos < m_text.size() && (m_text[m_pos] == 'L' || m_text[m_pos] == 'U')) ++m_pos;
    token.kind = TokenKind::Number;
    token.number = negative ? -static_cast<long long>(value) : static_cast<long long>(value);
    return true;
  }

  std::string_view m_text;
  std::size_t m_pos = 0;
  int m_line = 1;
};

// A recursive-descent reader of the statements, one token of look-ahead.
class Parser {
 public:
  explicit Parser(std::string_view text) : m_lexer(text) {}

  // Reads the header, the options up to BEGIN and the controls up to END. Each pass of the two
  // loops consumes a statement or fails, so they end with the text. On failure `out` may be partly
  // filled, which is why the caller passes a local.
  bool parse(DialogTemplate& out) {
    if (!advance() || !skipLineEnds()) return false;
    if (!(isWord("DIALOGEX") || isWord("DIALOG"))) return fail("DIALOGEX expected");
    if (!advance()) return false;
    // Read to check the syntax but not stored in the template.
    long long id;
    if (!number(id)) return false;
    optionalComma();
    long long coords[4];
    if (!numberList(coords, 4)) return false;
    // The casts lose nothing, because coordinate() has already held each value to the range of
    // short.
    out.x = static_cast<short>(coords[0]);
    out.y = static_cast<short>(coords[1]);
    out.cx = static_cast<short>(coords[2]);
    out.cy = static_cast<short>(coords[3]);
    if (!endOfLine()) return false;
    while (!isWord("BEGIN")) {
      if (m_token.kind == TokenKind::End) return fail("BEGIN expected");
      if (!optionStatement(out)) return false;
    }
    if (!advance() || !endOfLine()) return false;
    while (!isWord("END")) {
      if (m_token.kind == TokenKind::End) return fail("END expected");
      // Tested before the next control is read, so exactly kMaxDialogItems controls are allowed.
      if (out.items.size() >= kMaxDialogItems) return fail("too many controls");
      DialogItemTemplate item;
      if (!controlStatement(item)) return false;
      out.items.push_back(std::move(item));
    }
    if (!advance() || !skipLineEnds()) return false;
    // Blank lines and comments may follow END, but no further statement.
    if (m_token.kind != TokenKind::End) return fail("text after END");
    return true;
  }

  std::string error() const { return "line " + std::to_string(m_lexer.line()) + ": " + m_error; }

 private:
  // Keeps the first message, since later failures are often consequences of it. It always returns
  // false so that callers can write `return fail(...)`.
  bool fail(const std::string& message) {
    if (m_error.empty()) m_error = message;
    return false;
  }

  // Replaces the look-ahead token. Anything needed from the old one must be copied before this
  // call.
  bool advance() {
    std::string error;
    if (!m_lexer.next(m_token, error)) return fail(error);
    return true;
  }

  // Only an unquoted word matches, so a caption with the text "BEGIN" is not taken for the
  // keyword.
  bool isWord(std::string_view word) const { return m_token.kind == TokenKind::Word && m_token.text == word; }

  bool skipLineEnds() {
    while (m_token.kind == TokenKind::LineEnd) {
      if (!advance()) return false;
    }
    return true;
  }

  // Also accepts the end of the text, so the last line needs no newline, and swallows the blank
  // lines that follow.
  bool endOfLine() {
    if (m_token.kind != TokenKind::LineEnd && m_token.kind != TokenKind::End) return fail("end of line expected");
    return skipLineEnds();
  }

  void optionalComma() {
    // A failed advance is not returned here, but it has recorded its message and left an End
    // token, so the numberList call that follows in parse() fails too.
    if (m_token.kind == TokenKind::Comma) advance();
  }

  bool comma() {
    if (m_token.kind != TokenKind::Comma) return fail("',' expected");
    return advance();
  }

  bool number(long long& value) {
    if (m_token.kind == TokenKind::Word) {
      for (const NamedValue& n : kIdNames) {
        if (m_token.text == n.name) {
          value = n.value;
          return advance();
        }
      }
      return fail("unknown name " + m_token.text);
    }
    if (m_token.kind != TokenKind::Number) return fail("number expected");
    value = m_token.number;
    return advance();
  }

  // Negative positions are allowed; the limit is -32768 to 32767, so that the value fits the short
  // fields of the templates.
  bool coordinate(long long& value) {
    if (!number(value)) return false;
    if (value < std::numeric_limits<short>::min() || value > std::numeric_limits<short>::max()) {
      return fail("coordinate out of range");
    }
    return true;
  }

  // `values` must have room for `count` numbers. Commas are required between them and none is
  // taken after the last, which leaves a following comma for the optional style.
  bool numberList(long long* values, int count) {
    for (int i = 0; i < count; ++i) {
      if (i > 0 && !comma()) return false;
      if (!coordinate(values[i])) return false;
    }
    return true;
  }

  bool text(std::u16string& out) {
    if (m_token.kind != TokenKind::Text) return fail("text expected");
    out = utf8ToUtf16(m_token.text);
    return advance();
  }

  bool id(WORD& out) {
    long long value;
    if (!number(value)) return false;
    // Allows -1 besides the WORD range; the mask below turns it into 0xFFFF.
    if (value < -1 || value > 0xFFFF) return fail("id out of range");
    out = static_cast<WORD>(value & 0xFFFF);
    return true;
  }

  // A style expression: terms joined by '|', each a number, a style name or "NOT" and a term.
  // `set` gets the bits named, `cleared` those after NOT.
  bool style(DWORD& set, DWORD& cleared) {
    // Reset on each call, so a caller can reuse the same two variables for a second list.
    set = 0;
    cleared = 0;
    while (true) {
      bool negate = false;
      // NOT applies to the next term alone. "WS_POPUP | NOT WS_VISIBLE" ends with WS_POPUP in
      // `set` and WS_VISIBLE in `cleared`. Callers remove `cleared` last, so a bit that is both
      // named and negated ends up off, in whichever order they stand.
      if (isWord("NOT")) {
        negate = true;
        if (!advance()) return false;
      }
      DWORD bits = 0;
      if (m_token.kind == TokenKind::Number) {
        if (m_token.number < 0) return fail("negative style");
        bits = static_cast<DWORD>(m_token.number);
      } else if (m_token.kind == TokenKind::Word) {
        bool found = false;
        for (const NamedValue& n : kStyleNames) {
          if (m_token.text == n.name) {
            bits = n.value;
            found = true;
          }
        }
        if (!found) return fail("unknown style " + m_token.text);
      } else {
        return fail("style expected");
      }
      (negate ? cleared : set) |= bits;
      if (!advance()) return false;
      // Without another '|' the expression is over, and the token after it is left for the caller.
      if (m_token.kind != TokenKind::Bar) return true;
      if (!advance()) return false;
    }
  }

  // Reads one line between the header and BEGIN. The options may come in any order, and a repeated
  // one overwrites the earlier value instead of adding to it.
  bool optionStatement(DialogTemplate& out) {
    DWORD set = 0;
    DWORD cleared = 0;
    if (isWord("STYLE") || isWord("EXSTYLE")) {
      // Noted before advance(), which replaces the keyword in m_token.
      const bool ex = isWord("EXSTYLE");
      if (!advance() || !style(set, cleared)) return false;
      (ex ? out.exStyle : out.style) = set & ~cleared;
    } else if (isWord("CAPTION")) {
      if (!advance() || !text(out.caption)) return false;
    } else if (isWord("CLASS")) {
      if (!advance() || !text(out.className)) return false;
    } else if (isWord("FONT")) {
      long long size;
      if (!advance() || !number(size) || !comma() || !text(out.fontName)) return false;
      if (size <= 0 || size > 0xFFFF) return fail("bad font size");
      // createDialog makes this font only when the dialog style has DS_SETFONT.
      out.pointSize = static_cast<WORD>(size);
      while (m_token.kind == TokenKind::Comma) {  // weight, italic, charset: accepted, unused
        long long ignored;
        if (!advance() || !number(ignored)) return false;
      }
    } else {
      return fail("unknown statement " + m_token.text);
    }
    return endOfLine();
  }

  // Reads x, y, cx and cy in dialog units; `item` is written only when all four are valid.
  bool position(DialogItemTemplate& item) {
    long long c[4];
    if (!numberList(c, 4)) return false;
    item.x = static_cast<short>(c[0]);
    item.y = static_cast<short>(c[1]);
    item.cx = static_cast<short>(c[2]);
    item.cy = static_cast<short>(c[3]);
    return true;
  }

  // Reads one control in either of two layouts. CONTROL has text, id, class, style, position and
  // an optional extended style; the short keywords have an optional text, id, position, then an
  // optional style and extended style.
  bool controlStatement(DialogItemTemplate& item) {
    const DWORD base = WS_CHILD | WS_VISIBLE;
    DWORD set = 0;
    DWORD cleared = 0;
    if (isWord("CONTROL")) {
      if (!advance() || !text(item.text) || !comma() || !id(item.id) || !comma() || !text(item.className) ||
          !comma() || !style(set, cleared) || !comma() || !position(item)) {
        return false;
      }
      // WS_VISIBLE is on by default, so a hidden control has to say NOT WS_VISIBLE.
      item.style = (base | set) & ~cleared;
      if (m_token.kind == TokenKind::Comma) {
        if (!advance() || !style(set, cleared)) return false;
        item.exStyle = set & ~cleared;
      }
      return endOfLine();
    }
    for (const ControlKind& kind : kControlKinds) {
      if (!isWord(kind.keyword)) continue;
      if (!advance()) return false;
      // The quoted text is required for the kinds that have one, even if it is empty.
      if (kind.hasText && (!text(item.text) || !comma())) return false;
      if (!id(item.id) || !comma() || !position(item)) return false;
      item.className = std::u16string(kind.className);
      item.style = base | kind.style;
      if (m_token.kind == TokenKind::Comma) {
        if (!advance() || !style(set, cleared)) return false;
        // The statement's bits are added to the keyword's defaults, then the negated ones removed:
        // a PUSHBUTTON with "NOT WS_TABSTOP" keeps WS_CHILD, WS_VISIBLE and BS_PUSHBUTTON but is
        // skipped by the Tab key.
        item.style = (item.style | set) & ~cleared;
        if (m_token.kind == TokenKind::Comma) {
          if (!advance() || !style(set, cleared)) return false;
          item.exStyle = set & ~cleared;
        }
      }
      return endOfLine();
    }
    return fail("unknown control " + m_token.text);
  }

  Lexer m_lexer;
  Token m_token;
  std::string m_error;
};

}  // namespace

bool parseDialogTemplate(std::string_view text, DialogTemplate& out, std::string* error) {
  // Checked before any parsing, which bounds the work done for an oversized input.
  if (text.size() > kMaxDialogTemplateBytes) {
    if (error != nullptr) *error = "template too large";
    return false;
  }
  Parser parser(text);
  // Parsed into a local so that a failure leaves the caller's template as it was. `error` may be
  // null when the caller does not want the message.
  DialogTemplate result;
  if (!parser.parse(result)) {
    if (error != nullptr) *error = parser.error();
    return false;
  }
  out = std::move(result);
  return true;
}

}  // namespace platform
