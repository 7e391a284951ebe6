"""Message and key sequences run on QScintilla, the reference of the editor component's messages.

Input: cases of commands, one per line (numbers decimal, texts as hex of their UTF-8 bytes):
  case NAME            a new editor (UTF-8, SCN_MODIFIED for text changes only), clipboard empty
  msg N W L            SendScintilla(N, W, L) with numbers; prints "= result"
  msgt N W HEX         SendScintilla(N, W, text); prints "= result"
  gettext N            SCI_GETTEXT into an N-byte buffer; prints the result and the buffer
  type HEX             types the text, key by key
  key NAME MODS        presses a key (Left, Right, Up, Down, Home, End, Back, Delete, Return, Tab,
                       Insert, or a letter) with MODS: '-' for none, else 's' (Shift) and 'c' (Ctrl)
  reenter on|off       while on, every SCN_MODIFIED tries to change the text from its listener
  view LINES           shows the editor with exactly LINES lines on screen
  state                text, selection, caret, anchor, undo and redo, styled end, line count,
                       target; then the notifications since the last state
  styles               the style byte of every position
  lines                every line's start and end, and the line of every position
Output: "case NAME", then one line per printed item.
Exits with 3 when PyQt5 or QScintilla is not installed.
"""
import os
import sys

os.environ.setdefault("QT_QPA_PLATFORM", "offscreen")
try:
    from PyQt5.QtCore import QEvent, Qt
    from PyQt5.QtGui import QKeyEvent
    from PyQt5.QtTest import QTest
    from PyQt5.QtWidgets import QApplication
    from PyQt5.Qsci import QsciScintillaBase as B
except ImportError:
    sys.exit(3)

KEYS = {"Left": Qt.Key_Left, "Right": Qt.Key_Right, "Up": Qt.Key_Up, "Down": Qt.Key_Down,
        "Home": Qt.Key_Home, "End": Qt.Key_End, "Back": Qt.Key_Backspace, "Delete": Qt.Key_Delete,
        "Return": Qt.Key_Return, "Tab": Qt.Key_Tab, "Insert": Qt.Key_Insert}

app = QApplication(sys.argv)
out = []


class Case:
    def __init__(self, name):
        self.editor = B()
        self.events = []
        self.reenter = False
        self.editor.SCN_MODIFIED.connect(self.modified)
        self.editor.SCN_CHARADDED.connect(lambda ch: self.events.append("char %d" % ch))
        app.clipboard().clear()
        self.send(B.SCI_SETCODEPAGE, 65001)
        self.send(B.SCI_SETMODEVENTMASK, 0xC03)
        out.append("case " + name)

    def send(self, message, w=0, l=0):
        if isinstance(w, int) and w < 0:
            w += 1 << 64
        return self.editor.SendScintilla(message, w, l)

    def modified(self, position, kind, text, length, lines, *rest):
        shown = "-" if text is None else bytes(text)[:length].hex()
        self.events.append("mod %x %d %d %d %s" % (kind, position, length, lines, shown))
        if self.reenter:
            inserted = self.send(B.SCI_INSERTTEXT, 0, b"RE")
            replaced = self.send(B.SCI_SETTEXT, 0, b"RE")
            self.send(B.SCI_UNDO)
            self.events.append("reenter %d %d %d" % (inserted, replaced, self.send(B.SCI_GETTEXTLENGTH)))

    def text(self):
        n = self.send(B.SCI_GETTEXTLENGTH)
        return bytes(self.send(B.SCI_GETCHARAT, i) & 0xFF for i in range(n))

    def state(self):
        s = self.send
        out.append("state %s sel %d %d caret %d anchor %d undo %d redo %d styled %d lines %d target %d %d" % (
            self.text().hex() or "-", s(B.SCI_GETSELECTIONSTART), s(B.SCI_GETSELECTIONEND),
            s(B.SCI_GETCURRENTPOS), s(B.SCI_GETANCHOR), s(B.SCI_CANUNDO), s(B.SCI_CANREDO),
            s(B.SCI_GETENDSTYLED), s(B.SCI_GETLINECOUNT), s(B.SCI_GETTARGETSTART), s(B.SCI_GETTARGETEND)))
        out.extend(self.events)
        self.events = []

    def run(self, words):
        op = words[0]
        if op == "msg":
            out.append("= %d" % self.send(int(words[1]), int(words[2]), int(words[3])))
        elif op == "msgt":
            out.append("= %d" % self.send(int(words[1]), int(words[2]), bytes.fromhex(words[3])))
        elif op == "gettext":
            buffer = bytearray(int(words[1]))
            result = self.editor.SendScintilla(B.SCI_GETTEXT, len(buffer), buffer)
            out.append("gettext %d %s" % (result, bytes(buffer).hex() or "-"))
        elif op == "type":
            for ch in bytes.fromhex(words[1]).decode("utf-8"):
                key = ord(ch.upper()) if ch.isascii() and ch.isalnum() else 0
                for kind in (QEvent.KeyPress, QEvent.KeyRelease):
                    app.sendEvent(self.editor, QKeyEvent(kind, key, Qt.NoModifier, ch))
        elif op == "key":
            mods = Qt.NoModifier
            if "s" in words[2]:
                mods |= Qt.ShiftModifier
            if "c" in words[2]:
                mods |= Qt.ControlModifier
            key = KEYS.get(words[1]) or (Qt.Key_A + ord(words[1]) - ord("A"))
            QTest.keyClick(self.editor, key, mods)
        elif op == "reenter":
            self.reenter = words[1] == "on"
        elif op == "view":
            self.editor.show()
            wanted = int(words[1])
            for height in range(10, 2000):
                self.editor.resize(300, height)
                app.processEvents()
                if self.send(B.SCI_LINESONSCREEN) == wanted:
                    break
        elif op == "state":
            self.state()
        elif op == "styles":
            n = self.send(B.SCI_GETTEXTLENGTH)
            out.append("styles " + " ".join(str(self.send(B.SCI_GETSTYLEAT, i) & 0xFF) for i in range(n)))
        elif op == "lines":
            s = self.send
            count = s(B.SCI_GETLINECOUNT)
            out.append("lines " + " ".join("%d-%d" % (s(B.SCI_POSITIONFROMLINE, l), s(B.SCI_GETLINEENDPOSITION, l))
                                           for l in range(count)))
            n = s(B.SCI_GETTEXTLENGTH)
            out.append("line of " + " ".join(str(s(B.SCI_LINEFROMPOSITION, p)) for p in range(n + 2)))


with open(sys.argv[1]) as f:
    case = None
    for raw in f:
        words = raw.split()
        if not words:
            continue
        if words[0] == "case":
            case = Case(words[1])
        else:
            case.run(words)
print("\n".join(out))
