/*
 * Keeps one cursor, its id and a target window for the whole process, guarded by a mutex. The
 * setters choose between system and module cursors and then go through apply(), which makes the
 * choice visible.
 */
#include "common/controls/CursorHelper.h"

#include "platform/mfc/afx_app.h"
#include "platform/resources.h"

namespace {

HCURSOR loadModuleCursor(int id) {
  const LPCWSTR name = MAKEINTRESOURCEW(static_cast<WORD>(id & 0xFFFF));
  return LoadCursorW(AfxFindResourceHandle(name, RT_GROUP_CURSOR), name);
}

HCURSOR loadSystemCursor(int id) { return LoadCursorW(nullptr, MAKEINTRESOURCEW(static_cast<WORD>(id))); }

}  // namespace

CCursorHelper& CCursorHelper::shared() {
  static CCursorHelper helper;
  return helper;
}

// The ranges cover the arrow to up-arrow and the sizing cursors. Other system ids, such as the
// hand (32649), count as module cursors.
bool CCursorHelper::IsStandardId(int id) {
  return (id >= 32512 && id <= 32516) || (id >= 32642 && id <= 32646);
}

// Call with the mutex held; it is not recursive, so calling a locking method from here would
// deadlock. The class cursor is changed too, because default handling restores it at the next
// mouse move.
void CCursorHelper::apply(int id) {
  m_currentId = id;
  ::SetCursor(m_cursor);
  if (m_window != nullptr) SetClassLongPtrW(m_window, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(m_cursor));
}

void CCursorHelper::SetWindow(HWND window) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_window = window;
}

HWND CCursorHelper::GetWindow() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_window;
}

// Changes no cursor, but SetCursor compares with this id and returns at once for an equal one.
void CCursorHelper::SetCurrentId(int id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_currentId = id;
}

int CCursorHelper::GetCurrentId() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_currentId;
}

HCURSOR CCursorHelper::GetLoadedCursor() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_cursor;
}

void CCursorHelper::SetCursor(int id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (id == m_currentId) return;
  if (IsStandardId(id)) {
    m_cursor = loadSystemCursor(id);
  } else if (m_window != nullptr) {
    m_cursor = loadModuleCursor(id);
  }
  if (m_cursor != nullptr) apply(id);
}

void CCursorHelper::SetResourceCursor(int id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // A negative id means the arrow. Zero loads nothing and puts the cursor loaded last back if
  // another one is showing.
  if (id < 0) {
    if (m_currentId == kArrow) return;
    m_cursor = loadSystemCursor(kArrow);
    if (m_cursor != nullptr) apply(kArrow);
    return;
  }
  if (id > 0) m_cursor = loadModuleCursor(id);
  if (m_cursor != nullptr && m_cursor != GetCursor()) apply(id);
}
