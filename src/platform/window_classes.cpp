// Window classes: registration, lookup by name or atom, and the class values.
#include <algorithm>
#include <cstring>
#include <deque>
#include <mutex>

#include "platform/builtins.h"
#include "platform/window_internal.h"

namespace platform::detail {

namespace {

// One list and one atom supply for the process, guarded by `mutex`. Records are shared pointers,
// so one handed out by a lookup outlives its removal from the list.
struct ClassRegistry {
  ClassRegistry();  // holds the system classes (the controls) from the start
  std::mutex mutex;
  std::vector<std::shared_ptr<WindowClass>> classes;
  // Class atoms run from 0xC000 to 0xFFFE. An unregistered class gives its atom back; freed
  // atoms are reused, oldest first, once every atom has been handed out once, so that a stale
  // atom meets a new class as late as possible.
  ATOM nextAtom = 0xC000;
  std::deque<ATOM> freeAtoms;
};

// Stopping at 0xFFFE leaves `nextAtom` at 0xFFFF when fresh atoms run out, so the 16-bit counter
// does not wrap to 0, the failure value.
constexpr ATOM kLastClassAtom = 0xFFFE;

ClassRegistry& registry() {
  // Built on first use, and C++ makes other threads wait for that. The constructor runs inside
  // this initialisation, so nothing it calls may come back to registry().
  static ClassRegistry instance;
  return instance;
}

char16_t foldCase(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// The caller must hold the mutex. A `name` that is a 16-bit number is matched against the atoms,
// and a real string against the names.
std::shared_ptr<WindowClass> findLocked(ClassRegistry& r, LPCWSTR name) {
  if (name == nullptr) return nullptr;
  for (const auto& c : r.classes) {
    if (IS_INTRESOURCE(name) ? c->atom == static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name))
                             : sameClassName(c->name, name)) {
      return c;
    }
  }
  return nullptr;
}

// The caller holds the mutex, except during the registry's construction, when no other thread can
// reach it. Returns the new atom, or 0 with the last error set and the registry unchanged.
ATOM addClassLocked(ClassRegistry& r, const WNDCLASSEXW& wc) {
  auto record = std::make_shared<WindowClass>();
  // Copied, so the record does not depend on the caller's buffer after registration.
  record->name = toU16(wc.lpszClassName);
  record->style = wc.style;
  record->procedure = wc.lpfnWndProc;
  record->classExtraBytes = wc.cbClsExtra;
  record->windowExtraBytes = wc.cbWndExtra;
  record->instance = wc.hInstance;
  record->icon = wc.hIcon;
  record->smallIcon = wc.hIconSm;
  record->cursor = wc.hCursor;
  record->background = wc.hbrBackground;
  record->extra.assign(static_cast<std::size_t>(wc.cbClsExtra), 0);
  // Checked before an atom is drawn, so a refused duplicate uses none up.
  if (findLocked(r, wc.lpszClassName) != nullptr) {
    SetLastError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  // Fresh atoms go first: 0xC000 to 0xFFFE gives 16383 registrations before the queue of freed
  // ones is touched.
  if (r.nextAtom <= kLastClassAtom) {
    record->atom = r.nextAtom++;
  } else if (!r.freeAtoms.empty()) {
    record->atom = r.freeAtoms.front();
    r.freeAtoms.pop_front();
  } else {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return 0;
  }
  r.classes.push_back(record);
  return record->atom;
}

ClassRegistry::ClassRegistry() {
  for (const WNDCLASSEXW& wc : systemWindowClasses()) addClassLocked(*this, wc);
}

}  // namespace

std::u16string toU16(LPCWSTR text) {
  if (text == nullptr) return {};
  std::u16string out;
  while (*text != 0) out.push_back(*text++);
  return out;
}

// False for a number, which must not be read as a string. The loop ends at the end of `b`, so the
// final length test rejects a mere prefix: "Button" against "BUTT" stops at 4, not 6.
bool sameClassName(const std::u16string& a, LPCWSTR b) {
  if (b == nullptr || IS_INTRESOURCE(b)) return false;
  std::size_t i = 0;
  for (; b[i] != 0; ++i) {
    if (i >= a.size() || foldCase(a[i]) != foldCase(b[i])) return false;
  }
  return i == a.size();
}

std::shared_ptr<WindowClass> findClass(LPCWSTR name) {
  ClassRegistry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return findLocked(r, name);
}

// Takes the registry mutex because UnregisterClassW tests the count under it; a change cannot slip
// between that test and the removal.
void countClassWindow(WindowClass& windowClass, int delta) {
  std::lock_guard<std::mutex> lock(registry().mutex);
  windowClass.windowCount += delta;
}

}  // namespace platform::detail

using namespace platform::detail;

ATOM RegisterClassExW(const WNDCLASSEXW* wc) {
  // The number test must precede the look at the first character, since a numeric name is not a
  // readable address. Extra bytes are limited to 0 through 4096 before they size an allocation.
  if (wc == nullptr || wc->lpszClassName == nullptr || wc->lpfnWndProc == nullptr ||
      wc->cbClsExtra < 0 || wc->cbWndExtra < 0 || wc->cbClsExtra > 4096 || wc->cbWndExtra > 4096 ||
      IS_INTRESOURCE(wc->lpszClassName) || wc->lpszClassName[0] == 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  auto& r = platform::detail::registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  return addClassLocked(r, *wc);
}

ATOM RegisterClassW(const WNDCLASSW* wc) {
  if (wc == nullptr) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // This older record has no small icon, hence the closing null.
  WNDCLASSEXW ex{sizeof(WNDCLASSEXW), wc->style,  wc->lpfnWndProc, wc->cbClsExtra,
                 wc->cbWndExtra,      wc->hInstance, wc->hIcon,     wc->hCursor,
                 wc->hbrBackground,   wc->lpszMenuName, wc->lpszClassName, nullptr};
  return RegisterClassExW(&ex);
}

// Accepts a name or an atom; the instance plays no part in the lookup. One lock covers search,
// window count and removal.
BOOL UnregisterClassW(LPCWSTR className, HINSTANCE) {
  auto& r = platform::detail::registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto found = findLocked(r, className);
  if (found == nullptr) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  if (found->windowCount > 0) {
    SetLastError(ERROR_CLASS_HAS_WINDOWS);
    return FALSE;
  }
  // `found` still holds the record after the erase, so its atom can be read for the queue.
  r.classes.erase(std::find(r.classes.begin(), r.classes.end(), found));
  r.freeAtoms.push_back(found->atom);
  return TRUE;
}

BOOL GetClassInfoExW(HINSTANCE, LPCWSTR className, WNDCLASSEXW* out) {
  auto found = findClass(className);
  if (found == nullptr || out == nullptr) {
    SetLastError(found == nullptr ? ERROR_CLASS_DOES_NOT_EXIST : ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  out->cbSize = sizeof(WNDCLASSEXW);
  out->style = found->style;
  out->lpfnWndProc = found->procedure;
  out->cbClsExtra = found->classExtraBytes;
  out->cbWndExtra = found->windowExtraBytes;
  out->hInstance = found->instance;
  out->hIcon = found->icon;
  out->hCursor = found->cursor;
  out->hbrBackground = found->background;
  out->lpszMenuName = nullptr;
  // Hands back the caller's own argument, so a lookup by atom yields the atom here, not the name.
  out->lpszClassName = className;
  out->hIconSm = found->smallIcon;
  // The atom serves as the nonzero success value.
  return found->atom;
}

int GetClassNameW(HWND window, LPWSTR buffer, int size) {
  auto w = ownWindow(window);
  if (w == nullptr) return 0;
  if (buffer == nullptr || size <= 0) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return 0;
  }
  const std::u16string& name = w->windowClass->name;
  // One place is kept for the terminator, and longer names are cut: "Button" with size 5 gives
  // "Butt" and returns 4.
  const std::size_t n = std::min(name.size(), static_cast<std::size_t>(size - 1));
  std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), buffer);
  buffer[n] = 0;
  return static_cast<int>(n);
}

namespace {

// The class field of a GCLP_* index, or a byte offset into the class extra bytes; false for an
// index out of range.
bool classValue(WindowClass& c, int index, LONG_PTR*& field, std::size_t& offset) {
  field = nullptr;
  offset = 0;
  switch (index) {
    case GCLP_HCURSOR:
    case GCLP_HICON:
    case GCLP_HICONSM:
    case GCLP_HBRBACKGROUND:
    case GCLP_WNDPROC:
    case GCL_STYLE:
      return true;
    default:
      // A whole LONG_PTR must fit: with 16 extra bytes and 8-byte values, index 8 passes and 9
      // fails. Negatives are refused first because -4 as an unsigned size plus 8 would wrap round
      // to 4.
      if (index < 0 || static_cast<std::size_t>(index) + sizeof(LONG_PTR) > c.extra.size()) return false;
      offset = static_cast<std::size_t>(index);
      return true;
  }
}

}  // namespace

// Reads the record shared by the windows of the class. Indexes without a case in the switch are
// tried as byte offsets into the extra bytes.
ULONG_PTR GetClassLongPtrW(HWND window, int index) {
  auto w = ownWindow(window);
  if (w == nullptr) return 0;
  WindowClass& c = *w->windowClass;
  switch (index) {
    case GCLP_HCURSOR: return reinterpret_cast<ULONG_PTR>(c.cursor);
    case GCLP_HICON: return reinterpret_cast<ULONG_PTR>(c.icon);
    case GCLP_HICONSM: return reinterpret_cast<ULONG_PTR>(c.smallIcon);
    case GCLP_HBRBACKGROUND: return reinterpret_cast<ULONG_PTR>(c.background);
    case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.procedure);
    case GCL_STYLE: return c.style;
    default: break;
  }
  LONG_PTR* field;
  std::size_t offset;
  if (!classValue(c, index, field, offset)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  LONG_PTR value;
  // Copied bytewise because the offset need not be aligned for a LONG_PTR.
  std::memcpy(&value, c.extra.data() + offset, sizeof value);
  return static_cast<ULONG_PTR>(value);
}

ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value) {
  auto w = ownWindow(window);
  if (w == nullptr) return 0;
  WindowClass& c = *w->windowClass;
  // Must be read before the switch overwrites the field. A return of 0 is ambiguous: the old value
  // may have been 0, or the call failed.
  const ULONG_PTR previous = GetClassLongPtrW(window, index);
  switch (index) {
    case GCLP_HCURSOR: c.cursor = reinterpret_cast<HCURSOR>(value); return previous;
    case GCLP_HICON: c.icon = reinterpret_cast<HICON>(value); return previous;
    case GCLP_HICONSM: c.smallIcon = reinterpret_cast<HICON>(value); return previous;
    case GCLP_HBRBACKGROUND: c.background = reinterpret_cast<HBRUSH>(value); return previous;
    case GCLP_WNDPROC: c.procedure = reinterpret_cast<WNDPROC>(value); return previous;
    case GCL_STYLE: c.style = static_cast<UINT>(value); return previous;
    default: break;
  }
  LONG_PTR* field;
  std::size_t offset;
  // For a bad index nothing has been written at this point, and the call ends with the record
  // unchanged.
  if (!classValue(c, index, field, offset)) {
    SetLastError(ERROR_INVALID_INDEX);
    return 0;
  }
  std::memcpy(c.extra.data() + offset, &value, sizeof value);
  return previous;
}

DWORD SetClassLongW(HWND window, int index, LONG value) {
  // The new value is sign-extended to LONG_PTR, so -1 stays -1; the previous one is cut to its low
  // 32 bits.
  return static_cast<DWORD>(SetClassLongPtrW(window, index, value));
}
