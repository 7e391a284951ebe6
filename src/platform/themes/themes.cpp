// Theme data behind checked handles, the classic/themed switch, the drawing calls and the
// "UXTHEME.DLL" replacement module.
#include <algorithm>
#include <atomic>
#include <string>

#include "platform/builtins.h"
#include "platform/gdi/draw_recorder.h"
#include "platform/handle_table.h"
#include "platform/themes/theme_paint.h"
#include "platform/themes/uxtheme.h"

namespace platform {

namespace {

using themes::ThemeClass;

// What a theme handle stands for. The class is fixed when the handle is opened and selects the
// look in later drawing calls.
struct ThemeObject {
  ThemeClass themeClass = ThemeClass::Button;
  HWND window = nullptr;
};

// Off at the start. Only opening a theme and the two active queries read it within the calls
// below, so a handle opened earlier still draws after the switch is turned off.
std::atomic<bool> g_themed{false};

// The table is built on first use, so it does not depend on the order in which static objects are
// initialised.
HandleTable<ThemeObject>& themeTable() {
  static HandleTable<ThemeObject> table(HandleKind::Theme);
  return table;
}

// Changes ASCII letters only, which is enough for the class names compared here and independent of
// the locale.
char16_t upper(char16_t c) { return c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - 32) : c; }

// The first known class of a ';'-separated list (blanks around names ignored).
bool classOf(LPCWSTR list, ThemeClass& found) {
  if (list == nullptr) return false;
  std::u16string name;
  auto known = [&](const std::u16string& n) {
    static const std::pair<const char16_t*, ThemeClass> kClasses[] = {{u"BUTTON", ThemeClass::Button},
                                                                      {u"TAB", ThemeClass::Tab},
                                                                      {u"EDIT", ThemeClass::Edit},
                                                                      {u"COMBOBOX", ThemeClass::ComboBox},
                                                                      {u"TRACKBAR", ThemeClass::Trackbar}};
    for (const auto& [text, value] : kClasses) {
      if (n == text) {
        found = value;
        return true;
      }
    }
    return false;
  };
  // The terminating zero is treated like a separator, so the last name is tested too. " Foo ;
  // button" first tests "FOO", which is unknown, then "BUTTON", which is found.
  for (const WCHAR* p = list;; ++p) {
    if (*p == 0 || *p == u';') {
      while (!name.empty() && name.back() == u' ') name.pop_back();
      if (known(name)) return true;
      name.clear();
      if (*p == 0) return false;
      continue;
    }
    // Skips leading blanks only; blanks inside a name are kept and take part in the comparison.
    if (name.empty() && *p == u' ') continue;
    name.push_back(upper(*p));
  }
}

// The shared pointer keeps the object alive until the calling function is done, even if the handle
// is closed meanwhile.
std::shared_ptr<ThemeObject> findTheme(HTHEME theme) { return themeTable().find(handleValue(theme)); }

// Draws through a memory copy of the area so that a clip rectangle can be honoured without
// touching the target context's own clip.
void drawClipped(HDC dc, const ThemeObject& t, int part, int state, const RECT& rect, const RECT* clip) {
  RECT area = rect;
  // An empty intersection ends the call before any GDI object is created.
  if (clip != nullptr && !IntersectRect(&area, &rect, clip)) return;
  if (clip == nullptr) {
    themes::paintPart(dc, t.themeClass, part, state, rect);
    return;
  }
  const int width = rect.right - rect.left;
  const int height = rect.bottom - rect.top;
  const HDC memory = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
  const HGDIOBJ old = SelectObject(memory, bitmap);
  // The target's present pixels are copied in first, so that places the part does not paint, such
  // as the corners outside a rounded button, come back unchanged.
  BitBlt(memory, 0, 0, width, height, dc, rect.left, rect.top, SRCCOPY);
  themes::paintPart(memory, t.themeClass, part, state, RECT{0, 0, width, height});
  // Only the clipped area goes back, read at its offset within the part. For a part at 10,10 to
  // 110,40 and a clip of 50,0 to 80,100, the area is 50,10 to 80,40, read from 40,0 in the bitmap.
  BitBlt(dc, area.left, area.top, area.right - area.left, area.bottom - area.top, memory, area.left - rect.left,
         area.top - rect.top, SRCCOPY);
  // The bitmap must leave the memory context before it can be deleted.
  SelectObject(memory, old);
  DeleteObject(bitmap);
  DeleteDC(memory);
}

template <typename F>
void* exported(F* function) {
  // The signature is lost here, so whoever looks up the symbol must cast it back to the exact
  // function type.
  return reinterpret_cast<void*>(function);
}

}  // namespace

void setVisualStyles(bool themed) {
  // The exchange stores the new value and yields the old one in a single step. The broadcast thus
  // happens only on a real change, and windows that respond by opening themes already see the new
  // setting.
  if (g_themed.exchange(themed) != themed) broadcastThemeChanged();
}

bool visualStyles() { return g_themed.load(); }

ReplacementModule themeReplacementModule() {
  ReplacementModule uxtheme;
  uxtheme.fileName = "UXTHEME.DLL";
  uxtheme.symbols = {{"OpenThemeData", exported(&OpenThemeData)},
                     {"CloseThemeData", exported(&CloseThemeData)},
                     {"IsThemeActive", exported(&IsThemeActive)},
                     {"IsAppThemed", exported(&IsAppThemed)},
                     {"DrawThemeBackground", exported(&DrawThemeBackground)},
                     {"DrawThemeEdge", exported(&DrawThemeEdge)},
                     {"DrawThemeIcon", exported(&DrawThemeIcon)},
                     {"DrawThemeText", exported(&DrawThemeText)},
                     {"GetThemeBackgroundContentRect", exported(&GetThemeBackgroundContentRect)}};
  return uxtheme;
}

}  // namespace platform

using namespace platform;

HTHEME OpenThemeData(HWND window, LPCWSTR classList) {
  ThemeClass themeClass{};
  // classOf refuses a null list, so classList can be turned into a string below without another
  // test.
  if (!g_themed.load() || !classOf(classList, themeClass)) return nullptr;
  auto theme = std::make_shared<ThemeObject>();
  theme->themeClass = themeClass;
  theme->window = window;
  const auto handle = handleFromValue<HTHEME>(themeTable().insert(theme));
  recordCall("OpenThemeData", window, std::u16string(classList), handle);
  return handle;
}

HRESULT CloseThemeData(HTHEME theme) {
  recordCall("CloseThemeData", theme);
  // Closing a handle the table no longer holds gives E_HANDLE.
  return themeTable().erase(handleValue(theme)) != nullptr ? S_OK : E_HANDLE;
}

BOOL IsThemeActive() { return g_themed.load() ? TRUE : FALSE; }

BOOL IsAppThemed() { return g_themed.load() ? TRUE : FALSE; }

HRESULT DrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* rect, const RECT* clip) {
  auto t = findTheme(theme);
  if (t == nullptr) return E_HANDLE;
  // The handle is tested first, so a bad theme gives E_HANDLE whatever the other arguments are.
  if (rect == nullptr || GetObjectType(dc) == 0) return E_INVALIDARG;
  // A missing clip is recorded as an all-zero rectangle; the drawing call still gets the null
  // pointer and draws unclipped.
  recordCall("DrawThemeBackground", theme, dc, part, state, *rect, clip != nullptr ? *clip : RECT{0, 0, 0, 0});
  drawClipped(dc, *t, part, state, *rect, clip);
  return S_OK;
}

HRESULT DrawThemeEdge(HTHEME theme, HDC dc, int part, int state, const RECT* destination, UINT edge, UINT flags,
                      RECT* content) {
  if (findTheme(theme) == nullptr) return E_HANDLE;
  if (destination == nullptr || GetObjectType(dc) == 0) return E_INVALIDARG;
  recordCall("DrawThemeEdge", theme, dc, part, state, *destination, edge, flags);
  RECT r = *destination;
  // BF_ADJUST is added whatever the caller passed, so that DrawEdge shrinks r to the area inside
  // the edge. Working on a copy leaves the caller's rectangle untouched.
  DrawEdge(dc, &r, edge, flags | BF_ADJUST);
  if (content != nullptr) *content = r;
  return S_OK;
}

HRESULT DrawThemeIcon(HTHEME theme, HDC dc, int part, int state, const RECT* rect, HIMAGELIST images, int index) {
  if (findTheme(theme) == nullptr) return E_HANDLE;
  if (rect == nullptr) return E_INVALIDARG;
  recordCall("DrawThemeIcon", theme, dc, part, state, *rect, index);
  int cx = 0;
  int cy = 0;
  if (!ImageList_GetIconSize(images, &cx, &cy)) return E_INVALIDARG;
  // Centres the icon: a 16-pixel icon in a 32-pixel width starts 8 pixels in. A larger icon
  // overhangs on both sides.
  const int x = rect->left + (rect->right - rect->left - cx) / 2;
  const int y = rect->top + (rect->bottom - rect->top - cy) / 2;
  return ImageList_Draw(images, index, dc, x, y, ILD_TRANSPARENT) ? S_OK : E_FAIL;
}

HRESULT DrawThemeText(HTHEME theme, HDC dc, int part, int state, LPCWSTR text, int length, DWORD textFlags,
                      DWORD textFlags2, const RECT* rect) {
  auto t = findTheme(theme);
  if (t == nullptr) return E_HANDLE;
  if (rect == nullptr || text == nullptr) return E_INVALIDARG;
  RECT r = *rect;
  // DTT_GRAYED overrides the state and gives the same grey that textColorOf returns for disabled
  // parts.
  const COLORREF color = (textFlags2 & DTT_GRAYED) ? RGB(161, 161, 146) : themes::textColorOf(t->themeClass, part, state);
  recordCall("DrawThemeText", theme, dc, part, state, *rect, textFlags, textFlags2);
  const COLORREF oldColor = SetTextColor(dc, color);
  const int oldMode = SetBkMode(dc, TRANSPARENT);
  const int drawn = DrawTextW(dc, text, length, &r, textFlags);
  // The context belongs to the caller, so its background mode and text colour are restored whether
  // or not the text was drawn.
  SetBkMode(dc, oldMode);
  SetTextColor(dc, oldColor);
  // DrawTextW returns 0 on failure, but a length of 0 asks for no text and counts as success.
  return drawn != 0 || length == 0 ? S_OK : E_FAIL;
}

// The inset depends only on class and part, so the context and state are ignored. The result is
// computed in full before it is stored, so both pointers may name the same rectangle.
HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC dc, int part, int state, const RECT* bounding, RECT* content) {
  (void)dc;
  (void)state;
  auto t = findTheme(theme);
  if (t == nullptr) return E_HANDLE;
  if (bounding == nullptr || content == nullptr) return E_INVALIDARG;
  *content = themes::contentOf(t->themeClass, part, *bounding);
  return S_OK;
}
