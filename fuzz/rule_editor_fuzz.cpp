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

// A number below the limit from two bytes of the input.
std::size_t pick(FuzzByteReader& in, std::size_t limit) {
  const std::size_t value = static_cast<std::size_t>(in.next()) << 8 | in.next();
  return limit == 0 ? 0 : value % limit;
}

// A text of up to seven pieces: mostly pieces of the rule language, sometimes any byte.
std::string pieces(FuzzByteReader& in) {
  static const char* const kPieces[] = {
      "Line #2 := { Point(1, 1) Point(50, 50) };\n", "Field #1 := { Point(10, 10) Point(100, 10) Point(100, 100) };\n",
      "Event #1 := CrossedLine #2;\n", "//@Task T:0 V:0 I:1 \"T\" {\n", "//@}\n", "// c\n", "/* b */", " ", ";", "\n",
      "\r\n", "#", "{", "}", "\xC3\x9C", "Route #3 := { Point(1,1) Distance(5) Point(90,70) Distance(5) };\n"};
  const std::size_t n = in.next() % 8;
  std::string out;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = in.next();
    if (b < 224) {
      out += kPieces[b % (sizeof kPieces / sizeof kPieces[0])];
    } else {
      out.push_back(static_cast<char>(in.next()));
    }
  }
  return out;
}

struct Session {
  test::RuleEditorUiFake ui;
  test::RuleEditorOwnerFake owner{&ui};
  std::string applied;  // what the configuration holds
};

Session& session() {
  static Session s;
  return s;
}

CRuleEditorDialog* window(Session& s) { return static_cast<CRuleEditorDialog*>(s.owner.editor.get()); }

void fail(const char* what) {
  std::fprintf(stderr, "rule editor fuzz: %s\n", what);
  std::abort();
}

// Opens the window as the graphic editor does, on the script the configuration holds.
void openWindow(Session& s) {
  test::openRuleEditor(s.owner, s.ui, test::ruleEditorHostWindow(), s.applied.c_str());
  if (!window(s)->isInitialised()) fail("window not set up");
}

sptr_t send(Session& s, UINT message, uptr_t wParam = 0, sptr_t lParam = 0) {
  return SendMessageW(window(s)->editorWindow(), message, wParam, lParam);
}

void clickButton(Session& s, int id) {
  SendMessageW(window(s)->m_hWnd, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
}

// An edit of the text, or a push of the graphic editor: the configuration is not asked.
void edit(Session& s, FuzzByteReader& in) {
  const auto length = static_cast<std::size_t>(send(s, SCI_GETTEXTLENGTH));
  const std::string t = pieces(in);
  switch (in.next() % 8) {
    case 0: send(s, SCI_INSERTTEXT, pick(in, length + 1), reinterpret_cast<sptr_t>(t.c_str())); break;
    case 1:
      send(s, SCI_SETSEL, pick(in, length + 1), static_cast<sptr_t>(pick(in, length + 1)));
      send(s, SCI_CLEAR);
      break;
    case 2: send(s, SCI_SETTEXT, 0, reinterpret_cast<sptr_t>(t.c_str())); break;
    case 3:
      send(s, SCI_GOTOPOS, pick(in, length + 1));
      for (char c : t) {
        if (c != '\0') SendMessageW(window(s)->editorWindow(), WM_CHAR, static_cast<unsigned char>(c), 0);
      }
      break;
    case 4: send(s, in.next() % 2 ? SCI_UNDO : SCI_REDO); break;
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
      if (count > 0) window(s)->removeStatement(*s.ui.document.geometryAt(static_cast<int>(pick(in, static_cast<std::size_t>(count)))));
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
void decide(Session& s, FuzzByteReader& in) {
  const std::size_t before = s.owner.applied.size();
  // The text as the check reads it: up to a zero byte.
  const std::string text = [&] {
    const auto n = static_cast<std::size_t>(send(s, SCI_GETTEXTLENGTH));
    std::string out(n + 1, '\0');
    send(s, SCI_GETTEXT, n + 1, reinterpret_cast<sptr_t>(out.data()));
    out.resize(std::min(n, out.find('\0')));
    return out;
  }();
  switch (in.next() % 4) {
    case 0:
    case 1:
      clickButton(s, in.next() % 2 ? IDOK : CRuleEditorDialog::kApplyId);
      expectAskedWith(s, before, text);
      if (s.owner.applied.size() > before) s.applied = text;
      break;
    default:
      if (in.next() % 2) {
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
  (void)test::kProjectFonts;
  test::ruleEditorModule();
  Session& s = session();
  FuzzByteReader in{data, size};
  s.applied = pieces(in);
  s.ui.document.setScript(s.applied.c_str(), 0);
  s.applied = s.ui.document.scriptText();
  s.owner.accept = true;
  openWindow(s);
  for (int step = 0; step < 40 && in.more(); ++step) {
    if (!s.owner.editor) openWindow(s);
    const int calls = s.owner.configurationCalls;
    if (in.next() % 4 == 0) {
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
