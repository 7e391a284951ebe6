#pragma once
// Scriptable stand-ins for the modal things a headless program cannot show: message boxes, the
// open and save file dialogs and the HTML help viewer. A test or host queues the answers; each
// request takes the next answer and is recorded with its arguments. A request without a queued
// answer fails at once (message box 0, file dialog FALSE, help null) instead of blocking.
// Answers and records are process-wide and thread-safe.

#include <optional>
#include <string>
#include <vector>

#include "platform/dialog.h"
#include "platform/window.h"

// ---- Message boxes ----
constexpr UINT MB_OK = 0x00000000;
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_TYPEMASK = 0x0000000F;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_SETFOREGROUND = 0x00010000;
constexpr UINT MB_TOPMOST = 0x00040000;

// The next queued answer when it is one of the box's buttons, else 0 (and 0 without an answer).
// While it is open the box is a window owned by the owner's top-level window, which it disables;
// it takes the activation and the focus, and gives them back when it closes.
int MessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);

// ---- File dialogs ----
constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_EXPLORER = 0x00080000;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

struct OPENFILENAMEW {
  DWORD lStructSize;
  HWND hwndOwner;
  HINSTANCE hInstance;
  LPCWSTR lpstrFilter;  // pairs of texts, each ending in 0, the list ending in a second 0
  LPWSTR lpstrCustomFilter;
  DWORD nMaxCustFilter;
  DWORD nFilterIndex;
  LPWSTR lpstrFile;
  DWORD nMaxFile;
  LPWSTR lpstrFileTitle;
  DWORD nMaxFileTitle;
  LPCWSTR lpstrInitialDir;
  LPCWSTR lpstrTitle;
  DWORD Flags;
  WORD nFileOffset;
  WORD nFileExtension;
  LPCWSTR lpstrDefExt;
  LPARAM lCustData;
  void* lpfnHook;
  LPCWSTR lpTemplateName;
  void* pvReserved;
  DWORD dwReserved;
  DWORD FlagsEx;
};
using OPENFILENAME = OPENFILENAMEW;

// TRUE with the queued path in lpstrFile (a default extension added to a name without one),
// nFileOffset, nFileExtension, lpstrFileTitle, nFilterIndex and OFN_READONLY set; FALSE for a
// cancel (CommDlgExtendedError 0), a missing answer (CDERR_DIALOGFAILURE) or a path longer than
// the buffer (FNERR_BUFFERTOOSMALL; the first unit of lpstrFile holds the size needed).
// Each queued answer is one choice: with OFN_FILEMUSTEXIST a missing file is refused with a
// warning box, with OFN_OVERWRITEPROMPT a save over an existing file asks (a Yes/No box); both
// boxes take their answers from the message-box queue, and a refused choice leaves the dialog
// open for the next queued answer.
BOOL GetOpenFileNameW(OPENFILENAMEW* request);
BOOL GetSaveFileNameW(OPENFILENAMEW* request);
DWORD CommDlgExtendedError();

// ---- HTML help ----
constexpr UINT HH_DISPLAY_TOPIC = 0x0000;
constexpr UINT HH_HELP_CONTEXT = 0x000F;
constexpr UINT HH_CLOSE_ALL = 0x0012;

// The viewer window when the queued answer opens the target, else null. HH_CLOSE_ALL needs no
// answer and closes the viewer.
HWND HtmlHelpW(HWND caller, LPCWSTR file, UINT command, DWORD_PTR data);

namespace platform {

struct MessageBoxRecord {
  HWND owner;
  std::u16string text;
  std::u16string caption;
  UINT type;
  int answer;
};

struct FileDialogAnswer {
  bool cancel = false;
  std::u16string path;
  bool readOnly = false;
  DWORD filterIndex = 0;  // 0: keep the request's
};

struct FileDialogRecord {
  bool save;
  HWND owner;
  std::u16string title;
  std::u16string filter;  // the pairs joined by '|'
  std::u16string initialDirectory;
  std::u16string initialFile;
  std::u16string defaultExtension;
  DWORD flags;
  bool accepted;
};

struct HelpRecord {
  HWND caller;
  std::u16string target;
  UINT command;
  DWORD_PTR data;
  bool opened;
};

void queueMessageBoxAnswer(int answer);
// While a box is "open" the fake runs the thread's posted messages (as the real box's own
// loop would) when this is on; off by default.
void setMessageBoxPumping(bool pump);
std::vector<MessageBoxRecord> messageBoxRecords();

void queueFileDialogAnswer(FileDialogAnswer answer);
std::vector<FileDialogRecord> fileDialogRecords();

void queueHelpAnswer(bool opens);
std::vector<HelpRecord> helpRecords();

// Empties every queue and record (queued answers left over are a test's mistake: the count is
// returned).
std::size_t resetModalFakes();

}  // namespace platform
