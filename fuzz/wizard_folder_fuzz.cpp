// The scan of a wizard folder over arbitrary files: the input, cut at every byte 0xFF, gives
// the files of the folder in turn, wizard files ("w<n>.xml") and icon files of both sizes
// ("i<n>-32.ico", "i<n>-24.ico") alternately; the first byte chooses the algorithm. Besides
// crashes and leaks it checks that the list holds only types it can look up again.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/wizard_harness.h"
#include "plugin_ryl/wizards/dialog/WizardFolder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kFolder[] = "folder";
constexpr int kMaxFiles = 12;
constexpr std::uint32_t kAlgorithms[] = {0x00070001, 0x000A0000, 0x000D0003, 0xB0C20001, 0x08000001};

void writeFile(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 256 * 1024) return 0;
  std::error_code ec;
  fs::remove_all(kFolder, ec);
  fs::create_directories(kFolder, ec);
  wizardtest::FakeUi ui;
  ui.facts.algorithmId = size > 0 ? kAlgorithms[data[0] % 5] : kAlgorithms[0];
  if (size > 0 && (data[0] & 0x80) != 0) {
    ui.tags[65] = 1;
    ui.tags[76] = 1;
  }
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t start = size > 0 ? 1 : 0;
  for (int n = 0; n < kMaxFiles && start <= input.size(); ++n) {
    std::size_t end = input.find('\xFF', start);
    if (end == std::string::npos) end = input.size();
    const std::string piece = input.substr(start, end - start);
    const std::string number = std::to_string(n / 2);
    if (n % 2 == 0) {
      writeFile(fs::path(kFolder) / ("w" + number + ".xml"), piece);
    } else {
      writeFile(fs::path(kFolder) / ("i" + number + "-32.ico"), piece);
      writeFile(fs::path(kFolder) / ("i" + number + "-24.ico"), piece);
    }
    start = end + 1;
  }
  auto list = WizardFolder(cstring(kFolder), &ui).scan();
  for (WizardListEntry* e = list->first(); e != nullptr; e = list->next()) {
    if (list->entryOfType(e->type).type != e->type) __builtin_trap();
    if (list->filePathOfType(e->type).empty()) __builtin_trap();
  }
  list->clear();
  return 0;
}
