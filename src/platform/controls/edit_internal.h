#pragma once
// The edit control's record and its view (measuring, scrolling, painting), shared by its
// source files.

#include <unordered_map>
#include <vector>

#include "platform/controls/control_support.h"
#include "platform/controls/edit_text.h"
#include "platform/controls/system_procedures.h"

namespace platform::controls {

// Space between the client edge and the text, left and right; the text's top.
constexpr int kEditMargin = 1;
constexpr int kEditTextTop = 1;

struct EditState {
  HFONT font = nullptr;
  EditText text;
  std::size_t limit = kEditDefaultLimit;
  int scroll = 0;  // pixels of text scrolled out at the left
  bool modified = false;
  bool selectingWithMouse = false;
  // Advances of the characters measured so far in `font` (GDI extents are sums of advances).
  mutable std::unordered_map<char32_t, int> advances;
  mutable HFONT advancesFont = nullptr;
};

// Widths in the edit's font: entry i is the width of the first i units of the displayed text.
std::vector<int> displayedPrefixWidths(HWND window, const EditState& s);
std::u16string displayedText(HWND window, const EditState& s);
// The left of the text in client coordinates (alignment and scrolling applied).
int textOrigin(HWND window, const EditState& s, const std::vector<int>& widths);
// The character position nearest to a client x coordinate.
std::size_t positionFromX(HWND window, const EditState& s, int x);
// Client x of a character position.
int xFromPosition(HWND window, const EditState& s, std::size_t position);
// Scrolls (ES_AUTOHSCROLL) so that the caret is in view.
void scrollToCaret(HWND window, EditState& s);
// Whether text of `units` more characters than now would still fit the visible width (for
// edits without ES_AUTOHSCROLL).
bool fitsWidth(HWND window, const EditState& s, std::u16string_view candidate);
void paintEdit(HWND window, const EditState& s, HDC dc, const RECT& client);

}  // namespace platform::controls
