// The rule-script editor window's task files ("*.evl"), written and read in text mode: a line
// feed of the script is a carriage return and a line feed in the file.
#include <array>
#include <string>

#include "common/evl/RuleEditorDialog.h"
#include "common/util/TranslationCatalogue.h"
#include "platform/modal_fakes.h"
#include "platform/text_files.h"

namespace {

constexpr std::size_t kFileNameSize = 260;
constexpr char16_t kExtension[] = u".evl";
constexpr std::size_t kExtensionLength = 4;

// The filter of the file dialogs: its description and pattern, each ending in 0, and a second
// 0 at the end.
std::u16string filterText() {
  std::u16string filter = tr("RuleEditor", u"Ryl task files (*.evl)");
  filter.push_back(u'\0');
  filter += u"*.evl";
  filter.push_back(u'\0');
  filter.push_back(u'\0');
  return filter;
}

// The name chosen in a file dialog; empty when the dialog was cancelled.
std::u16string chooseFile(HWND owner, bool save) {
  const std::u16string filter = filterText();
  std::array<WCHAR, kFileNameSize> name{};
  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = owner;
  request.lpstrFilter = filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = name.data();
  request.nMaxFile = static_cast<DWORD>(name.size());
  if (save) {
    request.lpstrTitle = tr("RuleEditor", u"Save As");
    request.Flags = OFN_EXPLORER | OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY;
    if (!GetSaveFileNameW(&request)) return {};
  } else {
    request.lpstrTitle = tr("RuleEditor", u"Load");
    request.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_READONLY;
    if (!GetOpenFileNameW(&request)) return {};
  }
  name.back() = 0;
  return std::u16string(name.data());
}

}  // namespace

bool CRuleEditorDialog::saveAs() {
  std::u16string name = chooseFile(m_self, true);
  if (name.empty()) return false;
  const std::string text = m_editor.text();
  // Only the exact ".evl" counts as the extension: "Task.EVL" becomes "Task.EVL.evl".
  if (name.size() < kExtensionLength || name.compare(name.size() - kExtensionLength, kExtensionLength, kExtension) != 0) {
    name += kExtension;
  }
  FILE* file = nullptr;
  if (_wfopen_s(&file, name.c_str(), u"w") != 0 || file == nullptr) return false;
  const std::size_t written = std::fwrite(text.data(), 1, text.size(), file);
  const bool closed = std::fclose(file) == 0;
  return written == text.size() && closed;
}

bool CRuleEditorDialog::load() {
  const std::u16string name = chooseFile(m_self, false);
  if (name.empty()) return false;
  FILE* file = nullptr;
  if (_wfopen_s(&file, name.c_str(), u"r") != 0 || file == nullptr) return false;
  // Room for the bytes read and their terminator.
  std::string bytes(kLoadSize + 1, '\0');
  const std::size_t read = std::fread(bytes.data(), 1, kLoadSize, file);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return false;
  bytes[read] = '\0';
  // The bytes as they are; the text ends at a zero byte, as every text of the panes does.
  replaceAllText(bytes.c_str(), true);
  return true;
}
