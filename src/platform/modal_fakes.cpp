/*
 * Answers message boxes, file dialogs and help requests from queues filled in advance, and records
 * the requests it serves. The queues and records sit in one process-wide state behind a single
 * mutex, while the last dialog error and the help window belong to each thread. A file dialog
 * takes choices from its queue until one is accepted, cancelled or too long, and its warnings go
 * through MessageBoxW and so use up message-box answers. The mutex is not recursive, so it is
 * released before a window is created, messages are pumped or another request is made.
 */
#include "platform/modal_fakes.h"

#include <algorithm>
#include <deque>
#include <filesystem>
#include <mutex>

#include "platform/codepage.h"

namespace platform {

namespace {

// The mutex guards all the other members. Answers leave their queues from the front, so they are
// used in the order they were queued.
struct FakeState {
  std::mutex mutex;
  std::deque<int> boxAnswers;
  bool pumpBoxes = false;
  std::vector<MessageBoxRecord> boxes;
  std::deque<FileDialogAnswer> fileAnswers;
  std::vector<FileDialogRecord> files;
  std::deque<bool> helpAnswers;
  std::vector<HelpRecord> help;
};

// The state is built on first use, so it is ready even for a caller that runs during static
// initialisation.
FakeState& fakes() {
  static FakeState state;
  return state;
}

// Kept per thread, so a dialog on one thread does not overwrite the error another thread is about
// to read.
thread_local DWORD lastDialogError = 0;

// Null and integer resource ids give an empty text. The id test must come before *p is read,
// because such a value is a small number and not an address.
std::u16string textOf(LPCWSTR text) {
  std::u16string out;
  for (const WCHAR* p = text; p != nullptr && !IS_INTRESOURCE(p) && *p != 0; ++p) out.push_back(*p);
  return out;
}

// Masks off the icon and the other flags before comparing: MB_YESNO | MB_ICONWARNING is 0x34, and
// 0x34 & 0x0F leaves 4, MB_YESNO. An unlisted type accepts no answer.
bool answerFits(UINT type, int answer) {
  switch (type & MB_TYPEMASK) {
    case MB_OK: return answer == IDOK;
    case MB_OKCANCEL: return answer == IDOK || answer == IDCANCEL;
    case MB_ABORTRETRYIGNORE: return answer == IDABORT || answer == IDRETRY || answer == IDIGNORE;
    case MB_YESNOCANCEL: return answer == IDYES || answer == IDNO || answer == IDCANCEL;
    case MB_YESNO: return answer == IDYES || answer == IDNO;
    case MB_RETRYCANCEL: return answer == IDRETRY || answer == IDCANCEL;
    default: return false;
  }
}

// Runs the messages already waiting on this thread. The limit of 10000 ends the loop even if a
// handler keeps posting new ones.
void pumpPosted() {
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      // Removing WM_QUIT consumed it, so it is posted again for the program's own loop to see.
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

// Joins the parts of a double-terminated list: "Maps\0*.map\0\0" becomes "Maps|*.map". An empty
// part ends the list, and at most 256 parts are read.
std::u16string joinFilter(LPCWSTR filter) {
  std::u16string out;
  if (filter == nullptr) return out;
  const WCHAR* p = filter;
  for (int parts = 0; *p != 0 && parts < 256; ++parts) {
    if (!out.empty()) out.push_back(u'|');
    while (*p != 0) out.push_back(*p++);
    // Steps over the terminator of this part. If the next unit is also 0, the loop condition sees
    // the end of the list.
    ++p;
  }
  return out;
}

// Accepts both kinds of slash. "maps/a.map" gives 5, and a path without a slash gives 0.
std::size_t nameStartOf(const std::u16string& path) {
  const std::size_t slash = path.find_last_of(u"\\/");
  return slash == std::u16string::npos ? 0 : slash + 1;
}

// The path as the dialog hands it out: the default extension added to a name without one.
std::u16string withDefaultExtension(const OPENFILENAMEW& request, std::u16string path) {
  // A dot counts only inside the file name. In "C:\dir.v2\save" the dot is at 6 and the name
  // starts at 10, so the extension is still added.
  const std::size_t dot = path.find_last_of(u'.');
  if ((dot == std::u16string::npos || dot < nameStartOf(path)) && request.lpstrDefExt != nullptr && request.lpstrDefExt[0] != 0) {
    path += u'.';
    path += textOf(request.lpstrDefExt);
  }
  return path;
}

// The error_code overload reports a failed lookup as false instead of throwing.
bool fileExists(const std::u16string& path) {
  std::error_code error;
  return std::filesystem::exists(std::filesystem::path(utf16ToUtf8(path)), error);
}

// Whether the dialog takes the chosen path. As the real one does, it refuses a missing file
// under OFN_FILEMUSTEXIST and asks before a save over an existing file under
// OFN_OVERWRITEPROMPT; both are message boxes (answered from their own queue) and leave the
// dialog open for the next choice.
bool dialogTakes(const OPENFILENAMEW& request, bool save, const std::u16string& path) {
  const std::u16string name = path.substr(nameStartOf(path));
  std::u16string title = textOf(request.lpstrTitle);
  if (title.empty()) title = save ? u"Save As" : u"Open";
  const bool exists = fileExists(path);
  if ((request.Flags & OFN_FILEMUSTEXIST) && !exists) {
    const std::u16string text = name + u"\nFile not found.\nCheck the file name and try again.";
    MessageBoxW(request.hwndOwner, text.c_str(), title.c_str(), MB_OK | MB_ICONWARNING);
    return false;
  }
  if (save && (request.Flags & OFN_OVERWRITEPROMPT) && exists) {
    const std::u16string text = name + u" already exists.\nDo you want to replace it?";
    // Anything but IDYES refuses the choice, including the 0 that MessageBoxW returns when no
    // answer is queued.
    return MessageBoxW(request.hwndOwner, text.c_str(), title.c_str(), MB_YESNO | MB_ICONWARNING) == IDYES;
  }
  return true;
}

// Fills the request with the chosen path; false (with the error) when it does not fit.
bool deliverPath(OPENFILENAMEW& request, const std::u16string& path, const FileDialogAnswer& answer) {
  const std::size_t nameStart = nameStartOf(path);
  const std::size_t dot = path.find_last_of(u'.');
  // The extra 1 is for the terminator: a path of 12 characters needs nMaxFile of at least 13.
  if (request.lpstrFile == nullptr || path.size() + 1 > request.nMaxFile) {
    if (request.lpstrFile != nullptr && request.nMaxFile >= 1) {
      // The size needed is handed back in a single 16-bit unit, so it is capped at 0xFFFF.
      request.lpstrFile[0] = static_cast<WCHAR>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
    }
    lastDialogError = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::copy(path.begin(), path.end(), request.lpstrFile);
  request.lpstrFile[path.size()] = 0;
  request.nFileOffset = static_cast<WORD>(nameStart);
  // For "C:\a\map.txt" the name offset is 5, the dot is at 8 and the extension offset is 9.
  // Without a dot in the name the offset is the path's length, where the terminator stands.
  request.nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot >= nameStart ? dot + 1 : path.size());
  if (request.lpstrFileTitle != nullptr && request.nMaxFileTitle > 0) {
    const std::u16string title = path.substr(nameStart);
    // The title is cut to fit rather than refused: with room for 8, "longname.txt" becomes
    // "longnam" and a terminator.
    const std::size_t n = std::min<std::size_t>(title.size(), request.nMaxFileTitle - 1);
    std::copy(title.begin(), title.begin() + static_cast<std::ptrdiff_t>(n), request.lpstrFileTitle);
    request.lpstrFileTitle[n] = 0;
  }
  if (answer.filterIndex != 0) request.nFilterIndex = answer.filterIndex;
  request.Flags = answer.readOnly ? (request.Flags | OFN_READONLY) : (request.Flags & ~OFN_READONLY);
  return true;
}

// Holds the lock just long enough to take one answer, because the caller may open a message box
// next, and that locks the same mutex.
std::optional<FileDialogAnswer> nextFileAnswer() {
  FakeState& s = fakes();
  std::lock_guard<std::mutex> lock(s.mutex);
  if (s.fileAnswers.empty()) return std::nullopt;
  FileDialogAnswer answer = std::move(s.fileAnswers.front());
  s.fileAnswers.pop_front();
  return answer;
}

// Each queued answer is one choice of the user; a choice the dialog does not take leaves it
// open for the next one.
bool runFileDialog(OPENFILENAMEW& request, bool save) {
  // Each pass uses up one queued answer, so refused choices cannot loop forever: an empty queue
  // ends the dialog with an error.
  while (true) {
    const std::optional<FileDialogAnswer> answer = nextFileAnswer();
    if (!answer) {
      lastDialogError = CDERR_DIALOGFAILURE;
      return false;
    }
    // The error stays 0 from fileDialog, which is how a caller tells a cancel from a failure.
    if (answer->cancel) return false;
    const std::u16string path = withDefaultExtension(request, answer->path);
    // A path that is taken but does not fit the buffer ends the dialog; the next answer is not
    // tried.
    if (dialogTakes(request, save, path)) return deliverPath(request, path, *answer);
  }
}

BOOL fileDialog(OPENFILENAMEW* request, bool save) {
  lastDialogError = 0;
  if (request == nullptr || request->lStructSize != sizeof(OPENFILENAMEW)) {
    lastDialogError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  FakeState& s = fakes();
  // The arguments are copied before the dialog runs, because deliverPath overwrites lpstrFile and
  // Flags in the request.
  FileDialogRecord record{save,
                          request->hwndOwner,
                          textOf(request->lpstrTitle),
                          joinFilter(request->lpstrFilter),
                          textOf(request->lpstrInitialDir),
                          request->lpstrFile != nullptr && request->nMaxFile > 0 ? textOf(request->lpstrFile) : u"",
                          textOf(request->lpstrDefExt),
                          request->Flags,
                          false};
  const bool accepted = runFileDialog(*request, save);
  record.accepted = accepted;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.files.push_back(std::move(record));
  return accepted ? TRUE : FALSE;
}

// A window class whose windows do what the default procedure does.
void registerPlainClass(const char16_t* name) {
  WNDCLASSEXW wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = DefWindowProcW;
  wc.lpszClassName = name;
  RegisterClassExW(&wc);
}

// One viewer per thread, since a window belongs to the thread that created it.
HWND& viewerOfThread() {
  thread_local HWND viewer = nullptr;
  return viewer;
}

// Reuses the thread's viewer while it still exists. The IsWindow test catches one destroyed since
// the last call, and a new one is then created.
HWND helpViewer() {
  HWND& viewer = viewerOfThread();
  if (viewer != nullptr && IsWindow(viewer)) return viewer;
  static std::once_flag once;
  // The class is registered once for the process, although each thread creates its own window from
  // it.
  std::call_once(once, [] { registerPlainClass(u"RylHelpViewer"); });
  viewer = CreateWindowExW(0, u"RylHelpViewer", u"Help", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  return viewer;
}

constexpr char16_t kBoxClass[] = u"RylMessageBox";

// A message box while it is open, as the real one behaves: a window of its own, owned by the
// owner's top-level window, which it disables; it takes the activation and the focus (so the
// window that had the focus hears that it lost it) and, when it closes, enables its owner again
// and gives the activation back, which returns the focus to where it was.
class OpenBox {
 public:
  OpenBox(HWND owner, LPCWSTR caption) {
    static std::once_flag once;
    std::call_once(once, [] { registerPlainClass(kBoxClass); });
    // The owner may be a child control, so its top-level window is found; that is the one to own
    // the box and be disabled.
    m_root = owner != nullptr && IsWindow(owner) ? GetAncestor(owner, GA_ROOT) : nullptr;
    // Read before the box exists, because showing the box changes the active window.
    m_previousActive = GetActiveWindow();
    m_window = CreateWindowExW(WS_EX_DLGMODALFRAME, kBoxClass, caption != nullptr && !IS_INTRESOURCE(caption) ? caption : u"",
                               WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 320, 120, m_root, nullptr, nullptr, nullptr);
    // Remembers whether this box did the disabling. A second box over the same root finds it
    // disabled already and leaves it so on closing, and the outer box enables it.
    m_disabledOwner = m_root != nullptr && IsWindowEnabled(m_root);
    if (m_disabledOwner) EnableWindow(m_root, FALSE);
    if (m_window != nullptr) {
      ShowWindow(m_window, SW_SHOW);
      SetFocus(m_window);
    }
  }
  ~OpenBox() {
    // The owner is enabled before the box is destroyed. A disabled owner could not take the
    // activation, and Windows might then activate some other window.
    if (m_disabledOwner && IsWindow(m_root)) EnableWindow(m_root, TRUE);
    if (m_window != nullptr && IsWindow(m_window)) DestroyWindow(m_window);
    const HWND back = m_root != nullptr ? m_root : m_previousActive;
    if (back != nullptr && IsWindow(back)) SetActiveWindow(back);
  }
  // A copy would enable the owner and destroy the window a second time.
  OpenBox(const OpenBox&) = delete;
  OpenBox& operator=(const OpenBox&) = delete;

 private:
  HWND m_root = nullptr;
  HWND m_previousActive = nullptr;
  HWND m_window = nullptr;
  bool m_disabledOwner = false;
};

}  // namespace

void queueMessageBoxAnswer(int answer) {
  std::lock_guard<std::mutex> lock(fakes().mutex);
  fakes().boxAnswers.push_back(answer);
}

void setMessageBoxPumping(bool pump) {
  std::lock_guard<std::mutex> lock(fakes().mutex);
  fakes().pumpBoxes = pump;
}

// Returns a copy made under the lock, so the caller can read it while other threads add records.
std::vector<MessageBoxRecord> messageBoxRecords() {
  std::lock_guard<std::mutex> lock(fakes().mutex);
  return fakes().boxes;
}

void queueFileDialogAnswer(FileDialogAnswer answer) {
  std::lock_guard<std::mutex> lock(fakes().mutex);
  fakes().fileAnswers.push_back(std::move(answer));
}

std::vector<FileDialogRecord> fileDialogRecords() {
  std::lock_guard<std::mutex> lock(fakes().mutex);
  return fakes().files;
}

void queueHelpAnswer(bool opens) {
  std::lock_guard<std::mutex> lock(fakes().mutex);
  fakes().helpAnswers.push_back(opens);
}

std::vector<HelpRecord> helpRecords() {
  std::lock_guard<std::mutex> lock(fakes().mutex);
  return fakes().help;
}

// Counts the unused answers before clearing them; records are not counted. Two box answers and one
// help answer left over give 3. Pumping is switched off as well.
std::size_t resetModalFakes() {
  FakeState& s = fakes();
  std::lock_guard<std::mutex> lock(s.mutex);
  const std::size_t left = s.boxAnswers.size() + s.fileAnswers.size() + s.helpAnswers.size();
  s.boxAnswers.clear();
  s.fileAnswers.clear();
  s.helpAnswers.clear();
  s.boxes.clear();
  s.files.clear();
  s.help.clear();
  s.pumpBoxes = false;
  return left;
}

}  // namespace platform

using namespace platform;

// Takes its answer before the box opens. If a pumped handler opens another box, that one gets the
// next answer and is recorded first, since records are added on closing.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type) {
  FakeState& s = fakes();
  std::optional<int> answer;
  bool pump;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.boxAnswers.empty()) {
      answer = s.boxAnswers.front();
      s.boxAnswers.pop_front();
    }
    pump = s.pumpBoxes;
  }
  {
    // The inner scope closes the box, and so restores the owner and the activation, before the
    // result is worked out and recorded.
    OpenBox box(owner, caption);
    if (pump) pumpPosted();
  }
  // An answer that is not a button of this box is used up all the same and gives 0.
  const int result = answer && answerFits(type, *answer) ? *answer : 0;
  if (result == 0) SetLastError(ERROR_TIMEOUT);
  std::lock_guard<std::mutex> lock(s.mutex);
  s.boxes.push_back(MessageBoxRecord{owner, textOf(text), textOf(caption), type, result});
  return result;
}

BOOL GetOpenFileNameW(OPENFILENAMEW* request) { return fileDialog(request, false); }

BOOL GetSaveFileNameW(OPENFILENAMEW* request) { return fileDialog(request, true); }

DWORD CommDlgExtendedError() { return lastDialogError; }

HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data) {
  FakeState& s = fakes();
  // Closing takes no queued answer and adds no record. It hides the viewer of the calling thread
  // and leaves those of other threads alone.
  if (command == HH_CLOSE_ALL) {
    const HWND viewer = viewerOfThread();
    if (viewer != nullptr && IsWindow(viewer)) ShowWindow(viewer, SW_HIDE);
    return nullptr;
  }
  bool opens = false;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.helpAnswers.empty()) {
      opens = s.helpAnswers.front();
      s.helpAnswers.pop_front();
    }
  }
  // Called without the lock, because creating a window can run code that makes another request.
  HWND viewer = opens ? helpViewer() : nullptr;
  std::lock_guard<std::mutex> lock(s.mutex);
  // The record tells whether a viewer window was obtained, so a failed creation counts as not
  // opened even when the queued answer was true.
  s.help.push_back(HelpRecord{caller, textOf(file), command, data, viewer != nullptr});
  return viewer;
}
