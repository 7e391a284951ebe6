/*
 * Binds the visual-styles functions at run time and draws button faces through them; separate free
 * functions tell whether visual styles are active. Opening runs the classic-look test, loads and
 * binds the library, and asks for theme data only once m_bound is set. Drawing then depends on the
 * handle that openFor leaves in m_theme. Closing goes the other way, theme data first and library
 * second. IsAppThemeActive shares no state with the class and holds its own library reference just
 * for the length of the call.
 */
#include "common/controls/XPTheme.h"

#include <atomic>
#include <cstring>

#include "platform/os_version.h"
#include "platform/registry.h"

namespace {

constexpr char16_t kClassicLook[] = u"Windows Standard";
constexpr DWORD kValueBytes = 200;

template <typename Fn>
Fn bind(HMODULE library, const char* name) {
  return reinterpret_cast<Fn>(GetProcAddress(library, name));
}

bool readVersion(OSVERSIONINFOW& info) {
  info = OSVERSIONINFOW{};
  // The system reads this size to tell which structure it was given, so it has to be set before
  // the call.
  info.dwOSVersionInfoSize = sizeof info;
  return GetVersionExW(&info) != FALSE;
}

}  // namespace

CXPTheme::~CXPTheme() { closeAndRelease(); }

bool CXPTheme::IsThemeAllowed() {
  OSVERSIONINFOW version{};
  if (!readVersion(version) || version.dwMajorVersion < 5) return false;
  HKEY key = nullptr;
  if (RegOpenKeyExW(HKEY_CURRENT_USER, u"Control Panel\\Appearance", 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
  char16_t current[kValueBytes / 2] = {};
  DWORD size = kValueBytes - sizeof(char16_t);  // room for 99 characters and the terminator
  DWORD type = 0;
  if (RegQueryValueExW(key, u"Current", nullptr, &type, reinterpret_cast<LPBYTE>(current), &size) != ERROR_SUCCESS) {
    // A value that cannot be read counts as empty text, which differs from the classic name, so
    // theming stays allowed.
    current[0] = 0;
  }
  RegCloseKey(key);
  current[kValueBytes / 2 - 1] = 0;
  return std::u16string_view(current) != kClassicLook;
}

void CXPTheme::Load() {
  m_allowed = IsThemeAllowed() ? TRUE : FALSE;
  if (!m_allowed) return;
  m_library = LoadLibraryA("UXTHEME.DLL");
  if (m_library == nullptr) return;
  m_openThemeData = bind<OpenThemeDataFn>(m_library, "OpenThemeData");
  m_drawThemeBackground = bind<DrawThemeBackgroundFn>(m_library, "DrawThemeBackground");
  m_closeThemeData = bind<CloseThemeDataFn>(m_library, "CloseThemeData");
  m_drawThemeText = bind<DrawThemeTextFn>(m_library, "DrawThemeText");
  m_getThemeBackgroundContentRect = bind<GetThemeBackgroundContentRectFn>(m_library, "GetThemeBackgroundContentRect");
  m_drawThemeEdge = bind<DrawThemeEdgeFn>(m_library, "DrawThemeEdge");
  m_drawThemeIcon = bind<DrawThemeIconFn>(m_library, "DrawThemeIcon");
  // All or nothing: the drawing methods call their pointers without testing them, so m_bound is
  // set only when the full set was found.
  if (m_openThemeData != nullptr && m_drawThemeBackground != nullptr && m_closeThemeData != nullptr &&
      m_drawThemeText != nullptr && m_getThemeBackgroundContentRect != nullptr && m_drawThemeEdge != nullptr &&
      m_drawThemeIcon != nullptr) {
    m_bound = TRUE;
    return;
  }
  FreeLibrary(m_library);
  m_library = nullptr;
}

void CXPTheme::openFor(HWND window) {
  m_window = window;
  m_theme = m_openThemeData(window, u"Button");
  m_open = m_theme != nullptr ? TRUE : FALSE;
}

void CXPTheme::Open(HWND window) {
  Load();
  if (m_bound) openFor(window);
}

void CXPTheme::OpenTheme(HWND window) {
  if (m_bound) openFor(window);
}

void CXPTheme::closeAndRelease() {
  // The close function lives inside the library, so it has to run before Release unloads it.
  if (m_theme != nullptr && m_closeThemeData != nullptr) m_closeThemeData(m_theme);
  m_theme = nullptr;
  m_open = FALSE;
  Release();
}

void CXPTheme::Reopen(HWND window) {
  if (m_bound && m_theme != nullptr) closeAndRelease();
  Load();
  if (m_bound) openFor(window);
}

void CXPTheme::Reopen() { Reopen(m_window); }

void CXPTheme::Release() {
  if (m_library != nullptr) FreeLibrary(m_library);
  m_library = nullptr;
  m_allowed = FALSE;
  m_bound = FALSE;
  m_open = FALSE;
}

void CXPTheme::DrawBackground(HDC dc, const RECT* rect, int part, int state, const RECT* clip) {
  if (m_theme == nullptr || !m_open || rect == nullptr) return;
  // Grows a copy, so the caller's rectangle keeps its size: {10, 10, 30, 30} is drawn as {9, 9,
  // 31, 31}.
  RECT grown = *rect;
  InflateRect(&grown, 1, 1);
  (void)m_drawThemeBackground(m_theme, dc, part, state, &grown, clip);
}

HRESULT CXPTheme::DrawEdge(HDC dc, RECT* rect, UINT edge, UINT flags, int part, int state, RECT* content) {
  if (m_theme == nullptr || !m_open) return 0;
  return m_drawThemeEdge(m_theme, dc, part, state, rect, edge, flags, content);
}

// ---- Visual-styles test ----

DWORD GetOSVersion() {
  // Zero stands for "not read yet", so a failed read is tried again on the next call. Threads that
  // race here just store the same value.
  static std::atomic<DWORD> cached{0};
  DWORD version = cached.load(std::memory_order_relaxed);
  if (version == 0) {
    OSVERSIONINFOW info{};
    if (readVersion(info)) version = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFFu);
    cached.store(version, std::memory_order_relaxed);
  }
  return version;
}

// The packing makes one comparison enough: 5.0 is 0x50000 and fails, 5.1 is 0x50001 and passes,
// 6.0 is 0x60000 and passes despite its lower minor number.
bool IsThemingSupported() { return GetOSVersion() >= 0x50001u; }

bool IsAppThemeActive() {
  const HMODULE library = LoadLibraryA("uxtheme.dll");
  if (library == nullptr) return false;
  using IsFn = BOOL (*)();
  const auto isAppThemed = bind<IsFn>(library, "IsAppThemed");
  const auto isThemeActive = bind<IsFn>(library, "IsThemeActive");
  const bool active = isAppThemed != nullptr && isThemeActive != nullptr && isAppThemed() != 0 && isThemeActive() != 0;
  FreeLibrary(library);
  return active;
}

bool IsThemingActive() { return IsThemingSupported() && IsAppThemeActive(); }
