#include "platform/modal_fakes.h"

#include <algorithm>
#include <deque>
#include <mutex>

namespace platform {

namespace {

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

FakeState& fakes() {
  static FakeState state;
  return state;
}

thread_local DWORD lastDialogError = 0;

std::u16string textOf(LPCWSTR text) {
  std::u16string out;
  for (const WCHAR* p = text; p != nullptr && !IS_INTRESOURCE(p) && *p != 0; ++p) out.push_back(*p);
  return out;
}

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

void pumpPosted() {
  MSG msg;
  for (int i = 0; i < 10000 && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE); ++i) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(msg.wParam));
      return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

std::u16string joinFilter(LPCWSTR filter) {
  std::u16string out;
  if (filter == nullptr) return out;
  const WCHAR* p = filter;
  for (int parts = 0; *p != 0 && parts < 256; ++parts) {
    if (!out.empty()) out.push_back(u'|');
    while (*p != 0) out.push_back(*p++);
    ++p;
  }
  return out;
}

// Fills the request with the chosen path; false (with the error) when it does not fit.
bool deliverPath(OPENFILENAMEW& request, std::u16string path, const FileDialogAnswer& answer) {
  const std::size_t slash = path.find_last_of(u"\\/");
  const std::size_t nameStart = slash == std::u16string::npos ? 0 : slash + 1;
  std::size_t dot = path.find_last_of(u'.');
  if ((dot == std::u16string::npos || dot < nameStart) && request.lpstrDefExt != nullptr && request.lpstrDefExt[0] != 0) {
    path += u'.';
    path += textOf(request.lpstrDefExt);
    dot = path.find_last_of(u'.');
  }
  if (request.lpstrFile == nullptr || path.size() + 1 > request.nMaxFile) {
    if (request.lpstrFile != nullptr && request.nMaxFile >= 1) {
      request.lpstrFile[0] = static_cast<WCHAR>(std::min<std::size_t>(path.size() + 1, 0xFFFF));
    }
    lastDialogError = FNERR_BUFFERTOOSMALL;
    return false;
  }
  std::copy(path.begin(), path.end(), request.lpstrFile);
  request.lpstrFile[path.size()] = 0;
  request.nFileOffset = static_cast<WORD>(nameStart);
  request.nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot >= nameStart ? dot + 1 : path.size());
  if (request.lpstrFileTitle != nullptr && request.nMaxFileTitle > 0) {
    const std::u16string title = path.substr(nameStart);
    const std::size_t n = std::min<std::size_t>(title.size(), request.nMaxFileTitle - 1);
    std::copy(title.begin(), title.begin() + static_cast<std::ptrdiff_t>(n), request.lpstrFileTitle);
    request.lpstrFileTitle[n] = 0;
  }
  if (answer.filterIndex != 0) request.nFilterIndex = answer.filterIndex;
  request.Flags = answer.readOnly ? (request.Flags | OFN_READONLY) : (request.Flags & ~OFN_READONLY);
  return true;
}

BOOL fileDialog(OPENFILENAMEW* request, bool save) {
  lastDialogError = 0;
  if (request == nullptr || request->lStructSize != sizeof(OPENFILENAMEW)) {
    lastDialogError = CDERR_STRUCTSIZE;
    return FALSE;
  }
  FakeState& s = fakes();
  std::optional<FileDialogAnswer> answer;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (!s.fileAnswers.empty()) {
      answer = s.fileAnswers.front();
      s.fileAnswers.pop_front();
    }
  }
  FileDialogRecord record{save,
                          request->hwndOwner,
                          textOf(request->lpstrTitle),
                          joinFilter(request->lpstrFilter),
                          textOf(request->lpstrInitialDir),
                          request->lpstrFile != nullptr && request->nMaxFile > 0 ? textOf(request->lpstrFile) : u"",
                          textOf(request->lpstrDefExt),
                          request->Flags,
                          false};
  bool accepted = false;
  if (!answer) {
    lastDialogError = CDERR_DIALOGFAILURE;
  } else if (!answer->cancel) {
    accepted = deliverPath(*request, answer->path, *answer);
  }
  record.accepted = accepted;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.files.push_back(std::move(record));
  return accepted ? TRUE : FALSE;
}

LRESULT viewerProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(window, message, wParam, lParam);
}

HWND& viewerOfThread() {
  thread_local HWND viewer = nullptr;
  return viewer;
}

HWND helpViewer() {
  HWND& viewer = viewerOfThread();
  if (viewer != nullptr && IsWindow(viewer)) return viewer;
  static std::once_flag once;
  std::call_once(once, [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = viewerProcedure;
    wc.lpszClassName = u"RylHelpViewer";
    RegisterClassExW(&wc);
  });
  viewer = CreateWindowExW(0, u"RylHelpViewer", u"Help", WS_OVERLAPPED, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
  return viewer;
}

}  // namespace

void queueMessageBoxAnswer(int answer) {
  std::lock_guard<std::mutex> lock(fakes().mutex);
  fakes().boxAnswers.push_back(answer);
}

void setMessageBoxPumping(bool pump) {
  std::lock_guard<std::mutex> lock(fakes().mutex);
  fakes().pumpBoxes = pump;
}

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
  if (pump) pumpPosted();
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
  HWND viewer = opens ? helpViewer() : nullptr;
  std::lock_guard<std::mutex> lock(s.mutex);
  s.help.push_back(HelpRecord{caller, textOf(file), command, data, viewer != nullptr});
  return viewer;
}
