// The replacement modules that the module table knows from the start.
#include "platform/builtins.h"
#include "platform/editor/editor_window.h"

namespace platform {

std::vector<ReplacementModule> builtInReplacementModules() {
  std::vector<ReplacementModule> modules;
  modules.push_back(themeReplacementModule());
  modules.push_back(editor::editorReplacementModule());
  return modules;
}

}  // namespace platform
