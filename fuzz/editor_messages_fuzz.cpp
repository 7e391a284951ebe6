// Random message and key sequences against an editor pane: setting, inserting, appending,
// deleting, replacing the target, styling, undo and redo, cut, copy and paste, typing and keys
// (Tab, line transposition and case changes among them), code page, lexer, wrapping and
// painting, on text that is UTF-8 or not, while the parent's
// listener now and then tries to change the text from inside the notifications. After each step
// the text equals a plain string edited the same way, the caret and anchor stand on character
// starts, the styled end lies within the text and every byte has its style byte; an undo lands
// on a text the editor had before and a redo on one that undo left.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzByteReader.h"
#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/editor/scintilla.h"
#include "platform/harness/pump.h"
#include "platform/modules.h"
#include "platform/window.h"
#include "support/project_fonts.h"

namespace {

// Choices drawn from the fuzz input.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : m_reader{data, size} {}
  bool empty() const { return !m_reader.more(); }
  std::uint8_t byte() { return m_reader.next(); }
  std::size_t number(std::size_t limit) {
    const std::size_t high = byte();
    const std::size_t low = byte();
    return limit == 0 ? 0 : (high << 8 | low) % limit;
  }
  std::string text() {
    const std::size_t n = byte() % 24;
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
      // Mostly script-like text, sometimes any byte (invalid UTF-8 among them).
      const std::uint8_t b = byte();
      static const char kPieces[] = "Line #1 := {Point(1,2)};\n\r\"//@Task T:1 {\n//@}/**/ \t\xC3\xA9\xE2\x82\xAC";
      out.push_back(b < 200 ? kPieces[b % (sizeof kPieces - 1)] : static_cast<char>(b));
    }
    return out;
  }

 private:
  FuzzByteReader m_reader;
};

std::string withLineFeeds(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      out.push_back(text[i]);
      continue;
    }
    out.push_back('\n');
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
  }
  return out;
}

// The plain string the editor's text must equal, edited with positions moved onto characters as
// the editor moves them (walking forward here, where the editor walks back).
struct Model {
  std::string text;
  bool utf8 = true;
  std::vector<std::string> past;    // texts before the current one
  std::vector<std::string> future;  // texts that redo brings back, the next one last
  bool clipped = false;             // the clipboard holds `clip`
  std::string clip;

  std::size_t characterLength(std::size_t i) const {
    if (!utf8) return 1;
    const auto* p = reinterpret_cast<const unsigned char*>(text.data()) + i;
    const platform::Utf8Sequence s = platform::decodeUtf8Sequence(p, p + std::min<std::size_t>(4, text.size() - i));
    return s.valid ? static_cast<std::size_t>(s.length) : 1;
  }
  std::size_t start(long long position) const {
    const auto p = static_cast<std::size_t>(std::clamp<long long>(position, 0, static_cast<long long>(text.size())));
    for (std::size_t i = 0; i < text.size(); i += characterLength(i)) {
      if (p < i + characterLength(i)) return i;
    }
    return p;
  }
  std::size_t next(std::size_t p) const {
    if (p >= text.size()) return text.size();
    if (text.compare(p, 2, "\r\n") == 0) return p + 2;
    return p + characterLength(p);
  }
  std::size_t previous(std::size_t p) const {
    if (p >= 2 && text.compare(p - 2, 2, "\r\n") == 0) return p - 2;
    return p == 0 ? 0 : start(static_cast<long long>(p) - 1);
  }
  void replace(std::size_t from, std::size_t to, const std::string& with) {
    text.replace(from, to - from, with);
  }
  // Copying goes through UTF-16: bytes that are not UTF-8 come back as U+FFFD.
  void copy(std::size_t from, std::size_t to) {
    if (from == to) return;
    clip = platform::utf16ToUtf8(platform::utf8ToUtf16(text.substr(from, to - from)));
    clipped = true;
  }
  // Pasting replaces the selection (also with nothing to paste), with line feeds for line ends.
  void paste(std::size_t from, std::size_t to) { replace(from, to, clipped ? withLineFeeds(clip) : ""); }
};

struct Pane {
  HWND host = nullptr;
  HWND editor = nullptr;
  SciFnDirect function = nullptr;
  sptr_t pointer = 0;
  bool meddle = false;

  sptr_t send(UINT message, uptr_t w = 0, sptr_t l = 0) const { return function(pointer, message, w, l); }
  sptr_t send(UINT message, uptr_t w, const std::string& text) const {
    return function(pointer, message, w, reinterpret_cast<sptr_t>(text.c_str()));
  }
  std::string text() const {
    const auto n = static_cast<std::size_t>(send(SCI_GETTEXTLENGTH));
    std::string out(n + 1, '\0');
    send(SCI_GETTEXT, n + 1, reinterpret_cast<sptr_t>(out.data()));
    out.resize(n);
    return out;
  }
};

Pane* g_pane = nullptr;

// A listener that tries to change the text while a change is reported (the editor refuses) and
// marks text as the rule editor does (the editor allows it).
LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NOTIFY && g_pane != nullptr && g_pane->meddle) {
    const auto* scn = reinterpret_cast<const SCNotification*>(lParam);
    if (scn->nmhdr.code == SCN_MODIFIED) {
      g_pane->send(SCI_INSERTTEXT, 0, std::string("meddle"));
      g_pane->send(SCI_SETTEXT, 0, std::string("meddle"));
      g_pane->send(SCI_UNDO);
      const sptr_t styled = g_pane->send(SCI_GETENDSTYLED);
      g_pane->send(SCI_STARTSTYLING, 0, 0xE0);
      g_pane->send(SCI_SETSTYLING, static_cast<uptr_t>(scn->length), INDIC1_MASK);
      g_pane->send(SCI_STARTSTYLING, static_cast<uptr_t>(styled), 0x1F);
    }
    return 0;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

Pane& pane() {
  static Pane p = [] {
    (void)test::kProjectFonts;
    Pane made;
    LoadLibraryA("SciLexer.dll");
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = hostProcedure;
    wc.lpszClassName = u"EditorFuzzHost";
    RegisterClassExW(&wc);
    made.host = CreateWindowExW(0, u"EditorFuzzHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 320, 240, nullptr, nullptr, nullptr, nullptr);
    return made;
  }();
  return p;
}

void fail(const char* what) {
  std::fprintf(stderr, "editor fuzz: %s\n", what);
  std::abort();
}

void key(UINT virtualKey, bool control, bool shift) {
  if (control) platform::injectKey(VK_CONTROL, true);
  if (shift) platform::injectKey(VK_SHIFT, true);
  platform::injectKey(virtualKey, true);
  platform::injectKey(virtualKey, false);
  if (shift) platform::injectKey(VK_SHIFT, false);
  if (control) platform::injectKey(VK_CONTROL, false);
  platform::pumpMessages(200);
}

// A step of the history, whose outcome the editor's history decides.
enum class History { None, Undo, Redo };

// Where the pane's lines start and end (the line index has tests of its own).
std::size_t lineOf(std::size_t position) { return static_cast<std::size_t>(g_pane->send(SCI_LINEFROMPOSITION, position)); }
std::size_t lineStart(std::size_t line) { return static_cast<std::size_t>(g_pane->send(SCI_POSITIONFROMLINE, line)); }
std::size_t lineEnd(std::size_t line) { return static_cast<std::size_t>(g_pane->send(SCI_GETLINEENDPOSITION, line)); }

// Tab: a tab over a selection within one line; a selection over lines indents each of them.
void tabStep(Model& m, std::size_t from, std::size_t to) {
  const std::size_t first = lineOf(from);
  std::size_t last = lineOf(to);
  const bool oneLine = first == last;
  if (!oneLine && to == lineStart(last)) --last;
  std::vector<std::size_t> starts;
  for (std::size_t l = first; l <= last; ++l) starts.push_back(lineStart(l));
  key(VK_TAB, false, false);
  if (oneLine) {
    m.replace(from, to, "\t");
    return;
  }
  for (auto it = starts.rbegin(); it != starts.rend(); ++it) m.replace(*it, *it, "\t");
}

// Ctrl+T: the caret's line and the one before it change places, their line ends staying.
void transposeStep(Model& m, std::size_t caret) {
  const std::size_t line = lineOf(caret);
  const std::size_t ps = line > 0 ? lineStart(line - 1) : 0, pe = line > 0 ? lineEnd(line - 1) : 0;
  const std::size_t cs = lineStart(line), ce = lineEnd(line);
  key('T', true, false);
  if (line == 0) return;
  m.text = m.text.substr(0, ps) + m.text.substr(cs, ce - cs) + m.text.substr(pe, cs - pe) + m.text.substr(ps, pe - ps) +
           m.text.substr(ce);
}

// Ctrl+U and Ctrl+Shift+U: the selection's ASCII letters in lower or upper case.
void caseStep(Model& m, std::size_t from, std::size_t to, bool upper) {
  key('U', true, upper);
  for (std::size_t i = from; i < to; ++i) {
    char& c = m.text[i];
    if (upper && c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (!upper && c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  }
}

// Keys and typing: the model follows what they do to the text around the selection. Ctrl+Z and
// Ctrl+Y answer the history step they ask for.
History keyStep(Input& in, Model& m, std::size_t anchor, std::size_t caret) {
  const std::size_t from = std::min(anchor, caret);
  const std::size_t to = std::max(anchor, caret);
  switch (in.byte() % 16) {
    case 0: {
      char16_t unit = static_cast<char16_t>(0x20 + in.number(0x3000));
      if (unit >= 0xD800 && unit < 0xE000) unit = u'x';
      platform::injectCharacter(unit);
      platform::pumpMessages(200);
      std::string bytes = platform::utf16ToUtf8(std::u16string(1, unit));
      if (!m.utf8) bytes = unit < 0x100 ? std::string(1, static_cast<char>(unit)) : "?";
      if (unit != 0x7F) m.replace(from, to, bytes);
      break;
    }
    case 1:
      key(VK_BACK, false, false);
      if (from != to) m.replace(from, to, "");
      else if (caret > 0) m.replace(m.previous(caret), caret, "");
      break;
    case 2:
      key(VK_DELETE, false, false);
      if (from != to) m.replace(from, to, "");
      else m.replace(caret, m.next(caret), "");
      break;
    case 3:
      key(VK_RETURN, false, false);
      m.replace(from, to, "\n");
      break;
    case 4: key('Z', true, false); return History::Undo;
    case 5: key('Y', true, false); return History::Redo;
    case 6:
      key('X', true, false);
      m.copy(from, to);
      m.replace(from, to, "");
      break;
    case 7:
      key('V', true, false);
      m.paste(from, to);
      break;
    case 8: key('A', true, false); break;
    case 9: tabStep(m, from, to); break;
    case 10: transposeStep(m, caret); break;
    case 11: caseStep(m, from, to, in.byte() % 2 == 0); break;
    default: {
      static const UINT kMoves[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_HOME, VK_END, VK_PRIOR, VK_NEXT};
      key(kMoves[in.byte() % 8], in.byte() % 2 == 0, in.byte() % 2 == 0);
      break;
    }
  }
  return History::None;
}

void messageStep(std::uint8_t op, Input& in, Pane& p, Model& m, std::size_t anchor, std::size_t caret) {
  const std::size_t length = m.text.size();
  const std::size_t from = std::min(anchor, caret);
  const std::size_t to = std::max(anchor, caret);
  switch (op) {
    case 0: {
      const std::string t = in.text();
      p.send(SCI_SETTEXT, 0, t);
      m.text = t.substr(0, t.find('\0'));
      break;
    }
    case 1: {
      const std::string t = in.text();
      const long long at = static_cast<long long>(in.number(length + 3)) - 1;
      p.send(SCI_INSERTTEXT, static_cast<uptr_t>(at), t);
      const std::size_t where = at == -1 ? caret : m.start(at);
      m.replace(where, where, t.substr(0, t.find('\0')));
      break;
    }
    case 2: {
      const std::string t = in.text();
      p.send(SCI_APPENDTEXT, t.size(), t);
      m.text += t;
      break;
    }
    case 3: {
      const std::size_t a = in.number(length + 2);
      const std::size_t b = in.number(length + 2);
      p.send(SCI_SETSEL, a, static_cast<sptr_t>(b));
      p.send(SCI_CLEAR);
      const std::size_t s = std::min(m.start(static_cast<long long>(a)), m.start(static_cast<long long>(b)));
      const std::size_t e = std::max(m.start(static_cast<long long>(a)), m.start(static_cast<long long>(b)));
      if (s != e) m.replace(s, e, "");
      else m.replace(s, m.next(s), "");
      break;
    }
    case 4: {
      const std::size_t a = in.number(length + 2);
      const std::size_t b = in.number(length + 2);
      const std::string t = in.text();
      p.send(SCI_SETTARGETSTART, a);
      p.send(SCI_SETTARGETEND, b);
      p.send(SCI_REPLACETARGET, static_cast<uptr_t>(-1), t);
      const std::size_t s = m.start(static_cast<long long>(a));
      const std::size_t e = std::max(s, m.start(static_cast<long long>(b)));
      m.replace(s, e, t.substr(0, t.find('\0')));
      break;
    }
    case 5:
      p.send(SCI_STARTSTYLING, in.number(length + 4), in.byte());
      p.send(SCI_SETSTYLING, in.number(length + 4), in.byte());
      break;
    case 6:
      p.send(SCI_CUT);
      m.copy(from, to);
      m.replace(from, to, "");
      break;
    case 7:
      p.send(SCI_COPY);
      m.copy(from, to);
      break;
    case 8:
      p.send(SCI_PASTE);
      m.paste(from, to);
      break;
    case 9:
      m.utf8 = in.byte() % 2 == 0;
      p.send(SCI_SETCODEPAGE, m.utf8 ? SC_CP_UTF8 : 0);
      break;
    case 10:
      p.send(SCI_SETLEXERLANGUAGE, 0, std::string(in.byte() % 2 == 0 ? "evl" : "none"));
      p.send(SCI_SETKEYWORDS, 0, std::string("Line Point external Event"));
      p.send(SCI_SETPROPERTY, reinterpret_cast<uptr_t>("fold"), reinterpret_cast<sptr_t>("1"));
      break;
    case 11: p.send(SCI_SETSTYLEBITS, in.byte() % 9); break;
    case 12: p.send(SCI_SETWRAPMODE, in.byte() % 3); break;
    case 13: p.send(SCI_GOTOPOS, in.number(length + 3)); break;
    case 14: p.send(SCI_LINESCROLL, in.byte() % 5, static_cast<sptr_t>(in.byte() % 41) - 20); break;
    case 15: p.meddle = !p.meddle; break;
    default:
      InvalidateRect(p.editor, nullptr, FALSE);
      platform::pumpMessages(200);
      break;
  }
}

void check(const Pane& p, const Model& m) {
  const std::string text = p.text();
  if (text != m.text) fail("the text differs from the model");
  const auto length = static_cast<sptr_t>(text.size());
  for (UINT query : {SCI_GETCURRENTPOS, SCI_GETANCHOR, SCI_GETTARGETSTART, SCI_GETTARGETEND}) {
    const sptr_t position = p.send(query);
    if (position < 0 || position > length || m.start(position) != static_cast<std::size_t>(position)) fail("a position is not on a character");
  }
  const sptr_t styled = p.send(SCI_GETENDSTYLED);
  if (styled < 0 || styled > length) fail("the styled end lies outside the text");
  if (p.send(SCI_GETSTYLEAT, static_cast<uptr_t>(length)) != 0) fail("a style byte past the text");
  for (sptr_t i = 0; i < length; i += 7) (void)p.send(SCI_GETSTYLEAT, static_cast<uptr_t>(i));
}

// Undo goes back to a text the editor had before (several edits may have made one step); redo
// comes back to the text that the last undo left. The step asked for tells which of the two
// happened: the text alone cannot, since an earlier text may also be the one the last undo
// left ("\n" typed over "\n\n" made "\n"; undoing it gives "\n\n", undoing again "\n").
void followHistory(const Pane& p, Model& m, const std::string& before, History step) {
  const std::string now = p.text();
  if (now == before) return;  // nothing to undo or redo, or a step that changed no byte
  if (step == History::Redo) {
    if (m.future.empty() || m.future.back() != now) fail("redo made a text that no undo left");
    m.future.pop_back();
    m.past.push_back(before);
  } else {
    const auto it = std::find(m.past.rbegin(), m.past.rend(), now);
    if (it == m.past.rend()) fail("undo made a text the editor never had");
    m.past.resize(static_cast<std::size_t>(m.past.rend() - it) - 1);
    m.future.push_back(before);
  }
  m.text = now;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Pane& p = pane();
  if (p.host == nullptr) return 0;
  p.editor = CreateWindowExW(0, u"Scintilla", u"Editor", WS_CHILD | WS_VISIBLE, 0, 0, 300, 200, p.host, nullptr, nullptr, nullptr);
  p.function = reinterpret_cast<SciFnDirect>(SendMessageW(p.editor, SCI_GETDIRECTFUNCTION, 0, 0));
  p.pointer = static_cast<sptr_t>(SendMessageW(p.editor, SCI_GETDIRECTPOINTER, 0, 0));
  p.meddle = false;
  g_pane = &p;
  SetFocus(p.editor);
  p.send(SCI_SETCODEPAGE, SC_CP_UTF8);
  platform::clearClipboard();
  Model m;
  Input in(data, size);
  for (int steps = 0; !in.empty() && steps < 200; ++steps) {
    const std::string before = m.text;
    const auto anchor = static_cast<std::size_t>(p.send(SCI_GETANCHOR));
    const auto caret = static_cast<std::size_t>(p.send(SCI_GETCURRENTPOS));
    const std::uint8_t op = in.byte() % 22;
    History history = op == 17 ? History::Undo : op == 18 ? History::Redo : History::None;
    if (history != History::None) {
      p.send(history == History::Undo ? SCI_UNDO : SCI_REDO);
    } else if (op >= 19) {
      history = keyStep(in, m, anchor, caret);
    } else {
      messageStep(op, in, p, m, anchor, caret);
    }
    if (history != History::None) {
      followHistory(p, m, before, history);
    } else if (m.text != before) {
      m.past.push_back(before);
      m.future.clear();
    }
    check(p, m);
  }
  DestroyWindow(p.editor);
  g_pane = nullptr;
  return 0;
}
