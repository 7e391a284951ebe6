// The rule-script editor window over arbitrary text and edits: insertions, deletions, whole
// texts, typed characters, undo and redo, the graphic editor's pushes and statement removals,
// Apply, OK, Cancel and the close box, with the plug-in object now taking and now refusing the
// configuration. The configuration is asked to take a script only by Apply, OK, Cancel and the
// close box; Apply and OK hand it the editor's text, Cancel and the close box the applied text;
// after Cancel and the close box the plug-in UI's document holds the applied text.
#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzByteReader.h"
#include "platform/harness/pump.h"
#include "platform/modal_fakes.h"
#include "platform/window.h"
#include "support/project_fonts.h"
#include "support/rule_editor_fakes.h"

namespace {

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
  // Mostly pieces of the rule language, sometimes any byte.
  std::string text() {
    static const char* const kPieces[] = {
        "Line #2 := { Point(1, 1) Point(50, 50) };\n", "Field #1 := { Point(10, 10) Point(100, 10) Point(100, 100) };\n",
        "Event #1 := CrossedLine #2;\n", "//@Task T:0 V:0 I:1 \"T\" {\n", "//@}\n", "// c\n", "/* b */", " ", ";", "\n",
        "\r\n", "#", "{", "}", "\xC3\x9C", "Route #3 := { Point(1,1) Distance(5) Point(90,70) Distance(5) };\n"};
    const std::size_t n = byte() % 8;
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
      const std::uint8_t b = byte();
      if (b < 224) {
        out += kPieces[b % (sizeof kPieces / sizeof kPieces[0])];
      } else {
        out.push_back(static_cast<char>(byte()));
      }
    }
    return out;
  }

 private:
  FuzzByteReader m_reader;
};

struct Session {
  HWND host = nullptr;
  test::RuleEditorUiFake ui;
  test::RuleEditorOwnerFake owner{&ui};
  std::string applied;  // what the configuration holds
};

Session& session() {
  static Session s = [] {
    Session made;
    (void)test::kProjectFonts;
    test::ruleEditorModule();
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = u"RuleEditorFuzzHost";
    RegisterClassExW(&wc);
    made.host = CreateWindowExW(0, u"RuleEditorFuzzHost", u"", WS_POPUP | WS_VISIBLE, 0, 0, 640, 480, nullptr, nullptr,
                                nullptr, nullptr);
    return made;
  }();
  return s;
}

CRuleEditorDialog* window(Session& s) { return static_cast<CRuleEditorDialog*>(s.owner.editor.get()); }

void fail(const char* what) {
  std::fprintf(stderr, "rule editor fuzz: %s\n", what);
  std::abort();
}

// Opens the window as the graphic editor does, on the script the configuration holds.
void openWindow(Session& s) {
  s.owner.editor = std::make_unique<CRuleEditorDialog>(&s.ui, CWnd::FromHandle(s.host));
  if (!window(s)->isInitialised()) fail("window not set up");
  window(s)->setResolution(320, 240);
  window(s)->setScriptText(s.applied.c_str(), true);
  window(s)->setOwner(&s.owner);
  window(s)->show();
}

sptr_t send(Session& s, UINT message, uptr_t wParam = 0, sptr_t lParam = 0) {
  return SendMessageW(window(s)->editorWindow(), message, wParam, lParam);
}

void clickButton(Session& s, int id) {
  SendMessageW(window(s)->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// An edit of the text, or a push of the graphic editor: the configuration is not asked.
void edit(Session& s, Input& in) {
  const auto length = static_cast<std::size_t>(send(s, SCI_GETTEXTLENGTH));
  const std::string t = in.text();
  switch (in.byte() % 8) {
    case 0: send(s, SCI_INSERTTEXT, in.number(length + 1), reinterpret_cast<sptr_t>(t.c_str())); break;
    case 1:
      send(s, SCI_SETSEL, in.number(length + 1), static_cast<sptr_t>(in.number(length + 1)));
      send(s, SCI_CLEAR);
      break;
    case 2: send(s, SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(t.c_str())); break;
    case 3:
      send(s, SCI_GOTOPOS, in.number(length + 1));
      for (char c : t) {
        if (c != '\0') SendMessageW(window(s)->editorWindow(), WM_CHAR, static_cast<unsigned char>(c), 0);
      }
      break;
    case 4: send(s, in.byte() % 2 ? SCI_UNDO : SCI_REDO); break;
    case 5: {
      // The graphic editor's geometry edit over the video: its document and the configuration
      // change, and the new script goes to the window unchecked.
      s.ui.document.setScript((s.applied + t).c_str(), 0);
      s.applied = s.ui.document.scriptText();
      window(s)->setScriptText(s.applied.c_str(), false);
      break;
    }
    case 6: {
      // The graphic editor deletes an item it knows from its document.
      const int count = s.ui.document.geometryCount();
      if (count > 0) window(s)->removeStatement(*s.ui.document.geometryAt(static_cast<int>(in.number(static_cast<std::size_t>(count)))));
      break;
    }
    default: s.owner.accept = !s.owner.accept; break;
  }
}

void expectAskedWith(Session& s, std::size_t before, const std::string& text) {
  for (std::size_t i = before; i < s.owner.applied.size(); ++i) {
    if (s.owner.applied[i] != text) fail("configuration asked with an unexpected script");
  }
}

// Apply, OK, Cancel or the close box.
void decide(Session& s, Input& in) {
  const std::size_t before = s.owner.applied.size();
  // The text as the check reads it: up to a zero byte.
  const std::string text = [&] {
    const auto n = static_cast<std::size_t>(send(s, SCI_GETTEXTLENGTH));
    std::string out(n + 1, '\0');
    send(s, SCI_GETTEXT, n + 1, reinterpret_cast<sptr_t>(out.data()));
    out.resize(std::min(n, out.find('\0')));
    return out;
  }();
  switch (in.byte() % 4) {
    case 0:
    case 1:
      clickButton(s, in.byte() % 2 ? IDOK : CRuleEditorDialog::kApplyId);
      expectAskedWith(s, before, text);
      if (s.owner.applied.size() > before) s.applied = text;
      break;
    default:
      if (in.byte() % 2) {
        clickButton(s, IDCANCEL);
      } else {
        SendMessageW(window(s)->m_hWnd, WM_CLOSE, 0, 0);
      }
      expectAskedWith(s, before, s.applied);
      if (s.ui.document.scriptText() != s.applied) fail("Cancel left another script in the plug-in's document");
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Session& s = session();
  Input in(data, size);
  s.applied = in.text();
  s.ui.document.setScript(s.applied.c_str(), 0);
  s.applied = s.ui.document.scriptText();
  s.owner.accept = true;
  openWindow(s);
  for (int step = 0; step < 40 && !in.empty(); ++step) {
    if (!s.owner.editor) openWindow(s);
    const int calls = s.owner.configurationCalls;
    if (in.byte() % 4 == 0) {
      decide(s, in);
    } else {
      edit(s, in);
      if (s.owner.configurationCalls != calls) fail("an edit asked the configuration to change");
    }
    platform::pumpMessages();
  }
  s.owner.editor.reset();
  s.owner.applied.clear();
  platform::resetModalFakes();
  return 0;
}
