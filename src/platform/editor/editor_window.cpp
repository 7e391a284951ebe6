/*
 * Ties windows to Editor objects: the window procedure makes an editor at WM_NCCREATE, finds it by
 * handle for later messages and drops it at WM_NCDESTROY. In between, a message is first tried as
 * a component message through answer; only if it is not known there does windowMessage turn it
 * into editor calls for input, painting or scrolling. The direct function shares answer but has no
 * such second step. The replacement module registers the window class and exports the direct
 * function.
 */
#include "platform/editor/editor_window.h"

#include <memory>
#include <unordered_map>

#include "platform/controls/control_support.h"
#include "platform/editor/editor.h"
#include "platform/resources.h"

namespace platform::editor {

namespace {

// The editors of the calling thread's windows. A message holds its editor while it runs, so a
// listener that destroys the window does not take the editor from under it.
std::unordered_map<HWND, std::shared_ptr<Editor>>& editors() {
  // Windows runs a window's procedure on the thread that created it, so the entry made at
  // WM_NCCREATE is found again without a lock.
  thread_local std::unordered_map<HWND, std::shared_ptr<Editor>> map;
  return map;
}

std::shared_ptr<Editor> editorOf(HWND window) {
  const auto it = editors().find(window);
  return it != editors().end() ? it->second : nullptr;
}

sptr_t answer(HWND window, Editor& editor, UINT message, uptr_t wParam, sptr_t lParam, bool& known);

// The direct pointer is the window's handle: a pointer of a window that is gone (or of another
// thread) finds no editor and answers 0.
sptr_t directFunction(sptr_t pointer, unsigned int message, uptr_t wParam, sptr_t lParam) {
  const auto window = reinterpret_cast<HWND>(pointer);
  const std::shared_ptr<Editor> editor = editorOf(window);
  if (editor == nullptr) return 0;
  // The flag is dropped here: a message the editor does not know is not handed on to windowMessage
  // or DefWindowProcW.
  bool known = false;
  return answer(window, *editor, message, wParam, lParam, known);
}

sptr_t answer(HWND window, Editor& editor, UINT message, uptr_t wParam, sptr_t lParam, bool& known) {
  known = true;
  if (message == SCI_GETDIRECTFUNCTION) return reinterpret_cast<sptr_t>(&directFunction);
  if (message == SCI_GETDIRECTPOINTER) return reinterpret_cast<sptr_t>(window);
  return editor.message(message, wParam, lParam, known);
}

// The macros keep the sign: with the mouse captured, a point left of the window has a negative x,
// which LOWORD would turn from -5 into 65531.
POINT pointOf(LPARAM lParam) { return POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}; }

LRESULT windowMessage(HWND window, Editor& editor, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      const RECT client = controls::clientRect(window);
      editor.resized(client.right, client.bottom);
      return 0;
    }
    case WM_SIZE: editor.resized(LOWORD(static_cast<DWORD_PTR>(lParam)), HIWORD(static_cast<DWORD_PTR>(lParam))); return 0;
    case WM_PAINT: {
      // Before the painting begins, so that a bar shown or hidden leaves its area to it.
      editor.presentScrollBars();
      controls::PaintScope paint(window, wParam, nullptr);
      if (paint.dc() != nullptr) editor.paint(paint.dc(), paint.client());
      return 0;
    }
    // Nonzero tells Windows that no erasing is needed, which avoids flicker but leaves the whole
    // invalid area to WM_PAINT.
    case WM_ERASEBKGND: return 1;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: editor.focusChanged(); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      // Keys the editor leaves must reach DefWindowProcW, which makes system commands such as
      // Alt+F4 out of WM_SYSKEYDOWN.
      if (editor.keyDown(static_cast<UINT>(wParam))) return 0;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_CHAR: editor.character(static_cast<char16_t>(wParam)); return 0;
    case WM_LBUTTONDOWN: editor.mouseDown(pointOf(lParam), (wParam & MK_SHIFT) != 0, false); return 0;
    case WM_LBUTTONDBLCLK: editor.mouseDown(pointOf(lParam), false, true); return 0;
    case WM_MOUSEMOVE: editor.mouseMove(pointOf(lParam)); return 0;
    case WM_LBUTTONUP:
    // Losing the capture ends a drag just as releasing the button does, since the button-up
    // message may then go to another window.
    case WM_CAPTURECHANGED: editor.mouseUp(); return 0;
    case WM_RBUTTONDOWN:
      // A right click outside the selection puts the caret there first.
      editor.rightClick(pointOf(lParam));
      return 0;
    case WM_CONTEXTMENU:
      if (editor.contextMenu(pointOf(lParam))) return 0;
      return DefWindowProcW(window, message, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL:
      editor.scrollMessage(message == WM_VSCROLL ? SB_VERT : SB_HORZ, LOWORD(static_cast<DWORD_PTR>(wParam)),
                           HIWORD(static_cast<DWORD_PTR>(wParam)));
      return 0;
    case WM_MOUSEWHEEL:
      // One notch is 120: up gives -3 lines, down gives 3. Multiplying before dividing lets a
      // finer wheel's step of 40 still move one line.
      editor.scrollLines(-3 * static_cast<SHORT>(HIWORD(static_cast<DWORD_PTR>(wParam))) / 120);
      return 0;
    // Without these codes a dialog would keep Tab, Enter, Escape and the arrow keys for its own
    // navigation.
    case WM_GETDLGCODE: return DLGC_HASSETSEL | DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETCURSOR:
      // The low word is the hit-test code; outside the client area the default handling picks the
      // cursor, such as the sizing arrows on a border.
      if (LOWORD(static_cast<DWORD_PTR>(lParam)) != HTCLIENT) return DefWindowProcW(window, message, wParam, lParam);
      SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
      return TRUE;
    default: return DefWindowProcW(window, message, wParam, lParam);
  }
}

bool registerEditorClass() {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  // CS_GLOBALCLASS lets any module of the process create the window; without CS_DBLCLKS no
  // WM_LBUTTONDBLCLK would arrive.
  wc.style = CS_GLOBALCLASS | CS_DBLCLKS;
  wc.lpfnWndProc = editorProcedure;
  wc.lpszClassName = kEditorClassName;
  return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

template <typename F>
void* exported(F* function) {
  return reinterpret_cast<void*>(function);
}

}  // namespace

LRESULT CALLBACK editorProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    editors()[window] = std::make_shared<Editor>(window);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  if (message == WM_NCDESTROY) {
    // A message still running further up the stack holds its own shared pointer, so the editor is
    // destroyed only when that one returns.
    editors().erase(window);
    return DefWindowProcW(window, message, wParam, lParam);
  }
  const std::shared_ptr<Editor> editor = editorOf(window);
  if (editor == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  bool known = false;
  const sptr_t result = answer(window, *editor, message, wParam, lParam, known);
  if (known) return result;
  return windowMessage(window, *editor, message, wParam, lParam);
}

ReplacementModule editorReplacementModule() {
  ReplacementModule module;
  module.fileName = kEditorModuleName;
  module.symbols = {{"Scintilla_DirectFunction", exported(&directFunction)}};
  module.onLoad = registerEditorClass;
  module.onUnload = [] { UnregisterClassW(kEditorClassName, nullptr); };
  return module;
}

}  // namespace platform::editor
