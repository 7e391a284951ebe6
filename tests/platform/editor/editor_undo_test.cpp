// Undo and redo over long runs of mixed edits: every undo brings back the exact bytes the text
// had before one of the earlier edits, in order, down to the empty text, and redo goes the same
// way back; the history keeps its newest steps within its bound.
#include <random>

#include "editor_fixture.h"
#include "platform/codepage.h"
#include "platform/editor/undo_history.h"

namespace {

using test::EditorFixture;

class EditorUndo : public EditorFixture {
 protected:
  // One edit that makes (at most) one step of the history.
  void randomEdit(std::mt19937& random) {
    static const std::vector<std::string> texts{"a", "\xC3\xA9", "\xE2\x82\xAC", "\n", "\r\n", " word ", "\xFF"};
    const auto length = static_cast<uptr_t>(send(SCI_GETTEXTLENGTH));
    const auto at = static_cast<uptr_t>(random() % (length + 1));
    const auto to = static_cast<sptr_t>(std::min<uptr_t>(length, at + random() % 5));
    const std::string& piece = texts[random() % texts.size()];
    auto input = host.input();
    switch (random() % 9) {
      case 0: sendText(SCI_INSERTTEXT, at, piece); break;
      case 1: sendText(SCI_APPENDTEXT, piece.size(), piece); break;
      case 2: send(SCI_SETSEL, at, to); send(SCI_CLEAR); break;
      case 3: send(SCI_GOTOPOS, at); input.type(platform::utf8ToUtf16(piece)); break;
      case 4: send(SCI_GOTOPOS, at); input.key(VK_BACK); break;
      case 5: send(SCI_SETTARGETSTART, at); send(SCI_SETTARGETEND, static_cast<uptr_t>(to)); sendText(SCI_REPLACETARGET, static_cast<uptr_t>(-1), piece); break;
      case 6: send(SCI_SETSEL, at, to); send(SCI_COPY); send(SCI_GOTOPOS, static_cast<uptr_t>(random() % (length + 1))); send(SCI_PASTE); break;
      case 7: if (random() % 4 == 0) setText(piece + text()); break;
      default: send(SCI_GOTOPOS, at); input.key(VK_DELETE); break;
    }
  }
};

TEST_F(EditorUndo, UndoBringsBackTheBytesOfEveryEarlierStepInOrder) {
  SetFocus(editor);
  std::mt19937 random(11);
  for (int round = 0; round < 4; ++round) {
    std::vector<std::string> history{text()};
    for (int i = 0; i < 80; ++i) {
      randomEdit(random);
      if (text() != history.back()) history.push_back(text());
    }
    // Each undo lands on an earlier text of the run (several edits may form one step).
    std::vector<std::string> undone{text()};
    std::size_t index = history.size() - 1;
    while (send(SCI_CANUNDO) != 0 && (round == 0 || undone.size() < 20)) {
      send(SCI_UNDO);
      const auto it = std::find(history.rbegin() + static_cast<std::ptrdiff_t>(history.size() - index), history.rend(), text());
      ASSERT_NE(it, history.rend()) << "an undo made a text that never was, in round " << round;
      index = static_cast<std::size_t>(history.rend() - it) - 1;
      undone.push_back(text());
    }
    if (round == 0) {
      EXPECT_EQ(text(), "");
    }
    // Redo walks back through the same texts.
    for (std::size_t i = undone.size() - 1; i-- > 0;) {
      ASSERT_EQ(send(SCI_CANREDO), 1);
      send(SCI_REDO);
      ASSERT_EQ(text(), undone[i]);
    }
    EXPECT_EQ(send(SCI_CANREDO), 0);
    // A new edit after some undos drops what could be redone.
    send(SCI_UNDO);
    randomEdit(random);
    if (send(SCI_CANREDO) == 0) continue;
    sendText(SCI_INSERTTEXT, 0, "x");
    EXPECT_EQ(send(SCI_CANREDO), 0);
  }
}

TEST_F(EditorUndo, TheHistoryKeepsItsNewestStepsWithinItsBound) {
  const std::size_t big = platform::editor::kMaxUndoBytes / 5;
  for (char c : std::string("abcdefgh")) setText(std::string(big, c));
  int undos = 0;
  while (send(SCI_CANUNDO) != 0) {
    send(SCI_UNDO);
    ++undos;
  }
  // Each replacement holds the old and the new text: only the newest few fit.
  EXPECT_GE(undos, 1);
  EXPECT_LT(undos, 8);
  EXPECT_EQ(text().size() % big, 0u);
  for (int i = 0; i < undos; ++i) send(SCI_REDO);
  EXPECT_EQ(text(), std::string(big, 'h'));
}

TEST_F(EditorUndo, EmptyingTheHistoryKeepsTheText) {
  setText("kept");
  send(SCI_EMPTYUNDOBUFFER);
  EXPECT_EQ(send(SCI_CANUNDO), 0);
  send(SCI_UNDO);
  EXPECT_EQ(text(), "kept");
}

}  // namespace
