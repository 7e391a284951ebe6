// The component's messages, by area. Positions that callers give are clamped into the text and
// moved back to the start of the UTF-8 character that holds them.
#include <algorithm>
#include <charconv>
#include <cstring>
#include <iterator>

#include "platform/clipboard.h"
#include "platform/codepage.h"
#include "platform/editor/editor.h"

namespace platform::editor {

namespace {

// Goes through the signed type of pointer size, so that a -1 passed in wParam arrives as -1 and
// the tests for negative values work.
Position positionArg(uptr_t value) { return static_cast<Position>(static_cast<sptr_t>(value)); }
const char* textArg(sptr_t value) { return reinterpret_cast<const char*>(value); }
sptr_t answer(bool value) { return value ? 1 : 0; }
int intArg(sptr_t value) { return static_cast<int>(value); }

// Searches, markers, brace matching, the list and the "close" point queries are not built; their
// answer is the one for nothing found, so that no caller takes a 0 for a find at the start.
bool answersNothingFound(UINT message) {
  static constexpr UINT kMessages[] = {
      SCI_MARKERLINEFROMHANDLE, SCI_POSITIONFROMPOINTCLOSE, SCI_MARKERADD,      SCI_MARKERNEXT,
      SCI_MARKERPREVIOUS,       SCI_FINDTEXT,               SCI_SEARCHINTARGET, SCI_BRACEMATCH,
      SCI_SEARCHNEXT,           SCI_SEARCHPREV,             SCI_AUTOCGETCURRENT, SCI_CHARPOSITIONFROMPOINTCLOSE};
  return std::find(std::begin(kMessages), std::end(kMessages), message) != std::end(kMessages);
}

}  // namespace

// Asks the groups in turn and stops at the first that returns true, so a message belongs to the
// first group that lists it. `known` tells the caller whether the message was handled; an unknown
// one answers 0.
sptr_t Editor::message(UINT message, uptr_t wParam, sptr_t lParam, bool& known) {
  sptr_t result = 0;
  known = textMessage(message, wParam, lParam, result) || editingMessage(message, wParam, lParam, result) ||
          selectionMessage(message, wParam, lParam, result) || lineMessage(message, wParam, lParam, result) ||
          styleMessage(message, wParam, lParam, result) || lookMessage(message, wParam, lParam, result) ||
          viewMessage(message, wParam, lParam, result) || lexerMessage(message, wParam, lParam, result) ||
          commandMessage(message);
  if (!known && answersNothingFound(message)) {
    known = true;
    result = INVALID_POSITION;
  }
  return result;
}

// As in the other groups, true means that the message belongs here, even if its arguments made it
// do nothing; `result` then keeps the 0 that message() put there.
bool Editor::textMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result) {
  const Position length = m_document.length();
  switch (message) {
    case SCI_SETTEXT:
      if (lParam == 0) return true;
      setText(textArg(lParam));
      result = 1;
      return true;
    case SCI_GETTEXT: {
      // At most length - 1 bytes of text and a terminating zero; the bytes copied. (No zeros
      // after the terminator: a buffer is never written further than the text needs.)
      if (lParam == 0) {
        // Without a buffer the answer is the size to allocate, with the terminator counted.
        result = length + 1;
        return true;
      }
      // A buffer of no bytes has no room for the terminator, and wParam - 1 below would wrap round
      // to a huge count. With wParam 5 and a text of 10 bytes, 4 bytes are copied, out[4] is the
      // terminator and the answer is 4.
      if (wParam == 0) return true;
      auto* out = reinterpret_cast<char*>(lParam);
      const Position n = std::min(static_cast<Position>(wParam - 1), length);
      m_document.copyText(0, n, out);
      out[n] = '\0';
      result = n;
      return true;
    }
    case SCI_GETTEXTLENGTH:
    case SCI_GETLENGTH: result = length; return true;
    case SCI_APPENDTEXT:
      // The caller gives the byte count, so the text needs no terminator and may contain zero
      // bytes.
      if (lParam != 0 && positionArg(wParam) > 0) {
        insertBytes(length, std::string_view(textArg(lParam), static_cast<std::size_t>(positionArg(wParam))));
      }
      return true;
    case SCI_INSERTTEXT: {
      if (lParam == 0) return true;
      // The test for -1 comes before validPosition(), which would clamp it into the text and lose
      // its meaning of "at the caret".
      const Position at = positionArg(wParam) == -1 ? m_caret : validPosition(positionArg(wParam));
      // Taken before the insertion, so that the shift below starts from the old position whatever
      // insertBytes() does to m_caret.
      Position caret = m_caret;
      const Position inserted = insertBytes(at, textArg(lParam));
      // A caret behind the insertion moves along with its text: 5 becomes 7 when 2 bytes go in at
      // 3. A caret exactly at the insertion point stays in front of the new text. Either way a
      // selection collapses to the caret.
      if (caret > at) caret += inserted;
      setEmptySelection(caret);
      return true;
    }
    case SCI_CLEARALL: clearAll(); return true;
    // The byte is answered as signed, so bytes from 0x80 up come out negative: 0xE9 is -23.
    case SCI_GETCHARAT: result = static_cast<signed char>(m_document.charAt(positionArg(wParam))); return true;
    case SCI_SETCODEPAGE:
      m_codePage = static_cast<int>(wParam);
      // The code page decides which bytes make up one character. The document has to know it
      // before the selection is set again and the lines are measured anew.
      m_document.setUtf8(m_codePage == SC_CP_UTF8);
      setSelection(m_anchor, m_caret);
      m_layout.invalidate();
      redraw();
      return true;
    case SCI_GETCODEPAGE: result = m_codePage; return true;
    case SCI_SETMODEVENTMASK: m_modEventMask = static_cast<int>(wParam); return true;
    case SCI_GETMODEVENTMASK: result = m_modEventMask; return true;
    default: return false;
  }
}

bool Editor::editingMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result) {
  switch (message) {
    case SCI_CANUNDO: result = answer(m_undo.canUndo()); return true;
    case SCI_CANREDO: result = answer(m_undo.canRedo()); return true;
    case SCI_UNDO: undo(); return true;
    case SCI_REDO: redo(); return true;
    case SCI_EMPTYUNDOBUFFER:
      // While a modification is being carried out the history stays as it is; the message still
      // counts as handled.
      if (m_enteredModification == 0) m_undo.clear();
      return true;
    case SCI_CUT: cut(); return true;
    case SCI_COPY: copy(); return true;
    case SCI_PASTE: paste(); return true;
    case SCI_CLEAR: deleteForward(); return true;
    case SCI_CANPASTE: result = answer(IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE); return true;
    case SCI_SETTARGETSTART: m_targetStart = validPosition(positionArg(wParam)); return true;
    // The text may have changed since the target was set, so both ends are validated again
    // whenever they are read.
    case SCI_GETTARGETSTART: result = validPosition(m_targetStart); return true;
    case SCI_SETTARGETEND: m_targetEnd = validPosition(positionArg(wParam)); return true;
    case SCI_GETTARGETEND: result = validPosition(m_targetEnd); return true;
    case SCI_REPLACETARGET: {
      const char* text = lParam != 0 ? textArg(lParam) : "";
      // A negative count means that the text ends at its zero. Without a text the count is ignored
      // as well, or a count of 5 would read beyond the empty string; the target is then replaced
      // by nothing.
      const Position n = positionArg(wParam) < 0 || lParam == 0 ? static_cast<Position>(std::strlen(text))
                                                                 : positionArg(wParam);
      replaceTarget(std::string_view(text, static_cast<std::size_t>(n)), result);
      return true;
    }
    default: return false;
  }
}

bool Editor::selectionMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result) {
  // Valid for messages that carry a position in wParam. The others ignore it or validate lParam
  // themselves.
  const Position position = validPosition(positionArg(wParam));
  switch (message) {
    case SCI_GETCURRENTPOS: result = m_caret; return true;
    case SCI_GETANCHOR: result = m_anchor; return true;
    case SCI_SETANCHOR: setSelection(position, m_caret); return true;
    case SCI_GOTOPOS:
      setEmptySelection(position);
      ensureCaretVisible();
      return true;
    // A start behind the caret takes the caret with it: with the caret at 6, a start of 4 selects
    // 4 to 6, while a start of 9 leaves an empty selection at 9. The current anchor is dropped.
    case SCI_SETSELECTIONSTART: setSelection(position, std::max(m_caret, position)); return true;
    // The mirror case: an end before the anchor pulls the anchor back. With the anchor at 5, an
    // end of 3 gives an empty selection at 3.
    case SCI_SETSELECTIONEND: setSelection(std::min(m_anchor, position), position); return true;
    case SCI_GETSELECTIONSTART: result = selectionStart(); return true;
    case SCI_GETSELECTIONEND: result = selectionEnd(); return true;
    case SCI_SETSEL: {
      // A negative caret is the end of the text; a negative anchor leaves no selection.
      const Position caret = lParam < 0 ? m_document.length() : static_cast<Position>(lParam);
      // The sign is tested on the raw argument, because `position` has already been clamped into
      // the text. Anchor 0 with caret -1 selects everything.
      setSelection(positionArg(wParam) < 0 ? caret : position, caret);
      ensureCaretVisible();
      return true;
    }
    // The anchor goes to the end and the caret to the start.
    case SCI_SELECTALL: setSelection(m_document.length(), 0); return true;
    case SCI_POSITIONFROMPOINT:
      result = m_layout.positionFromPoint(m_document, m_look, POINT{static_cast<LONG>(wParam), static_cast<LONG>(lParam)});
      return true;
    case SCI_POINTXFROMPOSITION:
      // The position comes in lParam here, not in wParam.
      result = m_layout.pointOf(m_document, m_look, validPosition(static_cast<Position>(lParam))).x;
      return true;
    case SCI_POINTYFROMPOSITION:
      result = m_layout.pointOf(m_document, m_look, validPosition(static_cast<Position>(lParam))).y;
      return true;
    default: return false;
  }
}

bool Editor::lineMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result) {
  const Position value = positionArg(wParam);
  switch (message) {
    case SCI_GETLINECOUNT: result = m_document.lineCount(); return true;
    case SCI_LINEFROMPOSITION: result = value < 0 ? 0 : m_document.lineFromPosition(value); return true;
    case SCI_POSITIONFROMLINE: {
      // A negative line stands for the line where the selection starts.
      const Position line = value < 0 ? m_document.lineFromPosition(selectionStart()) : value;
      // The line number just past the last one still goes to lineStart(). With 3 lines, 0 to 3 are
      // passed on and 4 answers INVALID_POSITION.
      result = line > m_document.lineCount() ? INVALID_POSITION : m_document.lineStart(line);
      return true;
    }
    case SCI_GETLINEENDPOSITION: result = value < 0 ? INVALID_POSITION : m_document.lineEnd(value); return true;
    case SCI_GETFIRSTVISIBLELINE: result = m_layout.topLine(); return true;
    case SCI_LINESONSCREEN: result = m_layout.linesOnScreen(m_look); return true;
    case SCI_LINESCROLL:
      // wParam counts columns, each as wide as a blank in the default style, and lParam counts
      // lines. From an offset of 10 pixels, 3 columns of 4 pixels lead to 22. Negative values
      // scroll back.
      scrollHorizontallyTo(m_layout.xOffset() + static_cast<int>(value) * m_look.spaceWidth());
      scrollLines(static_cast<Position>(lParam));
      result = 1;
      return true;
    case SCI_SETENDATLASTLINE:
      m_layout.setEndAtLastLine(wParam != 0);
      scrollLines(0);
      return true;
    case SCI_GETENDATLASTLINE: result = answer(m_layout.endAtLastLine()); return true;
    // Without the lexer there are no levels, so each line answers the base level.
    case SCI_GETFOLDLEVEL: result = m_lexerOn ? m_lexer.foldLevel(value) : SC_FOLDLEVELBASE; return true;
    default: return false;
  }
}

bool Editor::styleMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result) {
  switch (message) {
    case SCI_GETSTYLEAT: result = m_document.styleAt(positionArg(wParam)); return true;
    case SCI_GETENDSTYLED: result = m_endStyled; return true;
    case SCI_STARTSTYLING:
      // Starts a styling pass: m_endStyled is the cursor that SCI_SETSTYLING moves on with each
      // call, and the mask is handed to setStyles() with each of them.
      m_endStyled = m_document.clamp(positionArg(wParam));
      m_stylingMask = static_cast<unsigned char>(lParam);
      return true;
    case SCI_SETSTYLING: {
      // Cut to what is left of the text: with the cursor at 95 of 100 bytes, a count of 10 styles
      // 5. A zero or negative count changes nothing.
      const Position count = std::min(positionArg(wParam), m_document.length() - m_endStyled);
      if (count <= 0) return true;
      m_document.setStyles(m_endStyled, count, static_cast<unsigned char>(lParam), m_stylingMask);
      // A style brings its font and so its widths; the lines from the first styled byte to the
      // position after the last are measured again. This has to use the old cursor, before it
      // moves on below.
      m_layout.invalidateLines(m_document.lineFromPosition(m_endStyled), m_document.lineFromPosition(m_endStyled + count));
      m_endStyled += count;
      redraw();
      return true;
    }
    case SCI_SETSTYLEBITS:
      // The new bit count moves the border between style number and indicators in each style byte,
      // which can change the font of any text. Hence the full measuring and restyling.
      m_look.setStyleBits(static_cast<int>(wParam));
      m_layout.invalidate();
      restyleAll();
      redraw();
      return true;
    case SCI_GETSTYLEBITS: result = m_look.styleBits(); return true;
    case SCI_GETSTYLEBITSNEEDED: result = 5; return true;
    default: return false;
  }
}

bool Editor::lookMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result) {
  const bool styleIndex = wParam <= STYLE_MAX;
  // Clamped so that the table is never read outside its range. A getter with too large an index
  // answers for STYLE_MAX, while the setters check styleIndex and leave the table alone.
  const int index = static_cast<int>(std::min<uptr_t>(wParam, STYLE_MAX));
  // A new face or size makes two things stale, the fonts built from the table and the line
  // measurements taken with them; both have to go before the next painting.
  auto fontChange = [&] {
    m_look.fontsChanged();
    m_layout.invalidate();
    redraw();
  };
  switch (message) {
    case SCI_STYLESETFORE:
      if (styleIndex) m_look.style(index).fore = static_cast<COLORREF>(lParam);
      redraw();
      return true;
    case SCI_STYLESETBACK:
      if (styleIndex) m_look.style(index).back = static_cast<COLORREF>(lParam);
      redraw();
      return true;
    case SCI_STYLESETSIZE:
      // At least one point, since a height of 0 would make CreateFontW choose a default size of
      // its own.
      if (styleIndex) m_look.style(index).size = std::clamp(intArg(lParam), 1, 1000);
      fontChange();
      return true;
    case SCI_STYLESETFONT:
      if (styleIndex && lParam != 0) m_look.style(index).face = utf8ToUtf16(textArg(lParam));
      fontChange();
      return true;
    case SCI_STYLEGETFORE: result = m_look.style(index).fore; return true;
    case SCI_STYLEGETBACK: result = m_look.style(index).back; return true;
    case SCI_STYLEGETSIZE: result = m_look.style(index).size; return true;
    default: return false;
  }
}

bool Editor::viewMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result) {
  const bool indicatorIndex = wParam <= INDIC_MAX;
  // Handled like the style index above: getters answer for the last indicator, setters ignore an
  // index out of range.
  const int indicator = static_cast<int>(std::min<uptr_t>(wParam, INDIC_MAX));
  switch (message) {
    case SCI_INDICSETSTYLE:
      if (indicatorIndex) m_look.indicator(indicator).style = intArg(lParam);
      redraw();
      return true;
    case SCI_INDICGETSTYLE: result = m_look.indicator(indicator).style; return true;
    case SCI_INDICSETFORE:
      if (indicatorIndex) m_look.indicator(indicator).fore = static_cast<COLORREF>(lParam);
      redraw();
      return true;
    case SCI_INDICGETFORE: result = m_look.indicator(indicator).fore; return true;
    case SCI_SETMARGINWIDTHN:
      if (wParam < kMarginCount) m_look.setMarginWidth(static_cast<int>(wParam), std::clamp(intArg(lParam), 0, 10000));
      // The margins decide where the text begins and how much width is left for it, so wrapped
      // lines may break elsewhere.
      m_layout.invalidate();
      redraw();
      return true;
    case SCI_GETMARGINWIDTHN: result = wParam < kMarginCount ? m_look.marginWidth(static_cast<int>(wParam)) : 0; return true;
    case SCI_SETWRAPMODE:
      m_layout.setWrapMode(static_cast<int>(wParam));
      scrollLines(0);
      return true;
    case SCI_GETWRAPMODE: result = m_layout.wrapMode(); return true;
    case SCI_SETHSCROLLBAR:
      m_horizontalScrollBar = wParam != 0;
      updateScrollBars();
      return true;
    case SCI_GETHSCROLLBAR: result = answer(m_horizontalScrollBar); return true;
    case SCI_USEPOPUP: m_usePopup = wParam != 0; return true;
    case SCI_CLEARCMDKEY:
      // The two halves of the low 32 bits are passed on apart: 0x20041 gives 0x41 and 2.
      m_keys.clear(static_cast<int>(wParam & 0xFFFF), static_cast<int>((wParam >> 16) & 0xFFFF));
      return true;
    default: return false;
  }
}

bool Editor::lexerMessage(UINT message, uptr_t wParam, sptr_t lParam, sptr_t& result) {
  switch (message) {
    case SCI_SETLEXERLANGUAGE:
      // Any other name, or none, turns the lexer off. The text is restyled in both cases, so that
      // styles of the former setting do not stay behind.
      m_lexerOn = lParam != 0 && std::strcmp(textArg(lParam), "evl") == 0;
      restyleAll();
      return true;
    case SCI_SETKEYWORDS:
      // Keyword set 0 is the one in use; lists for other sets are dropped. A null list empties the
      // set.
      if (wParam == 0) m_lexer.setKeywords(lParam != 0 ? textArg(lParam) : "");
      restyleAll();
      return true;
    case SCI_SETPROPERTY:
      // Here wParam is a pointer to the property's name. Names other than "fold" are accepted
      // without effect.
      if (wParam != 0 && std::strcmp(reinterpret_cast<const char*>(wParam), "fold") == 0) {
        int value = 0;
        // from_chars leaves the 0 in place when the text does not start with a number or the
        // number is too large, so "1" turns folding on, and "0", "yes" or a null value turn it
        // off.
        if (lParam != 0) std::from_chars(textArg(lParam), textArg(lParam) + std::strlen(textArg(lParam)), value);
        m_lexer.setFolding(value != 0);
        restyleAll();
      }
      return true;
    case SCI_COLOURISE:
      if (m_lexerOn) {
        // Starts at the beginning of the line that holds the position and runs on to the end of
        // the text; the end given in lParam is not read.
        restyle(m_document.lineFromPosition(positionArg(wParam)), m_document.length(), false);
        redraw();
      }
      return true;
    default:
      (void)result;
      return false;
  }
}

}  // namespace platform::editor
