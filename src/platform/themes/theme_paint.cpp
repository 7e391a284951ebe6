// The themed look: rounded, light push buttons with a coloured hot and default frame, round
// radio buttons and square check boxes with green marks, white tabs on a light pane.
#include "platform/themes/theme_paint.h"

#include <algorithm>

#include "platform/themes/uxtheme.h"

namespace platform::themes {

namespace {

// Some colours serve twice: kHotFace is also the normal face of radio buttons and check boxes, and
// kDisabledBorder also fills their disabled marks.
constexpr COLORREF kBorder = RGB(0, 60, 116);
constexpr COLORREF kDisabledBorder = RGB(201, 199, 186);
constexpr COLORREF kFace = RGB(245, 244, 240);
constexpr COLORREF kHotFace = RGB(255, 255, 255);
constexpr COLORREF kPressedFace = RGB(226, 225, 218);
constexpr COLORREF kHotFrame = RGB(248, 179, 48);
constexpr COLORREF kDefaultFrame = RGB(135, 177, 233);
constexpr COLORREF kMark = RGB(33, 161, 33);
constexpr COLORREF kTabBorder = RGB(145, 155, 156);
constexpr COLORREF kTabFace = RGB(252, 252, 254);
constexpr COLORREF kText = RGB(0, 0, 0);
constexpr COLORREF kGrayText = RGB(161, 161, 146);

// A shape in a pen and brush colour (CLR_NONE: none), through the context's own objects.
template <typename Draw>
void withPenAndBrush(HDC dc, COLORREF pen, COLORREF brush, Draw draw) {
  const HPEN p = pen == CLR_NONE ? nullptr : CreatePen(PS_SOLID, 1, pen);
  const HBRUSH b = brush == CLR_NONE ? nullptr : CreateSolidBrush(brush);
  // With CLR_NONE a stock null object is selected, since otherwise the pen or brush already in the
  // context would be used for the shape.
  const HGDIOBJ oldPen = SelectObject(dc, p != nullptr ? static_cast<HGDIOBJ>(p) : GetStockObject(NULL_PEN));
  const HGDIOBJ oldBrush = SelectObject(dc, b != nullptr ? static_cast<HGDIOBJ>(b) : GetStockObject(NULL_BRUSH));
  draw();
  // The old objects go back before the deletes, because GDI objects must not be deleted while a
  // context holds them. Stock objects are not deleted.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  if (p != nullptr) DeleteObject(p);
  if (b != nullptr) DeleteObject(b);
}

// The rectangle is taken by value so that callers can pass a temporary while FrameRect still gets
// an address.
void frame(HDC dc, RECT r, COLORREF color) {
  const HBRUSH brush = CreateSolidBrush(color);
  FrameRect(dc, &r, brush);
  DeleteObject(brush);
}

void pushButton(HDC dc, int state, const RECT& r) {
  const bool disabled = state == PBS_DISABLED;
  // Disabled and defaulted buttons share the normal face; a paler border marks the first, an inner
  // frame the second.
  const COLORREF face = state == PBS_HOT ? kHotFace : state == PBS_PRESSED ? kPressedFace : kFace;
  withPenAndBrush(dc, disabled ? kDisabledBorder : kBorder, face,
                  [&] { RoundRect(dc, r.left, r.top, r.right, r.bottom, 6, 6); });
  if (state == PBS_HOT || state == PBS_DEFAULTED) {
    RECT inner = r;
    // Two pixels in leaves one pixel of face between the border and the coloured frame.
    InflateRect(&inner, -2, -2);
    frame(dc, inner, state == PBS_HOT ? kHotFrame : kDefaultFrame);
  }
}

// The mark box of radio buttons and check boxes, 13 pixels, centred vertically at the left.
RECT markBox(const RECT& r) {
  // In a part 21 pixels high the box starts (21 - 13) / 2 = 4 pixels down. In one lower than 13
  // pixels the offset can turn negative and the box overhangs the part.
  const LONG top = r.top + (r.bottom - r.top - 13) / 2;
  return RECT{r.left, top, r.left + 13, top + 13};
}

void radioButton(HDC dc, int state, const RECT& r) {
  const RECT box = markBox(r);
  // States run in groups of four, unchecked 1 to 4 and checked 5 to 8. State 6 gives (6 - 1) % 4 =
  // 1, so it is hot and checked. The caller has clamped the state to 1..8.
  const int kind = (state - 1) % 4;  // normal, hot, pressed, disabled
  const bool checked = state >= RBS_CHECKEDNORMAL;
  const COLORREF face = kind == 2 ? kPressedFace : kHotFace;
  withPenAndBrush(dc, kind == 3 ? kDisabledBorder : kBorder, face, [&] { Ellipse(dc, box.left, box.top, box.right, box.bottom); });
  // The ring has no brush, so the face drawn before it stays visible.
  if (kind == 1) withPenAndBrush(dc, kHotFrame, CLR_NONE, [&] { Ellipse(dc, box.left + 1, box.top + 1, box.right - 1, box.bottom - 1); });
  if (checked) {
    // GDI draws a shape without a pen one pixel smaller at the right and bottom. The uneven insets
    // of 4 and 3 make up for that and keep the dot centred in the 13-pixel box.
    withPenAndBrush(dc, CLR_NONE, kind == 3 ? kDisabledBorder : kMark,
                    [&] { Ellipse(dc, box.left + 4, box.top + 4, box.right - 3, box.bottom - 3); });
  }
}

void checkBox(HDC dc, int state, const RECT& r) {
  const RECT box = markBox(r);
  const int kind = (state - 1) % 4;
  // State 10 gives kind 9 % 4 = 1 and mark 9 / 4 = 2, a hot box in the mixed state.
  const int mark = (state - 1) / 4;  // 0 unchecked, 1 checked, 2 mixed
  withPenAndBrush(dc, kind == 3 ? kDisabledBorder : kBorder, kind == 2 ? kPressedFace : kHotFace,
                  [&] { Rectangle(dc, box.left, box.top, box.right, box.bottom); });
  if (kind == 1) frame(dc, RECT{box.left + 1, box.top + 1, box.right - 1, box.bottom - 1}, kHotFrame);
  const COLORREF color = kind == 3 ? kDisabledBorder : kMark;
  if (mark == 2) {
    const HBRUSH brush = CreateSolidBrush(color);
    // Insets of 3 leave a 7 x 7 square in the middle of the 13-pixel box.
    RECT inner{box.left + 3, box.top + 3, box.right - 3, box.bottom - 3};
    FillRect(dc, &inner, brush);
    DeleteObject(brush);
  } else if (mark == 1) {
    const HPEN pen = CreatePen(PS_SOLID, 2, color);
    const HGDIOBJ old = SelectObject(dc, pen);
    // The tick is two strokes, down to the right and then up, with offsets that count on the fixed
    // box size.
    MoveToEx(dc, box.left + 3, box.top + 6, nullptr);
    LineTo(dc, box.left + 5, box.top + 9);
    LineTo(dc, box.left + 10, box.top + 3);
    SelectObject(dc, old);
    DeleteObject(pen);
  }
}

void groupBox(HDC dc, int state, const RECT& r) {
  // Without a brush the inside keeps what was painted there before. A state other than 2 draws the
  // normal border.
  withPenAndBrush(dc, state == 2 ? kDisabledBorder : RGB(208, 208, 191), CLR_NONE,
                  [&] { RoundRect(dc, r.left, r.top, r.right, r.bottom, 6, 6); });
}

void tabPart(HDC dc, int part, int state, const RECT& r) {
  // The pane and the body look the same in every state.
  if (part == TABP_PANE || part == TABP_BODY) {
    withPenAndBrush(dc, kTabBorder, kTabFace, [&] { Rectangle(dc, r.left, r.top, r.right, r.bottom); });
    return;
  }
  const COLORREF face = state == TIS_SELECTED ? RGB(255, 255, 255) : state == TIS_DISABLED ? kFace : kTabFace;
  withPenAndBrush(dc, kTabBorder, face, [&] { Rectangle(dc, r.left, r.top, r.right, r.bottom); });
  if (state == TIS_HOT || state == TIS_SELECTED) {
    const HBRUSH brush = CreateSolidBrush(kHotFrame);
    // The stripe covers the top border row and the row below it, but not the side borders. The
    // minimum keeps it inside a part less than two pixels high.
    RECT top{r.left + 1, r.top, r.right - 1, std::min<LONG>(r.top + 2, r.bottom)};
    FillRect(dc, &top, brush);
    DeleteObject(brush);
  }
}

}  // namespace

void paintPart(HDC dc, ThemeClass themeClass, int part, int state, const RECT& rect) {
  switch (themeClass) {
    case ThemeClass::Button:
      if (part == BP_PUSHBUTTON) pushButton(dc, state, rect);
      else if (part == BP_RADIOBUTTON) radioButton(dc, std::clamp(state, 1, 8), rect);
      else if (part == BP_CHECKBOX) checkBox(dc, std::clamp(state, 1, 12), rect);
      else if (part == BP_GROUPBOX) groupBox(dc, state, rect);
      return;
    case ThemeClass::Tab:
      tabPart(dc, part, state, rect);
      return;
    // Edit, ComboBox and Trackbar parts are all the same plain box; only state 4 changes its face.
    default:
      withPenAndBrush(dc, kTabBorder, state == 4 ? kFace : RGB(255, 255, 255),
                      [&] { Rectangle(dc, rect.left, rect.top, rect.right, rect.bottom); });
      return;
  }
}

RECT contentOf(ThemeClass themeClass, int part, const RECT& rect) {
  RECT r = rect;
  int inset = 2;
  // A push button loses 3 pixels on each side, so 75 x 23 leaves 69 x 17. Other button parts keep
  // their whole rectangle, and what is neither a button nor a tab pane or body loses 2.
  if (themeClass == ThemeClass::Button) inset = part == BP_PUSHBUTTON ? 3 : 0;
  if (themeClass == ThemeClass::Tab && (part == TABP_PANE || part == TABP_BODY)) inset = 4;
  InflateRect(&r, -inset, -inset);
  return r;
}

COLORREF textColorOf(ThemeClass themeClass, int part, int state) {
  // For radio buttons and check boxes the disabled state is the last of each group of four: 4, 8
  // and, for check boxes, 12.
  const bool disabled = themeClass == ThemeClass::Button ? (part == BP_PUSHBUTTON ? state == PBS_DISABLED : (state - 1) % 4 == 3)
                                                         : state == TIS_DISABLED;
  return disabled ? kGrayText : kText;
}

}  // namespace platform::themes
