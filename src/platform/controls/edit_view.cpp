// What an edit control shows: text positions in its font, horizontal scrolling, painting.
#include <algorithm>
#include <memory>

#include "platform/controls/edit_internal.h"
#include "platform/system_params.h"

namespace platform::controls {

namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

// A memory context with the edit's font, for measuring.
class Measure {
 public:
  explicit Measure(HFONT font) : m_dc(CreateCompatibleDC(nullptr)) {
    if (m_dc != nullptr && font != nullptr) m_old = SelectObject(m_dc, font);
  }
  ~Measure() {
    if (m_dc == nullptr) return;
    if (m_old != nullptr) SelectObject(m_dc, m_old);
    DeleteDC(m_dc);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;
  HDC dc() const { return m_dc; }

 private:
  HDC m_dc;
  HGDIOBJ m_old = nullptr;
};

int visibleWidth(HWND window) {
  const RECT client = clientRect(window);
  return std::max<int>(0, static_cast<int>(client.right - client.left) - 2 * kEditMargin);
}

// Returns one entry more than the text has units, the first being 0, so callers can read back()
// even for an empty text. Characters are measured one at a time and their advances cached; a
// memory context is created only when an advance is missing from the cache.
std::vector<int> prefixWidths(const EditState& s, std::u16string_view text) {
  std::vector<int> widths(text.size() + 1, 0);
  if (text.empty()) return widths;
  // The cached advances belong to one font handle. A different handle empties the cache, or old
  // widths would misplace the caret and the selection.
  if (s.advancesFont != s.font) {
    s.advances.clear();
    s.advancesFont = s.font;
  }
  std::unique_ptr<Measure> measure;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t units = isHighSurrogate(text[i]) && i + 1 < text.size() ? 2 : 1;
    // Both halves of a pair go into the key, the high one on top, so a pair's key is at least
    // 0xD8000000 and can't meet that of a single unit.
    const char32_t key = units == 2 ? (static_cast<char32_t>(text[i]) << 16) | text[i + 1] : text[i];
    auto it = s.advances.find(key);
    if (it == s.advances.end()) {
      if (measure == nullptr) measure = std::make_unique<Measure>(s.font);
      SIZE size{};
      GetTextExtentPoint32W(measure->dc(), text.data() + i, static_cast<int>(units), &size);
      it = s.advances.emplace(key, size.cx).first;
    }
    // The middle of a pair has the x of its start: a pair 20 wide that begins at unit 3 and x 30
    // gives the entries 30, 30 and 50.
    if (units == 2) widths[i + 1] = widths[i];
    widths[i + units] = widths[i] + it->second;
    i += units;
  }
  return widths;
}

}  // namespace

std::u16string displayedText(HWND window, const EditState& s) {
  // One star stands for each UTF-16 unit, not each character, so positions in the text and in the
  // display stay equal.
  if (styleOf(window) & ES_PASSWORD) return std::u16string(s.text.size(), u'*');
  return s.text.text();
}

std::vector<int> displayedPrefixWidths(HWND window, const EditState& s) {
  return prefixWidths(s, displayedText(window, s));
}

int textOrigin(HWND window, const EditState& s, const std::vector<int>& widths) {
  const int width = visibleWidth(window);
  const int textWidth = widths.back();
  const DWORD style = styleOf(window);
  int offset = 0;
  // Alignment moves only text narrower than the view. With 100 visible and unscrolled text 40
  // wide, right alignment starts it at 61 and centring at 31, margin included.
  if (textWidth < width) {
    if (style & ES_RIGHT) offset = width - textWidth;
    else if (style & ES_CENTER) offset = (width - textWidth) / 2;
  }
  return kEditMargin + offset - s.scroll;
}

std::size_t positionFromX(HWND window, const EditState& s, int x) {
  const std::vector<int> widths = displayedPrefixWidths(window, s);
  const int origin = textOrigin(window, s, widths);
  std::size_t best = 0;
  int bestDistance = std::abs(origin - x);
  for (std::size_t i = 1; i < widths.size(); ++i) {
    const int distance = std::abs(origin + widths[i] - x);
    // A tie keeps the earlier position, so the middle of an unmasked surrogate pair, which shares
    // its start's x, is never chosen.
    if (distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

int xFromPosition(HWND window, const EditState& s, std::size_t position) {
  const std::vector<int> widths = displayedPrefixWidths(window, s);
  return textOrigin(window, s, widths) + widths[std::min(position, widths.size() - 1)];
}

void scrollToCaret(HWND window, EditState& s) {
  if (!(styleOf(window) & ES_AUTOHSCROLL)) {
    s.scroll = 0;
    return;
  }
  const std::vector<int> widths = displayedPrefixWidths(window, s);
  const int width = visibleWidth(window);
  const int textWidth = widths.back();
  // Clamped first, so text that became shorter moves back into view: with 100 visible, text 250
  // wide and scroll 200, this gives 150. The caret then moves it only as far as needed: a caret at
  // 120 makes it 120.
  s.scroll = std::clamp(s.scroll, 0, std::max(0, textWidth - width));
  const int caret = widths[std::min(s.text.caret(), widths.size() - 1)];
  if (caret - s.scroll > width) s.scroll = caret - width;
  if (caret < s.scroll) s.scroll = caret;
}

// The candidate is measured as the whole text; nothing from s.text is added to it.
bool fitsWidth(HWND window, const EditState& s, std::u16string_view candidate) {
  std::u16string shown(candidate);
  if (styleOf(window) & ES_PASSWORD) shown.assign(candidate.size(), u'*');
  return prefixWidths(s, shown).back() <= visibleWidth(window);
}

// The context must already have the edit's font selected: the widths come from s.font, while the
// line height and the glyphs come from the context.
void paintEdit(HWND window, const EditState& s, HDC dc, const RECT& client) {
  const DWORD style = styleOf(window);
  const bool enabled = isEnabled(window);
  const bool focused = hasFocus(window);
  const UINT colorMessage = (style & ES_READONLY) || !enabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
  FillRect(dc, &client, controlColorBrush(window, dc, colorMessage));
  // Set after the brush is fetched, so the grey replaces a text colour chosen there.
  if (!enabled) SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
  const std::u16string shown = displayedText(window, s);
  const std::vector<int> widths = prefixWidths(s, shown);
  const int origin = textOrigin(window, s, widths);
  const int lineHeight = fontHeight(dc);
  const RECT clip{client.left + kEditMargin, client.top, client.right - kEditMargin, client.bottom};
  const std::size_t start = s.text.selectionStart();
  const std::size_t end = s.text.selectionEnd();
  const bool showSelection = start != end && (focused || (style & ES_NOHIDESEL));
  if (!shown.empty()) {
    ExtTextOutW(dc, origin, kEditTextTop, ETO_CLIPPED, &clip, shown.c_str(), static_cast<UINT>(shown.size()), nullptr);
  }
  if (showSelection) {
    const COLORREF oldText = SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
    const COLORREF oldBack = SetBkColor(dc, GetSysColor(COLOR_HIGHLIGHT));
    const int oldMode = SetBkMode(dc, OPAQUE);
    RECT selection{origin + widths[start], kEditTextTop, origin + widths[end], kEditTextTop + lineHeight};
    IntersectRect(&selection, &selection, &clip);
    ExtTextOutW(dc, origin + widths[start], kEditTextTop, ETO_CLIPPED | ETO_OPAQUE, &selection, shown.c_str() + start,
                static_cast<UINT>(end - start), nullptr);
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
  }
  if (focused && !showSelection) {
    // The caret: a line of the text's height in the text colour.
    const int x = origin + widths[std::min(s.text.caret(), widths.size() - 1)];
    // Tested against the client and not the clip: in a client 100 wide, a caret scrolled to the
    // right end has x 99, just outside the clipped text area.
    if (x >= client.left && x < client.right) {
      const HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(dc));
      const HGDIOBJ old = SelectObject(dc, pen);
      MoveToEx(dc, x, kEditTextTop, nullptr);
      LineTo(dc, x, kEditTextTop + lineHeight);
      // The pen has to leave the context before it can be deleted.
      SelectObject(dc, old);
      DeleteObject(pen);
    }
  }
}

}  // namespace platform::controls
